// The one scene: owns every object, dispatches the component hooks in scene order, and reloads itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace pebble {

class Engine;

class Scene {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit Scene(Engine& pEngine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return _Engine; }

  // The builder makes the scene's content; it runs again on every reload.
  void SetBuilder(Builder pBuilder) { _Builder = std::move(pBuilder); }
  void Load();    // destroys everything, builds again, runs the start-ups
  void Unload();  // destroys everything and builds nothing (shutting down)
  void RequestReload() { _ReloadRequested = true; }
  bool ReloadRequested() const { return _ReloadRequested; }
  uint64_t LoadCount() const { return _LoadCount; }

  GameObject& CreateObject(std::string pName, GameObject* pParent = nullptr);
  // Takes effect at once for the game (inactive, hooks called, sequences stopped, weak references empty); the
  // memory goes at the end of the frame.
  void Destroy(GameObject& pObject);
  void Destroy(Component& pComponent);

  const std::vector<GameObject*>& Roots() const { return _Roots; }
  GameObject* Find(const std::string& pName) const;  // first active object of that name, in scene order

  template <class T>
  T* FindObjectOfType() const {
    T* found = nullptr;
    VisitObjects(false, [&](GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }

  // Frame phases. Start-ups run for every component that became active and enabled since the last call, in scene
  // order; the engine calls it before the frame's input and again before the updates.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void EndOfFrame();  // frees what was destroyed (the engine then performs a requested reload)

  // Scene order: roots in creation order, each depth first; components in attach order.
  template <class F>
  void ForEachComponent(F&& pVisit, bool pIncludeInactive = false) const {
    VisitObjects(pIncludeInactive, [&](GameObject& o) {
      for (size_t i = 0; i < o._Components.size(); ++i) {
        Component& c = *o._Components[i];
        if (!c._Destroyed) pVisit(c);
      }
      return true;
    });
  }

 private:
  friend class GameObject;
  friend class Component;

  // The one depth-first walk: live objects in scene order (inactive subtrees too when asked) until pVisit(object)
  // returns false. Index loops: a visit may add children.
  template <class F>
  bool VisitObjects(bool pIncludeInactive, F&& pVisit) const {
    for (size_t i = 0; i < _Roots.size(); ++i) {
      if (!VisitSubtree(*_Roots[i], pIncludeInactive, pVisit)) return false;
    }
    return true;
  }
  template <class F>
  static bool VisitSubtree(GameObject& pObject, bool pIncludeInactive, F& pVisit) {
    if (pObject._Destroyed || (!pIncludeInactive && !pObject._ActiveSelf)) return true;
    if (!pVisit(pObject)) return false;
    for (size_t i = 0; i < pObject._Children.size(); ++i) {
      if (!VisitSubtree(*pObject._Children[i], pIncludeInactive, pVisit)) return false;
    }
    return true;
  }
  // The per-frame hook phases share this loop: the components of one hook, in scene order.
  template <class Hook>
  void RunPhase(const std::vector<Component*>& pList, Hook pHook);
  void RebuildOrder();
  void Clear();
  void MarkOrderDirty() { _OrderDirty = true; }

  Engine& _Engine;
  Builder _Builder;
  std::vector<std::unique_ptr<GameObject>> _Objects;  // creation order
  std::vector<GameObject*> _Roots;
  // Rebuilt when the hierarchy changes, never while a phase walks them (a hook may change the scene: what it adds
  // joins at the next phase).
  std::vector<Component*> _Order;          // every live component in scene order
  std::vector<Component*> _Updates;        // those of them with an Update
  std::vector<Component*> _LateUpdates;    // with a LateUpdate
  std::vector<Component*> _PendingStarts;  // became active and enabled, not started yet (may repeat)
  std::vector<Component*> _StartBatch;
  int _Walking = 0;
  std::vector<std::unique_ptr<Component>> _DeadComponents;
  bool _OrderDirty = true;
  bool _ReloadRequested = false;
  bool _PendingFree = false;
  bool _Clearing = false;
  uint64_t _LoadCount = 0;
};

}  // namespace pebble
