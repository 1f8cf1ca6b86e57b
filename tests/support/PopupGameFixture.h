#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Widget.h"
#include "game/core/GameBase.h"
#include "game/popups/GamePopupMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "tests/support/AssetPackCopy.h"
#include "tests/support/BoardFixture.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NodeTouch.h"

namespace qm::test {

// A returning player at the board with popups at hand: the board of `start`, with `extra` keys
// written to the store before the first boot, and the HUD atlas loaded as the HUD would.
class PopupFixture {
public:
    explicit PopupFixture(const BoardStart& start, const std::function<void(SettingsStore&)>& extra = nullptr)
        : harness(withExtraKeys(start, extra)) {
        harness.bootToPlay();
        GameImageMgr::getShareGameImageMgr()->fnImageFileReadPlist("img/ui/ui.plist", "img/ui/ui.png");
    }

    GamePopupMgr& popups() const { return *GamePopupMgr::getShareGamePopupMgr(); }
    GameBase& root() const { return harness.root(); }
    // Lets an opening or closing animation run to its end.
    void settle() { harness.step(45); }
    void press(const Node* node) {
        ASSERT_NE(node, nullptr);
        harness.tap(worldCentre(node));
    }

    GameHarness harness;

private:
    static HarnessOptions withExtraKeys(const BoardStart& start,
                                        const std::function<void(SettingsStore&)>& extra) {
        HarnessOptions options = boardOptions(start);
        const std::function<void(SettingsStore&)> board = options.presetStore;
        options.presetStore = [board, extra](SettingsStore& store) {
            board(store);
            if (extra) {
                extra(store);
            }
        };
        return options;
    }
};

}  // namespace qm::test
