/*
 * A scrolling list that places its widgets in a row or column inside the scroll view's inner
 * container. items_ holds the order and a reference to each item, while the container holds them
 * as children; an item counts as listed only while both agree. Changes to the items, margin,
 * gravity, direction or size end in doLayout(), which drops detached items, sizes the container
 * and then positions every item.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// The size an item takes up in the list. A mirrored item has a negative scale but still needs
// room: width 100 at scale -0.5 takes 50.
Size scaledSize(const Node& node) {
    const Size& s = node.getContentSize();
    return {s.width * std::fabs(node.getScaleX()), s.height * std::fabs(node.getScaleY())};
}

}  // namespace

RefPtr<ListView> ListView::create() {
    return make<ListView>();
}

ListView::ListView() = default;

// --- items ---------------------------------------------------------------------------------------

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, npos);
}

void ListView::insertCustomItem(Widget* item, std::size_t index) {
    if (item == nullptr || item->getParent() != nullptr) {
        return;
    }
    // Detached entries go first so that the index counts the same items the caller sees through
    // getItems().
    forgetDetachedItems();
    // Any index past the end appends: with three items, 10 becomes 3.
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), RefPtr<Widget>(item));
    getInnerContainer()->addChild(item);
    doLayout();
}

void ListView::removeItem(std::size_t index) {
    forgetDetachedItems();
    if (index >= items_.size()) {
        return;
    }
    // This reference keeps the item alive after the erase, until it has left its parent.
    RefPtr<Widget> item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    item->removeFromParent();
    doLayout();
}

void ListView::removeLastItem() {
    forgetDetachedItems();
    if (!items_.empty()) {
        removeItem(items_.size() - 1);
    }
}

void ListView::removeAllItems() {
    std::vector<RefPtr<Widget>> old = std::move(items_);
    items_.clear();
    for (const RefPtr<Widget>& item : old) {
        // An item that has since moved to another parent is no longer the list's to remove.
        if (item->getParent() == getInnerContainer()) {
            item->removeFromParent();
        }
    }
    doLayout();
}

Widget* ListView::getItem(std::size_t index) const {
    std::size_t i = 0;
    for (const RefPtr<Widget>& item : items_) {
        // A const getter cannot drop detached entries, so it steps over them: with A, a detached B
        // and C, index 1 gives C.
        if (item->getParent() == getInnerContainer() && i++ == index) {
            return item.get();
        }
    }
    return nullptr;
}

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> out;
    for (const RefPtr<Widget>& item : items_) {
        if (item->getParent() == getInnerContainer()) {
            out.push_back(item.get());
        }
    }
    return out;
}

std::size_t ListView::getIndex(const Widget* item) const {
    const std::vector<Widget*> items = getItems();
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? npos : static_cast<std::size_t>(it - items.begin());
}

// An item can leave the container without the list being told, for example by removeFromParent()
// on the item itself; this brings items_ back in line.
void ListView::forgetDetachedItems() {
    std::erase_if(items_,
                  [this](const RefPtr<Widget>& item) { return item->getParent() != getInnerContainer(); });
}

// --- layout --------------------------------------------------------------------------------------

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    doLayout();
}

void ListView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    doLayout();
}

void ListView::onEnter() {
    ScrollView::onEnter();
    // Item sizes are read only during layout, so this picks up changes made since the last one.
    doLayout();
}

void ListView::doLayout() {
    forgetDetachedItems();
    const Size view = getContentSize();
    float length = 0.0f;
    for (const RefPtr<Widget>& item : items_) {
        const Size s = scaledSize(*item);
        length += horizontal() ? s.width : s.height;
    }
    // Margins lie only between items: three items of 40 with margin 10 need 140, not 150.
    if (items_.size() > 1) {
        length += margin_ * static_cast<float>(items_.size() - 1);
    }
    if (horizontal()) {
        setInnerContainerSize(Size(length, view.height));
    } else {
        setInnerContainerSize(Size(view.width, length));
    }
    // The size is read back rather than assumed, because placement must fit the size the container
    // really has.
    const Size inner = getInnerContainerSize();

    // Offset of an item's edge across the list, for the gravity.
    auto across = [this](float room, float extent, bool acrossIsX) {
        const Gravity start = acrossIsX ? Gravity::LEFT : Gravity::BOTTOM;
        const Gravity end = acrossIsX ? Gravity::RIGHT : Gravity::TOP;
        if (gravity_ == start) {
            return 0.0f;
        }
        if (gravity_ == end) {
            return room - extent;
        }
        // Centring is also the result for a gravity of the other axis, such as LEFT in a
        // horizontal list.
        return (room - extent) / 2.0f;
    };

    // y grows upwards, so a column starts at the container's top and works down. In a container
    // 140 high, items of 40 with margin 10 get bottom edges at 100, 50 and 0.
    float cursor = horizontal() ? 0.0f : inner.height;
    for (const RefPtr<Widget>& item : items_) {
        const Size s = scaledSize(*item);
        const Vec2 anchor = item->getAnchorPoint();
        if (horizontal()) {
            const float bottom = across(inner.height, s.height, false);
            // A position is where the item's anchor lies, so the anchor's share of the scaled size
            // is added to the edge.
            item->setPosition(Vec2(cursor + s.width * anchor.x, bottom + s.height * anchor.y));
            cursor += s.width + margin_;
        } else {
            const float left = across(inner.width, s.width, true);
            const float bottomEdge = cursor - s.height;
            item->setPosition(Vec2(left + s.width * anchor.x, bottomEdge + s.height * anchor.y));
            cursor = bottomEdge - margin_;
        }
    }
}

void ListView::jumpToItem(std::size_t index, Vec2 positionRatioInView, Vec2 itemAnchorPoint) {
    // Positions must be current before the target is worked out from them.
    doLayout();
    const Widget* item = getItem(index);
    if (item == nullptr) {
        return;
    }
    const Size s = scaledSize(*item);
    const Vec2 anchor = item->getAnchorPoint();
    // The point of the item to line up, in container coordinates. An item 40 high, anchored at its
    // middle and placed at y 120, has its top (anchor 1) at 140; to bring that to the top of a
    // view 100 high, the container moves to y -40.
    const Vec2 itemPoint = item->getPosition() + Vec2((itemAnchorPoint.x - anchor.x) * s.width,
                                                      (itemAnchorPoint.y - anchor.y) * s.height);
    const Size view = getContentSize();
    const Vec2 viewPoint(view.width * positionRatioInView.x, view.height * positionRatioInView.y);
    // Starting from the present position leaves an axis the list does not scroll along where it
    // is.
    Vec2 target = getInnerContainerPosition();
    const Vec2 wanted = viewPoint - itemPoint;
    if (horizontal() || getDirection() == Direction::BOTH) {
        target.x = wanted.x;
    }
    if (!horizontal()) {
        target.y = wanted.y;
    }
    jumpTo(target);
}

}  // namespace qm
