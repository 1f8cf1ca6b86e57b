#pragma once

#include <vector>

#include "engine/base/Geometry.h"

// Where the board's tiles stand and how large they are drawn: the cells shown (the open tiles and
// the plus tile) share one pitch that fits their bounding box of map positions into the square
// frame, and the frame is then shifted so the drawn tiles sit centred between the screen's left
// and right edges and between the HUD's bottom and top panels. A pure function of its inputs, so
// every board shape and screen can be checked without a running game.
struct BoardTileLayout {
    struct Cell {
        qm::Vec2 mapPos;
        // The content size of the picture drawn for the cell.
        qm::Size pictureSize;
    };

    struct Input {
        std::vector<Cell> cells;
        // The side of the square frame the tiles are laid out in, in frame units.
        float frameSide = 0.0f;
        // The board's size on screen; above a width / height ratio of kWideRatio the pitch follows
        // the screen's shrink factor, viewScale.
        qm::Size screen;
        float viewScale = 1.0f;
        // The world point of the frame's origin before the shift.
        qm::Vec2 frameWorldOrigin;
        // World x of the screen's design edges and world y of the HUD panels' inner edges.
        float screenLeft = 0.0f;
        float screenRight = 0.0f;
        float hudBottom = 0.0f;
        float hudTop = 0.0f;
    };

    struct Placement {
        // In frame units, the picture's centre.
        qm::Vec2 position;
        float scale = 1.0f;
    };

    // Above this width / height ratio the screen is wide enough for the pitch to shrink with it.
    static constexpr float kWideRatio = 0.6f;
    // Below a placed picture the layout keeps room for the pet standing on it, in units of its
    // scale.
    static constexpr float kFootRoom = 65.0f;

    // One placement per input cell, in input order.
    std::vector<Placement> placements;
    float pitch = 0.0f;
    // The world shift to add to the frame's position; zero without cells.
    qm::Vec2 frameShift;

    static BoardTileLayout fnLayOut(const Input& input);
};
