/*
 * Saving goes in two steps: the settings store is checkpointed so its file is complete, then the
 * page copies its file system to IndexedDB without blocking. The copy's state lives in the page's
 * Module["qmProfile"] object, which the JavaScript functions share and the C++ queries read.
 */
#include "engine/storage/web/BrowserProfileFolder.h"

#include <emscripten/emscripten.h>

#include "engine/storage/SettingsStore.h"

namespace qm {
namespace {

// The copy runs in the page; one at a time, and one more when asked for during it.
// clang-format off
EM_JS(void, qm_profile_sync, (), {
    var profile = Module["qmProfile"];
    if (!profile || !profile.kept) {
        return;
    }
    if (profile.syncing) {
        // Three saves during one copy set the same flag, so they cost one more copy, not three.
        profile.again = true;
        return;
    }
    profile.syncing = true;
    function run() {
        FS.syncfs(false, function(error) {
            if (error && !profile.failed) {
                // Nothing here clears this, so the failure is logged once and stays reported even
                // if a later copy succeeds.
                profile.failed = true;
                console.log("### profile: cannot save to IndexedDB: " + error + " ###");
            }
            if (profile.again) {
                profile.again = false;
                run();
            } else {
                profile.syncing = false;
                profile.saves += 1;
            }
        });
    }
    run();
});

EM_JS(int, qm_profile_kept, (), {
    var profile = Module["qmProfile"];
    return profile && profile.kept ? 1 : 0;
});

EM_JS(int, qm_profile_failed, (), {
    var profile = Module["qmProfile"];
    return profile && profile.failed ? 1 : 0;
});
// clang-format on

double& lastSaveMs() {
    static double last = 0.0;
    return last;
}

}  // namespace

bool BrowserProfileFolder::isKept() {
    return qm_profile_kept() != 0;
}

bool BrowserProfileFolder::hasFailedToSave() {
    return qm_profile_failed() != 0;
}

void BrowserProfileFolder::save() {
    // Stamped even when the folder is not kept, so saveEvery() also spaces out the checkpoints
    // alone.
    lastSaveMs() = emscripten_get_now();
    SettingsStore::shared().checkpoint();
    if (isKept()) {
        qm_profile_sync();
    }
}

void BrowserProfileFolder::saveEvery(double intervalSeconds) {
    if (emscripten_get_now() - lastSaveMs() >= intervalSeconds * 1000.0) {
        save();
    }
}

}  // namespace qm
