#include "app/sim/Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/script/ScriptPlayer.h"
#include "app/sim/HeadlessScriptTarget.h"
#include "app/sim/PlayerHands.h"
#include "app/sim/ProgressWatch.h"
#include "app/sim/SoakWatch.h"
#include "app/sim/Timeline.h"
#include "app/sim/VisitLog.h"
#include "drive/GameSession.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr double kMinute = 60.0;
constexpr double kDay = 86400.0;
// The soak closes the game at each day's end for this long, so every day credits time away.
constexpr double kSoakAway = 600.0;
// Frame times add up sixtieths of a second: a frame that ends at a whole second counts as reaching it.
constexpr double kTimeSlack = 1e-9;

int lastPetOfTable() {
    int last = 0;
    for (const tagPETDATA* pet : GameData::getShareGameData()->fnGetPetData()) {
        if (pet->number != PET_NUMBER_SPECIAL_BOX) {
            last = std::max(last, static_cast<int>(pet->number));
        }
    }
    return last;
}

// The cash listener for as long as the run lasts.
class ListeningToCash {
public:
    explicit ListeningToCash(std::function<void(CashFlow, const std::string&)> listener) {
        GameUserData::setCashListener(std::move(listener));
    }
    ~ListeningToCash() { GameUserData::setCashListener(nullptr); }
    ListeningToCash(const ListeningToCash&) = delete;
    ListeningToCash& operator=(const ListeningToCash&) = delete;
};

}  // namespace

int Simulation::run() {
    qm::drive::SessionOptions options;
    options.assetRoot = settings_.assets;
    options.storePath = settings_.storePath;
    options.startTime = settings_.startTime;
    options.timeZone = settings_.timeZone;
    options.seed = settings_.seed;
    summary_.run.policy = settings_.policy ? settings_.policy->name() : "script";
    summary_.run.seconds = settings_.seconds;
    summary_.run.seed = settings_.seed;
    summary_.run.timeZone = settings_.timeZone;
    summary_.run.start = settings_.startTime;
    summary_.run.schedule =
        settings_.policy && settings_.policy->isCasual() ? settings_.policy->schedule().text() : "";
    summary_.run.script = settings_.scriptPath;
    summary_.run.soak = settings_.soak;
    summary_.run.tables = settings_.tablesPath;
    const bool casual = settings_.policy && settings_.policy->isCasual();
    Timeline timeline;
    VisitLog visits;
    for (const auto& [path, opened] :
         {std::pair(settings_.csvPath, settings_.csvPath.empty() || timeline.openCsv(settings_.csvPath)),
          std::pair(settings_.visitsPath,
                    !casual || settings_.visitsPath.empty() || visits.open(settings_.visitsPath))}) {
        if (!opened) {
            std::fprintf(stderr, "quillmarsh: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    CoinFlows& flows = summary_.flows;
    const ListeningToCash listening([&](CashFlow flow, const std::string& amount) {
        flows.add(flow, amount);
        visits.add(flow, amount);
    });
    qm::drive::GameSession session(options);
    PlayerHands hands(session);
    HeadlessScriptTarget target(session);
    std::optional<ScriptPlayer> scriptPlayer;
    if (settings_.script) {
        scriptPlayer.emplace(*settings_.script);
    }
    SoakWatch watch;
    ProgressWatch progress(summary_);
    GameReading reading;
    std::string error;
    const auto fail = [&](double at) {
        std::fprintf(stderr, "quillmarsh: at %s of game time: %s\n", gameTimeText(at).c_str(), error.c_str());
        return 1;
    };

    session.launch();
    summary_.lastPet = lastPetOfTable();
    visits.begin(0.0, 0.0, qm::Clock::shared().now());
    bool open = true;
    bool checkRestart = false;
    double now = 0.0;
    double launchedAt = 0.0;
    // Game time is the time of the frames the game ran since it launched (a script's time), the
    // frames the player's hands wait for included, on from the game time of the launch.
    const qm::Director& director = qm::Director::getInstance();
    std::uint64_t launchFrame = director.getTotalFrames();
    const auto scriptTime = [&] {
        return static_cast<double>(director.getTotalFrames() - launchFrame) / kFramesPerSecond;
    };
    const auto frameTime = [&] { return launchedAt + scriptTime(); };
    while (now < settings_.seconds) {
        if (open) {
            // A player whose hands waited through more frames than a second has its turn once they caught up.
            const bool acted = settings_.policy && frameTime() + kTimeSlack < now + 1.0 &&
                               settings_.policy->playSecond(hands, now);
            if (acted) {
                progress.look(frameTime());
            }
            // A script's steps land on their own frames; a policy acts once a second.
            while (frameTime() + kTimeSlack < now + 1.0) {
                if (scriptPlayer) {
                    if (!scriptPlayer->playDue(scriptTime(), target, error)) {
                        return fail(frameTime());
                    }
                    progress.look(frameTime());
                }
                // In the background no frame runs and the clock waits for the foreground's time away.
                if (session.runner().isInBackground() || session.step(1) == 0) {
                    break;
                }
                // Between frames, as a window would between its paced frames.
                qm::SettingsStore::shared().checkpointIfDue();
                progress.look(frameTime());
            }
            if (settings_.soak && !watch.everySecond(now, hands.topPopup(), acted, error)) {
                return fail(now);
            }
        }
        now += 1.0;
        if (checkRestart && !hands.titleShown() && reading.read()) {
            checkRestart = false;
            if (!watch.afterRestart(error)) {
                return fail(now);
            }
        }
        if (std::fmod(now, kMinute) == 0.0) {
            timeline.add(now, open ? &progress.readAll() : nullptr, flows);
            if (settings_.soak && open && !checkRestart && !watch.everyMinute(error)) {
                return fail(now);
            }
        }
        const bool dayOver = settings_.soak && std::fmod(now, kDay) == 0.0;
        const bool leaving = settings_.policy && settings_.policy->wantsToLeave();
        if (open && (dayOver || leaving) && now < settings_.seconds) {
            // Closing the game as a player does: to the background, then the process ends.
            progress.readAll();
            if (settings_.soak) {
                watch.beforeClose();
            }
            session.background();
            session.restart();
            visits.end(now);
            if (settings_.soak && (!watch.afterClose(error) ||
                                   !watch.endOfDay(static_cast<int>(now / kDay), summary_, error))) {
                return fail(now);
            }
            open = false;
        }
        if (!open) {
            const double closedAt = now;
            const double back =
                std::min(leaving ? settings_.policy->nextVisit(now) : now + kSoakAway, settings_.seconds);
            for (double minute = (std::floor(now / kMinute) + 1.0) * kMinute; minute <= back;
                 minute += kMinute) {
                timeline.add(minute, nullptr, flows);
            }
            qm::Clock::shared().advance(static_cast<std::int64_t>(back - now));
            now = back;
            if (now < settings_.seconds) {
                session.launch();
                launchFrame = director.getTotalFrames();
                launchedAt = now;
                open = true;
                checkRestart = settings_.soak;
                visits.begin(now, now - closedAt, qm::Clock::shared().now());
                summary_.visits += leaving ? 1 : 0;
            }
        }
    }
    if (open) {
        progress.readAll();
        visits.end(now);
    }
    if (settings_.soak && !watch.endOfDay(static_cast<int>(std::ceil(now / kDay)), summary_, error)) {
        return fail(now);
    }
    // A step at the very end is due after the last frame.
    if (scriptPlayer && open && !scriptPlayer->playDue(scriptTime(), target, error)) {
        return fail(frameTime());
    }
    if (scriptPlayer && !scriptPlayer->finished()) {
        error = "the game time ended before the script";
        return fail(now);
    }
    // The player closes the game; a script closes it as the window does, with what it holds saved.
    if (settings_.policy) {
        session.background();
    }
    if (!timeline.closeCsv() || !visits.close()) {
        std::fprintf(stderr, "quillmarsh: cannot write %s\n", settings_.csvPath.c_str());
        return 1;
    }
    return 0;
}
