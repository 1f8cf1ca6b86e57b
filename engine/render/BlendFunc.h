#pragma once

#include <cstdint>

namespace qm {

// A blend function as the pair of GL blend factors (source, destination).
//
// Textures keep the straight (not premultiplied) alpha that PNG decoding gives, and vertex colours
// carry straight alpha too, so the normal blend is (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
struct BlendFunc {
    std::uint32_t src = 0x0302;  // GL_SRC_ALPHA
    std::uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA

    constexpr bool operator==(const BlendFunc&) const = default;

    // GL factor values used by the engine.
    static constexpr std::uint32_t kZero = 0;
    static constexpr std::uint32_t kOne = 1;
    static constexpr std::uint32_t kSrcColor = 0x0300;
    static constexpr std::uint32_t kOneMinusSrcColor = 0x0301;
    static constexpr std::uint32_t kSrcAlpha = 0x0302;
    static constexpr std::uint32_t kOneMinusSrcAlpha = 0x0303;

    // Straight-alpha blending: what every drawable uses unless told otherwise.
    static constexpr BlendFunc alphaNonPremultiplied() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    // Colour added to what is below, weighted by the source colour: (GL_SRC_COLOR, GL_ONE).
    static constexpr BlendFunc additiveColor() { return {kSrcColor, kOne}; }
    // Colour added to what is below, weighted by the source alpha: (GL_SRC_ALPHA, GL_ONE).
    static constexpr BlendFunc additiveAlpha() { return {kSrcAlpha, kOne}; }
    // Overwrites what is below.
    static constexpr BlendFunc disable() { return {kOne, kZero}; }
};

}  // namespace qm
