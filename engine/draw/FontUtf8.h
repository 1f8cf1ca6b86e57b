#pragma once

#include "engine/base/Utf8.h"

namespace qm {

// True for code points of scripts written without spaces between words (Hangul, kana, CJK
// ideographs and their punctuation), where a line may break between any two characters.
bool isBreakAnywhere(char32_t code);

}  // namespace qm
