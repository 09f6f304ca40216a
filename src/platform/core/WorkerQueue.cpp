#include "platform/core/WorkerQueue.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace pebble {

WorkerQueue::Mode WorkerQueue::DefaultMode() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return Mode::INLINE;
#else
  return Mode::THREAD;
#endif
}

int WorkerQueue::DefaultThreads() {
  // Start-up posts four leaf fits, two paintings, the pictures' decoding, the sounds' and the font's: four threads
  // take them side by side on a phone's cores without crowding out the frame thread.
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u));
}

WorkerQueue::WorkerQueue(Mode pMode, int pThreads)
    : _Mode(pMode), _MaxThreads(std::max(1, pThreads)), _RunInline(pMode == Mode::INLINE) {}

WorkerQueue::~WorkerQueue() { Shutdown(); }

bool WorkerQueue::ForkedAway() const {
  // Read without the lock: a thread of the parent may have held it at the fork, and nobody there will free it.
  return _Pid != 0 && _Pid != ::getpid();
}

void WorkerQueue::Post(Job pJob, Job pCompletion, Order pOrder) {
  if (ForkedAway()) {
    if (pJob) pJob();
    if (pCompletion) pCompletion();
    return;
  }
  std::unique_lock lock(_Mutex);
  // Threads start on demand: a queue nobody posts to costs none, and one posted to a job at a time costs one.
  if (!_RunInline && !_Stopping && static_cast<int>(_Threads.size()) < _MaxThreads &&
      _Jobs.size() + _InOrder.size() >= static_cast<size_t>(_Waiting)) {
    try {
      _Threads.emplace_back([this] { Loop(); });
      _Pid = ::getpid();
    } catch (const std::system_error&) {
      _RunInline = _Threads.empty();  // with none at all, nothing would ever run
    }
  }
  if (_RunInline || _Stopping) {
    lock.unlock();
    if (pJob) pJob();
    if (pCompletion) pCompletion();
    return;
  }
  ++_Posted;
  (pOrder == Order::IN_ORDER ? _InOrder : _Jobs)
      .push_back([job = std::move(pJob), completion = std::move(pCompletion), this]() mutable {
        if (job) job();
        if (!completion) return;
        std::lock_guard guard(_Mutex);
        _Completions.push_back(std::move(completion));
      });
  lock.unlock();
  _Wake.notify_one();
}

void WorkerQueue::Loop() {
  std::unique_lock lock(_Mutex);
  const auto inOrderReady = [this] { return !_InOrderRunning && !_InOrder.empty(); };
  for (;;) {
    ++_Waiting;
    _Wake.wait(lock, [&] { return _Stopping || !_Jobs.empty() || inOrderReady(); });
    --_Waiting;
    const bool inOrder = inOrderReady();
    if (!inOrder && _Jobs.empty()) return;  // stopping, and every job is taken (a running in-order one takes the rest)
    std::deque<Job>& from = inOrder ? _InOrder : _Jobs;
    Job job = std::move(from.front());
    from.pop_front();
    if (inOrder) _InOrderRunning = true;
    lock.unlock();
    job();
    job = nullptr;  // what the job captured goes before the waiters hear it ended
    lock.lock();
    if (inOrder) {
      _InOrderRunning = false;
      if (!_InOrder.empty()) _Wake.notify_one();
    }
    ++_Ended;
    _Idle.notify_all();
  }
}

int WorkerQueue::RunCompletions() {
  if (ForkedAway()) return 0;
  std::vector<Job> ready;
  {
    std::lock_guard lock(_Mutex);
    ready.swap(_Completions);
  }
  for (Job& completion : ready) completion();
  return static_cast<int>(ready.size());
}

void WorkerQueue::WaitIdle() {
  if (ForkedAway()) return;  // what was posted here ran inline
  std::unique_lock lock(_Mutex);
  const uint64_t target = _Posted;
  _Idle.wait(lock, [&] { return _Ended >= target; });
}

void WorkerQueue::Shutdown() {
  if (ForkedAway()) {
    // The threads are the parent's: there is nothing here to join, and a joinable std::thread may not be destroyed.
    for (std::thread& t : _Threads) new std::thread(std::move(t));
    _Threads.clear();
    (void)_Sync.release();
    return;
  }
  {
    std::lock_guard lock(_Mutex);
    _Stopping = true;
  }
  _Wake.notify_all();
  for (std::thread& t : _Threads) {
    // A job that shuts its own queue down cannot wait for itself.
    if (t.get_id() == std::this_thread::get_id()) {
      t.detach();
    } else {
      t.join();
    }
  }
  std::lock_guard lock(_Mutex);
  _Threads.clear();
  _RunInline = true;
  _Completions.clear();
}

namespace {
std::shared_ptr<WorkerQueue>& TheShared() {
  static std::shared_ptr<WorkerQueue> shared;
  return shared;
}
std::mutex& SharedMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

std::shared_ptr<WorkerQueue> WorkerQueue::Shared() {
  std::lock_guard lock(SharedMutex());
  if (!TheShared()) TheShared() = std::make_shared<WorkerQueue>();
  return TheShared();
}

void WorkerQueue::RunSharedCompletions() {
  std::shared_ptr<WorkerQueue> queue;
  {
    std::lock_guard lock(SharedMutex());
    queue = TheShared();
  }
  if (queue) queue->RunCompletions();
}

void WorkerQueue::SetShared(std::shared_ptr<WorkerQueue> pQueue) {
  std::lock_guard lock(SharedMutex());
  TheShared() = std::move(pQueue);
}

}  // namespace pebble
