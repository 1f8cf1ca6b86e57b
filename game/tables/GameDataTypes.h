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
