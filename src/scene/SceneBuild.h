// Small builders the scene files share: placed objects and meshes with their material, and (from UiBuild) UI
// rectangles, panels and fitted texts.
//
// Each returns what it made so the caller can keep configuring it; none keeps state.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/canvas/UiBuild.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pebble::SceneBuild {

using namespace UiBuild;

// The colours every screen shares, so the menus and the reward screens read as one game.
inline constexpr Color kInk{1, 1, 1, 1};
inline constexpr Color kTitleInk{1.0f, 0.95f, 0.7f, 1};
inline constexpr Color kButton{0.24f, 0.6f, 0.3f, 1};
inline constexpr Color kButtonQuiet{0.35f, 0.42f, 0.38f, 1};
inline constexpr Color kGoButton{0.98f, 0.58f, 0.14f, 1};
inline constexpr Color kPanel{0.09f, 0.2f, 0.11f, 0.97f};
inline constexpr Color kGain{0.3f, 1.0f, 0.35f, 1};  // seconds and points won

inline std::shared_ptr<Material> NewMaterial(Shading pShading, Color pColor, bool pTransparent = false) {
  auto material = std::make_shared<Material>(pShading);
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

}  // namespace pebble::SceneBuild
