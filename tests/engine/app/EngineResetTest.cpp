/*
 * Checks that resetting the engine puts its process-wide state back as a fresh process has it,
 * apart from the part the caller asks to keep. A table lists the pieces of state; each row dirties
 * its piece and returns a probe that tells whether the piece is fresh again. The tests dirty all
 * rows together, reset or not, and then run the probes, matched to their rows by index. A probe
 * may itself send touches or write to the store, so it has to give the right answer after the
 * probes before it have run.
 */
#include "engine/app/EngineReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/app/Application.h"
#include "engine/app/GLView.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/draw/FontAtlasCache.h"
#include "engine/draw/Label.h"
#include "engine/draw/SpriteFrameCache.h"
#include "engine/draw/TextureCache.h"
#include "engine/host/HostCallbackQueue.h"
#include "engine/host/JavaHost.h"
#include "engine/host/RecordingJavaHost.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

// True when the piece of state is as a fresh process has it.
using IsFresh = std::function<bool()>;

// A piece of process-wide engine state: `use` puts something in it, the way a run would, and returns
// the test of whether it is fresh again. `keptBy` is the part of a reset that leaves it alone.
struct Piece {
    // Printed when a check fails, to tell which row it was.
    const char* name;
    // Nothing marks a piece that is emptied whichever part is kept.
    EngineKeep keptBy;
    // The folder comes by reference and is good for this call only, so a returned test must copy
    // what it needs from it.
    std::function<IsFresh(const std::string& folder)> use;
};

// Builds the path without asking FileUtils, whose asset root one of the rows below points at the
// test's folder.
std::string asset(const std::string& name) {
    return std::string(QM_ASSET_DIR) + "/" + name;
}

Director& director() {
    return Director::getInstance();
}

// A touch at the origin, begun and ended.
void touchOnce() {
    director().getEventDispatcher().dispatchTouch(TouchPhase::BEGAN, 0, Vec2());
    // Ends the touch, so that the next call, which uses id 0 again, does not begin one on top of
    // another.
    director().getEventDispatcher().dispatchTouch(TouchPhase::ENDED, 0, Vec2());
}

// Fresh when `act` no longer reaches the callback that counts: the count stays as it was.
IsFresh countStaysThrough(std::shared_ptr<int> count, std::function<void()> act) {
    // The count is shared between the callback and this test, so it is still there to read after a
    // reset has dropped the callback. It is compared with its value just before `act`, not with
    // zero: other rows send touches too and may have raised it. For example, 3 going to 4 means
    // the callback is still installed, and 3 staying 3 means it is gone.
    return [count, act] {
        const int before = *count;
        act();
        return *count == before;
    };
}

// Every piece of state a reset empties. A new cache or singleton of the engine is one row here, and
// one step of the reset in engine/app/EngineReset.cpp.
const std::vector<Piece>& pieces() {
    // Built once, so the rows keep their order and index i of the tests returned by
    // useEveryPiece() stays the piece at index i here.
    static const std::vector<Piece> all = {
        {"current view", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             GLView::setCurrent(GLView::create("view", Size(100, 200)));
             return [] { return GLView::current() == nullptr; };
         }},
        {"context attributes", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             GLContextAttrs attrs;
             // Any value unlike the default will do; with the default the piece would look fresh
             // before a reset.
             attrs.depthBits = 16;
             GLView::setGLContextAttrs(attrs);
             return [] { return GLView::getGLContextAttrs() == GLContextAttrs{}; };
         }},
        {"running scene and frames", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             director().runWithScene(Scene::create().get());
             // One frame moves both the frame count and the total time off zero. It runs before
             // the rows that schedule a callback or add an action, so it steps neither of them.
             director().mainLoop(0.5f);
             return [] {
                 return director().getRunningScene() == nullptr && director().getTotalFrames() == 0 &&
                        director().getTotalTime() == 0.0;
             };
         }},
        {"director view", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             // Each value set here differs from the one the test expects, and all of them have to
             // be back for the piece to be fresh. Exact comparison of the floating-point values
             // works because a reset assigns them. A frame and a design of the same 720 by 1280
             // give a scale of 1.
             director().setFrameSize(Size(100, 300));
             director().setDesignResolutionSize(Size(50, 50), ResolutionPolicy::EXACT_FIT);
             director().setContentScaleFactor(2.0f);
             director().setDisplayStats(true);
             director().setAnimationInterval(1.0 / 30.0);
             return [] {
                 const Size design(720, 1280);
                 return director().getFrameSize() == design &&
                        director().getDesignResolutionSize() == design &&
                        director().getVisibleSize() == design && director().getScaleX() == 1.0f &&
                        director().getContentScaleFactor() == 1.0f && !director().isDisplayStats() &&
                        director().getAnimationInterval() == 1.0 / 60.0;
             };
         }},
        {"scheduled callback", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             // Its address is the key of the callback. It is static so that the address stays
             // valid for the test, which runs after this function has returned.
             static const int target = 0;
             director().getScheduler().schedule([](float) {}, &target, "tick");
             director().getScheduler().setTimeScale(3.0f);
             return [] {
                 return !director().getScheduler().isScheduled(&target, "tick") &&
                        director().getScheduler().getTimeScale() == 1.0f;
             };
         }},
        {"running action", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             RefPtr<Node> node = Node::create();
             director().getActionManager().addAction(DelayTime::create(10.0f).get(), node.get());
             // The test holds the node itself, so the address it asks about is still that of a
             // live node after the manager has let go of it.
             return [node] {
                 return director().getActionManager().getNumberOfRunningActionsInTarget(node.get()) == 0;
             };
         }},
        {"touch listener", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             auto heard = std::make_shared<int>(0);
             auto listener = std::make_shared<EventListenerTouchOneByOne>();
             // The count is at least 1 after the increment, so this returns true and claims the
             // touch.
             listener->onTouchBegan = [heard](Touch*, Event*) { return ++*heard > 0; };
             director().getEventDispatcher().addListenerWithFixedPriority(listener, 1);
             return countStaysThrough(heard, touchOnce);
         }},
        {"touch scope", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             auto asked = std::make_shared<int>(0);
             // With this scope installed the listener of the row above must still hear touches, or
             // that row would look fresh before any reset.
             director().getEventDispatcher().setTouchScope([asked]() -> Node* {
                 ++*asked;
                 return nullptr;
             });
             return countStaysThrough(asked, touchOnce);
         }},
        {"input hook", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             auto called = std::make_shared<int>(0);
             director().getEventDispatcher().setBeforeInput([called] { ++*called; });
             return countStaysThrough(called, touchOnce);
         }},
        {"host callbacks", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             // An empty callback is enough, as the test looks at how many are waiting and does not
             // run them.
             HostCallbackQueue::shared().post([] {}, 3);
             return [] { return HostCallbackQueue::shared().pending() == 0; };
         }},
        {"button images", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             auto made = std::make_shared<int>(0);
             Button::setImageLoader([made](const Button::ImageRequest&) -> RefPtr<Node> {
                 ++*made;
                 return Node::create();
             });
             // Making a button is what calls the loader. The name needs no file behind it while
             // the counting loader is installed, because that one returns an empty node.
             return countStaysThrough(made, [] { Button::create("normal.png"); });
         }},
        {"system font language", EngineKeep::Nothing,
         [](const std::string&) -> IsFresh {
             Label::setSystemFontLanguage("ko");
             return [] { return Label::getSystemFontLanguage() == "en"; };
         }},
        {"sprite frames", EngineKeep::Pictures,
         [](const std::string&) -> IsFresh {
             const std::string plist = asset("img/ui/ui.plist");
             SpriteFrameCache::shared().addSpriteFramesWithFile(plist);
             // Both have to be undone: the frames and the note that this file was loaded. If the
             // note outlived the frames, the file would still pass for loaded with no frames
             // there.
             return [plist] {
                 return SpriteFrameCache::shared().getSpriteFrameCount() == 0 &&
                        !SpriteFrameCache::shared().isSpriteFramesWithFileLoaded(plist);
             };
         }},
        {"textures", EngineKeep::Pictures,
         [](const std::string&) -> IsFresh {
             TextureCache::shared().addImage(asset("img/ui/effect_new01.png"));
             return [] { return TextureCache::shared().getTextureCount() == 0; };
         }},
        {"glyph atlases and bitmap fonts", EngineKeep::Fonts,
         [](const std::string&) -> IsFresh {
             // A glyph atlas and a bitmap font are counted apart, so one of each is loaded and
             // both counts must return to zero.
             FontAtlasCache::shared().getFontAtlas(asset("fonts/RifficFree-Bold.ttf"), 24.0f);
             FontAtlasCache::shared().getBMFont(asset("fonts/quorlet.fnt"));
             return [] {
                 return FontAtlasCache::shared().size() == 0 &&
                        FontAtlasCache::shared().bitmapFontCount() == 0;
             };
         }},
        {"settings store", EngineKeep::Nothing,
         [](const std::string& folder) -> IsFresh {
             SettingsStore& store = SettingsStore::shared();
             store.open(folder + "/settings.sqlite");
             store.setIntegerForKey("Kept", 7);
             store.flush();
             auto told = std::make_shared<int>(0);
             // Set after the flush above, so that flush is not counted.
             store.setFlushObserver(
                 [told](SettingsStore::FlushStage, const SettingsStore::Changes&) { ++*told; });
             return [told] {
                 SettingsStore& fresh = SettingsStore::shared();
                 // Read before the writes below. The value 7 was flushed to the file, so reading 0
                 // shows that the store no longer looks at that file.
                 const bool closed = fresh.path() == ":memory:" && fresh.getIntegerForKey("Kept") == 0;
                 // The reset may itself have told the observer something, so the count is taken
                 // here and not expected to be zero. The two flushes below would raise it if the
                 // observer were still installed.
                 const int before = *told;
                 fresh.setIntegerForKey("Probe", 1);
                 fresh.flush();
                 // Takes the key out again, so the test leaves nothing of its own in the shared
                 // store.
                 fresh.deleteValueForKey("Probe");
                 fresh.flush();
                 return closed && *told == before;
             };
         }},
        {"audio backend", EngineKeep::Process,
         [](const std::string&) -> IsFresh {
             AudioEngine::install(std::make_unique<RecordingAudioEngine>());
             // The pointer form of the cast gives null for another type instead of throwing, so
             // the row need not name the backend that a reset installs.
             return [] { return dynamic_cast<RecordingAudioEngine*>(&AudioEngine::shared()) == nullptr; };
         }},
        {"Java host", EngineKeep::Process,
         [](const std::string&) -> IsFresh {
             JavaHost::install(std::make_unique<RecordingJavaHost>());
             return [] { return dynamic_cast<RecordingJavaHost*>(&JavaHost::shared()) == nullptr; };
         }},
        {"file roots", EngineKeep::Process,
         [](const std::string& folder) -> IsFresh {
             FileUtils::shared().setAssetRoot(folder);
             FileUtils::shared().setWritablePath(folder);
             return [] {
                 // A newly built object supplies the expected paths, so they are not written down
                 // a second time here.
                 const FileUtils fresh;
                 return FileUtils::shared().getAssetRoot() == fresh.getAssetRoot() &&
                        FileUtils::shared().getWritablePath() == fresh.getWritablePath();
             };
         }},
        {"clock", EngineKeep::Process,
         [](const std::string&) -> IsFresh {
             // Has to be read before the zone changes, as it stands for the zone the process
             // started with.
             const int hourAtEpoch = Clock::shared().localTime(0).tm_hour;
             Clock::shared().setFixedTime(1709631000);
             // Picks a zone whose hour at the epoch differs from the present one. KST-9 is nine
             // hours ahead of UTC, so the hour there is 9: a process in UTC goes from 0 to 9, and
             // one already at 9 goes to 0. Otherwise the zone would look restored without a reset.
             Clock::shared().setTimeZone(hourAtEpoch == 9 ? "UTC" : "KST-9");
             return [hourAtEpoch] {
                 return !Clock::shared().isFixed() && Clock::shared().localTime(0).tm_hour == hourAtEpoch;
             };
         }},
        {"application", EngineKeep::Process,
         [](const std::string&) -> IsFresh {
             Application::shared().setCurrentLanguageCode("ko");
             Application::shared().setVersion("9.9.9");
             return [] {
                 const Application fresh;
                 return Application::shared().getCurrentLanguageCode() == fresh.getCurrentLanguageCode() &&
                        Application::shared().getVersion() == fresh.getVersion();
             };
         }},
        {"log lines", EngineKeep::Process,
         [](const std::string&) -> IsFresh {
             log("### a line of the run ###");
             // The history must be empty, not merely free of this line, so the probes of the rows
             // before this one may not log anything after a reset.
             return [] { return Log::history().empty(); };
         }},
        {"random generator", EngineKeep::Process,
         [](const std::string&) -> IsFresh {
             Random::seed(99);
             return [] {
                 std::mt19937 expected(kResetSeed);
                 // This is a copy, so drawing from it does not advance the shared generator. Two
                 // equal draws in a row show that it stands at the start of the sequence for
                 // kResetSeed, which also means that nothing has drawn from it since the reset.
                 std::mt19937 drawn = Random::engine();
                 return drawn() == expected() && drawn() == expected();
             };
         }},
    };
    return all;
}

// The state belongs to the whole process, so it is reset before each test, against what earlier
// tests left, and after it, for the tests that follow.
class EngineResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty path the store would be opened as /settings.sqlite, at the root of the
        // file system. A fatal failure here keeps the test body from running.
        ASSERT_FALSE(folder_.path().empty());
        resetEngine();
    }
    void TearDown() override { resetEngine(); }

    // Uses every piece; the tests of freshness, in the order of pieces().
    std::vector<IsFresh> useEveryPiece() const {
        std::vector<IsFresh> tests;
        for (const Piece& piece : pieces()) {
            // The pieces are all in use at the same time, so a row must not undo what an earlier
            // one has set up.
            tests.push_back(piece.use(folder_.path()));
        }
        return tests;
    }

    // Destroyed after TearDown(), so the reset there has closed the store before the folder goes.
    test::TempFolder folder_;
};

// The second round resets twice in a row, so each step of the reset also meets an engine that is
// already empty.
TEST_F(EngineResetTest, AResetEmptiesEveryPieceOnceOrTwice) {
    for (const int resets : {1, 2}) {
        const std::vector<IsFresh> fresh = useEveryPiece();
        for (int i = 0; i < resets; ++i) {
            resetEngine();
        }
        for (std::size_t i = 0; i < pieces().size(); ++i) {
            EXPECT_TRUE(fresh[i]()) << pieces()[i].name << " after " << resets << " reset(s)";
        }
    }
}

TEST_F(EngineResetTest, EveryPieceIsInUseBeforeTheReset) {
    // Otherwise a test of freshness could pass without any reset.
    const std::vector<IsFresh> fresh = useEveryPiece();
    for (std::size_t i = 0; i < pieces().size(); ++i) {
        EXPECT_FALSE(fresh[i]()) << pieces()[i].name;
    }
}

TEST_F(EngineResetTest, AKeptPartStaysAsItWasAndEverythingElseIsEmptied) {
    for (const EngineKeep kept : {EngineKeep::Fonts, EngineKeep::Pictures, EngineKeep::Process}) {
        const std::vector<IsFresh> fresh = useEveryPiece();
        resetEngine(kept);
        for (std::size_t i = 0; i < pieces().size(); ++i) {
            // With Fonts kept, the row of glyph atlases must not be fresh and every other row must
            // be. Rows marked Nothing are expected fresh in all three rounds.
            EXPECT_EQ(fresh[i](), pieces()[i].keptBy != kept)
                << pieces()[i].name << " with part " << static_cast<unsigned>(kept) << " kept";
        }
        // Empties the kept part as well, so the next round starts from a fresh engine.
        resetEngine();
    }
}

TEST_F(EngineResetTest, TheStoreWorksAfterAResetOfAFreshEngine) {
    resetEngine();
    // Neither kept part covers the settings store, so it is reset here once more and must still
    // open a file and take a value afterwards.
    resetEngine(EngineKeep::Process | EngineKeep::Fonts);
    SettingsStore& store = SettingsStore::shared();
    ASSERT_TRUE(store.open(folder_.path() + "/again.sqlite"));
    store.setStringForKey("Cash", "600");
    store.flush();
    EXPECT_EQ(store.getStringForKey("Cash"), "600");
}

}  // namespace
}  // namespace qm
