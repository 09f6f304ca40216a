#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/scene/Scene.h"

namespace pebble {

GameObject::GameObject(Scene& pScene, std::string pName) : _Scene(pScene), _Name(std::move(pName)), _Transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->_Parent) {
    if (!o->_ActiveSelf || o->_Destroyed) return false;
  }
  return true;
}

void GameObject::SetActive(bool pActive) {
  if (_ActiveSelf == pActive || _Destroyed) return;
  const bool wasActive = activeInHierarchy();
  _ActiveSelf = pActive;
  PropagateActive(wasActive);
}

// Calls the enable or disable hooks of this subtree after its activity changed from pWasActive.
void GameObject::PropagateActive(bool pWasActive) {
  const bool nowActive = activeInHierarchy();
  if (nowActive == pWasActive) return;
  // Index loops: a hook may add components or children.
  for (size_t i = 0; i < _Components.size(); ++i) {
    Component& c = *_Components[i];
    if (c._Destroyed) continue;
    if (nowActive) {
      if (c._Enabled && !c._EnabledCalled) {
        c._EnabledCalled = true;
        c.OnEnable();
      }
    } else {
      if (c._EnabledCalled) {
        c._EnabledCalled = false;
        c.OnDisable();
      }
      c.StopAllSequences();
    }
  }
  for (size_t i = 0; i < _Children.size(); ++i) {
    GameObject* child = _Children[i];
    if (child->_ActiveSelf) child->PropagateActive(pWasActive);
  }
}

void GameObject::SetParent(GameObject* pParent, bool pKeepWorldPosition) {
  if (pParent == _Parent || pParent == this) return;
  const Vector3 worldPos = _Transform.position();
  const Quaternion worldRot = _Transform.rotation();
  const bool wasActive = activeInHierarchy();
  auto& oldList = _Parent ? _Parent->_Children : _Scene._Roots;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  _Parent = pParent;
  (pParent ? pParent->_Children : _Scene._Roots).push_back(this);
  if (pKeepWorldPosition) {
    _Transform.SetPosition(worldPos);
    _Transform.SetRotation(worldRot);
  }
  _Scene.MarkOrderDirty();
  PropagateActive(wasActive);
}

GameObject* GameObject::FindChild(const std::string& pName) const {
  for (GameObject* c : _Children) {
    if (c->_Name == pName) return c;
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> pComponent) {
  Component& c = *pComponent;
  c._Object = this;
  _Components.push_back(std::move(pComponent));
  ForgetLookups();
  _Scene.MarkOrderDirty();
  if (activeInHierarchy() && c._Enabled) {
    c._EnabledCalled = true;
    c.OnEnable();
  }
}

void GameObject::MarkDestroyed() {
  if (_Destroyed) return;
  for (size_t i = 0; i < _Children.size(); ++i) _Children[i]->MarkDestroyed();
  for (size_t i = 0; i < _Components.size(); ++i) {
    Component& c = *_Components[i];
    if (c._Destroyed) continue;
    if (c._EnabledCalled) {
      c._EnabledCalled = false;
      c.OnDisable();
    }
    c.StopAllSequences();
    c._Destroyed = true;
    c.OnDestroy();
    c._Life.reset();
  }
  ForgetLookups();
  _Destroyed = true;
  _Life.reset();
}

}  // namespace pebble
