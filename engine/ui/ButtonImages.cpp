/*
 * Chooses a sprite factory by two questions, atlas frame or file and scale-9 or plain.
 */
#include "engine/ui/ButtonImages.h"

#include "engine/draw/Scale9Sprite.h"
#include "engine/draw/Sprite.h"

namespace qm {

RefPtr<Node> makeButtonImage(const Button::ImageRequest& request) {
    // Any type other than PLIST is treated as a file name; the cap insets matter only to the
    // scale-9 branch.
    const bool frame = request.type == TextureResType::PLIST;
    if (request.scale9) {
        return frame ? RefPtr<Node>(Scale9Sprite::createWithSpriteFrameName(request.name, request.capInsets))
                     : RefPtr<Node>(Scale9Sprite::create(request.name, Rect{}, request.capInsets));
    }
    return frame ? RefPtr<Node>(Sprite::createWithSpriteFrameName(request.name))
                 : RefPtr<Node>(Sprite::create(request.name));
}

}  // namespace qm
