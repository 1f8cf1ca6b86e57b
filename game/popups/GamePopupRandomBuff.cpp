/*
 * Presents one random buff and grants it when the player takes the offer. The constructor builds
 * the frame and picks the button's image, then fnInit stores the kind and fills in the picture,
 * title and offer text. A press on the OK button either grants at once or goes through the reward
 * offer, and both ways are completed by fnCompleteWatchRewardADS, which acts on the stored kind.
 * Leaving by decline or by grant sets the time until the balloon returns before the popup closes.
 */
#include "game/popups/GamePopupRandomBuff.h"

#include "engine/base/Log.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/platform/GameADSMgr.h"
#include "game/platform/GameNativeBridge.h"
#include "game/popups/GamePopupArt.h"
#include "game/popups/GamePopupBuffLook.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSound.h"

namespace {

constexpr int kTitleText = 431;
constexpr int kFreeText = 652;
constexpr qm::Size kBodySize{593, 791};
constexpr const char* kCoinGiftSeconds = "120";
constexpr int kSoundVolume = 100;

GameUserData* user() {
    return GameUserData::getShareGameUserData();
}

}  // namespace

qm::RefPtr<GamePopupRandomBuff> GamePopupRandomBuff::create() {
    return qm::make<GamePopupRandomBuff>();
}

GamePopupRandomBuff::GamePopupRandomBuff() {
    fnCreateCurtain();
    fnCreatePopupRibonBG(GamePopupArt::fnText(kTitleText), kBodySize, true, qm::Color3B{255, 255, 255});
    // The image depends on the same flag that fnInit reads for the free label, so button and text
    // agree as long as the flag does not change between construction and fnInit.
    fnOneBtnBGCreate(user()->getTodayFirstBuff() ? "button_ads.png" : "button_adsfree.png");
}

// Income and seconds are multiplied as number texts: an income of 50 coins per second gives 50 x
// 120 = 6000.
std::string GamePopupRandomBuff::fnCoinGiftAmount() {
    return GameMath::fnTextNumberCalculator(GameBase::getShareGameBase()->fnGetCoinsPerSecond(),
                                            kCoinGiftSeconds, CALC_MULTIPLY);
}

void GamePopupRandomBuff::fnInit(eBUFF_KIND kind) {
    // The buttons are bound before the kind is looked up, so a popup whose kind has no look can
    // still be closed.
    fnBindButton(getCloseBtn(), [this] { fnDecline(); });
    fnBindButton(getOKBtn(), [this] { CBRandomBuffADS(); });
    kind_ = kind;
    const GamePopupBuffLook::tagBUFFLOOK* look = GamePopupBuffLook::fnFind(kind);
    if (look == nullptr) {
        qm::log("### random buff popup: no buff of kind %d ###", static_cast<int>(kind));
        return;
    }
    if (const qm::RefPtr<qm::Sprite> light = GamePopupBuffLook::fnCreatePicture(getBody(), *look)) {
        // Kept in world coordinates because the flight to the HUD starts from here at the grant,
        // when the body is about to be removed. Without a picture the position keeps its initial
        // value.
        lightWorldPosition_ = getBody()->convertToWorldSpace(light->getPosition());
    }
    if (qm::Label* title = getTitleLabel()) {
        title->setString(GamePopupArt::fnText(look->titleText));
    }
    const bool free = !user()->getTodayFirstBuff();
    fnCreateOffer(free ? look->firstOfferText : look->laterOfferText);
    if (free) {
        GameLabelMgr::getShareGameLabelMgr()->fnFontName(getOKBtn(), GamePopupArt::fnText(kFreeText), 46,
                                                         qm::Color3B{255, 255, 255});
    }
}

void GamePopupRandomBuff::fnCreateOffer(int textIndex) {
    qm::Node* body = getBody();
    if (body == nullptr) {
        return;
    }
    std::string text = GamePopupArt::fnText(textIndex);
    // Only the coin gift's text carries an amount. It is worked out again at the grant, from the
    // income at that moment.
    if (kind_ == BUFF_COIN_GIFT) {
        text = GameData::fnFillText(text, "%s", user()->fnGetCashString(fnCoinGiftAmount()));
    }
    offer_ = GamePopupArt::fnCreateText(text, 30, qm::TextHAlignment::CENTER, qm::Color4B{91, 91, 91, 255});
    if (offer_) {
        const qm::Size size = body->getContentSize();
        // The height is a share of the body's own size: on a body 791 high the text stands at
        // about 269.
        offer_->setPosition(qm::Vec2(size.width / 2, 0.34f * size.height));
        GamePopupArt::fnFitBodyWidth(offer_.get(), size.width);
        body->addChild(offer_.get());
    }
}

// Both the close button and the back key end here, so the two ways of declining wait equally long.
void GamePopupRandomBuff::fnDecline() {
    GameBase::getShareGameBase()->setRandomBuffBallonViewTime(kBalloonAfterDecline);
    fnCloseSelf();
}

void GamePopupRandomBuff::fnBackKey() {
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch2", kSoundVolume);
    fnDecline();
}

void GamePopupRandomBuff::CBRandomBuffADS() {
    if (user()->getTodayFirstBuff()) {
        GameADSMgr::getShareGameADSMgr()->fnWatchRewardADS(POPUP_RANDOM_BUFF, false);
    } else {
        fnCompleteWatchRewardADS();
    }
}

void GamePopupRandomBuff::fnCompleteWatchRewardADS() {
    // Closing the popup can drop the last outside reference to it, so this one keeps the object
    // alive until the method returns.
    const qm::RefPtr<GamePopupBase> keep(this);
    // Read before anything is granted, so the log below still knows whether this was the free buff
    // even if granting changes the flag.
    const bool wasTaken = user()->getTodayFirstBuff();
    const GamePopupBuffLook::tagBUFFLOOK* look = GamePopupBuffLook::fnFind(kind_);
    if (kind_ == BUFF_COIN_GIFT) {
        GameSound::getShareGameSound()->fnPlaySoundEffect("sound/reward3", kSoundVolume);
        user()->fnBallonRewardCoin();
        if (qm::Button* ok = getOKBtn()) {
            const qm::Size size = ok->getContentSize();
            GameUIMgr::getShareGameUIMgr()->fnCashUpdateEffect(
                ok->convertToWorldSpace(qm::Vec2(size.width / 2, size.height / 2)), false);
        }
        user()->fnUpdateCash(fnCoinGiftAmount(), true, CashFlow::Balloon);
    } else if (look != nullptr) {
        if (kind_ == BUFF_BETTER_BOX) {
            user()->fnRandomBoxPercentageUpgrade();
        } else {
            // Any kind with a look that is neither the coin gift nor the better box ends up here,
            // so a new kind needs a branch of its own.
            user()->fnAutoCreateTimeDecrease();
        }
        // The buff's picture flies from the light to the HUD while the popup vanishes at once.
        GameUIMgr::getShareGameUIMgr()->fnRandomBuffStartEffect(look->image, lightWorldPosition_);
        fnRemoveBody();
    }
    // The free first buff of the day is not logged, as no reward offer was watched for it.
    if (wasTaken && look != nullptr) {
        GameNativeBridge::getShareGameNativeBridge()->FirebaseAnalytics_SendLog(
            "Reward_check", "reward_check", look->rewardCheck);
    }
    GameBase::getShareGameBase()->setRandomBuffBallonViewTime(kBalloonAfterGrant);
    GamePopupMgr::getShareGamePopupMgr()->fnClosePopup(POPUP_RANDOM_BUFF);
}
