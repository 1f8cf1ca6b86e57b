// The real game booted headless onto a board with every tile open and the tutorial done, for the
// benchmarks and the whole-process day run.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/core/AppDelegate.h"

class BenchGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // The store lives in `folder` (made when missing, removed at the end when the game made it);
    // empty: a new folder in the temporary directory.
    explicit BenchGame(const std::filesystem::path& folder = {});
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    GamePlayMerge* board() const;
    qm::HeadlessRunner& runner() const { return *runner_; }
    std::vector<tagMERGETILEINFO*> openCells() const;
    // False when the asset pack gave no playing board.
    bool ready() const;
    // Every open cell holds a pet; numbers are distinct where the table allows (the highest pet,
    // which never merges, fills the rest), so nothing merges by itself. The board then knows it is
    // full, as one restored full from a save does: no arrival opens the full-board popup.
    void fillWithoutPairs() const;
    void fillWith(int number) const;
    static void put(tagMERGETILEINFO* cell, int number);

private:
    std::filesystem::path folder_;
    bool ownsFolder_ = false;
    AppDelegate application_;
    std::unique_ptr<qm::HeadlessRunner> runner_;
};
