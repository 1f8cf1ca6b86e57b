/*
 * Carries out the taps and screenshots of the command line as game time reaches them. The window's
 * frame callback in main sends the due taps first and then takes the due screenshots; once the
 * loop has ended, the shots that never came due are reported. Progress is kept in the done and
 * taken flags of the items, so the same vectors must be passed on every frame.
 */
#include "app/ScriptedEvents.h"

#include <cstdio>

#include "engine/input/EventDispatcher.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"
#include "game/toolkit/GameMath.h"

void sendDueTaps(std::vector<ScriptedTap>& taps, double now) {
    for (ScriptedTap& tap : taps) {
        if (!tap.done && reachedTime(now, tap.time)) {
            // reachedTime stays true on all later frames; this flag is what keeps the tap from
            // repeating.
            tap.done = true;
            // The option gives the point in the 720 x 1280 frame, so it is converted using the
            // current visible size before it is dispatched.
            const qm::Vec2 at = GameMath::fnDisPlaySizeToPos(qm::Director::getInstance().getVisibleSize(),
                                                             qm::Vec2(tap.x, tap.y), qm::Size(720, 1280));
            qm::EventDispatcher& input = qm::Director::getInstance().getEventDispatcher();
            // Press and release go out in the same frame, with the same touch id and point.
            input.dispatchTouch(qm::TouchPhase::BEGAN, 0, at);
            input.dispatchTouch(qm::TouchPhase::ENDED, 0, at);
        }
    }
}

bool takeDueScreenshots(std::vector<Screenshot>& shots, double now, const qm::GLRenderer& renderer) {
    bool ok = true;
    for (Screenshot& shot : shots) {
        if (!shot.taken && reachedTime(now, shot.time)) {
            // Set before the write is tried, so a failed file is neither retried on each frame nor
            // reported again as missed.
            shot.taken = true;
            if (renderer.saveScreenshot(shot.file)) {
                std::printf("quillmarsh: screenshot at %.3f s: %s\n", now, shot.file.c_str());
            } else {
                std::fprintf(stderr, "quillmarsh: cannot write the screenshot %s\n", shot.file.c_str());
                // The loop goes on after a failure, so other shots due in this frame are still
                // written.
                ok = false;
            }
        }
    }
    return ok;
}

bool reportMissedScreenshots(const std::vector<Screenshot>& shots) {
    bool ok = true;
    for (const Screenshot& shot : shots) {
        if (!shot.taken) {
            std::fprintf(stderr, "quillmarsh: the window closed before the screenshot at %.3f s\n",
                         shot.time);
            ok = false;
        }
    }
    return ok;
}
