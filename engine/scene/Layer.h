#pragma once

#include "engine/scene/Node.h"

namespace qm {

// A full-screen container: content size is the visible size, anchor (0.5, 0.5), and it ignores its
// anchor for positioning.
class Layer : public Node {
public:
    static RefPtr<Layer> create();

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    Layer();
};

}  // namespace qm
