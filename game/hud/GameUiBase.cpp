/*
 * Fixes the base node's frame at construction, reading the visible size once.
 */
#include "game/hud/GameUiBase.h"

#include "engine/scene/Director.h"

GameUiBase::GameUiBase() {
    setAnchorPoint(qm::Vec2(0.0f, 0.0f));
    setPosition(qm::Vec2(0.0f, 0.0f));
    setContentSize(qm::Director::getInstance().getVisibleSize());
}
