/*
 * Runs the encyclopedia popup, its close-up view and the new-pet popup inside a whole game started
 * with five discovered pets, two of them already noted as seen in the settings store. Tests open
 * popups through the popup manager, let the opening settle, press buttons or tap, then read the
 * popup stack, the labels, the store and the recorded host calls. The popups share one flag on the
 * root: opening the new-pet popup sets it, and the next encyclopedia visit uses it up to choose
 * where the list starts. The last test builds its own game from a changed language file.
 */
#include "game/popups/GamePopupEncyclopedia.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/host/RecordingJavaHost.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupCloserLook.h"
#include "game/popups/GamePopupEncyclopediaItem.h"
#include "game/popups/GamePopupNewPetOpen.h"
#include "game/popups/GamePopupRandomBuff.h"
#include "game/tables/GameData.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/PopupGameFixture.h"

namespace {

using qm::test::PopupFixture;
using qm::test::worldCentre;

// Pets 1 to 5 discovered, 1 and 2 already looked at in the encyclopedia.
qm::test::BoardStart fivePets() {
    return qm::test::noTimeAway(12, "600", 5);
}

void seenOneAndTwo(qm::SettingsStore& store) {
    // Seen pets are kept as numbers joined by '#'. The first test reads the same key back after a
    // visit, so the odd spelling has to stay as it is.
    store.setStringForKey("EncyclopediaVIew", "1#2");
}

tagPETDATA* pet(int number) {
    // Two calls with one number must give the same pointer, because a later test compares the
    // popup's pet with pet(10) by address.
    return GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
}

class GamePopupEncyclopediaTest : public ::testing::Test {
protected:
    // The tests call this again after closeTop instead of keeping the old reference, since closing
    // a popup can release it.
    GamePopupEncyclopedia& open() {
        f.popups().fnGamePopupEncyclopedia();
        f.settle();
        auto* popup = dynamic_cast<GamePopupEncyclopedia*>(f.popups().fnFindPopup(POPUP_ENCYCLOPEDIA));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    void closeTop() {
        // The back key closes whatever is on top of the stack. Settling lets the shrink end,
        // because a popup that is still closing refuses to open again.
        f.harness.backKey();
        f.settle();
    }
    std::vector<std::string> unlocked() const {
        std::vector<std::string> ids;
        // Gathers the first argument of the recorded unlock calls. The records are not cleared
        // within a test here, so the counts below add up over the earlier openings.
        for (const qm::JavaCall& call : f.harness.hostCalls("fnAchievementUnlock")) {
            ids.push_back(std::get<std::string>(call.args.at(0)));
        }
        return ids;
    }

    // The store is filled through a function handed to the fixture, so the seen list is in place
    // before a test opens the encyclopedia. GoogleTest makes a new object for each test, which
    // keeps visits in one test from marking pets in another.
    PopupFixture f{fivePets(), seenOneAndTwo};
};

TEST_F(GamePopupEncyclopediaTest, RowsShowDiscoveredPetsAndMarkThoseSeenForTheFirstTime) {
    GamePopupEncyclopedia& popup = open();
    const auto& items = popup.getItems();
    // Undiscovered pets get a row too; they just lack the button for a closer look.
    ASSERT_EQ(items.size(), 30u);
    EXPECT_EQ(popup.getList()->getItems().size(), 30u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const bool discovered = i < 5;
        EXPECT_EQ(items[i]->getPetData()->number, static_cast<int>(i) + 1);
        EXPECT_EQ(items[i]->getCloserLookBtn() != nullptr, discovered);
        // Only the discovered pets not seen before (3, 4 and 5) carry the new mark.
        EXPECT_EQ(items[i]->getNewMark() != nullptr, i >= 2 && i < 5);
    }
    // Nothing has been pressed yet: opening the encyclopedia is enough to store pets 3, 4 and 5 as
    // seen.
    EXPECT_EQ(f.harness.store().getStringForKey("EncyclopediaVIew"), "1#2#3#4#5");

    // Looking closer hides the pet's mark; any touch closes the close-up.
    f.press(items[2]->getCloserLookBtn());
    EXPECT_EQ(f.harness.popupStack(), (std::vector<int>{POPUP_ENCYCLOPEDIA, POPUP_CLOSER_LOOK}));
    // The mark is hidden, not removed, so it has to exist before its visibility can be read.
    ASSERT_NE(items[2]->getNewMark(), nullptr);
    EXPECT_FALSE(items[2]->getNewMark()->isVisible());
    auto* closer = dynamic_cast<GamePopupCloserLook*>(f.popups().fnFindPopup(POPUP_CLOSER_LOOK));
    ASSERT_NE(closer, nullptr);
    ASSERT_NE(closer->getTree(), nullptr);
    // Row index 2 is pet 3, whose text has the index 303.
    EXPECT_EQ(closer->getDescription()->getString(),
              GameData::getShareGameData()->fnFindLanguageByIndex(303));
    f.harness.tap(worldCentre(closer->getTree()));
    // One frame is enough here: the close-up is off the stack and released without a settle.
    f.harness.step();
    EXPECT_EQ(f.harness.popupStack(), std::vector<int>{POPUP_ENCYCLOPEDIA});
    EXPECT_EQ(f.popups().fnFindPopup(POPUP_CLOSER_LOOK), nullptr);

    // Built again (reopened lower in the stack), it keeps one row per pet.
    popup.fnInit();
    // A rebuild that added to the old rows would give 60 here.
    EXPECT_EQ(popup.getList()->getItems().size(), 30u);

    // The next visit shows no mark: the flags were stored.
    closeTop();
    const auto& again = open().getItems();
    for (const auto& item : again) {
        EXPECT_EQ(item->getNewMark(), nullptr) << item->getPetData()->number;
    }
}

TEST_F(GamePopupEncyclopediaTest, ANewPetOpensTheNextVisitAtTheLastDiscoveredPetOnce) {
    // Sets by hand the flag that the new-pet popup sets when it opens.
    f.root().setEncyclopediaNewOpen(true);
    GamePopupEncyclopedia& popup = open();
    // Pet 5, the last discovered, stands in the middle of the list.
    const float listMiddle = worldCentre(popup.getList()).y;
    // Index 4 is pet 5, as rows count from zero and pets from one.
    EXPECT_NEAR(worldCentre(popup.getItems()[4].get()).y, listMiddle, 1.0f);
    // Opening the popup clears the flag, which is why the jump happens for one visit.
    EXPECT_FALSE(f.root().getEncyclopediaNewOpen());

    closeTop();
    GamePopupEncyclopedia& later = open();
    // Without the flag the list does not jump, and pet 5 lies more than 100 units below the
    // middle.
    EXPECT_LT(worldCentre(later.getItems()[4].get()).y, listMiddle - 100);
}

TEST(GamePopupEncyclopediaRules, ScrollTargetAndNameLine) {
    struct Target {
        int lastDiscovered;
        int item;
    };
    // The pairs sit at the edges of the rule: 0 and 2 give -1, 3 and 27 come back unchanged, and
    // 29 is held at 27.
    for (const Target t : {Target{0, -1}, Target{2, -1}, Target{3, 3}, Target{27, 27}, Target{29, 27}}) {
        EXPECT_EQ(GamePopupEncyclopedia::fnScrollTarget(t.lastDiscovered), t.item) << t.lastDiscovered;
    }
    // The number is padded with zeros to three digits, so 7 becomes 007 and 12 becomes 012.
    EXPECT_EQ(GamePopupEncyclopediaItem::fnNameLine(7, "Mossnewt"), "007 Mossnewt");
    // A name with format codes must come out letter for letter; used as a format it would ask for
    // arguments that are not there.
    EXPECT_EQ(GamePopupEncyclopediaItem::fnNameLine(9, "%s%n"), "009 %s%n");
    EXPECT_EQ(GamePopupEncyclopediaItem::fnNameLine(12, "Fin"), "012 Fin");
}

TEST_F(GamePopupEncyclopediaTest, TheNewPetPopupAnnouncesThePetAndUnlocksEveryFifthNumber) {
    f.popups().fnGamePopupNewPetOpen(pet(10));
    f.settle();
    EXPECT_EQ(f.harness.popupStack(), std::vector<int>{POPUP_NEW_PET_OPEN});
    EXPECT_TRUE(f.root().getEncyclopediaNewOpen());
    EXPECT_EQ(unlocked(), std::vector<std::string>{"CgkIqm0000000EAIQDw"});
    auto* popup = dynamic_cast<GamePopupNewPetOpen*>(f.popups().fnFindPopup(POPUP_NEW_PET_OPEN));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getPetData(), pet(10));
    EXPECT_FALSE(popup->getCloseBtn()->isVisible());
    std::vector<std::string> texts;
    for (const qm::Node* child : popup->getBody()->getChildren()) {
        // Looks at direct children of the body and keeps the labels, so text inside buttons or
        // nested nodes is left out.
        if (const auto* label = dynamic_cast<const qm::Label*>(child)) {
            texts.push_back(label->getString());
        }
    }
    GameData* data = GameData::getShareGameData();
    // The order of the labels does not matter, but there must be exactly these four.
    EXPECT_THAT(texts, ::testing::UnorderedElementsAre(data->fnFindLanguageByIndex(426),
                                                       data->fnFindLanguageByIndex(110), "No. 10",
                                                       data->fnFindLanguageByIndex(310)));
    EXPECT_NE(popup->getPetWorldPosition(), qm::Vec2());
    const std::size_t children = popup->getBody()->getChildrenCount();
    // Filling the popup a second time has to replace the content, not add to it.
    popup->fnInit(pet(10));
    EXPECT_EQ(popup->getBody()->getChildrenCount(), children);

    // Announcing it again while it is on top does nothing, not even the unlock.
    f.popups().fnGamePopupNewPetOpen(pet(10));
    EXPECT_EQ(unlocked().size(), 1u);

    f.press(popup->getOKBtn());
    // The popup leaves the stack at the press, while its release is checked after the settle.
    EXPECT_TRUE(f.harness.popupStack().empty());
    f.settle();
    EXPECT_EQ(f.popups().fnFindPopup(POPUP_NEW_PET_OPEN), nullptr);

    // Pet 6 is no multiple of five and a null pet has no number, so the count stays at the one
    // unlock from pet 10.
    f.popups().fnGamePopupNewPetOpen(pet(6));
    f.popups().fnGamePopupNewPetOpen(nullptr);
    EXPECT_EQ(unlocked().size(), 1u);
}

TEST_F(GamePopupEncyclopediaTest, DuringTheTutorialTheNewPetPopupClosesOnlyAtItsStep) {
    struct Case {
        eTUTORIAL_NUM step;
        bool closes;
    };
    // Step 13 still refuses the OK button; step 14 and the finished tutorial accept it.
    for (const Case c :
         {Case{TUTORIAL_STEP_13, false}, Case{TUTORIAL_STEP_14, true}, Case{TUTORIAL_FINISH, true}}) {
        SCOPED_TRACE(c.step);
        GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(c.step);
        f.popups().fnGamePopupNewPetOpen(pet(5));
        f.settle();
        ASSERT_EQ(f.harness.popupStack(), std::vector<int>{POPUP_NEW_PET_OPEN});
        f.press(f.popups().fnFindPopup(POPUP_NEW_PET_OPEN)->getOKBtn());
        EXPECT_EQ(f.harness.popupStack().empty(), c.closes);
        // After step 13 the popup is still open, so the tutorial is ended and the popup closed by
        // hand before the next case. In the other cases the popup has already left the stack.
        GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_FINISH);
        f.popups().fnClosePopup(POPUP_NEW_PET_OPEN);
        f.settle();
    }
}

// Texts that look like formats are shown as they stand; only their first placeholder of the expected
// kind is filled.
TEST(GamePopupTextsTest, FormatLikeTextsNeverActAsFormats) {
    // Declared before the fixture, so it is destroyed after it and the files outlast the game that
    // reads them.
    qm::test::AssetPackCopy pack;
    // Binary mode keeps the carriage returns of the file, which is why the replaced rows end in
    // one too.
    std::ifstream in(std::string(QM_ASSET_DIR) + "/language/Language_en.csv", std::ios::binary);
    std::string line;
    std::string language;
    // Used as a printf format, this text would pad a number to 999999 characters and write through
    // an argument at %n.
    const std::string attack = "%999999d %s%n%d %s";
    while (std::getline(in, line)) {
        for (const char* index : {"428,", "648,", "664,"}) {
            // A match at position 0 means the row starts with the index; the comma keeps 428 from
            // matching a longer number such as 4280.
            if (line.rfind(index, 0) == 0) {
                line = std::string(index) + attack + "\r";
            }
        }
        language += line + "\n";
    }
    pack.write("language/Language_en.csv", language);
    qm::test::BoardStart start = qm::test::noTimeAway(12, "600", 10);
    start.assetRoot = pack.root();
    // The game must start after the changed file is written and the asset root is set, or it would
    // load the usual texts.
    PopupFixture f(start);

    f.popups().fnGamePopupNewPetOpen(pet(10));
    auto* popup = dynamic_cast<GamePopupNewPetOpen*>(f.popups().fnFindPopup(POPUP_NEW_PET_OPEN));
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> texts;
    for (const qm::Node* child : popup->getBody()->getChildren()) {
        if (const auto* label = dynamic_cast<const qm::Label*>(child)) {
            texts.push_back(label->getString());
        }
    }
    // The plain %d takes the pet number 10. The wide %999999d does not count as the placeholder,
    // %n shows as a line break, and both %s stay.
    EXPECT_THAT(texts, ::testing::Contains("%999999d %s\n10 %s"));
    f.popups().fnClosePopup(POPUP_NEW_PET_OPEN);
    f.settle();

    f.popups().fnGamePopupRandomBuff(BUFF_COIN_GIFT);
    auto* offer = dynamic_cast<GamePopupRandomBuff*>(f.popups().fnFindPopup(POPUP_RANDOM_BUFF));
    ASSERT_NE(offer, nullptr);
    const std::string amount =
        GameUserData::getShareGameUserData()->fnGetCashString(GamePopupRandomBuff::fnCoinGiftAmount());
    // This text expects a string, so the first %s takes the amount, while both number codes and
    // the second %s stay as written.
    EXPECT_EQ(offer->getOfferLabel()->getString(), "%999999d " + amount + "\n%d %s");
}

}  // namespace
