// Small builders for UI objects: a rectangle placed in its parent, a coloured panel, a text that shrinks to fit.
//
// Each returns what it made so the caller can keep configuring it; none keeps state.
#pragma once

#include <string>
#include <utility>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pebble::UiBuild {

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

// Centred, at pSize, shrinking down to half of it where the text would not fit its rectangle.
inline Text& FittedText(GameObject& pObject, int pSize, Color pColor) {
  auto& text = pObject.AddComponent<Text>();
  text.fontSize = pSize;
  text.maxFontSize = pSize;
  text.minFontSize = pSize / 2;
  text.bestFit = true;
  text.color = pColor;
  text.alignment = TextAnchor::MIDDLE_CENTER;
  return text;
}

}  // namespace pebble::UiBuild
