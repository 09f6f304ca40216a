// The engine: the game's one door to the platform, and the loop that runs one frame in the fixed order.
//
// What it holds: the clock, the scheduler, the scene, this frame's input, the backend (screen, renderer, audio
// device), the mixer and the game's random stream. A component reaches it from itself (Component::engine(): its
// object's scene's engine); code that is not a component (the runner, the bot, free functions) is handed the engine.
// Nothing here is a located global: a test builds one engine, and a fresh engine is a fresh start.
//
// Who creates it: the runner (app/), one per run of the program, after the data folder and the stores are set up;
// a test fixture, one per test. Lifetime: everything it holds lives exactly as long as it does; a scene reload
// keeps the engine and its random stream, so a seeded run of several games repeats exactly.
// Threads: the frame thread only. Workers never touch the engine; they hand their results back to the frame thread
// (core/WorkerQueue.h).
//
// Frame order, the same in every backend:
//   1 start-ups, input  2 start-ups, updates  3 next-frame and seconds waits  4 late updates  5 render
//   6 end-of-frame waits  7 destroyed objects freed, a requested scene reload
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Backend.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/sequence/Scheduler.h"
#include "platform/time/FrameStats.h"
#include "platform/time/Time.h"

namespace pebble {

class Mixer;

class Engine {
 public:
  explicit Engine(std::unique_ptr<Backend> pBackend);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  GameClock& clock() { return _Clock; }
  Scheduler& scheduler() { return _Scheduler; }
  Scene& scene() { return _Scene; }
  InputState& input() { return _Input; }
  Backend& backend() { return *_Backend; }
  Mixer& mixer() { return *_Mixer; }
  // The one game generator; --seed fixes it. Effects and the bot draw from generators of their own.
  Random& random() { return _Random; }

  // Times every frame from now on on the wall clock (--stats); null until enabled.
  void EnableFrameStats();
  const FrameStats* frameStats() const { return _Stats.get(); }

  // Builds the scene (again); its start-ups run.
  void LoadScene(Scene::Builder pBuilder);
  void Frame(double pRealDelta);

  void RequestQuit() { _QuitRequested = true; }
  bool QuitRequested() const { return _QuitRequested; }
  void SetKeepAwake(bool pOn);
  bool KeepAwake() const { return _KeepAwake; }

  // Called right after the input is filled (pointer routing to clickable objects lives above the engine core).
  using Hook = std::function<void(Engine&)>;
  void AddInputHook(Hook pHook) { _InputHooks.push_back(std::move(pHook)); }

 private:
  void Reload();

  GameClock _Clock;
  Random _Random;
  Scheduler _Scheduler;
  std::unique_ptr<Mixer> _Mixer;
  Scene _Scene;  // after the scheduler: clearing the scene stops its sequences
  InputState _Input;
  std::unique_ptr<Backend> _Backend;
  std::vector<Hook> _InputHooks;
  std::unique_ptr<FrameStats> _Stats;
  bool _QuitRequested = false;
  bool _KeepAwake = false;
};

}  // namespace pebble
