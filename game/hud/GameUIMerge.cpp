/*
 * Builds the HUD of the play screen and tells the board how much height is left between its parts.
 * The constructor loads the pictures, and fnInit then builds the tube button, the top panel and
 * the bottom row in that order, because the bottom row lines up with the panel and the tube is
 * finally centred between the bottom buttons. Parts placed straight on the HUD carry the screen
 * scale themselves, while their children use the parent's own units and are scaled with it. A
 * picture that cannot be made leaves its member empty, and the code that builds on it is skipped.
 */
#include "game/hud/GameUIMerge.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/draw/Label.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSpineManager.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;
constexpr const char* kHudPlist = "img/ui/ui.plist";
constexpr const char* kHudTexture = "img/ui/ui.png";
constexpr const char* kNumberFont = "fonts/quorlet.fnt";
constexpr qm::Color3B kBrown{149, 75, 26};

// Top panel, in the panel's own units.
constexpr float kPanelDesignX = 360.0f;
// Design positions are given on a 720 by 1280 screen and go through fnDesignPos; the x values of
// the panel's parts below are used as they are, because the panel itself is scaled.
constexpr float kPanelDesignY = 1140.0f;
constexpr float kLevelGaugeX = 104.0f;
constexpr float kBadgeX = 4.0f;
// Wide enough for its level number to be read on a phone.
constexpr float kBadgeWidth = 56.0f;
// The badge and the gauge bar are both children of the gauge's back, and the higher number keeps
// the badge in front of the bar.
constexpr int kBadgeZOrder = 13;
constexpr int kLevelGaugeZOrder = 10;
constexpr float kLevelLabelHeightShare = 0.4f;
constexpr float kCoinIconX = 244.0f;
constexpr float kIncomeIconX = 444.0f;
constexpr float kIncomeIconHeight = 30.0f;
constexpr float kLabelGap = 10.0f;
constexpr float kOptionX = 570.0f;
// Under the top panel, in HUD units before the screen scale.
constexpr float kMissionGap = 15.0f;
constexpr float kDotHeightShare = 0.1f;
constexpr float kBuffButtonGap = 20.0f;
constexpr float kTimerPlateGap = 5.0f;
constexpr float kTimerPlateFontSize = 30.0f;
// Bottom.
constexpr float kTubeDesignX = 252.0f;
constexpr float kTubeDesignY = 38.0f;
constexpr float kBubbleHeightShare = 0.1f;
constexpr float kBottomButtonDesignY = 114.0f;
constexpr float kBinOffsetX = 33.0f;
constexpr float kBinOffsetY = -11.0f;
constexpr float kDotInset = 7.0f;
constexpr float kBuffTimerFontSize = 24.0f;
// The pet on the tube button.
const qm::Vec2 kTubePetPosition{106.0f, 72.0f};
constexpr float kTubePetScale = 0.8f;
constexpr int kPetGaugeZOrder = 10;
constexpr int kIdleHandZOrder = 300;
constexpr float kArrivalTutorialHeadStart = 0.5f;
// The board's band: the top value's x stands this far below the mission button.
constexpr float kTopValueMargin = 50.0f;
constexpr float kBandDesignX = 370.0f;

// The world height of a point of a node's parent space.
float worldHeight(const qm::Node& node, float y) {
    // A bounding box is measured in the parent's space, so the parent does the conversion, not the
    // node. Without a parent the height is returned unchanged.
    const qm::Node* parent = node.getParent();
    return parent ? parent->convertToWorldSpace(qm::Vec2(0.0f, y)).y : y;
}

}  // namespace

bool GameUIMerge::fnTutorialFinished() {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

bool GameUIMerge::fnPopupOpen() {
    return GamePopupMgr::getShareGamePopupMgr()->fnIsPopupOpen();
}

// Gives a HUD without any parts; fnInit has to be called before it shows anything.
qm::RefPtr<GameUIMerge> GameUIMerge::create() {
    return qm::make<GameUIMerge>();
}

GameUIMerge::GameUIMerge() {
    // The atlas must be loaded before fnInit, since the buttons and images are looked up by their
    // frame names in it. If loading fails, the constructor only logs it and goes on.
    GameImageMgr::getShareGameImageMgr()->fnImageFileReadPlist(kHudPlist, kHudTexture);
    // The buff buttons' glow is a picture of its own; decoded now, not when a buff button appears.
    GameImageMgr::getShareGameImageMgr()->fnPreloadImg("ui/effect_new01.png");
    if (!qm::SpriteFrameCache::shared().isSpriteFramesWithFileLoaded(kHudPlist)) {
        qm::log("### HUD atlas %s not loaded ###", kHudPlist);
    }
    // Read once, so every part of this HUD is built with the same scale.
    screenScale_ = GameMath::fnScreenViewSizeScale();
}

GameUIMerge::~GameUIMerge() = default;

qm::Vec2 GameUIMerge::fnDesignPos(float x, float y) const {
    return GameMath::fnDisPlaySizeToPos(getContentSize(), qm::Vec2(x, y),
                                        qm::Size(kDesignWidth, kDesignHeight));
}

// The same frame serves all three pictures of the button. The listener holds a bare this, so a
// button must not deliver touches after the HUD is gone. The result can be null, and callers check
// it before they place the button.
qm::RefPtr<qm::Button> GameUIMerge::fnMakeButton(const std::string& frame, Callback callback) {
    qm::RefPtr<qm::Button> button = GameButtonMgr::getShareGameButtonMgr()->fnCreateBtn(
        frame, frame, frame, qm::TextureResType::PLIST, false);
    if (button) {
        button->addTouchEventListener(
            [this, callback](qm::Ref* sender, qm::TouchEventType type) { (this->*callback)(sender, type); });
    }
    return button;
}

// The position is in the parent's own units and no scale is set here. A null parent or a missing
// picture gives null, so a caller can pass on what it got and test only the result.
qm::RefPtr<qm::Sprite> GameUIMerge::fnAddImage(qm::Node* parent, const std::string& frame, qm::Vec2 position,
                                               int z) {
    if (parent == nullptr) {
        return nullptr;
    }
    qm::RefPtr<qm::Sprite> sprite = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash(frame, false);
    if (sprite) {
        sprite->setPosition(position);
        parent->addChild(sprite.get(), z);
    }
    return sprite;
}

// The raw pointers are borrowed from parts, which keeps the actions alive until Sequence::create
// has returned. The order of the steps is kept.
qm::RefPtr<qm::Sequence> GameUIMerge::fnSequence(const std::vector<qm::RefPtr<qm::FiniteTimeAction>>& parts) {
    std::vector<qm::FiniteTimeAction*> steps;
    steps.reserve(parts.size());
    for (const auto& part : parts) {
        steps.push_back(part.get());
    }
    return qm::Sequence::create(steps);
}

// Must run once the HUD has its content size, because fnDesignPos measures against it. The later
// steps use what the earlier ones stored in members, so their order matters.
GameUiBase* GameUIMerge::fnInit() {
    tubeButton_ = fnMakeButton("btn_tube3.png", &GameUIMerge::CBShortenTime);
    if (tubeButton_) {
        tubeButton_->setScale(screenScale_);
        // Anchored at its lower left corner, so the design position and the later centring both
        // set the left edge.
        tubeButton_->setAnchorPoint(qm::Vec2(0.0f, 0.0f));
        tubeButton_->setPosition(fnDesignPos(kTubeDesignX, kTubeDesignY));
        addChild(tubeButton_.get());
        const qm::Size tube = tubeButton_->getContentSize();
        countdownBubble_ = fnAddImage(tubeButton_.get(), "btn_tube_timer.png",
                                      qm::Vec2(tube.width / 2.0f, tube.height * kBubbleHeightShare));
        if (countdownBubble_) {
            // The label hangs on the bubble and the bubble on the tube button, so both move and
            // scale with the button. The 10 is only the first text.
            countdownLabel_ = GameLabelMgr::getShareGameLabelMgr()->fnBMFontLabelCreate(
                "10", kNumberFont, qm::TextHAlignment::CENTER, 0.0f, qm::Vec2());
            if (countdownLabel_) {
                const qm::Size bubble = countdownBubble_->getContentSize();
                countdownLabel_->setColor(kBrown);
                countdownLabel_->setPosition(bubble.width / 2.0f, bubble.height / 2.0f);
                countdownBubble_->addChild(countdownLabel_.get());
            }
        }
    }

    fnTopUICreate();
    fnBottomUICreate();

    if (tubeButton_ && encyclopediaButton_ && petShopButton_) {
        // Works with boxes in HUD units, which include the scale. With the encyclopedia centred at
        // 100 and the pet shop at 620, the middle is 360; a tube 200 wide then gets its left edge
        // at 260. If one of the three is missing, the tube keeps its design position.
        const float middle =
            (encyclopediaButton_->getBoundingBox().midX() + petShopButton_->getBoundingBox().midX()) / 2.0f;
        tubeButton_->setPositionX(middle - tubeButton_->getBoundingBox().size.width / 2.0f);
    }

    fnUpdateEXP(true);
    // Comes after the tube button is made, because the pet's picture, gauge, hand and skeleton are
    // all its children.
    fnAnimalGageCreate(GameUserData::getShareGameUserData()->getPetNumber());
    fnRandomBuffBallonCreate();

    // Everything is built even when the tutorial is unfinished, and the HUD as a whole just starts
    // hidden.
    if (!fnTutorialFinished()) {
        setVisible(false);
    }
    return this;
}

// Builds the panel, then the buttons below it, which are placed by the panel's scaled box. Without
// the panel picture it returns at once, so there are no option, mission or buff buttons either,
// and the code after it must cope with their absence.
void GameUIMerge::fnTopUICreate() {
    topPanel_ = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("board_play.png", false);
    if (!topPanel_) {
        return;
    }
    topPanel_->setPosition(fnDesignPos(kPanelDesignX, kPanelDesignY));
    topPanel_->setScale(screenScale_);
    addChild(topPanel_.get());
    const qm::Size panel = topPanel_->getContentSize();
    const float middle = panel.height / 2.0f;
    GameLabelMgr* labels = GameLabelMgr::getShareGameLabelMgr();

    levelGaugeBack_ = fnAddImage(topPanel_.get(), "level_gage_back.png", qm::Vec2(kLevelGaugeX, middle));
    if (levelGaugeBack_) {
        const qm::Size back = levelGaugeBack_->getContentSize();
        levelBadge_ = fnAddImage(levelGaugeBack_.get(), "ui_level.png", qm::Vec2(kBadgeX, back.height / 2.0f),
                                 kBadgeZOrder);
        if (levelBadge_) {
            const qm::Size badge = levelBadge_->getContentSize();
            if (badge.width > 0.0f) {
                // Brings the badge to 56 units whatever the size of its picture: one 112 wide gets
                // a scale of 0.5. The test keeps a picture without width from dividing by zero.
                levelBadge_->setScale(kBadgeWidth / badge.width);
            }
            levelLabel_ =
                labels->fnBMFontLabelCreate("1", kNumberFont, qm::TextHAlignment::CENTER, 0.0f, qm::Vec2());
            if (levelLabel_) {
                levelLabel_->setColor(kBrown);
                // Uses the badge's unscaled size, because a child's position is in its parent's
                // own units.
                levelLabel_->setPosition(badge.width / 2.0f, badge.height / 2.0f);
                levelBadge_->addChild(levelLabel_.get());
            }
        }
        if (qm::RefPtr<qm::Sprite> bar =
                GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("level_gage.png", false)) {
            levelGauge_ = qm::ProgressTimer::create(bar.get());
            levelGauge_->setType(qm::ProgressTimer::Type::BAR);
            // Only the width follows the percentage, and the midpoint on the left edge makes the
            // bar grow from left to right.
            levelGauge_->setBarChangeRate(qm::Vec2(1.0f, 0.0f));
            levelGauge_->setMidpoint(qm::Vec2(0.0f, 0.5f));
            levelGauge_->setPercentage(100.0f);
            levelGauge_->setPosition(back.width / 2.0f, back.height / 2.0f);
            levelGaugeBack_->addChild(levelGauge_.get(), kLevelGaugeZOrder);
        }
    }

    coinPlate_ = fnAddImage(topPanel_.get(), "board_play_money.png", qm::Vec2(panel.width / 2.0f, middle));
    coinIcon_ = fnAddImage(topPanel_.get(), "icon_coin.png", qm::Vec2(kCoinIconX, middle));
    coinCounter_ = labels->fnBMFontLabelCreate("0", kNumberFont, qm::TextHAlignment::LEFT, 0.0f, qm::Vec2());
    if (coinCounter_) {
        const float iconHalf = coinIcon_ ? coinIcon_->getContentSize().width / 2.0f : 0.0f;
        coinCounter_->setColor(qm::Color3B::white());
        // Anchored at the left, so a longer amount grows to the right and does not run over the
        // coin. With an icon 40 wide the text starts at 244 + 20 + 10 = 274.
        coinCounter_->setAnchorPoint(qm::Vec2(0.0f, 0.5f));
        coinCounter_->setPosition(kCoinIconX + iconHalf + kLabelGap, middle);
        topPanel_->addChild(coinCounter_.get());
    }

    incomeIcon_ = fnAddImage(topPanel_.get(), "icon_coin.png", qm::Vec2(kIncomeIconX, middle));
    float incomeIconHalf = 0.0f;
    if (incomeIcon_) {
        const qm::Size icon = incomeIcon_->getContentSize();
        if (icon.height > 0.0f) {
            // The same coin picture as the balance, brought to a height of 30. A 60 by 60 picture
            // gets a scale of 0.5 and so a half width of 15, which puts the label at 444 + 15 + 10
            // = 469.
            incomeIcon_->setScale(kIncomeIconHeight / icon.height);
        }
        incomeIconHalf = icon.width * incomeIcon_->getScale() / 2.0f;
    }
    incomeLabel_ =
        labels->fnBMFontLabelCreate(GameUserData::getShareGameUserData()->fnGetCashString("0") + " /s",
                                    kNumberFont, qm::TextHAlignment::LEFT, 0.0f, qm::Vec2());
    if (incomeLabel_) {
        incomeLabel_->setAnchorPoint(qm::Vec2(0.0f, 0.5f));
        incomeLabel_->setPosition(kIncomeIconX + incomeIconHalf + kLabelGap, middle);
        topPanel_->addChild(incomeLabel_.get());
    }

    optionButton_ = fnMakeButton("btn_setting.png", &GameUIMerge::CBOption);
    if (optionButton_) {
        optionButton_->setPosition(kOptionX, middle);
        topPanel_->addChild(optionButton_.get());
    }

    // Taken after the panel has its scale and position, as the box is in HUD units. The gap below
    // the panel must therefore be multiplied by the screen scale here, unlike the distances inside
    // the panel.
    const qm::Rect panelBox = topPanel_->getBoundingBox();
    const float buttonTop = panelBox.minY() - kMissionGap * screenScale_;
    missionButton_ = fnMakeButton("btn_dailymisson.png", &GameUIMerge::fnDailyMissionBtn);
    if (missionButton_) {
        missionButton_->setScale(screenScale_);
        // Anchored at the upper right corner, so the button ends flush with the panel's right
        // edge.
        missionButton_->setAnchorPoint(qm::Vec2(1.0f, 1.0f));
        missionButton_->setPosition(panelBox.maxX(), buttonTop);
        addChild(missionButton_.get());
        const qm::Size mission = missionButton_->getContentSize();
        missionDot_ = fnAddImage(missionButton_.get(), "icon_notice.png",
                                 qm::Vec2(0.0f, mission.height * kDotHeightShare), 1);
        if (missionDot_) {
            GameData* data = GameData::getShareGameData();
            // One dot stands for two lists: it shows when either the achievements or the daily
            // missions ask for it. This sets only its first state.
            missionDot_->setVisible(data->fnAchievementMissionDotVisible() ||
                                    data->fnDailytMissionDotVisible());
        }
    }

    fnBuffButtonCreate(autoMergeButton_, autoMergeTimerPlate_, autoMergeGlow_, "btn_mergebuff.png",
                       &GameUIMerge::CBAutoMergeBtn, panelBox.minX(), buttonTop);
    // The second buff button starts 20 scaled units right of the first: at a scale of 1, a first
    // button ending at 150 puts it at 170. If the first could not be made, the second takes its
    // place at the panel's left edge.
    const float doubleCoinLeft =
        autoMergeButton_ ? autoMergeButton_->getBoundingBox().maxX() + kBuffButtonGap * screenScale_
                         : panelBox.minX();
    fnBuffButtonCreate(doubleCoinButton_, doubleCoinTimerPlate_, doubleCoinGlow_, "btn_coinbuff.png",
                       &GameUIMerge::CBDoubleCoinBtn, doubleCoinLeft, buttonTop);
    fnBuffGlowsSchedule();

    // Collected only while the tutorial is unfinished, with missing buttons left out so that the
    // list holds no null. fnBottomUICreate adds the encyclopedia button; neither method adds the
    // tube or the pet shop button.
    if (!fnTutorialFinished()) {
        for (const qm::RefPtr<qm::Button>& button :
             {optionButton_, missionButton_, autoMergeButton_, doubleCoinButton_}) {
            if (button) {
                tutorialLockList_.push_back(button);
            }
        }
    }
}

// Builds one buff button with a timer plate and a glow, both hidden, and hands the three back
// through the reference parameters. If the button cannot be made, plate and glow are left as they
// were; each of them can also stay empty on its own.
void GameUIMerge::fnBuffButtonCreate(qm::RefPtr<qm::Button>& button, qm::RefPtr<qm::Node>& plate,
                                     qm::RefPtr<qm::Node>& glow, const std::string& frame, Callback callback,
                                     float left, float top) {
    button = fnMakeButton(frame, callback);
    if (!button) {
        return;
    }
    button->setScale(screenScale_);
    button->setAnchorPoint(qm::Vec2(0.0f, 1.0f));
    button->setPosition(left, top);
    addChild(button.get());
    const qm::Size size = button->getContentSize();

    // The plate hangs below the button: its upper edge is at -5 in the button's units, where 0 is
    // the button's lower edge.
    if (qm::RefPtr<qm::Sprite> blank =
            fnAddImage(button.get(), "buff_blank.png", qm::Vec2(size.width / 2.0f, -kTimerPlateGap))) {
        blank->setAnchorPoint(qm::Vec2(0.5f, 1.0f));
        blank->setVisible(false);
        const qm::Size blankSize = blank->getContentSize();
        if (qm::RefPtr<qm::Label> time = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
                "00:00", "", kTimerPlateFontSize, qm::Size(), qm::TextHAlignment::CENTER,
                qm::TextVAlignment::CENTER, false)) {
            time->setTextColor(qm::Color4B{255, 255, 255, 255});
            time->setPosition(blankSize.width / 2.0f, blankSize.height / 2.0f);
            // The label is not handed back. It is reached as the plate's child, so a change to the
            // plate's children affects whoever writes the time.
            blank->addChild(time.get());
        }
        plate = blank;
    }

    if (qm::RefPtr<qm::Sprite> light = GameImageMgr::getShareGameImageMgr()->fnCreateImg(
            "ui/effect_new01.png", false, false, false, false)) {
        light->setPosition(size.width / 2.0f, size.height / 2.0f);
        button->addChild(light.get());
        const qm::Size lightSize = light->getContentSize();
        // The light is drawn over the button, so a copy of the button's picture is put on top of
        // it to stay readable. The copy is the light's child and is shown and hidden with it.
        fnAddImage(light.get(), frame, qm::Vec2(lightSize.width / 2.0f, lightSize.height / 2.0f));
        light->setVisible(false);
        glow = light;
    }
}

// Places the two outer buttons under the edges of the top panel, on one common centre line, since
// both are anchored at half their height.
void GameUIMerge::fnBottomUICreate() {
    const float bottomY = fnDesignPos(0.0f, kBottomButtonDesignY).y;
    // Only the left and right edges of this box are used. Without a panel, a box of no height and
    // the HUD's full width stands in, so the buttons move to the HUD's edges.
    const qm::Rect panelBox = topPanel_
                                  ? topPanel_->getBoundingBox()
                                  : qm::Rect(fnDesignPos(0.0f, 0.0f), qm::Size(getContentSize().width, 0.0f));

    petShopButton_ = fnMakeButton("btn_petshop.png", &GameUIMerge::CBAnimalShop);
    if (petShopButton_) {
        petShopButton_->setScale(screenScale_);
        petShopButton_->setAnchorPoint(qm::Vec2(1.0f, 0.5f));
        petShopButton_->setPosition(panelBox.maxX(), bottomY);
        addChild(petShopButton_.get());
        const qm::Rect shop = petShopButton_->getBoundingBox();
        bin_ = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("block_trash.png", false);
        if (bin_) {
            const qm::Size bin = bin_->getContentSize();
            bin_->setScale(screenScale_);
            // The bin sits on the upper right corner of the shop button. At a screen scale of 1,
            // with the button ending at 700 and 150 and a bin of 80 by 80, its centre is 700 - 40
            // + 33 = 693 and 150 + 40 - 11 = 179.
            bin_->setPosition(shop.maxX() - bin.width / 2.0f + kBinOffsetX,
                              shop.maxY() + bin.height / 2.0f + kBinOffsetY);
            addChild(bin_.get());
        }
    }

    encyclopediaButton_ = fnMakeButton("btn_petguide.png", &GameUIMerge::CBEncyclopedia);
    if (encyclopediaButton_) {
        encyclopediaButton_->setScale(screenScale_);
        encyclopediaButton_->setAnchorPoint(qm::Vec2(0.0f, 0.5f));
        encyclopediaButton_->setPosition(panelBox.minX(), bottomY);
        addChild(encyclopediaButton_.get());
        const qm::Size book = encyclopediaButton_->getContentSize();
        // Set 7 units in from the button's upper right corner, and first shown or hidden by the
        // flag that GameBase keeps.
        encyclopediaDot_ = fnAddImage(encyclopediaButton_.get(), "icon_notice.png",
                                      qm::Vec2(book.width - kDotInset, book.height - kDotInset));
        if (encyclopediaDot_) {
            encyclopediaDot_->setVisible(GameBase::getShareGameBase()->getEncyclopediaNewOpen());
        }
        if (!fnTutorialFinished()) {
            tutorialLockList_.push_back(encyclopediaButton_);
        }
    }

    // Made hidden and without a position, so whoever shows it has to place it as well.
    buffTimerLabel_ = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
        "00:00", "", kBuffTimerFontSize, qm::Size(), qm::TextHAlignment::CENTER, qm::TextVAlignment::CENTER,
        false);
    if (buffTimerLabel_) {
        buffTimerLabel_->setTextColor(qm::Color4B{255, 255, 255, 255});
        buffTimerLabel_->setAnchorPoint(qm::Vec2(0.5f, 0.0f));
        buffTimerLabel_->setScale(screenScale_);
        buffTimerLabel_->setVisible(false);
        addChild(buffTimerLabel_.get());
    }
}

// Sizes the number so that its height is 0.4 of the badge's: a badge 100 high and a text 50 high
// give a scale of 0.8. The content size does not include the scale, so repeated calls do not
// shrink the text further.
void GameUIMerge::fnLevelLabelUpdate(int level) {
    if (!levelLabel_ || !levelBadge_) {
        return;
    }
    levelLabel_->setString(qm::format("%d", level));
    const float height = levelLabel_->getContentSize().height;
    if (height > 0.0f) {
        levelLabel_->setScale(levelBadge_->getContentSize().height * kLevelLabelHeightShare / height);
    }
}

// Puts the pet that arrives next on the tube button, replacing the previous one, so it can be
// called again whenever the pet changes.
void GameUIMerge::fnAnimalGageCreate(ePET_NUMBER pet) {
    arrivalPetRow_ = GameData::getShareGameData()->fnFindPetDataAtIndex(pet);
    // An unknown pet or a row without its picture names ends the call here. The previous picture,
    // hand and skeleton then stay on the button, while arrivalPetRow_ already holds the new
    // result, which may be null.
    if (arrivalPetRow_ == nullptr || arrivalPetRow_->pictureName.empty() ||
        arrivalPetRow_->gaugeImageName.empty()) {
        return;
    }
    if (tubeButton_) {
        GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
        if (petPicture_) {
            petPicture_->removeFromParentAndCleanup(true);
        }
        // The old gauge was a child of the old picture and left the scene with it. Dropping the
        // reference as well keeps a stale gauge from staying in the member when the new one cannot
        // be made.
        petGauge_.reset();
        petPicture_ = images->fnCreateImgAtCash(arrivalPetRow_->pictureName, false);
        qm::Size picture;
        if (petPicture_) {
            petPicture_->setAnchorPoint(qm::Vec2(0.5f, 0.0f));
            petPicture_->setPosition(kTubePetPosition);
            petPicture_->setScale(kTubePetScale);
            picture = petPicture_->getContentSize();
            if (qm::RefPtr<qm::Sprite> fill =
                    images->fnCreateImgAtCash(arrivalPetRow_->gaugeImageName, false)) {
                petGauge_ = qm::ProgressTimer::create(fill.get());
                petGauge_->setType(qm::ProgressTimer::Type::BAR);
                // Here only the height follows the percentage, and the midpoint on the lower edge
                // makes the pet fill from the bottom up, starting empty.
                petGauge_->setBarChangeRate(qm::Vec2(0.0f, 1.0f));
                petGauge_->setMidpoint(qm::Vec2(0.5f, 0.0f));
                petGauge_->setPercentage(0.0f);
                petGauge_->setPosition(picture.width / 2.0f, picture.height / 2.0f);
                petPicture_->addChild(petGauge_.get(), kPetGaugeZOrder);
            }
        }

        if (idleHand_) {
            idleHand_->removeFromParentAndCleanup(true);
        }
        // The hand points a little right of and above the pet's foot point. For a picture of 100
        // by 80 that is 106 + 20 = 126 and 72 + 8 = 80; without a picture the size is 0 and it
        // sits on the foot point itself. Its high z order keeps it in front, though the picture
        // and the skeleton are added later.
        idleHand_ = fnAddImage(tubeButton_.get(), "hand.png",
                               qm::Vec2(kTubePetPosition.x + picture.width * kTubePetScale / 4.0f,
                                        kTubePetPosition.y + picture.height * kTubePetScale / 8.0f),
                               kIdleHandZOrder);
        if (idleHand_) {
            idleHand_->setVisible(false);
        }
        if (petPicture_) {
            tubeButton_->addChild(petPicture_.get());
        }

        if (petSkeleton_) {
            petSkeleton_->removeFromParentAndCleanup(true);
        }
        // Shares the picture's foot point and scale, so one can take the other's place without a
        // jump. It already plays its looping animation while hidden.
        petSkeleton_ = GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
            arrivalPetRow_->skeletonName + ".json", arrivalPetRow_->skeletonName + ".atlas", 1.0f, false);
        if (petSkeleton_) {
            petSkeleton_->setAnchorPoint(qm::Vec2(0.5f, 0.0f));
            petSkeleton_->setPosition(kTubePetPosition);
            petSkeleton_->setScale(kTubePetScale);
            petSkeleton_->setAnimation(0, "action", true);
            petSkeleton_->setVisible(false);
            tubeButton_->addChild(petSkeleton_.get());
        }
    }
    countdownShown_ = -1;
    // In the tutorial the wait is nearly over from the start: a period of 10 begins at 9.5. A
    // period of 0 or less counts as 1 and begins at 0.5, so the elapsed time is not negative.
    // After the tutorial the elapsed time is left as it is.
    if (!fnTutorialFinished()) {
        arrivalElapsed_ =
            static_cast<float>(std::max(1, arrivalPetRow_->arrivalPeriod)) - kArrivalTutorialHeadStart;
    }
}

// The height comes from the director's visible size, not from the HUD, so it works without any HUD
// part. The x value only fills the argument, since just the y is returned.
float GameUIMerge::fnDesignWorldHeight(float designY) {
    return GameMath::fnDisPlaySizeToPos(qm::Director::getInstance().getVisibleSize(),
                                        qm::Vec2(kBandDesignX, designY),
                                        qm::Size(kDesignWidth, kDesignHeight))
        .y;
}

// The upper end of the board's band, as two world heights: y is the lower edge of the mission
// button and x lies 50 below it. An edge at 1000 gives 950 and 1000. Without the button both are
// the top of the design screen, with no margin.
qm::Vec2 GameUIMerge::fnTopValue() const {
    if (missionButton_) {
        const float top = worldHeight(*missionButton_, missionButton_->getBoundingBox().minY());
        return qm::Vec2(top - kTopValueMargin, top);
    }
    const float top = fnDesignWorldHeight(kDesignHeight);
    return qm::Vec2(top, top);
}

// The lower end of the band: the upper edge of the pet's picture on the tube button, the same in x
// and y. The mission button is asked for too, so that without it both ends of the band fall back
// to the design screen together.
qm::Vec2 GameUIMerge::fnBottomValue() const {
    if (missionButton_ && petPicture_) {
        const float bottom = worldHeight(*petPicture_, petPicture_->getBoundingBox().maxY());
        return qm::Vec2(bottom, bottom);
    }
    const float bottom = fnDesignWorldHeight(0.0f);
    return qm::Vec2(bottom, bottom);
}
