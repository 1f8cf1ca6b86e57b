/*
 * Builds, refreshes and removes what one board cell shows. The pet's skeleton hangs under the
 * tile, and badge, shadow and light hang under the skeleton, so taking the skeleton away takes
 * them along. A pet is shown by setting it and then rebuilding, which clears the old nodes before
 * creating new ones. The merge effect is separate: it sits beside the tile under the same parent,
 * is created on first use and outlives the pet.
 */
#include "game/board/tagMERGETILEINFO.h"

#include "engine/base/Random.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/TrackEntry.h"
#include "engine/ui/Button.h"
#include "game/tables/GameDataTypes.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameSpineManager.h"

namespace {

constexpr int kPetZOrder = 2;
// Counts among the tile's siblings, whereas the pet's z order counts among the tile's children.
constexpr int kMergeEffectZOrder = 3;
// Share of the tile's height at which the feet stand: 20 on a tile 100 high.
constexpr float kPetFootHeight = 0.2f;
constexpr qm::Color3B kBadgeTextColor{149, 75, 26};
constexpr float kLightScaleFactor = 1.2f;
constexpr int kBackLightActionTag = 0x4c49;

}  // namespace

tagMERGETILEINFO::tagMERGETILEINFO(qm::Vec2 position, BoardVersion& boardVersion)
    : mapPos(position), pet(nullptr, boardVersion), busy(false, boardVersion) {}

tagMERGETILEINFO::~tagMERGETILEINFO() {
    if (petSkeleton) {
        petSkeleton->removeFromParentAndCleanup(true);
    }
    if (tileNode) {
        tileNode->removeFromParentAndCleanup(true);
    }
    if (plusButton) {
        plusButton->removeFromParentAndCleanup(true);
    }
    // Not a child of the tile, so removing the tile would leave the effect on the board.
    if (mergeEffect) {
        mergeEffect->removeFromParentAndCleanup(true);
    }
}

int tagMERGETILEINFO::fnPetNumber() const {
    return pet ? static_cast<int>(pet->number) : -1;
}

std::string tagMERGETILEINFO::fnCheckerImage() const {
    const int x = static_cast<int>(mapPos.x);
    const int y = static_cast<int>(mapPos.y);
    // Column 3 and row 5 both leave 1 and give block_01; column 3 and row 4 leave 1 and 0 and give
    // block_02.
    return (x % 2 == y % 2) ? "block_01" : "block_02";
}

void tagMERGETILEINFO::fnPetNodesRemove() {
    if (petSkeleton) {
        petSkeleton->removeFromParentAndCleanup(true);
        petSkeleton.reset();
    }
    // Dropped even when there was no skeleton, so no reference to an earlier pet's nodes remains.
    // The pet itself and its coin timer are not touched.
    coinPopup.reset();
    coinLabel.reset();
    numberBadge.reset();
    shadow.reset();
    petLight.reset();
}

// The new pet must be set before the call. A rebuild also starts the wait for the next payout
// over, because fnSpineCreate resets the coin timer.
void tagMERGETILEINFO::fnPetRebuild() {
    fnPetNodesRemove();
    if (pet) {
        fnSpineCreate();
    }
}

void tagMERGETILEINFO::fnPetClear() {
    fnPetNodesRemove();
    pet = nullptr;
}

// Expects the previous pet's nodes to be gone, as fnPetRebuild ensures: the new skeleton replaces
// the reference only, and an old one would stay on the tile. Does nothing on a closed or empty
// cell.
void tagMERGETILEINFO::fnSpineCreate() {
    if (!tileNode || !pet) {
        return;
    }
    petSkeleton = GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
        pet->skeletonName + ".json", pet->skeletonName + ".atlas", 1.0f, false);
    // Set before the skeleton is checked, so a pet whose skeleton fails to load still waits the
    // full time.
    coinTimer = kCoinTimerStart;
    if (!petSkeleton) {
        return;
    }
    // Measured before the pet's own scale is applied; the light is sized from it further down.
    petRect = GameSpineManager::fnSpineSize(petSkeleton.get());
    if (qm::TrackEntry* track = petSkeleton->setAnimation(0, "action", true)) {
        // Cut to whole seconds: an animation of 2.7 s gives a bound of 2, and one shorter than a
        // second starts at 0.
        const int length = static_cast<int>(track->getAnimationEnd());
        // Where the idle animation starts only shows: the decoration's stream picks it.
        track->setTrackTime(static_cast<float>(qm::Random::decorationUniform(0, std::max(0, length))));
    }
    const qm::Size tileSize = tileNode->getContentSize();
    petSkeleton->setAnchorPoint(qm::Vec2(0.5f, 0.0f));
    petSkeleton->setPosition(qm::Vec2(tileSize.width / 2.0f, tileSize.height * kPetFootHeight));
    petSkeleton->setScale(pet->scale);
    baseScale = pet->scale;
    tileNode->addChild(petSkeleton.get(), kPetZOrder);

    const int number = static_cast<int>(pet->number);
    // These two kinds get no badge, shadow or light, so the two light methods return at once for
    // them.
    if (number == PET_NUMBER_INERT || number == PET_NUMBER_SPECIAL_BOX) {
        return;
    }
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    if (qm::RefPtr<qm::Sprite> badge = images->fnCreateImgAtCash("number_bg.png", false)) {
        badge->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        badge->setPosition(qm::Vec2(70.0f, 0.0f));
        petSkeleton->addChild(badge.get());
        const std::string text = std::to_string(number);
        if (qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnBMFontLabelCreate(
                text, "fonts/quorlet.fnt", qm::TextHAlignment::LEFT, 0.0f, qm::Vec2())) {
            const qm::Size badgeSize = badge->getContentSize();
            const qm::Size labelSize = label->getContentSize();
            label->setColor(kBadgeTextColor);
            label->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
            label->setPosition(qm::Vec2(badgeSize.width / 2.0f, badgeSize.height / 2.0f));
            if (labelSize.width > 0.0f && labelSize.height > 0.0f) {
                // Two digits may fill 0.7 of the badge, other lengths 0.5, and the tighter side
                // decides. A "12" of 56x20 on an unscaled 40x40 badge gets min(28/56, 28/20) =
                // 0.5.
                const float k = text.size() == 2 ? 0.7f : 0.5f;
                label->setScale(std::min(k * badgeSize.width * badge->getScale() / labelSize.width,
                                         k * badgeSize.height * badge->getScale() / labelSize.height));
            }
            badge->addChild(label.get());
        }
        numberBadge = badge;
    }
    const std::string shadowImage = fnCheckerImage() == "block_01" ? "shadow1.png" : "shadow2.png";
    if (qm::RefPtr<qm::Sprite> petShadow = images->fnCreateImgAtCash(shadowImage, false)) {
        petShadow->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        petShadow->setPosition(qm::Vec2(0.0f, 20.0f));
        petSkeleton->addChild(petShadow.get(), -1);
        shadow = petShadow;
    }
    if (qm::RefPtr<qm::Sprite> light = images->fnCreateImgAtCash("petlight.png", false)) {
        light->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        light->setPosition(qm::Vec2(0.0f, petRect.size.height / 2.0f));
        light->setOpacity(255);
        light->setVisible(false);
        const qm::Size lightSize = light->getContentSize();
        const float skeletonScale = petSkeleton->getScale();
        if (lightSize.width > 0.0f && lightSize.height > 0.0f && skeletonScale != 0.0f) {
            // The light inherits the skeleton's scale, so that is divided out first. A 120x150
            // pet, a 100x100 light and a skeleton scale of 0.5 give 1.2 / 0.5 * 1.2 = 2.88, which
            // shows as 1.44.
            light->setScale(
                std::min(petRect.size.width / lightSize.width, petRect.size.height / lightSize.height) /
                skeletonScale * kLightScaleFactor);
        }
        petSkeleton->addChild(light.get(), -1);
        petLight = light;
    }
}

void tagMERGETILEINFO::fnBackLightAction() {
    if (!petLight) {
        return;
    }
    // Without this a repeated call would run two pulses on the same light.
    petLight->stopAllActions();
    petLight->setVisible(true);
    petLight->setOpacity(255);
    // One round takes 3 s: a second down to 40 percent opacity, a second back up and a second at
    // full light.
    qm::RefPtr<qm::Sequence> pulse = qm::Sequence::create({
        qm::EaseSineIn::create(qm::FadeTo::create(1.0f, 102).get()).get(),
        qm::EaseSineOut::create(qm::FadeTo::create(1.0f, 255).get()).get(),
        qm::DelayTime::create(1.0f).get(),
    });
    qm::RefPtr<qm::RepeatForever> forever = qm::RepeatForever::create(pulse.get());
    forever->setTag(kBackLightActionTag);
    petLight->runAction(forever.get());
}

// fnPopupDragReset calls this for each open cell, pulsing or not, so a cell without a light has to
// be accepted.
void tagMERGETILEINFO::fnBackLightStop() {
    if (!petLight) {
        return;
    }
    petLight->stopAllActions();
    petLight->setVisible(false);
    petLight->setOpacity(255);
}

void tagMERGETILEINFO::fnTileEffect() {
    if (!tileNode || !tileNode->getParent()) {
        return;
    }
    // Created once and then reused; if that fails, the next call tries again.
    if (!mergeEffect) {
        mergeEffect = GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
            "game/merge/merge_effect.json", "game/merge/merge_effect.atlas", 1.0f, false);
        if (!mergeEffect) {
            return;
        }
        mergeEffect->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        tileNode->getParent()->addChild(mergeEffect.get(), kMergeEffectZOrder);
    }
    // Copied on each call because the effect doesn't follow the tile by itself. The animation then
    // plays once from its start.
    mergeEffect->setPosition(tileNode->getPosition());
    mergeEffect->setScale(tileNode->getScale());
    mergeEffect->setAnimation(0, "merge_effect", false);
}
