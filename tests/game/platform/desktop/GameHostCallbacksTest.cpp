// The host's callbacks as the game receives them: from any thread through the main-thread queue,
// and from the desktop host, which answers through the same callbacks a few frames later.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/host/HostCallbackQueue.h"
#include "game/core/GameBase.h"
#include "game/platform/GameNativeBridge.h"
#include "game/platform/desktop/DesktopJavaHost.h"
#include "game/platform/desktop/GameDesktopHostCallbacks.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupGooglePlay.h"
#include "game/popups/GamePopupOption.h"
#include "tests/engine/host/FakeMailHandler.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PlatformSkips.h"
#include "tests/support/PopupFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using qm::test::languageText;

// The first row shows this text while the player is signed out and the sign-out text once signed
// in, so its label tells which state the popup has caught up with.
constexpr int kSignInText = 541;
constexpr int kSignOutText = 542;

class GameHostCallbacksTest : public qm::test::PopupTest {
protected:
    // The queue is shared by the whole process, so a callback left over from an earlier test would
    // otherwise run in this test's first step.
    void SetUp() override { qm::HostCallbackQueue::shared().clear(); }

    GamePopupGooglePlay* openPlayGames() {
        popups().fnGamePopupGooglePlay();
        settle();
        return popup<GamePopupGooglePlay>(POPUP_GOOGLE_PLAY);
    }
    std::string signInRowText() {
        GamePopupGooglePlay* play = popup<GamePopupGooglePlay>(POPUP_GOOGLE_PLAY);
        return play != nullptr ? play->getRowLabel(0)->getString() : std::string();
    }
    static bool signedIn() { return GameUserData::getShareGameUserData()->getGoogleLogin(); }
    // Replaces the harness's recording host with the desktop host, answering through the game.
    qm::DesktopJavaHost& installDesktopHost(qm::DesktopJavaHost::Settings settings = {}) {
        // The callbacks and the data folder replace whatever the caller passed, so a test fills in
        // only the other settings.
        settings.callbacks = GameDesktopHostCallbacks::fnCreate();
        settings.dataFolder = folder_.path();
        auto host = std::make_unique<qm::DesktopJavaHost>(std::move(settings));
        // The reference is taken before ownership moves into the install call, and it is usable
        // only while this host stays installed.
        qm::DesktopJavaHost& installed = *host;
        qm::JavaHost::install(std::move(host));
        return installed;
    }

    qm::test::TempFolder folder_;
};

TEST_F(GameHostCallbacksTest, ASignInFromAnotherThreadTakesEffectNextCycleAndThePopupFollowsFiveCyclesLater) {
    QM_SKIP_WITHOUT_THREADS();
    ASSERT_NE(openPlayGames(), nullptr);
    ASSERT_FALSE(signedIn());
    std::thread host([] { qm::HostCallbackQueue::shared().post(&GameNativeBridge::fnGoogleSignIn); });
    // Joining first guarantees that the post has happened, so the checks below show that posting
    // alone changes nothing until a step runs.
    host.join();
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(harness().root().getGooglePopupUpdate(), 0);

    harness().step();
    EXPECT_TRUE(signedIn());
    // The step that runs the callback already counts as the first of the five: 4 are left, three
    // more steps leave 1 with the old label, and the next reaches 0 and changes it.
    EXPECT_EQ(harness().root().getGooglePopupUpdate(), 4);
    harness().step(3);
    EXPECT_EQ(signInRowText(), languageText(kSignInText));
    harness().step();
    EXPECT_EQ(signInRowText(), languageText(kSignOutText));
    EXPECT_EQ(harness().root().getGooglePopupUpdate(), 0);
}

TEST_F(GameHostCallbacksTest, TheDesktopHostAnswersTheSignButtonThroughTheGameHalfASecondLater) {
    installDesktopHost();
    GamePopupGooglePlay* play = openPlayGames();
    ASSERT_NE(play, nullptr);
    for (const bool expected : {true, false}) {
        tap(play->getList()->getItems().at(0));
        // After kAnswerFrames steps the old state still holds. One more step delivers the answer,
        // and 4 further steps complete the five cycles that the popup needs to follow.
        harness().step(qm::DesktopJavaHost::kAnswerFrames);
        EXPECT_EQ(signedIn(), !expected) << expected;
        harness().step();
        EXPECT_EQ(signedIn(), expected) << expected;
        harness().step(4);
        EXPECT_EQ(signInRowText(), languageText(expected ? kSignOutText : kSignInText)) << expected;
    }
}

TEST_F(GameHostCallbacksTest, TheOptionsSupportRowOpensTheDesktopMailWithBothVersionsInTheSubject) {
    QM_SKIP_WITHOUT_PROCESSES();
    qm::test::FakeMailHandler handler(folder_.path());
    qm::DesktopJavaHost::Settings settings;
    settings.mailHandler = handler.path();
    settings.supportAddress = "support@quillmarsh.example";
    settings.appVersion = "0.1.0";
    qm::DesktopJavaHost& host = installDesktopHost(std::move(settings));
    popups().fnGamePopupOption();
    settle();
    auto* options = popup<GamePopupOption>(POPUP_OPTION);
    ASSERT_NE(options, nullptr);
    tap(options->getList()->getItems().at(4));
    // The handler runs as a process of its own, so the test waits before looking. Finding nothing
    // even then shows that the tap alone opens no mail; the step below does.
    host.mailer().waitForHandlers();
    EXPECT_EQ(handler.arguments(), "");

    harness().step();
    host.mailer().waitForHandlers();
    const std::string subject =
        "[CRM] Quillmarsh v0.1.0, Android " + qm::DesktopJavaHost::systemVersion() + " Support";
    EXPECT_EQ(handler.arguments(), "mailto:support@quillmarsh.example?subject=" +
                                       qm::DesktopMailer::percentEncoded(subject) + "&body=%20\n");
}

TEST_F(GameHostCallbacksTest, TheExitPopupsYesAsksTheDesktopToEnd) {
    qm::DesktopJavaHost& host = installDesktopHost();
    harness().backKey();
    settle();
    ASSERT_EQ(stack(), std::vector<int>{POPUP_EXIT});
    EXPECT_FALSE(host.exitRequested());
    // The test makes no step after this tap: the exit request must already be visible when the tap
    // returns, unlike the sign-in and the mail.
    tap(popups().fnFindPopup(POPUP_EXIT)->getYesBtn());
    EXPECT_TRUE(host.exitRequested());
}

}  // namespace
