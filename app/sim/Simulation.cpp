#include "app/sim/Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/script/ScriptPlayer.h"
#include "app/sim/HeadlessScriptTarget.h"
#include "app/sim/PlayerHands.h"
#include "app/sim/SoakWatch.h"
#include "app/sim/Timeline.h"
#include "drive/GameSession.h"
#include "engine/base/Clock.h"
#include "game/tables/GameData.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr double kMinute = 60.0;
constexpr double kDay = 86400.0;

}  // namespace

int Simulation::run() {
    qm::drive::SessionOptions options;
    options.assetRoot = settings_.assets;
    options.storePath = settings_.storePath;
    options.startTime = settings_.startTime;
    options.timeZone = settings_.timeZone;
    options.seed = settings_.seed;
    Timeline timeline;
    if (!settings_.csvPath.empty() && !timeline.openCsv(settings_.csvPath)) {
        std::fprintf(stderr, "quillmarsh: cannot write %s\n", settings_.csvPath.c_str());
        return 1;
    }
    qm::drive::GameSession session(options);
    PlayerHands hands(session);
    HeadlessScriptTarget target(session);
    std::optional<ScriptPlayer> scriptPlayer;
    if (settings_.script) {
        scriptPlayer.emplace(*settings_.script);
    }
    SoakWatch watch;
    GameReading reading;
    std::string error;
    const auto fail = [&](double at) {
        std::fprintf(stderr, "quillmarsh: at %s of game time: %s\n", gameTimeText(at).c_str(), error.c_str());
        return 1;
    };

    session.launch();
    bool open = true;
    bool checkRestart = false;
    double now = 0.0;
    // Script time is the time of the frames the game ran since it launched.
    long long frames = 0;
    while (now < settings_.seconds) {
        if (open) {
            const bool acted = settings_.policy && settings_.policy->playSecond(hands, now);
            // A script's steps land on their own frames; a policy acts once a second.
            for (int frame = 0; frame < kFramesPerSecond; ++frame) {
                if (scriptPlayer &&
                    !scriptPlayer->playDue(static_cast<double>(frames) / kFramesPerSecond, target, error)) {
                    return fail(now);
                }
                // In the background no frame runs and the clock waits for the foreground's time away.
                if (!session.runner().isInBackground()) {
                    frames += session.step(1);
                }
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
            if (open) {
                reading.read();
            }
            timeline.add(now, reading);
            if (settings_.soak && open && !checkRestart && !watch.everyMinute(error)) {
                return fail(now);
            }
        }
        const bool dayOver = settings_.soak && std::fmod(now, kDay) == 0.0;
        const bool leaving = settings_.policy && settings_.policy->wantsToLeave();
        if (open && (dayOver || leaving) && now < settings_.seconds) {
            // Closing the game as a player does: to the background, then the process ends.
            reading.read();
            if (settings_.soak) {
                watch.beforeClose();
            }
            session.background();
            session.restart();
            if (settings_.soak &&
                (!watch.afterClose(error) || !watch.endOfDay(static_cast<int>(now / kDay), error))) {
                return fail(now);
            }
            open = false;
        }
        if (!open) {
            const double back = leaving ? std::min(settings_.policy->nextVisit(now), settings_.seconds) : now;
            qm::Clock::shared().advance(static_cast<std::int64_t>(back - now));
            for (double minute = (std::floor(now / kMinute) + 1.0) * kMinute; minute <= back;
                 minute += kMinute) {
                timeline.add(minute, reading);
            }
            now = back;
            if (now < settings_.seconds) {
                session.launch();
                frames = 0;
                open = true;
                checkRestart = settings_.soak;
            }
        }
    }
    if (settings_.soak && !watch.endOfDay(static_cast<int>(std::ceil(now / kDay)), error)) {
        return fail(now);
    }
    if (scriptPlayer && !scriptPlayer->finished()) {
        error = "the game time ended before the script";
        return fail(now);
    }
    // The player closes the game; a script closes it as the window does, with what it holds saved.
    if (settings_.policy) {
        session.background();
    }
    if (!timeline.closeCsv()) {
        std::fprintf(stderr, "quillmarsh: cannot write %s\n", settings_.csvPath.c_str());
        return 1;
    }
    int lastPet = 0;
    for (const tagPETDATA* pet : GameData::getShareGameData()->fnGetPetData()) {
        if (pet->number != PET_NUMBER_SPECIAL_BOX) {
            lastPet = std::max(lastPet, static_cast<int>(pet->number));
        }
    }
    timeline.printSummary(stdout, settings_.policy ? settings_.policy->name() : "script", lastPet);
    summary_.milestones = timeline.milestones();
    summary_.lastPet = lastPet;
    for (const Milestone& milestone : summary_.milestones) {
        if (milestone.kind == Milestone::Kind::Pet && milestone.value == lastPet && !summary_.lastPetTime) {
            summary_.lastPetTime = milestone.time;
        }
    }
    summary_.endTime = timeline.endTime();
    if (timeline.end() != nullptr) {
        summary_.end = *timeline.end();
    }
    return 0;
}
