// Small builders the scene files share: placed objects, meshes with their material, and UI rectangles and panels.
//
// Each returns what it made so the caller can keep configuring it; none keeps state.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pebble::SceneBuild {

inline std::shared_ptr<Material> NewMaterial(const char* pShader, Color pColor, bool pTransparent = false) {
  auto material = std::make_shared<Material>(pShader);
  material->SetColor(pColor);
  material->transparent = pTransparent;
  return material;
}

inline MeshRenderer& AddMesh(GameObject& pObject, std::shared_ptr<Mesh> pMesh, std::shared_ptr<Material> pMaterial) {
  auto& renderer = pObject.AddComponent<MeshRenderer>();
  renderer.mesh = std::move(pMesh);
  renderer.sharedMaterial = std::move(pMaterial);
  return renderer;
}

inline GameObject& Object(Scene& pScene, std::string pName, GameObject* pParent, Vector3 pPosition,
                          Vector3 pEuler = {0, 0, 0}, Vector3 pScale = {1, 1, 1}) {
  GameObject& o = pScene.CreateObject(std::move(pName), pParent);
  o.transform().SetLocalPosition(pPosition);
  o.transform().SetLocalEulerAngles(pEuler);
  o.transform().SetLocalScale(pScale);
  return o;
}

// Where a UI object sits: anchors in its parent, the pivot's offset from them and its size, in reference pixels.
struct Place {
  Vector2 anchorMin, anchorMax, position, size;
};
inline Place At(Vector2 pAnchor, Vector2 pPosition, Vector2 pSize) { return {pAnchor, pAnchor, pPosition, pSize}; }
inline Place Stretch() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }
// Anchor points.
inline const Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kMiddle{0.5f, 0.5f}, kBottom{0.5f, 0};

inline GameObject& Ui(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace) {
  GameObject& o = pScene.CreateObject(std::move(pName), &pParent);
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchorMin = pPlace.anchorMin;
  rect.anchorMax = pPlace.anchorMax;
  rect.anchoredPosition = pPlace.position;
  rect.sizeDelta = pPlace.size;
  return o;
}

inline Image& Panel(Scene& pScene, std::string pName, GameObject& pParent, const Place& pPlace, Color pColor,
                    bool pTakesTaps = false) {
  auto& image = Ui(pScene, std::move(pName), pParent, pPlace).AddComponent<Image>();
  image.color = pColor;
  image.raycastTarget = pTakesTaps;
  return image;
}

}  // namespace pebble::SceneBuild
