#include "game/board/GamePlayBase.h"

#include "engine/scene/Director.h"

GamePlayBase::GamePlayBase() {
    setAnchorPoint(qm::Vec2(0.0f, 0.0f));
    setPosition(qm::Vec2(0.0f, 0.0f));
    setContentSize(qm::Director::getInstance().getVisibleSize());
}
