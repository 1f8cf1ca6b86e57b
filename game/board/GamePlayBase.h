#pragma once

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

// Base of the play field: a node over the visible screen, anchored bottom-left at the origin.
class GamePlayBase : public qm::Node {
public:
    virtual void fnDestroy() {}
    virtual void fnTouchBegin(qm::Touch* /*touch*/) {}
    virtual void fnTouchMove(qm::Touch* /*touch*/) {}
    virtual void fnTouchEnd(qm::Touch* /*touch*/) {}

protected:
    GamePlayBase();
};
