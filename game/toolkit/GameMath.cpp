#include "game/toolkit/GameMath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/Random.h"
#include "engine/scene/Director.h"

namespace {

std::unique_ptr<GameMath>& instance() {
    static std::unique_ptr<GameMath> shared;
    return shared;
}

constexpr qm::Size kDesignFrame{720, 1280};

// A character read on its own, as atoi would read a one-character string.
constexpr int digitOf(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}
constexpr char digitChar(unsigned d) {
    return static_cast<char>('0' + d);
}

// Eight characters at a time. A chunk is up to eight digits of a number, one a byte, the lowest
// digit in the lowest byte, as column arithmetic takes them.
constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
constexpr std::size_t kChunkDigits = 8;

// The eight characters at p with p[i] in byte i, whatever the machine's byte order.
std::uint64_t loadInMemoryOrder(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap64(v);
    }
    return v;
}

void storeInMemoryOrder(char* p, std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap64(v);
    }
    std::memcpy(p, &v, sizeof v);
}

// True when every byte of v is an ASCII digit.
constexpr bool allDigits(std::uint64_t v) {
    return (v & (0xF0 * kEachByte)) == 0x30 * kEachByte &&
           ((v + 0x06 * kEachByte) & (0xF0 * kEachByte)) == 0x30 * kEachByte;
}

// The low `count` bytes set.
constexpr std::uint64_t lowBytes(std::size_t count) {
    return count >= kChunkDigits ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
}

// Chunk k of s counted from its right end; a character that is not a digit reads as 0.
std::uint64_t chunkOf(std::string_view s, std::size_t k) {
    const std::size_t done = k * kChunkDigits;
    if (done >= s.size()) {
        return 0;
    }
    const std::size_t end = s.size() - done;
    if (end >= kChunkDigits) {
        const std::uint64_t v = loadInMemoryOrder(s.data() + end - kChunkDigits);
        if (allDigits(v)) {
            return __builtin_bswap64(v) - 0x30 * kEachByte;
        }
    }
    std::uint64_t chunk = 0;
    const std::size_t count = std::min(kChunkDigits, end);
    for (std::size_t i = 0; i < count; ++i) {
        chunk |= static_cast<std::uint64_t>(digitOf(s[end - 1 - i])) << (8 * i);
    }
    return chunk;
}

// Writes the low `count` digits of a chunk as the characters ending at out + count.
void storeChunk(char* out, std::uint64_t chunk, std::size_t count) {
    if (count == kChunkDigits) {
        storeInMemoryOrder(out, __builtin_bswap64(chunk + 0x30 * kEachByte));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[count - 1 - i] = digitChar(static_cast<unsigned>((chunk >> (8 * i)) & 0xFF));
    }
}

// The bytes of x that hold 0xF6..0xFF, where a column neither carried nor borrowed (or did), back
// to their digit: minus 0xF6.
constexpr std::uint64_t settleColumns(std::uint64_t x, std::size_t count) {
    const std::uint64_t high = (x >> 7) & kEachByte;
    return (x - high * 0xF6) & lowBytes(count);
}

int compare(std::string_view a, std::string_view b) {
    if (a.empty()) {
        a = "0";
    }
    if (b.empty()) {
        b = "0";
    }
    if (b.size() < a.size()) {
        return 1;
    }
    if (a.size() < b.size()) {
        return 2;
    }
    // Same length: the first column whose digits differ decides. Strings that differ only in
    // characters reading as the same digit count as greater.
    bool same = true;
    auto ia = a.begin();
    auto ib = b.begin();
    for (;;) {
        std::tie(ia, ib) = std::mismatch(ia, a.end(), ib);
        if (ia == a.end()) {
            break;
        }
        const int da = digitOf(*ia);
        const int db = digitOf(*ib);
        if (da != db) {
            return da > db ? 1 : 2;
        }
        same = false;
        ++ia;
        ++ib;
    }
    return same ? 3 : 1;
}

// Column addition, eight columns at a time; the result is as long as the longer operand (plus a
// carry), so leading zeros of an operand are kept. Each byte of a chunk sum holds at most 18; with
// 0xF6 added, a byte carries into the next exactly when its column, with the carry in, reaches 10,
// so one 64-bit addition carries as the columns do.
std::string add(std::string_view a, std::string_view b) {
    const std::size_t n = std::max(a.size(), b.size());
    std::string out(n + 1, '0');
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k * kChunkDigits < n; ++k) {
        const std::size_t count = std::min(kChunkDigits, n - k * kChunkDigits);
        std::uint64_t x = chunkOf(a, k) + chunkOf(b, k);
        const bool over = __builtin_add_overflow(x, (0xF6 * kEachByte) & lowBytes(count), &x);
        const bool overAgain = __builtin_add_overflow(x, carry, &x);
        carry =
            count == kChunkDigits ? static_cast<std::uint64_t>(over || overAgain) : (x >> (8 * count)) & 1;
        storeChunk(out.data() + (n + 1) - k * kChunkDigits - count, settleColumns(x, count), count);
    }
    if (carry) {
        out[0] = '1';
    } else {
        out.erase(0, 1);
    }
    return out;
}

std::string stripLeadingZeros(std::string s) {
    const std::size_t first = s.find_first_not_of('0');
    if (first == std::string::npos) {
        return "0";
    }
    s.erase(0, first);
    return s;
}

// Column subtraction, eight columns at a time: a byte that goes below zero borrows from the next
// as its column does and is left at 0xF6..0xFF, ten too many below 0x100.
std::string subtract(std::string_view a, std::string_view b) {
    const int order = compare(a, b);
    if (order == 2) {
        return std::string(a);
    }
    if (order == 3) {
        return "0";
    }
    // a > b, so b is not longer than a.
    const std::size_t n = a.size();
    std::string out(n, '0');
    std::uint64_t borrow = 0;
    for (std::size_t k = 0; k * kChunkDigits < n; ++k) {
        const std::size_t count = std::min(kChunkDigits, n - k * kChunkDigits);
        std::uint64_t x = 0;
        const bool under = __builtin_sub_overflow(chunkOf(a, k), chunkOf(b, k), &x);
        const bool underAgain = __builtin_sub_overflow(x, borrow, &x);
        borrow =
            count == kChunkDigits ? static_cast<std::uint64_t>(under || underAgain) : (x >> (8 * count)) & 1;
        storeChunk(out.data() + n - k * kChunkDigits - count, settleColumns(x, count), count);
    }
    return stripLeadingZeros(std::move(out));
}

constexpr std::uint64_t kLimbBase = 100000000;
constexpr std::size_t kLimbDigits = 8;
// Limbs kept on the stack: a factor or a product of coin-sized numbers (a few hundred digits);
// longer numbers use the heap.
constexpr std::size_t kLocalLimbs = 48;
// Limb products (each below 10^16) that a 64-bit column sum takes with its carry: up to 1,844.
constexpr std::size_t kFoldTerms = 1024;

// A number's limbs, in place up to kLocalLimbs; sized once, never copied or moved.
class Limbs {
public:
    explicit Limbs(std::size_t capacity) {
        if (capacity > local_.size()) {
            heap_.resize(capacity);
            data_ = heap_.data();
        }
    }
    Limbs(const Limbs&) = delete;
    Limbs& operator=(const Limbs&) = delete;

    void push_back(std::uint32_t limb) { data_[size_++] = limb; }
    // Fills the capacity with zeros.
    void zeroFill(std::size_t count) {
        std::fill_n(data_, count, 0u);
        size_ = count;
    }
    std::size_t size() const { return size_; }
    std::uint32_t& operator[](std::size_t i) { return data_[i]; }
    std::uint32_t operator[](std::size_t i) const { return data_[i]; }
    std::uint32_t& back() { return data_[size_ - 1]; }

private:
    std::array<std::uint32_t, kLocalLimbs> local_;
    std::vector<std::uint32_t> heap_;
    std::uint32_t* data_ = local_.data();
    std::size_t size_ = 0;
};

// A factor of a product: its digits (a '.' is not one) in base 10^8 limbs, least significant first.
struct Factor {
    explicit Factor(std::string_view digitsAndPoints) : limbs(digitsAndPoints.size() / kLimbDigits + 1) {}
    Limbs limbs;
    std::size_t digits = 0;
};

// The value of eight digit characters, the first the most significant: pairs, then fours, then all
// eight combined in place.
std::uint32_t valueOfEight(std::uint64_t v) {
    v -= 0x30 * kEachByte;
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
    return static_cast<std::uint32_t>((v * 10000 + (v >> 32)) & 0xFFFFFFFFULL);
}

// Reads s into f; every '.' adds its position from the right to fraction.
void readFactor(std::string_view s, std::size_t& fraction, Factor& f) {
    std::string withoutPoints;
    if (s.find('.') != std::string_view::npos) {
        withoutPoints.reserve(s.size());
        for (std::size_t j = 0; j < s.size(); ++j) {
            const char c = s[s.size() - 1 - j];
            if (c == '.') {
                fraction += j;
            }
        }
        std::copy_if(s.begin(), s.end(), std::back_inserter(withoutPoints), [](char c) { return c != '.'; });
        s = withoutPoints;
    }
    f.digits = s.size();
    for (std::size_t end = s.size(); end > 0;) {
        const std::size_t begin = end > kLimbDigits ? end - kLimbDigits : 0;
        if (end - begin == kLimbDigits) {
            const std::uint64_t v = loadInMemoryOrder(s.data() + begin);
            if (allDigits(v)) {
                f.limbs.push_back(valueOfEight(v));
                end = begin;
                continue;
            }
        }
        std::uint32_t limb = 0;
        for (std::size_t i = begin; i < end; ++i) {
            limb = limb * 10 + static_cast<std::uint32_t>(digitOf(s[i]));
        }
        f.limbs.push_back(limb);
        end = begin;
    }
}

std::size_t decimalDigitsOf(std::uint32_t limb) {
    std::size_t n = 1;
    while (limb >= 10) {
        limb /= 10;
        ++n;
    }
    return n;
}

constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (unsigned i = 0; i < 100; ++i) {
        pairs[2 * i] = digitChar(i / 10);
        pairs[2 * i + 1] = digitChar(i % 10);
    }
    return pairs;
}();

// The eight digits of a limb, leading zeros included, two at a time.
void writeEight(char* out, std::uint32_t limb) {
    const std::uint32_t high = limb / 10000;
    const std::uint32_t low = limb % 10000;
    std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

// Column product, truncated by the fraction digits of both factors. The fraction is cut only when
// it is not longer than the product as the digit-by-digit method lays it out; a malformed factor
// with more fraction positions than that keeps its whole product.
std::string multiply(std::string_view a, std::string_view b) {
    std::size_t fraction = 0;
    Factor fa(a);
    Factor fb(b);
    readFactor(a, fraction, fa);
    readFactor(b, fraction, fb);
    if (fb.digits == 0 || fa.digits == 0) {
        return "0";
    }
    // Column by column: the limb products of a column are summed in 64 bits and carried once,
    // folding the sum every kFoldTerms products so it cannot overflow.
    Limbs product(fa.limbs.size() + fb.limbs.size());
    product.zeroFill(fa.limbs.size() + fb.limbs.size());
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k + 1 < product.size(); ++k) {
        std::uint64_t sum = carry;
        std::uint64_t spill = 0;
        const std::size_t first = k + 1 > fb.limbs.size() ? k + 1 - fb.limbs.size() : 0;
        const std::size_t last = std::min(k, fa.limbs.size() - 1);
        for (std::size_t i = first, terms = 0; i <= last; ++i) {
            sum += static_cast<std::uint64_t>(fa.limbs[i]) * fb.limbs[k - i];
            if (++terms == kFoldTerms) {
                spill += sum / kLimbBase;
                sum %= kLimbBase;
                terms = 0;
            }
        }
        product[k] = static_cast<std::uint32_t>(sum % kLimbBase);
        carry = sum / kLimbBase + spill;
    }
    product.back() = static_cast<std::uint32_t>(carry);
    std::size_t top = product.size();
    while (top > 0 && product[top - 1] == 0) {
        --top;
    }
    const std::size_t used = top == 0 ? 0 : decimalDigitsOf(product[top - 1]) + (top - 1) * kLimbDigits;

    // The digit-by-digit sum spans at least one column fewer than the factors have digits (a top
    // partial product that carries makes the product itself that long).
    const std::size_t laidOut = std::max({std::size_t{1}, fa.digits + fb.digits - 1, used});
    const bool cut = fraction <= laidOut;
    const std::size_t dropped = cut ? fraction : 0;
    if (used <= dropped) {
        return "0";
    }
    // The significant digits, most significant first, then the fraction cut off.
    std::string digits(used, '0');
    char top8[kLimbDigits];
    writeEight(top8, product[top - 1]);
    const std::size_t topDigits = used - (top - 1) * kLimbDigits;
    std::memcpy(digits.data(), top8 + kLimbDigits - topDigits, topDigits);
    for (std::size_t i = 0; i + 1 < top; ++i) {
        writeEight(digits.data() + used - (i + 1) * kLimbDigits, product[i]);
    }
    digits.resize(used - dropped);
    return digits;
}

// Digit values, most significant first, without leading zeros.
std::vector<std::uint8_t> readInteger(std::string_view s) {
    std::vector<std::uint8_t> digits;
    digits.reserve(s.size());
    for (const char c : s) {
        const int d = digitOf(c);
        if (d != 0 || !digits.empty()) {
            digits.push_back(static_cast<std::uint8_t>(d));
        }
    }
    return digits;
}

bool lessThan(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

// a -= b for a >= b, both most significant first without leading zeros.
void subtractInPlace(std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int borrow = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const std::size_t i = a.size() - 1 - k;
        int d = a[i] - borrow - (k < b.size() ? b[b.size() - 1 - k] : 0);
        borrow = d < 0 ? 1 : 0;
        a[i] = static_cast<std::uint8_t>(d + 10 * borrow);
    }
    const auto first = std::find_if(a.begin(), a.end(), [](std::uint8_t d) { return d != 0; });
    a.erase(a.begin(), first);
}

// Long division, quotient truncated; a zero divisor gives "0".
std::string divide(std::string_view a, std::string_view b) {
    const std::vector<std::uint8_t> divisor = readInteger(b);
    if (divisor.empty()) {
        return "0";
    }
    std::string quotient;
    quotient.reserve(a.size());
    std::vector<std::uint8_t> remainder;
    remainder.reserve(divisor.size() + 1);
    for (const char c : a) {
        const int d = digitOf(c);
        if (d != 0 || !remainder.empty()) {
            remainder.push_back(static_cast<std::uint8_t>(d));
        }
        unsigned q = 0;
        while (!lessThan(remainder, divisor)) {
            subtractInPlace(remainder, divisor);
            ++q;
        }
        if (q != 0 || !quotient.empty()) {
            quotient.push_back(digitChar(q));
        }
    }
    return quotient.empty() ? "0" : quotient;
}

}  // namespace

GameMath* GameMath::getShareGameMath() {
    if (!instance()) {
        instance() = std::make_unique<GameMath>();
    }
    return instance().get();
}

void GameMath::destroyShareGameMath() {
    instance().reset();
}

std::string GameMath::fnTextNumberCalculator(std::string_view A, std::string_view B, eTEXT_CALCULATOR op) {
    if (A.empty()) {
        return "0";
    }
    if (B.empty()) {
        return std::string(A);
    }
    switch (op) {
        case CALC_ADD:
            return add(A, B);
        case CALC_MULTIPLY:
            return multiply(A, B);
        case CALC_DIVIDE:
            return divide(A, B);
        case CALC_SUBTRACT:
        default:
            return subtract(A, B);
    }
}

int GameMath::fnTextNumberNegativeCheck(std::string_view A, std::string_view B) {
    return compare(A, B);
}

qm::Vec2 GameMath::fnDisPlaySizeToPos(qm::Size area, qm::Vec2 pos, qm::Size frame) {
    qm::Vec2 out{area.width * pos.x / frame.width, area.height * pos.y / frame.height};
    if (frame == kDesignFrame) {
        out += qm::Director::getInstance().getVisibleOrigin();
    }
    return out;
}

float GameMath::fnScreenViewSizeScale() {
    return fnScreenViewSizeScale(qm::Director::getInstance().getVisibleSize());
}

float GameMath::fnScreenViewSizeScale(qm::Size visible) {
    const float sx = std::min(visible.width / kDesignFrame.width, 1.0f);
    const float sy = std::min(visible.height / kDesignFrame.height, 1.0f);
    return std::min(sx, sy);
}

int GameMath::fnRandom(int a, int b) {
    std::uniform_int_distribution<int> distribution(a, std::max(a, b));
    return distribution(qm::Random::engine());
}

std::vector<int> GameMath::fnRandomNumber(int a, int b) {
    std::vector<int> order;
    if (b < a) {
        return order;
    }
    const std::size_t count = static_cast<std::size_t>(static_cast<std::int64_t>(b) - a + 1);
    std::vector<bool> taken(count, false);
    order.reserve(count);
    std::uniform_int_distribution<int> distribution(a, b);
    while (order.size() < count) {
        const int value = distribution(qm::Random::engine());
        const std::size_t slot = static_cast<std::size_t>(static_cast<std::int64_t>(value) - a);
        if (!taken[slot]) {
            taken[slot] = true;
            order.push_back(value);
        }
    }
    return order;
}

float GameMath::fnDegreeOfPointInPoint(qm::Vec2 p, qm::Vec2 q) {
    const double radians = std::atan2(static_cast<double>(p.y - q.y), static_cast<double>(p.x - q.x));
    return static_cast<float>(radians * (-180.0 / 3.1415) + 180.0);
}
