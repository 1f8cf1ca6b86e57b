// Frames of the board with every tile holding a pet, drawn by the GL renderer in a window. Needs a
// display (run it under xvfb-run on a machine without one); without one it says so and skips.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>

#include "engine/app/EngineReset.h"
#include "engine/app/sdl/DesktopRunner.h"
#include "engine/base/Random.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/AppDelegate.h"
#include "game/core/GameTeardown.h"
#include "game/popups/GamePopupMgr.h"

namespace {

// A returning player, tutorial done, every tile open and full of pets, all different where the
// table allows and the highest (which never merges) on the rest: nothing merges, so no level-up
// popup covers the board.
void prepareProfile(const std::string& path) {
    qm::SettingsStore& store = qm::SettingsStore::shared();
    store.open(path);
    store.setBoolForKey("UserFirstSetting", true);
    store.setIntegerForKey("Tutorial", 10000);
    store.setIntegerForKey("OpenTileNumber", 1000);
    store.setIntegerForKey("MaximumPet", 30);
    std::string save;
    for (int cell = 0; cell < 100; ++cell) {
        save += (save.empty() ? "" : "#") + std::to_string(cell) + "!" +
                std::to_string(std::min(cell + 1, 30)) + "!0";
    }
    store.setStringForKey("SaveData", save);
    store.flush();
}

void BM_BoardFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("no display (DISPLAY is not set): run under xvfb-run");
        return;
    }
    char folderTemplate[] = "/tmp/quillmarsh-bench-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (folder == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    qm::FileUtils::shared().setAssetRoot(QM_ASSET_PACK_DIR);
    qm::FileUtils::shared().setWritablePath(folder);
    prepareProfile(std::string(folder) + "/settings.sqlite");
    qm::Random::seed(1);

    AppDelegate application;
    qm::DesktopWindowSettings settings;
    settings.paced = false;
    settings.width = static_cast<int>(state.range(0));
    settings.height = static_cast<int>(state.range(1));
    {
        qm::DesktopRunner runner(application, settings);
        std::string error;
        bool noDisplay = false;
        if (!runner.open(error, noDisplay) || !runner.launch()) {
            state.SkipWithError(error.c_str());
        } else {
            bool drew = false;
            // Past the title (3.9375 s and the fade) into play. Each warm-up frame is presented, or
            // the first timed swap would wait for all of them.
            while (runner.getVirtualTime() < 6.0 && runner.step(drew)) {
                SDL_GL_SwapWindow(runner.getWindow());
            }
            std::uint64_t calls = 0;
            std::uint64_t vertices = 0;
            std::uint64_t frames = 0;
            qm::BatchBreaks breaks;
            std::uint64_t uploads = 0;
            for (auto _ : state) {
                runner.step(drew);
                // The swap waits for the GPU's work, so the frame is really drawn.
                SDL_GL_SwapWindow(runner.getWindow());
                const qm::GLRenderer& renderer = *runner.getRenderer();
                calls += renderer.getGLDrawStats().drawCalls;
                vertices += renderer.getGLDrawStats().vertices;
                breaks = renderer.getBatchBreaks();
                uploads += renderer.getTextureUploads();
                ++frames;
            }
            state.counters["uploads"] =
                static_cast<double>(uploads) / static_cast<double>(frames ? frames : 1);
            // Why the last frame's quads needed more than one call.
            state.counters["break_texture"] = static_cast<double>(breaks.texture);
            state.counters["break_blend"] = static_cast<double>(breaks.blend);
            state.counters["break_program"] = static_cast<double>(breaks.program);
            state.counters["break_triangles"] = static_cast<double>(breaks.triangles);
            state.counters["break_custom"] = static_cast<double>(breaks.custom);
            state.counters["break_stencil"] = static_cast<double>(breaks.stencil);
            state.counters["fps"] =
                benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
            state.counters["draw_calls"] =
                static_cast<double>(calls) / static_cast<double>(frames ? frames : 1);
            state.counters["vertices"] =
                static_cast<double>(vertices) / static_cast<double>(frames ? frames : 1);
            state.counters["commands"] = static_cast<double>(runner.getRenderer()->getDrawStats().drawCalls);
            state.counters["overdraw"] = runner.getRenderer()->getOverdraw();
            state.counters["popup_open"] = GamePopupMgr::getShareGamePopupMgr()->fnIsPopupOpen() ? 1 : 0;
        }
        destroyGameSingletons();
        qm::resetEngine();
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

// The software rasteriser draws on threads of its own: the CPU time is the whole process's.
BENCHMARK(BM_BoardFrame)
    ->Args({450, 800})
    ->Args({720, 1280})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
