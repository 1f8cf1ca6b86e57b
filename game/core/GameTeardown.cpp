#include "game/core/GameTeardown.h"

#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameSpineManager.h"

namespace {

// The root, then the singletons it does not own. A new singleton of the game is added here (or to
// the root's own list when the root owns it), and as a row of tests/game/core/GameTeardownTest.
constexpr void (*kDestroyers[])() = {
    &GameBase::destroyShareGameBase,           &GameConfig::destroyShareGameConfig,
    &GameLabelMgr::destroyShareGameLabelMgr,   &GameSpineManager::destroyShareGameSpineManager,
    &GameButtonMgr::destroyShareGameButtonMgr,
};

}  // namespace

void destroyGameSingletons() {
    for (void (*destroy)() : kDestroyers) {
        destroy();
    }
}
