/*
 * A button draws its state images and title from a detached node, parts_, so none of them appear
 * among its children. The setters store what they are given, remake the image or label concerned,
 * and then bring positions and scales up to date through layoutImages() and updateLook().
 * updateLook() also runs on press changes and decides which image is visible and how large it is.
 * Opacity and colour reach the parts through the two updateDisplayed overrides, and draw()
 * composes the transforms by hand.
 */
#include "engine/ui/Button.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/draw/Label.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ButtonImages.h"

namespace qm {

namespace {

// One loader is shared by all buttons. As a function-local static it is constructed on first use,
// so a call during static initialisation finds it ready.
Button::ImageLoader& customLoader() {
    static Button::ImageLoader loader;
    return loader;
}

RefPtr<Node> makeImage(const Button::ImageRequest& request) {
    const Button::ImageLoader& loader = customLoader();
    return loader ? loader(request) : makeButtonImage(request);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void Button::setImageLoader(ImageLoader loader) {
    customLoader() = std::move(loader);
}

RefPtr<Button> Button::create() {
    return make<Button>();
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled, TextureResType type) {
    RefPtr<Button> button = make<Button>();
    button->loadTextures(normal, pressed, disabled, type);
    // A missing pressed or disabled image is tolerated here, since getVirtualRenderer() falls back
    // to the normal one.
    if (!normal.empty() && button->getRendererNormal() == nullptr) {
        return nullptr;
    }
    return button;
}

// Cascading is turned on so that the opacity and colour set on parts_ by the updateDisplayed
// overrides carry on to the images and the title.
Button::Button() : parts_(Node::create()) {
    setTouchEnabled(true);
    parts_->setCascadeOpacityEnabled(true);
    parts_->setCascadeColorEnabled(true);
}

// --- images --------------------------------------------------------------------------------------

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    // Each load runs before the results are combined; chaining the calls with && would skip the
    // later slots after the first failure.
    const bool a = loadTextureNormal(normal, type);
    const bool b = loadTexturePressed(pressed, type);
    const bool c = loadTextureDisabled(disabled, type);
    return a && b && c;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    const bool ok = loadImage(kNormal, name, type);
    normalTextureSize_ = images_[kNormal] ? imageSizes_[kNormal] : Size();
    if (adaptToImage_ && images_[kNormal]) {
        // Calls the base version because the button's own override would lay out and update the
        // look, which the next lines do anyway.
        Widget::setContentSize(normalTextureSize_);
    }
    layoutImages();
    updateLook();
    return ok;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    const bool ok = loadImage(kPressed, name, type);
    layoutImages();
    updateLook();
    return ok;
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    const bool ok = loadImage(kDisabled, name, type);
    layoutImages();
    updateLook();
    return ok;
}

bool Button::loadImage(Slot slot, const std::string& name, TextureResType type) {
    // The old image goes before the new one is made, so a failed load leaves the slot empty rather
    // than showing the previous image.
    if (images_[slot]) {
        images_[slot]->removeFromParent();
        images_[slot].reset();
    }
    // Name and type are kept even if making the image fails, because setScale9Enabled() and
    // setCapInsets() make every slot again from them.
    names_[slot] = name;
    types_[slot] = type;
    imageSizes_[slot] = Size();
    if (name.empty()) {
        return true;
    }
    RefPtr<Node> image = makeImage(ImageRequest{name, type, scale9_, capInsets_});
    if (!image) {
        return false;
    }
    imageSizes_[slot] = image->getContentSize();
    // With a central anchor the image sits on the button's centre and a press zoom grows it evenly
    // on all sides.
    image->setAnchorPoint(Vec2(0.5f, 0.5f));
    parts_->addChild(image.get());
    images_[slot] = std::move(image);
    return true;
}

void Button::setScale9Enabled(bool enabled) {
    if (scale9_ == enabled) {
        return;
    }
    scale9_ = enabled;
    if (enabled) {
        // Switching scale-9 off later does not turn adaptation back on: the plain images are then
        // stretched to the kept size until ignoreContentAdaptWithSize(true) is called.
        adaptToImage_ = false;
    }
    // Remake the images in the new kind, keeping the content size.
    const Size size = getContentSize();
    const bool adapt = adaptToImage_;
    adaptToImage_ = false;
    for (int s = kNormal; s <= kDisabled; ++s) {
        loadImage(static_cast<Slot>(s), names_[s], types_[s]);
    }
    normalTextureSize_ = images_[kNormal] ? imageSizes_[kNormal] : Size();
    adaptToImage_ = adapt;
    if (adaptToImage_ && images_[kNormal]) {
        Widget::setContentSize(normalTextureSize_);
    } else {
        Widget::setContentSize(size);
    }
    layoutImages();
    updateLook();
}

void Button::setCapInsets(Rect capInsets) {
    capInsets_ = capInsets;
    // In plain mode the insets are only stored; they take effect when scale-9 is enabled and the
    // images are remade.
    if (scale9_) {
        for (int s = kNormal; s <= kDisabled; ++s) {
            loadImage(static_cast<Slot>(s), names_[s], types_[s]);
        }
        layoutImages();
        updateLook();
    }
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    if (scale9_ && ignore) {
        return;  // scale-9 images always take the button's size
    }
    adaptToImage_ = ignore;
    if (adaptToImage_ && images_[kNormal]) {
        Widget::setContentSize(normalTextureSize_);
    }
    layoutImages();
    updateLook();
}

void Button::setContentSize(Size size) {
    Widget::setContentSize(size);
    layoutImages();
    updateLook();
}

void Button::layoutImages() {
    const Size size = getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    for (int s = kNormal; s <= kDisabled; ++s) {
        Node* image = images_[s].get();
        if (image == nullptr) {
            continue;
        }
        image->setPosition(centre);
        if (scale9_) {
            // Scale-9 images take their size here, so updateLook() leaves their scale at 1 apart
            // from the zoom.
            image->setContentSize(size);
        }
    }
    if (title_) {
        title_->setPosition(centre);
    }
}

// The pressed image needs both bright and highlighted, so a disabled button without a disabled
// image shows the normal one even if it is still highlighted. The result is null when the chosen
// state has no image and there is no normal image either.
Node* Button::getVirtualRenderer() const {
    if (!isBright() && images_[kDisabled]) {
        return images_[kDisabled].get();
    }
    if (isBright() && isHighlighted() && images_[kPressed]) {
        return images_[kPressed].get();
    }
    return images_[kNormal].get();
}

bool Button::zoomed() const {
    return pressedAction_ && isBright() && isHighlighted();
}

// Safe to repeat: image scales are computed afresh from the sizes on each call, and the title's
// scale changes only when the zoom starts or ends.
void Button::updateLook() {
    Node* shown = getVirtualRenderer();
    const float zoom = zoomed() ? 1.0f + zoomScale_ : 1.0f;
    const Size size = getContentSize();
    for (int s = kNormal; s <= kDisabled; ++s) {
        Node* image = images_[s].get();
        if (image == nullptr) {
            continue;
        }
        image->setVisible(image == shown);
        // Stretch plain images to the content size when not adapting to them.
        float sx = 1.0f;
        float sy = 1.0f;
        const Size own = imageSizes_[s];
        if (!scale9_ && !adaptToImage_ && own.width > 0 && own.height > 0) {
            // A 100x50 image on a 200x50 button gets scales 2 and 1; with the default zoom while
            // pressed they become 2.2 and 1.1. The check above keeps a zero-sized image from
            // dividing by zero.
            sx = size.width / own.width;
            sy = size.height / own.height;
        }
        image->setScale(sx * zoom, sy * zoom);
    }
    if (title_) {
        // The title's own scale is taken once, as the zoom starts, so the caller's scale comes
        // back afterwards. Without titleZoomed_ a second update during the same press would take
        // 1.1 as the base and grow the title to 1.21. It also means a zoom scale changed during a
        // press reaches the image at once but the title only at the next press.
        if (zoomed() && !titleZoomed_) {
            titleBaseScaleX_ = title_->getScaleX();
            titleBaseScaleY_ = title_->getScaleY();
            title_->setScale(titleBaseScaleX_ * zoom, titleBaseScaleY_ * zoom);
            titleZoomed_ = true;
        } else if (!zoomed() && titleZoomed_) {
            title_->setScale(titleBaseScaleX_, titleBaseScaleY_);
            titleZoomed_ = false;
        }
    }
}

void Button::onPressStateChanged() {
    updateLook();
}

void Button::setPressedActionEnabled(bool enabled) {
    pressedAction_ = enabled;
    updateLook();
}

void Button::setZoomScale(float scale) {
    zoomScale_ = scale;
    updateLook();
}

// --- title ---------------------------------------------------------------------------------------

Label* Button::ensureTitle() {
    if (!title_) {
        title_ = Label::createWithSystemFont("", "", titleFontSize_);
        if (!title_) {
            return nullptr;
        }
        if (!titleFontName_.empty()) {
            if (endsWith(titleFontName_, ".ttf")) {
                title_->setTTFFont(titleFontName_, titleFontSize_);
            } else {
                title_->setSystemFont(titleFontName_, titleFontSize_);
            }
        }
        title_->setAnchorPoint(Vec2(0.5f, 0.5f));
        title_->setTextColor(Color4B{titleColor_.r, titleColor_.g, titleColor_.b, 255});
        parts_->addChild(title_.get());
        layoutImages();
    }
    return title_.get();
}

void Button::setTitleText(const std::string& text) {
    if (Label* label = ensureTitle()) {
        label->setString(text);
    }
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontName(const std::string& fontName) {
    titleFontName_ = fontName;
    // Without a label the name just waits in its field for ensureTitle().
    if (!title_) {
        return;
    }
    const bool ok = endsWith(fontName, ".ttf") ? title_->setTTFFont(fontName, titleFontSize_)
                                               : title_->setSystemFont(fontName, titleFontSize_);
    if (!ok) {
        log("### Button title font not found %s ###", fontName.c_str());
    }
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    if (!title_) {
        return;
    }
    if (endsWith(titleFontName_, ".ttf")) {
        title_->setTTFFont(titleFontName_, size);
    } else {
        title_->setSystemFont(titleFontName_, size);
    }
}

void Button::setTitleColor(Color3B color) {
    titleColor_ = color;
    if (title_) {
        title_->setTextColor(Color4B{color.r, color.g, color.b, 255});
    }
}

// --- drawing -------------------------------------------------------------------------------------

void Button::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    Widget::updateDisplayedOpacity(parentOpacity);
    // parts_ has no parent to pass values down, so the button's displayed opacity, already
    // combined with its parents', is set as the node's own.
    parts_->setOpacity(getDisplayedOpacity());
}

void Button::updateDisplayedColor(Color3B parentColor) {
    Widget::updateDisplayedColor(parentColor);
    parts_->setColor(getDisplayedColor());
}

void Button::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    auto drawPart = [&](Node* part) {
        if (part == nullptr || !part->isVisible()) {
            return;
        }
        // The transform goes straight from the part to the button and leaves parts_ out, so
        // positions set in layoutImages() are in the button's own space. A transform put on parts_
        // itself would have no effect on drawing.
        const AffineTransform t = worldTransform * part->getNodeToParentTransform();
        renderer.willDraw(*part, t);
        part->draw(renderer, t);
    };
    drawPart(getVirtualRenderer());
    // The title is drawn after the image so that it lies on top, and an empty one costs no draw.
    if (title_ && !title_->getString().empty()) {
        drawPart(title_.get());
    }
}

}  // namespace qm
