/*
 * Builds skeleton data from JSON, checking each part as it goes and binding slots to atlas
 * regions. The header fields are checked first, then bones, slots and animations are read in that
 * order, because the later parts refer to bones by their position in the list. The helpers throw
 * Reject with a reason at the first bad part; readSkeletonData() catches it, and fail() stores and
 * logs it and returns null. Data is handed out only after the whole file has passed.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
#include "engine/storage/FileUtils.h"

namespace qm {

namespace {

using Json = nlohmann::json;

// A file must state both this name and the version below, or it is refused before its contents are
// looked at.
constexpr const char* kFormat = "quillmarsh-skeleton";
constexpr int kVersion = 1;

// The reasons a part of the file is rejected; the reader stops at the first.
struct Reject {
    std::string reason;
};

// Empty for a value that is not a JSON number, including a number written as a string, so each
// caller can word its own rejection.
std::optional<float> number(const Json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double d = value.get<double>();
    if (!std::isfinite(d)) {
        return std::nullopt;
    }
    return static_cast<float>(d);
}

// A number member, `fallback` when absent; a present member of another type is rejected.
float numberMember(const Json& object, const char* key, float fallback, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) {
        // The fallback comes back unscaled; callers that deal in lengths multiply the result,
        // whether it was read or defaulted.
        return fallback;
    }
    const auto n = number(*it);
    // A member that is present but null also ends up here; only leaving it out gives the fallback.
    if (!n) {
        throw Reject{where + ": \"" + key + "\" is not a number"};
    }
    return *n;
}

// A [x, y] member, `fallback` when absent.
Vec2 pairMember(const Json& object, const char* key, Vec2 fallback, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    // The shape is checked before the elements are read below, so both indices exist.
    if (!it->is_array() || it->size() != 2) {
        throw Reject{where + ": \"" + key + "\" is not a pair of numbers"};
    }
    const auto x = number((*it)[0]);
    const auto y = number((*it)[1]);
    if (!x || !y) {
        throw Reject{where + ": \"" + key + "\" is not a pair of numbers"};
    }
    return {*x, *y};
}

std::string stringMember(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    // An empty string counts as missing, so names that pass through here have at least one
    // character.
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        throw Reject{where + ": \"" + key + "\" is missing"};
    }
    return it->get<std::string>();
}

const Json& arrayMember(const Json& object, const char* key) {
    // Returned by reference when the member is absent, so it has to outlive the call. Otherwise
    // the reference points into `object` and is good only as long as that is.
    static const Json empty = Json::array();
    const auto it = object.find(key);
    if (it == object.end()) {
        return empty;
    }
    if (!it->is_array()) {
        throw Reject{std::string("\"") + key + "\" is not a list"};
    }
    return *it;
}

// Positions of the names read so far, so that each lookup while reading costs the same however many
// names came before.
class NameIndex {
public:
    // False when the name is there already.
    bool add(const std::string& name, int position) { return positions_.emplace(name, position).second; }
    // -1 for a name not added.
    int find(const std::string& name) const {
        const auto found = positions_.find(name);
        return found == positions_.end() ? -1 : found->second;
    }

private:
    std::unordered_map<std::string, int> positions_;
};

// "rrggbbaa"
Color4B colourMember(const Json& object, const std::string& where) {
    const auto it = object.find("color");
    if (it == object.end()) {
        return {};
    }
    // A colour that is not a string becomes empty text and fails the length test with the same
    // message.
    const std::string text = it->is_string() ? it->get<std::string>() : std::string();
    std::uint8_t channels[4] = {};
    // The length is settled before the loop, so each two-character slice lies inside the text.
    bool ok = text.size() == 8;
    for (std::size_t i = 0; ok && i < 4; ++i) {
        // "ff800040" gives 255, 128, 0 and 64, in the order red, green, blue, alpha.
        const auto channel = parseHexByte(std::string_view(text).substr(2 * i, 2));
        ok = channel.has_value();
        channels[i] = channel.value_or(0);
    }
    if (!ok) {
        throw Reject{where + ": \"color\" is not rrggbbaa"};
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// A parent is looked up among the bones read so far, so a bone that names itself or a later bone
// is rejected. This rules out cycles and gives the parents-first order that
// Skeleton::updateWorldTransform() needs for its single pass.
void readBones(const Json& root, float scale, SkeletonData& data, NameIndex& boneIndex) {
    for (const Json& bone : arrayMember(root, "bones")) {
        if (!bone.is_object()) {
            throw Reject{"a bone is not an object"};
        }
        BoneData out;
        out.name = stringMember(bone, "name", "bone");
        const std::string where = "bone " + out.name;
        if (boneIndex.find(out.name) >= 0) {
            throw Reject{where + " is listed twice"};
        }
        const auto parent = bone.find("parent");
        // An explicit null means a root, just like an absent parent.
        if (parent != bone.end() && !parent->is_null()) {
            // A parent that is not a string gets -1 and is rejected below like an unknown name.
            const int index =
                parent->is_string() ? boneIndex.find(parent->get_ref<const std::string&>()) : -1;
            if (index < 0) {
                throw Reject{where + ": missing parent " +
                             (parent->is_string() ? parent->get<std::string>() : "")};
            }
            out.parent = index;
        }
        // Only lengths take the file scale: at scale 0.5 an x of 40 becomes 20, while rotation and
        // the bone's own scale stay as written. Scaling those too would apply the factor again
        // down the hierarchy.
        out.x = numberMember(bone, "x", 0.0f, where) * scale;
        out.y = numberMember(bone, "y", 0.0f, where) * scale;
        out.rotation = numberMember(bone, "rotation", 0.0f, where);
        const Vec2 s = pairMember(bone, "scale", {1.0f, 1.0f}, where);
        out.scaleX = s.x;
        out.scaleY = s.y;
        // Registered only after the parent lookup, and with the size before the push, which is the
        // position this bone is about to get.
        boneIndex.add(out.name, static_cast<int>(data.bones.size()));
        data.bones.push_back(std::move(out));
    }
}

void readSlots(const Json& root, float scale, const AtlasAttachmentLoader& loader, const NameIndex& boneIndex,
               SkeletonData& data) {
    for (const Json& slot : arrayMember(root, "slots")) {
        if (!slot.is_object()) {
            throw Reject{"a slot is not an object"};
        }
        SlotData out;
        out.name = stringMember(slot, "name", "slot");
        const std::string where = "slot " + out.name;
        const std::string bone = stringMember(slot, "bone", where);
        // The bones must already be read, as the slot keeps only the position.
        // Skeleton::slotQuad() uses it without a check, so an unknown bone has to be stopped here.
        out.bone = boneIndex.find(bone);
        if (out.bone < 0) {
            throw Reject{where + ": missing bone " + bone};
        }
        const std::string regionName = stringMember(slot, "region", where);
        const AtlasRegion* region = loader.findRegion(regionName);
        if (region == nullptr) {
            throw Reject{where + ": missing region " + regionName};
        }
        // The slot gets its own copy of the region; the page number in it still refers to the
        // atlas stored in the data.
        out.region = *region;
        out.offset = pairMember(slot, "offset", {}, where) * scale;
        // Without a stated size the slot takes the region's pixel size, and the file scale applies
        // either way: a 64 by 32 region at scale 0.5 becomes 32 by 16.
        const Vec2 size = pairMember(
            slot, "size", {static_cast<float>(region->width), static_cast<float>(region->height)}, where);
        // Zero is accepted and gives a slot without area.
        if (size.x < 0.0f || size.y < 0.0f) {
            throw Reject{where + ": negative size"};
        }
        out.size = Size(size.x * scale, size.y * scale);
        out.rotation = numberMember(slot, "rotation", 0.0f, where);
        out.color = colourMember(slot, where);
        data.slots.push_back(std::move(out));
    }
}

BoneTimeline readTimeline(const Json& timeline, float scale, const NameIndex& boneIndex,
                          const std::string& where) {
    if (!timeline.is_object()) {
        throw Reject{where + ": a timeline is not an object"};
    }
    BoneTimeline out;
    const std::string bone = stringMember(timeline, "bone", where);
    out.bone = boneIndex.find(bone);
    if (out.bone < 0) {
        throw Reject{where + ": timeline of missing bone " + bone};
    }
    const std::string property = stringMember(timeline, "property", where);
    // How many numbers follow the time in each key: two for translate and scale, one for rotate.
    std::size_t values = 2;
    if (property == "rotate") {
        out.property = TimelineProperty::Rotate;
        values = 1;
    } else if (property == "translate") {
        out.property = TimelineProperty::Translate;
    } else if (property == "scale") {
        out.property = TimelineProperty::Scale;
    } else {
        throw Reject{where + ": unknown timeline property " + property};
    }
    // Translations are lengths and follow the file scale; angles and scale factors must not.
    const float lengthScale = out.property == TimelineProperty::Translate ? scale : 1.0f;
    for (const Json& key : arrayMember(timeline, "keys")) {
        std::optional<float> parts[3];
        // The exact element count is required before indexing, so a rotate key with a third number
        // is refused, not cut short.
        const bool shaped = key.is_array() && key.size() == values + 1;
        for (std::size_t i = 0; shaped && i <= values; ++i) {
            parts[i] = number(key[i]);
        }
        // For a rotate key the third part is never filled, so it is asked for only when two values
        // are expected.
        if (!shaped || !parts[0] || !parts[1] || (values == 2 && !parts[2])) {
            throw Reject{where + ": malformed key of bone " + bone};
        }
        // A translate key [0.5, 10, 4] at scale 2 becomes time 0.5, x 20, y 8. The time is not
        // scaled, and a rotate key leaves y at 0.
        TimelineKey k{*parts[0], *parts[1] * lengthScale, values == 2 ? *parts[2] * lengthScale : 0.0f};
        // BoneTimeline::sample() relies on this order. Equal times pass, which lets a file
        // describe a sudden step.
        if (k.time < 0.0f || (!out.keys.empty() && k.time < out.keys.back().time)) {
            throw Reject{where + ": key times of bone " + bone + " go backwards"};
        }
        out.keys.push_back(k);
    }
    return out;
}

void readAnimations(const Json& root, float scale, const NameIndex& boneIndex, SkeletonData& data) {
    // Separate from the bone index, so an animation may share its name with a bone.
    NameIndex animationIndex;
    for (const Json& animation : arrayMember(root, "animations")) {
        if (!animation.is_object()) {
            throw Reject{"an animation is not an object"};
        }
        SkeletonClip out;
        out.name = stringMember(animation, "name", "animation");
        const std::string where = "animation " + out.name;
        // One call both tests for a repeat and records the name, with the position the clip gets
        // when it is pushed below.
        if (!animationIndex.add(out.name, static_cast<int>(data.animations.size()))) {
            throw Reject{where + " is listed twice"};
        }
        float lastKey = 0.0f;
        for (const Json& timeline : arrayMember(animation, "timelines")) {
            out.timelines.push_back(readTimeline(timeline, scale, boneIndex, where));
            // A timeline may have no keys, and back() on an empty list is undefined.
            if (!out.timelines.back().keys.empty()) {
                lastKey = std::fmax(lastKey, out.timelines.back().keys.back().time);
            }
        }
        // Without a stated duration the animation lasts until its last key.
        out.duration = numberMember(animation, "duration", lastKey, where);
        // The last key's time is at least 0, so only a stated duration can fail here. One shorter
        // than the last key is accepted as written.
        if (out.duration < 0.0f) {
            throw Reject{where + ": negative duration"};
        }
        data.animations.push_back(std::move(out));
    }
}

}  // namespace

// A null loader is accepted here and reported when something is read.
SkeletonJson::SkeletonJson(AtlasAttachmentLoader* loader) : loader_(loader) {}

// Returns null so that callers can record, log and leave in one statement. The reason stays in
// error_ until the next read clears or replaces it.
RefPtr<SkeletonData> SkeletonJson::fail(const std::string& sourceName, std::string reason) {
    error_ = std::move(reason);
    log("### SkeletonJson %s: %s ###", sourceName.c_str(), error_.c_str());
    return nullptr;
}

RefPtr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path) {
    const auto bytes = FileUtils::shared().getDataFromFile(path);
    if (!bytes) {
        return fail(path, "cannot read the file");
    }
    // The view borrows the bytes, which stay in place until the call returns.
    return readSkeletonData(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                            path);
}

RefPtr<SkeletonData> SkeletonJson::readSkeletonData(std::string_view json, const std::string& sourceName) {
    // Drops the reason of an earlier read, so a success leaves no error behind.
    error_.clear();
    if (!loader_) {
        return fail(sourceName, "no atlas to bind the slots to");
    }
    try {
        // Parsing without exceptions; the readers below throw Reject (caught here) on a bad part.
        const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
        // With exceptions turned off, a syntax error shows up as a discarded value. Valid JSON
        // whose top level is a list or a plain value is refused as well.
        if (root.is_discarded() || !root.is_object()) {
            return fail(sourceName, "malformed JSON");
        }
        const auto format = root.find("format");
        if (format == root.end() || !format->is_string() || format->get<std::string>() != kFormat) {
            return fail(sourceName, "unknown format");
        }
        const auto version = root.find("version");
        // The version must be written as an integer; 1.0 parses as a floating-point number and is
        // refused.
        if (version == root.end() || !version->is_number_integer() || version->get<int>() != kVersion) {
            return fail(sourceName, "unknown version");
        }
        RefPtr<SkeletonData> data = SkeletonData::create();
        data->sourceName = sourceName;
        // The slots' page numbers index this atlas, so the data holds a reference to it.
        data->atlas = RefPtr<SkeletonAtlas>(loader_->getAtlas());
        const Vec2 size = pairMember(root, "size", {}, "skeleton");
        data->size = Size(size.x * scale_, size.y * scale_);
        NameIndex boneIndex;
        // Fills boneIndex, which the two readers below use to resolve bone names; moved after
        // them, each slot would be rejected for a missing bone.
        readBones(root, scale_, *data, boneIndex);
        readSlots(root, scale_, *loader_, boneIndex, *data);
        readAnimations(root, scale_, boneIndex, *data);
        return data;
    } catch (const Reject& reject) {
        // Reject does not derive from std::exception, so it needs a handler of its own for its
        // reason to be reported. The partly filled data was released when the exception left the
        // block.
        return fail(sourceName, reject.reason);
    } catch (const std::exception& e) {
        return fail(sourceName, std::string("malformed: ") + e.what());
    } catch (...) {
        return fail(sourceName, "malformed");
    }
}

}  // namespace qm
