/*
 * Four small components that reshape the sky after the frame's updates: the flash's fade, the
 * storm's overlay, the owl-like beat of a wing and an object scaled with the clover. Each reads
 * its state from another component or the clock.
 */
#include "weather/SkyEffects.h"

#include <algorithm>
#include <cmath>

#include "game/Accessibility.h"
#include "platform/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "tween/EaseType.h"

namespace pebble {

// The second strike comes 0.4 s after the first: flashing light must not flicker faster than three times a second.
float LightningFlicker::AlphaAt(float pSeconds) {
  if (pSeconds < 0.1f) return 1;
  if (pSeconds < 0.4f) return 0.3f;
  if (pSeconds < 0.5f) return 0.9f;
  // Fades to nothing over the last half second: at 0.75 s the alpha is 0.45.
  return std::max(0.0f, 0.9f * (1 - (pSeconds - 0.5f) / 0.5f));
}

void LightningFlicker::LateUpdate() {
  Renderer* r = gameObject().GetComponent<Renderer>();
  if (!r) return;
  if (!r->enabled()) {
    // Rewinds while hidden, so the next flash starts at full strength.
    _Shown = 0;
    return;
  }
  _Shown += engine().clock().deltaTime();
  // Reduced motion halves how far the flash whitens the sky.
  const float softened = Accessibility::ReducedMotion() ? 0.5f : 1.0f;
  r->material().SetColor(Color(1, 1, 1, AlphaAt(_Shown) * softened));
}

void StormClouds::LateUpdate() {
  bool storming = false;
  for (const ParticleSystem* s : storms) storming = storming || (s && s->isEmitting());
  const float step = engine().clock().deltaTime() * fadeSpeed;
  _Amount = std::clamp(_Amount + (storming ? step : -step), 0.0f, 1.0f);
  Camera* camera = gameObject().GetComponent<Camera>();
  if (!camera) return;
  Color c = cloudColor;
  // The cloud colour's own alpha is the most the overlay reaches.
  c.a *= EaseType::easeInOutSine(_Amount);
  camera->skyOverlayColor = c;
}

void WingBeat::LateUpdate() {
  const float beat = std::sin(engine().clock().timeSinceLevelLoad() * beatsPerSecond * 2 * kPi);
  // The wing swings between 5 and 65 degrees, times side.
  transform().SetLocalEulerAngles({-90, 0, side * (35 + 30 * beat)});
}

void GrowWithClover::LateUpdate() {
  if (!clover) return;
  const float scale = clover->transform().lossyScale().y;
  // The first positive scale becomes the reference, which also avoids dividing by zero. From 2 to
  // 3, this object scales to 1.5.
  if (_StartScale <= 0) _StartScale = scale;
  if (_StartScale <= 0) return;
  transform().SetPosition(clover->transform().position());
  transform().SetLocalScale(Vector3(scale / _StartScale));
}

}  // namespace pebble
