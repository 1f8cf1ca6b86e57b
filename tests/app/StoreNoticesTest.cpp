// What the player is told over the game when the store cannot keep their progress, and when it can
// again: a disk that fills while they play (a file size limit stands in for it), a damaged profile.
#include "app/StoreNotices.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/Log.h"
#include "engine/draw/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/tables/GameData.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GameHarness.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The notice shown over the game, or "" when there is none.
std::string shownNotice() {
    Scene* scene = Director::getInstance().getRunningScene();
    const auto* label = scene ? dynamic_cast<const Label*>(scene->getChildByName("ScreenNotice")) : nullptr;
    return label ? label->getString() : "";
}

std::string text(int index) {
    return GameData::getShareGameData()->fnFindLanguageByIndex(index);
}

// Writes beyond the size the log has now fail, as on a full disk; a limit of 0 room lifts it.
void limitFiles(const std::string& log, bool full) {
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = full ? static_cast<rlim_t>(fs::file_size(log)) : limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// A frame that saves a value of its own (the game saves its own too, now and then).
void saveInAFrame(GameHarness& harness, StoreNotices& notices, int value, const std::string& key = "Probe") {
    harness.store().setIntegerForKey(key, value);
    harness.store().flush();
    harness.step(1);
    notices.update();
}

TEST(StoreNoticesTest, AFullDiskIsToldWhilePlayGoesOnAndSavedAgainOnceThereIsRoom) {
    QM_SKIP_WITHOUT_PROCESSES();
    const ChildOutcome outcome = runInChild([] {
        signal(SIGXFSZ, SIG_IGN);
        std::string report;
        GameHarness harness(returningPlayer());
        harness.bootToPlay();
        StoreNotices notices;
        notices.tellOpening(fs::path(harness.storePath()).parent_path().string());
        saveInAFrame(harness, notices, 1);
        report += shownNotice().empty() ? "none" : "shown";

        limitFiles(harness.storePath() + "-wal", true);
        saveInAFrame(harness, notices, 2);
        report += shownNotice() == text(902) ? " | not saved" : " | ?";
        // Play goes on; the failures that follow are not told again.
        harness.runFor(10.0);
        saveInAFrame(harness, notices, 3);
        // Set only while the disk is full: kept until it can be written.
        saveInAFrame(harness, notices, 7, "SetWhileFull");
        report += harness.board() != nullptr && shownNotice() == text(902) ? " playing" : " ?";
        report += " " + std::to_string(harness.store().isSavingProgress());

        limitFiles(harness.storePath() + "-wal", false);
        saveInAFrame(harness, notices, 4);
        report += shownNotice() == text(903) ? " | saved again" : " | ?";
        harness.runFor(5.1);
        report += shownNotice().empty() ? " gone" : " still";
        // What a kill would leave now: everything set during the failures is in the files.
        const std::string copy = harness.storePath() + ".copy";
        for (const char* suffix : {"", "-wal"}) {
            fs::copy_file(harness.storePath() + suffix, copy + suffix);
        }
        SettingsStore copied;
        copied.open(copy);
        report += " " + std::to_string(copied.getIntegerForKey("Probe"));
        report += " " + std::to_string(copied.getIntegerForKey("SetWhileFull"));
        report += " " + std::to_string(copied.getIntegerForKey("Tutorial"));
        return report;
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.report, "none | not saved playing 0 | saved again gone 4 7 10000");
}

TEST(StoreNoticesTest, ADamagedProfileIsToldWithWhereTheOldFileIsKept) {
    GameHarness harness(returningPlayer());
    const std::string store = harness.storePath();
    SettingsStore::shared().close();
    std::ofstream(store, std::ios::binary | std::ios::trunc) << "not a store";
    SettingsStore::shared().open(store);
    ASSERT_EQ(SettingsStore::shared().opening(), SettingsStore::Opening::SetAside);
    const std::string aside = SettingsStore::shared().setAsidePath();
    harness.bootToTitle();
    StoreNotices notices;
    notices.tellOpening(fs::path(store).parent_path().string());
    EXPECT_EQ(shownNotice(), format(text(904).c_str(), aside.c_str()));
    EXPECT_NE(shownNotice().find(aside), std::string::npos);
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a store");
    // A notice that goes by itself, not one that covers the game for good.
    harness.runFor(16.0);
    EXPECT_EQ(shownNotice(), "");
}

}  // namespace
}  // namespace qm::test
