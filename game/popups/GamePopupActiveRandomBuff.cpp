/*
 * Shows what a running timed buff does, with a picture, a text and the buff's own title. The
 * constructor builds the empty frame and fnInit fills it for one buff kind. Closing it by either
 * button also resets the wait for the next balloon.
 */
#include "game/popups/GamePopupActiveRandomBuff.h"

#include "engine/base/Log.h"
#include "game/core/GameBase.h"
#include "game/popups/GamePopupArt.h"
#include "game/popups/GamePopupBuffLook.h"
#include "game/popups/GamePopupRandomBuff.h"

namespace {

constexpr int kTitleText = 641;
constexpr qm::Size kBodySize{593, 791};

}  // namespace

qm::RefPtr<GamePopupActiveRandomBuff> GamePopupActiveRandomBuff::create() {
    return qm::make<GamePopupActiveRandomBuff>();
}

GamePopupActiveRandomBuff::GamePopupActiveRandomBuff() {
    fnCreateCurtain();
    fnCreatePopupRibonBG(GamePopupArt::fnText(kTitleText), kBodySize, true, qm::Color3B{255, 255, 255});
    fnOneBtnBGCreate("button_check.png");
}

// The buttons are bound before the content check, so a popup for a kind without timed content
// stays closable. A runningText of 0 marks such a kind.
void GamePopupActiveRandomBuff::fnInit(eBUFF_KIND kind) {
    fnBindButton(getCloseBtn(), [this] { CBCloseBtn(); });
    fnBindButton(getOKBtn(), [this] { CBCloseBtn(); });
    const GamePopupBuffLook::tagBUFFLOOK* look = GamePopupBuffLook::fnFind(kind);
    qm::Node* body = getBody();
    if (look == nullptr || look->runningText == 0 || body == nullptr) {
        qm::log("### running buff popup: no timed buff of kind %d ###", static_cast<int>(kind));
        return;
    }
    GamePopupBuffLook::fnCreatePicture(body, *look);
    running_ = GamePopupArt::fnCreateText(GamePopupArt::fnText(look->runningText), 32,
                                          qm::TextHAlignment::CENTER, qm::Color4B{91, 91, 91, 255});
    if (running_) {
        const qm::Size size = body->getContentSize();
        running_->setPosition(qm::Vec2(size.width / 2, 0.34f * size.height));
        GamePopupArt::fnFitBodyWidth(running_.get(), size.width);
        body->addChild(running_.get());
    }
    // Replaces the general title set by the constructor.
    if (qm::Label* title = getTitleLabel()) {
        title->setString(GamePopupArt::fnText(look->titleText));
    }
}

// Sets the balloon wait to the value shared with GamePopupRandomBuff, replacing any wait set
// earlier.
void GamePopupActiveRandomBuff::CBCloseBtn() {
    GameBase::getShareGameBase()->setRandomBuffBallonViewTime(GamePopupRandomBuff::kBalloonAfterDecline);
    fnCloseSelf();
}
