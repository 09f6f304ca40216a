// Lights: a directional light's colour and intensity; it shines along its object's forward axis.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

enum class LightType { DIRECTIONAL };

class Light : public Component {
 public:
  // The first active, enabled light in scene order, or null.
  static Light* main(const Scene& pScene);

  Vector3 direction() const;  // world direction the light travels

  Color color = Color::White();
  float intensity = 1.0f;
  LightType type = LightType::DIRECTIONAL;
};

}  // namespace pebble
