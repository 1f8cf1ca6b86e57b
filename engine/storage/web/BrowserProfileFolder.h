#pragma once

#include <string>

namespace qm {

// The player's folder in a web page: a folder of the page's file system kept in the browser's
// IndexedDB. The page mounts and loads it before the program starts (app/web/profile.js); this
// side tells whether that worked and copies the folder back to IndexedDB. IndexedDB writes are
// asynchronous and a closing page may not wait for them, so the game saves every few seconds and
// when the page is hidden, not only when it closes.
class BrowserProfileFolder {
public:
    // Where the page mounted the folder.
    static constexpr const char* kPath = "/profile";

    // False when the browser gave no IndexedDB (a private window, storage turned off) or its data
    // could not be read: the folder then lives only as long as the page.
    static bool isKept();

    // True once a copy to IndexedDB failed (the browser's storage is full or was taken away).
    static bool hasFailedToSave();

    // Checkpoints the settings store, so its file holds every flushed value, then starts copying the
    // folder to IndexedDB. A save asked for while one is under way runs when that one ends.
    static void save();
    // Saves when at least `intervalSeconds` of the page's clock passed since the last save started.
    static void saveEvery(double intervalSeconds);
};

}  // namespace qm
