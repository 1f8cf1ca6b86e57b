#pragma once

#include <string>

// A line of text over the top of everything the game shows, for what the player must know at once.
// One notice shows at a time: a new one replaces the one before. It stays until replaced, or for
// `seconds` of frames when that is above 0. False when no scene is running.
bool showScreenNotice(const std::string& text, float seconds = 0.0f);
