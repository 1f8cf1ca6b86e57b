#include "engine/host/HostCallbackQueue.h"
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
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
    static HostCallbackQueue& queue() { return HostCallbackQueue::shared(); }
    HostCallbackQueue::Effect note(const std::string& what) {
        return [this, what] { ran_.push_back(what); };
    }
    std::vector<std::string> ran_;
};

TEST_F(HostCallbackQueueTest, RunsEffectsInPostingOrderOnceAndOnlyWhenTheirFramesHavePassed) {
    queue().post(note("a"));
    queue().post(note("later"), 2);
    queue().post(note("b"), 0);
    queue().post(note("next"), 1);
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
    constexpr int kPosts = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> runners;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                queue().post([&seen, &runners, t, i] {
                    seen[static_cast<std::size_t>(t)].push_back(i);
                    runners.push_back(std::this_thread::get_id());
                });
            }
            ++finished;
        });
    }
    while (finished.load() < kThreads) {
        queue().runDue();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    queue().runDue();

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

}  // namespace
}  // namespace qm
