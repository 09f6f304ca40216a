// Sequences: resume cost against a bare coroutine resume, seconds waits, named start and stop, memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <coroutine>
#include <memory>

#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"

namespace pebble {
namespace {

// Measures what sequences cost to resume, start, stop and hold in memory, with a hand-made
// coroutine's bare resume as the floor. The sequence benchmarks build a headless engine whose
// scene holds one Looper component, and that component owns the sequences they start. The resume
// benchmarks drive the clock and the scheduler directly instead of running whole engine frames, so
// the clock must begin its frame before the scheduler reads the frame count and scene time from
// it.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> h;
};

Bare BareLoop(int* pCounter) {
  while (true) {
    ++*pCounter;
    co_await std::suspend_always{};
  }
}

void BM_BareCoroutineResume(benchmark::State& pState) {
  int counter = 0;
  Bare b = BareLoop(&counter);
  for (auto _ : pState) b.h.resume();
  benchmark::DoNotOptimize(counter);
  // BareLoop never returns and Bare has no destructor, so the coroutine's frame is freed only
  // here, while it is suspended.
  b.h.destroy();
}
BENCHMARK(BM_BareCoroutineResume);

class Looper : public Component {
 public:
  Sequence Frames() {
    while (true) {
      ++count;
      co_await NextFrame();
    }
  }
  Sequence Seconds() {
    while (true) {
      ++count;
      // As long as the step ResumePhase gives the clock.
      co_await Wait(1.0f / 60.0f);
    }
  }
  // About 11.6 days of scene time, so the sequence stays suspended until it is stopped or its
  // world goes.
  Sequence Idle() { co_await Wait(1e6f); }
  long count = 0;
};

struct World {
  World() : engine(std::make_unique<HeadlessBackend>()) {
    engine.LoadScene(nullptr);
    looper = &engine.scene().CreateObject("loop").AddComponent<Looper>();
  }
  Engine engine;
  Looper* looper;
};

// One frame's resume phase over N sequences, reported per sequence.
void ResumePhase(benchmark::State& pState, bool pSeconds) {
  World w;
  const int n = static_cast<int>(pState.range(0));
  // Started before the timed loop, so the cost of starting stays out of the resume figure.
  for (int i = 0; i < n; ++i) w.looper->StartSequence(pSeconds ? w.looper->Seconds() : w.looper->Frames());
  GameClock& clock = w.engine.clock();
  Scheduler& s = w.engine.scheduler();
  for (auto _ : pState) {
    clock.BeginFrame(1.0 / 60.0);
    s.BeginFrame(clock.frameCount(), clock.SceneTimeNs());
    s.ResumeTimed(clock.SceneTimeNs());
  }
  pState.SetItemsProcessed(pState.iterations() * n);
  // Rate and invert together give time divided by items, in seconds: an iteration of 200 us over
  // 10,000 sequences reports 20 ns.
  pState.counters["ns_per_sequence"] = benchmark::Counter(static_cast<double>(pState.iterations() * n),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NextFrameResume(benchmark::State& pState) { ResumePhase(pState, false); }
BENCHMARK(BM_NextFrameResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SecondsWaitResume(benchmark::State& pState) { ResumePhase(pState, true); }
BENCHMARK(BM_SecondsWaitResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StartStopNamed(benchmark::State& pState) {
  World w;
  // Built once, so the loop reuses the same SeqName, where BM_StartStopNamedFromText passes text
  // on both calls.
  static const SeqName kName("Idle");
  for (auto _ : pState) {
    w.looper->StartSequence(kName, w.looper->Idle());
    w.looper->StopSequence(kName);
  }
}
BENCHMARK(BM_StartStopNamed);

void BM_StartStopNamedFromText(benchmark::State& pState) {
  World w;
  for (auto _ : pState) {
    w.looper->StartSequence("Idle", w.looper->Idle());
    w.looper->StopSequence("Idle");
  }
}
BENCHMARK(BM_StartStopNamedFromText);

// Heap bytes per suspended sequence: frame, slot and the owner's list entry.
void BM_MemoryPerSuspendedSequence(benchmark::State& pState) {
  for (auto _ : pState) {
    pState.PauseTiming();
    World w;
    // Read after the world is built, so its own allocations cancel out in the subtraction.
    const size_t before = mallinfo2().uordblks;
    constexpr int kCount = 10000;
    pState.ResumeTiming();
    for (int i = 0; i < kCount; ++i) w.looper->StartSequence(w.looper->Idle());
    pState.PauseTiming();
    const size_t after = mallinfo2().uordblks;
    // Growth of 2,400,000 bytes would report 240; each iteration overwrites the last one's figure.
    pState.counters["bytes_per_sequence"] = static_cast<double>(after - before) / kCount;
    pState.ResumeTiming();
  }
}
BENCHMARK(BM_MemoryPerSuspendedSequence)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
