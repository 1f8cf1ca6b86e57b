/*
 * Points the desktop host's callbacks at the static functions of GameNativeBridge and installs
 * that host for the process.
 */
#include "game/platform/desktop/GameDesktopHostCallbacks.h"

#include <memory>
#include <utility>

#include "game/platform/GameNativeBridge.h"

qm::DesktopJavaHost::Callbacks GameDesktopHostCallbacks::fnCreate() {
    qm::DesktopJavaHost::Callbacks callbacks;
    callbacks.signedIn = &GameNativeBridge::fnGoogleSignIn;
    callbacks.signedOut = &GameNativeBridge::fnGoogleSignOut;
    callbacks.versions = &GameNativeBridge::fnReciveAdIdJNI;
    return callbacks;
}

qm::DesktopJavaHost& GameDesktopHostCallbacks::fnInstallHost(qm::DesktopJavaHost::Settings settings) {
    // Replaces whatever callbacks the caller put in the settings.
    settings.callbacks = fnCreate();
    auto host = std::make_unique<qm::DesktopJavaHost>(std::move(settings));
    // Taken before the move below, which leaves host null; it is valid for as long as the
    // installed host lives.
    qm::DesktopJavaHost& installed = *host;
    qm::JavaHost::install(std::move(host));
    return installed;
}
