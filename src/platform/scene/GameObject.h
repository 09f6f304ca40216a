// Scene objects: a name, an active flag, a transform, a place in the hierarchy and a list of components.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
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
  bool activeInHierarchy() const;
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
    Attach(std::move(owned));
    return ref;
  }

  // The first live component of the kind, in attach order.
  template <class T>
  T* GetComponent() const {
    for (auto& c : _Components) {
      if (c->IsDestroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _Components) {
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
  void PropagateActive(bool pWasActive);
  void MarkDestroyed();

  Scene& _Scene;
  std::string _Name;
  Transform _Transform;
  LifeToken _Life = MakeLifeToken();
  GameObject* _Parent = nullptr;
  std::vector<GameObject*> _Children;
  std::vector<std::unique_ptr<Component>> _Components;
  bool _ActiveSelf = true;
  bool _Destroyed = false;
};

}  // namespace pebble
