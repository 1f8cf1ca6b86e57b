#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"

// A speech bubble of the tutorial's characters: a bubble picture standing on a point of the speaker
// with a language text in it, both hidden until they fade in together after a delay.
struct GameTutorialSpeech {
    qm::RefPtr<qm::Sprite> bubble;
    qm::RefPtr<qm::Label> text;

    // The bubble "tutorial/<file>" anchored at its bottom middle at `foot` on the speaker; the text
    // centred at half the bubble's width and 60 % of its height. Parts that cannot be made are left
    // out.
    static GameTutorialSpeech fnCreate(qm::Node* speaker, const char* file, qm::Vec2 foot, int textIndex,
                                       float fontSize, float delay);
    // Both fade out; the bubble then leaves its speaker.
    void fnFadeAway() const;
};
