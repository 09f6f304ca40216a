/*
 * Turns changes of a component's state into hook calls and passes its sequence requests to the
 * current Scheduler. SetEnabled, TearDown and GameObject's activation code all go through
 * CallEnable and CallDisable, whose _EnabledCalled flag keeps OnEnable and OnDisable paired. The
 * accessors reach the scene and engine through _Object, which GameObject::Attach sets, so they
 * need an attached component.
 */
#include "platform/scene/Component.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/sequence/Scheduler.h"

namespace pebble {

LifeToken MakeLifeToken() { return std::make_shared<const char>('\0'); }

Component::~Component() = default;

Transform& Component::transform() const { return _Object->transform(); }
Scene& Component::scene() const { return _Object->scene(); }
Engine& Component::engine() const { return _Object->scene().engine(); }

bool Component::isActiveAndEnabled() const { return !_Destroyed && _Enabled && _Object->activeInHierarchy(); }

void Component::SetEnabled(bool pEnabled) {
  if (_Enabled == pEnabled) return;
  _Enabled = pEnabled;
  if (!_Object->activeInHierarchy() || _Destroyed) return;
  if (pEnabled) {
    CallEnable();
  } else {
    CallDisable();
  }
}

void Component::CallEnable() {
  if (_EnabledCalled) return;
  _EnabledCalled = true;
  // Toggling before the first Start can queue the component twice; RunStarts skips the repeat by
  // checking _Started.
  if (!_Started) _Object->scene()._PendingStarts.push_back(this);
  OnEnable();
}

void Component::CallDisable() {
  if (!_EnabledCalled) return;
  _EnabledCalled = false;
  OnDisable();
}

// OnDisable runs while the sequences still exist, and OnDestroy while weak references still
// resolve, because _Life goes last.
void Component::TearDown() {
  CallDisable();
  StopAllSequences();
  _Destroyed = true;
  OnDestroy();
  _Life.reset();
}

SequenceId Component::StartSequence(Sequence pSequence) { return StartSequence(SeqName(), std::move(pSequence)); }

SequenceId Component::StartSequence(SeqName pName, Sequence pSequence) {
  if (_Destroyed || !_Object->activeInHierarchy()) {
    Log::Warning("Sequence " + std::string(pName.Text()) + " not started: " + _Object->name() + " is inactive");
    Sequence::Handle h = pSequence.Release();
    if (h) {
      // Unlinked before it is destroyed, or ReclaimOrphans would later walk into a freed frame.
      Scheduler::Current().RemoveOrphan(&h.promise());
      h.destroy();
    }
    return {};
  }
  return Scheduler::Current().Start(*this, pName, std::move(pSequence));
}

void Component::StopSequence(SeqName pName) {
  Scheduler& s = Scheduler::Current();
  // Stopping removes the entry by swapping the last one in; walking backwards visits each once.
  for (size_t i = _Sequences.size(); i-- > 0;) {
    // One stop can end several sequences (an inline child, or others stopped by a local's
    // destructor), so the list may now be shorter than i.
    if (i >= _Sequences.size()) continue;
    SequenceId id = _Sequences[i];
    if (s.NameOf(id) == pName) s.Stop(id);
  }
}

void Component::StopSequence(SequenceId pId) {
  // OwnerOf gives null for an ended id, so stale ids and other components' ids are ignored.
  if (Scheduler::Current().OwnerOf(pId) == this) Scheduler::Current().Stop(pId);
}

void Component::StopAllSequences() {
  Scheduler& s = Scheduler::Current();
  for (size_t i = _Sequences.size(); i-- > 0;) {
    if (i >= _Sequences.size()) continue;
    s.Stop(_Sequences[i]);
  }
}

bool Component::IsSequenceRunning(SeqName pName) const {
  const Scheduler& s = Scheduler::Current();
  for (SequenceId id : _Sequences) {
    if (s.NameOf(id) == pName && s.IsRunning(id)) return true;
  }
  return false;
}

}  // namespace pebble
