// Components: the behaviour attached to scene objects, with their hooks and their sequences.
//
// Hooks, all called on the frame thread:
//   Start       once, before the component's first Update and before any input of a frame reaches it: at the start
//               of the first frame after it became active and enabled (or right after the scene was built)
//   Update      every frame while active and enabled, in scene order
//   LateUpdate  after every Update and every timed sequence of the frame
//   OnEnable / OnDisable  when it becomes active and enabled / stops being so (also on destruction)
//   OnDestroy   once, when it or its object is destroyed
// Deactivating the object stops all of the component's sequences, as destroying it does.
// The frame loop calls Update and LateUpdate only on components whose class (or a base between it and Component)
// declares them; AddComponent knows that from the type.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/WeakRef.h"
#include "platform/sequence/Sequence.h"

namespace pebble {

class Engine;
class GameObject;
class Transform;
class Scene;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *_Object; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;  // the door to the clock, input, audio, storage and the rest of the platform

  bool enabled() const { return _Enabled; }
  void SetEnabled(bool pEnabled);
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return _Destroyed; }
  const LifeToken& Life() const { return _Life; }

  // Sequences. An inactive component starts none (a warning says so) and returns an invalid id.
  SequenceId StartSequence(Sequence pSequence);
  SequenceId StartSequence(SeqName pName, Sequence pSequence);
  void StopSequence(SeqName pName);  // every running sequence of that name on this component
  void StopSequence(SequenceId pId);
  void StopAllSequences();
  bool IsSequenceRunning(SeqName pName) const;
  size_t SequenceCount() const { return _Sequences.size(); }

  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class Scheduler;

  static constexpr uint8_t kUpdateHook = 1;
  static constexpr uint8_t kLateUpdateHook = 2;

  void CallEnable();   // OnEnable, and queued for its Start if it has not started
  void CallDisable();  // OnDisable if OnEnable ran
  void TearDown();     // what destroying it does at once: disabled, sequences stopped, OnDestroy, references empty

  GameObject* _Object = nullptr;
  LifeToken _Life = MakeLifeToken();
  std::vector<SequenceId> _Sequences;  // kept by the scheduler
  bool _Enabled = true;
  bool _Started = false;
  bool _EnabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _Destroyed = false;
  uint8_t _AbsentHooks = 0;  // hooks its class does not declare
  uint32_t _OrderIndex = 0;  // place in scene order, as of the last rebuild
};

}  // namespace pebble
