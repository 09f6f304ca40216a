// A UI animation controller: named triggers that a renderer turns into the scene's pop-up animations.
//
// SetTrigger records the name as pending and as the last trigger, with the scene clock, so a renderer can play
// the animation from triggerTime() on. A pending trigger stays so through the frame it was set in (the renderer
// sees it) and is taken in the animator's next late update; deactivating the object drops it. Every trigger is
// also a "trigger" trace event.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace pebble {

class Animator : public Component {
 public:
  void SetTrigger(const std::string& pName);
  void ResetTrigger(const std::string& pName);
  bool IsTriggerPending(const std::string& pName) const;
  const std::vector<std::string>& pendingTriggers() const { return _Pending; }

  const std::string& lastTrigger() const { return _LastTrigger; }
  float triggerTime() const { return _TriggerTime; }  // scene clock of the last trigger; -1 before any
  float TimeSinceTrigger() const;                     // scaled seconds; a large number before any
  int triggerCount() const { return _TriggerCount; }

  // Called on every SetTrigger, after it has been recorded.
  std::function<void(Animator&, const std::string&)> onTrigger;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  std::vector<std::string> _Pending;
  std::vector<uint64_t> _PendingFrames;  // the frame each pending trigger was set in
  std::string _LastTrigger;
  float _TriggerTime = -1.0f;
  int _TriggerCount = 0;
};

}  // namespace pebble
