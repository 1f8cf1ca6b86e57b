#pragma once

#include <map>
#include <string>

// The deployment's configuration: product name, Java class names and Play Games identifiers, read
// once from "data/deployment.cfg". Lines are Key=Value; blank lines and lines starting with '#' are
// skipped, spaces around key and value are dropped, and a later line replaces an earlier one.
class GameConfig {
public:
    static GameConfig* getShareGameConfig();
    static void destroyShareGameConfig();

    GameConfig();
    GameConfig(const GameConfig&) = delete;
    GameConfig& operator=(const GameConfig&) = delete;
    virtual ~GameConfig() = default;

    // "" when the key is absent.
    virtual std::string fnGetValue(const std::string& key) const;

private:
    std::map<std::string, std::string> values_;
};
