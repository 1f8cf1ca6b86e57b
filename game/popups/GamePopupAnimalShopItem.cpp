/*
 * Builds one row of the pet shop and handles the presses on its button. fnInit decides whether the
 * pet is listed and whether it is locked, lays out icon, number, name and button, then fits the
 * name into the room left. A row for sale buys with coins through CBPetAddBtn, while the free row
 * asks for a reward ad through CBADSBtn. Both work with the shared profile, board and tutorial
 * state, which decide whether a press has an effect.
 */
#include "game/popups/GamePopupAnimalShopItem.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/draw/Sprite.h"
#include "game/core/GameBase.h"
#include "game/platform/GameADSMgr.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupAnimalShop.h"
#include "game/popups/GamePopupArt.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSound.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr qm::Size kRowSize{516, 151};
// Distances in pet numbers from the highest discovered pet. If that is 10, pets up to 7 can be
// bought, 8 to 19 appear locked, and from 20 on there is no row. Pet 1 is never locked.
constexpr int kLockedAbove = 3;
constexpr int kListedAbove = 9;
constexpr float kIconBox = 104.0f;
constexpr const char* kNumberFont = "fonts/quorlet.fnt";
constexpr qm::Size kPriceBox{124, 49};
constexpr float kPriceGap = 10.0f;
constexpr int kTouchVolume = 100;
constexpr float kNameX = 149.0f;
constexpr float kNameGap = 8.0f;

// Asked anew at each use instead of being kept, because CBPetAddBtn moves the tutorial on in the
// middle of its work.
bool tutorialFinished() {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

qm::RefPtr<qm::Button> frameButton(const char* normal, const char* disabled) {
    return GameButtonMgr::getShareGameButtonMgr()->fnCreateBtn(normal, normal, disabled,
                                                               qm::TextureResType::PLIST, false);
}

// The comparison gives 2 when the first amount is the smaller one, so coins equal to the price are
// enough.
bool coinsBelow(const std::string& price) {
    return GameMath::fnTextNumberNegativeCheck(GameUserData::getShareGameUserData()->getCash(), price) == 2;
}

// Stored counts may hold anything: a negative one counts as none bought, and the count stops at the
// top of the int range.
int countAfterPurchase(int count) {
    return count == std::numeric_limits<int>::max() ? count : std::max(count, 0) + 1;
}

}  // namespace

qm::RefPtr<GamePopupAnimalShopItem> GamePopupAnimalShopItem::create() {
    return qm::make<GamePopupAnimalShopItem>();
}

GamePopupAnimalShopItem::GamePopupAnimalShopItem() {
    setContentSize(kRowSize);
}

GamePopupAnimalShopItem::eROW_RESULT GamePopupAnimalShopItem::fnInit(GamePopupAnimalShop* shop,
                                                                     qm::ListView* list, tagPETDATA* pet,
                                                                     const tagPETDATA* highest, bool free) {
    // Refusals come before the row joins the list or takes a pointer, so a row that returns
    // ROW_NONE has changed nothing.
    if (list == nullptr || pet == nullptr || shop == nullptr || highest == nullptr ||
        pet->number > highest->number + kListedAbove) {
        return ROW_NONE;
    }
    shop_ = shop;
    free_ = free;
    // The steps below read pet_ and known_, so both are set before them. The row does not own the
    // pet record, yet a purchase writes its purchaseCount.
    setPetData(pet);
    list->pushBackCustomItem(this);
    known_ = pet->number == 1 || pet->number <= highest->number - kLockedAbove;

    GamePopupArt::fnAddRowBackground(this);
    fnCreateIcon();
    fnCreateNumberBadge();
    fnCreateName();
    fnCreateButton();
    // Must follow fnCreateButton, because the room for the name ends at the button's left edge.
    fnFitName();
    return known_ ? ROW_ACTIVE : ROW_LOCKED;
}

void GamePopupAnimalShopItem::fnCreateIcon() {
    qm::RefPtr<qm::Sprite> icon = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash(
        known_ ? pet_->gaugeImageName : "icon_shopblind.png", false);
    if (!icon) {
        return;
    }
    const qm::Size size = icon->getContentSize();
    icon->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    icon->setPosition(qm::Vec2(79, kRowSize.height / 2));
    if (size.width > 0 && size.height > 0) {
        // Fits the icon into a square of 104 and never enlarges it: 208 by 130 gives min(0.5, 0.8,
        // 1) = 0.5.
        icon->setScale(std::min({kIconBox / size.width, kIconBox / size.height, 1.0f}));
    }
    addChild(icon.get());
}

void GamePopupAnimalShopItem::fnCreateNumberBadge() {
    qm::RefPtr<qm::Sprite> badge =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("number_bg.png", false);
    if (!badge) {
        return;
    }
    badge->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    badge->setPosition(qm::Vec2(120, kRowSize.height / 2 - 40));
    badge->setScale(0.5f);
    addChild(badge.get());

    const std::string number = std::to_string(static_cast<int>(pet_->number));
    qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnBMFontLabelCreate(
        number, kNumberFont, qm::TextHAlignment::CENTER, 0, qm::Vec2(0, 0));
    if (!label) {
        return;
    }
    const qm::Size badgeSize = badge->getContentSize();
    const qm::Size labelSize = label->getContentSize();
    label->setColor(qm::Color3B{149, 75, 26});
    label->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    label->setPosition(qm::Vec2(badgeSize.width / 2, badgeSize.height / 2));
    if (labelSize.width > 0 && labelSize.height > 0) {
        // A two-digit number may take 70 percent of the badge, other lengths 50. On a badge of 60
        // by 60, a two-digit label of 84 by 30 gets min(42 / 84, 42 / 30) = 0.5. As a child of the
        // badge it is also halved by the badge's own scale.
        const float f = number.size() == 2 ? 0.7f : 0.5f;
        label->setScale(
            std::min(f * badgeSize.width / labelSize.width, f * badgeSize.height / labelSize.height));
    }
    badge->addChild(label.get());
}

void GamePopupAnimalShopItem::fnCreateName() {
    const std::string text =
        GameData::getShareGameData()->fnFindLanguageByIndex(known_ ? pet_->shopNameText : kLockedTextIndex);
    nameLabel_ = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
        text, "", kTextSize, qm::Size(), qm::TextHAlignment::LEFT, qm::TextVAlignment::CENTER, false);
    if (!nameLabel_) {
        return;
    }
    nameLabel_->setAnchorPoint(qm::Vec2(0, 0.5f));
    nameLabel_->setPosition(qm::Vec2(kNameX, kRowSize.height / 2));
    nameLabel_->setTextColor(qm::Color4B{103, 110, 118, 255});
    addChild(nameLabel_.get());
}

void GamePopupAnimalShopItem::fnFitName() {
    if (!nameLabel_ || !buyBtn_) {
        return;
    }
    // A button 180 wide has its centre at 516 - 90 - 26 = 400 and its left edge at 310, which
    // leaves 310 - 149 - 8 = 153. A name 204 wide is then scaled to 0.75.
    const float room = buyBtn_->getPosition().x - buyBtn_->getContentSize().width / 2 - kNameX - kNameGap;
    const float width = nameLabel_->getContentSize().width;
    if (room > 0 && width > room) {
        nameLabel_->setScale(room / width);
    }
}

void GamePopupAnimalShopItem::fnCreateButton() {
    if (!known_) {
        // Locked and free buttons use one picture for both states, so being disabled does not
        // change it; only a row for sale turns gray.
        buyBtn_ = frameButton("button_shop02.png", "button_shop02.png");
    } else if (free_) {
        buyBtn_ = frameButton("button_shopfree.png", "button_shopfree.png");
    } else {
        buyBtn_ = frameButton("button_shop.png", "button_gray.png");
    }
    if (!buyBtn_) {
        return;
    }
    const qm::Size size = buyBtn_->getContentSize();
    buyBtn_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    buyBtn_->setPosition(qm::Vec2(kRowSize.width - size.width / 2 - 26, kRowSize.height / 2));
    addChild(buyBtn_.get());

    const bool forSale = known_ && !free_;
    if (forSale) {
        fnSetPriceDisplay(qm::Vec2(0.5f, 0), qm::Vec2(size.width / 2 - 2, 10));
    }
    // During the tutorial only the first pet can be bought; locked rows never take a press.
    if (!tutorialFinished()) {
        const bool guided = pet_->number == 1;
        // Coins are not checked here. The first pet stays pressable even when they are too few, so
        // that CBPetAddBtn can end the tutorial.
        buyBtn_->setEnabled(guided);
        if (guided) {
            buyBtn_->addTouchEventListener([this](qm::Ref* s, qm::TouchEventType t) { CBPetAddBtn(s, t); });
        }
    } else if (forSale) {
        buyBtn_->setEnabled(!coinsBelow(pet_->fnCurrentPrice()));
        buyBtn_->addTouchEventListener([this](qm::Ref* s, qm::TouchEventType t) { CBPetAddBtn(s, t); });
    } else if (free_) {
        buyBtn_->addTouchEventListener([this](qm::Ref* s, qm::TouchEventType t) { CBADSBtn(s, t); });
    } else {
        buyBtn_->setEnabled(false);
    }
}

void GamePopupAnimalShopItem::fnSetPriceDisplay(qm::Vec2 anchor, qm::Vec2 position) {
    if (!buyBtn_) {
        return;
    }
    // This runs again after a purchase, so the former price and caption must go first or they
    // would pile up on the button. priceLabel_ is a child of priceNode_ and leaves with it.
    for (qm::Node* old :
         {static_cast<qm::Node*>(priceNode_.get()), static_cast<qm::Node*>(buyTextLabel_.get())}) {
        if (old != nullptr) {
            old->removeFromParentAndCleanup(true);
        }
    }
    priceNode_ = nullptr;
    priceLabel_ = nullptr;
    buyTextLabel_ = nullptr;

    const qm::Size buttonSize = buyBtn_->getContentSize();
    priceNode_ = qm::Node::create();
    qm::RefPtr<qm::Sprite> coin =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("icon_coin.png", false);
    const qm::Size coinSize = coin ? coin->getContentSize() : qm::Size();
    if (coin) {
        coin->setAnchorPoint(qm::Vec2(0, 0));
        coin->setPosition(qm::Vec2(0, 0));
        priceNode_->addChild(coin.get());
    }
    priceLabel_ = GameLabelMgr::getShareGameLabelMgr()->fnBMFontLabelCreate(
        GameUserData::getShareGameUserData()->fnGetCashString(pet_->fnCurrentPrice()), kNumberFont,
        qm::TextHAlignment::LEFT, 0, qm::Vec2(0, 0));
    const qm::Size labelSize = priceLabel_ ? priceLabel_->getContentSize() : qm::Size();
    if (priceLabel_) {
        priceLabel_->setAnchorPoint(qm::Vec2(0, 0.5f));
        priceLabel_->setPosition(qm::Vec2(coinSize.width + kPriceGap, coinSize.height / 2));
        priceNode_->addChild(priceLabel_.get());
    }
    const qm::Size nodeSize(coinSize.width + kPriceGap + labelSize.width + kPriceGap,
                            std::max(coinSize.height, labelSize.height));
    priceNode_->setContentSize(nodeSize);
    priceNode_->setAnchorPoint(anchor);
    priceNode_->setPosition(position);
    // The two gaps keep the width above zero, but the height is 0 when neither coin nor label
    // could be made. The scale may also enlarge: 248 by 40 gets min(0.5, 1.225) = 0.5, while 100
    // by 40 gets min(1.24, 1.225) = 1.225.
    if (nodeSize.height > 0) {
        priceNode_->setScale(std::min(kPriceBox.width / nodeSize.width, kPriceBox.height / nodeSize.height));
    }
    buyBtn_->addChild(priceNode_.get());

    buyTextLabel_ = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
        GameData::getShareGameData()->fnFindLanguageByIndex(kBuyTextIndex), "", kTextSize, qm::Size(),
        qm::TextHAlignment::CENTER, qm::TextVAlignment::CENTER, false);
    if (buyTextLabel_) {
        buyTextLabel_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        buyTextLabel_->setPosition(qm::Vec2(buttonSize.width / 2, 0.8f * buttonSize.height));
        buyTextLabel_->setTextColor(qm::Color4B{255, 255, 255, 255});
        buyBtn_->addChild(buyTextLabel_.get());
    }
}

// Only a row for sale depends on the coins: the free row costs none and a locked one stays
// disabled.
void GamePopupAnimalShopItem::fnBtnUpdate() {
    if (buyBtn_ && known_ && !free_) {
        buyBtn_->setEnabled(!coinsBelow(pet_->fnCurrentPrice()));
    }
}

// Both handlers call this before their other checks, so the scaling sees every touch event they
// get, while only the end of a touch counts as a press.
bool GamePopupAnimalShopItem::fnPressEnded(qm::Ref* sender, qm::TouchEventType type) {
    GameButtonMgr::getShareGameButtonMgr()->fnChildrenScale(dynamic_cast<qm::Button*>(sender), type, false,
                                                            nullptr);
    return type == qm::TouchEventType::ENDED;
}

void GamePopupAnimalShopItem::CBPetAddBtn(qm::Ref* sender, qm::TouchEventType type) {
    if (!fnPressEnded(sender, type)) {
        return;
    }
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    const bool guided = !tutorialFinished();
    // While the tutorial runs, a purchase goes through only at its step 10. A press while the shop
    // is not the top popup is ignored as well.
    if ((guided && !tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_10)) || !shop_->fnIsOnTop()) {
        return;
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch2", kTouchVolume);
    const int count = pet_->purchaseCount;
    const std::string value = qm::format("%d_%d", static_cast<int>(pet_->number), count);
    GameNativeBridge::getShareGameNativeBridge()->FirebaseAnalytics_SendLog(
        "Shop_purchase", "shop_purchase", value.c_str(), nullptr, nullptr, nullptr, nullptr);

    // Read once and kept, so that the amount checked and the amount charged are the same although
    // purchaseCount changes in between.
    const std::string price = pet_->fnCurrentPrice();
    const bool affordable = !coinsBelow(price);
    // The pet is placed before anything is paid. If fnAddPet fails, coins, counts and mission
    // progress stay untouched; with too few coins it is not called at all.
    const bool placed = affordable && GameBase::getShareGameBase()->fnAddPet(pet_);
    if (placed) {
        GameUserData* user = GameUserData::getShareGameUserData();
        user->fnBuyPetCumulativeNumber();
        GameData::getShareGameData()->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ACQUIRED, 1);
        pet_->purchaseCount = countAfterPurchase(count);
        user->fnUpdateCash(price, false, CashFlow::Purchase);
        user->fnPetNumberOfPurchasesSave(pet_->number, pet_->purchaseCount);
        if (buyBtn_) {
            const qm::Size size = buyBtn_->getContentSize();
            // Redrawn after purchaseCount has changed, so the label shows what the next press will
            // charge.
            fnSetPriceDisplay(qm::Vec2(0.5f, 0.5f), qm::Vec2(size.width / 2 - 2, 0.3f * size.height));
        }
    }
    if (guided) {
        // The guide waits for the pet to land. A purchase that cannot happen (too few coins, no free
        // tile) would leave the player in a shop that cannot be closed, so the tutorial ends there.
        tutorial->fnTutorialSetting(placed ? TUTORIAL_STEP_11 : TUTORIAL_FINISH);
    }
    if (!affordable) {
        return;
    }
    // Closing the popup may release the shop while this handler is still running; the extra
    // reference keeps it alive until the return.
    const qm::RefPtr<GamePopupAnimalShop> keepShop(shop_);
    shop_->fnBtnUpdate();
    // Still unfinished at this point means that the guided purchase succeeded and step 11 is set,
    // so the shop makes way for the guide.
    if (!tutorialFinished()) {
        GamePopupMgr::getShareGamePopupMgr()->fnClosePopup(POPUP_ANIMAL_SHOP);
    }
}

void GamePopupAnimalShopItem::CBADSBtn(qm::Ref* sender, qm::TouchEventType type) {
    if (!fnPressEnded(sender, type) || !tutorialFinished() || !shop_->fnIsOnTop()) {
        return;
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch2", kTouchVolume);
    GameBase* root = GameBase::getShareGameBase();
    // Checked before the ad starts, so the player does not watch one for a pet that has no tile to
    // land on.
    if (root->getFullSlotCheck()) {
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupFieldFull();
        return;
    }
    GameADSMgr::getShareGameADSMgr()->fnWatchRewardADS(POPUP_ANIMAL_SHOP, false);
    // Tells the root which pet the reward stands for. This handler spends no coins and leaves
    // purchaseCount alone.
    root->setADSAddPet(pet_);
}
