/*
 * Turns a node's bounding box, which is in its parent's space, into world points and tells whether
 * the node is shown.
 */
#include "drive/ScreenPoint.h"

namespace qm::drive {

Vec2 worldCentre(const Node& node) {
    const Rect box = node.getBoundingBox();
    const Vec2 centre(box.midX(), box.midY());
    // A node without a parent has no space to convert from, so its box already counts as world
    // space.
    return node.getParent() != nullptr ? node.getParent()->convertToWorldSpace(centre) : centre;
}

Rect worldBox(const Node& node) {
    const Rect box = node.getBoundingBox();
    if (node.getParent() == nullptr) {
        return box;
    }
    // Converting both corners carries the parent's scale into the size: x 10 to 30 under a scale
    // of 2 gives a width of 40.
    const Vec2 low = node.getParent()->convertToWorldSpace(Vec2(box.minX(), box.minY()));
    const Vec2 high = node.getParent()->convertToWorldSpace(Vec2(box.maxX(), box.maxY()));
    return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

bool isShown(const Node* node) {
    for (const Node* at = node; at != nullptr; at = at->getParent()) {
        if (!at->isVisible()) {
            return false;
        }
    }
    // For null the loop never runs, and the answer is false.
    return node != nullptr;
}

}  // namespace qm::drive
