#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

// The game's one scene; its only child is the root layer GameBase.
class MainScene : public qm::Scene {
public:
    static qm::RefPtr<qm::Scene> createScene();

protected:
    MainScene();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);
};
