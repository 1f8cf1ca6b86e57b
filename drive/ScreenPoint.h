#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace qm::drive {

// Where a player's finger lands on a node: the centre of its box, in world space.
Vec2 worldCentre(const Node& node);
// The node's box in world space.
Rect worldBox(const Node& node);
// Whether a node and every parent of it are visible, so a player can see it to touch it.
bool isShown(const Node* node);

}  // namespace qm::drive
