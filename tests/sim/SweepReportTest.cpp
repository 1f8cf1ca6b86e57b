// A sweep folder's merged report: grouped by value and policy, and no report at all while a job has
// no result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/sim/SummaryJson.h"
#include "app/sim/Sweep.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Builds a small sweep folder by hand and checks what sweepReport makes of it. The set-up writes
// the job list but keeps the four results in memory, so each test decides which jobs have finished
// by calling writeResult for them. One test finishes them all and reads the merged figures; the
// other leaves one out, then breaks its file, and expects an error instead of a report.
class SweepReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        json jobs = json::array();
        // Two values, one policy, two seeds: jobs 0 and 1 are value 5, jobs 2 and 3 value 10.
        for (int job = 0; job < 4; ++job) {
            // Integer division pairs the jobs, and the remainder gives the seed: job 2 is point 1
            // with seed 1, job 3 is point 1 with seed 2.
            const int point = job / 2;
            const auto seed = static_cast<std::uint32_t>(job % 2 + 1);
            jobs.push_back({{"point", point},
                            {"value", point == 0 ? "5" : "10"},
                            {"policy", "engaged"},
                            {"seed", seed},
                            {"arguments", json::array()}});
            // The milestone time is a base times the seed, so the two runs of a value differ: 60
            // and 120 seconds for value 5, 600 and 1200 for value 10.
            SimulationSummary summary;
            summary.run.policy = "engaged";
            summary.run.seed = seed;
            // Value 10 reaches level 2 ten times later.
            summary.milestones = {{(point == 0 ? 60.0 : 600.0) * seed, Milestone::Kind::Level, 2}};
            results_.push_back(summaryToJson(summary));
        }
        ASSERT_TRUE(writeJsonFile(
            path("jobs.json"),
            {{"table", "petdata.csv"}, {"column", "get_timer"}, {"game_seconds", 3600.0}, {"jobs", jobs}}));
    }
    std::string path(const std::string& name) const { return (fs::path(folder_.path()) / name).string(); }
    // The fixed zeros pad to four digits for one-digit job numbers only, which covers jobs 0 to 3.
    void writeResult(int job) const {
        ASSERT_TRUE(writeJsonFile(path("job-000" + std::to_string(job) + ".json"), results_[job]));
    }

    qm::test::TempFolder folder_;
    std::vector<json> results_;
};

TEST_F(SweepReportTest, MergesTheJobsOfEachValueAndPolicy) {
    for (int job = 0; job < 4; ++job) {
        writeResult(job);
    }
    std::string error;
    const auto report = sweepReport(folder_.path(), error);
    ASSERT_TRUE(report) << error;
    EXPECT_EQ(report->at("column"), "get_timer");
    const json& points = report->at("points");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].at("value"), "5");
    EXPECT_EQ(points[1].at("value"), "10");
    const json& level2 = points[1].at("spread").at("milestones").at(0);
    EXPECT_EQ(level2.at("reached"), 2);
    // The median of two runs lies midway between them: (600 + 1200) / 2 = 900.
    EXPECT_EQ(level2.at("game_seconds").at("p50"), 900.0);
    EXPECT_EQ(points[0].at("spread").at("seeds"), json::array({1, 2}));
}

TEST_F(SweepReportTest, AJobWithoutAResultMeansNoReportAndSaysWhich) {
    // Job 2 is left out, which is value 10 with seed 1, as the error must say.
    for (const int job : {0, 1, 3}) {
        writeResult(job);
    }
    std::string error;
    EXPECT_FALSE(sweepReport(folder_.path(), error));
    EXPECT_NE(error.find("1 of 4 jobs have no result"), std::string::npos) << error;
    EXPECT_NE(error.find("job-0002 (get_timer 10, engaged, seed 1)"), std::string::npos) << error;

    // A result cut off in the middle of its JSON counts as no result. The temporary stream closes
    // at the end of the statement, so the text is on disk before the next call.
    std::ofstream(path("job-0002.json")) << "{\"options\": ";
    EXPECT_FALSE(sweepReport(folder_.path(), error));
    EXPECT_NE(error.find("job-0002"), std::string::npos) << error;

    EXPECT_FALSE(sweepReport(path("nowhere"), error));
    EXPECT_NE(error.find("holds no sweep"), std::string::npos) << error;
}

}  // namespace
