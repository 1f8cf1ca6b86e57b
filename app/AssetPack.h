#pragma once

// What the game needs to find under its asset root.
#include <string>
#include <vector>

// The folders of the generated asset pack that the root lacks ("fonts", "img", ...), in the order
// the pack lists them; empty when the root holds a pack. The repository's assets/ folder holds only
// the sources, so it lacks the generated ones.
std::vector<std::string> missingPackFolders(const std::string& root);

// The one error line for a root without the pack: the folder, what is missing and how to make it.
std::string missingPackMessage(const std::string& root, const std::vector<std::string>& missing);
