#pragma once

#include <string>

#include "engine/draw/Sprite.h"
#include "engine/ui/ListView.h"
#include "game/popups/GamePopupMissionRow.h"
#include "game/tables/GameDataTypes.h"

// One achievement in the missions popup: its medal, the step it runs (or its last one, finished), the
// progress and the button that pays the step.
class GamePopupMissionAchievement : public GamePopupMissionRow {
public:
    static qm::RefPtr<GamePopupMissionAchievement> create();

    // Builds the row and appends it to the list; false for a missing pointer or an achievement
    // without steps.
    bool fnInit(GamePopupMission* popup, qm::ListView* list, tagACHIEVEMENTDATA* achievement,
                const std::string& base);
    // Builds the row anew for the achievement's current step; false without steps.
    bool fnUpdate(tagACHIEVEMENTDATA* achievement);

    virtual tagACHIEVEMENTDATA* getAchievementData() const { return achievement_; }
    virtual void setAchievementData(tagACHIEVEMENTDATA* achievement) { achievement_ = achievement; }
    const tagACHIEVEMENTITEM* getShownStep() const { return step_; }
    qm::Sprite* getBackground() const { return background_.get(); }
    // The medal's frame for the achievement as it stands; "" for none.
    static std::string fnMedalName(const tagACHIEVEMENTDATA& achievement);

protected:
    GamePopupMissionAchievement() = default;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnReward() override;
    void fnCreateStepReward(const tagACHIEVEMENTITEM& step);

    tagACHIEVEMENTDATA* achievement_ = nullptr;
    const tagACHIEVEMENTITEM* step_ = nullptr;
    qm::RefPtr<qm::Sprite> background_;
};
