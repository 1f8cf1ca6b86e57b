/*
 * Builds a JSON snapshot of the running game for the page. pageStateJson gathers the runner,
 * sound, storage, popup and board state and leaves the larger parts to helpers that each return a
 * complete JSON value. Positions go through onCanvas, so pets and touch points share one scale.
 * The text is put together by hand, so the helpers themselves see to commas, quotes and missing
 * objects.
 */
#include "app/web/PageState.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "drive/ScreenPoint.h"
#include "drive/TutorialPlayer.h"
#include "engine/app/web/WebRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"
#include "engine/storage/web/BrowserProfileFolder.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMerge.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "game/popups/GamePopupTutorial.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

const char* flag(bool value) {
    return value ? "true" : "false";
}

// Stored values are digits and the board's separators; anything else is left out of the JSON text.
std::string quoted(const std::string& text) {
    // Dropping quotes, backslashes and control characters means nothing needs escaping: a"b comes
    // out as "ab". The cast keeps bytes from 0x80 up from counting as negative, and so as control
    // characters, where char is signed.
    std::string out = "\"";
    for (const char c : text) {
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) {
            out += c;
        }
    }
    return out + "\"";
}

// A world point as fractions of the canvas, from its top left.
std::pair<double, double> onCanvas(qm::Vec2 at) {
    const qm::Director& director = qm::Director::getInstance();
    const qm::Size visible = director.getVisibleSize();
    const qm::Vec2 origin = director.getVisibleOrigin();
    // World y grows upwards and canvas y downwards, hence the 1 minus. With the origin at (0, 0)
    // and a visible size of 400 by 800, the point (100, 200) becomes (0.25, 0.75).
    return {static_cast<double>((at.x - origin.x) / visible.width),
            static_cast<double>(1.0f - (at.y - origin.y) / visible.height)};
}

std::string petsJson(const GamePlayMerge& board) {
    std::string out = "[";
    for (const tagMERGETILEINFO* cell : board.fnOpenCells()) {
        const int pet = cell->fnPetNumber();
        // Open cells whose pet number is zero or less get no entry, so the list can be shorter
        // than the number of open cells.
        if (pet <= 0) {
            continue;
        }
        const auto [x, y] = onCanvas(board.fnCellWorldPosition(cell));
        // The text so far is longer than its opening bracket only once an item is in it, which
        // decides the comma before the next one.
        char item[128];
        std::snprintf(item, sizeof item, "%s{\"cell\":%d,\"pet\":%d,\"x\":%.4f,\"y\":%.4f}",
                      out.size() > 1 ? "," : "", cell->cellIndex, pet, x, y);
        out += item;
    }
    return out + "]";
}

// The points a player touches to play the tutorial (those on the screen now), by name.
std::string touchPointsJson(const GamePlayMerge& board) {
    using qm::drive::TutorialPlayer;
    std::string out = "{";
    const auto add = [&out](const char* name, qm::Vec2 at) {
        const auto [x, y] = onCanvas(at);
        char item[96];
        std::snprintf(item, sizeof item, "%s\"%s\":[%.4f,%.4f]", out.size() > 1 ? "," : "", name, x, y);
        out += item;
    };
    // Adds a node only while it is shown, asking before the node is dereferenced. A name can
    // therefore be absent from the object, and the page must look for it before using its point.
    const auto addNode = [&add](const char* name, const qm::Node* node) {
        if (qm::drive::isShown(node)) {
            add(name, qm::drive::worldCentre(*node));
        }
    };
    if (const GamePlayMerge::TitleRecord* title = board.getTitleRecord(); title != nullptr) {
        addNode("start", title->startButton.get());
    }
    // The two tiles are board cells, not nodes: they are added whenever the board finds a cell at
    // that map position, with no test of being shown.
    for (const auto& [name, mapPos] :
         {std::pair{"tile00", qm::Vec2(0, 0)}, std::pair{"tile10", qm::Vec2(1, 0)}}) {
        if (const tagMERGETILEINFO* cell = board.fnFindTileInfoAtMapPos(mapPos); cell != nullptr) {
            add(name, board.fnCellWorldPosition(cell));
        }
    }
    if (GameUIMerge* hud = TutorialPlayer::hud(); hud != nullptr) {
        addNode("tube", hud->getTubeButton());
        addNode("shop", hud->getPetShopButton());
    }
    // The cast gives null both when no such popup is open and when it is of another type, so one
    // test covers both.
    if (auto* message = dynamic_cast<GamePopupTutorial*>(TutorialPlayer::popup(POPUP_TUTORIAL));
        message != nullptr) {
        addNode("shore", message->getShore());
    }
    addNode("buy", TutorialPlayer::firstPetBuyButton());
    if (const GamePopupBase* newPet = TutorialPlayer::popup(POPUP_NEW_PET_OPEN); newPet != nullptr) {
        addNode("ok", newPet->getOKBtn());
    }
    return out + "}";
}

// The tutorial's step and whether it is over; read once the board is there (the profile is loaded by
// then: the tutorial reads its step from the profile when it is first asked for).
std::string tutorialJson(const GamePlayMerge* board) {
    // Answers with JSON null before the tutorial manager is touched, as asking for it too early
    // would make it read its step before the profile is loaded.
    if (board == nullptr) {
        return "null";
    }
    GameTutorialMgr& tutorial = qm::drive::TutorialPlayer::tutorial();
    return "{\"step\":" + std::to_string(tutorial.getTutorialNum()) +
           ",\"done\":" + flag(tutorial.fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH)) + "}";
}

// The top popup has ended its opening spring (or there is none).
bool topPopupSettled() {
    const std::vector<int>& stack = GamePopupMgr::getShareGamePopupMgr()->getPopupStack();
    const GamePopupBase* top = stack.empty() ? nullptr : qm::drive::TutorialPlayer::popup(stack.back());
    // Only actions running on the popup's body count. An empty stack, a popup that is not found
    // and one without a body all count as settled, so a page waiting for this is not held up by
    // them.
    return top == nullptr || top->getBody() == nullptr || top->getBody()->getNumberOfRunningActions() == 0;
}

}  // namespace

std::string pageStateJson(const qm::WebRunner& runner, bool screenshotsOk) {
    qm::SettingsStore& store = qm::SettingsStore::shared();
    GameUserData* user = GameUserData::getShareGameUserData();
    GameBase* root = GameBase::getShareGameBase();
    // Without a root or a board the object keeps all its keys: the title is false, pets and touch
    // are empty and the tutorial is null.
    GamePlayMerge* board = root != nullptr ? root->getGamePlayMerge() : nullptr;
    char head[256];
    // Only numbers and true or false go through the fixed buffer; amounts and the stored board can
    // be long and are joined as strings below.
    std::snprintf(
        head, sizeof head,
        "{\"frames\":%llu,\"time\":%.4f,\"background\":%s,\"music\":%s,\"kept\":%s,\"screenshots\":%s,",
        static_cast<unsigned long long>(runner.getFramesDrawn()), runner.getVirtualTime(),
        flag(runner.isInBackground()), flag(qm::AudioEngine::shared().isBackgroundMusicPlaying()),
        flag(qm::BrowserProfileFolder::isKept()), flag(screenshotsOk));
    std::string popups = "[";
    for (const int popup : GamePopupMgr::getShareGamePopupMgr()->getPopupStack()) {
        popups += (popups.size() > 1 ? "," : "") + std::to_string(popup);
    }
    popups += "]";
    // The first amount is the one the game holds now and the second the one in the settings store,
    // so the page can compare them to see whether the coins have been stored.
    return std::string(head) + "\"coins\":" + quoted(user != nullptr ? user->getCash() : "") +
           ",\"storedCoins\":" + quoted(store.getStringForKey("Cash")) +
           ",\"storedBoard\":" + quoted(store.getStringForKey("SaveData")) +
           ",\"title\":" + flag(board != nullptr && board->fnTitleExist()) + ",\"popups\":" + popups +
           ",\"settled\":" + flag(topPopupSettled()) +
           ",\"pets\":" + (board != nullptr ? petsJson(*board) : "[]") +
           ",\"tutorial\":" + tutorialJson(board) +
           ",\"touch\":" + (board != nullptr ? touchPointsJson(*board) : "{}") + "}";
}
