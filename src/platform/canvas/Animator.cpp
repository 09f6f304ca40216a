/*
 * Keeps the pending trigger names and the frame each was set in as two parallel vectors, so every
 * change to one is made at the same index in the other. SetTrigger adds or renews an entry,
 * ResetTrigger and OnDisable drop entries, and LateUpdate expires those of earlier frames. The
 * last trigger, its time and the count are a separate record that stays when an entry goes.
 */
#include "platform/canvas/Animator.h"

#include <algorithm>
#include <limits>

#include "platform/Engine.h"
#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace pebble {

void Animator::SetTrigger(const std::string& pName) {
  // A trigger is a flag: setting it twice before it is taken plays once.
  const auto it = std::find(_Pending.begin(), _Pending.end(), pName);
  if (it == _Pending.end()) {
    _Pending.push_back(pName);
    _PendingFrames.push_back(engine().clock().frameCount());
  } else {
    _PendingFrames[static_cast<size_t>(it - _Pending.begin())] = engine().clock().frameCount();
  }
  _LastTrigger = pName;
  _TriggerTime = engine().clock().timeSinceLevelLoad();
  ++_TriggerCount;
  if (Trace::Enabled()) Trace::Event("trigger").Str("object", gameObject().name()).Str("trigger", pName).Emit();
  if (onTrigger) onTrigger(*this, pName);
}

void Animator::ResetTrigger(const std::string& pName) {
  const auto it = std::find(_Pending.begin(), _Pending.end(), pName);
  if (it == _Pending.end()) return;
  // The frame goes first, because erasing the name invalidates the iterator that the index is
  // computed from.
  _PendingFrames.erase(_PendingFrames.begin() + (it - _Pending.begin()));
  _Pending.erase(it);
}

bool Animator::IsTriggerPending(const std::string& pName) const {
  return std::find(_Pending.begin(), _Pending.end(), pName) != _Pending.end();
}

float Animator::TimeSinceTrigger() const {
  if (_TriggerTime < 0.0f) return std::numeric_limits<float>::max();
  return engine().clock().timeSinceLevelLoad() - _TriggerTime;
}

void Animator::LateUpdate() {
  const uint64_t now = engine().clock().frameCount();
  size_t kept = 0;
  for (size_t i = 0; i < _Pending.size(); ++i) {
    // An entry set in frame 10 survives the late update of frame 10 (10 < 10 is false) and goes in
    // that of frame 11.
    if (_PendingFrames[i] < now) continue;
    // Skipping equal indices keeps a string from being moved onto itself, which could lose its
    // value.
    if (kept != i) {
      _Pending[kept] = std::move(_Pending[i]);
      _PendingFrames[kept] = _PendingFrames[i];
    }
    ++kept;
  }
  _Pending.resize(kept);
  _PendingFrames.resize(kept);
}

void Animator::OnDisable() {
  _Pending.clear();
  _PendingFrames.clear();
}

}  // namespace pebble
