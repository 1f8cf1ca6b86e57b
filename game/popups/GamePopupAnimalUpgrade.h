#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/popups/GamePopupBase.h"

struct tagPETDATA;

// Shows the pet that came out of a gift box and offers, as a bonus, the pet two numbers higher.
// Declining reveals the drawn pet on its tile; taking the offer plays the upgrade and then closes
// the popup, which completes the box on the board.
class GamePopupAnimalUpgrade : public GamePopupBase {
public:
    // Binds the buttons; for a pet, stores its tile and builds the content anew.
    void fnInit(tagPETDATA* pet, qm::Vec2 position);
    void CBCloseBtn(qm::Ref* sender, qm::TouchEventType type);
    void CBUpgradeBtn(qm::Ref* sender, qm::TouchEventType type);
    // The grant: the upgrade animation, at whose end the popup closes itself.
    void fnCompleteWatchRewardADS() override;
    void fnActionEnd();
    // Hidden by anything but its own end while the upgrade plays, the popup would be released before
    // that end: the tile gets its pet at once.
    void setVisible(bool visible) override;

    qm::Vec2 getTilePosition() const { return tilePosition_; }
    // True from the press of the offer: the buttons and the back key do nothing from then on.
    bool isAnimating() const { return animating_; }
    qm::SkeletonAnimation* getCurrentAnimation() const { return current_.animation.get(); }
    qm::SkeletonAnimation* getUpgradedAnimation() const { return upgraded_.animation.get(); }
    qm::Label* getCurrentNameLabel() const { return current_.name.get(); }
    qm::Label* getUpgradedNameLabel() const { return upgraded_.name.get(); }
    qm::Label* getOfferLabel() const { return offerLabel_.get(); }
    qm::Label* getResultLabel() const { return resultLabel_.get(); }

protected:
    GamePopupAnimalUpgrade();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    // A pet as the popup shows it: its animation, its name and its number line.
    struct PetView {
        qm::RefPtr<qm::SkeletonAnimation> animation;
        qm::RefPtr<qm::Label> name;
        qm::RefPtr<qm::Label> number;
        std::vector<qm::Node*> nodes() const;
    };

    void fnClearContent();
    PetView fnCreatePetView(const tagPETDATA* pet, bool visible);
    qm::RefPtr<qm::Label> fnCreateText(const std::string& text, float size, qm::Color4B colour, qm::Vec2 at);
    void fnAddContent(qm::Node* node, int zOrder);
    void fnCreateLight();
    void fnPlayStarBurst();
    void fnCompleteBox();

    qm::Vec2 tilePosition_;
    PetView current_;
    PetView upgraded_;
    qm::RefPtr<qm::Label> offerLabel_;
    qm::RefPtr<qm::Label> resultLabel_;
    std::vector<qm::RefPtr<qm::Node>> content_;
    bool hasUpgrade_ = false;
    bool animating_ = false;
    bool granted_ = false;
    bool boxCompleted_ = false;
};
