#pragma once

namespace qm {

class Director;

// One frame as every runner plays it (headless, the window, the browser): the director's frame,
// with everything it saved to the settings store committed once, at its end.
void stepFrame(Director& director, float dt);

}  // namespace qm
