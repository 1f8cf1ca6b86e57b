#pragma once

#include "engine/base/Ref.h"
#include "engine/draw/Sprite.h"
#include "game/popups/GamePopupBase.h"

struct tagPETDATA;

// The close-up of a discovered pet over the encyclopedia: the pet on its tree with its description.
// It has no body, so it shows and hides at once; any touch closes it.
class GamePopupCloserLook : public GamePopupBase {
public:
    static qm::RefPtr<GamePopupCloserLook> create();

    // Runs once, at construction; nothing for a null pet.
    void fnInit(tagPETDATA* pet);

    qm::Sprite* getTree() const { return tree_.get(); }
    qm::Label* getDescription() const { return description_.get(); }

protected:
    GamePopupCloserLook();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnCreatePet(const tagPETDATA& pet);
    void fnCreateDescription(const tagPETDATA& pet);

    qm::RefPtr<qm::Sprite> tree_;
    qm::RefPtr<qm::Label> description_;
};
