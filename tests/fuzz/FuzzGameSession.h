#pragma once

namespace qm::fuzz {

// The game's state for one input: a fresh in-memory settings store, the shared random generator
// seeded the same way each time and an empty log history; on destruction every singleton and cache
// of the game and the engine is torn down, so that no input sees what an earlier one left.
class FuzzGameSession {
public:
    // The pack's fonts may stay loaded from one input to the next: they are not the input, and
    // reading them again would be nearly all of a label target's work.
    enum class Fonts { Unload, KeepLoaded };

    explicit FuzzGameSession(Fonts fonts = Fonts::Unload);
    ~FuzzGameSession();
    FuzzGameSession(const FuzzGameSession&) = delete;
    FuzzGameSession& operator=(const FuzzGameSession&) = delete;

private:
    Fonts fonts_;
};

}  // namespace qm::fuzz
