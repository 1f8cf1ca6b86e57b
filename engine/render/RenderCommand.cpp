/*
 * Converts colours between float components and bytes.
 */
#include "engine/render/RenderCommand.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Clamping comes first so the cast cannot wrap; 0.5 gives 127.5, which rounds up to 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Color4B Color4F::toColor4B() const {
    return {toByte(r), toByte(g), toByte(b), toByte(a)};
}

Color4F Color4F::fromColor4B(Color4B c) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
            static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

}  // namespace qm
