#pragma once

#include <string>

// What the game shows at one moment, read for the report: the HUD's values and the counts the game
// keeps.
struct GameReading {
    std::string coins = "0";
    std::string coinsPerSecond = "0";
    int level = 0;
    std::string exp = "0";
    int highestPet = 0;
    int openTiles = 0;
    int purchases = 0;
    int merges = 0;

    // Reads the running game; false when no board is shown yet.
    bool read();
    // Reads only the counts (level, highest pet, tiles, purchases, merges): cheap enough for every
    // frame. False when no board is shown yet.
    bool readCounts();

    bool operator==(const GameReading&) const = default;
};
