#pragma once

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

// The plain node every HUD builds on: anchored at its bottom-left corner at the origin and as large
// as the visible screen.
class GameUiBase : public qm::Node {
public:
    virtual GameUiBase* fnInit() { return this; }
    virtual void fnDestroy() {}
    virtual bool fnTouchBegan(qm::Touch* /*touch*/) { return true; }
    virtual void fnTouchEnded(qm::Touch* /*touch*/) {}

protected:
    GameUiBase();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);
};
