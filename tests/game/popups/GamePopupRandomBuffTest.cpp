/*
 * Takes the random buff popup and the running buff popup through their ways out and checks what
 * each one leaves behind. The day's first buff is granted on the press itself, while a later one
 * is granted only after a reward offer has run and logged a reward check. Declining grants
 * nothing. Both outcomes set the time until the balloon returns, and the tests tell them apart by
 * that value, the buff timers, the cash and the popup stack.
 */
#include "game/popups/GamePopupRandomBuff.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/draw/SpriteFrameCache.h"
#include "engine/host/RecordingJavaHost.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupActiveRandomBuff.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "tests/support/PopupGameFixture.h"

namespace {

using qm::test::PopupFixture;

// Three pets that cannot merge, all paid on the first tick: no coins arrive for the next 10 s.
qm::test::BoardStart earningBoard() {
    qm::test::BoardStart start = qm::test::noTimeAway(12, "600", 3);
    start.saveData = "10!1!0#11!2!0#12!3!0";
    return start;
}

// A buff was taken earlier today.
void buffTakenToday(qm::SettingsStore& store) {
    // The stored login lies one hour before the harness clock starts. The test that uses this
    // asserts that the flag is still set once the game is up.
    store.setIntegerForKey("LastLoginDay", 5);
    store.setIntegerForKey("LastLoginTimestamp",
                           static_cast<int>(qm::test::HarnessOptions().startTime - 3600));
    store.setBoolForKey("TodayFirstBuff", true);
}

GameUserData& user() {
    return *GameUserData::getShareGameUserData();
}

std::string text(int index) {
    return GameData::getShareGameData()->fnFindLanguageByIndex(index);
}

// Compares the button's frame with the one the cache holds under that name. A normal renderer that
// is not a sprite counts as not showing it.
bool showsFrame(const qm::Button* button, const std::string& frame) {
    const auto* sprite = dynamic_cast<const qm::Sprite*>(button->getRendererNormal());
    return sprite != nullptr &&
           sprite->getSpriteFrame() == qm::SpriteFrameCache::shared().getSpriteFrameByName(frame);
}

class RandomBuffPopups {
public:
    explicit RandomBuffPopups(PopupFixture& fixture) : f(fixture) {}

    // The balloon time is set to -1 before each offer, so a later match with a grant or decline
    // value must come from this popup and not from the one before.
    GamePopupRandomBuff& offer(eBUFF_KIND kind) {
        f.root().setRandomBuffBallonViewTime(-1);
        f.popups().fnGamePopupRandomBuff(kind);
        f.settle();
        auto* popup = dynamic_cast<GamePopupRandomBuff*>(f.popups().fnFindPopup(POPUP_RANDOM_BUFF));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Collects the third argument of each "Reward_check" log call in call order. Other log events
    // are skipped before their later arguments are read.
    std::vector<std::string> rewardChecks() const {
        std::vector<std::string> values;
        for (const qm::JavaCall& call : f.harness.hostCalls("fnFirebaseLogJNI")) {
            if (std::get<std::string>(call.args.at(0)) == "Reward_check") {
                values.push_back(std::get<std::string>(call.args.at(2)));
            }
        }
        return values;
    }

    // Borrowed, not owned: each test declares its fixture before this helper, so the fixture is
    // destroyed last.
    PopupFixture& f;
};

TEST(GamePopupRandomBuffTest, TheDaysFirstBuffIsFreeAndGrantedOnThePress) {
    PopupFixture f(earningBoard());
    RandomBuffPopups buffs(f);
    ASSERT_FALSE(user().getTodayFirstBuff());
    GamePopupRandomBuff& popup = buffs.offer(BUFF_FAST_ARRIVAL);
    EXPECT_EQ(f.harness.popupStack(), std::vector<int>{POPUP_RANDOM_BUFF});
    EXPECT_TRUE(showsFrame(popup.getOKBtn(), "button_adsfree.png"));
    EXPECT_EQ(popup.getOKBtn()->getTitleText(), text(652));
    EXPECT_EQ(popup.getTitleLabel()->getString(), text(641));
    EXPECT_EQ(popup.getOfferLabel()->getString(), text(662));
    EXPECT_NE(popup.getLightWorldPosition(), qm::Vec2());

    f.press(popup.getOKBtn());
    // Granted at once: the buff runs, the popup vanishes with its body, the balloon returns in 130 s.
    EXPECT_FLOAT_EQ(f.root().getAutoCreateTimeDecease(), 120.0f);
    EXPECT_FLOAT_EQ(f.root().getRandomBuffBallonViewTime(), GamePopupRandomBuff::kBalloonAfterGrant);
    EXPECT_TRUE(user().getTodayFirstBuff());
    EXPECT_TRUE(f.harness.popupStack().empty());
    EXPECT_EQ(f.popups().fnFindPopup(POPUP_RANDOM_BUFF), nullptr);
    // No reward check was logged, which shows that the free grant bypassed the reward offer.
    EXPECT_TRUE(buffs.rewardChecks().empty());

    // The next offer of the day goes through the reward offer.
    GamePopupRandomBuff& next = buffs.offer(BUFF_BETTER_BOX);
    EXPECT_TRUE(showsFrame(next.getOKBtn(), "button_ads.png"));
    EXPECT_EQ(next.getOfferLabel()->getString(), text(645));
    EXPECT_EQ(next.getOKBtn()->getTitleText(), "");
    f.press(next.getOKBtn());
    // The press alone starts nothing on this path; the upgrade time stays at zero until the reward
    // offer has run.
    EXPECT_FLOAT_EQ(f.root().getGiftBoxPersentageUpgrade(), 0.0f);
    f.harness.step(6);
    // Frames may run between the grant and this check, so the timer can already be a little under
    // 120. The free grant above is compared right after its press instead.
    EXPECT_NEAR(f.root().getGiftBoxPersentageUpgrade(), 120.0f, 0.1f);
    EXPECT_EQ(buffs.rewardChecks(), std::vector<std::string>{"8"});
    EXPECT_TRUE(f.harness.popupStack().empty());
}

TEST(GamePopupRandomBuffTest, ALaterCoinGiftPaysTwoMinutesOfIncomeAfterTheRewardOffer) {
    PopupFixture f(earningBoard(), buffTakenToday);
    RandomBuffPopups buffs(f);
    ASSERT_TRUE(user().getTodayFirstBuff());
    const std::string gift = GamePopupRandomBuff::fnCoinGiftAmount();
    // The gift is 120 seconds of income: at 5 coins per second it would be 600. Amounts are
    // decimal strings, hence the text calculator.
    ASSERT_EQ(gift, GameMath::fnTextNumberCalculator(f.root().fnGetCoinsPerSecond(), "120", CALC_MULTIPLY));
    // A gift of "0" would make the cash before and after the grant equal, and the payment checks
    // below would prove nothing.
    ASSERT_NE(gift, "0");

    GamePopupRandomBuff& popup = buffs.offer(BUFF_COIN_GIFT);
    EXPECT_EQ(popup.getOfferLabel()->getString(),
              GameData::fnFillText(text(648), "%s", user().fnGetCashString(gift)));
    EXPECT_EQ(popup.getTitleLabel()->getString(), text(647));
    // The exact sums below rely on the board paying no income while the offer runs; otherwise
    // earned coins would mix with the gift.
    const std::string before = user().getCash();
    f.press(popup.getOKBtn());
    EXPECT_EQ(user().getCash(), before);
    EXPECT_EQ(f.harness.popupStack(), std::vector<int>{POPUP_RANDOM_BUFF});

    f.harness.step(6);
    EXPECT_EQ(user().getCash(), GameMath::fnTextNumberCalculator(before, gift, CALC_ADD));
    EXPECT_EQ(buffs.rewardChecks(), std::vector<std::string>{"9"});
    // Set at the grant, then counted down by the frames since.
    EXPECT_NEAR(f.root().getRandomBuffBallonViewTime(), GamePopupRandomBuff::kBalloonAfterGrant, 0.05f);
    EXPECT_TRUE(f.harness.popupStack().empty());
    // The popup leaves the stack first, and one more step is run before it must be gone from the
    // popup lookup as well.
    f.harness.step();
    EXPECT_EQ(f.popups().fnFindPopup(POPUP_RANDOM_BUFF), nullptr);
}

TEST(GamePopupRandomBuffTest, DecliningByTheCloseButtonOrTheBackKeyLetsTheBalloonReturnInAMinute) {
    PopupFixture f(earningBoard());
    RandomBuffPopups buffs(f);
    f.press(buffs.offer(BUFF_BETTER_BOX).getCloseBtn());
    EXPECT_TRUE(f.harness.popupStack().empty());
    EXPECT_FLOAT_EQ(f.root().getRandomBuffBallonViewTime(), GamePopupRandomBuff::kBalloonAfterDecline);
    // Lets the first popup finish closing, so that the back key acts on the second offer alone.
    f.settle();

    buffs.offer(BUFF_FAST_ARRIVAL);
    f.harness.backKey();
    EXPECT_TRUE(f.harness.popupStack().empty());
    EXPECT_FLOAT_EQ(f.root().getRandomBuffBallonViewTime(), GamePopupRandomBuff::kBalloonAfterDecline);
    f.settle();
    EXPECT_EQ(f.popups().fnFindPopup(POPUP_RANDOM_BUFF), nullptr);

    // Neither declined buff started, and the flag is still unset, so declining does not use up the
    // day's free buff.
    EXPECT_FLOAT_EQ(f.root().getGiftBoxPersentageUpgrade(), 0.0f);
    EXPECT_FLOAT_EQ(f.root().getAutoCreateTimeDecease(), 0.0f);
    EXPECT_FALSE(user().getTodayFirstBuff());
}

TEST(GamePopupActiveRandomBuffTest, TheRunningBuffShowsWhatIsInForceAndNoTime) {
    PopupFixture f(earningBoard());
    struct Case {
        eBUFF_KIND kind;
        int title;
        int running;
    };
    // Only the two timed buffs are listed, each with its title text and the text shown while it
    // runs.
    for (const Case c : {Case{BUFF_FAST_ARRIVAL, 641, 643}, Case{BUFF_BETTER_BOX, 644, 646}}) {
        SCOPED_TRACE(c.kind);
        f.root().setRandomBuffBallonViewTime(-1);
        f.popups().fnGamePopupActiveRandomBuff(c.kind);
        f.settle();
        auto* popup =
            dynamic_cast<GamePopupActiveRandomBuff*>(f.popups().fnFindPopup(POPUP_ACTIVE_RANDOM_BUFF));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getTitleLabel()->getString(), text(c.title));
        ASSERT_NE(popup->getRunningLabel(), nullptr);
        EXPECT_EQ(popup->getRunningLabel()->getString(), text(c.running));
        // A colon would betray a clock reading such as 1:30 in the text.
        EXPECT_EQ(popup->getRunningLabel()->getString().find(':'), std::string::npos);
        f.press(popup->getOKBtn());
        EXPECT_TRUE(f.harness.popupStack().empty());
        // Confirming this popup sets the same balloon delay as declining an offer.
        EXPECT_FLOAT_EQ(f.root().getRandomBuffBallonViewTime(), GamePopupRandomBuff::kBalloonAfterDecline);
        f.settle();
    }
    // The coin gift does not run: its popup has nothing to show.
    f.popups().fnGamePopupActiveRandomBuff(BUFF_COIN_GIFT);
    // The popup is still created for a kind without a timer, but its running label stays null and
    // the kind is logged by its number, 7.
    auto* popup = dynamic_cast<GamePopupActiveRandomBuff*>(f.popups().fnFindPopup(POPUP_ACTIVE_RANDOM_BUFF));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getRunningLabel(), nullptr);
    EXPECT_TRUE(qm::Log::contains("### running buff popup: no timed buff of kind 7 ###"));
}

}  // namespace
