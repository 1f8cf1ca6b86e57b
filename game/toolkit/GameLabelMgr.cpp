#include "game/toolkit/GameLabelMgr.h"

#include <memory>

namespace {

std::unique_ptr<GameLabelMgr>& instance() {
    static std::unique_ptr<GameLabelMgr> shared;
    return shared;
}

}  // namespace

GameLabelMgr* GameLabelMgr::getShareGameLabelMgr() {
    if (!instance()) {
        instance() = std::make_unique<GameLabelMgr>();
    }
    return instance().get();
}

void GameLabelMgr::destroyShareGameLabelMgr() {
    instance().reset();
}

void GameLabelMgr::fnSetCurrentLanguage(const std::string& code) {
    setCurrentLanguage(code.empty() ? "en" : code);
}

std::string GameLabelMgr::fnFontFile(bool systemFont) const {
    return !systemFont && getCurrentLanguage() == "en" ? kEnglishFont : "";
}
