/*
 * Turns property-list XML into a tree of typed values and reads them back with lenient
 * conversions. parseFile loads bytes for parse, which finds the root value and hands it to the
 * recursive readValue; that builds the tree bottom-up through the make functions, and one bad
 * value anywhere rejects the whole document. Afterwards find and the as... methods never fail: a
 * wrong type or missing key yields an empty result or the caller's fallback. Destruction flattens
 * the tree through moveChildrenTo instead of recursing.
 */
#include "engine/draw/PropertyList.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace qm {

namespace {

// `depth` counts the values from the root down to this node, the root being 1.
std::optional<PropertyList> readValue(const pugi::xml_node& node, int depth) {
    // Checked before anything is read, so the recursion is bounded: with a limit of 64, a value at
    // depth 65 ends the parse.
    if (depth > PropertyList::kMaxDepth) {
        log("### PropertyList: values nested deeper than %d levels, rejected ###", PropertyList::kMaxDepth);
        return std::nullopt;
    }
    const std::string_view name = node.name();
    if (name == "dict") {
        PropertyList::Dict dict;
        for (pugi::xml_node key = node.child("key"); key; key = key.next_sibling("key")) {
            pugi::xml_node value = key.next_sibling();
            // Steps over nodes that are not elements, such as text, between a key and its value.
            while (value && value.type() != pugi::node_element) {
                value = value.next_sibling();
            }
            // A key at the end of the dictionary, or followed directly by another key, has no
            // value and makes the input malformed.
            if (!value || std::string_view(value.name()) == "key") {
                return std::nullopt;
            }
            auto parsed = readValue(value, depth + 1);
            if (!parsed) {
                return std::nullopt;
            }
            // When a key occurs twice, the later value replaces the earlier one.
            dict.insert_or_assign(key.text().get(), std::move(*parsed));
        }
        return PropertyList::makeDict(std::move(dict));
    }
    if (name == "array") {
        PropertyList::Array array;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            auto parsed = readValue(child, depth + 1);
            if (!parsed) {
                return std::nullopt;
            }
            array.push_back(std::move(*parsed));
        }
        return PropertyList::makeArray(std::move(array));
    }
    if (name == "string" || name == "date" || name == "data") {
        return PropertyList::makeString(node.text().get());
    }
    if (name == "integer" || name == "real") {
        // Text without a leading number becomes 0 here and is stored as a number, so a fallback
        // passed to asNumber does not apply to it.
        return PropertyList::makeNumber(std::strtod(node.text().get(), nullptr));
    }
    if (name == "true" || name == "false") {
        return PropertyList::makeBool(name == "true");
    }
    // An unknown element is an error, not something to skip; the callers pass the nullopt up to
    // parse.
    return std::nullopt;
}

// asDict and asArray return references, so a value of another type needs an empty container that
// outlives the call; looping over it simply runs zero times.
const PropertyList::Dict kNoDict;
const PropertyList::Array kNoArray;

}  // namespace

PropertyList::~PropertyList() {
    // Leaves and emptied values stop here, which is what ends the chain of destructor calls.
    if (dict_.empty() && array_.empty()) {
        return;
    }
    Array pending;
    moveChildrenTo(pending);
    while (!pending.empty()) {
        // The value is taken out before its children are added, because appending to pending may
        // reallocate it and would leave a reference to its last element dangling. Each value gives
        // up its children before its own destructor runs, so a chain of any depth uses the same
        // small amount of stack.
        PropertyList last = std::move(pending.back());
        pending.pop_back();
        last.moveChildrenTo(pending);
    }
}

void PropertyList::moveChildrenTo(Array& out) {
    for (auto& entry : dict_) {
        out.push_back(std::move(entry.second));
    }
    // The entries left behind have been moved from and hold no children, so clearing them does not
    // recurse.
    dict_.clear();
    for (PropertyList& value : array_) {
        out.push_back(std::move(value));
    }
    array_.clear();
}

PropertyList PropertyList::makeString(std::string s) {
    PropertyList v;
    // type_ decides which field the readers look at; the other fields keep their defaults. The
    // same holds for the functions below.
    v.type_ = Type::STRING;
    v.string_ = std::move(s);
    return v;
}

PropertyList PropertyList::makeNumber(double n) {
    PropertyList v;
    v.type_ = Type::NUMBER;
    v.number_ = n;
    return v;
}

PropertyList PropertyList::makeBool(bool b) {
    PropertyList v;
    v.type_ = Type::BOOL;
    v.bool_ = b;
    return v;
}

PropertyList PropertyList::makeDict(Dict d) {
    PropertyList v;
    v.type_ = Type::DICT;
    v.dict_ = std::move(d);
    return v;
}

PropertyList PropertyList::makeArray(Array a) {
    PropertyList v;
    v.type_ = Type::ARRAY;
    v.array_ = std::move(a);
    return v;
}

std::optional<PropertyList> PropertyList::parse(std::string_view xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) {
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        return std::nullopt;
    }
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        // The first element under the root is the value; later siblings are not looked at. The
        // tree keeps its own copies of all text, so it does not depend on doc after the return.
        if (child.type() == pugi::node_element) {
            return readValue(child, 1);
        }
    }
    return std::nullopt;
}

std::optional<PropertyList> PropertyList::parseFile(const std::string& name) {
    const auto bytes = FileUtils::shared().getDataFromFile(name);
    if (!bytes) {
        return std::nullopt;
    }
    return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

const PropertyList* PropertyList::find(std::string_view key) const {
    if (type_ != Type::DICT) {
        return nullptr;
    }
    const auto it = dict_.find(key);
    // The pointer refers to an entry owned by this dictionary and must not be used once that entry
    // is gone.
    return it == dict_.end() ? nullptr : &it->second;
}

const PropertyList::Dict& PropertyList::asDict() const {
    return type_ == Type::DICT ? dict_ : kNoDict;
}

const PropertyList::Array& PropertyList::asArray() const {
    return type_ == Type::ARRAY ? array_ : kNoArray;
}

std::string PropertyList::asString() const {
    switch (type_) {
        case Type::STRING:
            return string_;
        case Type::NUMBER: {
            char buffer[64];
#ifdef __EMSCRIPTEN__
            // This libc++ has no floating-point to_chars: the fewest digits that read back the same.
            for (int digits = 1; digits <= 17; ++digits) {
                // 0.25 fails with one digit and succeeds with two; 17 significant digits are
                // enough for any finite double.
                std::snprintf(buffer, sizeof buffer, "%.*g", digits, number_);
                if (std::strtod(buffer, nullptr) == number_) {
                    break;
                }
            }
            return buffer;
#else
            // to_chars writes no terminator, hence the string is built from the range. The
            // shortest form may be an exponent: 100000 gives "1e+05".
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, number_);
            return std::string(buffer, result.ptr);
#endif
        }
        case Type::BOOL:
            return bool_ ? "true" : "false";
        default:
            return "";
    }
}

double PropertyList::asNumber(double fallback) const {
    switch (type_) {
        case Type::NUMBER:
            return number_;
        case Type::STRING: {
            char* end = nullptr;
            const double n = std::strtod(string_.c_str(), &end);
            // If end has not moved, no number was read. "12px" gives 12, while "px" gives the
            // fallback.
            return end == string_.c_str() ? fallback : n;
        }
        case Type::BOOL:
            return bool_ ? 1.0 : 0.0;
        default:
            return fallback;
    }
}

bool PropertyList::asBool() const {
    switch (type_) {
        case Type::BOOL:
            return bool_;
        case Type::NUMBER:
            return number_ != 0.0;
        case Type::STRING:
            // The match is exact and case-sensitive, so "yes" and "True" count as false.
            return string_ == "true" || string_ == "YES" || string_ == "1";
        default:
            return false;
    }
}

std::string PropertyList::stringFor(std::string_view key) const {
    const PropertyList* v = find(key);
    return v != nullptr ? v->asString() : "";
}

double PropertyList::numberFor(std::string_view key, double fallback) const {
    const PropertyList* v = find(key);
    // The fallback covers both a missing key and a value that cannot be read as a number.
    return v != nullptr ? v->asNumber(fallback) : fallback;
}

bool PropertyList::boolFor(std::string_view key) const {
    const PropertyList* v = find(key);
    return v != nullptr && v->asBool();
}

}  // namespace qm
