// The title screen the board starts with, the way out of it into the game, and the water background
// with its fish behind the board.
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "game/board/GamePlayMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSpineManager.h"
#include "game/toolkit/ShaderNode.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

// Without a press the title leaves by itself this long after it was built.
constexpr float kTitleAutoLeaveDelay = 3.9375f;
// The title's nodes fade out before the record is freed.
constexpr float kTitleFadeTime = 0.3f;
// Runs 0.1 s past the fade, so the callbacks that end the fades normally get their turn before
// fnTitleDestroy sweeps up.
constexpr float kTitleDestroyDelay = 0.4f;
constexpr float kTitleGlobalZOrder = 10.0f;
// The composition pops in after this delay.
constexpr float kPopInDelay = 0.9375f;
// Names the pending call so that fnTitleFadeOut can cancel it when the start button comes first.
constexpr const char* kAutoLeaveKey = "fnTitleFadeOut";
constexpr const char* kDestroyKey = "fnTitleDestroy";
// Upper bound of the number drawn for a fish image; the lower one is 1, so fish3.png is a possible
// name.
constexpr int kFishKinds = 8;
// Together with the board as target this names the drawing callback. The callback captures the
// board, so it has to be off the scheduler before the board goes.
constexpr const char* kFishSwimKey = "fnFishSwim";

// Hidden at scale 0, then shown and grown past the scale and back.
void popIn(qm::Node* node, float scale) {
    // The steps add up to 1.425 s: 0.9375 waiting, 0.3375 growing, 0.15 settling. The overshoot is
    // relative to the scale passed in, so the pet at 1.4k peaks at 1.68k before it settles at
    // 1.4k.
    node->setVisible(false);
    node->setScale(0.0f);
    node->runAction(qm::Sequence::create({
                                             qm::DelayTime::create(kPopInDelay).get(),
                                             qm::Show::create().get(),
                                             qm::ScaleTo::create(0.3375f, 1.2f * scale).get(),
                                             qm::ScaleTo::create(0.15f, scale).get(),
                                         })
                        .get());
}

// Hidden, then shown after the delay.
void showAfter(qm::Node* node, float delay) {
    // Only the visibility changes here, so a scale set by the caller before the call is kept.
    node->setVisible(false);
    node->runAction(qm::Sequence::create({
                                             qm::DelayTime::create(delay).get(),
                                             qm::Show::create().get(),
                                         })
                        .get());
}

}  // namespace

// Builds the title once and keeps its nodes in the title record; a second call while the record
// exists does nothing. Each picture is optional: one that can't be created is skipped and the rest
// still appear. The last step arms the timer, so the title ends even without a start button.
void GamePlayMerge::fnTitle() {
    if (title_) {
        return;
    }
    title_ = std::make_unique<TitleRecord>();
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    // Scales the artwork to the screen. The background doesn't use it, because it is stretched to
    // the board's size instead.
    const float k = GameMath::fnScreenViewSizeScale();
    const qm::Size size = getContentSize();
    // Takes design coordinates and leaves scale and visibility to the caller, which must set both
    // afterwards where the defaults won't do.
    const auto place = [this](qm::Node* node, qm::Vec2 anchor, float x, float y, int z) {
        node->setAnchorPoint(anchor);
        node->setPosition(fnDesignPos(x, y));
        node->setGlobalZOrder(kTitleGlobalZOrder);
        addChild(node, z);
    };
    const qm::Vec2 middle(0.5f, 0.5f);

    if (qm::RefPtr<qm::Sprite> bg = images->fnCreateImg("title/bg.png", false, false, false, false)) {
        place(bg.get(), middle, 360.0f, 640.0f, 0);
        const qm::Size bgSize = bg->getContentSize();
        // Width and height are fitted separately, so the picture fills the board but may be
        // distorted: 720x1280 on a board of 1080x2400 gets 1.5 and 1.875. An empty picture would
        // divide by zero and keeps its own scale.
        if (bgSize.width > 0.0f && bgSize.height > 0.0f) {
            bg->setScale(size.width / bgSize.width, size.height / bgSize.height);
        }
        title_->background = bg;
    }

    struct Foot {
        const char* image;
        float x;
        float y;
        float delay;
        bool bottomRight;
    };
    // The delays show the footprints in pairs at 0.225, 0.3375 and 0.45 s and the last one at 0.6
    // s, all before the composition pops in at 0.9375 s. The coordinates name the lower left
    // corner, except for foot5, where they name the lower right one.
    static constexpr Foot kFeet[7] = {
        {"title/foot2.png", 41.0f, 1107.0f, 0.225f, false},
        {"title/foot1.png", 514.0f, 1058.0f, 0.225f, false},
        {"title/foot3.png", 130.0f, 894.0f, 0.3375f, false},
        {"title/foot4.png", 130.0f, 16.0f, 0.3375f, false},
        {"title/foot5.png", 89.0f, 138.0f, 0.45f, true},
        {"title/foot6.png", 607.0f, 197.0f, 0.45f, false},
        {"title/foot7.png", 590.0f, 807.0f, 0.6f, false},
    };
    // The row number is also the slot in the record, so a picture that fails leaves its own slot
    // untouched and doesn't shift the later ones.
    for (std::size_t i = 0; i < 7; ++i) {
        const Foot& foot = kFeet[i];
        qm::RefPtr<qm::Sprite> sprite = images->fnCreateImg(foot.image, false, false, false, false);
        if (!sprite) {
            continue;
        }
        place(sprite.get(), foot.bottomRight ? qm::Vec2(1.0f, 0.0f) : qm::Vec2(0.0f, 0.0f), foot.x, foot.y,
              1);
        sprite->setScale(k);
        showAfter(sprite.get(), foot.delay);
        title_->footprints[i] = sprite;
    }

    if (qm::RefPtr<qm::Sprite> circle =
            images->fnCreateImg("title/circlelight.png", false, false, false, false)) {
        place(circle.get(), middle, 373.0f, 552.0f, 2);
        circle->setOpacity(153);
        // The endless turn, 360 degrees in 10 s, is an action of its own beside the pop-in. Inside
        // one sequence it would never let the following step start.
        circle->runAction(qm::RepeatForever::create(qm::RotateBy::create(10.0f, 360.0f).get()).get());
        popIn(circle.get(), k);
        title_->circleLight = circle;
    }
    if (qm::RefPtr<qm::Sprite> back =
            images->fnCreateImg("title/backlight.png", false, false, false, false)) {
        place(back.get(), middle, 373.0f, 552.0f, 3);
        popIn(back.get(), k);
        title_->backLight = back;
    }
    if (qm::RefPtr<qm::Sprite> logo = images->fnCreateImg("title/title.png", false, false, false, false)) {
        // Starts at a height of 1400 and drops to 991 once shown. It lands at 1.2 s, is squashed
        // to 1.2k by 0.5k until 1.275 s and rests at k from 1.5 s on.
        place(logo.get(), middle, 354.0f, 1400.0f, 4);
        logo->setScale(k);
        logo->setVisible(false);
        logo->runAction(
            qm::Sequence::create({
                                     qm::DelayTime::create(kPopInDelay).get(),
                                     qm::Show::create().get(),
                                     qm::MoveTo::create(0.2625f, fnDesignPos(354.0f, 991.0f)).get(),
                                     qm::ScaleTo::create(0.075f, 1.2f * k, 0.5f * k).get(),
                                     qm::ScaleTo::create(0.225f, k).get(),
                                 })
                .get());
        title_->logo = logo;
    }
    if (qm::RefPtr<qm::Sprite> tile = images->fnCreateImg("title/tile.png", false, false, false, false)) {
        place(tile.get(), middle, 364.0f, 456.0f, 1);
        popIn(tile.get(), k);
        title_->tile = tile;
    }
    // Stands at the same point as the tile but one z higher, so it shows on top of it. Without a
    // pet row or a skeleton the tile stays empty.
    if (const tagPETDATA* pet = GameData::getShareGameData()->fnMaximumOpenPetData()) {
        qm::RefPtr<qm::SkeletonAnimation> skeleton =
            GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
                pet->skeletonName + ".json", pet->skeletonName + ".atlas", 1.0f, false);
        if (skeleton) {
            skeleton->setAnimation(0, "action", true);
            place(skeleton.get(), middle, 364.0f, 456.0f, 2);
            popIn(skeleton.get(), 1.4f * k);
            title_->petSkeleton = skeleton;
        }
    }
    qm::RefPtr<qm::Button> start = GameButtonMgr::getShareGameButtonMgr()->fnCreateBtn(
        "title/btn_start.png", "title/btn_start.png", "title/btn_start.png", qm::TextureResType::LOCAL,
        false);
    if (start) {
        place(start.get(), middle, 360.0f, 250.0f, 5);
        // The listener holds a bare pointer to the board, so the button must not outlive it.
        start->addTouchEventListener(
            [this](qm::Ref* sender, qm::TouchEventType type) { CBGameStart(sender, type); });
        start->setVisible(false);
        start->setScale(0.0f);
        // Squashed like the logo but without the drop, so the button is at its full size after
        // 1.2375 s.
        start->runAction(qm::Sequence::create({
                                                  qm::DelayTime::create(kPopInDelay).get(),
                                                  qm::Show::create().get(),
                                                  qm::ScaleTo::create(0.075f, 1.2f * k, 0.5f * k).get(),
                                                  qm::ScaleTo::create(0.225f, k).get(),
                                              })
                             .get());
        title_->startButton = start;
    }

    // Counted from the build, this leaves 3 s after the pop-in delay. Timer and button both end in
    // fnTitleFadeOut, whichever comes first.
    scheduleOnce([this](float) { fnTitleFadeOut(); }, kTitleAutoLeaveDelay, kAutoLeaveKey);
}

// Reacts to the release alone, so a touch that begins, moves or is cancelled doesn't start the
// game.
void GamePlayMerge::CBGameStart(qm::Ref* /*sender*/, qm::TouchEventType type) {
    if (type == qm::TouchEventType::ENDED) {
        fnTitleFadeOut();
    }
}

// Starts the game while the title is still fading above it. The flag is set before anything else,
// so a second press during the fade, or the timer, can't build the HUD and the map twice.
void GamePlayMerge::fnTitleFadeOut() {
    if (titleLeaving_ || !title_) {
        return;
    }
    titleLeaving_ = true;
    unschedule(kAutoLeaveKey);
    // The nodes are used without a null check, so fnNodes must leave out the pictures that were
    // not created. Each node ends its own fade by having itself destroyed.
    for (qm::Node* node : title_->fnNodes()) {
        node->runAction(qm::Sequence::create({
                                                 qm::FadeOut::create(kTitleFadeTime).get(),
                                                 qm::CallFunc::create([node]() {
                                                     GameImageMgr::getShareGameImageMgr()->fnDestroyNode(
                                                         node);
                                                 }).get(),
                                             })
                            .get());
    }
    scheduleOnce([this](float) { fnTitleDestroy(); }, kTitleDestroyDelay, kDestroyKey);

    GameUIMgr::getShareGameUIMgr()->fnGameUIMergeCreate();
    fnGameMapCreate();
    // Needs the map, since both the earnings and the arrivals walk the board's cells. A pet worth
    // 10 coins brings 7200 after an hour away: 3600 / 5 = 720 periods. Pets that arrive now are
    // placed after the sum and earn nothing for that time.
    fnUpdateAsTimePasses(true);
    fnAutoMergeArm();

    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    // Only a profile that hasn't finished the tutorial and has no step set is put on step 2; one
    // that is already at a step keeps it.
    if (!tutorial->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH) &&
        tutorial->getTutorialNum() == TUTORIAL_NONE) {
        tutorial->fnTutorialSetting(TUTORIAL_STEP_2);
    }
}

void GamePlayMerge::fnTitleDestroy() {
    if (!title_) {
        return;
    }
    // Nodes whose fade has not finished leave with the record.
    for (qm::Node* node : title_->fnNodes()) {
        // A node without a parent is already off the screen, and only its entry in the record is
        // left to drop.
        if (node->getParent()) {
            node->removeFromParentAndCleanup(true);
        }
    }
    title_.reset();
}

// Layers the backdrop by negative z, behind children of the board at 0 and above: the picture at
// -3, the fish at -2, the shader and the two side decorations at -1. Each part is optional, and
// once the picture exists further calls do nothing.
void GamePlayMerge::fnBGCreate() {
    if (background_) {
        return;
    }
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    const qm::Size size = getContentSize();
    qm::RefPtr<qm::Sprite> bg = images->fnCreateImgAtCash("bg.png", false);
    if (bg) {
        bg->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        bg->setPosition(fnDesignPos(360.0f, 640.0f));
        const qm::Size bgSize = bg->getContentSize();
        if (bgSize.width > 0.0f && bgSize.height > 0.0f) {
            bg->setScale(size.width / bgSize.width, size.height / bgSize.height);
        }
        addChild(bg.get(), -3);
        background_ = bg;
    }
    fnBGFishCreate();
    if (qm::RefPtr<ShaderNode> shader =
            ShaderNode::shaderNodeWithVertex("", "img/shader/example_Plasma.fsh")) {
        shader->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        shader->setPosition(fnDesignPos(360.0f, 640.0f));
        addChild(shader.get(), -1);
        shaderNode_ = shader;
    }
    if (qm::RefPtr<qm::Sprite> left = images->fnCreateImgAtCash("back_a.png", false)) {
        // Anchored at its lower right corner, so the picture extends to the left from x 257; its
        // counterpart extends to the right from x 640.
        left->setAnchorPoint(qm::Vec2(1.0f, 0.0f));
        left->setPosition(fnDesignPos(257.0f, 813.0f));
        addChild(left.get(), -1);
        leftBackDeco_ = left;
    }
    if (qm::RefPtr<qm::Sprite> right = images->fnCreateImgAtCash("back_b.png", false)) {
        right->setAnchorPoint(qm::Vec2(0.0f, 0.0f));
        right->setPosition(fnDesignPos(640.0f, 140.0f));
        addChild(right.get(), -1);
        rightBackDeco_ = right;
    }
}

// Creates up to kFishCount fish and one drawing callback that moves them all. The same kind may
// turn up more than once, as each fish draws its number independently.
void GamePlayMerge::fnBGFishCreate() {
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    qm::Scheduler& scheduler = qm::Director::getInstance().getScheduler();
    for (int i = 0; i < kFishCount; ++i) {
        const std::string name =
            "fish" + std::to_string(qm::Random::decorationUniform(1, kFishKinds)) + ".png";
        qm::RefPtr<qm::Sprite> fish = images->fnCreateImgAtCash(name, false);
        if (!fish) {
            continue;
        }
        fish->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        fish->setName(name);
        addChild(fish.get(), -2);
        // Both lists grow in the same pass, so a fish that was skipped for want of a picture is
        // missing from both.
        fishList_.push_back(fish.get());
        fishSwims_.emplace_back(fish.get(), getContentSize(), scheduler.getElapsed());
    }
    // The fish only show: they move when a frame is drawn, never headless.
    scheduler.scheduleDrawing(
        [this](double now) {
            // Each swim gets the current time and not a step, so no frame time is summed up here.
            for (FishSwim& swim : fishSwims_) {
                swim.poseAt(now);
            }
        },
        this, kFishSwimKey);
}

// Starts the swim of the given fish afresh from the current time. The fish is found by its
// address, and a node that isn't in the list changes nothing.
void GamePlayMerge::fnFishMove(qm::Node* fish) {
    for (FishSwim& swim : fishSwims_) {
        if (swim.fish() == fish) {
            swim.restart(qm::Director::getInstance().getScheduler().getElapsed());
        }
    }
}
