#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "game/popups/GamePopupBase.h"

class GamePopupEncyclopediaItem;

// The encyclopedia: one row per pet, discovered pets with their animation, name and description,
// the others locked. After a new pet was announced it opens at the last discovered pet.
class GamePopupEncyclopedia : public GamePopupBase {
public:
    static qm::RefPtr<GamePopupEncyclopedia> create();

    void fnInit();
    // The list position that the encyclopedia jumps to after a new pet, for the last discovered pet's
    // position in the list; none (-1) near the top.
    static int fnScrollTarget(int lastDiscovered);

    const std::vector<qm::RefPtr<GamePopupEncyclopediaItem>>& getItems() const { return items_; }

protected:
    GamePopupEncyclopedia();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void CBCloseBtn();

    std::vector<qm::RefPtr<GamePopupEncyclopediaItem>> items_;
};
