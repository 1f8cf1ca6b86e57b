// The stored values the game reads and combines (times, counts, buff end times, amounts): the real
// game boots headless on a profile whose keys the input sets, plays, spends three hours in the
// background, comes back, restarts on the same profile and plays again. Each input line is
// "key=text", stored as text, or "key#number", stored as an int (saturating at the int range).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/NumberParse.h"
#include "engine/storage/SettingsStore.h"
#include "tests/fuzz/FuzzQuietLog.h"
#include "tests/support/GameHarness.h"

namespace {

constexpr int kFramesPlayed = 60;
constexpr std::int64_t kSecondsAway = 3 * 3600;

struct StoredValue {
    std::string key;
    std::string text;
    bool asInt = false;
};

std::vector<StoredValue> storedValues(std::string_view input) {
    std::vector<StoredValue> values;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        const std::size_t split = line.find_first_of("=#");
        if (split != std::string_view::npos && split > 0) {
            values.push_back({std::string(line.substr(0, split)), std::string(line.substr(split + 1)),
                              line[split] == '#'});
        }
    }
    return values;
}

qm::test::HarnessOptions storedProfile(std::vector<StoredValue> values) {
    qm::test::HarnessOptions options;
    options.presetStore = [values = std::move(values)](qm::SettingsStore& store) {
        for (const StoredValue& value : values) {
            if (value.asInt) {
                store.setIntegerForKey(value.key, qm::parseIntLenient(value.text));
            } else {
                store.setStringForKey(value.key, value.text);
            }
        }
    };
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::quietLog();
    qm::test::GameHarness harness(
        storedProfile(storedValues(std::string_view(reinterpret_cast<const char*>(data), size))));
    harness.bootToPlay();
    harness.step(kFramesPlayed);
    harness.background();
    harness.foreground(kSecondsAway);
    harness.step(kFramesPlayed);
    harness.restart();
    harness.bootToPlay();
    harness.step(kFramesPlayed);
    return 0;
}
