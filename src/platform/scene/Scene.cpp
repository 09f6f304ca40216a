/*
 * Owns the scene's objects and runs their components' hooks phase by phase. Structural changes
 * only set _OrderDirty, and the flat lists are rebuilt before the next batch of starts or phase,
 * so a list stays fixed while its hooks change the scene. Destruction has two steps: Destroy runs
 * the last hooks and marks the target at once, and EndOfFrame frees the memory, which keeps raw
 * pointers in the lists valid during a phase.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace pebble {

Scene::Scene(Engine& pEngine) : _Engine(pEngine) {}

Scene::~Scene() { Clear(); }

void Scene::Load() {
  // Reset first, so a reload requested by a hook or the builder during this load is kept.
  _ReloadRequested = false;
  Clear();
  ++_LoadCount;
  if (Trace::Enabled()) Trace::Event("scene_loaded").Int("load", static_cast<int64_t>(_LoadCount)).Emit();
  if (_Builder) _Builder(*this);
  RunStarts();
}

void Scene::Unload() {
  _ReloadRequested = false;
  Clear();
}

void Scene::Clear() {
  assert(!_Walking && "the scene is cleared while a phase walks it");
  _Clearing = true;
  // Destroy roots one by one: a hook may touch objects that have not gone yet.
  while (!_Roots.empty()) Destroy(*_Roots.front());
  _Order.clear();
  _Updates.clear();
  _LateUpdates.clear();
  _PendingStarts.clear();
  _DeadComponents.clear();
  _Objects.clear();
  _OrderDirty = true;
  _PendingFree = false;
  _Clearing = false;
}

GameObject& Scene::CreateObject(std::string pName, GameObject* pParent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(pName));
  GameObject& o = *owned;
  _Objects.push_back(std::move(owned));
  o._Parent = pParent;
  (pParent ? pParent->_Children : _Roots).push_back(&o);
  // Set directly: a new object has no components yet, so no enable hook is due.
  o._ActiveInHierarchy = !pParent || pParent->_ActiveInHierarchy;
  _OrderDirty = true;
  return o;
}

void Scene::Destroy(GameObject& pObject) {
  if (pObject._Destroyed) return;
  auto& list = pObject._Parent ? pObject._Parent->_Children : _Roots;
  // Only the top of the subtree is unlinked; its descendants stay linked below it and are marked
  // by MarkDestroyed. Clear's loop relies on this to shrink _Roots.
  list.erase(std::remove(list.begin(), list.end(), &pObject), list.end());
  pObject.MarkDestroyed();
  _OrderDirty = true;
  _PendingFree = true;
}

void Scene::Destroy(Component& pComponent) {
  if (pComponent._Destroyed) return;
  pComponent.gameObject().ForgetLookups();
  pComponent.TearDown();
  _OrderDirty = true;
  _PendingFree = true;
}

GameObject* Scene::Find(const std::string& pName) const {
  GameObject* found = nullptr;
  VisitObjects(false, [&](GameObject& o) {
    if (o.name() == pName) found = &o;
    return found == nullptr;
  });
  return found;
}

void Scene::RebuildOrder() {
  assert(!_Walking && "the scene order is rebuilt while a phase walks it");
  _Order.clear();
  _Updates.clear();
  _LateUpdates.clear();
  // Inactive components are listed too, so activating one needs no rebuild; RunPhase filters by
  // state instead.
  ForEachComponent(
      [this](Component& c) {
        c._OrderIndex = static_cast<uint32_t>(_Order.size());
        _Order.push_back(&c);
        if (!(c._AbsentHooks & Component::kUpdateHook)) _Updates.push_back(&c);
        if (!(c._AbsentHooks & Component::kLateUpdateHook)) _LateUpdates.push_back(&c);
      },
      true);
  _OrderDirty = false;
}

void Scene::RunStarts() {
  // A Start may activate more components: they start in the same call, after this batch.
  while (!_PendingStarts.empty()) {
    if (_OrderDirty) RebuildOrder();
    // The swap leaves _PendingStarts empty to collect whatever this batch activates.
    _StartBatch.swap(_PendingStarts);
    std::sort(_StartBatch.begin(), _StartBatch.end(),
              [](const Component* a, const Component* b) { return a->_OrderIndex < b->_OrderIndex; });
    for (size_t i = 0; i < _StartBatch.size(); ++i) {
      Component* c = _StartBatch[i];
      // Gone inactive again since it was queued: it queues again when it comes back.
      if (c->_Started || !c->isActiveAndEnabled()) continue;
      // Set before the call, so a Start that disables and re-enables its own component does not
      // queue it again.
      c->_Started = true;
      c->Start();
    }
    _StartBatch.clear();
  }
}

template <class Hook>
void Scene::RunPhase(const std::vector<Component*>& pList, Hook pHook) {
  // pList refers to a member that the rebuild refills in place, so it is current from here on.
  if (_OrderDirty) RebuildOrder();
  ++_Walking;
  for (size_t i = 0; i < pList.size(); ++i) {
    Component* c = pList[i];
    // Tested at each component's turn, since an earlier hook of this phase may have disabled or
    // destroyed it.
    if (!c->_Started || c->_Destroyed || !c->_Enabled || !c->_Object->_ActiveInHierarchy) continue;
    (c->*pHook)();
  }
  --_Walking;
}

void Scene::RunUpdates() { RunPhase(_Updates, &Component::Update); }

void Scene::RunLateUpdates() { RunPhase(_LateUpdates, &Component::LateUpdate); }

void Scene::EndOfFrame() {
  if (!_PendingFree) return;
  _PendingFree = false;
  // Must precede the freeing below, or the next RunStarts would read freed components.
  std::erase_if(_PendingStarts, [](const Component* c) { return c->_Destroyed; });
  bool any = false;
  for (auto& o : _Objects) {
    if (o->_Destroyed) {
      any = true;
      continue;
    }
    auto& comps = o->_Components;
    // Stable, because the survivors' attach order decides hook order and which component
    // GetComponent finds first.
    auto dead = std::stable_partition(comps.begin(), comps.end(), [](auto& c) { return !c->_Destroyed; });
    if (dead != comps.end()) {
      any = true;
      comps.erase(dead, comps.end());
    }
  }
  if (!any) return;
  _Objects.erase(std::remove_if(_Objects.begin(), _Objects.end(), [](auto& o) { return o->_Destroyed; }),
                 _Objects.end());
  // The flat lists still point at what was just freed; this forces a rebuild before they are
  // walked again.
  _OrderDirty = true;
}

}  // namespace pebble
