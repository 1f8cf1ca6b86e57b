// The command line each run of --runs gets: the caller's options, less those it sets for itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim/MultiRun.h"

namespace {

std::vector<std::string> forEachRun(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    return argumentsForEachRun(static_cast<int>(argv.size()), argv.data());
}

TEST(MultiRunTest, EachRunKeepsTheOptionsThatShapeTheGameAndSetsItsOwnSeedAndOutput) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {{"simulate", "--policy", "casual", "--runs", "20", "--jobs", "4", "--seed", "7", "--days", "3"},
         {"simulate", "--policy", "casual", "--days", "3"}},
        {{"simulate", "--out", "x", "--no-plot", "--plot-script", "p.py", "--tz", "Asia/Seoul"},
         {"simulate", "--tz", "Asia/Seoul"}},
        // The compared tables are the parent's to hand out; a run's own tables stay.
        {{"simulate", "--compare", "cheap", "--hours", "2"}, {"simulate", "--hours", "2"}},
        {{"simulate", "--tables", "cheap", "--runs", "3"}, {"simulate", "--tables", "cheap"}},
        // A value that looks like an option stays with the option it belongs to.
        {{"simulate", "--script", "--seed", "--runs", "2"}, {"simulate", "--script", "--seed"}},
        {{"simulate", "--assets", "--out", "--soak"}, {"simulate", "--assets", "--out", "--soak"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forEachRun(c.given), c.kept);
    }
}

}  // namespace
