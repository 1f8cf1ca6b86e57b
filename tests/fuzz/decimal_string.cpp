// Decimal strings: the first byte picks one of the four operations, the
// rest is split at the first '|' into the two operands. The operation, the comparison both ways and
// the coin display run on any text; where both operands are plain decimal numbers the results must
// agree with each other: a sum less an operand gives the other back, so does a product divided by a
// non-zero operand, and the comparison reverses when the operands swap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/player/GameUserData.h"
#include "game/toolkit/GameMath.h"
#include "tests/fuzz/FuzzGameSession.h"
#include "tests/fuzz/FuzzRequire.h"

namespace {

constexpr int kOperations = 4;

// Digits only, without a leading zero unless it is "0".
bool isPlainNumber(std::string_view text) {
    if (text.empty() || (text.size() > 1 && text.front() == '0')) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

int reversed(int comparison) {
    return comparison == 1 ? 2 : comparison == 2 ? 1 : comparison;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto op = static_cast<eTEXT_CALCULATOR>(data[0] % kOperations);
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t bar = rest.find('|');
    const std::string a(rest.substr(0, bar));
    const std::string b(bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1));

    const qm::fuzz::FuzzGameSession session;
    const std::string result = GameMath::fnTextNumberCalculator(a, b, op);
    GameUserData::getShareGameUserData()->fnGetCashString(result);
    const int ab = GameMath::fnTextNumberNegativeCheck(a, b);
    const int ba = GameMath::fnTextNumberNegativeCheck(b, a);
    if (!isPlainNumber(a) || !isPlainNumber(b)) {
        return 0;
    }
    qm::fuzz::require(ab >= 1 && ab <= 3 && ba == reversed(ab));
    const std::string sum = GameMath::fnTextNumberCalculator(a, b, CALC_ADD);
    qm::fuzz::require(GameMath::fnTextNumberCalculator(sum, b, CALC_SUBTRACT) == a);
    if (b != "0") {
        const std::string product = GameMath::fnTextNumberCalculator(a, b, CALC_MULTIPLY);
        qm::fuzz::require(GameMath::fnTextNumberCalculator(product, b, CALC_DIVIDE) == a);
    }
    return 0;
}
