#pragma once

#include <string>

// A line of text over the top of everything the game shows, for what the player must know at once.
// False when no scene is running.
bool showScreenNotice(const std::string& text);
