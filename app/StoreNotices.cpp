/*
 * Reports the state of the settings store twice over, as a line on stderr and as a notice in the
 * running scene. tellOpening handles what was found at the start; update then compares the store
 * with the remembered state every frame and speaks only when it changes.
 */
#include "app/StoreNotices.h"

#include <cstdio>

#include "app/ScreenNotice.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/tables/GameData.h"

namespace {

// Texts of the language files; those with a %s take a path.
constexpr int kNotWritableText = 901;
constexpr int kNotSavingText = 902;
constexpr int kSavedAgainText = 903;
constexpr int kSetAsideText = 904;
constexpr int kInUseText = 905;
constexpr float kSavedAgainSeconds = 5.0f;
constexpr float kSetAsideSeconds = 15.0f;

std::string text(int index) {
    return GameData::getShareGameData()->fnFindLanguageByIndex(index);
}

// The language text itself is the format string, so a text used here must hold one %s and no other
// conversion.
std::string textWithPath(int index, const std::string& path) {
    return qm::format(text(index).c_str(), path.c_str());
}

}  // namespace

// Call it after launch, when a scene is running; without one only the stderr line appears.
void StoreNotices::tellOpening(const std::string& folder) {
    const qm::SettingsStore& store = qm::SettingsStore::shared();
    switch (store.opening()) {
        case qm::SettingsStore::Opening::NotWritable:
            std::fprintf(stderr,
                         "quillmarsh: progress will not be saved: the store in %s cannot be written\n",
                         folder.c_str());
            showScreenNotice(textWithPath(kNotWritableText, folder));
            break;
        case qm::SettingsStore::Opening::SetAside:
            std::fprintf(stderr,
                         "quillmarsh: the profile in %s was damaged: a new one was started and the old file "
                         "kept as %s\n",
                         folder.c_str(), store.setAsidePath().c_str());
            showScreenNotice(textWithPath(kSetAsideText, store.setAsidePath()), kSetAsideSeconds);
            break;
        default:
            break;
    }
}

void StoreNotices::update() {
    const qm::SettingsStore& store = qm::SettingsStore::shared();
    // A store kept in memory from the start was told at its opening.
    const bool failing = store.path() != ":memory:" && !store.isSavingProgress();
    // `failing_` starts false, so a store that works from the first frame causes no message, and
    // one that already fails is told at the first update.
    if (failing == failing_) {
        return;
    }
    failing_ = failing;
    if (failing) {
        std::fprintf(stderr, "quillmarsh: progress is not being saved: %s cannot be written now\n",
                     store.path().c_str());
        // Given no duration, this stays up until the notice below replaces it when saving resumes.
        showScreenNotice(text(kNotSavingText));
    } else {
        std::fprintf(stderr, "quillmarsh: progress is saved again\n");
        showScreenNotice(text(kSavedAgainText), kSavedAgainSeconds);
    }
}

// Static, since it is needed when the game never launches and no frame-by-frame state exists.
bool StoreNotices::showInUse(const std::string& folder) {
    return showScreenNotice(textWithPath(kInUseText, folder));
}
