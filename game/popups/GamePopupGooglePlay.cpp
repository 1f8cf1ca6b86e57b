/*
 * Lists three rows: sign in or out, achievements and leaderboard. fnInit rebuilds the rows and
 * fnUpdate then colours them and writes the first row's text by the sign-in state, so fnUpdate has
 * to follow fnInit. A touch is turned into a row number, and fnRowAction passes the request to the
 * native bridge. The state is read afresh from the user data at each step and not kept here.
 */
#include "game/popups/GamePopupGooglePlay.h"

#include "engine/base/Log.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"

namespace {

constexpr qm::Size kRowSize{530, 82};
// The first entry is a placeholder that is not looked up: the sign-in row's text depends on the
// state and comes from fnUpdate.
constexpr int kRowTexts[GamePopupGooglePlay::kRowCount] = {0, 543, 544};
constexpr int kSignInText = 541;
constexpr int kSignOutText = 542;

}  // namespace

GamePopupGooglePlay::GamePopupGooglePlay() {
    fnCreateHeaderFrame(540, qm::Size(544, 450));
    // Three rows of 82 make 246, exactly the height given to the list.
    fnCreateScroll(qm::Size(462, 246), qm::Vec2(272, 170), 0, qm::ScrollView::Direction::VERTICAL);
}

void GamePopupGooglePlay::fnInit() {
    fnBindHandler(getCloseBtn(), &GamePopupBase::CBCloseBtn);
    if (qm::ListView* list = getList()) {
        list->removeAllItems();
    }
    // The old rows have left the list; dropping these references keeps fnUpdate from writing to
    // them if a new row can't be made.
    loginIcon_ = nullptr;
    labels_ = {};
    for (int row = 0; row < kRowCount; ++row) {
        fnAddRow(row);
    }
}

void GamePopupGooglePlay::fnAddRow(int row) {
    const std::string text = row == ROW_LOGIN
                                 ? std::string()
                                 : GameData::getShareGameData()->fnFindLanguageByIndex(kRowTexts[row]);
    // Picture names count from 1, so row 0 uses google_ico_01.png. CBBtn later reads the row
    // number back from the button's tag.
    const tagLISTROW made = fnAppendListRow(kRowSize, row, qm::format("google_ico_%02d.png", row + 1), text,
                                            qm::Vec2(86, kRowSize.height / 2));
    if (made.button == nullptr) {
        return;
    }
    fnBindHandler(made.button, &GamePopupGooglePlay::CBBtn);
    if (row == ROW_LOGIN) {
        loginIcon_ = qm::RefPtr<qm::Sprite>(made.icon);
    }
    labels_[static_cast<std::size_t>(row)] = qm::RefPtr<qm::Label>(made.label);
}

void GamePopupGooglePlay::fnUpdate() {
    const bool signedIn = GameUserData::getShareGameUserData()->getGoogleLogin();
    if (labels_[ROW_LOGIN]) {
        labels_[ROW_LOGIN]->setString(
            GameData::getShareGameData()->fnFindLanguageByIndex(signedIn ? kSignOutText : kSignInText));
    }
    if (loginIcon_) {
        // The colour goes with what the row offers: red to sign out while signed in, green to sign
        // in otherwise.
        loginIcon_->setColor(signedIn ? qm::Color3B{196, 57, 56} : qm::Color3B{56, 177, 101});
    }
    // Dark text while signed in, pale while signed out, when fnRowAction ignores these two rows.
    const qm::Color4B serviceColour =
        signedIn ? qm::Color4B{51, 51, 51, 255} : qm::Color4B{217, 220, 221, 255};
    for (int row : {ROW_ACHIEVEMENT, ROW_LEADERBOARD}) {
        if (qm::Label* label = labels_[static_cast<std::size_t>(row)].get()) {
            label->setTextColor(serviceColour);
        }
    }
}

void GamePopupGooglePlay::CBBtn(qm::Ref* sender, qm::TouchEventType type) {
    const auto* button = dynamic_cast<qm::Button*>(sender);
    // Read before the event is handled, so the action holds a plain number and not the button. A
    // sender that is no button gives -1, which fnRowAction ignores.
    const int row = button != nullptr ? button->getTag() : -1;
    fnButtonEvent(sender, type, [row] {
        qm::log("### GamePopupGooglePlay::CBBtn = %d ###", row);
        fnRowAction(row);
    });
}

void GamePopupGooglePlay::fnRowAction(int row) {
    GameNativeBridge* bridge = GameNativeBridge::getShareGameNativeBridge();
    const bool signedIn = GameUserData::getShareGameUserData()->getGoogleLogin();
    switch (row) {
        case ROW_LOGIN:
            // The argument is the wanted state: true asks for a sign-in, false for a sign-out. The
            // rows are not redrawn here; that takes a later fnUpdate.
            bridge->fnGoogleLoginOut(!signedIn);
            break;
        case ROW_ACHIEVEMENT:
            if (signedIn) {
                qm::log("### Achievement Btn Clear Login In ###");
                bridge->fnAchievementShow();
            } else {
                qm::log("### Achievement Btn Clear Login false ###");
            }
            break;
        case ROW_LEADERBOARD:
            if (signedIn) {
                bridge->fnLeaderBoardShow();
            }
            break;
        default:
            break;
    }
}
