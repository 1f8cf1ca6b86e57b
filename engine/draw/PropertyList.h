#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// A value of an XML property list: a dictionary, an array, a string, a number or a boolean.
// <integer> and <real> both read as numbers; <date> and <data> keep their text as strings.
// Values move but do not copy: a copy of a nested value would be made level by level.
class PropertyList {
public:
    enum class Type { NONE, DICT, ARRAY, STRING, NUMBER, BOOL };
    using Dict = std::map<std::string, PropertyList, std::less<>>;
    using Array = std::vector<PropertyList>;

    // The deepest chain of values a file may hold, the root value counting as 1. Atlases go three
    // dictionaries deep and particle files one; deeper input is rejected as malformed.
    static constexpr int kMaxDepth = 64;

    PropertyList() = default;
    PropertyList(PropertyList&&) noexcept = default;
    PropertyList& operator=(PropertyList&&) noexcept = default;
    PropertyList(const PropertyList&) = delete;
    PropertyList& operator=(const PropertyList&) = delete;
    // Releases nested values one after another rather than level inside level, so that no depth of
    // nesting can exhaust the stack.
    ~PropertyList();

    static PropertyList makeString(std::string s);
    static PropertyList makeNumber(double n);
    static PropertyList makeBool(bool b);
    static PropertyList makeDict(Dict d);
    static PropertyList makeArray(Array a);

    // The value under the root <plist> element; nullopt for malformed XML, no value or values nested
    // deeper than kMaxDepth (with a log line).
    static std::optional<PropertyList> parse(std::string_view xml);
    // Reads the file through qm::FileUtils; nullopt when missing or malformed.
    static std::optional<PropertyList> parseFile(const std::string& name);

    Type getType() const { return type_; }
    bool isDict() const { return type_ == Type::DICT; }
    bool isArray() const { return type_ == Type::ARRAY; }

    // Member of a dictionary; none when this is no dictionary or has no such key.
    const PropertyList* find(std::string_view key) const;
    const Dict& asDict() const;
    const Array& asArray() const;
    // Strings as they are, numbers in shortest form, booleans "true"/"false"; "" otherwise.
    std::string asString() const;
    // Numbers; strings read leniently as decimal numbers; true is 1; fallback otherwise.
    double asNumber(double fallback = 0.0) const;
    bool asBool() const;

    // Shorthands on a dictionary member.
    std::string stringFor(std::string_view key) const;
    double numberFor(std::string_view key, double fallback = 0.0) const;
    bool boolFor(std::string_view key) const;

private:
    // Moves the values this one holds to the end of `out`, leaving it without any.
    void moveChildrenTo(Array& out);

    Type type_ = Type::NONE;
    std::string string_;
    double number_ = 0.0;
    bool bool_ = false;
    Dict dict_;
    Array array_;
};

}  // namespace qm
