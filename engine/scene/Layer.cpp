/*
 * Builds layers sized to the visible area at construction; later Director view changes do not
 * resize them.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace qm {

RefPtr<Layer> Layer::create() {
    return make<Layer>();
}

Layer::Layer() {
    setContentSize(Director::getInstance().getVisibleSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
}

}  // namespace qm
