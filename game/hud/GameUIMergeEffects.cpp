/*
 * Plays the HUD's decorative motions: coins flying to the counter, a new pet jumping into the
 * encyclopedia button, and the hint hand; it also hit-tests and scales the bin. The motions are
 * action sequences, so the calls return at once and later steps arrive as callbacks. The coin
 * flight clears coinRefresh_, which holds back fnCoinCounterRefresh, and its landing callbacks set
 * it again. A new pet's sequence ends in fnNewPetActionPaticle, which may also move the tutorial
 * on.
 */
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/draw/ParticleSystemQuad.h"
#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/hud/GameUIMerge.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameSound.h"
#include "game/toolkit/GameSpineManager.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr int kCoinZOrder = 4000;
constexpr float kCoinGlobalZOrder = 2.0f;
// Coins start 0.1 s apart and take 1.8 s each: 1.5 s of flight, then fade and growth side by side,
// as long as the longer of the two, 0.3 s. A coin with index 3 is done at 2.1 s.
constexpr float kCoinGap = 0.1f;
constexpr float kCoinFlightTime = 1.5f;
constexpr float kCoinFadeTime = 0.3f;
constexpr float kCoinGrowTime = 0.2f;
constexpr float kCoinLandedScale = 1.5f;
constexpr int kEffectVolume = 100;
constexpr float kCoinBurstGlobalZOrder = 3.0f;
constexpr float kCoinBurstTime = 1.5f;

constexpr int kNewPetZOrder = 2;
// These times depend on one another. The wait of 0.2 s and the jump of 0.8 s end at 1.0 s, when
// the book's bounce begins, and the burst follows at 1.1 s. Growing and shrinking take 0.3 + 0.5 =
// 0.8 s, as long as the jump, so a change to one value needs the others adjusted.
constexpr float kNewPetDelay = 0.2f;
constexpr float kNewPetGrowScale = 1.15f;
constexpr float kNewPetGrowTime = 0.3f;
constexpr float kNewPetShrinkScale = 0.5f;
constexpr float kNewPetShrinkTime = 0.5f;
constexpr float kNewPetJumpTime = 0.8f;
constexpr float kNewPetJumpHeight = 300.0f;
constexpr float kBookBounceDelay = 1.0f;
constexpr float kBookBounceStep = 0.1f;
constexpr float kBookBounce[] = {1.3f, 0.8f, 1.1f, 0.95f, 1.0f};
constexpr float kNewPetBurstDelay = 1.1f;
constexpr float kNewPetBurstScale = 1.5f;
constexpr int kNewPetBurstZOrder = 3;

constexpr float kHandAngle = 45.0f;
constexpr float kHandStrokeTime = 0.5f;
constexpr unsigned kHandStrokes = 4;
constexpr float kHandPause = 5.0f;

}  // namespace

void GameUIMerge::fnCashUpdateEffect(qm::Vec2 from, bool big) {
    if (!coinIcon_ || !coinIcon_->getParent()) {
        return;
    }
    // Both ends are brought into this node's space because the coins are its children. The icon's
    // position is relative to its own parent, while from is taken as a world position.
    const qm::Vec2 target =
        convertToNodeSpace(coinIcon_->getParent()->convertToWorldSpace(coinIcon_->getPosition()));
    const qm::Vec2 start = convertToNodeSpace(from);
    coinRefresh_ = false;
    GameSound* sound = GameSound::getShareGameSound();
    sound->fnPlaySoundEffect("sound/Coins", kEffectVolume);
    sound->fnPlaySoundEffect("sound/Get", kEffectVolume);
    bool anyCoin = false;
    for (int i = 0; i < kCoinSpriteCount; ++i) {
        qm::RefPtr<qm::Sprite>& coin = coins_[static_cast<std::size_t>(i)];
        if (!coin) {
            coin = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("icon_coin.png", false);
            if (!coin) {
                continue;
            }
            coin->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
            coin->setScale(screenScale_);
            addChild(coin.get(), kCoinZOrder);
        }
        anyCoin = true;
        coin->setGlobalZOrder(kCoinGlobalZOrder);
        const qm::Vec2 d = target - start;
        const float side = i % 2 == 1 ? 1.0f : -1.0f;
        // The flight's curve only shows: the decoration's stream bends it.
        const auto k1 = static_cast<float>(qm::Random::decorationUniform(30, 200));
        const auto k2 = static_cast<float>(qm::Random::decorationUniform(1, 4));
        const auto k3 = static_cast<float>(qm::Random::decorationUniform(30, 200));
        const auto k4 = static_cast<float>(qm::Random::decorationUniform(6, 9));
        // BezierBy counts its points from the start, so the path ends at d. Even coins bend to the
        // left and odd ones to the right. With d = (100, 400), i = 0, k1 = 50, k2 = 2, k3 = 100
        // and k4 = 8, the control points are (50, 80) and (0, 320).
        const qm::BezierConfig path{qm::Vec2(d.x + side * k1, d.y * k2 / 10.0f),
                                    qm::Vec2(d.x + side * k3, d.y * k4 / 10.0f), d};
        // A reused coin may still be flying, or be left faded, enlarged and hidden by its last
        // landing, so its actions are dropped and its state is reset. A pending unlock callback is
        // dropped too, but the new sequence brings its own.
        coin->stopAllActions();
        coin->setPosition(start);
        coin->setScale(screenScale_);
        coin->setOpacity(255);
        coin->setVisible(false);

        qm::Sprite* sprite = coin.get();
        std::vector<qm::RefPtr<qm::FiniteTimeAction>> parts;
        parts.emplace_back(qm::DelayTime::create(static_cast<float>(i) * kCoinGap));
        if (big) {
            parts.emplace_back(qm::CallFunc::create([this, sprite] { fnCoinEffect(sprite); }));
        }
        parts.emplace_back(qm::Show::create());
        parts.emplace_back(qm::EaseSineInOut::create(qm::BezierBy::create(kCoinFlightTime, path).get()));
        parts.emplace_back(
            qm::Spawn::create({qm::FadeOut::create(kCoinFadeTime).get(),
                               qm::ScaleTo::create(kCoinGrowTime, kCoinLandedScale * screenScale_).get()}));
        // The first coin to land already frees the counter; the callbacks of later coins set the
        // same flag again.
        parts.emplace_back(qm::CallFunc::create([this] { fnCoinUpdateUnlock(); }));
        parts.emplace_back(qm::Hide::create());
        coin->runAction(fnSequence(parts).get());
        if (big) {
            sound->fnPlaySoundEffect("sound/rewar3", kEffectVolume);
        }
    }
    // No coin could be made: none will land, so the counter follows the coins again at once.
    if (!anyCoin) {
        coinRefresh_ = true;
    }
}

void GameUIMerge::fnCoinUpdateUnlock() {
    coinRefresh_ = true;
}

void GameUIMerge::fnCoinEffect(qm::Node* node) {
    if (node == nullptr) {
        return;
    }
    qm::RefPtr<qm::ParticleSystemQuad> burst =
        GameImageMgr::getShareGameImageMgr()->fnParticleCreateImg("effect/coin_effect.plist");
    if (!burst) {
        return;
    }
    const qm::Size size = node->getContentSize();
    burst->setPosition(size.width / 2.0f, size.height / 2.0f);
    burst->setGlobalZOrder(kCoinBurstGlobalZOrder);
    node->addChild(burst.get());
    qm::ParticleSystemQuad* particle = burst.get();
    burst->runAction(qm::Sequence::create({qm::DelayTime::create(kCoinBurstTime).get(),
                                           qm::CallFunc::create([particle] {
                                               GameImageMgr::getShareGameImageMgr()->fnDestroyNode(particle);
                                           }).get()})
                         .get());
}

void GameUIMerge::fnNewPetAction(tagPETDATA* pet, qm::Vec2 from) {
    if (pet == nullptr || !encyclopediaButton_) {
        return;
    }
    const qm::Rect book = encyclopediaButton_->getBoundingBox();
    // The box is in the space of the button's parent, and the jump below uses this centre
    // unconverted in this node's space, so the two spaces must agree.
    const qm::Vec2 bookCentre(book.midX(), book.midY());
    // Without a skeleton just the jump is left out: the bounce, the burst and the tutorial step
    // still follow.
    if (qm::RefPtr<qm::SkeletonAnimation> skeleton =
            GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
                pet->skeletonName + ".json", pet->skeletonName + ".atlas", 1.0f, false)) {
        skeleton->setAnimation(0, "action", true);
        skeleton->setPosition(convertToNodeSpace(from));
        addChild(skeleton.get(), kNewPetZOrder);
        skeleton->runAction(
            qm::Sequence::create(
                {qm::DelayTime::create(kNewPetDelay).get(),
                 qm::Spawn::create(
                     {qm::Sequence::create({qm::ScaleTo::create(kNewPetGrowTime, kNewPetGrowScale).get(),
                                            qm::ScaleTo::create(kNewPetShrinkTime, kNewPetShrinkScale).get()})
                          .get(),
                      qm::JumpTo::create(kNewPetJumpTime, bookCentre, kNewPetJumpHeight, 1).get()})
                     .get(),
                 qm::RemoveSelf::create().get()})
                .get());
    }

    // The bounce is relative to the button's screen scale.
    encyclopediaButton_->stopAllActions();
    encyclopediaButton_->setScale(screenScale_);
    std::vector<qm::RefPtr<qm::FiniteTimeAction>> parts;
    parts.emplace_back(qm::DelayTime::create(kBookBounceDelay));
    for (float scale : kBookBounce) {
        parts.emplace_back(qm::ScaleTo::create(kBookBounceStep, scale * screenScale_));
    }
    encyclopediaButton_->runAction(fnSequence(parts).get());
    // This runs on the HUD node and not on the button, so a second pet, which stops the button's
    // actions, does not cancel the first pet's burst, sound and tutorial step.
    runAction(qm::Sequence::create({qm::DelayTime::create(kNewPetBurstDelay).get(),
                                    qm::CallFunc::create([this] { fnNewPetActionPaticle(); }).get()})
                  .get());
}

void GameUIMerge::fnNewPetActionPaticle() {
    if (!encyclopediaButton_) {
        return;
    }
    if (qm::RefPtr<qm::ParticleSystemQuad> burst =
            GameImageMgr::getShareGameImageMgr()->fnParticleCreateImg("effect/Pet_get_effect.plist")) {
        const qm::Size size = encyclopediaButton_->getContentSize();
        burst->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        burst->setPosition(size.width / 2.0f, size.height / 2.0f);
        burst->setScale(kNewPetBurstScale);
        burst->setAutoRemoveOnFinish(true);
        encyclopediaButton_->addChild(burst.get(), kNewPetBurstZOrder);
    }
    // Sound and tutorial go on even if the particle could not be made, so a failed effect does not
    // hold up step 14.
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/collection_book", kEffectVolume);
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    if (tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_14)) {
        tutorial->fnTutorialSetting(TUTORIAL_STEP_15);
    }
}

// Starts or stops the hint hand's loop. A call with true restarts the loop from its first stroke,
// so it belongs at the start of a hint: repeated on successive frames it would keep the hand from
// swinging.
void GameUIMerge::fnNotActionHandAction(bool start) {
    if (!idleHand_) {
        return;
    }
    // The board asks for no hint every frame it has none to give: a hand already at rest stays.
    if (!start && !idleHand_->isVisible() && idleHand_->getRotation() == 0.0f &&
        idleHand_->getNumberOfRunningActions() == 0) {
        return;
    }
    idleHand_->stopAllActions();
    idleHand_->setRotation(0.0f);
    if (!start) {
        idleHand_->setVisible(false);
        return;
    }
    qm::RefPtr<qm::Sequence> stroke = qm::Sequence::create(
        {qm::EaseSineIn::create(qm::RotateTo::create(kHandStrokeTime, kHandAngle).get()).get(),
         qm::EaseSineOut::create(qm::RotateTo::create(kHandStrokeTime, 0.0f).get()).get()});
    // One round lasts 9 s: four strokes of 0.5 s out and 0.5 s back, then 5 s hidden.
    idleHand_->runAction(
        qm::RepeatForever::create(
            qm::Sequence::create({qm::Show::create().get(),
                                  qm::Repeat::create(stroke.get(), kHandStrokes).get(),
                                  qm::Hide::create().get(), qm::DelayTime::create(kHandPause).get()})
                .get())
            .get());
}

bool GameUIMerge::fnGarbageClashAtTouch(qm::Touch* touch) const {
    if (!bin_ || touch == nullptr || bin_->getParent() == nullptr) {
        return false;
    }
    // The box is in the space of the bin's parent, so the touch is converted to that space. It
    // includes the bin's scale, so a factor set by fnGarbageScale changes the touch area as well.
    return bin_->getBoundingBox().containsPoint(bin_->getParent()->convertToNodeSpace(touch->getLocation()));
}

void GameUIMerge::fnGarbageScale(float factor) {
    if (bin_) {
        bin_->setScale(screenScale_ * factor);
    }
}
