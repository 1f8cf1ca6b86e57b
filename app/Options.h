#pragma once

// The quillmarsh command line.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct Screenshot {
    double time = 0.0;
    std::string file;
    bool taken = false;
};

// A tap of the finger at a point of the 720 x 1280 design frame, at a game time.
struct ScriptedTap {
    double time = 0.0;
    float x = 0.0f;
    float y = 0.0f;
    bool done = false;
};

struct Options {
    std::string assets = "assets";
    std::string data;
    bool fresh = false;
    std::string language = "en";
    std::optional<std::uint32_t> seed;
    double seconds = 5.0;
    bool secondsGiven = false;
    bool headless = false;
    int width = 450;
    int height = 800;
    std::vector<Screenshot> screenshots;
    std::vector<ScriptedTap> taps;
    std::optional<double> quitAt;
    std::optional<std::int64_t> clock;
    std::string script;
    std::string record;
};

// Whether the game time `now` has reached a time the command line names: the frame that ends at it
// (within a little slack for the float frame length) counts. The window and headless both stop by it.
inline bool reachedTime(double now, double at) {
    return now + 1e-6 >= at;
}

void printUsage(std::FILE* out);
// The player's data folder when --data is not given.
std::string defaultDataFolder();
// Returns false (after printing why) when the command line cannot be used.
bool parseOptions(int argc, char** argv, Options& options, bool& help);
