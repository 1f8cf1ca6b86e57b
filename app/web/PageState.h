#pragma once

#include <string>

namespace qm {
class WebRunner;
}

// What the page and its tests can read of the running game, as one JSON object: frames and game
// time, whether the page is in the background and the music plays, whether the profile is kept,
// the coins (held and stored), the stored board, whether the title shows, the open popups, and the
// pets on the board with the centres of their tiles as fractions of the canvas (from its top left).
std::string pageStateJson(const qm::WebRunner& runner, bool screenshotsOk);
