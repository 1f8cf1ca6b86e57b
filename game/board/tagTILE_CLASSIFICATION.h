#pragma once

#include <vector>

#include "game/tables/GameDataTypes.h"

struct tagMERGETILEINFO;

// The cells of the board that hold a pet of one number. Built and freed within one call by the
// auto-merge and the idle hint.
struct tagTILE_CLASSIFICATION {
    ePET_NUMBER petNumber = PET_NUMBER_INERT;
    std::vector<tagMERGETILEINFO*> cells;
};
