#include "engine/app/EngineReset.h"

#include "engine/app/Application.h"
#include "engine/app/GLView.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/draw/FontAtlasCache.h"
#include "engine/draw/Label.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/draw/TextureCache.h"
#include "engine/host/HostCallbackQueue.h"
#include "engine/host/JavaHost.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"

namespace qm {

namespace {

// The view a Director has before any application sets one.
constexpr Size kDefaultFrame{720, 1280};
constexpr double kDefaultAnimationInterval = 1.0 / 60.0;

void resetDirector() {
    Director& director = Director::getInstance();
    director.reset();
    director.getEventDispatcher().setTouchScope(nullptr);
    director.getEventDispatcher().setBeforeInput(nullptr);
    director.setFrameSize(kDefaultFrame);
    director.setDesignResolutionSize(kDefaultFrame, ResolutionPolicy::NO_BORDER);
    director.setContentScaleFactor(1.0f);
    director.setDisplayStats(false);
    director.setAnimationInterval(kDefaultAnimationInterval);
}

void resetStore() {
    SettingsStore& store = SettingsStore::shared();
    store.close();
    store.setFlushObserver(nullptr);
}

void resetAudio() {
    AudioEngine::shared().end();
    AudioEngine::install(nullptr);
}

void resetClock() {
    Clock::shared().useSystemTime();
    Clock::shared().setTimeZone("");
}

struct ResetStep {
    // Nothing: the step always runs.
    EngineKeep part;
    void (*reset)();
};

// Every process-wide piece of engine state, in the order it is let go: the view and the scene graph
// before the caches whose textures and frames its nodes hold, the store before the backends. A new
// cache or singleton of the engine is added here, and as a row of tests/engine/app/EngineResetTest.
constexpr ResetStep kSteps[] = {
    {EngineKeep::Nothing, [] { GLView::setCurrent(nullptr); }},
    {EngineKeep::Nothing, [] { GLView::setGLContextAttrs(GLContextAttrs{}); }},
    {EngineKeep::Nothing, resetDirector},
    {EngineKeep::Nothing, [] { HostCallbackQueue::shared().clear(); }},
    {EngineKeep::Nothing, [] { Button::setImageLoader(nullptr); }},
    {EngineKeep::Nothing, [] { Label::setSystemFontLanguage(""); }},
    {EngineKeep::Pictures, [] { SpriteFrameCache::shared().removeAll(); }},
    {EngineKeep::Pictures, [] { TextureCache::shared().removeAllTextures(); }},
    {EngineKeep::Fonts, [] { FontAtlasCache::shared().purge(); }},
    {EngineKeep::Nothing, resetStore},
    {EngineKeep::Process, resetAudio},
    {EngineKeep::Process, [] { JavaHost::install(nullptr); }},
    {EngineKeep::Process, [] { FileUtils::shared() = FileUtils(); }},
    {EngineKeep::Process, resetClock},
    {EngineKeep::Process, [] { Application::shared() = Application(); }},
    {EngineKeep::Process, [] { Log::clearHistory(); }},
    {EngineKeep::Process, [] { Random::seed(kResetSeed); }},
};

}  // namespace

void resetEngine(EngineKeep keep) {
    for (const ResetStep& step : kSteps) {
        if (step.part == EngineKeep::Nothing || !keeps(keep, step.part)) {
            step.reset();
        }
    }
}

}  // namespace qm
