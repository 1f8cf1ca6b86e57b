#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw/Font.h"
#include "engine/scene/Node.h"

namespace qm {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// One textured quad of a label, in the label's node space (origin at the bottom-left corner of
// its content size, y up). Shadows come first, then outlines, then the glyphs themselves.
struct LabelQuad {
    enum class Kind { SHADOW, OUTLINE, GLYPH };
    Kind kind = Kind::GLYPH;
    char32_t code = 0;
    Rect rect;
    Rect textureRect;      // pixels in the page, y down from its top-left corner
    Font* font = nullptr;  // the font whose page holds the glyph
    int page = 0;
    Color4B color;  // final colour with the label's colour and opacity applied
};

// A laid-out line: its width (pen advance up to its last visible character) and its quads of kind
// GLYPH as a range of getGlyphQuads().
struct LabelLine {
    float width = 0.0f;
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
};

// A text node drawn from a TrueType font, a bitmap font or the system font.
//
// Layout: '\n' starts a new line; with a width to wrap at (the dimensions' width, else the maximum
// line width) a line breaks at the last space that fits (the space is dropped), between two
// characters where either is Hangul, kana or an ideograph, and inside a word only when the word
// alone is wider than the line. Characters the font has no glyph for are skipped. The content size
// is the dimensions where they are set (a zero width or height is taken from the text) and otherwise
// the text's extent: the widest line by the number of lines times the line height. Lines are aligned
// inside that box. The anchor point is the middle.
//
// The system font on desktop is bundled per language and looked up under the asset root first:
// "fonts/DejaVuSans.ttf" for Latin text and "fonts/NanumGothic.ttf" for Korean, falling back to the
// same files under /usr/share/fonts/truetype/dejavu/ and /usr/share/fonts/truetype/nanum/. The font of
// the current system-font language comes first; characters it lacks come from the other one.
class Label : public Node {
public:
    enum class Type { TTF, BMFONT, SYSTEM };

    static constexpr const char* kSystemFontLatin = "fonts/DejaVuSans.ttf";
    static constexpr const char* kSystemFontKorean = "fonts/NanumGothic.ttf";
    static constexpr const char* kSystemFontLatinFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kSystemFontKoreanFallback =
        "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

    // Null with a log line when the font file cannot be opened or the size is not positive.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       Size dimensions = Size(),
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null with a log line when the .fnt file or its pages cannot be loaded. `imageOffset` moves every
    // glyph (x right, y up).
    static RefPtr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                          TextHAlignment hAlignment = TextHAlignment::LEFT,
                                          float maxLineWidth = 0.0f, Vec2 imageOffset = Vec2());
    // `fontName` may name a font file; otherwise (and when it is "") the system font is used. Null
    // with a log line when no font opens at all.
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                              float fontSize, Size dimensions = Size(),
                                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                                              TextVAlignment vAlignment = TextVAlignment::TOP);

    // The language ("en", "ko", ...) whose bundled font the system font tries first; "en" at start.
    static void setSystemFontLanguage(const std::string& code);
    static const std::string& getSystemFontLanguage();
    // The system font files that exist, in the order glyphs are looked up.
    static std::vector<std::string> getSystemFontFiles();

    Type getLabelType() const { return type_; }
    float getFontSize() const { return fontSize_; }
    // Reopens the label in a TrueType font; false (label unchanged) when the font cannot be opened.
    bool setTTFFont(const std::string& fontFile, float fontSize);
    // Switches to the system font (fontName as in createWithSystemFont); false when no font opens.
    bool setSystemFont(const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setDimensions(float width, float height);
    void setDimensions(Size dimensions) { setDimensions(dimensions.width, dimensions.height); }
    const Size& getDimensions() const { return dimensions_; }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(hAlignment_, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // Distance between baselines; 0 returns to the font's own line height.
    void setLineHeight(float height);
    float getLineHeight() const;

    // The colour of the glyphs themselves; the node colour and opacity tint it further.
    void setTextColor(Color4B color);
    const Color4B& getTextColor() const { return textColor_; }
    // An outline `size` pixels wide around every glyph (TrueType and system fonts only); a size of
    // 0 or less removes it.
    void enableOutline(Color4B color, int size);
    // A copy of the text (of its outline when there is one) drawn below it at `offset`.
    void enableShadow(Color4B color = Color4B{0, 0, 0, 255}, Size offset = Size(2, -2), int blurRadius = 0);
    void disableEffect();
    bool isOutlineEnabled() const { return outlineSize_ > 0; }
    int getOutlineSize() const { return outlineSize_; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    bool isShadowEnabled() const { return shadowEnabled_; }
    Size getShadowOffset() const { return shadowOffset_; }
    const Color4B& getShadowColor() const { return shadowColor_; }

    // --- the laid-out text -----------------------------------------------------------------------
    std::size_t getStringNumLines() const { return lines_.size(); }
    const std::vector<LabelLine>& getLines() const { return lines_; }
    float getLineWidth(std::size_t line) const { return line < lines_.size() ? lines_[line].width : 0.0f; }
    // Every quad in draw order.
    const std::vector<LabelQuad>& getQuads() const { return quads_; }
    // The glyph quads alone, in text order.
    const std::vector<LabelQuad>& getGlyphQuads() const { return glyphQuads_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    Label();
    ~Label() override;

    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(Color3B parentColor) override;

private:
    // Sets the box and alignment of a new label, then lays out its text.
    void initLayout(const std::string& text, Size dimensions, TextHAlignment hAlignment,
                    TextVAlignment vAlignment);
    struct Placed;

    void setFonts(Type type, std::vector<RefPtr<Font>> fonts, float fontSize);
    void updateLayout();
    void updateColors();
    Color4B tint(Color4B color, bool withNodeColor) const;

    Type type_ = Type::TTF;
    std::vector<RefPtr<Font>> fonts_;  // glyphs come from the first font that has them
    float fontSize_ = 0.0f;
    std::string text_;
    Size dimensions_;
    float maxLineWidth_ = 0.0f;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    float lineHeight_ = 0.0f;
    Vec2 imageOffset_;
    Color4B textColor_;
    int outlineSize_ = 0;
    Color4B outlineColor_{0, 0, 0, 255};
    bool shadowEnabled_ = false;
    Color4B shadowColor_{0, 0, 0, 255};
    Size shadowOffset_;

    std::vector<LabelLine> lines_;
    std::vector<LabelQuad> glyphQuads_;
    std::vector<LabelQuad> quads_;
    // Working storage of the layout, kept so that laying out a new text of a length seen before
    // allocates nothing: the code points, one paragraph's glyphs, the placed glyphs of every line
    // one after another and each line's end in them and width, the outline quads.
    struct PlacedLine {
        std::size_t end;
        float width;
    };
    std::u32string layoutCodes_;
    std::vector<Placed> layoutParagraph_;
    std::vector<Placed> layoutGlyphs_;
    std::vector<PlacedLine> layoutLines_;
    std::vector<LabelQuad> layoutOutlines_;
};

}  // namespace qm
