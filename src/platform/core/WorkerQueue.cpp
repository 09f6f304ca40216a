#include "platform/core/WorkerQueue.h"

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

WorkerQueue::WorkerQueue(Mode pMode) : _Mode(pMode), _RunInline(pMode == Mode::INLINE) {}

WorkerQueue::~WorkerQueue() { Shutdown(); }

void WorkerQueue::Post(Job pJob, Job pCompletion) {
  std::unique_lock lock(_Mutex);
  if (!_RunInline && !_Started) {
    // Started on first use: a queue nobody posts to costs no thread.
    try {
      _Thread = std::thread([this] { Loop(); });
      _Started = true;
    } catch (const std::system_error&) {
      _RunInline = true;
    }
  }
  if (_RunInline || _Stopping) {
    lock.unlock();
    if (pJob) pJob();
    if (pCompletion) pCompletion();
    return;
  }
  ++_Posted;
  _Jobs.push_back([job = std::move(pJob), completion = std::move(pCompletion), this]() mutable {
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
  for (;;) {
    _Wake.wait(lock, [this] { return _Stopping || !_Jobs.empty(); });
    if (_Jobs.empty()) return;  // stopping, and every posted job has run
    Job job = std::move(_Jobs.front());
    _Jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // what the job captured goes before the waiters hear it ended
    lock.lock();
    ++_Ended;
    _Idle.notify_all();
  }
}

int WorkerQueue::RunCompletions() {
  std::vector<Job> ready;
  {
    std::lock_guard lock(_Mutex);
    ready.swap(_Completions);
  }
  for (Job& completion : ready) completion();
  return static_cast<int>(ready.size());
}

void WorkerQueue::WaitIdle() {
  std::unique_lock lock(_Mutex);
  const uint64_t target = _Posted;
  _Idle.wait(lock, [&] { return _Ended >= target; });
}

void WorkerQueue::Shutdown() {
  {
    std::lock_guard lock(_Mutex);
    _Stopping = true;
  }
  _Wake.notify_all();
  if (_Thread.joinable()) {
    // A job that shuts its own queue down cannot wait for itself.
    if (_Thread.get_id() == std::this_thread::get_id()) {
      _Thread.detach();
    } else {
      _Thread.join();
    }
  }
  std::lock_guard lock(_Mutex);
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
