#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

#include "engine/app/HeadlessRunner.h"
#include "engine/draw/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "tests/support/BoardFixture.h"

namespace {

using qm::Vec2;
using qm::test::BoardFixture;
using qm::test::noTimeAway;

// Ticks of a quarter second keep the five-second timers exact.
constexpr float kDt = 0.25f;

// Twelve open cells, pets up to 12 discovered, no cash and no time away to credit.
class IncomeTest : public ::testing::Test, public BoardFixture {
protected:
    IncomeTest() : BoardFixture(noTimeAway(6, "0", 12)) {}

    void SetUp() override {
        ASSERT_NE(harness.board(), nullptr);
        harness.audio().clearCalls();
    }

    // Places the pet and gives it its coin pop-up, as an arrival does.
    void placeEarning(tagMERGETILEINFO* target, int number) const {
        place(target, number);
        board().fnAddCashExpress(target);
    }
    static std::string times(const std::string& amount, const char* factor) {
        return GameMath::fnTextNumberCalculator(amount, factor, CALC_MULTIPLY);
    }
};

// The pop-ups only show, so they are posed when a frame is drawn: these frames are posed as drawn.
void stepDrawn(qm::test::GameHarness& harness, int frames, float dt = qm::HeadlessRunner::kFrameInterval) {
    for (int i = 0; i < frames; ++i) {
        harness.step(1, dt);
        qm::Director::getInstance().getScheduler().poseForDrawing();
    }
}

TEST_F(IncomeTest, CoinsPerSecondCountEveryPetRowTwice) {
    EXPECT_EQ(board().fnGetCoinsPerSecond(), "0");
    const int pets[] = {1, 4, 9, 12, 0, 999};
    const int cells[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    std::string expected = "0";
    for (std::size_t i = 0; i < std::size(pets); ++i) {
        placeEarning(cell(cells[i][0], cells[i][1]), pets[i]);
        expected = GameMath::fnTextNumberCalculator(expected, times(pet(pets[i])->coinValue, "2"), CALC_ADD);
        EXPECT_EQ(board().fnGetCoinsPerSecond(), expected) << "after pet " << pets[i];
    }
    EXPECT_EQ(root().fnGetCoinsPerSecond(), expected);
}

TEST_F(IncomeTest, EachPetPaysTenTimesItsCoinValueEveryFiveSecondsWithOneSoundPerTick) {
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(2, 2);
    placeEarning(a, 2);
    placeEarning(b, 5);
    const std::string payA = times(pet(2)->coinValue, "10");
    const std::string payB = times(pet(5)->coinValue, "10");

    harness.step(19, kDt);  // 4.75 s
    EXPECT_EQ(cash(), "0");
    EXPECT_EQ(effects("sound/money"), 0);
    qm::Clock::shared().advance(100);
    harness.step(1, kDt);  // 5 s: both pay in the same tick
    EXPECT_EQ(cash(), GameMath::fnTextNumberCalculator(payA, payB, CALC_ADD));
    EXPECT_EQ(effects("sound/money"), 1);
    EXPECT_FLOAT_EQ(a->coinTimer, 5.0f);
    EXPECT_EQ(store().getIntegerForKey("SaveTime"), static_cast<int>(qm::Clock::shared().now()));
    EXPECT_GE(store().getIntegerForKey("SaveTime"), static_cast<int>(initial.startTime + 100));

    harness.step(20, kDt);
    const std::string twice = times(GameMath::fnTextNumberCalculator(payA, payB, CALC_ADD), "2");
    EXPECT_EQ(cash(), twice);
    EXPECT_EQ(effects("sound/money"), 2);
    EXPECT_EQ(store().getStringForKey("Cash"), twice);
}

// Each payout flushes the coins and the save time; pets paying in the same frame still cost the
// store one commit, which holds the coins as they stand at the frame's end.
TEST_F(IncomeTest, PetsPayingInTheSameFrameShareOneCommit) {
    // Distinct pets, so none merges on its own.
    const int cells[][3] = {{0, 0, 2}, {1, 0, 3}, {2, 0, 4}, {0, 1, 5}, {1, 1, 6}};
    std::string paid = "0";
    for (const auto& at : cells) {
        placeEarning(cell(at[0], at[1]), at[2]);
        paid = GameMath::fnTextNumberCalculator(paid, times(pet(at[2])->coinValue, "10"), CALC_ADD);
    }
    harness.step(19, kDt);
    int commits = 0;
    std::string committedCash;
    store().setFlushObserver(
        [&](qm::SettingsStore::FlushStage stage, const qm::SettingsStore::Changes& changes) {
            if (stage != qm::SettingsStore::FlushStage::Durable) {
                return;
            }
            ++commits;
            if (const auto it = changes.find("Cash"); it != changes.end() && it->second) {
                committedCash = std::get<std::string>(*it->second);
            }
        });
    harness.step(1, kDt);
    store().setFlushObserver(nullptr);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(committedCash, paid);
    EXPECT_EQ(cash(), committedCash);
}

TEST_F(IncomeTest, PayoutReplacesThePopupWithTheDoubledAmountAndReusesItAfterwards) {
    tagMERGETILEINFO* a = cell(1, 0);
    placeEarning(a, 3);
    GameUserData* user = GameUserData::getShareGameUserData();
    ASSERT_NE(a->coinLabel, nullptr);
    EXPECT_EQ(a->coinLabel->getString(), user->fnGetCashString(pet(3)->coinValue));
    ASSERT_NE(a->coinPopup, nullptr);
    EXPECT_FALSE(a->coinPopup->isVisible());
    EXPECT_FLOAT_EQ(a->coinPopup->getScale(), 1.75f);
    EXPECT_EQ(a->coinPopup->getParent(), a->petSkeleton.get());

    harness.step(20, kDt);
    ASSERT_NE(a->coinLabel, nullptr);
    const std::string payout = times(pet(3)->coinValue, "10");
    EXPECT_EQ(a->coinLabel->getString(), user->fnGetCashString(payout));
    qm::Node* popup = a->coinPopup.get();
    const Vec2 rest = popup->getPosition();
    stepDrawn(harness, 1, kDt);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_GT(popup->getPosition().y, rest.y);
    stepDrawn(harness, 3, kDt);  // the 0.7 s rise is over: hidden and back in place
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->getPosition(), rest);

    harness.step(16, kDt);  // the next payout keeps the same pop-up
    EXPECT_EQ(a->coinPopup.get(), popup);
}

// Frames of half the rise: the pop-up shows on the frame after its payout and is hidden, back in
// place and fully faded on the frame its rise ends, exactly. Headless frames leave it alone.
TEST_F(IncomeTest, PopupRiseEndingExactlyOnAFrameEndsOnIt) {
    constexpr float kHalfRise = 0.35f;
    tagMERGETILEINFO* a = cell(2, 0);
    placeEarning(a, 2);
    const std::string before = cash();
    int frames = 0;
    while (cash() == before && frames < 100) {
        stepDrawn(harness, 1, kHalfRise);
        ++frames;
    }
    ASSERT_NE(cash(), before);
    qm::Node* popup = a->coinPopup.get();
    ASSERT_NE(popup, nullptr);
    const Vec2 rest = popup->getPosition();
    EXPECT_FALSE(popup->isVisible());
    harness.step(1, kHalfRise);
    EXPECT_FALSE(popup->isVisible()) << "not drawn, not posed";
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
    qm::Director::getInstance().getScheduler().poseForDrawing();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FLOAT_EQ(popup->getPositionY(), rest.y + 75.0f);
    stepDrawn(harness, 1, kHalfRise);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->getPosition(), rest);
    for (const qm::Node* child : popup->getChildren()) {
        EXPECT_EQ(child->getOpacity(), 0);
    }
}

TEST_F(IncomeTest, GiftBoxAndInertPetNeverPay) {
    placeEarning(cell(0, 0), 999);
    placeEarning(cell(1, 0), 0);
    qm::Node* popup = cell(0, 0)->coinPopup.get();
    for (int i = 0; i < 60; ++i) {
        stepDrawn(harness, 1, kDt);
        ASSERT_FALSE(popup != nullptr && popup->isVisible());
    }
    EXPECT_EQ(cash(), "0");
    EXPECT_EQ(effects("sound/money"), 0);
    EXPECT_EQ(cell(0, 0)->coinPopup.get(), popup);
}

TEST_F(IncomeTest, FrameLongerThanTheTimerPaysOnceAndDropsTheRest) {
    tagMERGETILEINFO* a = cell(0, 1);
    placeEarning(a, 4);
    harness.step(1, 12.0f);
    EXPECT_EQ(cash(), times(pet(4)->coinValue, "10"));
    EXPECT_FLOAT_EQ(a->coinTimer, 5.0f);
}

// A full board whose pets pay at different moments, with automatic merges rebuilding pets while
// their pop-ups rise: every pop-up that shows rises from its rest place, fades, and is hidden and back
// in place 0.7 s after it showed; none stays on screen.
TEST(IncomeFullBoardTest, EveryPayoutPopupRisesFadesAndHides) {
    qm::test::BoardStart start = noTimeAway(24, "0", 8);
    start.seed = 7;
    std::string save;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 5; ++x) {
            const int index = y * 10 + x;
            save += qm::format("%s%d!%d!%d", save.empty() ? "" : "#", index, 1 + (index * 7) % 8, index % 6);
        }
    }
    start.saveData = save;
    BoardFixture f(start);
    ASSERT_EQ(f.openCells().size(), 30u);

    constexpr int kRiseFrames = 42;  // 0.7 s at 60 frames a second
    struct Seen {
        qm::RefPtr<qm::Node> popup;  // held: a replaced pop-up is checked after it left
        int frames = 0;
        float restY = 0.0f;
        float lastY = 0.0f;
    };
    std::map<const qm::Node*, Seen> shown;
    int payouts = 0;
    for (int frame = 0; frame < 60 * 16; ++frame) {
        stepDrawn(f.harness, 1);
        std::map<const qm::Node*, Seen> still;
        for (tagMERGETILEINFO* c : f.openCells()) {
            qm::Node* popup = c->coinPopup.get();
            if (popup == nullptr || !popup->isVisible()) {
                continue;
            }
            Seen seen = shown.count(popup) ? shown[popup]
                                           : Seen{c->coinPopup, 0, c->petRect.size.height / 2.0f, 0.0f};
            ++seen.frames;
            payouts += seen.frames == 1 ? 1 : 0;
            ASSERT_LE(seen.frames, kRiseFrames) << "cell " << c->cellIndex << " frame " << frame;
            EXPECT_GT(popup->getPositionY(), seen.frames == 1 ? seen.restY : seen.lastY)
                << "cell " << c->cellIndex << " frame " << frame;
            if (seen.frames > 30) {  // past the 0.3 s wait and half the fade
                for (const qm::Node* child : popup->getChildren()) {
                    EXPECT_LT(child->getOpacity(), 128) << "cell " << c->cellIndex;
                }
            }
            seen.lastY = popup->getPositionY();
            still[popup] = seen;
        }
        for (const auto& [popup, seen] : shown) {
            if (!still.count(popup) && seen.popup->getParent() != nullptr) {
                EXPECT_FLOAT_EQ(popup->getPositionY(), seen.restY) << "a hidden pop-up is back in place";
            }
        }
        shown = std::move(still);
    }
    EXPECT_GT(payouts, 60);
}

}  // namespace
