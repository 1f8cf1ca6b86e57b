#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/draw/Label.h"
#include "engine/scene/Node.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "tests/support/BoardFixture.h"
#include "tests/support/NodeTouch.h"

namespace qm::test {

// Every label's text under a node, depth first.
inline void collectTexts(const Node& node, std::vector<std::string>& texts) {
    if (const auto* label = dynamic_cast<const Label*>(&node)) {
        texts.push_back(label->getString());
    }
    for (const Node* child : node.getChildren()) {
        collectTexts(*child, texts);
    }
}

inline std::vector<std::string> textsUnder(const Node* node) {
    std::vector<std::string> texts;
    if (node != nullptr) {
        collectTexts(*node, texts);
    }
    return texts;
}

inline bool showsText(const Node* node, const std::string& text) {
    const std::vector<std::string> texts = textsUnder(node);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

inline std::string languageText(int index) {
    return GameData::getShareGameData()->fnFindLanguageByIndex(index);
}

// The progress of the first mission or achievement row of the kind; -1 when no row has it.
template <class Rows, class Kind>
int progressOfKind(const Rows& rows, Kind kind) {
    for (const auto* row : rows) {
        if (row->kind == kind) {
            return row->count;
        }
    }
    return -1;
}

// A returning player's board with twelve tiles and 600 coins, nothing open; popups are opened
// through their openers and touched where a player sees their buttons.
class PopupTest : public ::testing::Test {
protected:
    // A popup has sprung open half a second after its delay.
    static constexpr double kSpringTime = 0.5;

    explicit PopupTest(const BoardStart& start = noTimeAway(12, "600", 1)) : fixture(start) {}

    GameHarness& harness() { return fixture.harness; }
    static GamePopupMgr& popups() { return *GamePopupMgr::getShareGamePopupMgr(); }
    static const std::vector<int>& stack() { return popups().getPopupStack(); }
    template <class T>
    static T* popup(ePOPUP_NUMBER number) {
        return dynamic_cast<T*>(popups().fnFindPopup(number));
    }
    void settle(double delay = 0.0) { harness().runFor(delay + kSpringTime + 0.05); }
    void tap(const Node* node) {
        ASSERT_NE(node, nullptr);
        harness().tap(worldCentre(*node));
    }
    static float screenScale() { return GameMath::fnScreenViewSizeScale(); }

    BoardFixture fixture;
};

}  // namespace qm::test
