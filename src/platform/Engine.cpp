#include "platform/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/Mixer.h"
#include "platform/core/Trace.h"
#include "platform/core/WorkerQueue.h"

namespace pebble {

Engine::Engine(std::unique_ptr<Backend> pBackend)
    : _Mixer(std::make_unique<Mixer>()), _Scene(*this), _Backend(std::move(pBackend)) {}

Engine::~Engine() {
  _Scene.Unload();  // every component is told and every sequence stopped while all still exists
}

void Engine::LoadScene(Scene::Builder pBuilder) {
  _Scene.SetBuilder(std::move(pBuilder));
  Reload();
}

void Engine::Reload() {
  _Clock.ResetSceneClock();
  _Scheduler.SetSceneTime(0);
  Trace::SetClock(_Clock.frameCount(), 0.0);
  _Scene.Load();
  _Scheduler.ReclaimOrphans();
  _Scheduler.DropStale();
}

void Engine::SetKeepAwake(bool pOn) {
  _KeepAwake = pOn;
  _Backend->SetKeepAwake(pOn);
}

void Engine::EnableFrameStats() {
  if (!_Stats) _Stats = std::make_unique<FrameStats>();
  _Backend->SetFrameTiming(true);
}

namespace {
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Engine::Frame(double pRealDelta) {
  const double start = _Stats ? WallSeconds() : 0.0;
  _Clock.BeginFrame(pRealDelta);
  const int64_t now = _Clock.SceneTimeNs();
  Trace::SetClock(_Clock.frameCount(), _Clock.SceneTime());
  WorkerQueue::RunSharedCompletions();  // background work's results reach the game before its updates
  _Scheduler.BeginFrame(_Clock.frameCount(), now);

  // What became active since the last frame starts before this frame's input can reach it (a button shown by the
  // last frame and tapped now must have taken its resting scale); what the input showed starts before the updates.
  _Scene.RunStarts();
  _Input.BeginFrame();
  _Backend->PollInput(_Input);
  for (auto& hook : _InputHooks) hook(*this);
  _Scene.RunStarts();
  _Scene.RunUpdates();
  _Scheduler.ResumeTimed(now);
  _Scene.RunLateUpdates();
  const double renderStart = _Stats ? WallSeconds() : 0.0;
  _Backend->Render(_Scene, {_Clock.RealTime(), static_cast<float>(_Clock.SceneTime())});
  const double rendered = _Stats ? WallSeconds() - renderStart : 0.0;
  _Scheduler.ResumeEndOfFrame();

  _Scene.EndOfFrame();
  if (_Scene.ReloadRequested()) Reload();
  _Scheduler.ReclaimOrphans();
  _Backend->AdvanceAudio(*_Mixer, _Clock.unscaledDeltaTime());
  if (_Stats) {
    const double presenting = std::min(_Backend->LastPresentSeconds(), rendered);
    _Stats->AddFrame(start, WallSeconds() - start - rendered, rendered - presenting, presenting);
  }
}

}  // namespace pebble
