#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/draw/Font.h"
#include "engine/draw/Texture2D.h"

namespace qm {

// One "char" line of a bitmap font, in pixels of its page.
struct BMFontChar {
    char32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;  // from the line's top down to the glyph's top
    int xAdvance = 0;
    int page = 0;
};

// A bitmap font in the text .fnt format with its PNG pages (page files relative to the .fnt file).
class BMFont : public Font {
public:
    // Reads the file and loads its pages as textures. Null with a log line naming the file when it is
    // missing, declares no page or no char, or a page image cannot be loaded.
    static RefPtr<BMFont> create(const std::string& fntFile);
    // Parses .fnt text alone (no texture is loaded): `folder` prefixes the page file names. Lines that
    // do not parse are skipped; null with a log line when no page or no char is left.
    static RefPtr<BMFont> parse(std::string_view text, const std::string& folder, const std::string& name);

    bool getLetter(char32_t code, FontLetter& out) override;
    float getKerning(char32_t left, char32_t right) override;
    float getLineHeight() const override { return static_cast<float>(lineHeight_); }
    float getAscender() const override { return static_cast<float>(base_); }
    Texture2D* getPageTexture(int page) override;

    const std::string& getFace() const { return face_; }
    int getFontSize() const { return fontSize_; }
    int getBase() const { return base_; }
    // Page image paths by page id.
    const std::map<int, std::string>& getPageFiles() const { return pageFiles_; }
    const BMFontChar* findChar(char32_t code) const;
    std::size_t getCharCount() const { return chars_.size(); }

private:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    BMFont() = default;
    ~BMFont() override;

    std::string face_;
    int fontSize_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    std::map<int, std::string> pageFiles_;
    std::map<int, RefPtr<Texture2D>> pageTextures_;
    std::unordered_map<char32_t, BMFontChar> chars_;
    std::unordered_map<std::uint64_t, int> kernings_;
};

}  // namespace qm
