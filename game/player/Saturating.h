#pragma once

#include <concepts>
#include <limits>

// Sums and differences of stored numbers (times, counts), which may hold any value a damaged or
// edited profile gives them: the result stops at the type's range instead of overflowing.
namespace saturating {

template <std::signed_integral T>
constexpr T add(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) {
        return sum;
    }
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::signed_integral T>
constexpr T subtract(T a, T b) {
    T difference{};
    if (!__builtin_sub_overflow(a, b, &difference)) {
        return difference;
    }
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace saturating
