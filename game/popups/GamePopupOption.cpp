/*
 * Shows the option rows and carries out what each one does when pressed. fnInit builds the rows
 * and the version label, with both an on and an off mark for each switch, and fnUpdate must follow
 * it to hide one mark of each pair. A press goes from CBBtn, which reads the row number from the
 * button's tag, to fnRowAction. The switch states live in GameUserData and not here, so the marks
 * are set by reading them back.
 */
#include "game/popups/GamePopupOption.h"

#include "engine/app/Application.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"

namespace {

constexpr qm::Size kRowSize{462, 74};
constexpr int kFirstRowText = 412;
// Indexed by row number, so the order must follow eROW; the row texts likewise take consecutive
// language indexes from kFirstRowText.
constexpr const char* kRowIcons[GamePopupOption::kRowCount] = {
    "set_music.png", "set_sound.png", "set_push.png", "set_google.png", "set_inquiry.png"};

qm::RefPtr<qm::Sprite> makeMark(const char* frame, float rowHeight) {
    qm::RefPtr<qm::Sprite> mark = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash(frame, false);
    if (mark) {
        mark->setAnchorPoint(qm::Vec2(0, 0.5f));
        mark->setPosition(qm::Vec2(380, rowHeight / 2));
    }
    return mark;
}

}  // namespace

GamePopupOption::GamePopupOption() {
    fnCreateHeaderFrame(411, qm::Size(544, 636));
    fnCreateScroll(qm::Size(462, 370), qm::Vec2(272, 279), 0, qm::ScrollView::Direction::VERTICAL);
}

void GamePopupOption::fnInit() {
    fnClearContent();
    fnBindHandler(getCloseBtn(), &GamePopupBase::CBCloseBtn);
    if (qm::ListView* list = getList()) {
        list->removeAllItems();
    }
    // The old marks belong to the rows just removed. Letting go of them keeps fnUpdate from
    // working on sprites that are no longer shown, should a new mark fail to load.
    onMarks_ = {};
    offMarks_ = {};
    for (int row = 0; row < kRowCount; ++row) {
        fnAddRow(row);
    }
    qm::Scale9Sprite* body = getBody();
    if (body == nullptr) {
        return;
    }
    // Puts the version in place of "%s": a version of 1.2.3 reads "ver.1.2.3". The label is
    // anchored at its right end, so a longer text grows to the left.
    const std::string version = GameData::fnFillText("ver.%s", "%s", qm::Application::shared().getVersion());
    if (qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
            version, "", 28, qm::Size(), qm::TextHAlignment::RIGHT, qm::TextVAlignment::CENTER, false)) {
        label->setAnchorPoint(qm::Vec2(1, 0.5f));
        label->setPosition(qm::Vec2(body->getContentSize().width - 20, 32));
        label->setTextColor(qm::Color4B{255, 255, 255, 255});
        fnAddContent(body, label.get());
    }
}

void GamePopupOption::fnAddRow(int row) {
    const float height = kRowSize.height;
    // Row 3, for instance, takes the icon at index 3 and the text at 412 + 3 = 415.
    const tagLISTROW made =
        fnAppendListRow(kRowSize, row, kRowIcons[row],
                        GameData::getShareGameData()->fnFindLanguageByIndex(kFirstRowText + row),
                        qm::Vec2(110, height / 2 + 3));
    if (made.button == nullptr) {
        return;
    }
    fnBindHandler(made.button, &GamePopupOption::CBBtn);
    if (made.label != nullptr) {
        made.label->setTextColor(qm::Color4B{26, 55, 102, 255});
    }
    // Only rows 0 to 2 are switches, which also keeps the index inside the mark arrays. Both marks
    // lie on the same spot and move with the button as its children.
    if (row < kSwitchCount) {
        const auto index = static_cast<std::size_t>(row);
        onMarks_[index] = makeMark("swich_on.png", height);
        offMarks_[index] = makeMark("swich_off.png", height);
        for (qm::Sprite* mark : {onMarks_[index].get(), offMarks_[index].get()}) {
            if (mark != nullptr) {
                made.button->addChild(mark);
            }
        }
    }
}

void GamePopupOption::fnUpdate() {
    const GameUserData* user = GameUserData::getShareGameUserData();
    // The order matches rows 0 to 2, because the position in this array selects the marks.
    const std::array<bool, kSwitchCount> on = {user->getBGM(), user->getSound(), user->getNotice()};
    for (std::size_t i = 0; i < on.size(); ++i) {
        if (onMarks_[i]) {
            onMarks_[i]->setVisible(on[i]);
        }
        if (offMarks_[i]) {
            offMarks_[i]->setVisible(!on[i]);
        }
    }
}

void GamePopupOption::CBBtn(qm::Ref* sender, qm::TouchEventType type) {
    auto* button = dynamic_cast<qm::Button*>(sender);
    if (button == nullptr) {
        return;
    }
    // The Play Games row closes this popup inside the handler, so both objects are held until it
    // returns.
    const qm::RefPtr<qm::Button> keepButton(button);
    const qm::RefPtr<GamePopupBase> keepPopup(this);
    const int row = button->getTag();
    // Rows from ROW_GOOGLE_PLAY on get the press scaling; a switch row shows its press by changing
    // marks instead.
    if (row >= ROW_GOOGLE_PLAY) {
        GameButtonMgr::getShareGameButtonMgr()->fnChildrenScale(button, type, false, nullptr);
    }
    if (!fnButtonActs(type)) {
        return;
    }
    fnPlayTouchSound();
    fnRowAction(row);
}

// A switch flips the stored state first and then calls fnUpdate, so the marks show what was
// stored. A tag that matches no row does nothing.
void GamePopupOption::fnRowAction(int row) {
    GameUserData* user = GameUserData::getShareGameUserData();
    switch (row) {
        case ROW_MUSIC:
            user->fnSetBGMOnOff(!user->getBGM());
            fnUpdate();
            break;
        case ROW_SOUND:
            user->fnSetSoundOnOff(!user->getSound());
            fnUpdate();
            break;
        case ROW_NOTICE:
            user->fnSetNoticeOnOff(!user->getNotice());
            fnUpdate();
            break;
        case ROW_GOOGLE_PLAY:
            GamePopupMgr::getShareGamePopupMgr()->fnGamePopupGooglePlay();
            fnCloseSelf();
            break;
        case ROW_SUPPORT:
            GameNativeBridge::getShareGameNativeBridge()->fnEmailSupportJNI();
            break;
        default:
            break;
    }
}
