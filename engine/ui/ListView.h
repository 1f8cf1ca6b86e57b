#pragma once

#include <cstddef>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace qm {

// A scroll view that lays its items out in a row along its direction: from the top down for a
// vertical list, from the left for a horizontal one (BOTH and NONE lay out vertically), with the
// items margin between neighbours. The inner container is as long as the items (at least the view).
// Across the list each item is placed by the gravity; the default centres it. Items keep their own
// anchor and scale (a gravity of the other axis counts as centred). Layout runs at once on every change of
// the items, the margin, the gravity or the direction, and again from doLayout() (for example after an item
// changed its size).
class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    static RefPtr<ListView> create();

    // An item must not have a parent yet; the list's inner container becomes its parent.
    void pushBackCustomItem(Widget* item);
    // Index past the end appends.
    void insertCustomItem(Widget* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeLastItem();
    void removeAllItems();
    Widget* getItem(std::size_t index) const;
    std::vector<Widget*> getItems() const;
    std::size_t getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }

    void setDirection(Direction direction) override;
    void setContentSize(Size size) override;
    void doLayout();

    // Scrolls at once so that the item's point at itemAnchorPoint (fractions of its size) lies at
    // positionRatioInView (fractions of the view's size), as near as the bounds allow.
    void jumpToItem(std::size_t index, Vec2 positionRatioInView, Vec2 itemAnchorPoint);

    void onEnter() override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);

    ListView();

private:
    bool horizontal() const { return getDirection() == Direction::HORIZONTAL; }
    // Drops items that were taken out of the inner container by other means.
    void forgetDetachedItems();

    std::vector<RefPtr<Widget>> items_;
    float margin_ = 0.0f;
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
};

}  // namespace qm
