#pragma once

#include <string>

// Tells the player, over the game and on the error output, what the settings store cannot do for
// them: that a damaged profile was set aside and a new one started, that progress is not being
// saved (a folder that cannot be written, a disk that is full or gone), that it is saved again, and
// that the profile is in use by another running game.
// The store's log says it too.
class StoreNotices {
public:
    // Once the game shows: what opening the store in `folder` found.
    void tellOpening(const std::string& folder);
    // Every frame: a change in whether progress is being saved is told once.
    void update();
    // Over the running scene: the profile in `folder` is in use by another running game.
    static bool showInUse(const std::string& folder);

private:
    bool failing_ = false;
};
