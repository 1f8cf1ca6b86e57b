/*
 * Fills the desktop host's callback table with GameNativeBridge's static entry points, so sign-in,
 * sign-out and version answers arrive there.
 */
#include "game/platform/GameDesktopHostCallbacks.h"

#include "game/platform/GameNativeBridge.h"

qm::DesktopJavaHost::Callbacks GameDesktopHostCallbacks::fnCreate() {
    qm::DesktopJavaHost::Callbacks callbacks;
    callbacks.signedIn = &GameNativeBridge::fnGoogleSignIn;
    callbacks.signedOut = &GameNativeBridge::fnGoogleSignOut;
    callbacks.versions = &GameNativeBridge::fnReciveAdIdJNI;
    return callbacks;
}
