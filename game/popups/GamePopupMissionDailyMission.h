#pragma once

#include <string>

#include "engine/ui/ListView.h"
#include "game/popups/GamePopupMissionRow.h"
#include "game/tables/GameDataTypes.h"

// One daily mission in the missions popup: icon, title, progress and the button that pays it.
class GamePopupMissionDailyMission : public GamePopupMissionRow {
public:
    static qm::RefPtr<GamePopupMissionDailyMission> create();

    // Builds the row and appends it to the list; false, with nothing built, for a missing pointer.
    bool fnInit(GamePopupMission* popup, qm::ListView* list, tagDAILYMISSION* mission,
                const std::string& base);
    // Shows the progress anew; a rewarded mission gets the disabled "complete" button.
    void fnUpdate();

    tagDAILYMISSION* getMission() const { return mission_; }

protected:
    GamePopupMissionDailyMission() = default;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnReward() override;
    void fnCreateIcon();

    tagDAILYMISSION* mission_ = nullptr;
};
