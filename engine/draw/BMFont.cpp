/*
 * Turns the text description of a bitmap font into tables of glyphs, kernings and pages, and
 * answers layout queries from them. Loading has two stages: parse fills the tables and drops what
 * it cannot use, then create loads a texture for each page that parse kept. The queries only look
 * things up and leave the tables unchanged. A font made by parse alone has its metrics but no page
 * textures.
 */
#include "engine/draw/BMFont.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
#include "engine/draw/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace qm {

namespace {

// A .fnt line: a tag followed by key=value pairs; values may be quoted.
struct FntLine {
    std::string tag;
    // The transparent comparator lets find take a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> values;

    // A missing key gives nullopt, which lets the caller choose between a default and skipping the
    // line.
    std::optional<int> integer(std::string_view key) const {
        auto found = values.find(key);
        return found == values.end() ? std::nullopt : parseIntStrict(found->second);
    }
    std::string text(std::string_view key) const {
        auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    }
};

bool isBlank(char c) {
    // Counting '\r' as blank keeps it out of the last value on lines that end in CRLF.
    return c == ' ' || c == '\t' || c == '\r';
}

// False when the line is malformed (a pair without '=', an unterminated quote).
bool splitLine(std::string_view line, FntLine& out) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
    };
    skipBlanks();
    const std::size_t tagStart = i;
    while (i < line.size() && !isBlank(line[i])) {
        ++i;
    }
    // A blank line leaves the tag empty and still succeeds, so parse ignores it without counting
    // it as malformed.
    out.tag = std::string(line.substr(tagStart, i - tagStart));
    while (true) {
        skipBlanks();
        if (i >= line.size()) {
            return true;
        }
        const std::size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isBlank(line[i])) {
            ++i;
        }
        // The '=' must directly follow a key that is not empty: both "x =5" and "=5" fail here.
        if (i >= line.size() || line[i] != '=' || i == keyStart) {
            return false;
        }
        std::string key(line.substr(keyStart, i - keyStart));
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            // A quoted value may contain blanks and runs to the next quote; there is no escape for
            // a quote inside it.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            value = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < line.size() && !isBlank(line[i])) {
                ++i;
            }
            value = std::string(line.substr(valueStart, i - valueStart));
        }
        // When a key is repeated on a line, the last value wins.
        out.values[std::move(key)] = std::move(value);
    }
}

std::uint64_t pairKey(char32_t left, char32_t right) {
    // The cast must come before the shift, since char32_t is too narrow to hold the result. Order
    // matters in the key: (65, 86) and (86, 65) are different pairs.
    return (static_cast<std::uint64_t>(left) << 32) | right;
}

}  // namespace

BMFont::~BMFont() = default;

RefPtr<BMFont> BMFont::parse(std::string_view text, const std::string& folder, const std::string& name) {
    RefPtr<BMFont> font = make<BMFont>();
    std::size_t skipped = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // The last line may lack a newline; start then moves past the end of the text and the
            // loop stops.
            end = text.size();
        }
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        FntLine line;
        if (!splitLine(raw, line)) {
            ++skipped;
            continue;
        }
        if (line.tag == "info") {
            font->face_ = line.text("face");
            // The sign is dropped, so size=-32 is stored as 32.
            font->fontSize_ = std::abs(line.integer("size").value_or(0));
        } else if (line.tag == "common") {
            font->lineHeight_ = line.integer("lineHeight").value_or(0);
            font->base_ = line.integer("base").value_or(0);
        } else if (line.tag == "page") {
            const auto id = line.integer("id");
            const std::string file = line.text("file");
            if (!id || *id < 0 || file.empty()) {
                ++skipped;
                continue;
            }
            font->pageFiles_[*id] = folder.empty() ? file : (std::filesystem::path(folder) / file).string();
        } else if (line.tag == "char") {
            const auto id = line.integer("id");
            BMFontChar c;
            // The order here is fixed by the indexes used below: 2 and 3 are the width and height
            // that must not be negative.
            const std::optional<int> fields[] = {line.integer("x"),       line.integer("y"),
                                                 line.integer("width"),   line.integer("height"),
                                                 line.integer("xoffset"), line.integer("yoffset"),
                                                 line.integer("xadvance")};
            const bool complete = std::all_of(std::begin(fields), std::end(fields),
                                              [](const std::optional<int>& f) { return f.has_value(); });
            // Zero width or height is accepted, so a char such as a space can have an advance and
            // no picture.
            if (!id || *id < 0 || *id > 0x10FFFF || !complete || *fields[2] < 0 || *fields[3] < 0) {
                ++skipped;
                continue;
            }
            c.id = static_cast<char32_t>(*id);
            c.x = *fields[0];
            c.y = *fields[1];
            c.width = *fields[2];
            c.height = *fields[3];
            c.xOffset = *fields[4];
            c.yOffset = *fields[5];
            c.xAdvance = *fields[6];
            // The page is not one of the required fields; a char without it belongs to page 0.
            c.page = line.integer("page").value_or(0);
            // A later line for the same id replaces the earlier one.
            font->chars_[c.id] = c;
        } else if (line.tag == "kerning") {
            const auto first = line.integer("first");
            const auto second = line.integer("second");
            const auto amount = line.integer("amount");
            if (!first || !second || !amount || *first < 0 || *second < 0) {
                ++skipped;
                continue;
            }
            font->kernings_[pairKey(static_cast<char32_t>(*first), static_cast<char32_t>(*second))] = *amount;
        }
        // "chars", "kernings" and unknown tags carry nothing the layout needs.
    }
    // Chars on pages the file never declared cannot be drawn.
    std::erase_if(font->chars_,
                  [&](const auto& entry) { return font->pageFiles_.count(entry.second.page) == 0; });
    // The page filter has to run after the whole text is read, because a page line may come after
    // its chars. This check follows the filter, so a font whose chars were all removed is rejected
    // too.
    if (font->pageFiles_.empty() || font->chars_.empty()) {
        log("BMFont: %s has no %s", name.c_str(), font->pageFiles_.empty() ? "page" : "char");
        return nullptr;
    }
    if (skipped > 0) {
        log("BMFont: %s: skipped %zu malformed line(s)", name.c_str(), skipped);
    }
    // Without a usable line height, the lowest glyph bottom stands in for it: yOffset 4 and height
    // 20 need a line of at least 24.
    if (font->lineHeight_ <= 0) {
        for (const auto& [code, c] : font->chars_) {
            font->lineHeight_ = std::max(font->lineHeight_, c.yOffset + c.height);
        }
    }
    return font;
}

RefPtr<BMFont> BMFont::create(const std::string& fntFile) {
    const std::string fullPath = FileUtils::shared().fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        log("BMFont: cannot find %s", fntFile.c_str());
        return nullptr;
    }
    const std::string text = FileUtils::shared().getStringFromFile(fullPath);
    // Page files are looked up beside the file that was actually found, so the folder comes from
    // the full path; the name as requested is used for the log.
    RefPtr<BMFont> font = parse(text, std::filesystem::path(fullPath).parent_path().string(), fntFile);
    if (!font) {
        return nullptr;
    }
    for (const auto& [id, file] : font->pageFiles_) {
        Texture2D* texture = TextureCache::shared().addImage(file);
        if (texture == nullptr) {
            log("BMFont: %s: cannot load page %d (%s)", fntFile.c_str(), id, file.c_str());
            // One failed page rejects the whole font, and the references to pages already loaded
            // go with it.
            return nullptr;
        }
        font->pageTextures_[id] = RefPtr<Texture2D>(texture);
    }
    return font;
}

bool BMFont::getLetter(char32_t code, FontLetter& out) {
    const BMFontChar* c = findChar(code);
    if (c == nullptr) {
        return false;
    }
    out.advance = static_cast<float>(c->xAdvance);
    // The file measures yOffset down from the line's top, while the offset is measured up from the
    // baseline. With base 26 and yOffset 6, the glyph's top is 20 above the baseline.
    out.offset = Vec2(static_cast<float>(c->xOffset), static_cast<float>(base_ - c->yOffset));
    out.size = Size(static_cast<float>(c->width), static_cast<float>(c->height));
    out.textureRect = Rect(static_cast<float>(c->x), static_cast<float>(c->y), static_cast<float>(c->width),
                           static_cast<float>(c->height));
    out.page = c->page;
    return true;
}

float BMFont::getKerning(char32_t left, char32_t right) {
    // A pair without an entry needs no adjustment, so 0 is a normal answer here.
    auto found = kernings_.find(pairKey(left, right));
    return found == kernings_.end() ? 0.0f : static_cast<float>(found->second);
}

Texture2D* BMFont::getPageTexture(int page) {
    auto found = pageTextures_.find(page);
    return found == pageTextures_.end() ? nullptr : found->second.get();
}

const BMFontChar* BMFont::findChar(char32_t code) const {
    auto found = chars_.find(code);
    // The pointer refers to the font's own table entry, so it must not outlive the font.
    return found == chars_.end() ? nullptr : &found->second;
}

}  // namespace qm
