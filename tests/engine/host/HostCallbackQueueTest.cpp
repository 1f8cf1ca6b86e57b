/*
 * Exercises the queue that takes effects from several threads and runs them on the thread that
 * calls runDue. The tests post small closures that append to a vector, step runDue by hand as if
 * each call were a frame, and read order and count from the vector. The queue is one shared
 * object, so the fixture resets the engine around each test. The later tests press on its bounds:
 * how many effects may wait, how many one run takes, and how often dropping is logged.
 */
#include "engine/host/HostCallbackQueue.h"

#include "engine/base/Log.h"
#include "tests/support/PlatformSkips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/EngineReset.h"

namespace qm {
namespace {

class HostCallbackQueueTest : public ::testing::Test {
protected:
    // The counts of pending effects and of log lines below rely on this reset leaving both the
    // queue and the history empty.
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
    static HostCallbackQueue& queue() { return HostCallbackQueue::shared(); }
    // The effect keeps a pointer to the fixture, so it must run or be discarded before the test
    // object goes away.
    HostCallbackQueue::Effect note(const std::string& what) {
        return [this, what] { ran_.push_back(what); };
    }
    std::vector<std::string> ran_;
};

TEST_F(HostCallbackQueueTest, RunsEffectsInPostingOrderOnceAndOnlyWhenTheirFramesHavePassed) {
    queue().post(note("a"));
    // The number is how many runs the effect sits out: 0 runs in the first, 1 in the second, 2 in
    // the third. Posted second, this one therefore runs last.
    queue().post(note("later"), 2);
    queue().post(note("b"), 0);
    queue().post(note("next"), 1);
    // An empty effect is not queued, so five posts leave four pending.
    queue().post(nullptr);
    EXPECT_EQ(queue().pending(), 4u);
    queue().runDue();
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b"}));
    queue().runDue();
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b", "next"}));
    queue().runDue();
    EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b", "next", "later"}));
    queue().runDue();
    EXPECT_EQ(ran_.size(), 4u);
    EXPECT_EQ(queue().pending(), 0u);
}

TEST_F(HostCallbackQueueTest, AnEffectThatPostsWaitsForTheNextRun) {
    // The new effect must not join the run in progress, or an effect that always posts itself
    // again would keep one run going forever.
    queue().post([this] {
        ran_.push_back("first");
        queue().post(note("posted while running"));
    });
    queue().runDue();
    EXPECT_EQ(ran_, std::vector<std::string>{"first"});
    queue().runDue();
    EXPECT_EQ(ran_, (std::vector<std::string>{"first", "posted while running"}));
}

// Threads post while the main thread runs the queue: every effect runs once, on the main thread, in
// the order its thread posted it. The effects write plain, unguarded state, which is only safe
// because they all run on the thread that reads it.
TEST_F(HostCallbackQueueTest, EffectsPostedOnOtherThreadsRunOnceOnTheRunningThreadInTheirOrder) {
    QM_SKIP_WITHOUT_THREADS();
    constexpr int kThreads = 4;
    // 4 threads of 500 posts make 2000 effects, fewer than the 4096 named in the drop line, so
    // none is lost even if the main thread gets no turn until the end.
    constexpr int kPosts = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> runners;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                // The thread and post numbers are captured by value because they differ for each
                // effect. The vectors are captured by reference and outlive the effects, since the
                // queue is drained before the test ends.
                queue().post([&seen, &runners, t, i] {
                    seen[static_cast<std::size_t>(t)].push_back(i);
                    runners.push_back(std::this_thread::get_id());
                });
            }
            // Counted after the last post, so once all four are counted nothing more can arrive.
            ++finished;
        });
    }
    while (finished.load() < kThreads) {
        queue().runDue();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Effects may have come in after the last run of the loop above, and one run takes only a
    // limited share, so the rest is drained here.
    while (queue().pending() > 0) {
        queue().runDue();
    }

    std::vector<int> inOrder(kPosts);
    for (int i = 0; i < kPosts; ++i) {
        inOrder[static_cast<std::size_t>(i)] = i;
    }
    for (const std::vector<int>& posts : seen) {
        EXPECT_EQ(posts, inOrder);
    }
    ASSERT_EQ(runners.size(), static_cast<std::size_t>(kThreads * kPosts));
    for (const std::thread::id runner : runners) {
        EXPECT_EQ(runner, std::this_thread::get_id());
    }
}

constexpr const char* kDropLine = "### host callbacks: more than 4096 waiting, the oldest dropped ###";

std::size_t linesOf(const char* line) {
    std::size_t count = 0;
    for (const std::string& written : Log::history()) {
        // The whole line must match, so other log lines do not disturb the count.
        count += written == line ? 1 : 0;
    }
    return count;
}

TEST_F(HostCallbackQueueTest, AFullQueueDropsTheOldestAndARunNeverRunsMoreThanItsShare) {
    constexpr std::size_t kOver = 10;
    std::vector<std::size_t> ran;
    // With 10 posts too many, effects 0 to 9 are dropped and the first to run is number 10, which
    // is kOver.
    for (std::size_t i = 0; i < HostCallbackQueue::kCapacity + kOver; ++i) {
        queue().post([&ran, i] { ran.push_back(i); });
    }
    EXPECT_EQ(queue().pending(), HostCallbackQueue::kCapacity);
    queue().runDue();
    ASSERT_EQ(ran.size(), HostCallbackQueue::kMostPerRun);
    EXPECT_EQ(ran.front(), kOver);
    EXPECT_EQ(linesOf(kDropLine), 1u);
    // The rest run in later runs, in their order; no line more while nothing is dropped.
    while (queue().pending() > 0) {
        const std::size_t before = ran.size();
        queue().runDue();
        EXPECT_LE(ran.size() - before, HostCallbackQueue::kMostPerRun);
    }
    ASSERT_EQ(ran.size(), HostCallbackQueue::kCapacity);
    for (std::size_t i = 0; i < ran.size(); ++i) {
        ASSERT_EQ(ran[i], i + kOver) << i;
    }
    EXPECT_EQ(linesOf(kDropLine), 1u);
}

TEST_F(HostCallbackQueueTest, ExactlyAFullQueueDropsNothingAndDropsAreLoggedOnceUntilTheQueueEmpties) {
    int ran = 0;
    const auto fill = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            queue().post([&ran] { ++ran; });
        }
    };
    fill(HostCallbackQueue::kCapacity);
    EXPECT_EQ(queue().pending(), HostCallbackQueue::kCapacity);
    queue().runDue();
    EXPECT_TRUE(Log::history().empty());
    // Starts the next part with nothing waiting, so that its drops form a new stretch.
    queue().clear();

    // Drops in run after run make one line; a queue that has emptied ends the stretch.
    for (int run = 0; run < 3; ++run) {
        // One more than the capacity drops something in each round, while a run takes only its
        // share, so the queue does not empty in between and the line is not repeated.
        fill(HostCallbackQueue::kCapacity + 1);
        queue().runDue();
    }
    queue().runDue();
    EXPECT_EQ(linesOf(kDropLine), 1u);
    while (queue().pending() > 0) {
        queue().runDue();
    }
    // The queue has been empty since the last drop, so the same overflow is logged again.
    fill(HostCallbackQueue::kCapacity + 1);
    queue().runDue();
    EXPECT_EQ(linesOf(kDropLine), 2u);
}

// A delayed effect keeps its place and its count of runs while a flood waits around it.
TEST_F(HostCallbackQueueTest, ADelayedEffectCountsEveryRunWhileOthersWaitForTheirShare) {
    std::vector<std::string> ran;
    queue().post([&ran] { ran.push_back("delayed"); }, 1);
    // With the delayed effect this makes two shares and one more. The first run takes a share of
    // the flood, the second the delayed effect and all but one of the rest, the third the last
    // one.
    for (std::size_t i = 0; i < 2 * HostCallbackQueue::kMostPerRun; ++i) {
        queue().post([&ran] { ran.push_back("flood"); });
    }
    queue().runDue();
    EXPECT_EQ(ran.size(), HostCallbackQueue::kMostPerRun);
    queue().runDue();
    ASSERT_EQ(ran.size(), 2 * HostCallbackQueue::kMostPerRun);
    EXPECT_EQ(ran.front(), "flood");
    // Due since the second run, it came first in that run, being posted first.
    EXPECT_EQ(ran[HostCallbackQueue::kMostPerRun], "delayed");
    queue().runDue();
    EXPECT_EQ(ran.size(), 2 * HostCallbackQueue::kMostPerRun + 1);
    EXPECT_EQ(queue().pending(), 0u);
}

}  // namespace
}  // namespace qm
