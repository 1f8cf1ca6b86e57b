#pragma once

#include "engine/app/Application.h"

// The application's lifecycle handlers in front of the game root.
class AppDelegate : public qm::ApplicationDelegate {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
