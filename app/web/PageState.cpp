/*
 * Builds one JSON object that describes the running game for the web page: runner and sound state,
 * coins, popups, and the pets with their places on the screen. The values are read afresh on each
 * call and nothing is changed. Live coins stand beside the stored ones, so a reader can tell
 * whether the latest amount has been saved. It also works without a user or a board.
 */
#include "app/web/PageState.h"

#include <cstdio>

#include "engine/app/web/WebRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"
#include "engine/storage/web/BrowserProfileFolder.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/core/GameBase.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"

namespace {

const char* flag(bool value) {
    return value ? "true" : "false";
}

// Stored values are digits and the board's separators; anything else is left out of the JSON text.
std::string quoted(const std::string& text) {
    // Quotes, backslashes and control characters are dropped, not escaped, so the text cannot end
    // the JSON string early. The unsigned cast keeps bytes from 0x80 up, which would be negative
    // where char is signed.
    std::string out = "\"";
    for (const char c : text) {
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) {
            out += c;
        }
    }
    return out + "\"";
}

std::string petsJson(const GamePlayMerge& board) {
    const qm::Director& director = qm::Director::getInstance();
    const qm::Size visible = director.getVisibleSize();
    const qm::Vec2 origin = director.getVisibleOrigin();
    std::string out = "[";
    for (const tagMERGETILEINFO* cell : board.fnOpenCells()) {
        const int pet = cell->fnPetNumber();
        // An open cell without a pet gets no entry.
        if (pet <= 0) {
            continue;
        }
        const qm::Vec2 at = board.fnCellWorldPosition(cell);
        char item[128];
        // Places are fractions of the visible area, with y turned to count from the top. With an
        // origin of 0,0 and an area of 720 by 1280, a cell at 180,320 gives x 0.25 and y 0.75. A
        // comma goes first once `out` holds more than its bracket.
        std::snprintf(item, sizeof item, "%s{\"cell\":%d,\"pet\":%d,\"x\":%.4f,\"y\":%.4f}",
                      out.size() > 1 ? "," : "", cell->cellIndex, pet,
                      static_cast<double>((at.x - origin.x) / visible.width),
                      static_cast<double>(1.0f - (at.y - origin.y) / visible.height));
        out += item;
    }
    return out + "]";
}

}  // namespace

std::string pageStateJson(const qm::WebRunner& runner, bool screenshotsOk) {
    qm::SettingsStore& store = qm::SettingsStore::shared();
    GameUserData* user = GameUserData::getShareGameUserData();
    GameBase* root = GameBase::getShareGameBase();
    // Without a root or a board the object keeps all its keys: `title` is false and `pets` is an
    // empty list.
    GamePlayMerge* board = root != nullptr ? root->getGamePlayMerge() : nullptr;
    char head[256];
    // This part ends with a comma, so the coins have to follow it directly. Text beyond the buffer
    // would be cut off, so new fields here need a larger one.
    std::snprintf(
        head, sizeof head,
        "{\"frames\":%llu,\"time\":%.4f,\"background\":%s,\"music\":%s,\"kept\":%s,\"screenshots\":%s,",
        static_cast<unsigned long long>(runner.getFramesDrawn()), runner.getVirtualTime(),
        flag(runner.isInBackground()), flag(qm::AudioEngine::shared().isBackgroundMusicPlaying()),
        flag(qm::BrowserProfileFolder::isKept()), flag(screenshotsOk));
    // Keeps the order of the popup stack, and gives "[]" when no popup is open.
    std::string popups = "[";
    for (const int popup : GamePopupMgr::getShareGamePopupMgr()->getPopupStack()) {
        popups += (popups.size() > 1 ? "," : "") + std::to_string(popup);
    }
    popups += "]";
    return std::string(head) + "\"coins\":" + quoted(user != nullptr ? user->getCash() : "") +
           ",\"storedCoins\":" + quoted(store.getStringForKey("Cash")) +
           ",\"storedBoard\":" + quoted(store.getStringForKey("SaveData")) +
           ",\"title\":" + flag(board != nullptr && board->fnTitleExist()) + ",\"popups\":" + popups +
           ",\"pets\":" + (board != nullptr ? petsJson(*board) : "[]") + "}";
}
