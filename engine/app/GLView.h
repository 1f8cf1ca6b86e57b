#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"

namespace qm {

// Bits of the drawing surface the application asks for before its view exists.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
    bool operator==(const GLContextAttrs&) const = default;
};

// The application's view: a title and a frame size in pixels. The desktop runner opens a window for
// it; headless, it only sizes the Director's frame. One view is current per process.
class GLView : public Ref {
public:
    static RefPtr<GLView> create(const std::string& title, Size frameSize);

    static GLView* current();
    static void setCurrent(RefPtr<GLView> view);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    const std::string& getViewName() const { return title_; }
    Size getFrameSize() const { return frameSize_; }
    // Resizes the frame; when this is the current view the Director follows.
    void setFrameSize(Size frameSize);
    // Sets the Director's design resolution for this view's frame.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);

    GLView(const std::string& title, Size frameSize) : title_(title), frameSize_(frameSize) {}

private:
    std::string title_;
    Size frameSize_;
};

}  // namespace qm
