#pragma once

#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"

class GamePopupAnimalShop;
struct tagPETDATA;

// One row of the pet shop: the pet's icon, number and name and its buy button with the price. A
// pet more than three above the highest discovered one is shown locked; the free row offers its pet
// as a bonus instead of selling it.
class GamePopupAnimalShopItem : public qm::Widget {
public:
    enum eROW_RESULT { ROW_NONE = 0, ROW_ACTIVE = 1, ROW_LOCKED = 2 };
    // The row's texts: a known pet's shop name or the locked text, the buy text, all at one size
    // (the board renders their glyphs at load).
    static constexpr int kLockedTextIndex = 444;
    static constexpr int kBuyTextIndex = 443;
    static constexpr float kTextSize = 30.0f;

    static qm::RefPtr<GamePopupAnimalShopItem> create();

    // Builds the row and appends it to the list; ROW_NONE, and nothing made, for a missing argument
    // or a pet more than nine above the highest.
    eROW_RESULT fnInit(GamePopupAnimalShop* shop, qm::ListView* list, tagPETDATA* pet,
                       const tagPETDATA* highest, bool free);
    // A known row's buy button follows the coins; locked and free rows keep their buttons as built.
    void fnBtnUpdate();
    void CBPetAddBtn(qm::Ref* sender, qm::TouchEventType type);
    void CBADSBtn(qm::Ref* sender, qm::TouchEventType type);

    virtual tagPETDATA* getPetData() const { return pet_; }
    virtual void setPetData(tagPETDATA* pet) { pet_ = pet; }

    qm::Button* getBuyBtn() const { return buyBtn_.get(); }
    qm::Label* getPriceLabel() const { return priceLabel_.get(); }
    qm::Label* getNameLabel() const { return nameLabel_.get(); }
    bool isFree() const { return free_; }
    bool isKnown() const { return known_; }

protected:
    GamePopupAnimalShopItem();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnCreateIcon();
    void fnCreateNumberBadge();
    void fnCreateName();
    void fnCreateButton();
    // A long name would run under the button: it shrinks to the room left of it.
    void fnFitName();
    // Replaces the price shown on the buy button: the coin icon and amount fitted into 124 x 49 at
    // `position` with the node's `anchor`, and the buy text over it.
    void fnSetPriceDisplay(qm::Vec2 anchor, qm::Vec2 position);
    // The feedback every press of a row's button gets first; true for the ended event.
    static bool fnPressEnded(qm::Ref* sender, qm::TouchEventType type);

    GamePopupAnimalShop* shop_ = nullptr;
    tagPETDATA* pet_ = nullptr;
    qm::RefPtr<qm::Button> buyBtn_;
    qm::RefPtr<qm::Label> priceLabel_;
    qm::RefPtr<qm::Node> priceNode_;
    qm::RefPtr<qm::Label> buyTextLabel_;
    qm::RefPtr<qm::Label> nameLabel_;
    bool free_ = false;
    bool known_ = false;
};
