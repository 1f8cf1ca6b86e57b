/*
 * Reads a text file of key=value lines into a map when the shared instance is first asked for, and
 * answers lookups from that map. Blank lines, lines starting with # and lines without an equals
 * sign are skipped. Destroying the instance makes the next request read the file again.
 */
#include "game/platform/GameConfig.h"

#include <memory>
#include <string_view>

#include "engine/storage/FileUtils.h"

namespace {

constexpr const char* kConfigFile = "data/deployment.cfg";

std::unique_ptr<GameConfig>& instance() {
    static std::unique_ptr<GameConfig> shared;
    return shared;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

}  // namespace

GameConfig* GameConfig::getShareGameConfig() {
    if (!instance()) {
        instance() = std::make_unique<GameConfig>();
    }
    return instance().get();
}

void GameConfig::destroyShareGameConfig() {
    instance().reset();
}

GameConfig::GameConfig() {
    const std::string text = qm::FileUtils::shared().getStringFromFile(kConfigFile);
    // The views below point into text; the map stores its own copies, so it outlives them.
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // Only the first equals sign splits, so "a = b=c" gives key "a" and value "b=c".
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        if (!key.empty()) {
            // A repeated key takes its last value.
            values_.insert_or_assign(std::string(key), std::string(trimmed(line.substr(equals + 1))));
        }
    }
}

std::string GameConfig::fnGetValue(const std::string& key) const {
    const auto it = values_.find(key);
    // A key that is absent and one with an empty value look the same to the caller.
    return it == values_.end() ? std::string() : it->second;
}
