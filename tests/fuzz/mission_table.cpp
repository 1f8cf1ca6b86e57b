// The daily missions as GameData reads them from data/dailyMission.csv, then what the game does
// with them: every kind counted (once and up to the int range), rewarded one by one and all at once,
// and the missions' dot.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "game/tables/GameData.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

namespace {

// The kinds the game knows, with one on each side.
constexpr int kFirstKind = 0;
constexpr int kLastKind = 7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment;
    environment.write("data/dailyMission.csv", data, size);
    const qm::fuzz::FuzzGameSession session;
    GameData& tables = *GameData::getShareGameData();
    tables.fnGetDailyMissionData();
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        const auto missionKind = static_cast<eDAILY_MISSION_KIND>(kind);
        tables.fnGetDailyMissionDataAtSortIndex(kind);
        tables.fnDailyMissionConditionCountUpdata(missionKind, 1);
        tables.fnDailytMissionDotVisible();
        tables.fnDailyMissionConditionCountUpdata(missionKind, INT_MAX);
        tables.fnDailyMissionReward(missionKind, "100");
    }
    tables.fnDailyMissionAllReward("7");
    tables.fnDailytMissionDotVisible();
    return 0;
}
