#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

// An empty node kept in the frame cycle; its tick and destroy do nothing.
class GameCommonActionMgr : public qm::Node {
public:
    static GameCommonActionMgr* getShareGameCommonActionMgr();
    static void destroyShareGameCommonActionMgr();

    void fnTick(float /*dt*/) {}
    void fnDestroy() {}

protected:
    GameCommonActionMgr() = default;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);
};
