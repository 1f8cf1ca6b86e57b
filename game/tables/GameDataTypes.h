#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// A pet number. Any int is a valid value; the named ones are the rows with a meaning of their own.
enum ePET_NUMBER : int {
    PET_NUMBER_INERT = 0,
    PET_NUMBER_BASIC = 1,
    PET_NUMBER_SPECIAL_BOX = 999,
};

// One possible content of the special gift box: the pet and its cumulative upper bound on a roll of
// 0 to 1000.
struct tagPRESENT_BOX_REWORD {
    ePET_NUMBER petNumber = PET_NUMBER_INERT;
    int bound = 0;
};

// One row of the pet table plus the player's values attached to it.
struct tagPETDATA {
    static constexpr int kPriceCount = 40;

    ePET_NUMBER number = PET_NUMBER_INERT;
    int arrivalPeriod = 0;
    int nameText = 0;
    int shopNameText = 0;
    int descriptionText = 0;
    int soldCount = 0;
    float scale = 0.0f;
    int purchaseCount = 0;
    bool discovered = false;
    bool seen = false;
    std::string mergeEXP;
    std::string coinValue;
    std::string skeletonName;
    std::string pictureName;
    std::string gaugeImageName;
    std::string saleValue;
    std::vector<std::string> prices;
    std::vector<tagPRESENT_BOX_REWORD> boxRewards;

    // The price of the next purchase: the purchase count selects it, the last price holds beyond.
    // A negative count (a damaged profile) reads as none bought; a row without a price costs "0".
    std::string fnCurrentPrice() const {
        if (prices.empty()) {
            return "0";
        }
        const std::size_t k = purchaseCount < 0 ? 0 : static_cast<std::size_t>(purchaseCount);
        const std::string& price = k < prices.size() ? prices[k] : prices.back();
        return price.empty() ? "0" : price;
    }
};

// One row of the level table; exp is the cumulative threshold of the level.
struct tagLEVELDATA {
    int level = 0;
    std::string exp;
    bool addslot = false;
};

// One cell of the field table: (column, row) on the board and its place in the opening order.
struct tagTILEOPENNUMBER {
    qm::Vec2 mapPosition;
    int openNumber = 0;
};

// One row of the language table.
struct tagLanguageData {
    int index = 0;
    std::string text;
};

// What a daily mission counts.
enum eDAILY_MISSION_KIND : int {
    DAILY_MISSION_KIND_DAY_START = 1,
    DAILY_MISSION_KIND_PET_ACQUIRED = 2,
    DAILY_MISSION_KIND_MERGE = 3,
    DAILY_MISSION_KIND_PET_ARRIVAL = 4,
    DAILY_MISSION_KIND_GIFT_BOX = 5,
    DAILY_MISSION_KIND_BONUS = 6,
};

// One row of the daily mission table with today's progress.
struct tagDAILYMISSION {
    eDAILY_MISSION_KIND kind = DAILY_MISSION_KIND_DAY_START;
    int count = 0;
    int condition = 0;
    int titleText = 0;
    int sortIndex = 0;
    bool rewarded = false;
    std::string coinMultiplier;
    std::string iconName;

    bool fnIsComplete() const { return count >= condition; }
    bool fnIsClaimable() const { return fnIsComplete() && !rewarded; }
};

// What an achievement counts. Kinds 5 to 14 count placements of the pets 3, 6, ..., 30.
enum eACHIEVEMENT_KIND : int {
    ACHIEVEMENT_KIND_LEVEL = 1,
    ACHIEVEMENT_KIND_MERGE = 2,
    ACHIEVEMENT_KIND_SALE = 3,
    ACHIEVEMENT_KIND_GIFT_BOX = 4,
    ACHIEVEMENT_KIND_FIRST_PET = 5,
    ACHIEVEMENT_KIND_LAST_PET = 14,
};

// One step of an achievement, one row of the achievement table.
struct tagACHIEVEMENTITEM {
    static constexpr int kRewardCoins = 1;
    static constexpr int kRewardBasicPet = 2;

    int rewardType = 0;
    int condition = 0;
    int rewardCount = 0;
    int titleText = 0;
};

// One achievement: every row of its kind, in file order, and the progress on the running step.
struct tagACHIEVEMENTDATA {
    eACHIEVEMENT_KIND kind = ACHIEVEMENT_KIND_LEVEL;
    int count = 0;
    // Steps already rewarded, which is also the index of the running step.
    int currentStep = 0;
    int sortIndex = 0;
    std::vector<tagACHIEVEMENTITEM> steps;

    // The running step; null once every step was rewarded.
    const tagACHIEVEMENTITEM* fnCurrentStep() const {
        if (currentStep < 0 || static_cast<std::size_t>(currentStep) >= steps.size()) {
            return nullptr;
        }
        return &steps[static_cast<std::size_t>(currentStep)];
    }
    bool fnIsClaimable() const {
        const tagACHIEVEMENTITEM* step = fnCurrentStep();
        return step != nullptr && count >= step->condition;
    }
};
