#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"

struct tagPETDATA;

// One pet of the encyclopedia: locked until discovered; then its animation, name and description,
// a button that opens the close-up, and the new-entry mark on the visit that first shows it.
class GamePopupEncyclopediaItem : public qm::Widget {
public:
    static constexpr qm::Size kRowSize{553, 124};

    static qm::RefPtr<GamePopupEncyclopediaItem> create();

    // Builds the row and appends it to the list; false only without a list or a pet.
    bool fnInit(qm::ListView* list, tagPETDATA* pet);
    // The name line: the pet number with leading zeros to three digits, then the name.
    static std::string fnNameLine(int number, const std::string& name);

    tagPETDATA* getPetData() const { return pet_; }
    qm::Node* getNewMark() const { return newMark_.get(); }
    qm::Button* getCloserLookBtn() const { return closerLookBtn_.get(); }

protected:
    GamePopupEncyclopediaItem();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnCreateLocked();
    void fnCreateDiscovered();
    void CBCloserLookBtn(qm::TouchEventType type);

    tagPETDATA* pet_ = nullptr;
    qm::RefPtr<qm::Node> newMark_;
    qm::RefPtr<qm::Button> closerLookBtn_;
};
