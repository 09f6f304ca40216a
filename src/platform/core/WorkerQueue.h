// The one background worker queue: work that must not hold up a frame (store writes, file saves, decoding and
// painting ahead, start-up searches) runs here, off the frame thread, on a small fixed pool of threads.
//
// Jobs start in the order posted, up to threads() at once; a queue of one thread runs them one at a time in that
// order. Jobs posted IN_ORDER (the stores' writes into the data folder) also run one at a time among themselves, in
// the order posted, beside the others.
// A job may come with a completion, which runs later on the thread that calls RunCompletions() (the frame thread,
// once a frame), so a job's result reaches the game where the game can use it. Inline mode runs each job and then
// its completion at once inside Post: tests use it when every effect must be done when a call returns, and it is
// the mode of platforms without threads (the browser). A queue whose first thread cannot be started runs inline
// too, and so does a queue in a process forked from the one that started its threads (they do not exist there).
//
// Shutdown (the destructor, or Shutdown()) lets every job already posted finish, takes no new one (a later Post runs
// inline) and joins the threads; completions not yet run are dropped. Jobs must therefore end on their own: bound
// every wait in them, and never wait in a job for another job (every thread could be waiting).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace pebble {

class WorkerQueue {
 public:
  enum class Mode { THREAD, INLINE };
  enum class Order { ANY, IN_ORDER };
  using Job = std::function<void()>;

  explicit WorkerQueue(Mode pMode = DefaultMode(), int pThreads = DefaultThreads());
  ~WorkerQueue();
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;

  // Any thread, jobs included.
  void Post(Job pJob, Job pCompletion = {}, Order pOrder = Order::ANY);
  // Posts pWork and gives its result (or its exception) as a future, for a caller that must have it before it
  // goes on: wait on it from the frame thread, never from a job.
  template <class F>
  auto Run(F pWork, Order pOrder = Order::ANY) -> std::future<std::invoke_result_t<F&>>;
  // Runs the completions of the jobs that have ended; returns how many ran.
  int RunCompletions();
  // Blocks until every job posted so far has run (their completions are left for RunCompletions).
  void WaitIdle();
  void Shutdown();
  bool Inline() const { return _Mode == Mode::INLINE; }
  int threads() const { return _MaxThreads; }

  // THREAD, but INLINE where the build has no threads.
  static Mode DefaultMode();
  // Enough for the searches and paintings of start-up to run side by side, and no more.
  static int DefaultThreads();

  // The process's queue, made on first use. Holders keep it alive, so a store destroyed after the static still
  // has its worker. SetShared replaces it for later callers (tests choose the mode this way).
  static std::shared_ptr<WorkerQueue> Shared();
  static void SetShared(std::shared_ptr<WorkerQueue> pQueue);
  // The engine calls this at the start of every frame: the shared queue's completions, if it has been made.
  static void RunSharedCompletions();

 private:
  void Loop();
  bool ForkedAway() const;

  // On the heap, so a forked child can leave them be: destroying a condition variable that the parent's threads
  // were waiting on waits for them forever.
  struct Sync {
    std::mutex mutex;
    std::condition_variable wake;  // the workers: a job came, or shutdown
    std::condition_variable idle;  // WaitIdle: a job ended
  };

  const Mode _Mode;
  const int _MaxThreads;
  std::unique_ptr<Sync> _Sync = std::make_unique<Sync>();
  std::mutex& _Mutex = _Sync->mutex;
  std::condition_variable& _Wake = _Sync->wake;
  std::condition_variable& _Idle = _Sync->idle;
  std::deque<Job> _Jobs;
  std::deque<Job> _InOrder;  // IN_ORDER jobs not yet started
  bool _InOrderRunning = false;
  std::vector<Job> _Completions;  // of ended jobs, in the order they ended
  uint64_t _Posted = 0, _Ended = 0;
  int _Waiting = 0;  // threads waiting for a job
  bool _Stopping = false;
  bool _RunInline = false;  // INLINE, or no thread could start, or after shutdown
  int _Pid = 0;             // the process the threads were started in
  std::vector<std::thread> _Threads;
};

template <class F>
auto WorkerQueue::Run(F pWork, Order pOrder) -> std::future<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  auto task = std::make_shared<std::packaged_task<R()>>(std::move(pWork));
  std::future<R> result = task->get_future();
  Post([task] { (*task)(); }, {}, pOrder);
  return result;
}

}  // namespace pebble
