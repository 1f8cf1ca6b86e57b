#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/tables/GameDataTypes.h"

class CSVReader;

// The game's read-only tables: texts, the field, pets and levels. Each table is read from its file
// on first use; the rows belong to GameData and lookups hand out plain pointers to them.
class GameData {
public:
    static GameData* getShareGameData();
    static void fnClassDestroy();

    // Runs the language choice only; the tables are read when first asked for.
    GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;
    virtual ~GameData();

    virtual void fnCurrentLanguageInit();
    // Reads the current language's file when no text is held yet.
    virtual void fnReadLanguageData();
    // "" when no row holds the index.
    virtual std::string fnFindLanguageByIndex(int n);

    virtual void fnTileOpenNumberRead();
    // -999 when the field has no cell at pos.
    virtual int fnGetTileOpenNumberAtMapPos(qm::Vec2 pos);
    virtual void fnTileOpenNumberDestroy();

    virtual void fnPetDataRead();
    virtual tagPETDATA* fnFindPetDataAtIndex(ePET_NUMBER n);
    virtual std::vector<tagPETDATA*> fnGetPetData();
    // The discovered pet with the largest number, the special rows 0 and 999 aside.
    virtual tagPETDATA* fnMaximumOpenPetData();
    // Restores the seen flags from a "#"-joined list of pet numbers.
    virtual void fnEncyclopediaVIew(const char* list);
    virtual void fnEncyclopediaVIewSave();

    virtual void fnLevelInfoRead();
    virtual tagLEVELDATA* fnCurrentLevel();
    // EXP from the current level's threshold to the next one; "0" past the last level.
    virtual std::string fnCurrentNeedEXPLevel();

private:
    static bool fnReadTable(const std::string& name, CSVReader& reader);
    // Lookups on the rows as they are, without reading the table.
    tagPETDATA* fnFindPet(ePET_NUMBER n) const;
    tagPETDATA* fnHighestDiscoveredPet() const;
    // The n whose thresholds n and n + 1 hold the player's EXP; -1 when none does.
    int fnCurrentLevelSpan();

    std::vector<tagLanguageData> languageRows_;
    std::string currentLanguage_;
    std::vector<tagTILEOPENNUMBER> tileRows_;
    std::vector<std::unique_ptr<tagPETDATA>> petRows_;
    std::vector<std::unique_ptr<tagLEVELDATA>> levelRows_;
};
