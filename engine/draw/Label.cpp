#include "engine/draw/Label.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/draw/BMFont.h"
#include "engine/draw/FontAtlasCache.h"
#include "engine/draw/FontUtf8.h"
#include "engine/draw/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/storage/FileUtils.h"

namespace qm {

namespace {

// One setting for all labels. It is read when system fonts are chosen, so a label that already has
// its fonts keeps them after a change.
std::string& systemFontLanguage() {
    static std::string code = "en";
    return code;
}

bool isSpace(char32_t code) {
    // 0x3000 is the full-width space of CJK text. A no-break space is not listed, so no line
    // breaks at it.
    return code == U' ' || code == U'\t' || code == 0x3000;
}

std::uint8_t scale(std::uint8_t value, std::uint8_t by) {
    // Adding 127 rounds to the nearest value, and a factor of 255 leaves the value unchanged: 200
    // scaled by 128 gives 25727 / 255 = 100.
    return static_cast<std::uint8_t>((static_cast<unsigned>(value) * by + 127u) / 255u);
}

// The share of a line's free space that goes to its left: with 80 points free, the line starts at
// 0, 40 or 80.
float alignmentFactor(TextHAlignment alignment) {
    switch (alignment) {
        case TextHAlignment::CENTER:
            return 0.5f;
        case TextHAlignment::RIGHT:
            return 1.0f;
        case TextHAlignment::LEFT:
            break;
    }
    return 0.0f;
}

// The atlases of the existing system font files, in lookup order.
std::vector<RefPtr<Font>> systemFonts(const std::string& fontName, float fontSize) {
    std::vector<std::string> files;
    // The requested font comes first, and the system fonts after it fill in the glyphs it lacks.
    if (!fontName.empty() && FileUtils::shared().isFileExist(fontName)) {
        files.push_back(fontName);
    }
    for (const std::string& file : Label::getSystemFontFiles()) {
        files.push_back(file);
    }
    std::vector<RefPtr<Font>> fonts;
    for (const std::string& file : files) {
        // A file that cannot be opened is left out, so the result is empty only when none opens.
        if (FontAtlas* atlas = FontAtlasCache::shared().getFontAtlas(file, fontSize)) {
            fonts.emplace_back(atlas);
        }
    }
    return fonts;
}

}  // namespace

// A glyph of the text with the font that supplies it and its pen position within its line.
struct Label::Placed {
    char32_t code = 0;
    // Index into fonts_. Kerning is applied only between neighbours that share it.
    std::size_t font = 0;
    FontLetter letter;
    float x = 0.0f;
};

// --- creation ------------------------------------------------------------------------------------

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label::~Label() = default;

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   Size dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    RefPtr<Label> label = make<Label>();
    if (!label->setTTFFont(fontFile, fontSize)) {
        return nullptr;
    }
    // The font is already set, so this layout can measure the text.
    label->initLayout(text, dimensions, hAlignment, vAlignment);
    return label;
}

RefPtr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                      TextHAlignment hAlignment, float maxLineWidth, Vec2 imageOffset) {
    RefPtr<BMFont> font(FontAtlasCache::shared().getBMFont(fntFile));
    if (!font) {
        log("Label: no bitmap font %s", fntFile.c_str());
        return nullptr;
    }
    RefPtr<Label> label = make<Label>();
    // The fields are set directly and the font last, so setFonts() does the only layout.
    label->hAlignment_ = hAlignment;
    label->maxLineWidth_ = maxLineWidth;
    label->imageOffset_ = imageOffset;
    label->text_ = text;
    label->setFonts(Type::BMFONT, {RefPtr<Font>(std::move(font))}, 0.0f);
    return label;
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                          float fontSize, Size dimensions, TextHAlignment hAlignment,
                                          TextVAlignment vAlignment) {
    RefPtr<Label> label = make<Label>();
    if (!label->setSystemFont(fontName, fontSize)) {
        return nullptr;
    }
    label->initLayout(text, dimensions, hAlignment, vAlignment);
    return label;
}

// Stores the box and alignment before the text, so that one layout sees them all.
void Label::initLayout(const std::string& text, Size dimensions, TextHAlignment hAlignment,
                       TextVAlignment vAlignment) {
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    setString(text);
}

void Label::setSystemFontLanguage(const std::string& code) {
    systemFontLanguage() = code.empty() ? "en" : code;
}

const std::string& Label::getSystemFontLanguage() {
    return systemFontLanguage();
}

// Gives at most one file per script, the bundled one if it exists and otherwise the installed one.
// The order matters for glyphs that both fonts have: with "ko" the Korean font supplies Latin
// letters too.
std::vector<std::string> Label::getSystemFontFiles() {
    const std::pair<const char*, const char*> latin{kSystemFontLatin, kSystemFontLatinFallback};
    const std::pair<const char*, const char*> korean{kSystemFontKorean, kSystemFontKoreanFallback};
    const bool koreanFirst = systemFontLanguage() == "ko";
    std::vector<std::string> files;
    for (const auto& [bundled, installed] : {koreanFirst ? korean : latin, koreanFirst ? latin : korean}) {
        if (FileUtils::shared().isFileExist(bundled)) {
            files.emplace_back(FileUtils::shared().fullPathForFilename(bundled));
        } else if (FileUtils::shared().isFileExist(installed)) {
            files.emplace_back(installed);
        }
    }
    return files;
}

bool Label::setTTFFont(const std::string& fontFile, float fontSize) {
    FontAtlas* atlas = FontAtlasCache::shared().getFontAtlas(fontFile, fontSize);
    // Nothing has changed yet, so on failure the label keeps its current font and layout.
    if (atlas == nullptr) {
        log("Label: cannot open font %s at size %g", fontFile.c_str(), static_cast<double>(fontSize));
        return false;
    }
    setFonts(Type::TTF, {RefPtr<Font>(atlas)}, fontSize);
    return true;
}

bool Label::setSystemFont(const std::string& fontName, float fontSize) {
    std::vector<RefPtr<Font>> fonts = systemFonts(fontName, fontSize);
    if (fonts.empty()) {
        log("Label: no system font at size %g", static_cast<double>(fontSize));
        return false;
    }
    setFonts(Type::SYSTEM, std::move(fonts), fontSize);
    return true;
}

void Label::setFonts(Type type, std::vector<RefPtr<Font>> fonts, float fontSize) {
    type_ = type;
    fonts_ = std::move(fonts);
    fontSize_ = fontSize;
    // enableOutline() refuses bitmap fonts, but the outline may have been set while the label had
    // another font, so it is dropped here as well.
    if (type_ == Type::BMFONT && outlineSize_ > 0) {
        log("Label: a bitmap font has no outline");
        outlineSize_ = 0;
    }
    updateLayout();
}

// --- properties ----------------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    text_ = text;
    updateLayout();
}

void Label::setDimensions(float width, float height) {
    // Zero means that side has no fixed size and follows the text, and negative values are treated
    // the same.
    dimensions_ = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    updateLayout();
}

void Label::setMaxLineWidth(float width) {
    // Used for wrapping only while the box has no fixed width; 0 turns this limit off.
    maxLineWidth_ = std::max(width, 0.0f);
    updateLayout();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, vAlignment_);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    updateLayout();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(height, 0.0f);
    updateLayout();
}

float Label::getLineHeight() const {
    // Zero stands for the first font's own line height.
    if (lineHeight_ > 0.0f) {
        return lineHeight_;
    }
    return fonts_.empty() ? 0.0f : fonts_.front()->getLineHeight();
}

void Label::setTextColor(Color4B color) {
    textColor_ = color;
    updateColors();
}

void Label::enableOutline(Color4B color, int size) {
    if (type_ == Type::BMFONT && size > 0) {
        log("Label: a bitmap font has no outline");
        return;
    }
    outlineColor_ = color;
    // A size of zero or less removes the outline.
    outlineSize_ = std::max(size, 0);
    updateLayout();
}

void Label::enableShadow(Color4B color, Size offset, int /*blurRadius*/) {
    shadowEnabled_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    // Shadows are quads of their own, so turning them on needs a new layout and not just new
    // colours.
    updateLayout();
}

void Label::disableEffect() {
    outlineSize_ = 0;
    shadowEnabled_ = false;
    updateLayout();
}

void Label::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // The base call goes first because updateColors() reads the displayed opacity back through
    // tint().
    Node::updateDisplayedOpacity(parentOpacity);
    updateColors();
}

void Label::updateDisplayedColor(Color3B parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateColors();
}

// --- layout --------------------------------------------------------------------------------------

void Label::updateLayout() {
    lines_.clear();
    glyphQuads_.clear();
    quads_.clear();
    if (fonts_.empty()) {
        setContentSize(dimensions_);
        return;
    }
    decodeUtf8Into(text_, layoutCodes_);
    const std::u32string& codes = layoutCodes_;
    const float lineHeight = getLineHeight();
    const float ascender = fonts_.front()->getAscender();
    const float wrapWidth = dimensions_.width > 0.0f ? dimensions_.width : maxLineWidth_;

    // Break the text into lines of placed glyphs.
    layoutGlyphs_.clear();
    layoutLines_.clear();
    auto emitLine = [&](const std::vector<Placed>& items, std::size_t begin, std::size_t end) {
        float pen = 0.0f;
        float width = 0.0f;
        for (std::size_t i = begin; i < end; ++i) {
            Placed placed = items[i];
            if (i > begin && items[i - 1].font == placed.font) {
                pen += fonts_[placed.font]->getKerning(items[i - 1].code, placed.code);
            }
            placed.x = pen;
            pen += placed.letter.advance;
            if (!isSpace(placed.code)) {
                width = pen;
            }
            layoutGlyphs_.push_back(placed);
        }
        layoutLines_.push_back({layoutGlyphs_.size(), width});
    };
    auto wrapParagraph = [&](const std::vector<Placed>& items) {
        if (items.empty()) {
            emitLine(items, 0, 0);
            return;
        }
        std::size_t start = 0;
        while (start < items.size()) {
            std::size_t end = items.size();
            std::size_t next = items.size();
            std::size_t breakEnd = start;  // start: no break found yet
            std::size_t breakNext = start;
            float pen = 0.0f;
            for (std::size_t i = start; i < items.size(); ++i) {
                const Placed& item = items[i];
                if (i > start && items[i - 1].font == item.font) {
                    pen += fonts_[item.font]->getKerning(items[i - 1].code, item.code);
                }
                if (isSpace(item.code)) {
                    if (i > start) {
                        breakEnd = i;
                        breakNext = i + 1;
                    }
                    pen += item.letter.advance;
                    continue;
                }
                if (i > start && (isBreakAnywhere(item.code) || isBreakAnywhere(items[i - 1].code))) {
                    breakEnd = i;
                    breakNext = i;
                }
                const float right = pen + item.letter.advance;
                if (wrapWidth > 0.0f && right > wrapWidth && i > start) {
                    if (breakEnd > start) {
                        end = breakEnd;
                        next = breakNext;
                    } else {
                        end = i;
                        next = i;
                    }
                    break;
                }
                pen = right;
            }
            emitLine(items, start, end);
            start = next;
            while (start < items.size() && end != items.size() && isSpace(items[start].code)) {
                ++start;
            }
        }
    };
    std::vector<Placed>& paragraph = layoutParagraph_;
    paragraph.clear();
    for (std::size_t i = 0; i <= codes.size(); ++i) {
        if (i == codes.size() || codes[i] == U'\n') {
            wrapParagraph(paragraph);
            paragraph.clear();
            continue;
        }
        if (codes[i] == U'\r') {
            continue;
        }
        Placed placed;
        placed.code = codes[i];
        for (std::size_t f = 0; f < fonts_.size(); ++f) {
            if (fonts_[f]->getLetter(placed.code, placed.letter)) {
                placed.font = f;
                paragraph.push_back(placed);
                break;
            }
        }
    }
    if (text_.empty()) {
        layoutGlyphs_.clear();
        layoutLines_.clear();
    }

    // Place the lines inside the content box.
    float textWidth = 0.0f;
    for (const PlacedLine& placedLine : layoutLines_) {
        textWidth = std::max(textWidth, placedLine.width);
    }
    const float textHeight = lineHeight * static_cast<float>(layoutLines_.size());
    const Size content(dimensions_.width > 0.0f ? dimensions_.width : textWidth,
                       dimensions_.height > 0.0f ? dimensions_.height : textHeight);
    float top = content.height;
    if (vAlignment_ == TextVAlignment::CENTER) {
        top = (content.height + textHeight) / 2.0f;
    } else if (vAlignment_ == TextVAlignment::BOTTOM) {
        top = textHeight;
    }
    std::vector<LabelQuad>& outlines = layoutOutlines_;
    outlines.clear();
    for (std::size_t li = 0; li < layoutLines_.size(); ++li) {
        const float baseline = top - lineHeight * static_cast<float>(li) - ascender;
        const float left = (content.width - layoutLines_[li].width) * alignmentFactor(hAlignment_);
        LabelLine line;
        line.width = layoutLines_[li].width;
        line.firstGlyph = glyphQuads_.size();
        const std::size_t lineBegin = li == 0 ? 0 : layoutLines_[li - 1].end;
        for (std::size_t g = lineBegin; g < layoutLines_[li].end; ++g) {
            const Placed& placed = layoutGlyphs_[g];
            const FontLetter& letter = placed.letter;
            if (letter.size.width <= 0.0f || letter.size.height <= 0.0f) {
                continue;
            }
            Font* font = fonts_[placed.font].get();
            LabelQuad quad;
            quad.code = placed.code;
            quad.font = font;
            quad.page = letter.page;
            quad.textureRect = letter.textureRect;
            quad.rect = Rect(left + placed.x + letter.offset.x + imageOffset_.x,
                             baseline + letter.offset.y - letter.size.height + imageOffset_.y,
                             letter.size.width, letter.size.height);
            glyphQuads_.push_back(quad);
            FontLetter border;
            if (outlineSize_ > 0 && font->getOutlineLetter(placed.code, outlineSize_, border) &&
                border.size.width > 0.0f && border.size.height > 0.0f) {
                LabelQuad outline = quad;
                outline.kind = LabelQuad::Kind::OUTLINE;
                outline.page = border.page;
                outline.textureRect = border.textureRect;
                outline.rect =
                    Rect(left + placed.x + border.offset.x, baseline + border.offset.y - border.size.height,
                         border.size.width, border.size.height);
                outlines.push_back(outline);
            }
        }
        line.glyphCount = glyphQuads_.size() - line.firstGlyph;
        lines_.push_back(line);
    }
    if (shadowEnabled_) {
        for (const LabelQuad& shape : outlines.empty() ? glyphQuads_ : outlines) {
            LabelQuad shadow = shape;
            shadow.kind = LabelQuad::Kind::SHADOW;
            shadow.rect.origin += Vec2(shadowOffset_.width, shadowOffset_.height);
            quads_.push_back(shadow);
        }
    }
    quads_.insert(quads_.end(), outlines.begin(), outlines.end());
    quads_.insert(quads_.end(), glyphQuads_.begin(), glyphQuads_.end());
    setContentSize(content);
    updateColors();
}

// The node's colour tints only the letters, while outline and shadow keep their own. The opacity
// applies to all three, so the label fades as a whole.
Color4B Label::tint(Color4B color, bool withNodeColor) const {
    if (withNodeColor) {
        const Color3B& node = getDisplayedColor();
        color.r = scale(color.r, node.r);
        color.g = scale(color.g, node.g);
        color.b = scale(color.b, node.b);
    }
    color.a = scale(color.a, getDisplayedOpacity());
    return color;
}

void Label::updateColors() {
    const Color4B glyph = tint(textColor_, true);
    const Color4B outline = tint(outlineColor_, false);
    const Color4B shadow = tint(shadowColor_, false);
    // quads_ holds copies of the glyph quads, so both lists have to be recoloured.
    for (std::vector<LabelQuad>* list : {&glyphQuads_, &quads_}) {
        for (LabelQuad& quad : *list) {
            quad.color = quad.kind == LabelQuad::Kind::GLYPH     ? glyph
                         : quad.kind == LabelQuad::Kind::OUTLINE ? outline
                                                                 : shadow;
        }
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    // One command per run of quads on the same page texture, in draw order.
    QuadsCommand command;
    command.blend = BlendFunc::alphaNonPremultiplied();
    command.globalZ = getGlobalZOrder();
    for (const LabelQuad& quad : quads_) {
        // May rebuild the page's texture if glyphs were added since the last draw. Drawing adds
        // none, so the pointer stays the same for all quads of that page.
        const Texture2D* texture = quad.font->getPageTexture(quad.page);
        if (texture == nullptr) {
            continue;
        }
        // Quads on pages 0, 0, 1, 0 make three commands. Merging the two runs on page 0 would
        // change what covers what. The second test avoids an empty command before the first quad.
        if (texture != command.texture && !command.quads.empty()) {
            renderer.submit(command);
            // The command is used again: blend mode and depth stay, and only the quads start
            // afresh.
            command.quads.clear();
        }
        command.texture = texture;
        const Size page = texture->getContentSize();
        // Pixels become fractions of the page: a glyph at x = 128 and 32 wide on a 512 page runs
        // from 0.25 to 0.3125.
        const float u0 = quad.textureRect.minX() / page.width;
        const float u1 = quad.textureRect.maxX() / page.width;
        const float v0 = quad.textureRect.minY() / page.height;  // top row of the glyph
        const float v1 = quad.textureRect.maxY() / page.height;
        const Rect& r = quad.rect;
        Quad out;
        // The page's rows run downwards and the label's y upwards, so the bottom corners take v1
        // and the top ones v0.
        out.vertices[Quad::BOTTOM_LEFT] = {worldTransform.apply({r.minX(), r.minY()}), quad.color, {u0, v1}};
        out.vertices[Quad::BOTTOM_RIGHT] = {worldTransform.apply({r.maxX(), r.minY()}), quad.color, {u1, v1}};
        out.vertices[Quad::TOP_LEFT] = {worldTransform.apply({r.minX(), r.maxY()}), quad.color, {u0, v0}};
        out.vertices[Quad::TOP_RIGHT] = {worldTransform.apply({r.maxX(), r.maxY()}), quad.color, {u1, v0}};
        command.quads.push_back(out);
    }
    // Sends the last run, which no change of texture has flushed. A label without quads submits
    // nothing.
    if (!command.quads.empty()) {
        renderer.submit(std::move(command));
    }
}

}  // namespace qm
