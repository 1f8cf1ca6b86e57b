/*
 * Turns image names into sprites, scale-9 sprites and particle systems. Names take one of two
 * routes: file names get the "img/" prefix and a length check, while frame names go unchanged to
 * the shared frame cache, so their atlas must be registered before. Constructing the manager
 * registers the pet atlases. Each maker returns null for an empty name, so callers must test the
 * result.
 */
#include "game/toolkit/GameImageMgr.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/draw/ParticleSystemQuad.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/draw/TextureCache.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"
#include "engine/storage/FileUtils.h"

namespace {

constexpr int kPetAtlasCount = 4;
// Outline parameters of polygon sprites.
constexpr float kPolygonEpsilon = 2.0f;
constexpr float kPolygonAlphaThreshold = 0.05f;

std::unique_ptr<GameImageMgr>& instance() {
    static std::unique_ptr<GameImageMgr> shared;
    return shared;
}

qm::SpriteFrameCache& frames() {
    return qm::SpriteFrameCache::shared();
}

}  // namespace

GameImageMgr* GameImageMgr::getShareGameImageMgr() {
    if (!instance()) {
        instance() = std::make_unique<GameImageMgr>();
    }
    return instance().get();
}

// Pointers from earlier requests are invalid afterwards. The next request constructs the manager
// anew and goes through the pet atlases again.
void GameImageMgr::destroyShareGameImageMgr() {
    instance().reset();
}

// For i = 1 this registers "img/game/merge/pet/pet_01.plist" with "pet_01.png" from the same
// folder. The paths are already complete and do not pass through fnImagePath.
GameImageMgr::GameImageMgr() {
    for (int i = 1; i <= kPetAtlasCount; ++i) {
        const std::string base = qm::format("img/game/merge/pet/pet_%02d", i);
        fnImageFileReadPlist(base + ".plist", base + ".png");
    }
}

// An empty result means that there is no path, and callers test for it. The limit applies to the
// name without the prefix, and a name of exactly the maximum length still passes.
std::string GameImageMgr::fnImagePath(const std::string& name) {
    if (name.empty() || name.size() > kMaxImageNameLength) {
        return "";
    }
    return "img/" + name;
}

// The plist name alone decides whether an atlas counts as loaded; a second call with another
// texture changes nothing.
void GameImageMgr::fnImageFileReadPlist(const std::string& plist, const std::string& texture) {
    if (frames().isSpriteFramesWithFileLoaded(plist)) {
        qm::log("### fnImageFileReadPlist load %s ###", plist.c_str());
        return;
    }
    frames().addSpriteFramesWithFile(plist, texture);
}

// Only fills the texture cache and makes no sprite; a name that gives no path is ignored without a
// message.
void GameImageMgr::fnPreloadImg(const std::string& name) {
    const std::string path = fnImagePath(name);
    if (!path.empty()) {
        qm::TextureCache::shared().addImage(path);
    }
}

qm::RefPtr<qm::Sprite> GameImageMgr::fnCreateImgAtCash(const std::string& frameName, bool additive) {
    if (frameName.empty()) {
        return nullptr;
    }
    // An unknown frame returns null without a log line; only a failure to make the sprite from a
    // found frame is logged.
    qm::SpriteFrame* frame = frames().getSpriteFrameByName(frameName);
    if (frame == nullptr) {
        return nullptr;
    }
    qm::RefPtr<qm::Sprite> sprite = qm::Sprite::createWithSpriteFrame(frame);
    if (!sprite) {
        qm::log("### fnCreateImgAtCash nullptr file name = %s ###", frameName.c_str());
        return nullptr;
    }
    if (additive) {
        sprite->setBlendFunc(qm::BlendFunc::additiveColor());
    }
    return sprite;
}

qm::RefPtr<qm::Sprite> GameImageMgr::fnCreateImg(const std::string& name, bool additive, bool polygon,
                                                 bool additiveAlpha, bool /*unused*/) {
    const std::string path = fnImagePath(name);
    if (path.empty()) {
        return nullptr;
    }
    // An empty full path ends the call quietly, before any sprite is attempted. A log line
    // therefore means that the path was resolved but the sprite could not be made from it.
    const std::string fullPath = qm::FileUtils::shared().fullPathForFilename(path);
    if (fullPath.empty()) {
        return nullptr;
    }
    qm::RefPtr<qm::Sprite> sprite =
        polygon ? qm::Sprite::createWithPolygon(fullPath, kPolygonEpsilon, kPolygonAlphaThreshold)
                : qm::Sprite::create(fullPath);
    if (!sprite) {
        qm::log("### fnCreateImg nullptr file name = %s ###", path.c_str());
        return nullptr;
    }
    // The two blend flags exclude each other: with both set, additive wins and additiveAlpha has
    // no effect.
    if (additive) {
        sprite->setBlendFunc(qm::BlendFunc::additiveColor());
    } else if (additiveAlpha) {
        sprite->setBlendFunc(qm::BlendFunc::additiveAlpha());
    }
    return sprite;
}

qm::RefPtr<qm::Scale9Sprite> GameImageMgr::fnScale9SpriteCreateImg(const std::string& name, qm::Rect rect,
                                                                   qm::Rect capInsets, bool additive) {
    if (name.empty()) {
        return nullptr;
    }
    // A name too long for an image path names no file: the maker then fails as for a missing one.
    const std::string path = fnImagePath(name);
    qm::RefPtr<qm::Scale9Sprite> sprite =
        path.empty() ? nullptr : qm::Scale9Sprite::create(path, rect, capInsets);
    if (!sprite) {
        // A name that was too long has no path to show, so the message falls back to the name
        // itself.
        qm::log("### fnScale9SpriteCreateImg nullptr file name = %s ###",
                (path.empty() ? name : path).c_str());
        return nullptr;
    }
    if (additive) {
        sprite->setBlendFunc(qm::BlendFunc::additiveColor());
    }
    return sprite;
}

// The frame name is used as it stands, without prefix or length limit, because it names a cache
// entry and not a file.
qm::RefPtr<qm::Scale9Sprite> GameImageMgr::fnScale9SpriteCreateImgAtCash(const std::string& frameName,
                                                                         qm::Rect capInsets, bool additive) {
    if (frameName.empty()) {
        return nullptr;
    }
    qm::RefPtr<qm::Scale9Sprite> sprite = qm::Scale9Sprite::createWithSpriteFrameName(frameName, capInsets);
    if (!sprite) {
        qm::log("### fnScale9SpriteCreateImg nullptr file name = %s ###", frameName.c_str());
        return nullptr;
    }
    if (additive) {
        sprite->setBlendFunc(qm::BlendFunc::additiveColor());
    }
    return sprite;
}

// The maker's result is passed on unchecked and unlogged, so a null from it reaches the caller.
qm::RefPtr<qm::ParticleSystemQuad> GameImageMgr::fnParticleCreateImg(const std::string& name) {
    const std::string path = fnImagePath(name);
    if (path.empty()) {
        return nullptr;
    }
    return qm::ParticleSystemQuad::create(path);
}

// No theme enters into the result: it is the plain image path, or empty for an empty or too long
// name.
std::string GameImageMgr::fnTransformToFitTheTheme(const std::string& name) const {
    return fnImagePath(name);
}

// Null is accepted, so a caller may pass the result of a maker that failed.
void GameImageMgr::fnDestroyNode(qm::Node* node) {
    if (node != nullptr) {
        node->removeFromParentAndCleanup(true);
    }
}
