/*
 * Builds a root node that takes the Director's visible size once, when it is constructed.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace qm {

RefPtr<Scene> Scene::create() {
    return make<Scene>();
}

Scene::Scene() {
    setContentSize(Director::getInstance().getVisibleSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
}

}  // namespace qm
