#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "game/hud/GameUiBase.h"
#include "game/hud/GlowBlink.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameDataTypes.h"
#include "game/tutorial/GameTutorialSpotlight.h"

// The offer a random balloon carries.
enum eBALLON_TYPE {
    BALLON_NONE = 0,
    BALLON_COIN = 1,
    BALLON_FAST_ARRIVAL = 2,
    BALLON_BETTER_BOX = 3,
};

// The HUD over the merge board: level and EXP gauge, coins and income at the top; the buff and
// mission buttons under the top panel; the encyclopedia, tube and pet shop buttons and the bin at
// the bottom; the random balloon and the buff icon; and the effects other subsystems trigger. Its
// behaviour is split by topic: construction and layout (GameUIMerge.cpp), values shown and button
// callbacks (GameUIMergeValues.cpp), the balloon and the buff icon (GameUIMergeBalloon.cpp), the
// frame tick and the arrival timer (GameUIMergeTick.cpp) and the effects (GameUIMergeEffects.cpp).
class GameUIMerge : public GameUiBase {
public:
    static constexpr int kCoinSpriteCount = 10;

    static qm::RefPtr<GameUIMerge> create();

    // --- construction and layout (GameUIMerge.cpp)
    GameUiBase* fnInit() override;
    void fnTopUICreate();
    void fnAnimalGageCreate(ePET_NUMBER pet);
    // The board's free band: world heights of the HUD's top part (x: 50 below it) and bottom part.
    qm::Vec2 fnTopValue() const;
    qm::Vec2 fnBottomValue() const;
    // The world height of a design point on the screen, the band's fallback without the HUD's parts.
    static float fnDesignWorldHeight(float designY);
    // The HUD's share of the tutorial's step set-up (GameUIMergeTutorial.cpp).
    void fnTutorialSetting();

    // --- values and buttons (GameUIMergeValues.cpp)
    void fnUpdateEXP(bool first);
    void fnUpgradeLevelText();
    void fnMissionDotVIsible(bool visible);
    void CBOption(qm::Ref* sender, qm::TouchEventType type);
    void CBEncyclopedia(qm::Ref* sender, qm::TouchEventType type);
    void CBAnimalShop(qm::Ref* sender, qm::TouchEventType type);
    void fnDailyMissionBtn(qm::Ref* sender, qm::TouchEventType type);
    void CBAutoMergeBtn(qm::Ref* sender, qm::TouchEventType type);
    void CBDoubleCoinBtn(qm::Ref* sender, qm::TouchEventType type);
    void CBShortenTime(qm::Ref* sender, qm::TouchEventType type);
    // The gauge fill of an EXP gain over a span, 0 to 100; a span of 0 or less reads as full.
    static int fnGaugePercent(const std::string& gained, const std::string& span);

    // --- balloon and buff icon (GameUIMergeBalloon.cpp)
    void fnRandomBuffBallonCreate();
    void fnRandomBuffBallonShowCheck();
    void fnBallonActionsBuild();
    void fnRandomBuffAction();
    void CBBallonTouch(qm::Ref* sender, qm::TouchEventType type);
    void CBGetCoinFromBallon(qm::Ref* sender, qm::TouchEventType type);
    void CBAutoCreateTimeDeCrease(qm::Ref* sender, qm::TouchEventType type);
    void CBRandomBoxPercentageUpgrade(qm::Ref* sender, qm::TouchEventType type);
    void fnRandomBuffStartEffect(const std::string& frame, qm::Vec2 start);
    void CBRandomBuffIcon(qm::Ref* sender, qm::TouchEventType type);
    // The offer of a balloon: the highest pet number, the previous offer and a draw of 0..100.
    // BALLON_NONE below pet 4.
    static eBALLON_TYPE fnBallonOffer(int highestPet, eBALLON_TYPE last, int draw);
    // "mm:ss" of a buff's remaining seconds.
    static std::string fnBuffTimeText(float seconds);
    // The whole seconds that text shows.
    static long long fnBuffSeconds(float seconds);

    // --- tick and arrival timer (GameUIMergeTick.cpp)
    void fnTick(float dt);

    // --- effects (GameUIMergeEffects.cpp)
    void fnCashUpdateEffect(qm::Vec2 from, bool big);
    void fnCoinUpdateUnlock();
    void fnCoinEffect(qm::Node* node);
    void fnNewPetAction(tagPETDATA* pet, qm::Vec2 from);
    void fnNewPetActionPaticle();
    void fnNotActionHandAction(bool start);
    bool fnGarbageClashAtTouch(qm::Touch* touch) const;
    void fnGarbageScale(float factor);

    // --- read access for the tests
    qm::Node* getTopPanel() const { return topPanel_.get(); }
    qm::Label* getLevelLabel() const { return levelLabel_.get(); }
    qm::ProgressTimer* getLevelGauge() const { return levelGauge_.get(); }
    qm::Node* getCoinIcon() const { return coinIcon_.get(); }
    qm::Label* getCoinCounter() const { return coinCounter_.get(); }
    qm::Label* getIncomeLabel() const { return incomeLabel_.get(); }
    qm::Button* getOptionButton() const { return optionButton_.get(); }
    qm::Button* getMissionButton() const { return missionButton_.get(); }
    qm::Node* getMissionDot() const { return missionDot_.get(); }
    qm::Button* getAutoMergeButton() const { return autoMergeButton_.get(); }
    qm::Button* getDoubleCoinButton() const { return doubleCoinButton_.get(); }
    qm::Button* getTubeButton() const { return tubeButton_.get(); }
    qm::Node* getCountdownBubble() const { return countdownBubble_.get(); }
    qm::Label* getCountdownLabel() const { return countdownLabel_.get(); }
    qm::Sprite* getPetPicture() const { return petPicture_.get(); }
    qm::ProgressTimer* getPetGauge() const { return petGauge_.get(); }
    qm::SkeletonAnimation* getPetSkeleton() const { return petSkeleton_.get(); }
    qm::Sprite* getIdleHand() const { return idleHand_.get(); }
    qm::Button* getPetShopButton() const { return petShopButton_.get(); }
    qm::Sprite* getBin() const { return bin_.get(); }
    qm::Button* getEncyclopediaButton() const { return encyclopediaButton_.get(); }
    qm::Node* getEncyclopediaDot() const { return encyclopediaDot_.get(); }
    qm::Label* getBuffTimerLabel() const { return buffTimerLabel_.get(); }
    GameTutorialSpotlight* getTutorialSpotlight() const { return tutorialSpotlight_.get(); }
    qm::Sprite* getTutorialHand() const { return tutorialHand_.get(); }
    qm::Button* getBallon() const { return ballon_.get(); }
    qm::Node* getBallonBadge() const { return ballonBadge_.get(); }
    qm::Button* getBallonIcon(eBALLON_TYPE type) const;
    eBALLON_TYPE getLastBallonType() const { return lastBallonType_; }
    int getFlightStep() const { return flightStep_; }
    qm::Button* getBuffIcon() const { return buffIcon_.get(); }
    eBUFF_KIND getBuffIconKind() const { return buffIconKind_; }
    tagLEVELDATA* getLevelRow() const { return levelRow_; }
    tagPETDATA* getArrivalPetRow() const { return arrivalPetRow_; }
    float getArrivalElapsedTime() const { return arrivalElapsed_; }
    void setArrivalElapsedTime(float seconds) { arrivalElapsed_ = seconds; }
    bool getCoinRefresh() const { return coinRefresh_; }
    bool getPendingLevelUp() const { return pendingLevelUp_; }
    const std::array<qm::RefPtr<qm::Sprite>, kCoinSpriteCount>& getCoinSprites() const { return coins_; }

protected:
    GameUIMerge();
    ~GameUIMerge() override;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    using Callback = void (GameUIMerge::*)(qm::Ref*, qm::TouchEventType);

    static bool fnTutorialFinished();
    static bool fnPopupOpen();

    // --- building blocks (GameUIMerge.cpp)
    qm::Vec2 fnDesignPos(float x, float y) const;
    // A HUD button of one atlas frame with its callback; none when the frame is missing.
    qm::RefPtr<qm::Button> fnMakeButton(const std::string& frame, Callback callback);
    // A sprite of an atlas frame added to parent at the position; none when the frame is missing.
    qm::RefPtr<qm::Sprite> fnAddImage(qm::Node* parent, const std::string& frame, qm::Vec2 position,
                                      int z = 0);
    void fnBuffButtonCreate(qm::RefPtr<qm::Button>& button, qm::RefPtr<qm::Node>& plate,
                            qm::RefPtr<qm::Node>& glow, const std::string& frame, Callback callback,
                            float left, float top);
    void fnBottomUICreate();
    // A sequence of the parts in order.
    static qm::RefPtr<qm::Sequence> fnSequence(const std::vector<qm::RefPtr<qm::FiniteTimeAction>>& parts);
    // The level label shows the level and stands at 40 % of the badge's height.
    void fnLevelLabelUpdate(int level);

    // --- values (GameUIMergeValues.cpp)
    // Whether a button callback may act: no popup is open; resets the idle timer.
    bool fnButtonPressAllowed(qm::Ref* sender, qm::TouchEventType type);
    // The fill of the level gauge for the player's EXP in the held level.
    int fnLevelPercent() const;
    // Opens the tiles of the level rows above the last level shown up to the held one.
    void fnOpenPassedLevelTiles();
    void fnCoinCounterRefresh();
    void fnIncomeLabelRefresh();
    // Starts the glow's endless blink once (posed when a frame is drawn, fnBuffGlowsSchedule).
    void fnBuffGlowStart(GlowBlink& blink, qm::Node* glow);
    void fnBuffGlowsSchedule();

    // --- balloon and buff icon (GameUIMergeBalloon.cpp)
    bool fnBallonTouchAllowed(qm::TouchEventType type) const;
    void fnTakeBallonOffer(eBUFF_KIND kind);
    void fnBuffIconTick();
    void fnBuffIconCreate(eBUFF_KIND kind, bool withStartEffect);
    void fnBuffStartFlight();

    // --- tutorial (GameUIMergeTutorial.cpp)
    // A spotlight on a button, its hole grown by `grow` on each side and its top lowered by
    // `topDrop`, with the hand centred at the button's centre moved by `handShift` hand sizes.
    void fnTutorialSpotlight(qm::Node* button, float grow, float topDrop, qm::Vec2 handShift);

    // --- tick (GameUIMergeTick.cpp)
    void fnButtonLocks();
    void fnCoinsOverPopups();
    void fnArrivalTick(float dt);
    // The next arriving pet after an arrival: the special gift box or the basic pet.
    ePET_NUMBER fnNextArrival() const;
    void fnShowCountdown(int seconds);
    static void fnSetEnabled(qm::Widget* widget, bool enabled);

    // Top panel.
    qm::RefPtr<qm::Sprite> topPanel_;
    qm::RefPtr<qm::Sprite> levelGaugeBack_;
    qm::RefPtr<qm::Sprite> levelBadge_;
    qm::RefPtr<qm::Label> levelLabel_;
    qm::RefPtr<qm::ProgressTimer> levelGauge_;
    qm::RefPtr<qm::Sprite> coinPlate_;
    qm::RefPtr<qm::Sprite> coinIcon_;
    qm::RefPtr<qm::Label> coinCounter_;
    qm::RefPtr<qm::Sprite> incomeIcon_;
    qm::RefPtr<qm::Label> incomeLabel_;
    qm::RefPtr<qm::Button> optionButton_;
    // Under the top panel.
    qm::RefPtr<qm::Button> missionButton_;
    qm::RefPtr<qm::Sprite> missionDot_;
    qm::RefPtr<qm::Button> autoMergeButton_;
    qm::RefPtr<qm::Node> autoMergeTimerPlate_;
    qm::RefPtr<qm::Node> autoMergeGlow_;
    GlowBlink autoMergeBlink_;
    qm::RefPtr<qm::Button> doubleCoinButton_;
    qm::RefPtr<qm::Node> doubleCoinTimerPlate_;
    qm::RefPtr<qm::Node> doubleCoinGlow_;
    GlowBlink doubleCoinBlink_;
    // Bottom.
    qm::RefPtr<qm::Button> tubeButton_;
    qm::RefPtr<qm::Sprite> countdownBubble_;
    qm::RefPtr<qm::Label> countdownLabel_;
    qm::RefPtr<qm::Sprite> petPicture_;
    qm::RefPtr<qm::ProgressTimer> petGauge_;
    qm::RefPtr<qm::SkeletonAnimation> petSkeleton_;
    qm::RefPtr<qm::Sprite> idleHand_;
    qm::RefPtr<qm::Button> petShopButton_;
    qm::RefPtr<qm::Sprite> bin_;
    qm::RefPtr<qm::Button> encyclopediaButton_;
    qm::RefPtr<qm::Sprite> encyclopediaDot_;
    qm::RefPtr<qm::Label> buffTimerLabel_;
    // Balloon and buff icon.
    qm::RefPtr<qm::Button> ballon_;
    qm::RefPtr<qm::Sprite> ballonBadge_;
    qm::RefPtr<qm::Button> ballonCoinIcon_;
    qm::RefPtr<qm::Button> ballonTimeIcon_;
    qm::RefPtr<qm::Button> ballonBoxIcon_;
    eBALLON_TYPE lastBallonType_ = BALLON_NONE;
    int flightStep_ = 0;
    // The balloon's sway and the legs of its flight (each with the call to the next), made at its
    // first flight and run again at every later one.
    qm::RefPtr<qm::Action> ballonSway_;
    std::vector<qm::RefPtr<qm::Action>> ballonLegs_;
    qm::RefPtr<qm::Button> buffIcon_;
    eBUFF_KIND buffIconKind_ = BUFF_NONE;
    std::string buffImageName_;
    qm::Vec2 buffImageStart_;
    long long buffSecondsShown_ = -1;
    // Effects.
    std::array<qm::RefPtr<qm::Sprite>, kCoinSpriteCount> coins_;

    // Values.
    tagLEVELDATA* levelRow_ = nullptr;
    // The level whose tiles have been opened: the level the label shows.
    int levelShown_ = 0;
    tagPETDATA* arrivalPetRow_ = nullptr;
    float arrivalElapsed_ = 0.0f;
    int countdownShown_ = -1;
    std::string coinCache_ = "0";
    bool coinRefresh_ = true;
    bool pendingLevelUp_ = false;
    std::vector<qm::RefPtr<qm::Button>> tutorialLockList_;
    qm::RefPtr<GameTutorialSpotlight> tutorialSpotlight_;
    qm::RefPtr<qm::Sprite> tutorialHand_;
    bool coinsOverPopups_ = false;
    float screenScale_ = 1.0f;
};
