#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace qm {

class Label;

// A widget with a normal, a pressed and a disabled image and an optional title.
//
// The images and the title are the button's own parts, not children: getChildren() holds only what
// the caller added, and the button draws its parts itself (shown image first, then the title) in
// its draw(), with the button's displayed opacity and colour over their own. The image shown follows
// the state: disabled while not enabled (bright off), pressed while a press is held inside, normal
// otherwise; a state without an image of its own shows the normal image. A button whose normal name
// is empty has no images (an "empty" button, normal texture size zero); its look comes from its
// children.
//
// Size: while the content adapts to the image (the default) loading a normal image sets the content
// size to the image's size. With adaptation off, the images are stretched to the content size; in
// scale-9 mode (which turns adaptation off) the images are scale-9 images sized to it.
//
// Press zoom: with the pressed action enabled (off by default) the shown image and the title grow by
// the zoom scale (kDefaultZoomScale, 10 %) while a press is held inside and return to their scale at
// once when the finger leaves or lets go.
class Button : public Widget {
public:
    static constexpr float kDefaultZoomScale = 0.1f;
    static constexpr float kDefaultTitleFontSize = 14.0f;

    // What the button asks of its image maker: an image node for the name, whose content size is the
    // image's size (a scale-9 image is later given the button's size as its content size).
    struct ImageRequest {
        std::string name;
        TextureResType type = TextureResType::LOCAL;
        bool scale9 = false;
        Rect capInsets;  // scale-9 only; the zero rectangle lets the image choose
    };
    using ImageLoader = std::function<RefPtr<Node>(const ImageRequest& request)>;
    // Replaces how images are made (tests); an empty loader restores the engine's sprites.
    static void setImageLoader(ImageLoader loader);

    static RefPtr<Button> create();
    // Null when the normal image is named but cannot be made.
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                                 const std::string& disabled = "",
                                 TextureResType type = TextureResType::LOCAL);

    // Each name replaces its image; an empty name removes it. False when a named image could not be
    // made (that state is then without an image).
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // Remakes the loaded images as scale-9 images (or back as plain ones).
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(Rect capInsets);
    Rect getCapInsets() const { return capInsets_; }
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return adaptToImage_; }

    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float scale);
    float getZoomScale() const { return zoomScale_; }

    // The normal image's own size; zero without a normal image.
    Size getNormalTextureSize() const { return normalTextureSize_; }
    Node* getRendererNormal() const { return images_[kNormal].get(); }
    Node* getRendererClicked() const { return images_[kPressed].get(); }
    Node* getRendererDisabled() const { return images_[kDisabled].get(); }
    // The image shown in the current state; null for none.
    Node* getVirtualRenderer() const;

    // --- title -----------------------------------------------------------------------------------
    // The title label is made on the first title setting, centred on the button, in the system font
    // (or the font file named by setTitleFontName) at kDefaultTitleFontSize, white.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    // A name ending in ".ttf" is a TrueType file; anything else is passed to the system font.
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const { return titleColor_; }
    // Null until a title was set (or when no font could be opened).
    Label* getTitleRenderer() const { return title_.get(); }

    void setContentSize(Size size) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    Button();

    void onPressStateChanged() override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(Color3B parentColor) override;

private:
    enum Slot { kNormal = 0, kPressed = 1, kDisabled = 2 };

    bool loadImage(Slot slot, const std::string& name, TextureResType type);
    void layoutImages();
    void updateLook();
    Label* ensureTitle();
    bool zoomed() const;

    RefPtr<Node> parts_;  // parent of the images and the title; never in the scene
    RefPtr<Node> images_[3];
    Size imageSizes_[3];
    std::string names_[3];
    TextureResType types_[3] = {TextureResType::LOCAL, TextureResType::LOCAL, TextureResType::LOCAL};
    Size normalTextureSize_;
    bool scale9_ = false;
    Rect capInsets_;
    bool adaptToImage_ = true;
    bool pressedAction_ = false;
    float zoomScale_ = kDefaultZoomScale;
    bool titleZoomed_ = false;
    float titleBaseScaleX_ = 1.0f;
    float titleBaseScaleY_ = 1.0f;

    RefPtr<Label> title_;
    std::string titleFontName_;
    float titleFontSize_ = kDefaultTitleFontSize;
    Color3B titleColor_ = Color3B::white();
};

}  // namespace qm
