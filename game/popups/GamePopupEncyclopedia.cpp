#include "game/popups/GamePopupEncyclopedia.h"

#include <algorithm>

#include "game/core/GameBase.h"
#include "game/popups/GamePopupArt.h"
#include "game/popups/GamePopupEncyclopediaItem.h"
#include "game/tables/GameData.h"

namespace {

constexpr int kTitleText = 531;
constexpr int kFirstScrolledPosition = 3;
constexpr int kLastScrollTarget = 27;

}  // namespace

qm::RefPtr<GamePopupEncyclopedia> GamePopupEncyclopedia::create() {
    return qm::make<GamePopupEncyclopedia>();
}

GamePopupEncyclopedia::GamePopupEncyclopedia() {
    fnCreateCurtain();
    fnCreatePopupBG(GamePopupArt::fnText(kTitleText), qm::Size(595, 982), qm::Color3B{230, 230, 230}, 109,
                    qm::Color3B{0, 144, 204});
    fnCreateScroll(qm::Size(553, 793), qm::Vec2(298, 437), 23, qm::ScrollView::Direction::VERTICAL);
}

int GamePopupEncyclopedia::fnScrollTarget(int lastDiscovered) {
    // Positions 0 to 2 give -1, 3 to 27 give themselves, and later ones stop at 27, so 30 gives
    // 27.
    return lastDiscovered < kFirstScrolledPosition ? -1 : std::min(lastDiscovered, kLastScrollTarget);
}

void GamePopupEncyclopedia::fnInit() {
    fnBindButton(getCloseBtn(), [this] { CBCloseBtn(); });
    qm::ListView* list = getList();
    if (list == nullptr) {
        return;
    }
    list->removeAllItems();
    items_.clear();
    int lastDiscovered = 0;
    for (tagPETDATA* pet : GameData::getShareGameData()->fnGetPetData()) {
        if (pet->number == PET_NUMBER_INERT || pet->number == PET_NUMBER_SPECIAL_BOX) {
            continue;
        }
        // The position counted is the pet's item in the list (the inert and special rows have
        // none), not its row in the table: the jump then lands on the pet's own entry whatever
        // rows the table holds. With the shipped table, whose first row is pet 1, the two agree.
        if (pet->discovered) {
            // The size before the row is added is the position this pet's row will get. Skipped
            // pets do not count, so this is a list position and not an index into the pet data.
            lastDiscovered = static_cast<int>(items_.size());
        }
        qm::RefPtr<GamePopupEncyclopediaItem> item = GamePopupEncyclopediaItem::create();
        if (item->fnInit(list, pet)) {
            items_.push_back(std::move(item));
        }
    }
    GameBase* root = GameBase::getShareGameBase();
    if (root->getEncyclopediaNewOpen()) {
        const int target = fnScrollTarget(lastDiscovered);
        if (target >= 0) {
            // The rows were only just added; the layout has to place them before a jump to one of
            // them can find its position.
            list->doLayout();
            list->jumpToItem(static_cast<std::size_t>(target), qm::Vec2(0.5f, 0.5f), qm::Vec2(0.5f, 0.5f));
        }
        // Cleared even when no jump was needed, so an old announcement does not move the list on a
        // later visit.
        root->setEncyclopediaNewOpen(false);
    }
    // Comes after the loop because building a discovered row sets the pet's seen mark.
    GameData::getShareGameData()->fnEncyclopediaVIewSave();
}

void GamePopupEncyclopedia::CBCloseBtn() {
    fnCloseSelf();
}
