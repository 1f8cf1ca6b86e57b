// Texts as the game shows them: the input is the English language file; each text GameData reads
// from it becomes a label in the English font, in the system font, and in the coins' bitmap font,
// with the pack's fonts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/draw/Label.h"
#include "game/tables/CSVReader.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameLabelMgr.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzGameSession.h"

namespace {

// Labels are slow to lay out; a few texts per input are enough to reach every path.
constexpr int kTextsShown = 16;
constexpr float kFontSize = 24.0f;
const qm::Size kBox(300.0f, 0.0f);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::fuzz::FuzzEnvironment environment({"fonts"});
    environment.write("language/Language_en.csv", data, size);
    const qm::fuzz::FuzzGameSession session(qm::fuzz::FuzzGameSession::Fonts::KeepLoaded);
    // The indices the file holds, found the way GameData reads them.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CSVReader rows;
    rows.CSVRead(text.c_str());
    GameData& tables = *GameData::getShareGameData();
    GameLabelMgr& labels = *GameLabelMgr::getShareGameLabelMgr();
    for (int row = 1; row < rows.getRowCount() && row <= kTextsShown; ++row) {
        const std::string shown = tables.fnFindLanguageByIndex(rows.getDataInt(row, "Index"));
        for (const bool systemFont : {false, true}) {
            labels.fnLabelCreate(shown, "", kFontSize, kBox, qm::TextHAlignment::CENTER,
                                 qm::TextVAlignment::CENTER, systemFont);
        }
        labels.fnBMFontLabelCreate(shown, "fonts/quorlet.fnt", qm::TextHAlignment::LEFT, kBox.width,
                                   qm::Vec2());
    }
    return 0;
}
