#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "game/popups/GamePopupBase.h"

class GamePopupMissionDailyMission;
class GamePopupMissionAchievement;

// The missions popup: the daily missions and the achievements on two tabs, each a list of rows that
// pay their rewards, and a get-all button for the tab shown. Rewards are computed from the income at
// the moment the popup was built.
class GamePopupMission : public GamePopupBase {
public:
    static qm::RefPtr<GamePopupMission> create();

    void fnInit();
    // Switches to a tab: 0 reads as daily, values above 2 change nothing.
    void fnShow(int type);

    // Whether a touch of this popup's own buttons acts: an ended touch, the tutorial finished and
    // this popup on top.
    bool fnTouchActs(qm::TouchEventType type) const;
    void fnUpdateDailyRows();

    eMISSION_OPEN_TYPE getCurrentTab() const { return currentTab_; }
    const std::string& getBaseAmount() const { return base_; }
    const std::vector<qm::RefPtr<GamePopupMissionDailyMission>>& getDailyRows() const { return dailyRows_; }
    const std::vector<qm::RefPtr<GamePopupMissionAchievement>>& getAchievementRows() const {
        return achievementRows_;
    }
    qm::ListView* getDailyList() const { return dailyList_.get(); }
    qm::ListView* getAchievementList() const { return achievementList_.get(); }
    qm::Button* getDailyTabBtn() const { return dailyTabBtn_.get(); }
    qm::Button* getAchievementTabBtn() const { return achievementTabBtn_.get(); }
    qm::Sprite* getDailyTabImage() const { return dailyTabImage_.get(); }
    qm::Sprite* getAchievementTabImage() const { return achievementTabImage_.get(); }
    qm::Sprite* getDailyDot() const { return dailyDot_.get(); }
    qm::Sprite* getAchievementDot() const { return achievementDot_.get(); }
    qm::Button* getGetAllBtn() const { return getAllBtn_.get(); }

protected:
    GamePopupMission();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnRemoveContent();
    void fnCreateTabs();
    qm::RefPtr<qm::Button> fnCreateTab(const std::string& off, const std::string& on, float x,
                                       eMISSION_OPEN_TYPE tab, qm::RefPtr<qm::Sprite>& image,
                                       qm::RefPtr<qm::Sprite>& dot);
    qm::RefPtr<qm::ListView> fnCreateList();
    void fnCreateDailyRows();
    void fnCreateAchievementRows();
    // Rows of a table in sort order, the claimable ones first; a gap in the sort indices is logged
    // once. atSortIndex gives the row of an index (null for none).
    template <class Row, class AtSortIndex>
    void fnCreateRows(int count, const AtSortIndex& atSortIndex, const char* what, qm::ListView* list,
                      std::vector<qm::RefPtr<Row>>& rows);
    void fnCreateGetAll();
    void CBCloseBtn();
    void CBMissionRewardGetAll(qm::TouchEventType type);

    std::string base_;
    eMISSION_OPEN_TYPE currentTab_ = MISSION_OPEN_DAILY;
    std::vector<qm::RefPtr<GamePopupMissionDailyMission>> dailyRows_;
    std::vector<qm::RefPtr<GamePopupMissionAchievement>> achievementRows_;
    qm::RefPtr<qm::ListView> dailyList_;
    qm::RefPtr<qm::ListView> achievementList_;
    qm::RefPtr<qm::Button> dailyTabBtn_;
    qm::RefPtr<qm::Sprite> dailyTabImage_;
    qm::RefPtr<qm::Button> achievementTabBtn_;
    qm::RefPtr<qm::Sprite> achievementTabImage_;
    qm::RefPtr<qm::Sprite> dailyDot_;
    qm::RefPtr<qm::Sprite> achievementDot_;
    qm::RefPtr<qm::Button> getAllBtn_;
    bool bodyMoved_ = false;
};
