#include "game/core/AppDelegate.h"

#include <algorithm>

#include "engine/app/GLView.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/core/MainScene.h"
#include "game/platform/GameConfig.h"
#include "game/toolkit/GameSound.h"

namespace {

constexpr qm::Size kDesignSize{720.0f, 1280.0f};
// Every screen uses the one resource size, so the content scale factor comes out as 1.
constexpr qm::Size kResourceSize{720.0f, 1280.0f};
constexpr double kFrameInterval = 1.0 / 60.0;

}  // namespace

void AppDelegate::initGLContextAttrs() {
    qm::GLView::setGLContextAttrs(qm::GLContextAttrs{8, 8, 8, 8, 24, 8, 0});
}

bool AppDelegate::applicationDidFinishLaunching() {
    qm::Director& director = qm::Director::getInstance();
    // A view that already exists is kept, and only its design resolution is set below.
    if (qm::GLView::current() == nullptr) {
        qm::GLView::setCurrent(qm::GLView::create(GameConfig::getShareGameConfig()->fnGetValue("ProductName"),
                                                  director.getFrameSize()));
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    qm::GLView::current()->setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                                   qm::ResolutionPolicy::NO_BORDER);
    director.setContentScaleFactor(
        std::min(kResourceSize.height / kDesignSize.height, kResourceSize.width / kDesignSize.width));
    director.runWithScene(MainScene::createScene().get());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    qm::Director::getInstance().stopAnimation();
    GameSound::getShareGameSound()->fnPauseSoundEffect();
    GameBase::getShareGameBase()->fnEnterBackground();
    // No frame runs in the background: what input left pending is committed, and the log
    // checkpointed, now, while the player is away.
    qm::SettingsStore::shared().checkpoint();
}

void AppDelegate::applicationWillEnterForeground() {
    // The loop and the effects are running again before the game root works out the time away.
    qm::Director::getInstance().startAnimation();
    GameSound::getShareGameSound()->fnResumeSoundEffect();
    GameBase::getShareGameBase()->fnEnterForeground();
}
