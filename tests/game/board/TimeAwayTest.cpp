// The time away credited through the board: the coins the pets earned, the basic pets that arrived,
// and what a damaged "SaveTime" or a moved clock does to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "game/board/GamePlayMerge.h"
#include "game/core/GameBase.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"
#include "tests/support/BoardFixture.h"

namespace {

using qm::test::BoardFixture;
using qm::test::BoardStart;

constexpr std::size_t kOpenCells = 8;
// The product is 31,536,000 and fits an int before it is widened. Multiplying by kYear then runs
// in 64 bits, and any number of these years divides by the 5 s payout period without a remainder.
constexpr std::int64_t kYear = 365 * 86400;
// Pet 1, the basic pet, earns 5 coins and arrives every 10 s.
constexpr std::int64_t kBasicArrivalPeriod = 10;

// A returning player with eight open cells and 600 coins whose board was never saved, so leaving the
// title credited nothing; each test lays out its pets and its time away.
BoardStart eightCells(bool tutorialFinished = true) {
    // The two tiles counted here go with eight open cells, which lay() asserts. Pet 3 is the
    // highest number the layouts use.
    BoardStart start;
    start.openTiles = 2;
    start.maximumPet = 3;
    start.tutorialFinished = tutorialFinished;
    return start;
}

// Wraps one board for a test, so that a whole board state can be written and compared as a string
// of eight characters. The usual order is lay() first, then savedAgo(), then reading the cash, and
// only then the call under test.
class TimeAwayBoard {
public:
    explicit TimeAwayBoard(bool tutorialFinished = true) : f(eightCells(tutorialFinished)) {}

    // One character per open cell in board order: '.' empty, a digit that pet, 'b' the gift box.
    void lay(const std::string& layout) const {
        // A failed ASSERT leaves only this function, not the calling test, so the test goes on
        // with the board as it was.
        const auto cells = f.openCells();
        ASSERT_EQ(cells.size(), kOpenCells);
        ASSERT_EQ(layout.size(), kOpenCells);
        for (std::size_t i = 0; i < kOpenCells; ++i) {
            if (layout[i] == '.') {
                // Cleared explicitly, so the result does not depend on what the cell held before.
                // Note that '0' is not empty: it places pet 0, which takes up a cell and blocks an
                // arrival there.
                cells[i]->fnPetClear();
            } else {
                BoardFixture::place(cells[i],
                                    layout[i] == 'b' ? GamePlayMerge::kPetGiftBox : layout[i] - '0');
            }
        }
    }
    std::string layout() const {
        // The inverse of lay(): an empty cell reports a negative number, and the gift box has to
        // be told apart before the digit is formed. A single character holds pets 0 to 9 only.
        std::string out;
        for (const tagMERGETILEINFO* cell : f.openCells()) {
            const int number = cell->fnPetNumber();
            out += number < 0                             ? '.'
                   : number == GamePlayMerge::kPetGiftBox ? 'b'
                                                          : static_cast<char>('0' + number);
        }
        return out;
    }
    // The board was saved `seconds` ago (a negative time: the clock was set back since).
    static void savedAgo(std::int64_t seconds) {
        // The stamp has to be written before the clock moves. In the other order it would equal
        // the present time and no time away would be left to credit.
        GameUserData::getShareGameUserData()->fnMergeTimeSave();
        qm::Clock::shared().advance(seconds);
    }
    static std::int64_t cash() { return std::stoll(BoardFixture::cash()); }
    std::string savedTime() const { return f.store().getStringForKey("SaveTime"); }
    static std::string now() { return std::to_string(qm::Clock::shared().now()); }
    bool welcomeOpen() const {
        const auto& stack = f.popups();
        return std::find(stack.begin(), stack.end(), POPUP_WELCOME) != stack.end();
    }

    BoardFixture f;
};

// Earnings are the whole 5 s periods times the coins of the pets present at the start; pets that
// arrive during the absence add nothing. For "1.1....." and 600 s that is 120 * (5 + 5) = 1200,
// while 600 / 10 = 60 arrivals find only six free cells.
struct CreditCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    const char* before;
    std::int64_t away;
    std::int64_t earnings;
    const char* after;
};

class TimeAwayCreditTest : public ::testing::TestWithParam<CreditCase> {};

TEST_P(TimeAwayCreditTest, CreditsATenthOfThePlayRateAndLetsTheBasicPetArrive) {
    const CreditCase& c = GetParam();
    TimeAwayBoard board;
    board.lay(c.before);
    TimeAwayBoard::savedAgo(c.away);
    // Read after the layout and the stamp are in place, so the difference measured below comes
    // from the credit alone.
    const std::int64_t before = TimeAwayBoard::cash();

    // With false the credit is given without the welcome popup, even when coins were earned; the
    // stored-time test passes true and expects it.
    board.f.board().fnUpdateAsTimePasses(false);
    EXPECT_EQ(TimeAwayBoard::cash(), before + c.earnings);
    EXPECT_EQ(board.layout(), c.after);
    EXPECT_FALSE(board.welcomeOpen());
    // The stamp moves to the present in every case, also when nothing was earned or the clock was
    // set back. An absence of 9 s pays one period, and the remaining 4 s are not carried over.
    EXPECT_EQ(board.savedTime(), TimeAwayBoard::now());

    // Measured from now on: at once again, nothing more comes.
    board.f.board().fnUpdateAsTimePasses(false);
    EXPECT_EQ(TimeAwayBoard::cash(), before + c.earnings);
    EXPECT_EQ(board.layout(), c.after);
}

// Pets 1, 2 and 3 earn 5, 11 and 23 coins per 5 s away; gift boxes and the inert pet 0 earn 0.
INSTANTIATE_TEST_SUITE_P(
    Absences, TimeAwayCreditTest,
    ::testing::Values(
        CreditCase{"ten_minutes_coin_values_summing_to_10", "1.1.....", 600, 1200, "11111111"},
        CreditCase{"twenty_seconds_two_arrivals_on_the_first_free_cells", "1.1.....", 20, 40, "1111...."},
        CreditCase{"one_arrival_period_exactly", "1.1.....", kBasicArrivalPeriod, 20, "111....."},
        CreditCase{"a_second_short_of_an_arrival", "1.1.....", kBasicArrivalPeriod - 1, 10, "1.1....."},
        CreditCase{"under_one_payout_period", "1.1.....", 4, 0, "1.1....."},
        CreditCase{"full_board_credits_but_brings_nobody", "11111111", 600, 4800, "11111111"},
        CreditCase{"gift_box_and_inert_pet_count_for_nothing", "b0.3..2.", 100, 680, "b0131121"},
        CreditCase{"one_hour_fewer_free_cells_than_periods", "2.......", 3600, 7920, "21111111"},
        CreditCase{"clock_moved_on_by_five_years", "1.1.....", 5 * kYear, 10 * (5 * kYear / 5), "11111111"},
        CreditCase{"clock_past_2038", "1.1.....", 20 * kYear, 10 * (20 * kYear / 5), "11111111"},
        CreditCase{"clock_set_back_by_five_years", "1.1.....", -5 * kYear, 0, "1.1....."}),
    [](const ::testing::TestParamInfo<CreditCase>& param) { return std::string(param.param.name); });

struct StoredTimeCase {
    const char* name;
    // Writes "SaveTime" at the time given and returns the time away it stands for.
    std::function<std::int64_t(qm::SettingsStore&, std::int64_t now)> write;
};

class TimeAwayStoredTimeTest : public ::testing::TestWithParam<StoredTimeCase> {};

// What is not a time in the past counts as no time away: no coins, no pets, no popup.
TEST_P(TimeAwayStoredTimeTest, OnlyAStoredTimeInThePastIsTimeAway) {
    const StoredTimeCase& c = GetParam();
    TimeAwayBoard board;
    board.lay("1.1.....");
    const std::int64_t away = c.write(board.f.store(), qm::Clock::shared().now());
    const std::int64_t before = TimeAwayBoard::cash();

    board.f.board().fnUpdateAsTimePasses(true);
    // The integer division drops a part period, as the credit does. Returning 600 gives 10 * 120 =
    // 1200 coins.
    EXPECT_EQ(TimeAwayBoard::cash(), before + 10 * (away / 5));
    // A full board is right for every positive case because six free cells need just 60 s of
    // arrivals.
    EXPECT_EQ(board.layout(), away > 0 ? "11111111" : "1.1.....");
    EXPECT_EQ(board.welcomeOpen(), away > 0);
    // An unusable stamp is replaced as well, so the next absence is measured from a good one.
    EXPECT_EQ(board.savedTime(), TimeAwayBoard::now());
}

StoredTimeCase storedText(const char* name, std::string text) {
    // The text is captured by value because the function is called long after storedText() has
    // returned.
    return {name, [text](qm::SettingsStore& s, std::int64_t) {
                s.setStringForKey("SaveTime", text);
                return std::int64_t{0};
            }};
}

INSTANTIATE_TEST_SUITE_P(
    Stored, TimeAwayStoredTimeTest,
    ::testing::Values(StoredTimeCase{"absent",
                                     [](qm::SettingsStore& s, std::int64_t) {
                                         s.deleteValueForKey("SaveTime");
                                         return std::int64_t{0};
                                     }},
                      storedText("zero", "0"), storedText("negative", "-600"),
                      storedText("not_a_number", "yesterday"), storedText("trailing_garbage", "1709630400x"),
                      storedText("beyond_64_bits", "99999999999999999999999"),
                      StoredTimeCase{"in_the_future",
                                     [](qm::SettingsStore& s, std::int64_t now) {
                                         s.setStringForKey("SaveTime", std::to_string(now + 3600));
                                         return std::int64_t{0};
                                     }},
                      StoredTimeCase{"far_past",
                                     [](qm::SettingsStore& s, std::int64_t now) {
                                         // The smallest positive time still counts as a valid past
                                         // time, so the absence is nearly the whole clock value.
                                         s.setStringForKey("SaveTime", "1");
                                         return now - 1;
                                     }},
                      // A clock at the earliest time there is: now minus the stored time saturates.
                      StoredTimeCase{"clock_at_the_earliest_time",
                                     [](qm::SettingsStore& s, std::int64_t) {
                                         s.setStringForKey("SaveTime", "1");
                                         // The clock changes after the test has read it, and the
                                         // final check reads it again, so the new stamp must be
                                         // this minimum value.
                                         qm::Clock::shared().setFixedTime(
                                             std::numeric_limits<std::int64_t>::min());
                                         return std::int64_t{0};
                                     }},
                      StoredTimeCase{"int_of_an_older_profile",
                                     [](qm::SettingsStore& s, std::int64_t now) {
                                         // Stored through the integer setter, yet it must be read
                                         // back as a time 600 s ago. The cast keeps the value only
                                         // while the clock is within the range of int.
                                         s.setIntegerForKey("SaveTime", static_cast<int>(now - 600));
                                         return std::int64_t{600};
                                     }}),
    [](const ::testing::TestParamInfo<StoredTimeCase>& param) { return std::string(param.param.name); });

struct ReturnCase {
    std::int64_t away;
    std::int64_t earnings;
    const char* after;
};

// The two cases sit on either side of the limit: 10 s would be worth 20 coins and one arrival, but
// gives nothing, while 11 s gives exactly that.
TEST(TimeAwayReturnTest, OnlyAReturnAfterMoreThanTenSecondsCreditsAndItDoesSoSilently) {
    for (const ReturnCase& c : {ReturnCase{10, 0, "1.1....."}, ReturnCase{11, 20, "111....."}}) {
        SCOPED_TRACE(c.away);
        TimeAwayBoard board;
        board.lay("1.1.....");
        // Stamps the present without moving the clock, so the absence is just the seconds passed
        // to foreground().
        TimeAwayBoard::savedAgo(0);
        const std::string saved = board.savedTime();
        const std::int64_t before = TimeAwayBoard::cash();

        board.f.harness.background();
        board.f.harness.foreground(c.away);
        EXPECT_EQ(TimeAwayBoard::cash(), before + c.earnings);
        EXPECT_EQ(board.layout(), c.after);
        EXPECT_FALSE(board.welcomeOpen());
        // Below the limit the old stamp stays in place; it is renewed only together with a credit.
        EXPECT_EQ(board.savedTime(), c.earnings > 0 ? TimeAwayBoard::now() : saved);
    }
}

TEST(TimeAwayTutorialTest, NothingIsCreditedWhileTheTutorialRuns) {
    TimeAwayBoard board(false);
    // The board is compared with whatever the tutorial start put on it, so no layout is laid here.
    const std::string layout = board.layout();
    // Written directly instead of through savedAgo(), which would move the clock. The 600 s would
    // otherwise be enough for coins, arrivals and the popup.
    const std::string saved = std::to_string(qm::Clock::shared().now() - 600);
    board.f.store().setStringForKey("SaveTime", saved);
    const std::int64_t before = TimeAwayBoard::cash();
    // A copy of the stack, compared as a whole at the end, so popups already open at the start do
    // not matter.
    const std::vector<int> popups = board.f.popups();

    board.f.board().fnUpdateAsTimePasses(true);
    board.f.harness.background();
    // An hour is far beyond the ten-second limit, so only the running tutorial can hold the credit
    // back. The stamp must survive both routes, the direct call and the return to the foreground.
    board.f.harness.foreground(3600);
    EXPECT_EQ(TimeAwayBoard::cash(), before);
    EXPECT_EQ(board.layout(), layout);
    EXPECT_EQ(board.savedTime(), saved);
    EXPECT_EQ(board.f.popups(), popups);
}

}  // namespace
