// The achievements as GameData reads them from data/achievement.csv, then what the game does with
// them: every kind counted (once and up to the int range), counted by the pets placed, rewarded one
// by one and all at once, and the achievements' dot.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "game/tables/GameData.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

namespace {

// The kinds the game knows, with one on each side, and the pets past the last counted one.
constexpr int kFirstKind = 0;
constexpr int kLastKind = 15;
constexpr int kLastPet = 33;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment;
    environment.write("data/achievement.csv", data, size);
    const qm::fuzz::FuzzGameSession session;
    GameData& tables = *GameData::getShareGameData();
    tables.fnGetAchievementData();
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        const auto achievementKind = static_cast<eACHIEVEMENT_KIND>(kind);
        tables.fnGetAchievementDataAtSortIndex(kind);
        tables.fnAchievementCountUpdate(achievementKind, 1);
        tables.fnAchievementMissionDotVisible();
        tables.fnAchievementCountUpdate(achievementKind, INT_MAX);
        tables.fnAchievementRewardUpdate(achievementKind, "100");
    }
    tagPETDATA pet;
    for (int number = 0; number <= kLastPet; ++number) {
        pet.number = static_cast<ePET_NUMBER>(number);
        tables.fnAchievementCountUpdateAtPet(&pet);
    }
    tables.fnAchievementAllRewardUpdate("7");
    tables.fnAchievementMissionDotVisible();
    return 0;
}
