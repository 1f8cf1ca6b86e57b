#pragma once

#include "engine/base/Ref.h"
#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/popups/GamePopupBase.h"
#include "game/tutorial/GameTutorialSpeech.h"

// The tutorial's message: the first pet on a piece of shore, saying the text of the current step. It
// has no body, so a touch ending anywhere while it is on top moves the tutorial on.
class GamePopupTutorial : public GamePopupBase {
public:
    // Builds the message of steps 5, 7 and 15; at other steps nothing changes.
    void fnShow();
    // Advances from a message step on the ended event, then closes the popup.
    void CBNextTutorialBtn(qm::Ref* sender, qm::TouchEventType type);

    qm::Sprite* getShore() const { return shore_.get(); }
    qm::SkeletonAnimation* getPet() const { return pet_.get(); }
    const GameTutorialSpeech& getSpeech() const { return speech_; }

protected:
    GamePopupTutorial() = default;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    qm::RefPtr<qm::Sprite> shore_;
    qm::RefPtr<qm::SkeletonAnimation> pet_;
    GameTutorialSpeech speech_;
};
