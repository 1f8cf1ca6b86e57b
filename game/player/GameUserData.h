#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "game/tables/GameDataTypes.h"

// Where coins come from (payouts in play, time away, the welcome-back bonus, the balloon's gift,
// sales, missions and achievements) and where they go (pets).
enum class CashFlow { Payout, TimeAway, WelcomeBonus, Balloon, Sale, Reward, Purchase };

enum eBUFF_KIND {
    BUFF_NONE = 0,
    BUFF_AUTO_MERGE = 3,
    BUFF_DOUBLE_COIN = 4,
    BUFF_FAST_ARRIVAL = 5,
    BUFF_BETTER_BOX = 6,
    BUFF_COIN_GIFT = 7,
};

// The player's persistent profile. The most used values are mirrored here; every operation that
// changes one writes its settings key and flushes the store in the same call. The accessors touch
// only the members.
class GameUserData {
public:
    static GameUserData* getShareGameUserData();
    static void destroyShareGameUserData();

    // Sets the in-memory defaults, then loads or creates the stored profile.
    GameUserData();
    GameUserData(const GameUserData&) = delete;
    GameUserData& operator=(const GameUserData&) = delete;

    virtual int getAttenceCount() const { return AttenceCount_; }
    virtual void setAttenceCount(int value) { AttenceCount_ = value; }
    virtual bool getSound() const { return Sound_; }
    virtual void setSound(bool value) { Sound_ = value; }
    virtual bool getNotice() const { return Notice_; }
    virtual void setNotice(bool value) { Notice_ = value; }
    virtual bool getBGM() const { return BGM_; }
    virtual void setBGM(bool value) { BGM_ = value; }
    virtual bool getGoogleLogin() const { return GoogleLogin_; }
    virtual void setGoogleLogin(bool value) { GoogleLogin_ = value; }
    // True when this start began a new day.
    virtual bool getAttence() const { return Attence_; }
    virtual void setAttence(bool value) { Attence_ = value; }
    virtual int getOpenTileNumber() const { return OpenTileNumber_; }
    virtual void setOpenTileNumber(int value) { OpenTileNumber_ = value; }
    virtual std::string getEXP() const { return EXP_; }
    virtual void setEXP(std::string value) { EXP_ = std::move(value); }
    virtual std::string getCash() const { return Cash_; }
    virtual void setCash(std::string value) { Cash_ = std::move(value); }
    virtual eBUFF_KIND getBuffKindAutoMerge() const { return BuffKindAutoMerge_; }
    virtual void setBuffKindAutoMerge(eBUFF_KIND value) { BuffKindAutoMerge_ = value; }
    virtual eBUFF_KIND getBuffKindCoinDouble() const { return BuffKindCoinDouble_; }
    virtual void setBuffKindCoinDouble(eBUFF_KIND value) { BuffKindCoinDouble_ = value; }
    virtual ePET_NUMBER getPetNumber() const { return PetNumber_; }
    virtual void setPetNumber(ePET_NUMBER value) { PetNumber_ = value; }
    virtual bool getTodayFirstBuff() const { return TodayFirstBuff_; }
    virtual void setTodayFirstBuff(bool value) { TodayFirstBuff_ = value; }
    virtual ~GameUserData() = default;

    // Loads the profile, or writes a fresh one on the first start; counts a new day and restores
    // the random-buff timers of the root from their stored end times.
    void fnUserDataFirstSetting();

    void fnSetSoundOnOff(bool on);
    void fnSetBGMOnOff(bool on);
    void fnSetNoticeOnOff(bool on);
    // Records today as the last counted day.
    void fnAttendanceDayUpdate();
    void fnOpenTileNumberUpdate();
    void fnUpgradeEXP(std::string amount);

    // Adds amount to the coins, or spends it when the coins cover it; stores the coins either way.
    // The flow says where the coins come from or go to, for the cash listener.
    void fnUpdateCash(std::string amount, bool add, CashFlow flow);
    // Told of every change of the coins, with its amount and flow (one listener; empty for none).
    static void setCashListener(std::function<void(CashFlow, const std::string&)> listener);
    // The short display form of an amount: up to 999 as it is, then 1.0K ... 999.9Nod, one digit
    // after the point cut, not rounded. Amounts past the last suffix keep it with a longer integer
    // part; amounts below 1 show "0".
    std::string fnGetCashString(std::string amount) const;

    int fnGetPetNumberOfPurchases(ePET_NUMBER number) const;
    void fnPetNumberOfPurchasesSave(ePET_NUMBER number, int count);
    void fnBuyPetCumulativeNumber();
    // Raises the basic pet; a number not above the current one changes nothing.
    void fnPetNumberUpdate(ePET_NUMBER number);

    void fnBallonRewardCoin();
    void fnAutoCreateTimeDecrease();
    void fnRandomBoxPercentageUpgrade();

    void fnEncyclopediaVIewSave(std::string seen);
    std::string fnEncyclopediaVIewLoad() const;
    int fnMaximumOpenPetIndex() const;

    // The board's save string: stores it under "SaveData", raises "MaximumPet" to the highest
    // discovered pet, flushes, then stores "SaveTime" and flushes again.
    void fnMergeSaveData(const std::string& save);
    // The value of "SaveData"; empty when absent.
    std::string fnMergeLoadData() const;
    // Stores the current time under "SaveTime" and flushes.
    void fnMergeTimeSave();
    // The value of "SaveTime"; 0 when absent or not a whole number.
    std::int64_t fnLastMergeSaveTime() const;

    // After a return from the background: the random-buff timers lose the time spent away. With no
    // pause recorded, or a clock that reads earlier than at the pause, they keep their values.
    void fnResumeBuffTimeUpdate();

private:
    void fnFirstStart();
    void fnLaterStart();
    void fnRestoreBuffTimers();
    void fnTakeTodayFirstBuff();

    int AttenceCount_ = 0;
    bool Sound_ = true;
    bool Notice_ = true;
    bool BGM_ = true;
    bool GoogleLogin_ = false;
    bool Attence_ = false;
    int OpenTileNumber_ = 0;
    std::string EXP_ = "0";
    std::string Cash_ = "600";
    eBUFF_KIND BuffKindAutoMerge_ = BUFF_NONE;
    eBUFF_KIND BuffKindCoinDouble_ = BUFF_NONE;
    ePET_NUMBER PetNumber_ = PET_NUMBER_BASIC;
    bool TodayFirstBuff_ = false;
    int BuyPetCumulativeNumber_ = 0;
};
