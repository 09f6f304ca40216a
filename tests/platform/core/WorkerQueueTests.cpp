#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/WorkerQueue.h"

namespace pebble {
namespace {

TEST(WorkerQueueTest, JobsOnOneThreadRunInOrderOffThisThreadAndCompletionsOnlyWhereAsked) {
  WorkerQueue queue(WorkerQueue::Mode::THREAD, 1);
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

// Start-up's searches run side by side: each of these jobs finishes only once all of them have started, which a
// queue running one job at a time never lets happen (each wait gives up after a few seconds instead of hanging).
TEST(WorkerQueueTest, APoolRunsAsManyJobsAtOnceAsItHasThreads) {
  WorkerQueue queue(WorkerQueue::Mode::THREAD, 3);
  std::atomic<int> started{0};
  std::vector<std::future<bool>> met;
  met.reserve(3);
  for (int i = 0; i < 3; ++i) {
    met.push_back(queue.Run([&] {
      ++started;
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (started < 3 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
      return started == 3;
    }));
  }
  for (std::future<bool>& m : met) EXPECT_TRUE(m.get());
}

// The stores' writes keep the one-at-a-time order they had on a worker of their own, while other jobs pass them.
TEST(WorkerQueueTest, InOrderJobsNeverOverlapAndKeepTheirOrderWhileOthersRunBeside) {
  WorkerQueue queue(WorkerQueue::Mode::THREAD, 4);
  std::atomic<int> running{0}, most{0};
  std::mutex m;
  std::vector<int> order;
  std::atomic<bool> release{false};
  for (int i = 0; i < 20; ++i) {
    queue.Post(
        [&, i] {
          const int now = ++running;
          most = std::max(most.load(), now);
          if (i == 0) {  // held until an ordinary job has run beside it
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!release && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
          }
          {
            std::lock_guard lock(m);
            order.push_back(i);
          }
          --running;
        },
        {}, WorkerQueue::Order::IN_ORDER);
  }
  queue.Post([&] { release = true; });
  queue.WaitIdle();
  EXPECT_TRUE(release) << "an ordinary job waited behind the in-order ones";
  EXPECT_EQ(most, 1);
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST(WorkerQueueTest, RunHandsBackTheResultOrTheExceptionInEitherMode) {
  for (const WorkerQueue::Mode mode : {WorkerQueue::Mode::THREAD, WorkerQueue::Mode::INLINE}) {
    WorkerQueue queue(mode);
    std::future<int> answer = queue.Run([] { return 42; });
    std::future<void> failure = queue.Run([] { throw std::runtime_error("no"); });
    if (mode == WorkerQueue::Mode::INLINE) {
      EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    }
    EXPECT_EQ(answer.get(), 42);
    EXPECT_THROW(failure.get(), std::runtime_error);
  }
}

// A process forked from one whose queue has started its threads has none of them: its jobs run inline, and its exit
// neither waits for them nor aborts on them.
TEST(WorkerQueueTest, AForkedChildRunsItsJobsInline) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer cannot run a child forked from a threaded process";
#endif
  auto queue = std::make_shared<WorkerQueue>(WorkerQueue::Mode::THREAD, 2);
  queue->Run([] {}).get();  // its threads are running
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);  // a hang is a failure, not a stuck test
    const pid_t self = ::getpid();
    pid_t ranIn = 0;
    queue->Post([&] { ranIn = ::getpid(); });
    queue->WaitIdle();
    queue.reset();
    ::_exit(ranIn == self ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace pebble
