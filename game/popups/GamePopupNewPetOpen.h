#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/popups/GamePopupBase.h"

struct tagPETDATA;

// Announces a pet number seen for the first time: its animation over a turning light, its name,
// number and description. Closing it flies the pet to the HUD's encyclopedia button.
class GamePopupNewPetOpen : public GamePopupBase {
public:
    static qm::RefPtr<GamePopupNewPetOpen> create();

    void fnInit(tagPETDATA* pet);

    tagPETDATA* getPetData() const { return pet_; }
    // Where the pet's animation stands on the screen; zero until built.
    qm::Vec2 getPetWorldPosition() const { return petWorldPosition_; }

protected:
    GamePopupNewPetOpen();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnRemoveContent();
    void fnAddContent(qm::Node* node, qm::Vec2 position, int zOrder);
    void CBCloseBtn(qm::Ref* sender, qm::TouchEventType type);

    tagPETDATA* pet_ = nullptr;
    qm::Vec2 petWorldPosition_;
    std::vector<qm::RefPtr<qm::Node>> content_;
};
