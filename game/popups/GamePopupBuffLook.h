#pragma once

#include "engine/base/Ref.h"
#include "engine/draw/Sprite.h"
#include "game/player/GameUserData.h"

// How the random buffs look in their popups: picture, title and texts by kind, and the picture
// over its turning light.
class GamePopupBuffLook {
public:
    struct tagBUFFLOOK {
        eBUFF_KIND kind;
        const char* image;
        int titleText;
        // The offer before and after the day's first buff was taken.
        int firstOfferText;
        int laterOfferText;
        // The text while it runs; 0 for a buff that does not run (the coin gift).
        int runningText;
        // What analytics is told when the buff was taken through the reward offer.
        const char* rewardCheck;
    };

    // The look of a random buff; null for any other kind.
    static const tagBUFFLOOK* fnFind(eBUFF_KIND kind);
    // The turning light with the buff's picture over it, both added to the body at the picture's
    // place; gives the light (none when its frame is missing).
    static qm::RefPtr<qm::Sprite> fnCreatePicture(qm::Node* body, const tagBUFFLOOK& look);
};
