/*
 * Loads the language, field, pet and level tables from CSV files on demand and answers lookups
 * over the rows held in memory. Each reader returns at once while its rows are held; a failed read
 * leaves them empty, so the next lookup tries the file again. Pet and level rows are owned through
 * unique_ptr, and the pointers handed out last as long as the GameData object. Loading the pets
 * also merges the player's saved progress into them, which is why that reader sets flags in a
 * fixed order after the rows.
 */
#include "game/tables/GameData.h"

#include <set>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/tables/CSVReader.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"

namespace {

constexpr int kNoFieldCell = -999;
constexpr int kFieldColumns = 10;

std::unique_ptr<GameData>& instance() {
    static std::unique_ptr<GameData> shared;
    return shared;
}

// Table files found missing or empty while the tables live. A lookup tries such a file again every
// time; the log hears about it once.
std::set<std::string>& unreadableTables() {
    static std::set<std::string> names;
    return names;
}

void fnReportUnreadableTable(const std::string& name, const char* what) {
    if (unreadableTables().insert(name).second) {
        qm::log("### table file %s %s ###", name.c_str(), what);
    }
}

// The non-empty pieces of text between separators.
std::vector<std::string_view> fnSplitPieces(std::string_view text, char separator) {
    // The pieces are views into text, so they must not outlive it. "3##7" split at "#" gives "3"
    // and "7".
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t end = text.find(separator);
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return pieces;
}

// Entries "pet!bound" joined by "#"; an entry without a bound is skipped, text after a second "!"
// is ignored.
std::vector<tagPRESENT_BOX_REWORD> fnParseBoxRewards(std::string_view text) {
    std::vector<tagPRESENT_BOX_REWORD> rewards;
    for (const std::string_view entry : fnSplitPieces(text, '#')) {
        const std::size_t bang = entry.find('!');
        if (bang == std::string_view::npos) {
            continue;
        }
        std::string_view bound = entry.substr(bang + 1);
        // Cuts the bound at a second "!": "5!30!x#6!" gives pet 5 with bound 30 and no entry for
        // 6.
        bound = bound.substr(0, bound.find('!'));
        if (bound.empty()) {
            continue;
        }
        rewards.push_back({static_cast<ePET_NUMBER>(qm::parseIntLenient(entry.substr(0, bang))),
                           qm::parseIntLenient(bound)});
    }
    return rewards;
}

std::string fnTextOrEmpty(const CSVReader& reader, int row, const char* name) {
    // getDataChar gives null for an absent cell and for "-1", and a std::string must not be built
    // from null.
    const char* text = reader.getDataChar(row, name);
    return text != nullptr ? text : "";
}

bool fnAtLeast(const std::string& a, const std::string& b) {
    const int check = GameMath::fnTextNumberNegativeCheck(a, b);
    return check == 1 || check == 3;
}

// These rows are marked discovered at load whatever the player's progress, so the search for the
// highest pet has to pass over them; the box's large number would otherwise win it.
bool fnIsSpecialPet(ePET_NUMBER n) {
    return n == PET_NUMBER_INERT || n == PET_NUMBER_SPECIAL_BOX;
}

}  // namespace

GameData* GameData::getShareGameData() {
    if (!instance()) {
        instance() = std::make_unique<GameData>();
    }
    return instance().get();
}

void GameData::fnClassDestroy() {
    // Row pointers handed out earlier dangle from here on; the next getShareGameData builds a new
    // object that reads its tables afresh.
    instance().reset();
}

GameData::GameData() {
    // A virtual call in a constructor runs this class's own version, even when a derived object is
    // being built.
    fnCurrentLanguageInit();
}

GameData::~GameData() {
    // The names outlive the object in a static set; clearing them lets the next GameData log an
    // unreadable file again.
    unreadableTables().clear();
}

bool GameData::fnReadTable(const std::string& name, CSVReader& reader) {
    const auto bytes = qm::FileUtils::shared().getDataFromFile(name);
    if (!bytes) {
        fnReportUnreadableTable(name, "missing");
        return false;
    }
    // CSVRead needs NUL-terminated text, which the string supplies. A NUL inside the file would
    // end the table there.
    const std::string text(bytes->begin(), bytes->end());
    if (!reader.CSVRead(text.c_str())) {
        fnReportUnreadableTable(name, "empty");
        return false;
    }
    return true;
}

void GameData::fnCurrentLanguageInit() {
    const std::string& device = qm::Application::shared().getCurrentLanguageCode();
    if (device == "es" || device == "pt" || device == "zh") {
        // The answer does not change the choice.
        GameNativeBridge::getShareGameNativeBridge()->fnCurrentCountry();
    }
    // The condition groups as ("en" or "ko") ? device : "en": "ko" stays as it is, while "fr" and
    // "es" become "en".
    currentLanguage_ = device == "en" || device == "ko" ? device : "en";
    GameLabelMgr::getShareGameLabelMgr()->fnSetCurrentLanguage(currentLanguage_);
}

void GameData::fnReadLanguageData() {
    if (!languageRows_.empty()) {
        return;
    }
    const std::string path = qm::format("language/Language_%s.csv", currentLanguage_.c_str());
    // Each text lookup retries an unreadable file, so without this test the line would be logged
    // at every lookup.
    if (!unreadableTables().contains(path)) {
        qm::log("### fnReadLanguageData read file %s ###", path.c_str());
    }
    CSVReader reader;
    if (!fnReadTable(path, reader)) {
        return;
    }
    for (int i = 1; i < reader.getRowCount(); ++i) {
        tagLanguageData row{reader.getDataInt(i, "Index"), fnTextOrEmpty(reader, i, "Text")};
        // A dropped row reads the same as an empty one, since a missing index also gives "". Where
        // an index is repeated, the first row with text wins.
        if (!row.text.empty()) {
            languageRows_.push_back(std::move(row));
        }
    }
}

std::string GameData::fnFindLanguageByIndex(int n) {
    fnReadLanguageData();
    for (const tagLanguageData& row : languageRows_) {
        if (row.index == n) {
            return row.text;
        }
    }
    return "";
}

std::string GameData::fnFillText(const std::string& text, const std::string& placeholder,
                                 const std::string& value) {
    // find would report an empty placeholder at position 0 and put value in front of the text, so
    // it counts as not found. Filling "%s" with "3" turns "%s of %s" into "3 of %s".
    const std::size_t at = placeholder.empty() ? std::string::npos : text.find(placeholder);
    if (at == std::string::npos) {
        return text;
    }
    return text.substr(0, at) + value + text.substr(at + placeholder.size());
}

void GameData::fnTileOpenNumberRead() {
    if (!tileRows_.empty()) {
        return;
    }
    CSVReader reader;
    if (!fnReadTable("data/tile_open_number.csv", reader)) {
        return;
    }
    for (int i = 1; i < reader.getRowCount(); ++i) {
        for (int k = 0; k < kFieldColumns; ++k) {
            // The columns are headed "0" to "9" and the row below the header is y = 0: table row 3
            // under "4" becomes the cell (4, 2). A blank or missing cell is stored as 0, not as
            // kNoFieldCell.
            const std::string header = qm::format("%d", k);
            tileRows_.push_back({qm::Vec2(static_cast<float>(k), static_cast<float>(i - 1)),
                                 reader.getDataInt(i, header.c_str())});
        }
    }
}

int GameData::fnGetTileOpenNumberAtMapPos(qm::Vec2 pos) {
    fnTileOpenNumberRead();
    for (const tagTILEOPENNUMBER& cell : tileRows_) {
        if (cell.mapPosition == pos) {
            return cell.openNumber;
        }
    }
    // Also the answer when the table could not be read.
    return kNoFieldCell;
}

void GameData::fnTileOpenNumberDestroy() {
    // The swap gives the memory back, which clear() need not do. The next lookup reads the file
    // again.
    std::vector<tagTILEOPENNUMBER>().swap(tileRows_);
}

void GameData::fnPetDataRead() {
    if (!petRows_.empty()) {
        return;
    }
    CSVReader reader;
    if (!fnReadTable("data/petdata.csv", reader)) {
        return;
    }
    GameUserData* user = GameUserData::getShareGameUserData();
    for (int i = 1; i < reader.getRowCount(); ++i) {
        auto pet = std::make_unique<tagPETDATA>();
        pet->number = static_cast<ePET_NUMBER>(reader.getDataInt(i, "index"));
        pet->nameText = reader.getDataInt(i, "petName");
        pet->shopNameText = reader.getDataInt(i, "petName_Shop");
        pet->scale = static_cast<float>(reader.getDataVal(i, "scale"));
        pet->descriptionText = reader.getDataInt(i, "petText");
        pet->arrivalPeriod = reader.getDataInt(i, "get_timer");
        pet->mergeEXP = fnTextOrEmpty(reader, i, "exp");
        pet->coinValue = fnTextOrEmpty(reader, i, "add_cash");
        pet->saleValue = fnTextOrEmpty(reader, i, "sell_cash");
        pet->soldCount = qm::SettingsStore::shared().getIntegerForKey(qm::format("Garbage_%d", pet->number));
        for (int k = 0; k < tagPETDATA::kPriceCount; ++k) {
            // An absent or "-1" price still takes its place as "", so prices[k] always belongs to
            // buy_cash_k.
            pet->prices.push_back(fnTextOrEmpty(reader, i, qm::format("buy_cash_%d", k).c_str()));
        }
        pet->purchaseCount = user->fnGetPetNumberOfPurchases(pet->number);
        if (const char* skeleton = reader.getDataChar(i, "pet_filename")) {
            // The path has no extension because one name serves two files: GamePopupTutorial adds
            // ".json" and ".atlas" to it.
            pet->skeletonName = qm::format("game/merge/pet/%s", skeleton);
        }
        if (const char* picture = reader.getDataChar(i, "pet_ui_bg")) {
            pet->pictureName = qm::format("%s.png", picture);
        }
        if (const char* gauge = reader.getDataChar(i, "pet_ui_gage")) {
            pet->gaugeImageName = qm::format("%s.png", gauge);
        }
        if (const char* box = reader.getDataChar(i, "randombox")) {
            pet->boxRewards = fnParseBoxRewards(box);
        }
        pet->discovered = pet->number < 2 || pet->number == PET_NUMBER_SPECIAL_BOX;
        petRows_.push_back(std::move(pet));
    }
    // Saved progress is a single number, so it opens every pet up to it: with 5 stored, pets 2 to
    // 5 join those opened above.
    const int highestStored = user->fnMaximumOpenPetIndex();
    for (const auto& pet : petRows_) {
        if (pet->number <= highestStored) {
            pet->discovered = true;
        }
    }
    // This comes last because it looks pets up in petRows_ and then picks the highest discovered
    // one, so both the rows and the discovered flags must be complete.
    fnEncyclopediaVIew(user->fnEncyclopediaVIewLoad().c_str());
}

tagPETDATA* GameData::fnFindPet(ePET_NUMBER n) const {
    for (const auto& pet : petRows_) {
        if (pet->number == n) {
            return pet.get();
        }
    }
    return nullptr;
}

tagPETDATA* GameData::fnHighestDiscoveredPet() const {
    tagPETDATA* highest = nullptr;
    for (const auto& pet : petRows_) {
        if (pet->discovered && !fnIsSpecialPet(pet->number) &&
            (highest == nullptr || pet->number > highest->number)) {
            highest = pet.get();
        }
    }
    return highest;
}

tagPETDATA* GameData::fnFindPetDataAtIndex(ePET_NUMBER n) {
    fnPetDataRead();
    return fnFindPet(n);
}

std::vector<tagPETDATA*> GameData::fnGetPetData() {
    fnPetDataRead();
    std::vector<tagPETDATA*> pets;
    for (const auto& pet : petRows_) {
        pets.push_back(pet.get());
    }
    return pets;
}

tagPETDATA* GameData::fnMaximumOpenPetData() {
    fnPetDataRead();
    return fnHighestDiscoveredPet();
}

void GameData::fnEncyclopediaVIew(const char* list) {
    // The check must come before the split, as a string_view cannot be made from null.
    if (list == nullptr) {
        return;
    }
    for (const std::string_view piece : fnSplitPieces(list, '#')) {
        // Uses the lookup that does not read the table, as this runs inside fnPetDataRead. Flags
        // are only set here, so a list adds to what is already seen, and numbers without a row are
        // passed over.
        if (tagPETDATA* pet = fnFindPet(static_cast<ePET_NUMBER>(qm::parseIntLenient(piece)))) {
            pet->seen = true;
        }
    }
    const tagPETDATA* highest = fnHighestDiscoveredPet();
    // Only the highest discovered pet counts: an unseen pet below it does not raise the notice,
    // and nothing here lowers it.
    if (highest != nullptr && !highest->seen) {
        GameBase::getShareGameBase()->setEncyclopediaNewOpen(true);
    }
}

void GameData::fnEncyclopediaVIewSave() {
    // Reading first brings in the stored flags; without it, a save made before any pet lookup
    // would write an empty list.
    fnPetDataRead();
    std::string list;
    for (const auto& pet : petRows_) {
        if (pet->seen) {
            // Pets 1, 2 and 5 seen give "1#2#5", the form that fnEncyclopediaVIew reads back.
            list += (list.empty() ? "" : "#") + qm::format("%d", pet->number);
        }
    }
    GameUserData::getShareGameUserData()->fnEncyclopediaVIewSave(list);
}

void GameData::fnLevelInfoRead() {
    if (!levelRows_.empty()) {
        return;
    }
    CSVReader reader;
    if (!fnReadTable("data/leveldata.csv", reader)) {
        return;
    }
    for (int i = 1; i < reader.getRowCount(); ++i) {
        auto level = std::make_unique<tagLEVELDATA>();
        level->level = reader.getDataInt(i, "level");
        level->exp = fnTextOrEmpty(reader, i, "exp");
        // Exactly 1 sets the flag; 2, 1.5 or an absent cell leaves it false.
        level->addslot = reader.getDataVal(i, "addslot") == 1.0;
        levelRows_.push_back(std::move(level));
    }
}

int GameData::fnCurrentLevelSpan() {
    fnLevelInfoRead();
    const std::string exp = GameUserData::getShareGameUserData()->getEXP();
    // Writing n + 1 < size() keeps an empty table out of the loop, where size() - 1 would wrap
    // round to a huge number. The first fitting span wins, so the thresholds must rise down the
    // table: with 0, 100 and 250, an EXP of 120 gives n = 1.
    for (std::size_t n = 0; n + 1 < levelRows_.size(); ++n) {
        if (fnAtLeast(exp, levelRows_[n]->exp) && fnAtLeast(levelRows_[n + 1]->exp, exp)) {
            return static_cast<int>(n);
        }
    }
    return -1;
}

tagLEVELDATA* GameData::fnCurrentLevel() {
    // This call must come before the emptiness test, because it is what reads the table.
    const int n = fnCurrentLevelSpan();
    if (levelRows_.empty()) {
        return nullptr;
    }
    // With rows held, -1 is taken as being past the last threshold, so the last row is the level.
    return n >= 0 ? levelRows_[static_cast<std::size_t>(n)].get() : levelRows_.back().get();
}

std::vector<tagLEVELDATA*> GameData::fnGetLevelData() {
    fnLevelInfoRead();
    std::vector<tagLEVELDATA*> levels;
    levels.reserve(levelRows_.size());
    for (const auto& level : levelRows_) {
        levels.push_back(level.get());
    }
    return levels;
}

std::string GameData::fnCurrentNeedEXPLevel() {
    const int n = fnCurrentLevelSpan();
    if (n < 0) {
        return "0";
    }
    const auto at = static_cast<std::size_t>(n);
    // This is the length of the whole span, not what is left of it: between 100 and 250 the result
    // is "150" at any EXP. Row at + 1 exists because fnCurrentLevelSpan returns only an n with a
    // row after it.
    return GameMath::fnTextNumberCalculator(levelRows_[at + 1]->exp, levelRows_[at]->exp, CALC_SUBTRACT);
}
