#pragma once

#include <string>
#include <string_view>

namespace qm {

// The replacement character shown for bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes UTF-8 text into code points. Every malformed sequence (a stray continuation byte, a
// truncated sequence, an overlong form, a surrogate or a value above U+10FFFF) becomes one
// U+FFFD and decoding carries on with the next byte.
std::u32string decodeUtf8(std::string_view text);

// True for code points of scripts written without spaces between words (Hangul, kana, CJK
// ideographs and their punctuation), where a line may break between any two characters.
bool isBreakAnywhere(char32_t code);

}  // namespace qm
