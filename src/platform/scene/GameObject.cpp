#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/scene/Scene.h"

namespace pebble {

GameObject::GameObject(Scene& pScene, std::string pName) : _Scene(pScene), _Name(std::move(pName)), _Transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool pActive) {
  if (_ActiveSelf == pActive || _Destroyed) return;
  const bool wasActive = _ActiveInHierarchy;
  _ActiveSelf = pActive;
  RefreshActive();
  PropagateActive(wasActive);
}

// The flags of the whole subtree are right before any hook runs, so a hook reads the new state everywhere.
void GameObject::RefreshActive() {
  const bool now = _ActiveSelf && !_Destroyed && (!_Parent || _Parent->_ActiveInHierarchy);
  if (now == _ActiveInHierarchy) return;
  _ActiveInHierarchy = now;
  for (GameObject* child : _Children) child->RefreshActive();
}

// Calls the enable or disable hooks of this subtree after its activity changed from pWasActive.
void GameObject::PropagateActive(bool pWasActive) {
  // A hook may have switched this part back already; then nothing changed here.
  const bool nowActive = _ActiveInHierarchy;
  if (nowActive == pWasActive) return;
  // Index loops: a hook may add components or children.
  for (size_t i = 0; i < _Components.size(); ++i) {
    Component& c = *_Components[i];
    if (c._Destroyed) continue;
    if (nowActive) {
      if (c._Enabled) c.CallEnable();
    } else {
      c.CallDisable();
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
  const bool wasActive = _ActiveInHierarchy;
  auto& oldList = _Parent ? _Parent->_Children : _Scene._Roots;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  _Parent = pParent;
  (pParent ? pParent->_Children : _Scene._Roots).push_back(this);
  if (pKeepWorldPosition) {
    _Transform.SetPosition(worldPos);
    _Transform.SetRotation(worldRot);
  }
  _Scene.MarkOrderDirty();
  RefreshActive();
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
  if (_ActiveInHierarchy && c._Enabled) c.CallEnable();
}

void GameObject::MarkDestroyed() {
  if (_Destroyed) return;
  for (size_t i = 0; i < _Children.size(); ++i) _Children[i]->MarkDestroyed();
  // The components' last hooks still see their object as it was.
  for (size_t i = 0; i < _Components.size(); ++i) {
    if (!_Components[i]->_Destroyed) _Components[i]->TearDown();
  }
  ForgetLookups();
  _Destroyed = true;
  _ActiveInHierarchy = false;
  _Life.reset();
}

}  // namespace pebble
