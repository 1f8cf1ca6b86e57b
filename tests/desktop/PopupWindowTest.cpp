// The missions, encyclopedia, new-pet and random-buff popups drawn in a real window over a returning
// player's board. Set QM_POPUP_SCREENSHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/app/sdl/DesktopRunner.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GamePlayMerge.h"
#include "game/core/AppDelegate.h"
#include "game/core/GameBase.h"
#include "game/core/GameTeardown.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "tests/desktop/WindowTestSupport.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

// Opens popups one after another inside the running game, photographs each, and then judges the
// saved pictures by colour shares in chosen regions. The fixture first writes a profile into the
// shared settings store; play() then launches the game, leaves the title and steps through a list
// of PopupShot entries from the frame callback. The paths it collects in files_ keep the order of
// that list, so the checks after the loop can find a picture by its index.
constexpr int kWidth = 450;
constexpr int kHeight = 800;
// 450 / 720 = 0.625, and 1280 * 0.625 = 800, so one factor serves both axes. Changing only one
// window dimension would break the conversions below.
constexpr double kScale = static_cast<double>(kWidth) / 720.0;

int px(double designX) {
    return static_cast<int>(designX * kScale);
}
// Flips the axis, since picture rows count from the top: py(700) is 800 - 437.5, cut to row 362,
// while py(560) is row 450. The higher design point therefore comes first when a region is passed
// to share().
int py(double designY) {
    return static_cast<int>(kHeight - designY * kScale);
}

bool isLight(const Picture::Pixel& p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

// One step for play(): the name becomes part of the file name, open shows the popup, and number is
// the id used to close it again, so it must match the popup that open creates.
struct PopupShot {
    std::string name;
    std::function<void(GamePopupMgr&)> open;
    int number;
};

class PopupWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) {
            GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
        }
        const char* keep = std::getenv("QM_POPUP_SCREENSHOTS");
        // An unset variable and an empty one both fall back to the temporary folder.
        shots_ = keep != nullptr && *keep != '\0' ? std::string(keep) : folder_.path();
        FileUtils::shared().setAssetRoot(QM_ASSET_DIR);
        FileUtils::shared().setWritablePath(folder_.path());
        // This is the shared store, not a local one, and it must be filled before play() launches
        // the game on it.
        SettingsStore& store = SettingsStore::shared();
        ASSERT_TRUE(store.open(folder_.path() + "/settings.sqlite"));
        store.setBoolForKey("UserFirstSetting", true);
        store.setIntegerForKey("Tutorial", 10000);
        store.setIntegerForKey("OpenTileNumber", 6);
        store.setIntegerForKey("MaximumPet", 8);
        store.setStringForKey("Cash", "123456");
        // Entries are split by # and start with cell!pet, where a cell is y * 10 + x: 12!6 puts
        // pet 6 at x 2, y 1. The six entries match the six open tiles set above.
        store.setStringForKey("SaveData", "0!1!0#1!2!0#2!3!0#10!4!0#11!5!0#12!6!0");
        store.setStringForKey("EncyclopediaVIew", "1#2#3#4");
        store.setIntegerForKey("Achievement_2_Count", 12);
        store.flush();
    }

    void TearDown() override {
        // Repeats the cleanup that ends play(), because a failed assertion can leave play() before
        // reaching it.
        destroyGameSingletons();
        resetEngine();
    }

    // Plays from the title to the board, then opens each popup in turn and takes its picture once its
    // opening animation is over.
    void play(const std::vector<PopupShot>& popups) {
        DesktopWindowSettings settings;
        settings.title = "popups";
        settings.width = kWidth;
        settings.height = kHeight;
        settings.resizable = false;
        // Unpaced frames run as fast as they are drawn, so the waits below are measured in the
        // window's virtual time, not in real seconds.
        settings.paced = false;
        DesktopRunner runner(application_, settings);
        std::string error;
        bool noDisplay = false;
        ASSERT_TRUE(runner.open(error, noDisplay)) << error;
        ASSERT_TRUE(runner.launch());
        bool left = false;
        double openedAt = -1;
        std::size_t next = 0;
        // Runs as a small state machine across frames. left records that the title was dismissed,
        // openedAt is negative while no popup is up, and next is the popup being handled.
        // Returning false ends the loop.
        runner.run([&](DesktopRunner& window) {
            const double now = window.getVirtualTime();
            GamePlayMerge* board = GameBase::getShareGameBase()->getGamePlayMerge();
            // The left flag makes the fade-out start only once, though the title still exists for
            // some frames afterwards.
            if (!left && board != nullptr && board->fnTitleExist() && now > 1.0) {
                board->fnTitleFadeOut();
                left = true;
            }
            // Nothing opens until the title is really gone. The same test ends the loop once next
            // has passed the last popup.
            if (!left || board == nullptr || board->fnTitleExist() || next >= popups.size()) {
                return next < popups.size();
            }
            GamePopupMgr& manager = *GamePopupMgr::getShareGamePopupMgr();
            if (openedAt < 0) {
                // The HUD loads its atlas when it is built; the buff pictures come from it.
                GameImageMgr::getShareGameImageMgr()->fnImageFileReadPlist("img/ui/ui.plist",
                                                                           "img/ui/ui.png");
                popups[next].open(manager);
                openedAt = now;
            } else if (files_.size() == next && now > openedAt + 1.0) {
                const std::string file = shots_ + "/popup-" + popups[next].name + ".png";
                EXPECT_TRUE(window.getRenderer()->saveScreenshot(file)) << file;
                // Added even when saving failed, so that indices stay in step with the list and
                // the loop can advance.
                files_.push_back(file);
                manager.fnClosePopup(popups[next].number);
            } else if (files_.size() > next && now > openedAt + 1.5) {
                ++next;
                openedAt = -1;
            }
            return now < 60.0;
        });
        // The game's nodes go before the renderer and its context.
        destroyGameSingletons();
        resetEngine();
    }

    // Every picture shows a popup: not blank, its light body in the middle of the screen over the
    // dimmed board.
    void expectEveryBodyDrawn() const {
        // The region spans columns 75 to 375 and rows 362 to 450, and more than a fifth of it must
        // be light. An unreadable picture has already failed in picture(), so it is only skipped
        // here.
        for (std::size_t i = 0; i < files_.size(); ++i) {
            SCOPED_TRACE(files_[i]);
            const Picture shot = picture(i);
            if (shot.rgba.empty()) {
                continue;
            }
            EXPECT_GT(shot.colourCount(), 200u) << "the popup looks blank";
            EXPECT_GT(shot.share(px(120), py(700), px(600), py(560), isLight), 0.2);
        }
    }

    Picture picture(std::size_t i) const {
        Picture shot;
        EXPECT_TRUE(loadPng(files_.at(i), shot)) << files_.at(i);
        return shot;
    }

    AppDelegate application_;
    TempFolder folder_;
    std::string shots_;
    std::vector<std::string> files_;
};

// The popup lambdas call this when they run, with the game already launched, not when the list is
// built.
tagPETDATA* pet(int number) {
    return GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
}

TEST_F(PopupWindowTest, PopupsDrawTheirFramesAndContentOverTheBoard) {
    play({
        {"missions", [](GamePopupMgr& m) { m.fnGamePopupMission(MISSION_OPEN_DAILY); }, POPUP_MISSION},
        {"achievements", [](GamePopupMgr& m) { m.fnGamePopupMission(MISSION_OPEN_ACHIEVEMENT); },
         POPUP_MISSION},
        {"encyclopedia", [](GamePopupMgr& m) { m.fnGamePopupEncyclopedia(); }, POPUP_ENCYCLOPEDIA},
        {"newpet", [](GamePopupMgr& m) { m.fnGamePopupNewPetOpen(pet(8)); }, POPUP_NEW_PET_OPEN},
        {"randombuff", [](GamePopupMgr& m) { m.fnGamePopupRandomBuff(BUFF_COIN_GIFT); }, POPUP_RANDOM_BUFF},
        {"activebuff", [](GamePopupMgr& m) { m.fnGamePopupActiveRandomBuff(BUFF_BETTER_BOX); },
         POPUP_ACTIVE_RANDOM_BUFF},
    });
    // A fatal assertion inside play() returns only from play(), so this check is what stops the
    // test when pictures are missing, before they are indexed.
    ASSERT_EQ(files_.size(), 6u);
    expectEveryBodyDrawn();
    // The missions popup's header is green, the encyclopedia's blue.
    const Picture missions = picture(0);
    const Picture encyclopedia = picture(2);
    if (!missions.rgba.empty() && !encyclopedia.rgba.empty()) {
        EXPECT_GT(missions.share(px(350), py(1000), px(435), py(960), isGreen), 0.5);
        // Requiring blue to exceed red by more than 80 keeps white and light grey from counting as
        // blue.
        const auto isBlue = [](const Picture::Pixel& p) { return p.b > 150 && p.b > p.r + 80; };
        EXPECT_GT(encyclopedia.share(px(420), py(1110), px(640), py(1080), isBlue), 0.3);
    }
}

// Follows the same path as the test above with other popups. The upgrade popup is given the point
// (360, 640), the centre of the 720 x 1280 design.
TEST_F(PopupWindowTest, OfferLevelAndExitPopupsDrawTheirFramesAndContentOverTheBoard) {
    play({
        {"levelup",
         [](GamePopupMgr& m) { m.fnGamePopupLevelUp(GameData::getShareGameData()->fnGetLevelData().at(1)); },
         POPUP_LEVEL_UP},
        {"upgrade", [](GamePopupMgr& m) { m.fnGamePopupAnimalUpgrade(pet(3), Vec2(360, 640)); },
         POPUP_ANIMAL_UPGRADE},
        {"addfield", [](GamePopupMgr& m) { m.fnGamePopupAddField(); }, POPUP_ADD_FIELD},
        {"fieldfull", [](GamePopupMgr& m) { m.fnGamePopupFieldFull(); }, POPUP_FIELD_FULL},
        {"exit", [](GamePopupMgr& m) { m.fnGamePopupExit(); }, POPUP_EXIT},
    });
    ASSERT_EQ(files_.size(), 5u);
    expectEveryBodyDrawn();
}

}  // namespace
}  // namespace qm::test
