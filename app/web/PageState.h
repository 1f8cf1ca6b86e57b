#pragma once

#include <string>

namespace qm {
class WebRunner;
}

// What the page and its tests can read of the running game, as one JSON object: frames and game
// time, whether the page is in the background and the music plays, whether the profile is kept,
// the coins (held and stored), the stored board, whether the title shows, the open popups, and the
// pets on the board with the centres of their tiles as fractions of the canvas (from its top left),
// whether the top popup has settled, the tutorial's step and the points a player touches to play it
// (the title's start button, the tiles at (0, 0) and (1, 0), the HUD's tube and shop buttons, the
// tutorial message's shore, the shop's first buy button, the new-pet card's OK button), by name and
// as fractions of the canvas, for those on the screen.
std::string pageStateJson(const qm::WebRunner& runner, bool screenshotsOk);
