// Starts the real game executable in a window (under Xvfb in the test run) and checks what its
// screenshots show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/SettingsStore.h"
#include "tests/desktop/WindowTestSupport.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 800;
// Design points (720 x 1280) per screenshot pixel.
constexpr double kScale = static_cast<double>(kWidth) / 720.0;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Screenshot pixel of a design point (y up).
int px(double designX) {
    return static_cast<int>(designX * kScale);
}
int py(double designY) {
    return static_cast<int>(kHeight - designY * kScale);
}

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) {
            GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
        }
        ASSERT_FALSE(folder_.path().empty());
        data_ = folder_.path() + "/data";
    }

    // Runs the game; returns its exit status, with stdout and stderr kept.
    // No sound card is needed: SDL's dummy audio driver stands in.
    int runGame(const std::string& arguments, const std::string& size = "450x800") {
        const std::string command = "SDL_AUDIODRIVER=dummy timeout 120 '" QM_GAME_PATH
                                    "' --assets '" QM_ASSET_DIR "' --data '" +
                                    data_ + "' --size " + size + " --seed 7 " + arguments + " >'" +
                                    folder_.path() + "/out.txt' 2>'" + folder_.path() + "/err.txt'";
        const int status = std::system(command.c_str());
        out_ = readFile(folder_.path() + "/out.txt");
        err_ = readFile(folder_.path() + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Picture screenshot(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(loadPng(folder_.path() + "/" + name, picture)) << name << "\n" << out_ << err_;
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        return picture;
    }

    // A returning player, tutorial done, with that many open tiles holding that board.
    bool writeProfile(int openTiles, int maximumPet, const std::string& saveData) {
        std::filesystem::create_directories(data_);
        SettingsStore store;
        if (!store.open(data_ + "/settings.sqlite")) {
            return false;
        }
        store.setBoolForKey("UserFirstSetting", true);
        store.setIntegerForKey("Tutorial", 10000);
        store.setIntegerForKey("OpenTileNumber", openTiles);
        store.setIntegerForKey("MaximumPet", maximumPet);
        store.setStringForKey("Cash", "123456");
        store.setStringForKey("SaveData", saveData);
        store.flush();
        store.close();
        return true;
    }

    std::string shot(double time, const std::string& name) const {
        return " --screenshot " + std::to_string(time) + ":'" + folder_.path() + "/" + name + "'";
    }

    TempFolder folder_;
    std::string data_;
    std::string out_;
    std::string err_;
};

TEST_F(GameWindowTest, FreshProfileShowsTheTitleOverWater) {
    ASSERT_EQ(runGame("--fresh" + shot(0.5, "early.png") + shot(2.0, "title.png") + " --quit-at 2.1"), 0)
        << err_;
    EXPECT_NE(out_.find("screenshot at 2.000 s"), std::string::npos) << out_;

    const Picture early = screenshot("early.png");
    const Picture title = screenshot("title.png");
    if (title.rgba.empty() || early.rgba.empty()) {
        return;
    }
    EXPECT_GT(title.colourCount(), 200u) << "the title looks blank";
    // The title background is water at its edges.
    EXPECT_GT(title.share(0, py(820), px(60), py(720), isWater), 0.8);
    EXPECT_GT(title.share(px(660), py(300), kWidth, py(200), isWater), 0.8);
    // The tile of the title sits at (364, 456): the lower half of it, under the pet, is green.
    EXPECT_GT(title.share(px(250), py(420), px(480), py(330), isGreen), 0.6);
    // The start button at (360, 250) pops in after 0.9375 s: its lettering is sharp.
    EXPECT_GT(title.contrast(px(260), py(280), px(460), py(220)), 120);
    EXPECT_LT(early.contrast(px(260), py(280), px(460), py(220)), 60)
        << "the start button shows before its pop-in";
    EXPECT_LT(early.share(px(250), py(420), px(480), py(330), isGreen), 0.2)
        << "the tile shows before its pop-in";
}

TEST_F(GameWindowTest, PreparedProfileShowsPetsOnTheBoard) {
    // Cells are y * 10 + x; the first open tiles are (0..2, 0..1), then 20, 21, 22.
    ASSERT_TRUE(writeProfile(3, 6, "0!1!0#1!2!0#2!3!0#10!4!0#11!5!0#12!6!0"));
    ASSERT_EQ(runGame(shot(6.0, "board.png") + " --quit-at 6.1"), 0) << err_;
    const Picture board = screenshot("board.png");
    if (board.rgba.empty()) {
        return;
    }
    EXPECT_GT(board.colourCount(), 200u);
    // Water below the board.
    EXPECT_GT(board.share(0, py(150), px(600), py(60), isWater), 0.7);
    // The board's tiles: green where an open tile without a pet stands, pets over the others.
    const double tileGreen = board.share(px(110), py(850), px(250), py(790), isGreen);
    EXPECT_GT(tileGreen, 0.0);
    // A pet covers its tile's middle with its own colours: not all green, not water.
    const auto notGreenNorWater = [](const Picture::Pixel& p) { return !isGreen(p) && !isWater(p); };
    EXPECT_GT(board.share(px(120), py(900), px(240), py(780), notGreenNorWater), 0.2)
        << "no pet drawn on the first tile";
    // The pet's number label at the tile's lower right corner: dark glyphs on a light badge.
    EXPECT_GT(board.contrast(px(184), py(805), px(224), py(763)), 100) << "no number label drawn";
}

// A second game on a profile another game holds opens its window only to say so, in the game's
// words at the top of a plain screen, and closes with a failure, the profile untouched.
TEST_F(GameWindowTest, AProfileInUseIsToldInTheWindowAndTheGameClosesWithoutTouchingIt) {
    ASSERT_TRUE(writeProfile(3, 6, "0!1!0"));
    const std::string file = readFile(data_ + "/settings.sqlite");
    SettingsStore holder;
    ASSERT_TRUE(holder.open(data_ + "/settings.sqlite"));
    ASSERT_EQ(runGame("--fresh" + shot(1.0, "in-use.png")), 1);
    EXPECT_NE(err_.find("is in use by another running game"), std::string::npos) << err_;
    const Picture shown = screenshot("in-use.png");
    if (!shown.rgba.empty()) {
        const auto light = [](const Picture::Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
        EXPECT_GT(shown.share(0, 0, kWidth, kHeight / 4, light), 0.002) << "no notice at the top";
        EXPECT_EQ(shown.share(0, kHeight / 4, kWidth, kHeight, light), 0.0) << "more than the notice drawn";
    }
    holder.close();
    EXPECT_TRUE(readFile(data_ + "/settings.sqlite") == file) << "the profile changed";
}

// The board with every tile open and full, under the HUD, as it looked before its pictures were
// packed onto shared atlas pages; the reference was saved by the same command. Texture filtering
// may move an edge pixel by a step, not a picture.
TEST_F(GameWindowTest, FullBoardLooksAsItsReference) {
    std::string board;
    for (int cell = 0; cell < 100; ++cell) {
        board +=
            (board.empty() ? "" : "#") + std::to_string(cell) + "!" + std::to_string(cell % 12 + 1) + "!0";
    }
    ASSERT_TRUE(writeProfile(1000, 12, board));
    ASSERT_EQ(runGame(shot(6.0, "full.png") + " --quit-at 6.1", "270x480"), 0) << err_;
    Picture reference;
    Picture picture;
    ASSERT_TRUE(loadPng(QM_SOURCE_DIR "/tests/desktop/reference/full-board.png", reference));
    ASSERT_TRUE(loadPng(folder_.path() + "/full.png", picture)) << out_ << err_;
    ASSERT_EQ(picture.width, reference.width);
    ASSERT_EQ(picture.height, reference.height);
    EXPECT_LT(picture.differingShare(reference, 8), 0.001);
    EXPECT_LT(picture.meanDifference(reference), 0.25);
}

TEST(GameWindowNoDisplayTest, SaysWhatIsMissingAndFails) {
    TempFolder folder;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 '" QM_GAME_PATH
        "' --assets '" QM_ASSET_DIR "' --data '" +
        folder.path() + "/data' --fresh >/dev/null 2>'" + folder.path() + "/err.txt'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readFile(folder.path() + "/err.txt"),
              "quillmarsh: no display found (DISPLAY is not set); run it in a desktop session, without one "
              "under xvfb-run -a, or with --headless\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/data/settings.sqlite"))
        << "the profile was touched";
}

}  // namespace
}  // namespace qm::test
