// The JSON summary of a run gives back every field it was written from.
#include <gtest/gtest.h>

#include <string>

#include "app/sim/SummaryJson.h"
#include "tests/support/TempFolder.h"

namespace {

using nlohmann::json;

// Every field away from its default, so that a field written and not read (or read into another)
// shows.
SimulationSummary everyFieldSet() {
    SimulationSummary summary;
    // The seed is the largest unsigned 32-bit value, which would not survive being read through a
    // signed 32-bit integer.
    summary.run = {"casual",       259200.0,   4294967295u, "Asia/Seoul",  1709631000,
                   "every 45 min", "play.txt", true,        "tables/cheap"};
    summary.visits = 17;
    // The last time has no short decimal form, so rounding it on the way to the file would break
    // the equality of the round trip.
    summary.milestones = {{0.5, Milestone::Kind::Level, 2},
                          {61.25, Milestone::Kind::Pet, 3},
                          {3600.0 + 1.0 / 60.0, Milestone::Kind::Tiles, 7}};
    summary.lastPet = 30;
    summary.lastPetTime = 86399.75;
    summary.endTime = 259200.0;
    // The coins are beyond the whole numbers a double holds exactly: near 7.6e16 doubles are 16
    // apart, and this amount falls between two of them.
    summary.end = {"75808492892631860", "12345678901234567890", 43, "987654321", 29, 24, 1234, 5678};
    summary.flows.add(CashFlow::Payout, "75808492892631860");
    summary.flows.add(CashFlow::TimeAway, "1");
    summary.flows.add(CashFlow::Reward, "250");
    // More than an unsigned 64-bit integer can hold, so the amount only survives as text.
    summary.flows.add(CashFlow::Purchase, "99999999999999999999");
    return summary;
}

TEST(SummaryJsonTest, EveryFieldComesBackThroughTheFile) {
    const qm::test::TempFolder folder;
    const std::string path = folder.path() + "/run.json";
    // Both passes write to the same path, so the second also needs the first file to be replaced:
    // a leftover would bring back the time that was reset.
    for (const bool lastPetReached : {true, false}) {
        SimulationSummary summary = everyFieldSet();
        if (!lastPetReached) {
            summary.lastPetTime.reset();
        }
        ASSERT_TRUE(writeJsonFile(path, summaryToJson(summary)));
        std::string error;
        const auto read = readSummaryFile(path, error);
        ASSERT_TRUE(read) << error;
        // Compares the whole summary, so a field lost on either side fails without being listed
        // here.
        EXPECT_EQ(*read, summary);
    }
}

TEST(SummaryJsonTest, AmountsStayExactDecimalText) {
    const json written = summaryToJson(everyFieldSet());
    EXPECT_EQ(written.at("end").at("coins"), "75808492892631860");
    EXPECT_EQ(written.at("coins").at("sinks").at(0).at("name"), "spent_pets");
    EXPECT_EQ(written.at("coins").at("sinks").at(0).at("coins"), "99999999999999999999");
    // The sources in the order of the CSV's columns, not an object's sorted keys.
    const json& sources = written.at("coins").at("sources");
    // At most three sources were given coins, so those that earned nothing are written as well.
    ASSERT_EQ(sources.size(), 6u);
    EXPECT_EQ(sources.at(0).at("name"), "earned_play");
    EXPECT_EQ(sources.at(0).at("coins"), "75808492892631860");
    EXPECT_EQ(sources.at(5).at("name"), "missions_achievements");
    // Times are plain JSON numbers, unlike the amounts of coins.
    EXPECT_TRUE(written.at("last_pet").at("game_seconds").is_number());
}

TEST(SummaryJsonTest, ASummaryWithAFieldMissingOrWrongIsRefusedNamingIt) {
    // Each case below but the last is a copy of this valid summary with one thing changed, so the
    // refusal can only come from that change.
    const json good = summaryToJson(everyFieldSet());
    struct Case {
        const char* what;
        json broken;
        std::string named;
    };
    json noSeed = good;
    noSeed["options"].erase("seed");
    json textLevel = good;
    textLevel["end"]["level"] = "43";
    json unknownKind = good;
    unknownKind["milestones"][0]["kind"] = "gold";
    json unknownSource = good;
    unknownSource["coins"]["sources"][1]["name"] = "lottery";
    json sinkAsSource = good;
    // The name is a known one but belongs to the sinks, so knowing the name is not enough: it has
    // to match the list it stands in.
    sinkAsSource["coins"]["sources"][1]["name"] = "spent_pets";
    json notAnAmount = good;
    // It reads as a number in many formats, but an amount has to be written out in digits.
    notAnAmount["coins"]["sinks"][0]["coins"] = "1e20";
    const std::vector<Case> cases = {
        {"no seed", noSeed, "seed"},
        {"a level as text", textLevel, "number"},
        {"an unknown milestone", unknownKind, "gold"},
        {"an unknown source", unknownSource, "lottery"},
        {"a sink among the sources", sinkAsSource, "source \"spent_pets\""},
        {"coins that are no whole number", notAnAmount, "1e20"},
        {"not an object", json::array(), "array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(summaryFromJson(c.broken, error));
        // The named part may stand anywhere in the message, so the wording around it is free to
        // change.
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    const qm::test::TempFolder folder;
    const std::string path = folder.path() + "/cut.json";
    std::string error;
    // Nothing has been written to the new folder yet, so this is the case of a file that does not
    // exist.
    EXPECT_FALSE(readSummaryFile(path, error));
    EXPECT_NE(error.find("cannot read " + path), std::string::npos) << error;
    ASSERT_TRUE(writeJsonFile(path, good));
    // Forty bytes end long before the closing brace, as when writing was interrupted, and the
    // message must differ from that for a file that cannot be read.
    std::filesystem::resize_file(path, 40);
    EXPECT_FALSE(readSummaryFile(path, error));
    EXPECT_NE(error.find("is not JSON"), std::string::npos) << error;
}

}  // namespace
