/*
 * Makes the scene, whose constructor attaches the shared GameBase singleton instead of a fresh
 * layer.
 */
#include "game/core/MainScene.h"

#include "engine/base/Log.h"
#include "game/core/GameBase.h"

qm::RefPtr<qm::Scene> MainScene::createScene() {
    return qm::make<MainScene>();
}

MainScene::MainScene() {
    qm::log("### mainscene.cpp ###");
    addChild(GameBase::getShareGameBase());
}
