#pragma once

#include <string>
#include <string_view>

namespace qm {

// The replacement character for bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes UTF-8 text into code points. Every malformed sequence (a stray continuation byte, a
// truncated sequence, an overlong form, a surrogate or a value above U+10FFFF) becomes one
// U+FFFD and decoding carries on with the next byte.
std::u32string decodeUtf8(std::string_view text);
// The same into `out`, which is emptied first and keeps its storage.
void decodeUtf8Into(std::string_view text, std::u32string& out);

// Appends the UTF-8 bytes of one code point (a valid scalar value).
void appendUtf8(std::string& out, char32_t code);

}  // namespace qm
