#pragma once

#include "engine/scene/Node.h"

namespace qm {

// A full-screen container: content size is the visible size, anchor (0.5, 0.5), and it ignores its
// anchor for positioning.
class Layer : public Node {
public:
    static RefPtr<Layer> create();

protected:
    Layer();
};

}  // namespace qm
