/*
 * Reads the scale once and gives the same value to every Canvas the scene walk finds; other
 * components fail the cast and are skipped.
 */
#include "ui/TextSize.h"

#include "game/Accessibility.h"
#include "platform/canvas/Canvas.h"
#include "platform/scene/Scene.h"

namespace pebble {

void ApplyTextSize(const Scene& pScene) {
  const float scale = Accessibility::TextScale();
  pScene.ForEachComponent(
      [&](Component& pComponent) {
        if (auto* canvas = dynamic_cast<Canvas*>(&pComponent)) canvas->textScale = scale;
      },
      true);
}

}  // namespace pebble
