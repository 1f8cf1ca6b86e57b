#pragma once

#include <filesystem>

#include "tools/assetgen/SharedPages.h"
#include "tools/assetgen/TextRenderer.h"

namespace qm::assetgen {

// Writes every skeleton of the game (<name>.json, <name>.atlas and its page <name>_skeleton.png)
// below imgRoot ("<asset root>/img"): a pet per row of the pet table ("game/merge/pet/pet_00" ..
// "pet_30", "pet_giftbox"), the merge effect, the tutorial guide and the level-up pet. Uses the
// text face "bold" when registered, else DejaVu Sans Bold. The pages go to `pages` (written at once
// unless it shares them). False when a file cannot be written.
bool writeSkeletons(const std::filesystem::path& imgRoot, TextRenderer& text, SharedPages& pages);

}  // namespace qm::assetgen
