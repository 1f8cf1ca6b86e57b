// The board's save string as the board restores it: the real game boots headless on the generated
// pack with the input stored under "SaveData" and every tile open, leaves the title and plays a
// second, then saves the board again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/SettingsStore.h"
#include "game/board/GamePlayMerge.h"
#include "tests/fuzz/FuzzQuietLog.h"
#include "tests/support/GameHarness.h"

namespace {

constexpr int kEveryTile = 100;
constexpr int kHighestPet = 30;
constexpr int kFramesPlayed = 60;

qm::test::HarnessOptions savedBoard(std::string save) {
    qm::test::HarnessOptions options;
    options.presetStore = [save = std::move(save)](qm::SettingsStore& store) {
        store.setBoolForKey("UserFirstSetting", true);
        store.setIntegerForKey("Tutorial", 10000);
        store.setIntegerForKey("OpenTileNumber", kEveryTile);
        store.setIntegerForKey("MaximumPet", kHighestPet);
        store.setStringForKey("SaveData", save);
    };
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::quietLog();
    qm::test::GameHarness harness(savedBoard(std::string(reinterpret_cast<const char*>(data), size)));
    harness.bootToPlay();
    harness.step(kFramesPlayed);
    if (GamePlayMerge* board = harness.board()) {
        board->fnMergeBoardSave();
    }
    return 0;
}
