#pragma once

#include <string>

namespace qm {

// What the application tells the game about itself and the device. The desktop runner and the tests
// set the language; on a device it comes from the system.
class Application {
public:
    static Application& shared();

    // Two-letter language code of the device ("en", "ko", ...).
    const std::string& getCurrentLanguageCode() const { return language_; }
    void setCurrentLanguageCode(const std::string& code) { language_ = code; }
    const std::string& getVersion() const { return version_; }
    void setVersion(const std::string& version) { version_ = version; }

private:
    std::string language_ = "en";
    std::string version_ = "0.1.0";
};

// The game's side of the application lifecycle, called by a runner.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Called before the view exists, to choose the drawing surface's bits.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace qm
