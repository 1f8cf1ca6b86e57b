// Repeats under steps far longer than their rounds: a step plays out at most kMaxRoundsPerStep
// rounds and skips the rest in closed form, ending in the place of its round the time gives.
#include <cmath>
#include <limits>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionFixture.h"

namespace qm::test {
namespace {

constexpr float kRound = 0.25f;
constexpr unsigned kMaxRounds = RepeatForever::kMaxRoundsPerStep;
static_assert(Repeat::kMaxRoundsPerStep == kMaxRounds);

// Rounds of kRound seconds that each end in a call and move the node 1 to the right.
class RepeatBound : public ActionTest {
protected:
    RefPtr<FiniteTimeAction> countedRound() {
        return Sequence::create(
            {MoveBy::create(kRound, Vec2(1.0f, 0.0f)), CallFunc::create([this] { ++calls_; })});
    }
    // A step of `rounds` rounds and `extra` seconds more.
    void stepRounds(double rounds, float extra = 0.0f) {
        frames(1, static_cast<float>(rounds * kRound) + extra);
    }

    int calls_ = 0;
};

TEST_F(RepeatBound, RepeatForeverPlaysEveryRoundUpToTheBoundAndTheLastOnesBeyondIt) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(countedRound().get()));
    // Exactly the bound: every round is played, the last one ends exactly with the step.
    stepRounds(kMaxRounds);
    EXPECT_EQ(calls_, static_cast<int>(kMaxRounds));
    EXPECT_FLOAT_EQ(node->getPositionX(), static_cast<float>(kMaxRounds));
    // The next round starts at its beginning: a step of one round ends it.
    stepRounds(1);
    EXPECT_EQ(calls_, static_cast<int>(kMaxRounds) + 1);

    // Past the bound: the last kMaxRounds rounds are played and the step ends 0.125 s into a round.
    calls_ = 0;
    stepRounds(kMaxRounds + 1000.0, 0.125f);
    EXPECT_EQ(calls_, static_cast<int>(kMaxRounds));
    stepRounds(0, 0.125f);
    EXPECT_EQ(calls_, static_cast<int>(kMaxRounds) + 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(RepeatBound, RepeatForeverReturnsFromAnyStep) {
    struct Case {
        const char* name;
        float dt;
        int calls;  // in that one step
    };
    // 1e30 s is a whole number of rounds of 0.25 s: the step ends where a round ends.
    const Case cases[] = {
        {"1e30", 1e30f, static_cast<int>(kMaxRounds)},
        {"float max", std::numeric_limits<float>::max(), static_cast<int>(kMaxRounds)},
        {"infinity", std::numeric_limits<float>::infinity(), 0},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_ = 0;
        Node* node = addNode();
        node->runAction(RepeatForever::create(countedRound().get()));
        frames(1, c.dt);
        EXPECT_EQ(calls_, c.calls);
        EXPECT_TRUE(std::isfinite(node->getPositionX()));
        // Ordinary frames go on from the start of a round.
        frames(15);
        EXPECT_EQ(calls_, c.calls + 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        node->stopAllActions();
    }
}

TEST_F(RepeatBound, RepeatOfAnyCountEndsInTheStepThatCompletesIt) {
    struct Case {
        const char* name;
        unsigned times;
        float dt;
        int calls;
    };
    const Case cases[] = {
        {"the bound, its exact duration", kMaxRounds, static_cast<float>(kMaxRounds * kRound),
         static_cast<int>(kMaxRounds)},
        {"one past the bound", kMaxRounds + 1, static_cast<float>((kMaxRounds + 1) * kRound),
         static_cast<int>(kMaxRounds)},
        {"every unsigned, 1e30 s", std::numeric_limits<unsigned>::max(), 1e30f, static_cast<int>(kMaxRounds)},
        {"every unsigned, infinity", std::numeric_limits<unsigned>::max(),
         std::numeric_limits<float>::infinity(), static_cast<int>(kMaxRounds)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_ = 0;
        Node* node = addNode();
        node->runAction(Repeat::create(countedRound().get(), c.times));
        frames(1, c.dt);
        EXPECT_EQ(calls_, c.calls);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(RepeatBound, RepeatPastTheBoundGoesOnFromThePlaceInItsRound) {
    Node* node = addNode();
    node->runAction(Repeat::create(countedRound().get(), std::numeric_limits<unsigned>::max()));
    stepRounds(kMaxRounds + 10.0, 0.125f);
    EXPECT_EQ(calls_, static_cast<int>(kMaxRounds));
    // Half a round was left: a step that lands exactly on its end finishes it, and no more.
    stepRounds(0, 0.125f);
    EXPECT_EQ(calls_, static_cast<int>(kMaxRounds) + 1);
    stepRounds(1);
    EXPECT_EQ(calls_, static_cast<int>(kMaxRounds) + 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

}  // namespace
}  // namespace qm::test
