// A bitmap font in the text .fnt format: the input is the .fnt file beside a 64 x 64 page
// "page.png". Every byte-sized code point is looked up with its kerning to the next, and a label
// lays out a text of Latin, Korean, blanks and line breaks in the font.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/draw/BMFont.h"
#include "engine/draw/Label.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

namespace {

constexpr const char* kFont = "fonts/fuzz.fnt";
constexpr const char* kText = "Level 12\n1,234,567 coins!  \xED\x8E\xAB \t~\n\nAV Wa";
constexpr char32_t kLastCode = 0xFF;
constexpr float kLineWidth = 120.0f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment({}, {{"fonts/page.png", 64, 64}});
    environment.write(kFont, data, size);
    const qm::fuzz::FuzzGameSession session;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const qm::RefPtr<qm::BMFont> font = qm::BMFont::parse(text, "fonts", kFont)) {
        qm::FontLetter letter;
        for (char32_t code = 0; code <= kLastCode; ++code) {
            font->findChar(code);
            font->getLetter(code, letter);
            font->getKerning(code, code + 1);
        }
    }
    qm::Label::createWithBMFont(kFont, kText, qm::TextHAlignment::CENTER, kLineWidth);
    return 0;
}
