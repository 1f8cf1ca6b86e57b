/*
 * Keeps one shared node attached to GameBase: the first request makes and adds it, and destroying
 * takes it off its parent again.
 */
#include "game/toolkit/GameCommonActionMgr.h"

#include "game/core/GameBase.h"

namespace {

qm::RefPtr<GameCommonActionMgr>& shared() {
    static qm::RefPtr<GameCommonActionMgr> instance;
    return instance;
}

}  // namespace

GameCommonActionMgr* GameCommonActionMgr::getShareGameCommonActionMgr() {
    if (!shared()) {
        shared() = qm::make<GameCommonActionMgr>();
        GameBase::getShareGameBase()->addChild(shared().get());
    }
    return shared().get();
}

void GameCommonActionMgr::destroyShareGameCommonActionMgr() {
    // The local reference keeps the node alive until its removal from the parent is finished.
    qm::RefPtr<GameCommonActionMgr> manager = std::move(shared());
    if (manager) {
        manager->removeFromParentAndCleanup(true);
    }
}
