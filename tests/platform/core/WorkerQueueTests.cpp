#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/WorkerQueue.h"

namespace pebble {
namespace {

TEST(WorkerQueueTest, JobsRunInOrderOffThisThreadAndCompletionsOnlyWhereAsked) {
  WorkerQueue queue(WorkerQueue::Mode::THREAD);
  const std::thread::id here = std::this_thread::get_id();
  std::vector<int> ran;  // written by the worker only, read after WaitIdle
  std::atomic<bool> offThread{true};
  std::vector<int> completed;
  // The worker waits until all 50 are queued, so the job posted from the first one lands after them.
  std::atomic<bool> allPosted{false};
  queue.Post([&] {
    while (!allPosted) std::this_thread::yield();
  });
  for (int i = 0; i < 50; ++i) {
    queue.Post(
        [&, i] {
          if (std::this_thread::get_id() == here) offThread = false;
          ran.push_back(i);
          // A job posting a job: it runs after what was already queued.
          if (i == 0) queue.Post([&] { ran.push_back(100); });
        },
        i % 10 == 0 ? WorkerQueue::Job([&, i] {
          EXPECT_EQ(std::this_thread::get_id(), here);
          completed.push_back(i);
        })
                    : WorkerQueue::Job());
  }
  allPosted = true;
  queue.WaitIdle();
  queue.WaitIdle();  // the job posted from a job
  EXPECT_TRUE(offThread);
  ASSERT_EQ(ran.size(), 51u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
  EXPECT_EQ(ran.back(), 100);
  EXPECT_TRUE(completed.empty()) << "completions wait for RunCompletions";
  EXPECT_EQ(queue.RunCompletions(), 5);
  EXPECT_EQ(completed, (std::vector<int>{0, 10, 20, 30, 40}));
  EXPECT_EQ(queue.RunCompletions(), 0);
}

TEST(WorkerQueueTest, InlineModeDoesEverythingInsidePost) {
  WorkerQueue queue(WorkerQueue::Mode::INLINE);
  std::string order;
  queue.Post([&] { order += "job "; }, [&] { order += "done "; });
  order += "returned";
  EXPECT_EQ(order, "job done returned");
  EXPECT_EQ(queue.RunCompletions(), 0);
  queue.WaitIdle();  // nothing to wait for
}

TEST(WorkerQueueTest, ShutdownFinishesEveryPostedJobDropsCompletionsAndThenRunsInline) {
  std::atomic<int> finished{0};
  bool completionRan = false;
  auto queue = std::make_unique<WorkerQueue>(WorkerQueue::Mode::THREAD);
  for (int i = 0; i < 3; ++i) {
    queue->Post(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          ++finished;
        },
        [&] { completionRan = true; });
  }
  queue->Shutdown();
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(queue->RunCompletions(), 0);
  EXPECT_FALSE(completionRan);
  int late = 0;
  queue->Post([&] { ++late; });
  EXPECT_EQ(late, 1) << "a job after shutdown is not lost";
  queue.reset();  // a second shutdown is harmless
}

}  // namespace
}  // namespace pebble
