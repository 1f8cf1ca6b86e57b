#pragma once

namespace qm {

class Director;

// One frame as every runner plays it (headless, the window, the browser): the director's frame,
// with everything it saved to the settings store committed once, at its end.
void stepFrame(Director& director, float dt);

// What input handlers save between frames joins the next frame's one commit instead of committing
// on its own. Every runner sets it up as it launches the game.
void joinInputToFrames(Director& director);

}  // namespace qm
