/*
 * Finds the world point to touch on a node, and whether its whole parent chain is visible.
 */
#include "drive/ScreenPoint.h"

namespace qm::drive {

Vec2 worldCentre(const Node& node) {
    const Rect box = node.getBoundingBox();
    const Vec2 centre(box.midX(), box.midY());
    return node.getParent() != nullptr ? node.getParent()->convertToWorldSpace(centre) : centre;
}

bool isShown(const Node* node) {
    for (const Node* at = node; at != nullptr; at = at->getParent()) {
        if (!at->isVisible()) {
            return false;
        }
    }
    // Null skips the loop and must not count as shown.
    return node != nullptr;
}

}  // namespace qm::drive
