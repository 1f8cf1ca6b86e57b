// A returning player whose data folder cannot be written: the game still shows the stored board.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/BoardFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GameHarness.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(UnwritableProfileTest, TheStoredBoardIsShownThoughNothingCanBeSaved) {
    QM_SKIP_WITHOUT_PROCESSES();
    // Cells are y * 10 + x.
    BoardStart start = noTimeAway(3, "123456", 6);
    // Each entry is cell!pet!0, with # between entries. 11!5!0 puts pet 5 at x 1, y 1, and 2!3!0
    // puts pet 3 at x 2, y 0.
    start.saveData = "0!1!0#1!2!0#2!3!0#10!4!0#11!5!0#12!6!0";
    const ChildOutcome outcome = runInChild([&] {
        std::string report;
        {
            GameHarness harness(boardOptions(start));
            const fs::path folder = fs::path(harness.storePath()).parent_path();
            // The order matters: the store is closed, the folder loses its write permission, and
            // only then is the same path opened again, so the game boots on a store opened under a
            // read-only folder.
            SettingsStore::shared().close();
            fs::permissions(folder, fs::perms(0555));
            SettingsStore::shared().open(harness.storePath());
            harness.bootToPlay();
            report = SettingsStore::shared().path() + " " + GameUserData::getShareGameUserData()->getCash();
            for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}) {
                const tagMERGETILEINFO* cell = harness.board()->fnFindTileInfoAtMapPos(
                    Vec2(static_cast<float>(x), static_cast<float>(y)));
                report += " " + std::to_string(cell != nullptr ? cell->fnPetNumber() : -2);
            }
            // Write permission comes back before the harness leaves its scope, so its teardown
            // runs on a writable folder.
            fs::permissions(folder, fs::perms(0700));
        }
        return report;
    });
    ASSERT_TRUE(outcome.exited);
    // The path reads :memory: because the store did not open the file on disk.
    EXPECT_EQ(outcome.report, ":memory: 123456 1 2 3 4 5 6");
}

}  // namespace
}  // namespace qm::test
