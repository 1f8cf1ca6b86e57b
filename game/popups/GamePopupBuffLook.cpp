/*
 * Keeps a fixed table of looks by buff kind and draws a look's picture on a popup body. fnFind
 * gives null for a kind without a row, so its result is tested before it goes by reference to
 * fnCreatePicture.
 */
#include "game/popups/GamePopupBuffLook.h"

#include "game/popups/GamePopupArt.h"
#include "game/toolkit/GameImageMgr.h"

namespace {

constexpr GamePopupBuffLook::tagBUFFLOOK kLooks[] = {
    {BUFF_FAST_ARRIVAL, "random_time.png", 641, 662, 642, 643, "7"},
    {BUFF_BETTER_BOX, "random_box.png", 644, 663, 645, 646, "8"},
    {BUFF_COIN_GIFT, "random_coin.png", 647, 664, 648, 0, "9"},
};

constexpr float kPictureHeight = 0.68f;

}  // namespace

const GamePopupBuffLook::tagBUFFLOOK* GamePopupBuffLook::fnFind(eBUFF_KIND kind) {
    for (const tagBUFFLOOK& look : kLooks) {
        if (look.kind == kind) {
            return &look;
        }
    }
    return nullptr;
}

qm::RefPtr<qm::Sprite> GamePopupBuffLook::fnCreatePicture(qm::Node* body, const tagBUFFLOOK& look) {
    if (body == nullptr) {
        return nullptr;
    }
    const qm::Size size = body->getContentSize();
    // On a 600 by 800 body this is (300, 544). Light and picture share the point, and the orders 1
    // and 2 put the light behind.
    const qm::Vec2 place(size.width / 2, kPictureHeight * size.height);
    qm::RefPtr<qm::Sprite> light = GamePopupArt::fnCreateTurningLight();
    if (light) {
        light->setPosition(place);
        body->addChild(light.get(), 1);
    }
    if (qm::RefPtr<qm::Sprite> picture =
            GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash(look.image, false)) {
        picture->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        picture->setPosition(place);
        body->addChild(picture.get(), 2);
    }
    // The light is returned, not the picture, which can be there even when this is null.
    return light;
}
