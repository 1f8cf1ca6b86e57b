#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/PropertyList.h"
#include "engine/draw/SpriteFrame.h"

namespace qm {

// The shared sprite frames, by frame name, and the atlases (plist files) they came from.
class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    // Reads the frames of an atlas plist (asset-relative or absolute) over the given texture and adds
    // them, replacing frames of the same name. A frame whose rect does not fit the texture is skipped
    // with a log line. False, with a log line, when the plist or the texture cannot be read; the plist
    // is then not marked loaded. Loading a plist that is already loaded does nothing and returns true.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath);
    // Same, with the texture named by the plist's metadata "textureFileName", beside the plist.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The plist name as it was given to addSpriteFramesWithFile.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Drops the frames that plist added (those still from it) and forgets it was loaded.
    void removeSpriteFramesFromFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // None when no loaded atlas has a frame of that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    // The frames of a parsed plist over the texture at texturePath.
    bool addFrames(const std::string& plist, const PropertyList& root, const std::string& texturePath);

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string plist;  // "" for frames added one by one
    };
    std::map<std::string, Entry, std::less<>> frames_;
    std::set<std::string, std::less<>> loaded_;
};

}  // namespace qm
