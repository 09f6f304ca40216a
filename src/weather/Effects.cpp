// Wind, rain, lightning, the owl and the flower colour: the pieces the weather scripts and the day clock switch.
#include <algorithm>
#include <functional>

#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "game/SequenceNames.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"
#include "sound/CloverAudioHandler.h"
#include "sound/SoundNames.h"
#include "tween/EaseType.h"

namespace pebble {

namespace {

// The screen's lowest and highest y of what the meshes under pObject draw, from their boxes, as seen by pCamera.
Vector2 ScreenSpanY(const GameObject& pObject, const Camera& pCamera) {
  Vector2 span{1e9f, -1e9f};
  const std::function<void(const GameObject&)> walk = [&](const GameObject& pPart) {
    if (const auto* r = pPart.GetComponent<MeshRenderer>(); r && r->mesh) {
      const Bounds& b = r->mesh->bounds();
      for (int k = 0; k < 8; ++k) {
        const Vector3 corner = b.center + b.extents * Vector3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        const float y = pCamera.WorldToScreenPoint(pPart.transform().TransformPoint(corner)).y;
        span = {std::min(span.x, y), std::max(span.y, y)};
      }
    }
    for (const GameObject* child : pPart.children()) walk(*child);
  };
  walk(pObject);
  return span;
}

// The owl's place for its flight: in the strip of sky between the HUD's top rows and the clover's top leaf, whatever
// the screen's shape, as large as that strip allows, and never under the HUD's texts; from beyond the view's left
// edge to beyond its right one. Where the strip is thinner than an owl that still reads (a 9:16 screen and a clover of
// many leaves), it flies just under the texts and the tip of the top leaf hides its feet.
struct OwlFlight {
  Vector3 start, end;
  float scale = 1.0f;
};
OwlFlight PlaceOwl(GameObject& pOwl, Vector3 pRest, const CloverManager& pManager) {
  constexpr float kSmallest = 0.06f;  // of the screen's height, so it reads as an owl
  constexpr float kFill = 0.85f;      // of the strip's height
  constexpr float kGap = 0.01f;       // of the screen's height, under the texts
  OwlFlight flight{{-3, pRest.y, pRest.z}, {3, pRest.y, pRest.z}};
  const Camera* camera = Camera::main(pManager.scene());
  const RectTransform* lowestRow = pManager._StreakMultiplierDisplay
                                       ? pManager._StreakMultiplierDisplay->gameObject().GetComponent<RectTransform>()
                                       : nullptr;
  if (!camera || !lowestRow || pManager._Drops.empty()) return flight;
  pOwl.transform().SetLocalPosition(pRest);
  const Vector3 size = pOwl.transform().localScale();
  float cloverTop = -1e9f;
  for (const CloverDrop* leaf : pManager._Drops)
    cloverTop = std::max(cloverTop, ScreenSpanY(leaf->gameObject(), *camera).y);
  const float skyTop = lowestRow->GetScreenRect().y;
  const Vector2 whole = ScreenSpanY(pOwl, *camera);
  const Vector2 screen = pManager.engine().backend().ScreenSize();
  const float tall = std::max(1.0f, whole.y - whole.x);
  flight.scale = std::min(1.0f, std::max(kFill * (skyTop - cloverTop), kSmallest * screen.y) / tall);
  const float middleY = std::min(0.5f * (skyTop + cloverTop), skyTop - kGap * screen.y - 0.5f * flight.scale * tall);
  pOwl.transform().SetLocalScale(size * flight.scale);
  const Vector2 owl = ScreenSpanY(pOwl, *camera);
  pOwl.transform().SetLocalScale(size);
  // Moved in the plane its depth keeps, so the strip's middle is its middle.
  const float depth = camera->WorldToScreenPoint(pRest).z;
  const float halfWidth = 0.5f * flight.scale * size.x * 0.5f;
  const auto at = [&](float pX, float pY) { return camera->ScreenToWorldPoint({pX, pY, depth}); };
  const Vector3 shift = at(screen.x * 0.5f, middleY) - at(screen.x * 0.5f, 0.5f * (owl.x + owl.y));
  const Vector3 middle = pRest + shift;
  const Vector3 across = at(screen.x, middleY) - at(0, middleY);
  const float reach = 0.5f * glm::length(across) + 2.0f * halfWidth;
  flight.start = middle - Vector3(reach, 0, 0);
  flight.end = middle + Vector3(reach, 0, 0);
  return flight;
}

// Does nothing for a missing plane or one without a Renderer. Only the renderer is switched, so a
// hidden plane can still be moved.
void ShowLightning(GameObject* pPlane, bool pShown) {
  if (!pPlane) return;
  if (Renderer* r = pPlane->GetComponent<Renderer>()) r->SetEnabled(pShown);
}
}  // namespace

Sequence CloverManager::WindSequence() {
  Quaternion current = EulerToQuaternion(Vector3(0));
  while (true) {
    // Drawn in this order: x, y, z.
    const float x = engine().random().Range(-weather._WindRandomRange.x, weather._WindRandomRange.x);
    const float y = engine().random().Range(-weather._WindRandomRange.y, weather._WindRandomRange.y);
    const float z = engine().random().Range(-weather._WindRandomRange.z, weather._WindRandomRange.z);
    const Quaternion target = EulerToQuaternion(Vector3(x, y, z));
    float t = 0;
    do {
      t += engine().clock().deltaTime() * weather._WindSpeed;
      const float w = std::clamp(EaseType::easeInOutSine(std::clamp(t, 0.0f, 1.0f)), 0.0f, 1.0f);
      // Normalised linear blend, taking the short way round.
      const Quaternion to = glm::dot(current, target) < 0 ? -target : target;
      _CloverParent->transform().SetRotation(glm::normalize(current * (1 - w) + to * w));
      co_await NextFrame();
    } while (t < 1);
    current = target;
  }
}

// The running fade is stopped first, so that two fades never write the volume and the emission
// rate at the same time.
void CloverManager::ToggleRain(bool pEnabled) {
  StopSequence(seqname::RainFade);
  StartSequence(seqname::RainFade, RainFade(pEnabled));
}

Sequence CloverManager::RainFade(bool pEnabled) {
  if (pEnabled) {
    if (sound._RainAudioSource) sound._RainAudioSource->Play();
    if (weather._RainParticle) weather._RainParticle->Play();
  }
  float p = 0;
  do {
    p = std::min(p + engine().clock().deltaTime() * 0.2f, 1.0f);
    const float f = pEnabled ? p : 1 - p;
    if (sound._RainAudioSource) sound._RainAudioSource->volume = f * CloverAudioHandler::BackgroundVolume(engine());
    if (weather._RainParticle) weather._RainParticle->emission.rateOverTime = weather._RainParticleEmitAmount * f;
    co_await NextFrame();
  } while (p < 1);
  if (!pEnabled) {
    if (sound._RainAudioSource) sound._RainAudioSource->Stop();
    if (weather._RainParticle) weather._RainParticle->Stop();
  }
}

void CloverManager::ToggleLightning(bool pEnabled) {
  StopSequence(seqname::LightningSequence);
  if (pEnabled) {
    StartSequence(seqname::LightningSequence, LightningSequence());
  } else {
    ShowLightning(weather._LightningPlane, false);
  }
}

Sequence CloverManager::LightningSequence() {
  while (true) {
    co_await Wait(static_cast<float>(engine().random().Range(10, 20)));
    ShowLightning(weather._LightningPlane, true);
    const float x = engine().random().Range(-0.6f, 0.6f);
    if (weather._LightningPlane) weather._LightningPlane->transform().SetLocalPosition(Vector3(x, 0, 1));
    if (Trace::Enabled()) Trace::Event("lightning").Str("flash", "shown").Num("x", x).Emit();
    float p = 0;
    bool played = false;
    do {
      p = std::min(p + engine().clock().deltaTime(), 1.0f);
      if (p > 0.25f && !played) {
        played = true;
        AudioManager::Of(scene())->PlaySound(SoundName::kLightning);
        if (Trace::Enabled()) Trace::Event("lightning").Str("thunder", "played").Emit();
      }
      co_await NextFrame();
    } while (p < 1);
    ShowLightning(weather._LightningPlane, false);
  }
}

Sequence CloverManager::OwlAnimationSequence() {
  if (!weather._OwlParent) co_return;
  if (weather._OwlLocalScale == Vector3(0.0f)) weather._OwlLocalScale = weather._OwlParent->transform().localScale();
  weather._OwlParent->transform().SetLocalScale(weather._OwlLocalScale);
  const OwlFlight flight = PlaceOwl(*weather._OwlParent, weather._OwlLocalPos, *this);
  weather._OwlParent->transform().SetLocalScale(weather._OwlLocalScale * flight.scale);
  const Vector3 start = flight.start, end = flight.end;
  weather._OwlParent->SetActive(true);
  if (Trace::Enabled()) Trace::Event("owl").Str("flight", "started").Emit();
  float p = 0;
  bool played = false;
  do {
    p += engine().clock().deltaTime() * 0.25f;
    if (p > 1) p = 1;
    if ((p >= 1 || p > 0.25f) && !played) {
      played = true;
      AudioManager::Of(scene())->PlaySound(SoundName::kOwl);
    }
    weather._OwlParent->transform().SetLocalPosition(start + (end - start) * std::clamp(p, 0.0f, 1.0f));
    co_await NextFrame();
  } while (p < 1);
  weather._OwlParent->SetActive(false);
  if (Trace::Enabled()) Trace::Event("owl").Str("flight", "ended").Emit();
}

void CloverManager::ChangeFlowerColor() {
  const int count = static_cast<int>(_FlowerColors.size());
  // With fewer than two colours there is no other one to find: the redraw would never end.
  if (count < 2) return;
  const int old = _CurrentRandomFlowerId;
  do {
    _CurrentRandomFlowerId = engine().random().Range(0, count);
  } while (_CurrentRandomFlowerId == old);
  if (_BarProgressFlower) {
    if (Image* flower = _BarProgressFlower->GetComponent<Image>()) {
      flower->color = _FlowerColors[static_cast<size_t>(_CurrentRandomFlowerId)];
    }
  }
}

}  // namespace pebble
