/*
 * Matches a cache entry by its paths, so a default-constructed entry, whose paths are empty,
 * matches nothing.
 */
#include "game/toolkit/tagSPINEDATA.h"

bool tagSPINEDATA::fnFileCheck(const std::string& atlasFile, const std::string& jsonFile) const {
    return !atlasFile.empty() && !jsonFile.empty() && atlasFile == atlasPath && jsonFile == jsonPath;
}
