#pragma once

namespace qm {

// Parts of the engine's process-wide state that a reset may leave as they are.
enum class EngineKeep : unsigned {
    Nothing = 0,
    // The glyph atlases and parsed bitmap fonts: reading the same font files again is slow.
    Fonts = 1u << 0,
    // The decoded textures and the sprite frames cut from them: decoding the same atlases again is
    // slow too.
    Pictures = 1u << 1,
    // What the process set up once for all of its runs: the Java host and the audio backend it
    // installed, the asset root and writable folder, the clock, the application's language and
    // version, the log's lines and the random generator.
    Process = 1u << 2,
};

constexpr EngineKeep operator|(EngineKeep a, EngineKeep b) {
    return static_cast<EngineKeep>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool keeps(EngineKeep keep, EngineKeep part) {
    return (static_cast<unsigned>(keep) & static_cast<unsigned>(part)) != 0;
}

// Puts every cache and singleton of the engine back as a fresh process has them, apart from the
// kept parts: no current view, the Director without scene, callbacks, actions, listeners or touch
// scope or input hook and with the default view, no pending host callbacks, the default button images and
// system font, empty texture, sprite-frame and font caches, the settings store closed without a flush
// observer; then the default Java host and audio backend, file roots, system clock and zone,
// application defaults, an empty log history and the generator seeded with kResetSeed.
//
// The log's sink is never touched: it belongs to the program that set it. Destroy the game's
// singletons first (destroyGameSingletons): they still use the store and the audio. Calling it again
// does nothing more.
void resetEngine(EngineKeep keep = EngineKeep::Nothing);

// The seed a reset leaves in the random generator, the one the test harness starts with by default.
inline constexpr unsigned kResetSeed = 1;

}  // namespace qm
