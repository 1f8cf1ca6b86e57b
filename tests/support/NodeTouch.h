#pragma once

#include <string>
#include <variant>
#include <vector>

#include "drive/ScreenPoint.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "tests/support/GameHarness.h"

namespace qm::test {

// Where a player's finger lands on a node: the centre of its box, in world space.
inline Vec2 worldCentre(const Node& node) {
    return drive::worldCentre(node);
}

inline Vec2 worldCentre(const Node* node) {
    return drive::worldCentre(*node);
}

inline void tapNode(GameHarness& harness, const Node& node) {
    harness.tap(worldCentre(node));
}

// The values the game sent to analytics under one event name, in order.
inline std::vector<std::string> analyticsValues(const GameHarness& harness, const std::string& event) {
    std::vector<std::string> values;
    for (const JavaCall& call : harness.hostCalls("fnFirebaseLogJNI")) {
        if (std::get<std::string>(call.args.at(0)) == event) {
            values.push_back(std::get<std::string>(call.args.at(2)));
        }
    }
    return values;
}

// A settings-store preset made of two: the base one, then the test's own keys over it.
inline HarnessOptions withStoreKeys(HarnessOptions options, std::function<void(SettingsStore&)> keys) {
    options.presetStore = [base = options.presetStore, keys = std::move(keys)](SettingsStore& store) {
        if (base) {
            base(store);
        }
        keys(store);
    };
    return options;
}

}  // namespace qm::test
