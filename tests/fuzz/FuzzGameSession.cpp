/*
 * Sets up and tears down the shared state around one fuzz input, the game's singletons going
 * before the engine's state.
 */
#include "tests/fuzz/FuzzGameSession.h"

#include <cstdlib>

#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameTeardown.h"

namespace qm::fuzz {

FuzzGameSession::FuzzGameSession(Fonts fonts) : fonts_(fonts) {
    Log::clearHistory();
    Random::seed(1);
    // Without a settings store no input can run meaningfully, so a failed open stops the process.
    if (!SettingsStore::shared().open(":memory:")) {
        std::abort();
    }
}

FuzzGameSession::~FuzzGameSession() {
    destroyGameSingletons();
    // The environment set up once for every input stays.
    resetEngine(fonts_ == Fonts::KeepLoaded ? EngineKeep::Process | EngineKeep::Fonts : EngineKeep::Process);
}

}  // namespace qm::fuzz
