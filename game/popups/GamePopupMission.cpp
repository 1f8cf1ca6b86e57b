/*
 * Builds and runs a popup with two tabs, one for daily missions and one for achievements. fnInit
 * discards whatever an earlier call built, reads the income once, then makes the tabs, the two
 * lists, their rows and the get-all button. It leaves both halves visible, so fnShow has to follow
 * it to pick the tab and hide the other one's nodes. Claim state is not cached here: fnShow and
 * the get-all handler ask GameData for it each time, and rows built with the same income figure
 * pay out consistently with get-all.
 */
#include "game/popups/GamePopupMission.h"

#include <initializer_list>

#include "engine/base/Log.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupArt.h"
#include "game/popups/GamePopupMissionAchievement.h"
#include "game/popups/GamePopupMissionDailyMission.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameSound.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr int kDailyTitle = 476;
constexpr int kAchievementTitle = 486;
constexpr int kGetAllText = 472;
constexpr qm::Size kBodySize{595, 845};
constexpr float kHeaderHeight = 89.0f;
constexpr float kBodyDrop = 35.0f;
constexpr float kTabRaise = 70.0f;
constexpr float kDotRaise = 8.0f;
constexpr float kTitleX = 39.0f;
constexpr float kGetAllLeft = 378.0f;
constexpr float kTitleGap = 12.0f;
constexpr qm::Size kListSize{517, 718};
constexpr float kListY = 381.0f;
constexpr float kRowMargin = 21.0f;
constexpr int kSoundVolume = 100;

void removeNode(qm::Node* node) {
    if (node != nullptr) {
        node->removeFromParentAndCleanup(true);
    }
}

// The dot stands on the tab's top-right corner, raised a little.
void placeDot(qm::Sprite* dot, const qm::Node* tab) {
    // Reads the tab's position as its bottom-left corner, so it only fits nodes anchored at (0,
    // 0), and the dot must share the tab's parent. A 200 by 70 tab at (0, 775) puts the dot at
    // (200, 853).
    if (dot == nullptr || tab == nullptr) {
        return;
    }
    const qm::Size size = tab->getContentSize();
    const qm::Vec2 origin = tab->getPosition();
    dot->setPosition(qm::Vec2(origin.x + size.width, origin.y + size.height + kDotRaise));
}

void setShown(qm::Node* node, bool shown) {
    if (node != nullptr) {
        node->setVisible(shown);
    }
}

}  // namespace

qm::RefPtr<GamePopupMission> GamePopupMission::create() {
    return qm::make<GamePopupMission>();
}

GamePopupMission::GamePopupMission() {
    fnCreateCurtain();
    fnCreatePopupBG(GamePopupArt::fnText(kDailyTitle), kBodySize, qm::Color3B{230, 230, 230}, kHeaderHeight,
                    qm::Color3B{42, 180, 93});
}

// One gate for the tab buttons and the get-all button, so neither reacts during the tutorial or
// while another popup covers this one.
bool GamePopupMission::fnTouchActs(qm::TouchEventType type) const {
    return type == qm::TouchEventType::ENDED &&
           GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH) &&
           fnIsOnTop();
}

// Detaches the nodes of an earlier fnInit; on the first call the pointers are null and removeNode
// skips them. The pointers themselves keep their old nodes until fnInit assigns new ones. The row
// vectors must be emptied because fnCreateRows only appends.
void GamePopupMission::fnRemoveContent() {
    for (qm::Node* node :
         std::initializer_list<qm::Node*>{dailyTabBtn_.get(), dailyTabImage_.get(), achievementTabBtn_.get(),
                                          achievementTabImage_.get(), dailyDot_.get(), achievementDot_.get(),
                                          dailyList_.get(), achievementList_.get(), getAllBtn_.get()}) {
        removeNode(node);
    }
    dailyRows_.clear();
    achievementRows_.clear();
}

void GamePopupMission::fnInit() {
    qm::Scale9Sprite* body = getBody();
    if (body == nullptr) {
        return;
    }
    fnRemoveContent();
    // fnInit can run again on the same popup, and the shift is relative to the current position.
    // Without the flag a second run would leave the body 70 units lower instead of 35.
    if (!bodyMoved_) {
        body->setPositionY(body->getPositionY() - kBodyDrop);
        bodyMoved_ = true;
    }
    // Has to be read before the rows are created, since fnCreateRows hands this value to each row.
    base_ = GameBase::getShareGameBase()->fnGetCoinsPerSecond();
    fnBindButton(getCloseBtn(), [this] { CBCloseBtn(); });
    if (qm::Label* title = getTitleLabel()) {
        // Anchoring at the left edge keeps the title's start fixed when fnShow swaps in a text of
        // another length.
        title->setAnchorPoint(qm::Vec2(0, 0.5f));
        title->setPositionX(kTitleX);
    }
    fnCreateTabs();
    dailyList_ = fnCreateList();
    achievementList_ = fnCreateList();
    fnCreateDailyRows();
    fnCreateAchievementRows();
    fnCreateGetAll();
}

void GamePopupMission::fnCreateTabs() {
    dailyTabBtn_ =
        fnCreateTab("misson_off.png", "misson_on.png", 0, MISSION_OPEN_DAILY, dailyTabImage_, dailyDot_);
    // The second tab begins where the first ends: a daily button 200 wide puts the achievement tab
    // at x = 200. Without a daily button both tabs start at 0.
    const float x = dailyTabBtn_ ? dailyTabBtn_->getContentSize().width : 0;
    achievementTabBtn_ = fnCreateTab("achive_off.png", "achive_on.png", x, MISSION_OPEN_ACHIEVEMENT,
                                     achievementTabImage_, achievementDot_);
    setShown(dailyDot_.get(), GameData::getShareGameData()->fnDailytMissionDotVisible());
    setShown(achievementDot_.get(), GameData::getShareGameData()->fnAchievementMissionDotVisible());
}

// A tab is two nodes on the same spot: a button with the "off" picture, for when the tab can be
// chosen, and a plain sprite with the "on" picture, for when it is selected. fnShow displays one
// of the two. The button is returned, while the sprite and the dot come back through the reference
// parameters; each may be null if its picture could not be made.
qm::RefPtr<qm::Button> GamePopupMission::fnCreateTab(const std::string& off, const std::string& on, float x,
                                                     eMISSION_OPEN_TYPE tab, qm::RefPtr<qm::Sprite>& image,
                                                     qm::RefPtr<qm::Sprite>& dot) {
    qm::Scale9Sprite* body = getBody();
    const qm::Vec2 place(x, body->getContentSize().height - kTabRaise);
    qm::RefPtr<qm::Button> button =
        GameButtonMgr::getShareGameButtonMgr()->fnCreateBtn(off, off, off, qm::TextureResType::PLIST, false);
    if (button) {
        button->setAnchorPoint(qm::Vec2(0, 0));
        button->setPosition(place);
        button->setPressedActionEnabled(false);
        button->addTouchEventListener([this, tab](qm::Ref*, qm::TouchEventType type) {
            if (fnTouchActs(type)) {
                fnShow(tab);
                GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch2", kSoundVolume);
            }
        });
        // Order -1 draws the tab behind the body's children of order 0, among them the dot added
        // below.
        body->addChild(button.get(), -1);
    }
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    image = images->fnCreateImgAtCash(on, false);
    if (image) {
        image->setAnchorPoint(qm::Vec2(0, 0));
        image->setPosition(place);
        body->addChild(image.get(), -1);
    }
    dot = images->fnCreateImgAtCash("icon_notice.png", false);
    if (dot) {
        dot->setAnchorPoint(qm::Vec2(1, 1));
        // The sprite serves as the reference if it exists, otherwise the button; with neither,
        // placeDot leaves the dot where it is. fnShow places it again for the selected tab.
        placeDot(dot.get(), image ? static_cast<qm::Node*>(image.get()) : button.get());
        body->addChild(dot.get());
    }
    return button;
}

qm::RefPtr<qm::ListView> GamePopupMission::fnCreateList() {
    fnCreateScroll(kListSize, qm::Vec2(getBody()->getContentSize().width / 2, kListY), kRowMargin,
                   qm::ScrollView::Direction::VERTICAL);
    // The base class builds the list and hands it out through getList(), so it is taken at once,
    // before the call for the other tab builds another.
    return qm::RefPtr<qm::ListView>(getList());
}

template <class Row, class AtSortIndex>
void GamePopupMission::fnCreateRows(int count, const AtSortIndex& atSortIndex, const char* what,
                                    qm::ListView* list, std::vector<qm::RefPtr<Row>>& rows) {
    // Both passes walk sort indices 1 to count, and the claimable test lets an entry through in
    // just one of them. With three entries of which only the third is claimable, the rows come out
    // as 3, 1, 2.
    for (const bool claimablePass : {true, false}) {
        for (int i = 1; i <= count; ++i) {
            auto* data = atSortIndex(i);
            if (data == nullptr) {
                if (claimablePass) {
                    qm::log("### mission popup: no %s at sort index %d ###", what, i);
                }
                continue;
            }
            if (data->fnIsClaimable() != claimablePass) {
                continue;
            }
            qm::RefPtr<Row> row = Row::create();
            // The row puts itself into the list during fnInit. One that fails is dropped here, so
            // the vector holds only rows that were accepted.
            if (row->fnInit(this, list, data, base_)) {
                rows.push_back(std::move(row));
            }
        }
    }
}

void GamePopupMission::fnCreateDailyRows() {
    GameData* data = GameData::getShareGameData();
    fnCreateRows(
        static_cast<int>(data->fnGetDailyMissionData().size()),
        [data](int i) { return data->fnGetDailyMissionDataAtSortIndex(i); }, "daily mission",
        dailyList_.get(), dailyRows_);
}

void GamePopupMission::fnCreateAchievementRows() {
    GameData* data = GameData::getShareGameData();
    fnCreateRows(
        static_cast<int>(data->fnGetAchievementData().size()),
        [data](int i) { return data->fnGetAchievementDataAtSortIndex(i); }, "achievement",
        achievementList_.get(), achievementRows_);
}

void GamePopupMission::fnCreateGetAll() {
    getAllBtn_ = GameButtonMgr::getShareGameButtonMgr()->fnCreateBtn(
        "button_getall.png", "button_getall.png", "button_getall.png", qm::TextureResType::PLIST, false);
    // A null button is tolerated later: setShown skips it and the get-all handler returns early.
    if (!getAllBtn_) {
        return;
    }
    const qm::Size size = getAllBtn_->getContentSize();
    const qm::Label* title = getTitleLabel();
    // Lines the button up with the title, or with the middle of the header if there is no title:
    // for a body 845 high that is 845 - 44.5 = 800.5, and 5 more once placed.
    const float y =
        title != nullptr ? title->getPositionY() : getBody()->getContentSize().height - kHeaderHeight / 2;
    getAllBtn_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    // The anchor is the centre, so adding half the width puts the button's left edge at 378
    // whatever the picture's size.
    getAllBtn_->setPosition(qm::Vec2(size.width / 2 + kGetAllLeft, y + 5));
    getAllBtn_->addTouchEventListener(
        [this](qm::Ref*, qm::TouchEventType type) { CBMissionRewardGetAll(type); });
    if (qm::RefPtr<qm::Label> label =
            GamePopupArt::fnCreateText(GamePopupArt::fnText(kGetAllText), 32, qm::TextHAlignment::CENTER,
                                       qm::Color4B{255, 255, 255, 255})) {
        label->setPosition(qm::Vec2(size.width / 2, 0.58f * size.height));
        getAllBtn_->addChild(label.get());
    }
    getBody()->addChild(getAllBtn_.get());
}

void GamePopupMission::fnShow(int type) {
    if (type < 0 || type > MISSION_OPEN_ACHIEVEMENT) {
        return;
    }
    // Remembered because the get-all handler pays for the tab stored here.
    currentTab_ = type == MISSION_OPEN_ACHIEVEMENT ? MISSION_OPEN_ACHIEVEMENT : MISSION_OPEN_DAILY;
    GameData* data = GameData::getShareGameData();
    const bool dailyClaimable = data->fnDailytMissionDotVisible();
    const bool achievementClaimable = data->fnAchievementMissionDotVisible();
    setShown(dailyDot_.get(), dailyClaimable);
    setShown(achievementDot_.get(), achievementClaimable);
    const bool daily = currentTab_ == MISSION_OPEN_DAILY;
    // The dots report on both tabs, but get-all follows the selected one alone: it stays hidden on
    // the daily tab when only achievements can be claimed.
    setShown(getAllBtn_.get(), daily ? dailyClaimable : achievementClaimable);
    // The selected tab shows its sprite and hides its button, so only the other tab can be tapped.
    setShown(dailyTabBtn_.get(), !daily);
    setShown(dailyTabImage_.get(), daily);
    setShown(achievementTabBtn_.get(), daily);
    setShown(achievementTabImage_.get(), !daily);
    // Each dot is moved to the node now visible for its tab, since the "on" and "off" pictures may
    // differ in size.
    placeDot(dailyDot_.get(), daily ? static_cast<qm::Node*>(dailyTabImage_.get()) : dailyTabBtn_.get());
    placeDot(achievementDot_.get(),
             daily ? static_cast<qm::Node*>(achievementTabBtn_.get()) : achievementTabImage_.get());
    setShown(dailyList_.get(), daily);
    setShown(achievementList_.get(), !daily);
    // The width is fitted after the text is set, because the two titles differ in length. The room
    // is 378 - 12 - 39 = 327 units.
    if (qm::Label* title = getTitleLabel()) {
        title->setString(GamePopupArt::fnText(daily ? kDailyTitle : kAchievementTitle));
        // The get-all button stands on the header right of the title.
        GamePopupArt::fnFitWidth(title, kGetAllLeft - kTitleGap - kTitleX);
    }
}

// Redraws the rows in place; their order stays as built, even if a claimed mission now stands
// above claimable ones.
void GamePopupMission::fnUpdateDailyRows() {
    for (const auto& row : dailyRows_) {
        row->fnUpdate();
    }
}

void GamePopupMission::CBCloseBtn() {
    fnCloseSelf();
}

void GamePopupMission::CBMissionRewardGetAll(qm::TouchEventType type) {
    if (!fnTouchActs(type) || !getAllBtn_) {
        return;
    }
    // Holds a reference to this popup until the handler ends, so its members stay valid even if
    // something called below releases it.
    const qm::RefPtr<GamePopupMission> keep(this);
    const qm::Size size = getAllBtn_->getContentSize();
    GameUIMgr::getShareGameUIMgr()->fnCashUpdateEffect(
        getAllBtn_->convertToWorldSpace(qm::Vec2(size.width / 2, size.height / 2)), false);
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/reward3", kSoundVolume);
    GameData* data = GameData::getShareGameData();
    // Fixed before paying, so the redraw and the dot below concern the tab that was paid.
    const bool daily = currentTab_ == MISSION_OPEN_DAILY;
    if (daily) {
        data->fnDailyMissionAllReward(base_);
        fnUpdateDailyRows();
    } else {
        data->fnAchievementAllRewardUpdate(base_);
        // Each row is redrawn from its own achievement, whose current step may have moved on with
        // the payment.
        for (const auto& row : achievementRows_) {
            row->fnUpdate(row->getAchievementData());
        }
    }
    GamePopupMissionRow::fnRefreshMissionDot();
    qm::Sprite* dot = daily ? dailyDot_.get() : achievementDot_.get();
    // Asked again after the payment: the dot and the button disappear together once nothing is
    // left to claim, and stay if GameData still reports something.
    const bool claimable = daily ? data->fnDailytMissionDotVisible() : data->fnAchievementMissionDotVisible();
    setShown(dot, claimable);
    setShown(getAllBtn_.get(), claimable);
}
