#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/tables/GameDataTypes.h"

class CSVReader;

// The game's read-only tables: texts, the field, pets, levels, daily missions and achievements.
// Each table is read from its file on first use; the rows belong to GameData and lookups hand out
// plain pointers to them. The progress of missions and achievements lives in the settings store.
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
    // A language text with its first `placeholder` ("%d" or "%s") replaced by value. Texts are never
    // used as formats: any other "%" stays as it stands, and a text without the placeholder comes
    // back unchanged.
    static std::string fnFillText(const std::string& text, const std::string& placeholder,
                                  const std::string& value);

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
    // Every level row, in table order.
    virtual std::vector<tagLEVELDATA*> fnGetLevelData();
    // EXP from the current level's threshold to the next one; "0" past the last level.
    virtual std::string fnCurrentNeedEXPLevel();

    // Reads the daily missions with today's progress; on the day's first start the progress begins
    // afresh and the day is recorded as counted. Every daily operation reads first when no row is
    // held.
    virtual void fnDailyMissionDataRead();
    virtual std::vector<tagDAILYMISSION*> fnGetDailyMissionData();
    virtual tagDAILYMISSION* fnGetDailyMissionDataAtSortIndex(int i);
    // Adds n (ignored below 1) to the first mission of the kind.
    virtual void fnDailyMissionConditionCountUpdata(eDAILY_MISSION_KIND kind, int n);
    // Pays base times the multiplier for the first mission of the kind when it is claimable.
    virtual void fnDailyMissionReward(eDAILY_MISSION_KIND kind, std::string base);
    virtual void fnDailyMissionAllReward(std::string base);
    virtual bool fnDailytMissionDotVisible();

    virtual void fnAchievementDataRead();
    virtual std::vector<tagACHIEVEMENTDATA*> fnGetAchievementData();
    virtual tagACHIEVEMENTDATA* fnGetAchievementDataAtSortIndex(int i);
    virtual void fnAchievementCountUpdate(eACHIEVEMENT_KIND kind, int n);
    // Counts one placement of the pets 3, 6, ..., 30; any other pet counts nothing.
    virtual void fnAchievementCountUpdateAtPet(tagPETDATA* pet);
    // Pays the running step of the first achievement of the kind that has one, when claimable.
    virtual void fnAchievementRewardUpdate(eACHIEVEMENT_KIND kind, std::string base);
    virtual void fnAchievementAllRewardUpdate(std::string base);
    virtual bool fnAchievementMissionDotVisible();

private:
    static bool fnReadTable(const std::string& name, CSVReader& reader);
    // Lookups on the rows as they are, without reading the table.
    tagPETDATA* fnFindPet(ePET_NUMBER n) const;
    tagPETDATA* fnHighestDiscoveredPet() const;
    // The n whose thresholds n and n + 1 hold the player's EXP; -1 when none does.
    int fnCurrentLevelSpan();

    tagDAILYMISSION* fnFindDailyMission(eDAILY_MISSION_KIND kind);
    // Pays a complete, unrewarded mission and marks every row of its kind rewarded; false when it is
    // not claimable.
    bool fnPayDailyMission(tagDAILYMISSION& mission, const std::string& base);
    tagACHIEVEMENTDATA* fnFindAchievement(eACHIEVEMENT_KIND kind);
    // Pays a claimable running step and starts the next one; false when there is none to pay.
    static bool fnPayAchievementStep(tagACHIEVEMENTDATA& achievement, const std::string& base);
    // The number of the current level; fallback when the level table has no row for the player.
    int fnCurrentLevelNumber(int fallback);

    std::vector<tagLanguageData> languageRows_;
    std::string currentLanguage_;
    std::vector<tagTILEOPENNUMBER> tileRows_;
    std::vector<std::unique_ptr<tagPETDATA>> petRows_;
    std::vector<std::unique_ptr<tagLEVELDATA>> levelRows_;
    std::vector<std::unique_ptr<tagDAILYMISSION>> dailyMissionRows_;
    std::vector<std::unique_ptr<tagACHIEVEMENTDATA>> achievementRows_;
};
