#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

struct tagPETDATA;

// Pieces that several popups draw alike: the turning light behind a picture, a pet's looping
// animation and the texts of the language tables.
class GamePopupArt {
public:
    // "popup_light.png" at scale 1.5, turning a full circle every 10 s for as long as it lives.
    static qm::RefPtr<qm::Sprite> fnCreateTurningLight();
    // The pet's skeleton playing "action" in a loop; none for a null pet or a skeleton that cannot be
    // read.
    static qm::RefPtr<qm::SkeletonAnimation> fnCreatePetSpine(const tagPETDATA* pet);
    // A label of a language text, anchored at its middle, in the colour given.
    static qm::RefPtr<qm::Label> fnCreateText(const std::string& text, float size,
                                              qm::TextHAlignment alignment, qm::Color4B colour);
    static std::string fnText(int index);
    // The plain card "popup_blank.png" under a list row, from the row's origin.
    static void fnAddRowBackground(qm::Node* row);
    // Shrinks the label uniformly so that it is at most width wide; a narrower label keeps scale 1.
    static void fnFitWidth(qm::Label* label, float width);
    // Shrinks a line of text on a popup body so that it keeps a margin on both sides of the body.
    static void fnFitBodyWidth(qm::Label* label, float bodyWidth);
};
