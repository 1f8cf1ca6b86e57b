// The coin counter, the coin flight that holds it, and the income label.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/draw/SpriteFrameCache.h"
#include "game/player/GameUserData.h"
#include "tests/game/hud/HudFixture.h"

namespace {

using qm::Vec2;
using qm::test::HudFixture;

class HudCoinsTest : public ::testing::Test {
protected:
    HudCoinsTest() { f.holdArrivals(); }

    std::string counter() const { return f.ui().getCoinCounter()->getString(); }
    static std::string shown(const std::string& cash) {
        return GameUserData::getShareGameUserData()->fnGetCashString(cash);
    }
    static void earn(const std::string& amount) {
        GameUserData::getShareGameUserData()->fnUpdateCash(amount, true, CashFlow::Reward);
    }
    GameUIMgr* facade() const { return GameUIMgr::getShareGameUIMgr(); }

    HudFixture f;
};

TEST_F(HudCoinsTest, TheCounterFollowsTheCoinsAndFitsItsBox) {
    f.step();
    EXPECT_EQ(counter(), shown("1000"));
    earn("123456");
    f.step();
    EXPECT_EQ(counter(), shown("124456"));
    const qm::Label* label = f.ui().getCoinCounter();
    const qm::Size size = label->getContentSize();
    // The smaller ratio wins so that neither side leaves the 80 by 27 box. A text of 160 by 30
    // would give 0.5 and 0.9, and so a scale of 0.5.
    EXPECT_FLOAT_EQ(label->getScale(), std::min(80.0f / size.width, 27.0f / size.height));
}

TEST_F(HudCoinsTest, TheCounterHoldsWhileCoinsFlyAndShowsTheTotalWhenTheFirstLands) {
    f.step();
    // The flight starts before the coins are earned. It switches the refresh off, so the new total
    // cannot appear ahead of the first coin.
    facade()->fnCashUpdateEffect(qm::test::GameHarness::designToWorld(Vec2(360, 640)), false);
    earn("500");
    EXPECT_FALSE(f.ui().getCoinRefresh());
    f.step(6);  // 1.5 s: the first coin is still on its way
    EXPECT_EQ(counter(), shown("1000"));
    f.step(3);  // it landed after 1.5 s of flight and 0.3 s of fading
    EXPECT_EQ(counter(), shown("1500"));
    EXPECT_TRUE(f.ui().getCoinRefresh());
    EXPECT_EQ(f.effects("sound/Coins"), 1);
    EXPECT_EQ(f.effects("sound/Get"), 1);
    // This sound belongs to flights started with true, which play it once for each of the ten
    // coins.
    EXPECT_EQ(f.effects("sound/rewar3"), 0);
}

TEST_F(HudCoinsTest, ASecondFlightRestartsTheTenCoinsAndTheCounterWaitsForIt) {
    const Vec2 from = qm::test::GameHarness::designToWorld(Vec2(360, 400));
    f.step();
    facade()->fnCashUpdateEffect(from, false);
    // The pointers are copied before the second flight, so the last loop can compare them slot by
    // slot and show that the same sprites are used again.
    const auto first = f.ui().getCoinSprites();
    // A set drops duplicates, so a size of 10 means ten different sprites.
    std::set<const qm::Sprite*> pool;
    for (const auto& coin : first) {
        ASSERT_NE(coin, nullptr);
        pool.insert(coin.get());
    }
    EXPECT_EQ(pool.size(), 10u);
    f.step(6);
    // The second flight starts 1.5 s after the first, whose first coin would land at 1.8 s. At 3 s
    // the counter must still hold, and it may move only from 3.3 s on, which the last three frames
    // pass.
    facade()->fnCashUpdateEffect(from, true);
    EXPECT_EQ(f.effects("sound/rewar3"), 10);
    earn("100");
    f.step(6);  // the first flight's coins would have landed by now
    EXPECT_EQ(counter(), shown("1000"));
    f.step(3);
    EXPECT_EQ(counter(), shown("1100"));
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(f.ui().getCoinSprites()[i].get(), first[i].get());
    }
}

TEST_F(HudCoinsTest, AFlightWithoutAnyCoinLeavesTheCounterFollowing) {
    // Without its frame no coin can be made, so no landing would ever release the counter. The
    // flight must therefore leave the refresh switched on.
    qm::SpriteFrameCache::shared().removeSpriteFrameByName("icon_coin.png");
    facade()->fnCashUpdateEffect(qm::test::GameHarness::designToWorld(Vec2(360, 640)), true);
    EXPECT_TRUE(f.ui().getCoinRefresh());
    earn("700");
    f.step();
    EXPECT_EQ(counter(), shown("1700"));
}

TEST_F(HudCoinsTest, TheIncomeLabelIsRebuiltWhenThePetsChange) {
    f.step();
    EXPECT_FALSE(facade()->getUpdateCashPerSecond());
    EXPECT_EQ(f.ui().getIncomeLabel()->getString(), shown(f.board().fnGetCoinsPerSecond()) + " /s");
    EXPECT_EQ(f.ui().getIncomeLabel()->getColor(), (qm::Color3B{32, 244, 162}));

    ASSERT_TRUE(f.board().fnAddPet(HudFixture::pet(5)));
    // The flag carries the change from the board to the HUD: adding a pet raises it, and the next
    // frame rebuilds the label and lowers it.
    EXPECT_TRUE(facade()->getUpdateCashPerSecond());
    const std::string income = f.board().fnGetCoinsPerSecond();
    // With an income of zero the label could not show that the new pet was counted.
    ASSERT_NE(income, "0");
    f.step();
    EXPECT_EQ(f.ui().getIncomeLabel()->getString(), shown(income) + " /s");
    EXPECT_FALSE(facade()->getUpdateCashPerSecond());
}

}  // namespace
