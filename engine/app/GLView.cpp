/*
 * Keeps the process's current view and the requested surface bits in function-local statics, and
 * passes frame sizes on to the Director. Only the current view's size reaches it, either when the
 * view becomes current or when it is resized.
 */
#include "engine/app/GLView.h"

namespace qm {

namespace {

RefPtr<GLView>& currentView() {
    static RefPtr<GLView> view;
    return view;
}

GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

}  // namespace

RefPtr<GLView> GLView::create(const std::string& title, Size frameSize) {
    return make<GLView>(title, frameSize);
}

GLView* GLView::current() {
    return currentView().get();
}

void GLView::setCurrent(RefPtr<GLView> view) {
    currentView() = std::move(view);
    // The argument has been moved from, so the stored pointer is tested. A null view just clears
    // the current one and leaves the Director's frame size as it was.
    if (currentView()) {
        Director::getInstance().setFrameSize(currentView()->frameSize_);
    }
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs();
}

void GLView::setFrameSize(Size frameSize) {
    frameSize_ = frameSize;
    if (current() == this) {
        Director::getInstance().setFrameSize(frameSize);
    }
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    Director::getInstance().setDesignResolutionSize(Size(width, height), policy);
}

}  // namespace qm
