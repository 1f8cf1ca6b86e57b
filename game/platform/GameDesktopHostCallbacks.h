#pragma once

#include "engine/host/DesktopJavaHost.h"

// The game's native callbacks as the desktop host calls them back.
class GameDesktopHostCallbacks {
public:
    static qm::DesktopJavaHost::Callbacks fnCreate();
};
