// Scene objects: a name, an active flag, a transform, a place in the hierarchy and a list of components.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/scene/WeakRef.h"

namespace pebble {

class Scene;

class GameObject {
 public:
  GameObject(Scene& pScene, std::string pName);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return _Name; }
  void SetName(std::string pName) { _Name = std::move(pName); }
  Scene& scene() const { return _Scene; }
  Transform& transform() { return _Transform; }
  const Transform& transform() const { return _Transform; }
  const LifeToken& Life() const { return _Life; }
  bool IsDestroyed() const { return _Destroyed; }

  bool activeSelf() const { return _ActiveSelf; }
  // Kept up to date on activation, re-parenting and destruction: the frame loop asks it of every component.
  bool activeInHierarchy() const { return _ActiveInHierarchy; }
  void SetActive(bool pActive);

  GameObject* parent() const { return _Parent; }
  const std::vector<GameObject*>& children() const { return _Children; }
  // Keeps the local values (a scene file's way); pass true to keep the world position instead.
  void SetParent(GameObject* pParent, bool pKeepWorldPosition = false);
  GameObject* FindChild(const std::string& pName) const;  // direct children only

  template <class T, class... Args>
  T& AddComponent(Args&&... pArgs) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(pArgs)...);
    T& ref = *owned;
    // &T::Update names Component's own member unless T or a base between declares one.
    uint8_t absent = 0;
    if constexpr (std::is_same_v<decltype(&T::Update), void (Component::*)()>) absent |= Component::kUpdateHook;
    if constexpr (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) absent |= Component::kLateUpdateHook;
    owned->_AbsentHooks = absent;
    Attach(std::move(owned));
    return ref;
  }

  // The first live component of the kind, in attach order. Answers are remembered until the component list
  // changes: the game asks the same objects for the same kinds every frame, and a dynamic_cast that fails walks
  // type names.
  template <class T>
  T* GetComponent() const {
    const std::type_info* kind = &typeid(T);
    for (const Lookup& l : _Lookups) {
      if (l.kind == kind) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (const auto& c : _Components) {
      if (c->IsDestroyed()) continue;
      if ((found = dynamic_cast<T*>(c.get()))) break;
    }
    _Lookups.push_back({kind, found});
    return found;
  }
  // Calls pVisit(T&) for every live component of the kind, in attach order, without allocating once the kind has
  // been asked for. pVisit must not add or destroy components of this object.
  template <class T, class F>
  void ForEachComponentOf(F&& pVisit) const {
    const std::type_info* kind = &typeid(T);
    const ListLookup* list = nullptr;
    for (const ListLookup& l : _ListLookups) {
      if (l.kind == kind) list = &l;
    }
    if (!list) {
      ListLookup made{kind, {}};
      for (const auto& c : _Components) {
        if (c->IsDestroyed()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) made.found.push_back(t);
      }
      _ListLookups.push_back(std::move(made));
      list = &_ListLookups.back();
    }
    for (size_t i = 0; i < list->found.size(); ++i) pVisit(*static_cast<T*>(list->found[i]));
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _Components) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // This object and its descendants, depth first; inactive ones too when asked.
  template <class T>
  T* GetComponentInChildren(bool pIncludeInactive = false) const {
    if (!pIncludeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : _Children) {
      if (auto* t = child->GetComponentInChildren<T>(pIncludeInactive)) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& AllComponents() const { return _Components; }

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> pComponent);
  void RefreshActive();
  void PropagateActive(bool pWasActive);
  void MarkDestroyed();

  struct Lookup {
    const std::type_info* kind;
    void* found;  // a T* of that kind, or null
  };
  struct ListLookup {
    const std::type_info* kind;
    std::vector<void*> found;
  };
  void ForgetLookups() {
    _Lookups.clear();
    _ListLookups.clear();
  }

  Scene& _Scene;
  mutable std::vector<Lookup> _Lookups;
  mutable std::vector<ListLookup> _ListLookups;
  std::string _Name;
  Transform _Transform;
  LifeToken _Life = MakeLifeToken();
  GameObject* _Parent = nullptr;
  std::vector<GameObject*> _Children;
  std::vector<std::unique_ptr<Component>> _Components;
  bool _ActiveSelf = true;
  bool _ActiveInHierarchy = true;
  bool _Destroyed = false;
};

}  // namespace pebble
