#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace qm {
class Node;
class ParticleSystemQuad;
class Scale9Sprite;
class Sprite;
}  // namespace qm

// Turns image names into drawable nodes. Frame names ("btn_tube3.png") are looked up in the
// sprite-frame cache as they are; file names ("ui/effect_new01.png") are relative to the "img/"
// folder. Holds no state of its own: atlases live in the engine's sprite-frame cache and are never
// unloaded. The first use loads the four pet atlases. The additive options blend with
// (source colour, one) or (source alpha, one).
class GameImageMgr {
public:
    // A file path is "img/" plus the name and must fit 521 bytes with its terminator, so the longest
    // name is 516 characters; a longer one names no file.
    static constexpr std::size_t kImagePathBytes = 521;
    static constexpr std::size_t kMaxImageNameLength = kImagePathBytes - 5;

    static GameImageMgr* getShareGameImageMgr();
    static void destroyShareGameImageMgr();

    GameImageMgr();
    GameImageMgr(const GameImageMgr&) = delete;
    GameImageMgr& operator=(const GameImageMgr&) = delete;
    virtual ~GameImageMgr() = default;

    // "img/" + name; "" for an empty name or one too long for an image path.
    static std::string fnImagePath(const std::string& name);

    // Adds the plist's frames to the cache with the given texture, unless the plist is loaded
    // already (then only a log line).
    void fnImageFileReadPlist(const std::string& plist, const std::string& texture);

    // A sprite of a cached frame; none, silently, for an empty or unknown name.
    qm::RefPtr<qm::Sprite> fnCreateImgAtCash(const std::string& frameName, bool additive);
    // A sprite of the file "img/" + name; none, silently, when there is no such file, and with a
    // log line when the file cannot be decoded. Additive colour wins over additive alpha; `unused`
    // is accepted and ignored.
    qm::RefPtr<qm::Sprite> fnCreateImg(const std::string& name, bool additive, bool polygon,
                                       bool additiveAlpha, bool unused);
    qm::RefPtr<qm::Scale9Sprite> fnScale9SpriteCreateImg(const std::string& name, qm::Rect rect,
                                                         qm::Rect capInsets, bool additive);
    qm::RefPtr<qm::Scale9Sprite> fnScale9SpriteCreateImgAtCash(const std::string& frameName,
                                                               qm::Rect capInsets, bool additive);
    // Decodes the file "img/" + name into the texture cache now, so that the frame which first shows
    // it does not pay for the decoding.
    void fnPreloadImg(const std::string& name);
    // A particle system from the plist "img/" + name, for the caller to place and add.
    qm::RefPtr<qm::ParticleSystemQuad> fnParticleCreateImg(const std::string& name);

    // "img/" + name, as fnImagePath; the button maker uses it for buttons made from files.
    std::string fnTransformToFitTheTheme(const std::string& name) const;

    // Removes the node from its parent with cleanup; nothing for none.
    void fnDestroyNode(qm::Node* node);
};
