/*
 * Keeps the HUD's level, coin and income displays in step with the game's data and answers its
 * buttons. fnUpdateEXP has to load levelRow_ through a call with first set, since other calls
 * return while it is null. A level change then runs through the gauge's fill, fnUpgradeLevelText
 * and fnOpenPassedLevelTiles. The coin and income counters are refreshed from fnTick and are
 * formatted again just on a change. The button handlers share fnButtonPressAllowed, except the
 * tube's, which must also restore its picture on a cancelled touch.
 */
#include <algorithm>
#include <charconv>

#include "engine/actions/Actions.h"
#include "engine/draw/Label.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSound.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr float kLevelFillTime = 0.25f;
// The level from which random balloons are offered.
constexpr int kBallonLevel = 4;
constexpr float kBallonDelayAtLevel = 60.0f;
constexpr int kTouchVolume = 120;
constexpr int kCreateVolume = 7;
constexpr float kTubePetPressedScale = 0.88f;
constexpr float kTubePetScale = 0.8f;
constexpr float kTubePressSeconds = 1.0f;
// Fit-to-box sizes of the counters.
constexpr float kCoinCounterWidth = 80.0f;
constexpr float kCoinCounterHeight = 27.0f;
// Tall enough to be read on a phone, and short enough to end before the option button.
constexpr float kIncomeWidth = 60.0f;
constexpr float kIncomeHeight = 22.0f;
constexpr qm::Color3B kIncomeColour{32, 244, 162};
// The glow of a permanent buff button blinks to these (GlowBlink).
constexpr std::uint8_t kGlowOpacity = 255;
constexpr std::uint8_t kGlowCopyOpacity = 180;
constexpr const char* kGlowPoseKey = "fnBuffGlowsPose";

// Scales the label to fit the box; a label measured as empty keeps its scale.
void fitInto(qm::Label& label, float width, float height) {
    const qm::Size size = label.getContentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        // The smaller ratio makes both sides fit: 160 x 30 into 80 x 27 gives min(0.5, 0.9) = 0.5.
        // Short text is enlarged as well. The content size does not include the label's scale, so
        // repeated calls do not add up.
        label.setScale(std::min(width / size.width, height / size.height));
    }
}

}  // namespace

int GameUIMerge::fnGaugePercent(const std::string& gained, const std::string& span) {
    // A span that does not pass this check counts as a full gauge, and the division below is not
    // reached.
    if (GameMath::fnTextNumberNegativeCheck(span, "0") != 1) {
        return 100;
    }
    // Multiplying first keeps the percent even where a division yields whole numbers: 30 * 100 /
    // 120 is 25, while 30 / 120 would be 0.
    const std::string percent = GameMath::fnTextNumberCalculator(
        GameMath::fnTextNumberCalculator(gained, "100", CALC_MULTIPLY), span, CALC_DIVIDE);
    int value = 100;
    const auto [end, error] = std::from_chars(percent.data(), percent.data() + percent.size(), value);
    // The whole text must be one int. A value out of range sets error, and a remainder such as the
    // .5 of 12.5 leaves end short of the text's end; both give 100.
    if (error != std::errc() || end != percent.data() + percent.size()) {
        return 100;
    }
    return std::clamp(value, 0, 100);
}

int GameUIMerge::fnLevelPercent() const {
    if (levelRow_ == nullptr) {
        return 0;
    }
    // Progress counts from the level's own threshold: with 150 EXP in all, a row's exp of 100 and
    // a span of 200, the gauge stands at 25.
    const std::string gained = GameMath::fnTextNumberCalculator(
        GameUserData::getShareGameUserData()->getEXP(), levelRow_->exp, CALC_SUBTRACT);
    return fnGaugePercent(gained, GameData::getShareGameData()->fnCurrentNeedEXPLevel());
}

// With first set, takes over the current level as it stands, without fill, popup or new tiles.
// Otherwise it compares the level now reached with levelRow_ and plays the level-up when they
// differ.
void GameUIMerge::fnUpdateEXP(bool first) {
    GameData* data = GameData::getShareGameData();
    if (first) {
        levelRow_ = data->fnCurrentLevel();
        if (levelRow_ != nullptr) {
            levelShown_ = levelRow_->level;
            fnLevelLabelUpdate(levelRow_->level);
        }
        if (levelGauge_) {
            levelGauge_->setPercentage(static_cast<float>(fnLevelPercent()));
        }
        return;
    }
    if (levelRow_ == nullptr) {
        return;
    }
    tagLEVELDATA* reached = data->fnCurrentLevel();
    if (reached == nullptr) {
        return;
    }
    // Must come before levelRow_ is replaced, since it compares the old level with the new one. It
    // holds when level 4 is reached or jumped over, as from 3 to 5, and not for gains above it.
    if (levelRow_->level < kBallonLevel && reached->level >= kBallonLevel) {
        GameBase::getShareGameBase()->setRandomBuffBallonViewTime(kBallonDelayAtLevel);
    }
    if (reached->level == levelRow_->level) {
        // A level-up fill that is running ends on the value of the moment.
        if (levelGauge_ && levelGauge_->getNumberOfRunningActions() == 0) {
            levelGauge_->setPercentage(static_cast<float>(fnLevelPercent()));
        }
        return;
    }
    levelRow_ = reached;
    if (!levelGauge_) {
        fnUpgradeLevelText();
        return;
    }
    qm::ProgressTimer* gauge = levelGauge_.get();
    // A further level gained during a fill drops that fill's callbacks, but no tile is lost: the
    // new callback reads levelRow_, and fnOpenPassedLevelTiles covers all levels since
    // levelShown_.
    gauge->stopAllActions();
    gauge->runAction(
        qm::Sequence::create(
            {qm::ProgressTo::create(kLevelFillTime, 100.0f).get(), qm::CallFunc::create([this] {
                                                                       levelGauge_->setPercentage(0.0f);
                                                                       fnUpgradeLevelText();
                                                                   }).get(),
             qm::ProgressTo::create(kLevelFillTime, static_cast<float>(fnLevelPercent())).get(),
             qm::CallFunc::create([this] {
                 // The second ProgressTo aims at the percent worked out when the sequence was
                 // built; EXP gained in the 0.5 s since then is picked up here.
                 levelGauge_->setPercentage(static_cast<float>(fnLevelPercent()));
             }).get()})
            .get());
}

void GameUIMerge::fnUpgradeLevelText() {
    if (levelRow_ == nullptr) {
        return;
    }
    fnLevelLabelUpdate(levelRow_->level);
    fnOpenPassedLevelTiles();
    if (!fnPopupOpen()) {
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupLevelUp(levelRow_);
    } else {
        // fnTick opens the popup later, once no other one is open.
        pendingLevelUp_ = true;
    }
}

// Opens the tiles of the levels above levelShown_ up to and including the reached one: from 3 to
// 5, rows 4 and 5 count if addslot is set. levelShown_ does not move back here, so a second call
// for the same level opens nothing. levelRow_ must not be null.
void GameUIMerge::fnOpenPassedLevelTiles() {
    const int reached = levelRow_->level;
    const int from = levelShown_;
    levelShown_ = std::max(levelShown_, reached);
    for (const tagLEVELDATA* row : GameData::getShareGameData()->fnGetLevelData()) {
        if (row->addslot && row->level > from && row->level <= reached) {
            GameBase::getShareGameBase()->fnTileUpgrade();
        }
    }
}

void GameUIMerge::fnMissionDotVIsible(bool visible) {
    if (missionDot_) {
        missionDot_->setVisible(visible);
    }
}

void GameUIMerge::fnCoinCounterRefresh() {
    // coinRefresh_ is off while coins fly, so the new total appears when the first one lands. The
    // unformatted string is compared below, which saves formatting and fitting while the cash
    // stays the same.
    if (!coinRefresh_ || !coinCounter_) {
        return;
    }
    GameUserData* user = GameUserData::getShareGameUserData();
    const std::string cash = user->getCash();
    if (cash == coinCache_) {
        return;
    }
    coinCounter_->setString(user->fnGetCashString(cash));
    coinCache_ = cash;
    fitInto(*coinCounter_, kCoinCounterWidth, kCoinCounterHeight);
}

void GameUIMerge::fnIncomeLabelRefresh() {
    GameUIMgr* facade = GameUIMgr::getShareGameUIMgr();
    if (facade->getUpdateCashPerSecond()) {
        facade->setUpdateCashPerSecond(false);
        if (incomeLabel_) {
            incomeLabel_->setString(GameUserData::getShareGameUserData()->fnGetCashString(
                                        GameBase::getShareGameBase()->fnGetCoinsPerSecond()) +
                                    " /s");
            fitInto(*incomeLabel_, kIncomeWidth, kIncomeHeight);
        }
    }
    if (incomeLabel_ && !(incomeLabel_->getColor() == kIncomeColour)) {
        incomeLabel_->setColor(kIncomeColour);
    }
}

void GameUIMerge::fnBuffGlowStart(GlowBlink& blink, qm::Node* glow) {
    // fnTick calls this again and again: started() makes the start happen once, and a glow that is
    // still null is tried again on the next tick.
    if (glow == nullptr || blink.started()) {
        return;
    }
    blink.start(*glow, qm::Director::getInstance().getScheduler().getElapsed(), kGlowOpacity,
                kGlowCopyOpacity);
}

void GameUIMerge::fnBuffGlowsSchedule() {
    // The callback captures this, so the entry under this and kGlowPoseKey must be gone before the
    // object is destroyed.
    qm::Director::getInstance().getScheduler().scheduleDrawing(
        [this](double now) {
            autoMergeBlink_.pose(now);
            doubleCoinBlink_.pose(now);
        },
        this, kGlowPoseKey);
}

// While no popup is open, passes each touch phase to fnChildrenScale, and returns true for the
// release alone. Handlers therefore call it ahead of their other tests; placed after them in a
// condition, it would be skipped and the button would not react to the finger.
bool GameUIMerge::fnButtonPressAllowed(qm::Ref* sender, qm::TouchEventType type) {
    if (fnPopupOpen()) {
        return false;
    }
    GameButtonMgr::getShareGameButtonMgr()->fnChildrenScale(dynamic_cast<qm::Button*>(sender), type, false,
                                                            nullptr);
    return type == qm::TouchEventType::ENDED;
}

void GameUIMerge::CBOption(qm::Ref* sender, qm::TouchEventType type) {
    if (fnButtonPressAllowed(sender, type) && !GameBase::getShareGameBase()->fnTitleCheck() &&
        fnTutorialFinished()) {
        GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch3", kTouchVolume);
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupOption();
    }
}

void GameUIMerge::CBEncyclopedia(qm::Ref* sender, qm::TouchEventType type) {
    if (fnButtonPressAllowed(sender, type) && !GameBase::getShareGameBase()->fnTitleCheck() &&
        fnTutorialFinished()) {
        GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch3", kTouchVolume);
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupEncyclopedia();
    }
}

void GameUIMerge::CBAnimalShop(qm::Ref* sender, qm::TouchEventType type) {
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    // The step check has to pass after the tutorial as well; fnTutorialFinished below just decides
    // whether step 9 is set.
    if (!fnButtonPressAllowed(sender, type) || GameBase::getShareGameBase()->fnTitleCheck() ||
        !tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_8)) {
        return;
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch3", kTouchVolume);
    GamePopupMgr::getShareGamePopupMgr()->fnGamePopupAnimalShop();
    if (!fnTutorialFinished()) {
        tutorial->fnTutorialSetting(TUTORIAL_STEP_9);
    }
}

void GameUIMerge::fnDailyMissionBtn(qm::Ref* sender, qm::TouchEventType type) {
    if (!fnButtonPressAllowed(sender, type) || !fnTutorialFinished()) {
        return;
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch3", kTouchVolume);
    GameData* data = GameData::getShareGameData();
    // With both dots lit, or neither, the daily page opens.
    const bool achievementsOnly =
        data->fnAchievementMissionDotVisible() && !data->fnDailytMissionDotVisible();
    GamePopupMgr::getShareGamePopupMgr()->fnGamePopupMission(achievementsOnly ? MISSION_OPEN_ACHIEVEMENT
                                                                              : MISSION_OPEN_DAILY);
}

// Auto-merge and coin doubling are always in force: their buttons only count as the player's touch.
void GameUIMerge::CBAutoMergeBtn(qm::Ref* sender, qm::TouchEventType type) {
    fnButtonPressAllowed(sender, type);
}

void GameUIMerge::CBDoubleCoinBtn(qm::Ref* sender, qm::TouchEventType type) {
    fnButtonPressAllowed(sender, type);
}

void GameUIMerge::CBShortenTime(qm::Ref* sender, qm::TouchEventType type) {
    const bool cancelled = type == qm::TouchEventType::CANCELED;
    // A cancelled press (the finger slid off, or a popup took the touch) puts the picture back,
    // popup or not.
    if (cancelled && petPicture_) {
        petPicture_->setScale(kTubePetScale);
    }
    if (fnPopupOpen()) {
        return;
    }
    GameButtonMgr::getShareGameButtonMgr()->fnChildrenScale(dynamic_cast<qm::Button*>(sender), type, false,
                                                            nullptr);
    if (cancelled) {
        return;
    }
    if (type != qm::TouchEventType::ENDED) {
        if (petPicture_) {
            petPicture_->setScale(kTubePetPressedScale);
        }
        return;
    }
    if (!GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_STEP_4)) {
        return;
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/create2", kCreateVolume);
    if (GameBase::getShareGameBase()->getFullSlotCheck()) {
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupFieldFull();
    } else {
        // fnArrivalTick reads this on its next run. In the tutorial, where taps alone drive the
        // timer, a period of 5 takes five of them.
        arrivalElapsed_ += kTubePressSeconds;
    }
    if (petPicture_) {
        petPicture_->setScale(kTubePetScale);
    }
}
