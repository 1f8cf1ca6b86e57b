// The popups over damaged data: a pack without the popup atlases, and a language file whose every
// text looks like a printf format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "game/popups/GamePopupAddField.h"
#include "game/popups/GamePopupExit.h"
#include "game/popups/GamePopupGooglePlay.h"
#include "game/popups/GamePopupLevelUp.h"
#include "game/popups/GamePopupOption.h"
#include "game/popups/GamePopupWelcome.h"
#include "tests/support/AssetPackCopy.h"
#include "tests/support/PopupFixture.h"

namespace {

namespace fs = std::filesystem;
using qm::test::BoardStart;
using qm::test::PopupTest;
using qm::test::showsText;

// A copy of the generated pack, changed by the test before the game boots from it.
class PackCopy {
protected:
    // Members are built before the constructor body runs, so the change works on a finished copy
    // of the pack.
    explicit PackCopy(const std::function<void(const fs::path&)>& change) { change(pack_.path("")); }
    BoardStart start() const {
        BoardStart s = qm::test::noTimeAway(12, "600", 1);
        s.assetRoot = pack_.root();
        return s;
    }

    qm::test::AssetPackCopy pack_;
};

// Every opener of these popups, in turn.
void openEach(const std::function<void(ePOPUP_NUMBER)>& check) {
    GamePopupMgr& popups = *GamePopupMgr::getShareGamePopupMgr();
    tagLEVELDATA level{7, "500", true};
    // The lambdas capture locals by reference, so they must run before this function returns, as
    // the loop below does.
    const std::pair<ePOPUP_NUMBER, std::function<void()>> openers[] = {
        {POPUP_LEVEL_UP, [&] { popups.fnGamePopupLevelUp(&level); }},
        {POPUP_WELCOME, [&] { popups.fnGamePopupWelcome("1200"); }},
        {POPUP_ADD_FIELD, [&] { popups.fnGamePopupAddField(); }},
        {POPUP_FIELD_FULL, [&] { popups.fnGamePopupFieldFull(); }},
        {POPUP_OPTION, [&] { popups.fnGamePopupOption(); }},
        {POPUP_GOOGLE_PLAY, [&] { popups.fnGamePopupGooglePlay(); }},
        {POPUP_EXIT, [&] { popups.fnGamePopupExit(); }},
    };
    for (const auto& [number, open] : openers) {
        open();
        check(number);
    }
}

// Returns void because the ASSERT macros need that; a failed one leaves this function only, not
// its caller.
void removePopupAtlases(const fs::path& pack) {
    for (const char* file : {"popup_01.plist", "popup_01.png", "popup_02.plist", "popup_02.png"}) {
        ASSERT_TRUE(fs::remove(pack / "img/popup" / file)) << file;
    }
}

// The order of the bases matters: PackCopy is built first, so the pack is already copied and
// changed when start() is called for PopupTest. It is also destroyed last, which keeps the files
// in place while the game shuts down.
class PopupAtlasMissingTest : private PackCopy, public PopupTest {
protected:
    PopupAtlasMissingTest() : PackCopy(removePopupAtlases), PopupTest(start()) {}
};

TEST_F(PopupAtlasMissingTest, PopupsOpenWithoutTheirFramesAndTheBackKeyClosesThem) {
    // Each popup is closed before the next one opens, so the stack holds exactly one number at
    // every check.
    openEach([this](ePOPUP_NUMBER number) {
        ASSERT_EQ(stack(), std::vector<int>{number});
        GamePopupBase* shown = popups().fnFindPopup(number);
        ASSERT_NE(shown, nullptr) << number;
        EXPECT_EQ(shown->getBody(), nullptr) << number;
        EXPECT_EQ(shown->getCurtain(), nullptr) << number;
        harness().step(2);
        harness().backKey();
        EXPECT_TRUE(stack().empty()) << number;
        // The stack empties with the key press itself, while the lookup is checked two steps
        // later.
        harness().step(2);
        EXPECT_EQ(popups().fnFindPopup(number), nullptr) << number;
    });
    for (const char* atlas : {"popup_01", "popup_02"}) {
        const std::string line = std::string("SpriteFrameCache: cannot read img/popup/") + atlas + ".plist";
        // Seven popups were opened, yet each atlas may be reported once only: a failed read must
        // not fill the log at every opening.
        EXPECT_EQ(std::count(harness().log().begin(), harness().log().end(), line), 1) << atlas;
    }
    EXPECT_EQ(fixture.cash(), "600");
    // The board must still take a pet after all the frameless popups, so nothing of them may keep
    // blocking it.
    EXPECT_TRUE(fixture.board().fnAddPet(fixture.pet(1)));
    harness().runFor(1.0);
    EXPECT_TRUE(stack().empty());
}

// "%n" in the file is the file's own line break; the rest must reach the screen as it stands.
constexpr const char* kAttackInFile = "%s%n%999999d %d%%";
// If such a text were used as a format, %s would read an argument nobody passed, %999999d would
// pad a number to 999999 characters and %% would shrink to one sign. Equality with this string
// rules out all three.
constexpr const char* kAttackShown = "%s\n%999999d %d%%";

// Keeps the header line and each index up to the first comma and replaces the rest, so a line
// "451,Hello" becomes 451 followed by the attack text. Lines without a comma are dropped.
void attackEveryText(const fs::path& pack) {
    const fs::path file = pack / "language/Language_en.csv";
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::ostringstream out;
    out << line << '\n';
    while (std::getline(in, line)) {
        const std::size_t comma = line.find(',');
        if (comma != std::string::npos) {
            out << line.substr(0, comma) << ',' << kAttackInFile << '\n';
        }
    }
    // The input is closed first, because the next statement truncates the same file.
    in.close();
    std::ofstream(file, std::ios::trunc) << out.str();
}

// Relies on the same base order as the atlas fixture: the language file is rewritten before the
// game boots.
class PopupFormatTextTest : private PackCopy, public PopupTest {
protected:
    PopupFormatTextTest() : PackCopy(attackEveryText), PopupTest(start()) {}
};

TEST_F(PopupFormatTextTest, TextsThatLookLikeFormatsAreShownAsTheyStand) {
    // Proves that the changed file was really loaded; without this the comparisons below would
    // mean little.
    ASSERT_EQ(qm::test::languageText(451), kAttackShown);
    openEach([this](ePOPUP_NUMBER number) {
        GamePopupBase* shown = popups().fnFindPopup(number);
        ASSERT_NE(shown, nullptr) << number;
        EXPECT_EQ(shown->getTitleLabel()->getString(), kAttackShown) << number;
        settle(1.5);
        harness().backKey();
        settle();
    });
    // Opens all of them again without closing any, so that each can be looked up below.
    openEach([](ePOPUP_NUMBER) {});
    // The 7 is the level that openEach passes in, which must still appear among the damaged texts.
    EXPECT_TRUE(showsText(popups().fnFindPopup(POPUP_LEVEL_UP), "7"));
    EXPECT_TRUE(
        showsText(popups().fnFindPopup(POPUP_OPTION), "ver." + qm::Application::shared().getVersion()));
    EXPECT_EQ(popup<GamePopupGooglePlay>(POPUP_GOOGLE_PLAY)->getRowLabel(0)->getString(), kAttackShown);
    EXPECT_EQ(popup<GamePopupExit>(POPUP_EXIT)->getYesBtn()->getTitleText(), kAttackShown);
}

}  // namespace
