// The one background worker: work that must not hold up a frame (store writes, file saves, decoding ahead) runs
// here, off the frame thread, one job at a time in the order posted.
//
// A job may come with a completion, which runs later on the thread that calls RunCompletions() (the frame thread,
// once a frame), so a job's result reaches the game where the game can use it. Inline mode runs each job and then
// its completion at once inside Post: tests use it when every effect must be done when a call returns, and it is
// the mode of platforms without threads (the browser). A queue whose thread cannot be started runs inline too.
//
// Shutdown (the destructor, or Shutdown()) lets every job already posted finish, takes no new one (a later Post runs
// inline) and joins the thread; completions not yet run are dropped. Jobs must therefore end on their own: bound
// every wait in them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pebble {

class WorkerQueue {
 public:
  enum class Mode { THREAD, INLINE };
  using Job = std::function<void()>;

  explicit WorkerQueue(Mode pMode = DefaultMode());
  ~WorkerQueue();
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;

  // Any thread, jobs included (a job posted from a job runs after the jobs before it).
  void Post(Job pJob, Job pCompletion = {});
  // Runs the completions of the jobs that have ended; returns how many ran.
  int RunCompletions();
  // Blocks until every job posted so far has run (their completions are left for RunCompletions).
  void WaitIdle();
  void Shutdown();
  bool Inline() const { return _Mode == Mode::INLINE; }

  // THREAD, but INLINE where the build has no threads.
  static Mode DefaultMode();

  // The process's queue, made on first use. Holders keep it alive, so a store destroyed after the static still
  // has its worker. SetShared replaces it for later callers (tests choose the mode this way).
  static std::shared_ptr<WorkerQueue> Shared();
  static void SetShared(std::shared_ptr<WorkerQueue> pQueue);
  // The engine calls this at the start of every frame: the shared queue's completions, if it has been made.
  static void RunSharedCompletions();

 private:
  void Loop();

  const Mode _Mode;
  std::mutex _Mutex;
  std::condition_variable _Wake;  // the worker: a job came, or shutdown
  std::condition_variable _Idle;  // WaitIdle: a job ended
  std::deque<Job> _Jobs;
  std::vector<Job> _Completions;  // of ended jobs, in the order they ended
  uint64_t _Posted = 0, _Ended = 0;
  bool _Stopping = false;
  bool _Started = false;
  bool _RunInline = false;  // INLINE, or the thread could not start, or after shutdown
  std::thread _Thread;
};

}  // namespace pebble
