/*
 * Boots a complete game in a test harness, opens the animal shop popup and checks its rows,
 * prices, purchases, free pet and closing through simulated touches. A start state is turned into
 * harness options, and a wrapper boots the game with them, opens the shop and gives the tests
 * lookups into rows, board, coins and analytics. Popups, coins and table data are reached through
 * the game's shared singletons, so the harness must be running before any of those lookups is
 * used. Button states are settled when the shop opens or a purchase goes through, so tests that
 * change the coins close and reopen the shop. Popup animations need simulated time to pass before
 * the result can be checked.
 */
#include "game/popups/GamePopupAnimalShop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/draw/FontAtlas.h"
#include "engine/draw/FontAtlasCache.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/platform/GameADSMgr.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupAnimalShopItem.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/BoardFixture.h"
#include "tests/support/NodeTouch.h"

namespace {

using qm::test::GameHarness;
using Stack = std::vector<int>;
using Row = GamePopupAnimalShopItem;

// Saved state a test starts from. Tests override single fields and keep the rest, so several
// checks below rely on these defaults, such as 100000 coins and a highest pet of 10.
struct ShopStart {
    int highest = 10;
    int basic = 1;
    std::string cash = "100000";
    // Does nothing by default instead of being empty, because shopOptions' callback calls it
    // unconditionally and calling an empty std::function throws.
    std::function<void(qm::SettingsStore&)> keys = [](qm::SettingsStore&) {};
};

// The callback holds copies of the basic pet and of the key writer, so it does not depend on how
// long the start object lives. The test's own keys are written last and can therefore override
// PetNumber.
qm::test::HarnessOptions shopOptions(const ShopStart& start) {
    const int basic = start.basic;
    return qm::test::withStoreKeys(qm::test::boardOptions(qm::test::noTimeAway(4, start.cash, start.highest)),
                                   [basic, keys = start.keys](qm::SettingsStore& store) {
                                       store.setIntegerForKey("PetNumber", basic);
                                       keys(store);
                                   });
}

// A returning player on the board with the shop opened as the HUD's shop button opens it, its
// opening spring over.
class Shop {
public:
    explicit Shop(const ShopStart& start = {}) : harness(shopOptions(start)) {
        harness.bootToPlay();
        open();
    }

    // Does not close a shop that is already open; calling it twice puts a second entry on the
    // popup stack, which the full board test uses on purpose.
    void open() {
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupAnimalShop();
        harness.runFor(0.6);
    }
    // Prices come from the tables the game has read, so a test sets the coins it needs once the
    // game runs; the buttons follow at the next opening.
    void reopenWithCash(const std::string& amount) {
        GameUserData::getShareGameUserData()->setCash(amount);
        closeAndWait();
        open();
    }
    // The wait lets the closing finish: the popup leaves the stack first, and shop() is expected
    // to return null once this time has run.
    void closeAndWait() {
        GamePopupMgr::getShareGamePopupMgr()->fnClosePopup(POPUP_ANIMAL_SHOP);
        harness.runFor(0.3);
    }
    // Null when no shop is open. The other helpers dereference the result unchecked, so call them
    // only while the shop is showing.
    GamePopupAnimalShop* shop() const {
        return dynamic_cast<GamePopupAnimalShop*>(
            GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(POPUP_ANIMAL_SHOP));
    }
    std::vector<int> numbers() const {
        std::vector<int> listed;
        for (const auto& row : shop()->getRows()) {
            listed.push_back(row->getPetData()->number);
        }
        return listed;
    }
    // Null when the pet is not listed, and tapBuy passes that on unchecked, so tap only listed
    // numbers. The pointer belongs to the shop's row list; fetch it again after a reopening.
    Row* row(int number) const {
        for (const auto& item : shop()->getRows()) {
            if (item->getPetData()->number == number) {
                return item.get();
            }
        }
        return nullptr;
    }
    // Returns the first free row, or null when the highest pet is too low for one to be offered.
    Row* freeRow() const {
        for (const auto& item : shop()->getRows()) {
            if (item->isFree()) {
                return item.get();
            }
        }
        return nullptr;
    }
    // Scrolls the row into the middle of the list, as the player would, and touches its button.
    void tapButton(Row* item) {
        qm::ListView* list = shop()->getList();
        list->jumpToItem(list->getIndex(item), qm::Vec2(0.5f, 0.5f), qm::Vec2(0.5f, 0.5f));
        qm::test::tapNode(harness, *item->getBuyBtn());
    }
    void tapBuy(int number) { tapButton(row(number)); }
    int petsOnBoard(int number) const {
        int count = 0;
        for (tagMERGETILEINFO* cell : harness.board()->fnOpenCells()) {
            count += cell->fnPetNumber() == number ? 1 : 0;
        }
        return count;
    }
    // Puts a different pet on each open cell, counting up from 1. Pet 1 is thus already on the
    // board afterwards, and petsOnBoard(1) no longer tells whether a purchase placed one.
    void fillBoard() const {
        int number = 1;
        for (tagMERGETILEINFO* cell : harness.board()->fnOpenCells()) {
            qm::test::BoardFixture::place(cell, number++);
        }
    }
    // The index is the number of earlier purchases, so 0 is the first price and 39 the fortieth.
    // An index past the end throws instead of reading beyond the list.
    static std::string price(int number, int index) {
        return qm::test::BoardFixture::pet(number)->prices.at(static_cast<std::size_t>(index));
    }
    static std::string cash() { return GameUserData::getShareGameUserData()->getCash(); }
    static std::string shown(const std::string& amount) {
        return GameUserData::getShareGameUserData()->fnGetCashString(amount);
    }
    // Yields -1 when there is no such mission, which makes the later checks fail instead of
    // passing by accident: -1 + 1 is 0, and a second lookup would still give -1.
    static int petsBoughtToday() {
        for (tagDAILYMISSION* mission : GameData::getShareGameData()->fnGetDailyMissionData()) {
            if (mission->kind == DAILY_MISSION_KIND_PET_ACQUIRED) {
                return mission->count;
            }
        }
        return -1;
    }
    const Stack& stack() const { return harness.popupStack(); }
    // Values have the form pet_count, with the count taken before the purchase. A press on an
    // enabled button is recorded even if the purchase then fails for lack of coins or room.
    std::vector<std::string> purchaseEvents() const {
        return qm::test::analyticsValues(harness, "Shop_purchase");
    }

    GameHarness harness;
};

// One start state with the rows it must give. An empty candidate set means that no row may be
// free.
struct RowsCase {
    int highest;
    int basic;
    int first;
    int last;
    int lastKnown;
    std::set<int> freeCandidates;
};

class ShopRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(ShopRowsTest, ListsFromTheBasicPetToNineAboveTheHighestAndLocksWhatIsNotYetKnown) {
    const RowsCase& c = GetParam();
    Shop shop(ShopStart{c.highest, c.basic});
    std::vector<int> expected;
    for (int n = c.first; n <= c.last; ++n) {
        expected.push_back(n);
    }
    ASSERT_EQ(shop.numbers(), expected);
    const std::string lockedName = GameData::getShareGameData()->fnFindLanguageByIndex(444);
    int freeRows = 0;
    for (const auto& row : shop.shop()->getRows()) {
        const int number = row->getPetData()->number;
        SCOPED_TRACE(number);
        ASSERT_NE(row->getBuyBtn(), nullptr);
        EXPECT_EQ(row->isKnown(), number <= c.lastKnown);
        const qm::Label* name = row->getNameLabel();
        const qm::Button* button = row->getBuyBtn();
        // Takes the name's position as its left edge and the button's as its centre. The name's
        // scale is included so that a shrunken label is measured as it is drawn.
        EXPECT_LT(name->getPosition().x + name->getContentSize().width * name->getScaleX(),
                  button->getPosition().x - button->getContentSize().width / 2)
            << "the name runs under the button";
        if (!row->isKnown()) {
            EXPECT_EQ(row->getNameLabel()->getString(), lockedName);
            EXPECT_FALSE(row->getBuyBtn()->isEnabled());
            EXPECT_FALSE(row->isFree());
        } else {
            EXPECT_NE(row->getNameLabel()->getString(), lockedName);
        }
        if (row->isFree()) {
            ++freeRows;
            EXPECT_TRUE(c.freeCandidates.contains(number));
            EXPECT_TRUE(row->getBuyBtn()->isEnabled());
            EXPECT_EQ(row->getPriceLabel(), nullptr);
        }
    }
    // Together with the candidate check in the loop, this demands exactly one free row wherever
    // candidates exist.
    EXPECT_EQ(freeRows, c.freeCandidates.empty() ? 0 : 1);
}

// With highest pet 10 the list ends at 10 + 9 = 19, pets up to 10 - 3 = 7 are known and the free
// row is one of 5, 6 and 7. Highest 5 gives no free row and highest 6 gives one among 1 to 3,
// which pins the threshold. With highest 1 pet 1 stays known although 1 - 3 is negative. The last
// case ends at 27, short of 20 + 9 = 29, so the ends are written out instead of computed.
INSTANTIATE_TEST_SUITE_P(GamePopupAnimalShopTest, ShopRowsTest,
                         ::testing::Values(RowsCase{10, 1, 1, 19, 7, {5, 6, 7}}, RowsCase{5, 1, 1, 14, 2, {}},
                                           RowsCase{6, 1, 1, 15, 3, {1, 2, 3}}, RowsCase{1, 1, 1, 10, 1, {}},
                                           RowsCase{20, 4, 4, 27, 17, {15, 16, 17}}));

// The board renders the rows' glyphs at load: opening the shop, with known and locked rows, adds
// none to the font, so the first opening's frame renders no text.
TEST(GamePopupAnimalShopTest, TheFirstOpeningRendersNoGlyphTheBoardDidNotRenderAtLoad) {
    // Uses the bare harness because the Shop wrapper opens the popup in its constructor, too early
    // to count the letters beforehand.
    GameHarness harness(shopOptions({}));
    harness.bootToPlay();
    qm::FontAtlas* atlas = qm::FontAtlasCache::shared().getFontAtlas(
        GameLabelMgr::getShareGameLabelMgr()->fnFontFile(false), Row::kTextSize);
    ASSERT_NE(atlas, nullptr);
    const std::size_t letters = atlas->getLetterCount();
    // An empty atlas, or a shop without rows further down, would let the final comparison pass
    // without proving anything.
    EXPECT_GT(letters, 0u);
    GamePopupMgr::getShareGamePopupMgr()->fnGamePopupAnimalShop();
    harness.runFor(0.6);
    const auto* shop = dynamic_cast<GamePopupAnimalShop*>(
        GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(POPUP_ANIMAL_SHOP));
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->getRows().empty());
    EXPECT_EQ(atlas->getLetterCount(), letters);
}

TEST(GamePopupAnimalShopTest, TheFreeRowIsDrawnAnewAtEachOpeningAmongTheThreeBelowTheHighestButTwo) {
    Shop shop;
    std::set<int> drawn;
    // The constructor has already opened the shop, so each pass records the current draw and then
    // reopens. If the three pets are equally likely, the chance that 20 draws miss one is about 3
    // x (2/3)^20, below 0.1 percent.
    for (int opening = 0; opening < 20; ++opening) {
        ASSERT_NE(shop.freeRow(), nullptr);
        drawn.insert(shop.freeRow()->getPetData()->number);
        shop.closeAndWait();
        ASSERT_EQ(shop.shop(), nullptr);
        shop.open();
    }
    EXPECT_EQ(drawn, (std::set<int>{5, 6, 7}));
}

TEST(GamePopupAnimalShopTest, AStoredPurchaseCountPicksThePriceAndIsClampedToTheFortyPrices) {
    // Pets 1 to 7 are for sale with the highest pet 10; pet 7 may be the free row.
    Shop shop(ShopStart{.keys = [](qm::SettingsStore& store) {
        store.setIntegerForKey("pet001", 0);
        store.setIntegerForKey("pet002", 39);
        store.setIntegerForKey("pet003", 40);
        store.setIntegerForKey("pet004", 1000);
        store.setIntegerForKey("pet005", -5);
        store.setStringForKey("pet006", "garbage");
        store.setIntegerForKey("pet007", 2147483647);
    }});
    // Counts of 39 and above all map to index 39, while a negative count and text that is no
    // number map to index 0.
    const std::vector<std::pair<int, int>> priceIndexOfPet{{1, 0}, {2, 39}, {3, 39}, {4, 39},
                                                           {5, 0}, {6, 0},  {7, 39}};
    for (const auto& [number, index] : priceIndexOfPet) {
        SCOPED_TRACE(number);
        const Row* row = shop.row(number);
        // A free row has no price label to compare. One of pets 5, 6 and 7 is therefore skipped in
        // a given run.
        if (row->isFree()) {
            continue;
        }
        ASSERT_NE(row->getPriceLabel(), nullptr);
        EXPECT_EQ(row->getPriceLabel()->getString(), Shop::shown(Shop::price(number, index)));
    }
}

TEST(GamePopupAnimalShopTest, TheFortiethPurchaseAndEveryOneAfterCostTheLastPriceAndExactCoinsSuffice) {
    Shop shop(ShopStart{.keys = [](qm::SettingsStore& store) { store.setIntegerForKey("pet001", 39); }});
    const std::string last = Shop::price(1, 39);
    shop.reopenWithCash(last);
    ASSERT_TRUE(shop.row(1)->getBuyBtn()->isEnabled());
    shop.tapBuy(1);
    EXPECT_EQ(Shop::cash(), "0");
    EXPECT_EQ(shop.petsOnBoard(1), 1);
    EXPECT_EQ(shop.harness.store().getIntegerForKey("pet001"), 40);
    EXPECT_EQ(shop.row(1)->getPriceLabel()->getString(), Shop::shown(last));
    EXPECT_FALSE(shop.row(1)->getBuyBtn()->isEnabled());

    // The first purchase left no coins and a grey button, so the shop must be reopened with new
    // coins before the next tap.
    shop.reopenWithCash(last);
    shop.tapBuy(1);
    EXPECT_EQ(Shop::cash(), "0");
    EXPECT_EQ(shop.harness.store().getIntegerForKey("pet001"), 41);
    // The recorded count runs on past the price list: the second purchase is logged as 40 although
    // it is charged at index 39.
    EXPECT_EQ(shop.purchaseEvents(), (std::vector<std::string>{"1_39", "1_40"}));
}

TEST(GamePopupAnimalShopTest, ADamagedStoredCountIsCountedOnFromNoneBoughtOrStopsAtTheTopOfTheRange) {
    // A stored -5 counts as zero and becomes 1. The largest int stays as it is, since adding one
    // would overflow.
    for (const auto& [stored, after] : std::vector<std::pair<int, int>>{{-5, 1}, {2147483647, 2147483647}}) {
        SCOPED_TRACE(stored);
        Shop shop(ShopStart{.keys = [stored = stored](qm::SettingsStore& store) {
            store.setIntegerForKey("pet001", stored);
        }});
        shop.tapBuy(1);
        EXPECT_EQ(shop.petsOnBoard(1), 1);
        EXPECT_EQ(shop.harness.store().getIntegerForKey("pet001"), after);
    }
}

TEST(GamePopupAnimalShopTest, APurchaseByTouchPlacesThePetPaysCountsAndGreysOutOnlyWhatIsNowTooDear) {
    Shop shop;
    // After pet 1 the coins fall one short of pet 2.
    const long long pet2 = std::stoll(Shop::price(2, 0));
    // Enough for either pet but not for both. With prices of 100 and 500, say, 599 coins would
    // leave 499 after pet 1, one short of pet 2.
    shop.reopenWithCash(std::to_string(std::stoll(Shop::price(1, 0)) + pet2 - 1));
    ASSERT_TRUE(shop.row(2)->getBuyBtn()->isEnabled());
    const int boughtToday = Shop::petsBoughtToday();

    shop.tapBuy(1);
    EXPECT_EQ(shop.petsOnBoard(1), 1);
    EXPECT_EQ(Shop::cash(), std::to_string(pet2 - 1));
    EXPECT_EQ(shop.harness.store().getStringForKey("Cash"), std::to_string(pet2 - 1));
    EXPECT_EQ(shop.harness.store().getIntegerForKey("pet001"), 1);
    EXPECT_EQ(shop.harness.store().getIntegerForKey("BuyPetCumulativeNumber"), 1);
    EXPECT_EQ(Shop::petsBoughtToday(), boughtToday + 1);
    EXPECT_EQ(shop.purchaseEvents(), std::vector<std::string>{"1_0"});
    EXPECT_EQ(shop.row(1)->getPriceLabel()->getString(), Shop::shown(Shop::price(1, 1)));
    EXPECT_EQ(shop.stack(), Stack{POPUP_ANIMAL_SHOP});

    // The button turns grey without a reopening, so the purchase itself must refresh the other
    // rows.
    EXPECT_FALSE(shop.row(2)->getBuyBtn()->isEnabled());
    for (const auto& row : shop.shop()->getRows()) {
        if (row->isFree()) {
            EXPECT_TRUE(row->getBuyBtn()->isEnabled()) << "free row";
        } else if (!row->isKnown()) {
            EXPECT_FALSE(row->getBuyBtn()->isEnabled()) << row->getPetData()->number;
        }
    }
}

TEST(GamePopupAnimalShopTest, TooFewCoinsBuyNothing) {
    Shop shop;
    const std::string oneShort = std::to_string(std::stoll(Shop::price(1, 0)) - 1);
    shop.reopenWithCash(oneShort);
    EXPECT_FALSE(shop.row(1)->getBuyBtn()->isEnabled());
    shop.tapBuy(1);
    EXPECT_EQ(shop.petsOnBoard(1), 0);
    EXPECT_EQ(Shop::cash(), oneShort);
    EXPECT_TRUE(shop.purchaseEvents().empty());

    // Coins spent elsewhere while the shop stays open do not grey the button; the press still pays
    // nothing.
    shop.reopenWithCash(Shop::price(1, 0));
    // Sets the coins directly, without reopening, so the button keeps the enabled state from when
    // the price was still covered.
    GameUserData::getShareGameUserData()->setCash(oneShort);
    ASSERT_TRUE(shop.row(1)->getBuyBtn()->isEnabled());
    shop.tapBuy(1);
    EXPECT_EQ(shop.petsOnBoard(1), 0);
    EXPECT_EQ(Shop::cash(), oneShort);
    EXPECT_EQ(shop.harness.store().getIntegerForKey("pet001"), 0);
    // The single event comes from the second press; the earlier touch on the grey button recorded
    // nothing.
    EXPECT_EQ(shop.purchaseEvents(), std::vector<std::string>{"1_0"});
}

TEST(GamePopupAnimalShopTest, APurchaseOnAFullBoardOpensTheBoardFullPopupOverTheShopAndKeepsTheCoins) {
    Shop shop;
    shop.fillBoard();
    const int rows = static_cast<int>(shop.shop()->getRows().size());
    shop.tapBuy(1);
    EXPECT_EQ(shop.stack(), (Stack{POPUP_ANIMAL_SHOP, POPUP_FIELD_FULL}));
    EXPECT_EQ(Shop::cash(), "100000");
    EXPECT_EQ(shop.harness.store().getIntegerForKey("pet001"), 0);
    EXPECT_EQ(shop.harness.store().getIntegerForKey("BuyPetCumulativeNumber"), 0);
    EXPECT_EQ(shop.purchaseEvents(), std::vector<std::string>{"1_0"});
    EXPECT_TRUE(shop.harness.root().getFullSlotCheck());

    // The free pet on a full board opens the same popup and asks for nothing.
    GamePopupMgr::getShareGamePopupMgr()->fnClosePopup(POPUP_FIELD_FULL);
    shop.harness.runFor(0.3);
    ASSERT_EQ(shop.stack(), (Stack{POPUP_ANIMAL_SHOP}));
    shop.tapButton(shop.freeRow());
    EXPECT_EQ(shop.stack(), (Stack{POPUP_ANIMAL_SHOP, POPUP_FIELD_FULL}));
    // No ad was requested: on a board with room, the same tap sets this number to the shop's
    // popup, as the free pet test shows.
    EXPECT_EQ(GameADSMgr::getShareGameADSMgr()->getPopupNumber(), POPUP_NONE);

    // Opened again from above, the shop rebuilds its rows instead of adding a second set.
    shop.open();
    EXPECT_EQ(shop.stack(), (Stack{POPUP_ANIMAL_SHOP, POPUP_FIELD_FULL, POPUP_ANIMAL_SHOP}));
    // The row vector and the list widget are counted separately, because clearing just one of them
    // would leave doubled entries in the other.
    EXPECT_EQ(static_cast<int>(shop.shop()->getRows().size()), rows);
    EXPECT_EQ(static_cast<int>(shop.shop()->getList()->getItems().size()), rows);
}

TEST(GamePopupAnimalShopTest, TheFreePetComesThreeFramesAfterTheGrantThatClosesTheShop) {
    Shop shop;
    Row* free = shop.freeRow();
    ASSERT_NE(free, nullptr);
    // Copied now because the grant closes the shop, and the row must not be read after that.
    const int number = free->getPetData()->number;
    const int boughtToday = Shop::petsBoughtToday();
    shop.tapButton(free);
    EXPECT_EQ(GameADSMgr::getShareGameADSMgr()->getPopupNumber(), POPUP_ANIMAL_SHOP);

    // Counted from the end of the tap, the shop is still open after four frames and gone on the
    // fifth. Two frames later the pet is still missing, and it appears on the third, the eighth in
    // all.
    shop.harness.step(4);
    EXPECT_EQ(shop.stack(), Stack{POPUP_ANIMAL_SHOP});
    shop.harness.step(1);
    EXPECT_TRUE(shop.stack().empty());
    EXPECT_EQ(shop.shop(), nullptr);
    shop.harness.step(2);
    EXPECT_EQ(shop.petsOnBoard(number), 0);
    shop.harness.step(1);
    EXPECT_EQ(shop.petsOnBoard(number), 1);
    EXPECT_EQ(Shop::cash(), "100000");
    EXPECT_EQ(shop.harness.store().getIntegerForKey("BuyPetCumulativeNumber"), 1);
    EXPECT_GE(Shop::petsBoughtToday(), boughtToday + 1);
}

TEST(GamePopupAnimalShopTest, TheCloseButtonClosesTheShop) {
    Shop shop;
    qm::test::tapNode(shop.harness, *shop.shop()->getCloseBtn());
    // The stack is empty right after the tap, but the popup itself is checked only once its
    // closing time has passed.
    EXPECT_TRUE(shop.stack().empty());
    shop.harness.runFor(0.3);
    EXPECT_EQ(shop.shop(), nullptr);
}

TEST(GamePopupAnimalShopTest,
     DuringTheTutorialOnlyTheFirstPetCanBeChosenAndTheListStaysWhereTheGuideShowsIt) {
    Shop shop;
    shop.closeAndWait();
    // Set while the shop is closed, so that the next opening builds its rows under the tutorial's
    // rules.
    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_STEP_9);
    shop.open();
    for (const auto& row : shop.shop()->getRows()) {
        // Holds for the free row too, which outside the tutorial stays enabled.
        EXPECT_EQ(row->getBuyBtn()->isEnabled(), row->getPetData()->number == 1) << row->getPetData()->number;
    }
    qm::ListView* list = shop.shop()->getList();
    const qm::Vec2 pinned = list->getInnerContainerPosition();
    // Moves the list directly, as a scroll would, and allows a single frame for the shop to put it
    // back.
    list->setInnerContainerPosition(pinned + qm::Vec2(0, 120));
    shop.harness.step();
    EXPECT_EQ(list->getInnerContainerPosition(), pinned);
}

}  // namespace
