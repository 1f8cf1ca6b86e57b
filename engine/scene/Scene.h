#pragma once

#include "engine/scene/Node.h"

namespace qm {

// The root of a scene graph, run by the Director. Content size is the visible size.
class Scene : public Node {
public:
    static RefPtr<Scene> create();

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    Scene();
};

}  // namespace qm
