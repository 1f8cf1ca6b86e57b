#pragma once

#include <vector>

#include "app/Options.h"

namespace qm {
class GLRenderer;
}

// Sends the taps of the command line that are due at game time `now` (each once).
void sendDueTaps(std::vector<ScriptedTap>& taps, double now);
// Writes the screenshots due at game time `now` from the frame just drawn (each once); false when
// one could not be written.
bool takeDueScreenshots(std::vector<Screenshot>& shots, double now, const qm::GLRenderer& renderer);
// Tells about screenshots whose time never came; false when there were any.
bool reportMissedScreenshots(const std::vector<Screenshot>& shots);
