#pragma once

#include "engine/base/Ref.h"
#include "engine/ui/Button.h"

namespace qm {

// The engine's maker of button images: a sprite (or, in scale-9 mode, a scale-9 sprite) from a file
// (LOCAL) or an atlas frame (PLIST). Null when the image cannot be made.
RefPtr<Node> makeButtonImage(const Button::ImageRequest& request);

}  // namespace qm
