#pragma once

// Deletes every singleton of the game: the root first, through GameBase::destroyShareGameBase (the
// board, the manager layers and the singletons it owns, with or without a root), then every other
// one. The next getShare... makes a fresh one. Runs before qm::resetEngine, while the store and the
// audio the singletons use are still there; calling it again does nothing more.
void destroyGameSingletons();
