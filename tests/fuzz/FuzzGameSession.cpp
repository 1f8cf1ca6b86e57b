/*
 * Brackets one fuzz input between a known starting state and a full teardown. A target creates the
 * session as a local before it touches the game's singletons, so the destructor also runs on early
 * returns. It works on shared objects, so two sessions must not overlap.
 */
#include "tests/fuzz/FuzzGameSession.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/draw/FontAtlasCache.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/draw/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSpineManager.h"

namespace qm::fuzz {

FuzzGameSession::FuzzGameSession(Fonts fonts) : fonts_(fonts) {
    Log::clearHistory();
    // A fixed seed makes an input that fails do so again when replayed.
    Random::seed(1);
    if (!SettingsStore::shared().open(":memory:")) {
        std::abort();
    }
}

// Game singletons go first, then the caches, with sprite frames before the textures they refer to.
// The settings store closes last, so it is still open while everything else is torn down.
FuzzGameSession::~FuzzGameSession() {
    GameBase::destroyShareGameBase();
    GameUIMgr::destroyShareGameUIMgr();
    GameData::fnClassDestroy();
    GameUserData::destroyShareGameUserData();
    GameNativeBridge::destroyShareGameNativeBridge();
    GameConfig::destroyShareGameConfig();
    GameLabelMgr::destroyShareGameLabelMgr();
    GameImageMgr::destroyShareGameImageMgr();
    GameButtonMgr::destroyShareGameButtonMgr();
    GameSpineManager::destroyShareGameSpineManager();
    GameMath::destroyShareGameMath();
    SpriteFrameCache::shared().removeAll();
    TextureCache::shared().removeAllTextures();
    if (fonts_ == Fonts::Unload) {
        FontAtlasCache::shared().purge();
    }
    Director::getInstance().reset();
    SettingsStore::shared().close();
}

}  // namespace qm::fuzz
