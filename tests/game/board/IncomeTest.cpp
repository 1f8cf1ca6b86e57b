#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/draw/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::Vec2;
using qm::test::GameHarness;
using qm::test::HarnessOptions;

constexpr std::int64_t kStart = 1709631000;
// Ticks of a quarter second keep the five-second timers exact.
constexpr float kDt = 0.25f;

class IncomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions options;
        options.startTime = kStart;
        options.presetStore = [](qm::SettingsStore& store) {
            store.setBoolForKey("UserFirstSetting", true);
            store.setBoolForKey("Sound", true);
            store.setIntegerForKey("Tutorial", 10000);
            store.setIntegerForKey("OpenTileNumber", 6);
            store.setIntegerForKey("MaximumPet", 12);
            store.setIntegerForKey("SaveTime", static_cast<int>(kStart));
            store.setStringForKey("Cash", "0");
        };
        harness_ = std::make_unique<GameHarness>(options);
        harness_->bootToPlay();
        ASSERT_NE(board(), nullptr);
        harness_->audio().clearCalls();
    }

    GamePlayMerge* board() const { return harness_->board(); }
    tagMERGETILEINFO* cell(int x, int y) const {
        return board()->fnFindTileInfoAtMapPos(Vec2(static_cast<float>(x), static_cast<float>(y)));
    }
    tagPETDATA* row(int number) const {
        return GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
    }
    void place(tagMERGETILEINFO* target, int number) const {
        target->pet = row(number);
        ASSERT_NE(target->pet, nullptr) << number;
        target->fnPetRebuild();
        board()->fnAddCashExpress(target);
    }
    std::string cash() const { return GameUserData::getShareGameUserData()->getCash(); }
    static std::string times(const std::string& amount, const char* factor) {
        return GameMath::fnTextNumberCalculator(amount, factor, CALC_MULTIPLY);
    }
    int moneySounds() const {
        const auto calls = harness_->audio().callsOf(qm::AudioOp::PlayEffect);
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const qm::AudioCall& call) {
            return call.path.rfind("sound/money", 0) == 0;
        }));
    }

    std::unique_ptr<GameHarness> harness_;
};

TEST_F(IncomeTest, CoinsPerSecondCountEveryPetRowTwice) {
    EXPECT_EQ(board()->fnGetCoinsPerSecond(), "0");
    const int pets[] = {1, 4, 9, 12, 0, 999};
    const int cells[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    std::string expected = "0";
    for (std::size_t i = 0; i < std::size(pets); ++i) {
        place(cell(cells[i][0], cells[i][1]), pets[i]);
        expected = GameMath::fnTextNumberCalculator(expected, times(row(pets[i])->coinValue, "2"), CALC_ADD);
        EXPECT_EQ(board()->fnGetCoinsPerSecond(), expected) << "after pet " << pets[i];
    }
    EXPECT_EQ(harness_->root().fnGetCoinsPerSecond(), expected);
}

TEST_F(IncomeTest, EachPetPaysTenTimesItsCoinValueEveryFiveSecondsWithOneSoundPerTick) {
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(2, 2);
    place(a, 2);
    place(b, 5);
    const std::string payA = times(row(2)->coinValue, "10");
    const std::string payB = times(row(5)->coinValue, "10");

    harness_->step(19, kDt);  // 4.75 s
    EXPECT_EQ(cash(), "0");
    EXPECT_EQ(moneySounds(), 0);
    qm::Clock::shared().advance(100);
    harness_->step(1, kDt);  // 5 s: both pay in the same tick
    EXPECT_EQ(cash(), GameMath::fnTextNumberCalculator(payA, payB, CALC_ADD));
    EXPECT_EQ(moneySounds(), 1);
    EXPECT_FLOAT_EQ(a->coinTimer, 5.0f);
    EXPECT_EQ(harness_->store().getIntegerForKey("SaveTime"), static_cast<int>(qm::Clock::shared().now()));
    EXPECT_GE(harness_->store().getIntegerForKey("SaveTime"), static_cast<int>(kStart + 100));

    harness_->step(20, kDt);
    const std::string twice = times(GameMath::fnTextNumberCalculator(payA, payB, CALC_ADD), "2");
    EXPECT_EQ(cash(), twice);
    EXPECT_EQ(moneySounds(), 2);
    EXPECT_EQ(harness_->store().getStringForKey("Cash"), twice);
}

TEST_F(IncomeTest, PayoutReplacesThePopupWithTheDoubledAmountAndReusesItAfterwards) {
    tagMERGETILEINFO* a = cell(1, 0);
    place(a, 3);
    GameUserData* user = GameUserData::getShareGameUserData();
    ASSERT_NE(a->coinLabel, nullptr);
    EXPECT_EQ(a->coinLabel->getString(), user->fnGetCashString(row(3)->coinValue));
    ASSERT_NE(a->coinPopup, nullptr);
    EXPECT_FALSE(a->coinPopup->isVisible());
    EXPECT_FLOAT_EQ(a->coinPopup->getScale(), 1.75f);
    EXPECT_EQ(a->coinPopup->getParent(), a->petSkeleton.get());

    harness_->step(20, kDt);
    ASSERT_NE(a->coinLabel, nullptr);
    const std::string payout = times(row(3)->coinValue, "10");
    EXPECT_EQ(a->coinLabel->getString(), user->fnGetCashString(payout));
    qm::Node* popup = a->coinPopup.get();
    const Vec2 rest = popup->getPosition();
    harness_->step(1, kDt);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_GT(popup->getPosition().y, rest.y);
    harness_->step(3, kDt);  // the 0.7 s rise is over: hidden and back in place
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->getPosition(), rest);

    harness_->step(16, kDt);  // the next payout keeps the same pop-up
    EXPECT_EQ(a->coinPopup.get(), popup);
}

TEST_F(IncomeTest, GiftBoxAndInertPetNeverPay) {
    place(cell(0, 0), 999);
    place(cell(1, 0), 0);
    qm::Node* popup = cell(0, 0)->coinPopup.get();
    for (int i = 0; i < 60; ++i) {
        harness_->step(1, kDt);
        ASSERT_FALSE(popup != nullptr && popup->isVisible());
    }
    EXPECT_EQ(cash(), "0");
    EXPECT_EQ(moneySounds(), 0);
    EXPECT_EQ(cell(0, 0)->coinPopup.get(), popup);
}

TEST_F(IncomeTest, FrameLongerThanTheTimerPaysOnceAndDropsTheRest) {
    tagMERGETILEINFO* a = cell(0, 1);
    place(a, 4);
    harness_->step(1, 12.0f);
    EXPECT_EQ(cash(), times(row(4)->coinValue, "10"));
    EXPECT_FLOAT_EQ(a->coinTimer, 5.0f);
}

}  // namespace
