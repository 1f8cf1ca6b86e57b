/*
 * Runs a balloon that drifts down the screen carrying one of three offers, and the icon with its
 * countdown for the two timed buffs. fnRandomBuffBallonShowCheck picks an offer and starts the
 * flight; every leg ends in a call to fnRandomBuffAction, which starts the next leg or, after the
 * last, hides the balloon and sets a new wait. A touch cuts the flight short and opens the offer's
 * popup through fnTakeBallonOffer. The wait and both buff timers live in GameBase and are only
 * compared or set here, not counted down. The picture that flies to a new buff icon must be named
 * through fnRandomBuffStartEffect before the fnBuffIconTick that creates the icon.
 */
#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMerge.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSound.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr float kBallonDesignX = 360.0f;
constexpr float kBallonDesignY = 640.0f;
const qm::Vec2 kBallonBadgePosition{180.0f, 85.0f};
constexpr float kBallonIconXShare = 0.525f;
constexpr float kBallonIconYShare = 0.1f;
constexpr float kBallonIconScale = 0.55f;
// The balloon starts tilted by 12 degrees and sways by -24 and back by +24, so it swings evenly
// between 12 and -12. The sway must stay twice the tilt for that.
constexpr float kBallonTilt = 12.0f;
constexpr float kBallonSway = 24.0f;
constexpr float kBallonSwayTime = 1.5f;
constexpr float kBallonSwayPause = 0.05f;
constexpr int kFirstBallonPet = 4;
constexpr int kThreeOffersPet = 7;
constexpr float kBallonNextDelay = 60.0f;
constexpr int kTouchVolume = 120;

// One leg of the balloon's flight on the design screen: the end point is mapped onto the screen, the
// control points are used as they are.
struct FlightLeg {
    qm::Vec2 end;
    qm::Vec2 control1;
    qm::Vec2 control2;
};
constexpr float kFirstLegTime = 2.0f;
constexpr float kLegTime = 5.0f;
const qm::Vec2 kFlightStart{720.0f, 1400.0f};
const qm::Vec2 kFirstLegEnd{575.0f, 1177.0f};
// Each leg starts where the one before it ended. The ends change sides while the height falls from
// 1003 to -500, so the balloon zigzags downwards.
const FlightLeg kFlightLegs[] = {
    {{126.0f, 1003.0f}, {453.0f, 1106.0f}, {252.0f, 1050.0f}},
    {{650.0f, 700.0f}, {315.0f, 900.0f}, {470.0f, 800.0f}},
    {{100.0f, 400.0f}, {500.0f, 600.0f}, {200.0f, 500.0f}},
    {{660.0f, 100.0f}, {200.0f, 300.0f}, {560.0f, 200.0f}},
    {{130.0f, -200.0f}, {400.0f, 0.0f}, {250.0f, -100.0f}},
    {{660.0f, -500.0f}, {300.0f, -300.0f}, {500.0f, -400.0f}},
};
// The six curves above plus the straight opening leg give 7; the count follows the table when a
// curve is added or removed.
constexpr int kLegCount = static_cast<int>(std::size(kFlightLegs)) + 1;

// The buff icon: the label's gap under it and over the encyclopedia button, its pulse after the
// picture has landed.
constexpr float kIconLabelGap = 10.0f;
constexpr float kLabelRaise = 5.0f;
constexpr float kStartScale = 1.15f;
constexpr float kStartGrowTime = 0.3f;
constexpr float kStartFitTime = 0.5f;
constexpr float kStartJumpTime = 0.8f;
constexpr float kStartJumpHeight = 300.0f;
constexpr int kStartZOrder = 2;
struct PulseStep {
    float scale;
    float time;
};
// The last step has to be 1.0, as it leaves the icon at its resting scale.
constexpr PulseStep kIconPulse[] = {{0.9f, 0.1f}, {1.07f, 0.2f}, {0.95f, 0.1f}, {1.025f, 0.1f}, {1.0f, 0.1f}};
// A countdown longer than this shows as this.
constexpr double kLongestCountdown = 1.0e9;

// A timer at 0 or below, or NaN, counts as not running.
bool buffRuns(float timer) {
    return timer > 0.0f;
}

}  // namespace

// Pets 4 to 6 alternate between coins and fast arrival; from pet 7 the better box joins and the
// previous offer is left out. The draw decides the first offer and, from pet 7, each later one
// too. With pet 5 and coins last, the result is fast arrival whatever the draw.
eBALLON_TYPE GameUIMerge::fnBallonOffer(int highestPet, eBALLON_TYPE last, int draw) {
    if (highestPet < kFirstBallonPet) {
        return BALLON_NONE;
    }
    if (highestPet < kThreeOffersPet) {
        if (last == BALLON_NONE) {
            return draw <= 49 ? BALLON_COIN : BALLON_FAST_ARRIVAL;
        }
        return last == BALLON_COIN ? BALLON_FAST_ARRIVAL : BALLON_COIN;
    }
    // A first offer splits the draw into 0 to 32, 33 to 65 and 66 to 100, which makes the three
    // nearly equally likely.
    if (last == BALLON_NONE) {
        if (draw <= 32) {
            return BALLON_COIN;
        }
        return draw <= 65 ? BALLON_FAST_ARRIVAL : BALLON_BETTER_BOX;
    }
    // As last is a real offer here, exactly two others remain, in enum order. After fast arrival
    // they are coins and better box, so a draw of 50 gives the better box.
    eBALLON_TYPE others[2] = {BALLON_NONE, BALLON_NONE};
    int count = 0;
    for (eBALLON_TYPE type : {BALLON_COIN, BALLON_FAST_ARRIVAL, BALLON_BETTER_BOX}) {
        if (type != last && count < 2) {
            others[count++] = type;
        }
    }
    return draw <= 49 ? others[0] : others[1];
}

long long GameUIMerge::fnBuffSeconds(float seconds) {
    // Not above 0 (NaN too) shows as none left.
    const double clamped = seconds > 0.0f ? std::min(static_cast<double>(seconds), kLongestCountdown) : 0.0;
    // The cap applied above keeps this cast in range even for an infinite timer. Fractions are
    // dropped, so 59.9 gives 59.
    return static_cast<long long>(std::floor(clamped));
}

// Minutes are not wrapped into hours: 75.8 seconds read "01:15" and 3600 read "60:00". A buff with
// 0.4 seconds left already reads "00:00" though it still runs.
std::string GameUIMerge::fnBuffTimeText(float seconds) {
    const long long whole = fnBuffSeconds(seconds);
    const long long minutes = whole / 60;
    const long long rest = whole % 60;
    if (minutes >= 1) {
        return qm::format("%02lld:%02lld", minutes, rest);
    }
    if (rest >= 1) {
        return qm::format("00:%02lld", rest);
    }
    return "00:00";
}

qm::Button* GameUIMerge::getBallonIcon(eBALLON_TYPE type) const {
    switch (type) {
        case BALLON_COIN:
            return ballonCoinIcon_.get();
        case BALLON_FAST_ARRIVAL:
            return ballonTimeIcon_.get();
        case BALLON_BETTER_BOX:
            return ballonBoxIcon_.get();
        case BALLON_NONE:
            break;
    }
    return nullptr;
}

// Builds the balloon hidden, with its badge and offer icons as children so that they move and sway
// with it. If the balloon's frame is missing, nothing is built and ballon_ stays null, which the
// show check and the flight test for.
void GameUIMerge::fnRandomBuffBallonCreate() {
    ballon_ = fnMakeButton("random_balloon.png", &GameUIMerge::CBBallonTouch);
    if (!ballon_) {
        return;
    }
    ballon_->setAnchorPoint(qm::Vec2(0.5f, 0.0f));
    ballon_->setPosition(fnDesignPos(kBallonDesignX, kBallonDesignY));
    ballon_->setVisible(false);
    addChild(ballon_.get());
    ballonBadge_ = fnAddImage(ballon_.get(), "random_balloon_ad.png", kBallonBadgePosition);
    if (ballonBadge_) {
        ballonBadge_->setVisible(false);
    }
    const qm::Size size = ballon_->getContentSize();
    const auto makeIcon = [&](const std::string& frame, Callback callback) {
        qm::RefPtr<qm::Button> icon = fnMakeButton(frame, callback);
        if (icon) {
            // Anchored at its top centre near the balloon's lower edge, the icon hangs down from
            // it.
            icon->setAnchorPoint(qm::Vec2(0.5f, 1.0f));
            icon->setPosition(size.width * kBallonIconXShare, size.height * kBallonIconYShare);
            icon->setScale(kBallonIconScale);
            icon->setVisible(false);
            ballon_->addChild(icon.get());
        }
        return icon;
    };
    ballonBoxIcon_ = makeIcon("random_box.png", &GameUIMerge::CBRandomBoxPercentageUpgrade);
    ballonTimeIcon_ = makeIcon("random_time.png", &GameUIMerge::CBAutoCreateTimeDeCrease);
    ballonCoinIcon_ = makeIcon("random_coin.png", &GameUIMerge::CBGetCoinFromBallon);
}

// Starts a flight when the wait is over, no balloon is up, neither timed buff runs and a pet of
// number 4 or more is open. The wait must be exactly 0: the -1 stored by fnTakeBallonOffer holds
// the balloon back just as a positive wait does.
void GameUIMerge::fnRandomBuffBallonShowCheck() {
    GameBase* root = GameBase::getShareGameBase();
    if (root->getRandomBuffBallonViewTime() != 0.0f || !ballon_ || ballon_->isVisible() ||
        buffRuns(root->getAutoCreateTimeDecease()) || buffRuns(root->getGiftBoxPersentageUpgrade())) {
        return;
    }
    const tagPETDATA* highest = GameData::getShareGameData()->fnMaximumOpenPetData();
    if (highest == nullptr || highest->number < kFirstBallonPet) {
        return;
    }
    const int draw = GameMath::fnRandom(0, 100);
    // Every offer icon is hidden first so that only the chosen one shows: CBBallonTouch reads the
    // offer from the visible icon.
    for (qm::Node* node :
         {static_cast<qm::Node*>(ballonBadge_.get()), static_cast<qm::Node*>(ballonBoxIcon_.get()),
          static_cast<qm::Node*>(ballonTimeIcon_.get()), static_cast<qm::Node*>(ballonCoinIcon_.get())}) {
        if (node != nullptr) {
            node->setVisible(false);
        }
    }
    const eBALLON_TYPE offer = fnBallonOffer(highest->number, lastBallonType_, draw);
    qm::Button* icon = getBallonIcon(offer);
    // Leaving before lastBallonType_ is set means an offer that could not be shown does not count
    // as the previous one.
    if (icon == nullptr) {
        return;
    }
    icon->setVisible(true);
    lastBallonType_ = offer;

    ballon_->stopAllActions();
    ballon_->setVisible(true);
    // The sway turns by relative angles, so the tilt is set afresh; otherwise a flight stopped in
    // mid-swing would shift the next one's range.
    ballon_->setRotation(kBallonTilt);
    fnBallonActionsBuild();
    ballon_->runAction(ballonSway_.get());
    if (ballonBadge_ && GameUserData::getShareGameUserData()->getTodayFirstBuff()) {
        ballonBadge_->setVisible(true);
    }
    flightStep_ = 0;
    fnRandomBuffAction();
}

// Builds the actions once, with ballonSway_ as the mark that they exist. The mapped end points are
// fixed at that moment. A sway cycle lasts 3.1 seconds: two swings of 1.5 and two pauses of 0.05.
void GameUIMerge::fnBallonActionsBuild() {
    if (ballonSway_) {
        return;
    }
    ballonSway_ = qm::RepeatForever::create(
        qm::Sequence::create(
            {qm::EaseSineInOut::create(qm::RotateBy::create(kBallonSwayTime, -kBallonSway).get()).get(),
             qm::DelayTime::create(kBallonSwayPause).get(),
             qm::EaseSineInOut::create(qm::RotateBy::create(kBallonSwayTime, kBallonSway).get()).get(),
             qm::DelayTime::create(kBallonSwayPause).get()})
            .get());
    const qm::RefPtr<qm::CallFunc> next = qm::CallFunc::create([this] { fnRandomBuffAction(); });
    ballonLegs_.clear();
    ballonLegs_.push_back(qm::Sequence::create(
        {qm::MoveTo::create(kFirstLegTime, fnDesignPos(kFirstLegEnd.x, kFirstLegEnd.y)).get(), next.get()}));
    for (const FlightLeg& path : kFlightLegs) {
        const qm::RefPtr<qm::BezierTo> leg = qm::BezierTo::create(
            kLegTime, qm::BezierConfig{path.control1, path.control2, fnDesignPos(path.end.x, path.end.y)});
        ballonLegs_.push_back(qm::Sequence::create({leg.get(), next.get()}));
    }
}

// Called once to start the flight and then by the end of each leg. Steps 0 to 6 run the seven
// legs, 2 + 6 * 5 = 32 seconds in all; the eighth call finds step 7, hides the balloon and sets
// the 60-second wait.
void GameUIMerge::fnRandomBuffAction() {
    if (!ballon_) {
        return;
    }
    if (flightStep_ >= kLegCount) {
        ballon_->stopAllActions();
        ballon_->setVisible(false);
        GameBase::getShareGameBase()->setRandomBuffBallonViewTime(kBallonNextDelay);
        return;
    }
    fnBallonActionsBuild();
    // The opening leg moves from wherever the balloon stands, so it must first be put back at the
    // start.
    if (flightStep_ == 0) {
        ballon_->setPosition(fnDesignPos(kFlightStart.x, kFlightStart.y));
    }
    ballon_->runAction(ballonLegs_[static_cast<std::size_t>(flightStep_)].get());
    ++flightStep_;
}

// Shared by the balloon, its offer icons and the buff icon: only a finished touch counts, and not
// on the title, during the tutorial or under an open popup.
bool GameUIMerge::fnBallonTouchAllowed(qm::TouchEventType type) const {
    return type == qm::TouchEventType::ENDED && !GameBase::getShareGameBase()->fnTitleCheck() &&
           fnTutorialFinished() && !fnPopupOpen();
}

// A touch on the balloon itself acts as a touch on its visible icon. The type is passed on because
// the icon's callback checks it again.
void GameUIMerge::CBBallonTouch(qm::Ref* /*sender*/, qm::TouchEventType type) {
    if (!fnBallonTouchAllowed(type)) {
        return;
    }
    if (ballonBoxIcon_ && ballonBoxIcon_->isVisible()) {
        CBRandomBoxPercentageUpgrade(ballonBoxIcon_.get(), type);
    } else if (ballonTimeIcon_ && ballonTimeIcon_->isVisible()) {
        CBAutoCreateTimeDeCrease(ballonTimeIcon_.get(), type);
    } else if (ballonCoinIcon_ && ballonCoinIcon_->isVisible()) {
        CBGetCoinFromBallon(ballonCoinIcon_.get(), type);
    }
}

void GameUIMerge::CBGetCoinFromBallon(qm::Ref* /*sender*/, qm::TouchEventType type) {
    if (fnBallonTouchAllowed(type)) {
        fnTakeBallonOffer(BUFF_COIN_GIFT);
    }
}

void GameUIMerge::CBAutoCreateTimeDeCrease(qm::Ref* /*sender*/, qm::TouchEventType type) {
    if (fnBallonTouchAllowed(type)) {
        fnTakeBallonOffer(BUFF_FAST_ARRIVAL);
    }
}

void GameUIMerge::CBRandomBoxPercentageUpgrade(qm::Ref* /*sender*/, qm::TouchEventType type) {
    if (fnBallonTouchAllowed(type)) {
        fnTakeBallonOffer(BUFF_BETTER_BOX);
    }
}

void GameUIMerge::fnTakeBallonOffer(eBUFF_KIND kind) {
    // Stopping the actions also drops the pending call to fnRandomBuffAction, which would
    // otherwise fly on unseen and later replace the -1 below with a 60-second wait.
    ballon_->stopAllActions();
    ballon_->setVisible(false);
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch3", kTouchVolume);
    GameBase::getShareGameBase()->setRandomBuffBallonViewTime(-1.0f);
    GamePopupMgr::getShareGamePopupMgr()->fnGamePopupRandomBuff(kind);
}

// Only stores the picture and its start point; the flight begins when fnBuffIconTick next creates
// the icon from nothing.
void GameUIMerge::fnRandomBuffStartEffect(const std::string& frame, qm::Vec2 start) {
    buffImageName_ = frame;
    buffImageStart_ = start;
}

void GameUIMerge::CBRandomBuffIcon(qm::Ref* /*sender*/, qm::TouchEventType type) {
    if (!fnBallonTouchAllowed(type)) {
        return;
    }
    GameBase* root = GameBase::getShareGameBase();
    // Fast arrival is tested first, as in fnBuffIconTick, so the popup matches the icon when both
    // buffs run.
    if (buffRuns(root->getAutoCreateTimeDecease())) {
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupActiveRandomBuff(BUFF_FAST_ARRIVAL);
    } else if (buffRuns(root->getGiftBoxPersentageUpgrade())) {
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupActiveRandomBuff(BUFF_BETTER_BOX);
    }
}

// Brings the icon and countdown in line with the timers. With both buffs running, fast arrival is
// shown and the better box takes over when it ends.
void GameUIMerge::fnBuffIconTick() {
    GameBase* root = GameBase::getShareGameBase();
    const float fast = root->getAutoCreateTimeDecease();
    const float better = root->getGiftBoxPersentageUpgrade();
    const eBUFF_KIND shown = buffRuns(fast)     ? BUFF_FAST_ARRIVAL
                             : buffRuns(better) ? BUFF_BETTER_BOX
                                                : BUFF_NONE;
    if (shown == BUFF_NONE) {
        if (buffIcon_) {
            buffIcon_->removeFromParentAndCleanup(true);
            buffIcon_.reset();
        }
        buffIconKind_ = BUFF_NONE;
        // No real countdown is -1, so the next buff's first text is always written.
        buffSecondsShown_ = -1;
        if (buffTimerLabel_ && buffTimerLabel_->isVisible()) {
            buffTimerLabel_->setVisible(false);
        }
        return;
    }
    if (buffTimerLabel_) {
        buffTimerLabel_->setVisible(true);
        const float left = shown == BUFF_FAST_ARRIVAL ? fast : better;
        const long long whole = fnBuffSeconds(left);
        // The text is set only when the whole second changes: 75.9 and 75.2 both read "01:15".
        if (whole != buffSecondsShown_) {
            buffSecondsShown_ = whole;
            buffTimerLabel_->setString(fnBuffTimeText(left));
        }
    }
    if (!buffIcon_) {
        fnBuffIconCreate(shown, true);
    } else if (buffIconKind_ != shown) {
        // The buff shown has ended while the other runs on: the icon changes to the other one.
        buffIcon_->removeFromParentAndCleanup(true);
        buffIcon_.reset();
        fnBuffIconCreate(shown, false);
    }
}

// Stacks the countdown and then the icon above the encyclopedia button, aligned with its left
// edge. The caller sets the countdown text first, since its height decides where the icon stands.
// Without the button or the frame, buffIcon_ stays null and the next tick tries again.
void GameUIMerge::fnBuffIconCreate(eBUFF_KIND kind, bool withStartEffect) {
    if (!encyclopediaButton_) {
        return;
    }
    buffIcon_ = fnMakeButton(kind == BUFF_FAST_ARRIVAL ? "buff_time.png" : "buff_box.png",
                             &GameUIMerge::CBRandomBuffIcon);
    if (!buffIcon_) {
        return;
    }
    buffIconKind_ = kind;
    const qm::Rect book = encyclopediaButton_->getBoundingBox();
    const float labelHeight =
        buffTimerLabel_ ? buffTimerLabel_->getContentSize().height * buffTimerLabel_->getScale() : 0.0f;
    buffIcon_->setPressedActionEnabled(false);
    buffIcon_->setScale(screenScale_);
    buffIcon_->setAnchorPoint(qm::Vec2(0.0f, 0.0f));
    buffIcon_->setPosition(book.minX(), book.maxY() + labelHeight + kIconLabelGap);
    addChild(buffIcon_.get());
    if (buffTimerLabel_) {
        buffTimerLabel_->setPosition(buffIcon_->getBoundingBox().midX(), book.maxY() + kLabelRaise);
    }
    if (withStartEffect) {
        fnBuffStartFlight();
    }
}

// Flies the stored picture to the icon and then pulses the icon. It needs buffIcon_ to be placed
// and scaled already, as the landing point and size are taken from its box.
void GameUIMerge::fnBuffStartFlight() {
    if (buffImageName_.empty()) {
        return;
    }
    qm::RefPtr<qm::Sprite> picture =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash(buffImageName_, false);
    if (!picture) {
        return;
    }
    const qm::Rect icon = buffIcon_->getBoundingBox();
    const float pictureWidth = picture->getContentSize().width;
    // The picture lands as wide as the icon: an icon 90 wide and a picture 180 wide give a scale
    // of 0.5.
    const float landedScale = pictureWidth > 0.0f ? icon.size.width / pictureWidth : screenScale_;
    picture->setPosition(buffImageStart_);
    picture->setScale(screenScale_);
    addChild(picture.get(), kStartZOrder);
    // The callback holds a plain pointer because a counted one would make the picture and its own
    // action keep each other alive. The parent keeps the picture until fnDestroyNode.
    qm::Sprite* flying = picture.get();
    picture->runAction(
        qm::Sequence::create(
            {qm::Spawn::create(
                 {qm::EaseSineOut::create(
                      qm::Sequence::create({qm::ScaleTo::create(kStartGrowTime, kStartScale).get(),
                                            qm::ScaleTo::create(kStartFitTime, landedScale).get()})
                          .get())
                      .get(),
                  qm::EaseSineOut::create(qm::JumpTo::create(kStartJumpTime,
                                                             qm::Vec2(icon.midX(), icon.midY()),
                                                             kStartJumpHeight, 1)
                                              .get())
                      .get()})
                 .get(),
             qm::CallFunc::create([flying] {
                 GameImageMgr::getShareGameImageMgr()->fnDestroyNode(flying);
             }).get()})
            .get());

    std::vector<qm::RefPtr<qm::FiniteTimeAction>> parts;
    // The icon waits out the jump, so its pulse starts on landing.
    parts.emplace_back(qm::DelayTime::create(kStartJumpTime));
    for (const PulseStep& step : kIconPulse) {
        parts.emplace_back(qm::ScaleTo::create(step.time, step.scale * screenScale_));
    }
    buffIcon_->runAction(fnSequence(parts).get());
}
