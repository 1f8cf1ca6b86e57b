#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardVersion.h"
#include "game/board/FishSwim.h"
#include "game/board/GamePlayBase.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/board/tagTILE_CLASSIFICATION.h"
#include "game/tutorial/GameTutorialSpeech.h"
#include "game/tutorial/GameTutorialSpotlight.h"

struct tagPETDATA;

// The merge board: the cells of the 10 x 10 map that the field table names, the pets on them, the
// title screen shown first and the water background behind everything. Its behaviour is split over
// several sources by topic: building and layout (GamePlayMerge.cpp), arrivals and gift boxes
// (GamePlayMergeArrival.cpp), the time away (GamePlayMergeTimeAway.cpp), the player's drag
// (GamePlayMergeDrag.cpp), income (GamePlayMergeIncome.cpp), automatic merges
// (GamePlayMergeAutoMerge.cpp), the save string (GamePlayMergeSave.cpp), the frame tick and idle
// hint (GamePlayMergeTick.cpp) and the title and background (GamePlayMergeTitle.cpp, the fish in
// FishSwim.cpp).
class GamePlayMerge : public GamePlayBase {
public:
    // The design frame every board position is written on.
    static constexpr float kDesignWidth = 720.0f;
    static constexpr float kDesignHeight = 1280.0f;
    // The frame node's design position and its fixed size.
    static constexpr float kFrameDesignX = 360.0f;
    static constexpr float kFrameDesignY = 630.0f;
    static constexpr float kFrameSide = 530.0f;
    // Pet numbers with a meaning of their own on the board.
    static constexpr int kPetInert = 0;
    static constexpr int kPetHighest = 30;
    static constexpr int kPetGiftBox = 999;
    // An open number that keeps a cell off the board for good.
    static constexpr int kOpenNumberNever = 1000;
    // The field table's answer for a map position that is not part of the board.
    static constexpr int kOpenNumberMissing = -999;
    static constexpr int kFishCount = 16;

    // The title screen's nodes; exists only while the title is shown.
    struct TitleRecord {
        qm::RefPtr<qm::Node> background;
        std::array<qm::RefPtr<qm::Node>, 7> footprints;
        qm::RefPtr<qm::Node> circleLight;
        qm::RefPtr<qm::Node> backLight;
        qm::RefPtr<qm::Node> logo;
        qm::RefPtr<qm::Node> tile;
        qm::RefPtr<qm::Node> startButton;
        qm::RefPtr<qm::Node> petSkeleton;
        // Every node above that exists, in the order listed.
        std::vector<qm::Node*> fnNodes() const;
    };

    static qm::RefPtr<GamePlayMerge> create();

    // --- construction, map and layout (GamePlayMerge.cpp)
    // Builds the title screen; the map is built when the player leaves it.
    void fnInit();
    void fnGameMapCreate();
    // Creates the tiles and the plus button the opened-tile count calls for and lays the board out.
    void fnOpenTileLoading();
    // The node an open cell or the plus tile shows: its tile, else its plus button.
    static qm::Node* fnPlacedNode(const tagMERGETILEINFO* cell);
    tagMERGETILEINFO* fnFindTileInfoAtMapPos(qm::Vec2 mapPos) const;
    // The first open cell other than the dragged one whose tile holds the touch's world location.
    tagMERGETILEINFO* fnFindTileInfoAtTouch(qm::Touch* touch) const;
    // Same test at a world point.
    tagMERGETILEINFO* fnFindTileInfoAtWorld(qm::Vec2 world) const;
    void fnDestroy() override;
    void CBPlusTileBtn(qm::Ref* sender, qm::TouchEventType type);
    // Sets the root's FullSlotCheck: true when every open cell has a pet skeleton.
    void fnFullSlotCheck();
    // Board set-up of the tutorial's current step.
    void fnTutorialSetting();

    // --- time away (GamePlayMergeTimeAway.cpp)
    // Once the tutorial is finished: credits what the pets earned since "SaveTime" (a tenth of
    // their rate in play), opens the welcome-back popup with it when asked, and lets the basic pet
    // arrive on the free cells as often as its arrival period fitted into the time away.
    void fnUpdateAsTimePasses(bool showPopup);

    // --- arrivals, gift boxes and the basic pet (GamePlayMergeArrival.cpp)
    bool fnAddPet(tagPETDATA* pet);
    void fnAddPetEffect(tagMERGETILEINFO* cell, bool particle, int delay);
    void fnEffectParticle(qm::Node* tile);
    void fnOpenBoxEnd();
    void fnUpgradePet(qm::Vec2 mapPos, int unused, bool upgrade);
    void fnBoxPetAction(qm::Vec2 mapPos);
    void fnBoxPetActionEnd(qm::Node* skeleton);
    void fnBasicPetChange();
    // The gift box's draw for a roll of 0..1000 over a reward list: the first entry whose bound is
    // greater than the roll; none past the last bound.
    static const tagPRESENT_BOX_REWORD* fnBoxRewardForRoll(const std::vector<tagPRESENT_BOX_REWORD>& rewards,
                                                           int roll);

    // --- drag, merge and sale (GamePlayMergeDrag.cpp)
    void fnTouchBegin(qm::Touch* touch) override;
    void fnTouchMove(qm::Touch* touch) override;
    void fnTouchEnd(qm::Touch* touch) override;
    // Skeleton back on its tile with its base scale, global z-orders 0, shadow visible.
    void fnPutPetBack(tagMERGETILEINFO* cell);
    // Every pet on an open cell put back.
    void fnPutAllPetsBack();
    // Global z-order 1 for the dragged pet, its badge and the coin pop-up's children.
    void fnLiftOrder(tagMERGETILEINFO* cell);
    void fnDropReset();
    // The player's merge of dragged into target (same pet number); false when refused (highest pet).
    bool fnMergeDrop(tagMERGETILEINFO* dragged, tagMERGETILEINFO* target);
    void fnMoveDrop(tagMERGETILEINFO* dragged, tagMERGETILEINFO* target);
    void fnSwapDrop(tagMERGETILEINFO* dragged, tagMERGETILEINFO* target);
    void fnSellPet(tagMERGETILEINFO* cell, qm::Vec2 world);
    void fnTapGiftBox(tagMERGETILEINFO* cell);
    // Stops the pet-light pulses the drag started; each stopped light is hidden at opacity 255.
    void fnStopBackLights(tagMERGETILEINFO* dragged);

    // --- coin income (GamePlayMergeIncome.cpp)
    std::string fnGetCoinsPerSecond();
    void fnAddCashExpress(tagMERGETILEINFO* cell);
    // Replaces the cell's coin pop-up with one showing amount in the given bitmap font.
    void fnMakeCoinPopup(tagMERGETILEINFO* cell, const std::string& amount, const std::string& font);
    // One payout step for the cell; true when it paid (the tick then saves the time, once a frame).
    bool fnCashPayout(tagMERGETILEINFO* cell, float dt);

    // --- auto-merge (GamePlayMergeAutoMerge.cpp)
    bool fnAutoMergeCheck();
    void fnAutoMergeStart();
    void fnAutoMerge(tagMERGETILEINFO* first, tagMERGETILEINFO* second);
    // The taking-part cells grouped by pet number, sorted ascending (forHint: busy and dragged
    // cells count too).
    std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>> fnAutoMergeGroups(bool forHint) const;
    // The automatic merge's groups, built again only when the board's version moved on.
    const std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>>& fnAutoMergeCurrentGroups();
    // Arms the countdown (1 s) when it is idle and a pair waits.
    void fnAutoMergeArm();
    // One countdown step; true when auto-merge was counting in this tick.
    bool fnAutoMergeCountDown(float dt);

    // --- board save and restore (GamePlayMergeSave.cpp)
    void fnMergeBoardSave();
    void fnMergeBoardLoad();
    // The save string of the board as it is now.
    std::string fnMergeBoardSaveString() const;
    // Restores the pets of a save string onto the open cells; bad entries are skipped.
    void fnMergeBoardLoadString(const std::string& save);

    // --- frame tick and idle hint (GamePlayMergeTick.cpp)
    void fnTick(float dt);
    void fnIdleHint(bool autoMergeCounting);
    void fnHideIdleHint();
    // On the first tick with a popup open the drag is cancelled and the pets are put back.
    void fnPopupDragReset();

    // --- title screen and water background (GamePlayMergeTitle.cpp)
    void fnTitle();
    void CBGameStart(qm::Ref* sender, qm::TouchEventType type);
    // Leaves the title: the HUD and the map are built, the time away is credited, a new player's
    // tutorial starts, and the title record is freed shortly after. Runs at most once.
    void fnTitleFadeOut();
    void fnTitleDestroy();
    // True while the title record exists (the title screen is shown).
    bool fnTitleExist() const { return title_ != nullptr; }
    void fnBGCreate();
    void fnBGFishCreate();
    // Starts the fish on a new swim from now.
    void fnFishMove(qm::Node* fish);

    // --- read access for the root, the HUD, the tutorial and the tests
    qm::SkeletonAnimation* getTutorialCharacter() const { return tutorialCharacter_.get(); }
    const GameTutorialSpeech& getTutorialSpeech() const { return tutorialSpeech_; }
    GameTutorialSpotlight* getTutorialSpotlight() const { return tutorialSpotlight_.get(); }
    qm::Sprite* getTutorialHand() const { return tutorialHand_.get(); }
    const std::vector<std::unique_ptr<tagMERGETILEINFO>>& getTileInfoList() const { return tileInfoList_; }
    tagMERGETILEINFO* getDraggedCell() const { return draggedCell_; }
    tagMERGETILEINFO* getOpeningBoxCell() const { return openingBoxCell_; }
    const TitleRecord* getTitleRecord() const { return title_.get(); }
    qm::Vec2 getBoardOffset() const { return boardOffset_; }
    float getAutoMergeCountDown() const { return autoMergeCountDown_; }
    void setAutoMergeCountDown(float seconds) { autoMergeCountDown_ = seconds; }
    float getBinHighlightScale() const { return binHighlightScale_; }
    bool getHintShown() const { return hintShown_; }
    bool getBoxOpening() const { return boxOpening_; }
    bool getTitleLeaving() const { return titleLeaving_; }
    qm::Sprite* getHintHand() const { return hintHand_.get(); }
    qm::Node* getBackground() const { return background_.get(); }
    qm::Node* getLeftBackDecoration() const { return leftBackDeco_.get(); }
    qm::Node* getRightBackDecoration() const { return rightBackDeco_.get(); }
    const std::vector<qm::Node*>& getFishList() const { return fishList_; }
    qm::Node* getShaderNode() const { return shaderNode_.get(); }
    // The open cells, in board order.
    std::vector<tagMERGETILEINFO*> fnOpenCells() const;
    // The world position of a cell's tile (or plus button) centre; the origin without one.
    qm::Vec2 fnCellWorldPosition(const tagMERGETILEINFO* cell) const;

protected:
    GamePlayMerge();
    // The coin pop-ups rise when a frame is drawn.
    void fnCoinPopupsSchedule();
    // Renders the glyphs the level-up popup writes, so its first opening does not.
    void fnWarmPopupFonts();
    ~GamePlayMerge() override;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    // --- calls into subsystems whose operations come with their own issues (GamePlayMerge.cpp):
    // the pet's achievement count, achievement and daily-mission counters, and the board's popups.
    void fnAchievementCountUpdateAtPet(tagPETDATA* pet);
    void fnAchievementCountUpdate(int kind, int count);
    void fnDailyMissionConditionCountUpdata(int kind, int count);
    void fnGamePopupNewPetOpen(tagPETDATA* pet);
    void fnGamePopupFieldFull();
    void fnGamePopupAnimalUpgrade(tagPETDATA* pet, qm::Vec2 mapPos);
    void fnGamePopupAddField();
    // --- the tutorial's board set-up (GamePlayMergeTutorial.cpp): step 2 sends the backgrounds and
    // the tiles away and brings the character, step 3 brings them back, step 13 lights the merge.
    void fnTutorialBoardAway();
    void fnTutorialBoardBack();
    void fnTutorialMergeSpotlight();
    // Time away (GamePlayMergeTimeAway.cpp): whole seconds since "SaveTime", 0 without a stored time
    // or when the clock reads earlier; the coins the board's pets earn in that time, each its coin
    // value per 5 seconds; basic pets on the first free cells, one per arrival period and no more
    // than there are free cells.
    static std::int64_t fnSecondsAway();
    std::string fnTimeAwayEarnings(std::int64_t secondsAway) const;
    void fnTimeAwayArrivals(std::int64_t secondsAway);
    // Marks a pet discovered, opening the new-pet popup the first time.
    void fnDiscoverPet(tagPETDATA* pet);
    bool fnTutorialFinished() const;
    bool fnPopupOpen() const;
    // A design point mapped onto the board's content size.
    qm::Vec2 fnDesignPos(float x, float y) const;
    // A coin icon with the amount beside it, gap apart, in the given bitmap font: one node sized to
    // both and anchored at its centre (GamePlayMergeIncome.cpp). labelOut, when given, receives the
    // amount's label.
    static qm::RefPtr<qm::Node> fnMakeCoinAmount(const std::string& amount, const std::string& font,
                                                 float gap, qm::RefPtr<qm::Label>* labelOut = nullptr);

    // Fields, in the order of the board's record.
    qm::RefPtr<qm::Node> leftBackDeco_;
    qm::RefPtr<qm::Node> rightBackDeco_;
    // Declared before the cells, whose changes it counts, so it outlives them.
    BoardVersion version_;
    std::vector<std::unique_ptr<tagMERGETILEINFO>> tileInfoList_;
    BoardTracked<tagMERGETILEINFO*> draggedCell_{nullptr, version_};
    float lastTouchX_ = 0.0f;
    float lastTouchY_ = 0.0f;
    qm::RefPtr<qm::Node> background_;
    tagMERGETILEINFO* openingBoxCell_ = nullptr;
    qm::RefPtr<qm::SkeletonAnimation> tutorialCharacter_;
    GameTutorialSpeech tutorialSpeech_;
    qm::RefPtr<GameTutorialSpotlight> tutorialSpotlight_;
    qm::RefPtr<qm::Sprite> tutorialHand_;
    qm::RefPtr<qm::Sprite> hintHand_;
    std::unique_ptr<TitleRecord> title_;
    qm::Vec2 boardOffset_;
    float autoMergeCountDown_ = 0.0f;
    // The automatic merge's groups and the board version they were built at (none yet: the first
    // look builds them).
    std::vector<std::unique_ptr<tagTILE_CLASSIFICATION>> autoMergeGroups_;
    std::optional<std::uint64_t> autoMergeGroupsVersion_;
    float binHighlightScale_ = 1.0f;
    bool hintShown_ = false;
    bool dragResetForPopup_ = false;
    bool boxOpening_ = false;
    bool titleLeaving_ = false;
    // The background's own children that tests look at.
    std::vector<qm::Node*> fishList_;
    std::vector<FishSwim> fishSwims_;
    qm::RefPtr<qm::Node> shaderNode_;
    bool mapCreated_ = false;
};
