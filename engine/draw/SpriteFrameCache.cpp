/*
 * Loads atlas plists into a map of named frames and answers lookups by name. Both loading
 * overloads parse the plist and hand it to addFrames(), which fetches the texture, checks each
 * frame against it and marks the plist loaded last. An entry remembers its plist, so dropping one
 * atlas spares the frames another has since replaced. Lookups return plain pointers that the
 * cache's reference keeps alive, so a caller holding a frame past its removal needs its own
 * RefPtr.
 */
#include "engine/draw/SpriteFrameCache.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/draw/PropertyList.h"
#include "engine/draw/TextureCache.h"

namespace qm {

namespace {

// The numbers of a "{{x,y},{w,h}}" or "{a,b}" string, in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p != '\0') {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            // A lone sign or dot starts no number and strtod() then leaves end at p; falling
            // through to ++p keeps the loop moving. "{{2,4},{30,16}}" yields 2, 4, 30, 16.
            if (end != p) {
                out.push_back(static_cast<float>(v));
                p = end;
                continue;
            }
        }
        ++p;
    }
    return out;
}

bool readRect(const std::string& text, Rect& out) {
    const std::vector<float> n = numbersIn(text);
    // On failure `out` is left untouched. A negative origin passes here and is caught by the
    // bounds check in addFrames().
    if (n.size() != 4 || n[2] < 0 || n[3] < 0) {
        return false;
    }
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

Vec2 readVec2(const std::string& text) {
    const std::vector<float> n = numbersIn(text);
    // Any count other than two reads as zero, which addFrames() takes as no offset or no source
    // size.
    return n.size() == 2 ? Vec2(n[0], n[1]) : Vec2();
}

// The first of several alternative key names that is present.
const PropertyList* member(const PropertyList& dict, std::initializer_list<const char*> keys) {
    // The order of the keys is their priority when a dictionary has more than one.
    for (const char* key : keys) {
        if (const PropertyList* v = dict.find(key)) {
            return v;
        }
    }
    return nullptr;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // The name is compared as text, so another spelling of the same path is read again.
    if (isSpriteFramesWithFileLoaded(plist)) {
        return true;
    }
    const auto root = PropertyList::parseFile(plist);
    if (!root || !root->isDict()) {
        log("SpriteFrameCache: cannot read %s", plist.c_str());
        return false;
    }
    const PropertyList* metadata = root->find("metadata");
    const std::string textureName = metadata != nullptr ? metadata->stringFor("textureFileName") : "";
    if (textureName.empty()) {
        log("SpriteFrameCache: %s names no texture", plist.c_str());
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(plist).parent_path();
    // "ui/icons.plist" naming "icons.png" gives "ui/icons.png"; an absolute texture name replaces
    // the folder.
    return addFrames(plist, *root, (folder / textureName).string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath) {
    if (isSpriteFramesWithFileLoaded(plist)) {
        return true;
    }
    const auto root = PropertyList::parseFile(plist);
    if (!root) {
        log("SpriteFrameCache: cannot read %s", plist.c_str());
        return false;
    }
    return addFrames(plist, *root, texturePath);
}

bool SpriteFrameCache::addFrames(const std::string& plist, const PropertyList& root,
                                 const std::string& texturePath) {
    const PropertyList* frames = root.find("frames");
    if (frames == nullptr || !frames->isDict()) {
        log("SpriteFrameCache: cannot read %s", plist.c_str());
        return false;
    }
    // Fetched before any frame is added, so a missing texture leaves the cache's frames unchanged.
    Texture2D* texture = TextureCache::shared().addImage(texturePath);
    if (texture == nullptr) {
        log("SpriteFrameCache: no texture %s for %s", texturePath.c_str(), plist.c_str());
        return false;
    }
    const Rect bounds(0, 0, static_cast<float>(texture->getPixelsWide()),
                      static_cast<float>(texture->getPixelsHigh()));
    for (const auto& [name, info] : frames->asDict()) {
        Rect rect;
        const PropertyList* rectValue = member(info, {"frame", "textureRect"});
        if (rectValue == nullptr || !readRect(rectValue->asString(), rect)) {
            log("SpriteFrameCache: frame %s of %s has no rect", name.c_str(), plist.c_str());
            // One bad frame is skipped without giving up the rest of the atlas.
            continue;
        }
        const PropertyList* rotatedValue = member(info, {"rotated", "textureRotated"});
        const bool rotated = rotatedValue != nullptr && rotatedValue->asBool();
        const PropertyList* offsetValue = member(info, {"offset", "spriteOffset"});
        const Vec2 offset = offsetValue != nullptr ? readVec2(offsetValue->asString()) : Vec2();
        const PropertyList* sizeValue = member(info, {"sourceSize", "spriteSourceSize"});
        const Vec2 source = sizeValue != nullptr ? readVec2(sizeValue->asString()) : Vec2();
        // A missing or non-positive source size falls back to the trimmed size, as if nothing had
        // been cut away.
        const Size original = source.x > 0 && source.y > 0 ? Size(source.x, source.y) : rect.size;
        RefPtr<SpriteFrame> frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        // The check needs the area really covered: a rotated 30x20 frame at (100, 50) spans 20
        // across and 30 down, reaching (120, 80).
        const Rect region = frame->getTextureRegion();
        if (region.minX() < 0 || region.minY() < 0 || region.maxX() > bounds.maxX() ||
            region.maxY() > bounds.maxY()) {
            log("SpriteFrameCache: frame %s of %s does not fit its texture", name.c_str(), plist.c_str());
            continue;
        }
        // A frame of the same name is replaced and now belongs to this plist, so removing the
        // earlier atlas no longer drops it.
        frames_[name] = Entry{frame, plist};
    }
    // Set even when some frames were skipped; a repeated load returns early and does not try them
    // again.
    loaded_.insert(plist);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return loaded_.count(plist) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // Erases only the cache's references; a sprite showing one of these frames keeps it alive.
    std::erase_if(frames_, [&plist](const auto& entry) { return entry.second.plist == plist; });
    loaded_.erase(plist);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame != nullptr && !name.empty()) {
        // The empty plist name detaches the entry from any atlas whose frame it replaces.
        frames_[name] = Entry{RefPtr<SpriteFrame>(frame), ""};
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The plist stays marked as loaded, so loading it again does not bring the frame back until
    // removeSpriteFramesFromFile() has forgotten it.
    frames_.erase(name);
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    loaded_.clear();
}

}  // namespace qm
