// The simulator's players on the real game headless: what they buy, and whether the milestones, the
// coins by source and sink and the state at the end are exactly what the game did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/ProgressWatch.h"
#include "app/sim/Simulation.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "tests/support/TempFolder.h"

namespace {

using qm::test::TempFolder;

struct Played {
    int status = -1;
    SimulationSummary summary;
    std::string csv;
    std::string store;
};

// Writes a profile, then plays it with the settings given; the folder holds the store and the CSV.
Played play(const TempFolder& folder, SimulationSettings settings,
            const std::function<void(qm::SettingsStore&)>& preset = nullptr) {
    settings.assets = QM_ASSET_DIR;
    settings.storePath = folder.path() + "/settings.sqlite";
    settings.csvPath = folder.path() + "/timeline.csv";
    settings.visitsPath = folder.path() + "/visits.csv";
    settings.startTime = 1709631000;
    if (preset) {
        qm::SettingsStore store;
        EXPECT_TRUE(store.open(settings.storePath));
        preset(store);
        store.flush();
        store.close();
    }
    qm::Log::setSink([](std::string_view) {});
    Simulation simulation(std::move(settings));
    Played played;
    played.status = simulation.run();
    played.summary = simulation.summary();
    std::ifstream csv(folder.path() + "/timeline.csv");
    std::stringstream text;
    text << csv.rdbuf();
    played.csv = text.str();
    qm::Log::setSink(nullptr);
    return played;
}

SimulationSettings policy(const char* name, double seconds, VisitSchedule schedule = {}) {
    SimulationSettings settings;
    settings.policy = Policy::named(name, std::move(schedule));
    settings.seconds = seconds;
    return settings;
}

int storedInteger(const TempFolder& folder, const char* key) {
    qm::SettingsStore store;
    EXPECT_TRUE(store.open(folder.path() + "/settings.sqlite"));
    const int value = store.getIntegerForKey(key);
    store.close();
    return value;
}

std::vector<std::vector<std::string>> csvRows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            if (cell.size() >= 2 && cell.front() == '"') {
                cell = cell.substr(1, cell.size() - 2);
            }
            fields.push_back(cell);
        }
        if (!line.empty() && line.back() == ',') {
            fields.emplace_back();
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::string plus(const std::string& a, const std::string& b) {
    return GameMath::fnTextNumberCalculator(a, b, CALC_ADD);
}

TEST(CasualPlayerTest, BuysPetFiveWhenItIsTheCheapestThoughItsRowIsBelowTheShopsView) {
    TempFolder folder;
    // A returning player whose pets 1 to 4 are all at their last price, far above pet 5's first.
    const Played played = play(folder, policy("casual", 120), [](qm::SettingsStore& store) {
        store.setBoolForKey("UserFirstSetting", true);
        store.setIntegerForKey("Tutorial", 10000);
        store.setIntegerForKey("PetNumber", 1);
        store.setIntegerForKey("OpenTileNumber", 4);
        store.setIntegerForKey("MaximumPet", 9);
        for (const char* pet : {"pet001", "pet002", "pet003", "pet004"}) {
            store.setIntegerForKey(pet, 1000);
        }
        store.setStringForKey("Cash", "100000");
    });
    ASSERT_EQ(played.status, 0);
    // Pet 5 at 7,000 first, until its price rises past pet 1's 10,300.
    EXPECT_GE(storedInteger(folder, "pet005"), 3);
    EXPECT_EQ(storedInteger(folder, "pet002"), 1000);
}

// One engaged hour from a fresh install, played once for the cases that read it, with what the store
// was told at each flush and the frame it happened in.
class EngagedHourTest : public ::testing::Test {
protected:
    struct Flush {
        double time = 0.0;
        qm::SettingsStore::Changes changes;
        int level = 0;
    };

    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        history_ = new std::vector<Flush>;
        qm::SettingsStore::shared().setFlushObserver([](qm::SettingsStore::FlushStage stage,
                                                        const qm::SettingsStore::Changes& changes) {
            // The first start's flush comes while the profile is being made: nothing to read yet.
            if (stage != qm::SettingsStore::FlushStage::Writing || changes.count("UserFirstSetting") != 0) {
                return;
            }
            const tagLEVELDATA* level =
                changes.count("EXP") != 0 ? GameData::getShareGameData()->fnCurrentLevel() : nullptr;
            history_->push_back({static_cast<double>(qm::Director::getInstance().getTotalFrames()) / 60.0,
                                 changes, level != nullptr ? level->level : 0});
        });
        played_ = new Played(play(*folder_, policy("engaged", 3600)));
        qm::SettingsStore::shared().setFlushObserver(nullptr);
    }
    static void TearDownTestSuite() {
        delete played_;
        delete history_;
        delete folder_;
    }

    static inline TempFolder* folder_ = nullptr;
    static inline std::vector<Flush>* history_ = nullptr;
    static inline Played* played_ = nullptr;
};

TEST_F(EngagedHourTest, MilestonesAreTheGamesOwnLevelPetAndTileChangesAtTheirFrames) {
    ASSERT_EQ(played_->status, 0);
    const auto& milestones = played_->summary.milestones;
    ASSERT_FALSE(milestones.empty());
    // The first reading of each kind is where the run began; every later milestone is a change the
    // store was told about at the same game time.
    std::map<Milestone::Kind, int> reached;
    std::vector<std::pair<double, std::string>> expected;
    std::vector<std::pair<double, std::string>> found;
    for (const Milestone& milestone : milestones) {
        if (reached.emplace(milestone.kind, milestone.value).second) {
            continue;
        }
        found.emplace_back(milestone.time, milestoneText(milestone));
    }
    for (const Flush& flush : *history_) {
        const auto integer = [&](const char* key) -> std::optional<int> {
            const auto at = flush.changes.find(key);
            if (at == flush.changes.end() || !at->second || !std::holds_alternative<int>(*at->second)) {
                return std::nullopt;
            }
            return std::get<int>(*at->second);
        };
        const auto rise = [&](Milestone::Kind kind, std::optional<int> value) {
            if (value && reached.count(kind) != 0 && *value > reached[kind]) {
                reached[kind] = *value;
                expected.emplace_back(flush.time, milestoneText({flush.time, kind, *value}));
            }
        };
        rise(Milestone::Kind::Level,
             flush.changes.count("EXP") != 0 ? std::optional<int>(flush.level) : std::nullopt);
        rise(Milestone::Kind::Pet, integer("MaximumPet"));
        rise(Milestone::Kind::Tiles, integer("OpenTileNumber"));
    }
    // What a touch changes between two frames is the game's at the frame before the touch and is
    // committed with the next frame's commit: such a change is expected one frame before its commit.
    for (auto& [time, text] : expected) {
        const double frameBefore = time - 1.0 / 60.0;
        const auto match = [&, &text = text](const std::pair<double, std::string>& milestone) {
            return milestone.second == text && std::abs(milestone.first - frameBefore) < 1e-6;
        };
        if (std::any_of(found.begin(), found.end(), match)) {
            time = frameBefore;
        }
    }
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    // An engaged hour goes far: past level 10 and pet 20.
    EXPECT_GT(played_->summary.end.level, 10);
    EXPECT_GT(played_->summary.end.highestPet, 20);
}

TEST_F(EngagedHourTest, EveryMinutesCoinsAreTheStartingCoinsPlusWhereCoinsCameFromLessWhereTheyWent) {
    ASSERT_EQ(played_->status, 0);
    const auto rows = csvRows(played_->csv);
    ASSERT_EQ(rows.size(), 61u);
    const std::vector<std::string>& header = rows[0];
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    int lastMerges = 0;
    int lastPurchases = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        ASSERT_EQ(row.size(), header.size()) << r;
        EXPECT_EQ(row[column("game_seconds")], std::to_string(r * 60));
        EXPECT_EQ(row[column("playing")], "1");
        std::string earned = "600";
        for (const char* source :
             {"earned_play", "earned_away", "welcome_bonus", "balloon", "sales", "missions_achievements"}) {
            earned = plus(earned, row[column(source)]);
        }
        EXPECT_EQ(earned, plus(row[column("coins")], row[column("spent_pets")])) << "minute " << r;
        const int merges = std::stoi(row[column("merges")]);
        const int purchases = std::stoi(row[column("purchases")]);
        EXPECT_GE(merges, lastMerges);
        EXPECT_GE(purchases, lastPurchases);
        lastMerges = merges;
        lastPurchases = purchases;
    }
    // 15 minutes in, a player who buys what it can afford has bought a lot.
    EXPECT_GT(std::stoi(rows[15][column("purchases")]), 40);
    EXPECT_EQ(played_->summary.end.purchases, storedInteger(*folder_, "BuyPetCumulativeNumber"));
}

TEST_F(EngagedHourTest, TheStateAtTheEndIsTheLastFramesAndTheStoresAfterIt) {
    ASSERT_EQ(played_->status, 0);
    const SimulationSummary& summary = played_->summary;
    EXPECT_DOUBLE_EQ(summary.endTime, 3600.0);
    qm::SettingsStore store;
    ASSERT_TRUE(store.open(folder_->path() + "/settings.sqlite"));
    EXPECT_EQ(summary.end.coins, store.getStringForKey("Cash"));
    EXPECT_EQ(summary.end.exp, store.getStringForKey("EXP"));
    EXPECT_EQ(summary.end.highestPet, store.getIntegerForKey("MaximumPet"));
    EXPECT_EQ(summary.end.openTiles, store.getIntegerForKey("OpenTileNumber"));
    store.close();
}

TEST(MergeTallyTest, AMinuteWithoutAMergeAddsNothingAndAResetOfTheCountLosesNone) {
    struct Case {
        std::vector<int> counts;
        int total;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0},
        {{5, 5, 5}, 5},
        {{3, 7, 7, 9}, 9},
        // The achievement is claimed: the game's count starts again from 0.
        {{8, 0, 2, 2}, 10},
        {{8, 3}, 11},
    };
    for (const Case& c : cases) {
        MergeTally tally;
        for (const int count : c.counts) {
            tally.read(count);
        }
        EXPECT_EQ(tally.total(), c.total);
    }
}

}  // namespace
