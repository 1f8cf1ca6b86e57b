#pragma once

#include "drive/TutorialPlayer.h"
#include "tests/support/GameHarness.h"

namespace qm::test {

// The player of the tutorial over a test's harness.
class TutorialPlayer : public drive::TutorialPlayer {
public:
    explicit TutorialPlayer(GameHarness& harness) : drive::TutorialPlayer(harness.session()) {}
};

}  // namespace qm::test
