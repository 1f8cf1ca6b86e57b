// Before the program starts: the player's folder /profile is mounted on IndexedDB and loaded from
// it. Without IndexedDB (or when it cannot be read) the folder stays in memory and
// Module.qmProfile.kept is false, so the game says that progress will not be kept.
Module["preRun"] = (Module["preRun"] || []).concat([function () {
  var profile = Module["qmProfile"] = { kept: false, failed: false, syncing: false, again: false, saves: 0 };
  FS.mkdir("/profile");
  var usable = false;
  try {
    usable = typeof indexedDB !== "undefined" && indexedDB !== null;
  } catch (error) {
    usable = false;
  }
  if (!usable) {
    return;
  }
  FS.mount(IDBFS, {}, "/profile");
  addRunDependency("qm-profile");
  FS.syncfs(true, function (error) {
    if (error) {
      console.log("### profile: IndexedDB cannot be read: " + error + " ###");
    } else {
      profile.kept = true;
    }
    removeRunDependency("qm-profile");
  });
}]);
