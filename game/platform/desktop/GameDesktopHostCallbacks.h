#pragma once

#include "game/platform/desktop/DesktopJavaHost.h"

// The game's native callbacks as the desktop host calls them back.
class GameDesktopHostCallbacks {
public:
    static qm::DesktopJavaHost::Callbacks fnCreate();
    // Installs the desktop host with these callbacks as the process's Java host and returns it.
    static qm::DesktopJavaHost& fnInstallHost(qm::DesktopJavaHost::Settings settings = {});
};
