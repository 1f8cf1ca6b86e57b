#include "engine/draw/FontUtf8.h"

namespace qm {

bool isBreakAnywhere(char32_t code) {
    return (code >= 0x1100 && code <= 0x11FF)        // Hangul jamo
           || (code >= 0x2E80 && code <= 0x9FFF)     // CJK radicals, punctuation, kana, ideographs
           || (code >= 0xA960 && code <= 0xA97F)     // Hangul jamo extended A
           || (code >= 0xAC00 && code <= 0xD7FF)     // Hangul syllables, jamo extended B
           || (code >= 0xF900 && code <= 0xFAFF)     // CJK compatibility ideographs
           || (code >= 0xFF00 && code <= 0xFFEF)     // full-width forms
           || (code >= 0x20000 && code <= 0x3FFFF);  // supplementary ideographs
}

}  // namespace qm
