/*
 * Wraps the director's loop in a settings store frame and ties input to the next one.
 */
#include "engine/app/FrameStep.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"

namespace qm {

void stepFrame(Director& director, float dt) {
    SettingsStore& store = SettingsStore::shared();
    store.beginFrame();
    director.mainLoop(dt);
    store.endFrame();
}

void joinInputToFrames(Director& director) {
    // resetEngine() clears this hook, so it must be set again afterwards.
    director.getEventDispatcher().setBeforeInput([] { SettingsStore::shared().joinNextFrame(); });
}

}  // namespace qm
