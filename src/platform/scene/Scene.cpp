#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace pebble {

namespace {
Scene* g_CurrentScene = nullptr;
}

Scene::Scene() : _Previous(g_CurrentScene) { g_CurrentScene = this; }

Scene::~Scene() {
  Clear();
  g_CurrentScene = _Previous;
}

Scene& Scene::Current() {
  assert(g_CurrentScene && "no scene");
  return *g_CurrentScene;
}

void Scene::Load() {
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
  _Clearing = true;
  // Destroy roots one by one: a hook may touch objects that have not gone yet.
  while (!_Roots.empty()) Destroy(*_Roots.front());
  _Order.clear();
  _Walk.clear();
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
  _OrderDirty = true;
  return o;
}

void Scene::Destroy(GameObject& pObject) {
  if (pObject._Destroyed) return;
  auto& list = pObject._Parent ? pObject._Parent->_Children : _Roots;
  list.erase(std::remove(list.begin(), list.end(), &pObject), list.end());
  pObject.MarkDestroyed();
  _OrderDirty = true;
  _PendingFree = true;
}

void Scene::Destroy(Component& pComponent) {
  if (pComponent._Destroyed) return;
  if (pComponent._EnabledCalled) {
    pComponent._EnabledCalled = false;
    pComponent.OnDisable();
  }
  pComponent.StopAllSequences();
  pComponent._Destroyed = true;
  pComponent.gameObject().ForgetLookups();
  pComponent.OnDestroy();
  pComponent._Life.reset();
  _OrderDirty = true;
  _PendingFree = true;
}

GameObject* Scene::Find(const std::string& pName) const {
  GameObject* found = nullptr;
  VisitActive([&](GameObject& o) {
    if (o.name() == pName) found = &o;
    return found == nullptr;
  });
  return found;
}

void Scene::VisitActive(const std::function<bool(GameObject&)>& pVisit) const {
  // Explicit stack: depth first, children in order.
  std::vector<GameObject*> stack(_Roots.rbegin(), _Roots.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->_ActiveSelf || o->_Destroyed) continue;
    if (!pVisit(*o)) return;
    for (auto it = o->_Children.rbegin(); it != o->_Children.rend(); ++it) stack.push_back(*it);
  }
}

void Scene::ForEachComponent(const std::function<void(Component&)>& pVisit, bool pIncludeInactive) const {
  std::vector<GameObject*> stack(_Roots.rbegin(), _Roots.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->_Destroyed || (!pIncludeInactive && !o->_ActiveSelf)) continue;
    for (auto& c : o->_Components) {
      if (!c->_Destroyed) pVisit(*c);
    }
    for (auto it = o->_Children.rbegin(); it != o->_Children.rend(); ++it) stack.push_back(*it);
  }
}

void Scene::RebuildOrder() {
  _Order.clear();
  ForEachComponent([this](Component& c) { _Order.push_back(&c); }, true);
  _OrderDirty = false;
}

void Scene::RunStarts() {
  if (_OrderDirty) RebuildOrder();
  _Walk = _Order;
  for (size_t i = 0; i < _Walk.size(); ++i) {
    Component* c = _Walk[i];
    if (c->_Started || !c->isActiveAndEnabled()) continue;
    c->_Started = true;
    c->Start();
  }
}

void Scene::RunUpdates() {
  if (_OrderDirty) RebuildOrder();
  _Walk = _Order;
  for (size_t i = 0; i < _Walk.size(); ++i) {
    Component* c = _Walk[i];
    if (c->_Started && c->isActiveAndEnabled()) c->Update();
  }
}

void Scene::RunLateUpdates() {
  if (_OrderDirty) RebuildOrder();
  _Walk = _Order;
  for (size_t i = 0; i < _Walk.size(); ++i) {
    Component* c = _Walk[i];
    if (c->_Started && c->isActiveAndEnabled()) c->LateUpdate();
  }
}

void Scene::EndOfFrame() {
  if (!_PendingFree) return;
  _PendingFree = false;
  bool any = false;
  for (auto& o : _Objects) {
    if (o->_Destroyed) {
      any = true;
      continue;
    }
    auto& comps = o->_Components;
    auto dead = std::stable_partition(comps.begin(), comps.end(), [](auto& c) { return !c->_Destroyed; });
    if (dead != comps.end()) {
      any = true;
      comps.erase(dead, comps.end());
    }
  }
  if (!any) return;
  _Objects.erase(std::remove_if(_Objects.begin(), _Objects.end(), [](auto& o) { return o->_Destroyed; }),
                 _Objects.end());
  _OrderDirty = true;
}

}  // namespace pebble
