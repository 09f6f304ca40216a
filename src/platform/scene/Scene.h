// The one scene: owns every object, dispatches the component hooks in scene order, and reloads itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace pebble {

class Scene {
 public:
  using Builder = std::function<void(Scene&)>;

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene& Current();  // the engine's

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
    VisitActive([&](GameObject& o) {
      if (!found) found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }

  // Frame phases.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void EndOfFrame();  // frees what was destroyed (the engine then performs a requested reload)

  // Scene order: roots in creation order, each depth first; components in attach order.
  void ForEachComponent(const std::function<void(Component&)>& pVisit, bool pIncludeInactive = false) const;

 private:
  friend class GameObject;
  void VisitActive(const std::function<bool(GameObject&)>& pVisit) const;
  void RebuildOrder();
  void Clear();
  void MarkOrderDirty() { _OrderDirty = true; }

  Builder _Builder;
  std::vector<std::unique_ptr<GameObject>> _Objects;  // creation order
  std::vector<GameObject*> _Roots;
  std::vector<Component*> _Order;  // every live component in scene order, rebuilt when the hierarchy changes
  std::vector<Component*> _Walk;   // snapshot for one phase, so hooks may change the scene
  std::vector<std::unique_ptr<Component>> _DeadComponents;
  bool _OrderDirty = true;
  bool _ReloadRequested = false;
  bool _PendingFree = false;
  bool _Clearing = false;
  uint64_t _LoadCount = 0;
  Scene* _Previous = nullptr;
};

}  // namespace pebble
