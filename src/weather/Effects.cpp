// Wind, rain, lightning, the owl and the flower colour: the pieces the weather scripts and the day clock switch.
#include <algorithm>

#include "game/CloverManager.h"
#include "game/SequenceNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"
#include "sound/CloverAudioHandler.h"
#include "tween/EaseType.h"

namespace pebble {

namespace {

void ShowLightning(GameObject* pPlane, bool pShown) {
  if (!pPlane) return;
  if (Renderer* r = pPlane->GetComponent<Renderer>()) r->SetEnabled(pShown);
}
}  // namespace

Sequence CloverManager::WindSequence() {
  Quaternion current = EulerToQuaternion(Vector3(0));
  while (true) {
    // Drawn in this order: x, y, z.
    const float x = Random::Game().Range(-_WindRandomRange.x, _WindRandomRange.x);
    const float y = Random::Game().Range(-_WindRandomRange.y, _WindRandomRange.y);
    const float z = Random::Game().Range(-_WindRandomRange.z, _WindRandomRange.z);
    const Quaternion target = EulerToQuaternion(Vector3(x, y, z));
    float t = 0;
    do {
      t += Time::deltaTime() * _WindSpeed;
      const float w = std::clamp(EaseType::easeInOutSine(std::clamp(t, 0.0f, 1.0f)), 0.0f, 1.0f);
      // Normalised linear blend, taking the short way round.
      const Quaternion to = glm::dot(current, target) < 0 ? -target : target;
      _CloverParent->transform().SetRotation(glm::normalize(current * (1 - w) + to * w));
      co_await NextFrame();
    } while (t < 1);
    current = target;
  }
}

void CloverManager::ToggleRain(bool pEnabled) {
  StopSequence(seqname::RainFade);
  StartSequence(seqname::RainFade, RainFade(pEnabled));
}

Sequence CloverManager::RainFade(bool pEnabled) {
  if (pEnabled) {
    if (_RainAudioSource) _RainAudioSource->Play();
    if (_RainParticle) _RainParticle->Play();
  }
  float p = 0;
  do {
    p = std::min(p + Time::deltaTime() * 0.2f, 1.0f);
    const float f = pEnabled ? p : 1 - p;
    if (_RainAudioSource) _RainAudioSource->volume = f * CloverAudioHandler::BackgroundVolume();
    if (_RainParticle) _RainParticle->emission.rateOverTime = _RainParticleEmitAmount * f;
    co_await NextFrame();
  } while (p < 1);
  if (!pEnabled) {
    if (_RainAudioSource) _RainAudioSource->Stop();
    if (_RainParticle) _RainParticle->Stop();
  }
}

void CloverManager::ToggleLightning(bool pEnabled) {
  StopSequence(seqname::LightningSequence);
  if (pEnabled) {
    StartSequence(seqname::LightningSequence, LightningSequence());
  } else {
    ShowLightning(_LightningPlane, false);
  }
}

Sequence CloverManager::LightningSequence() {
  while (true) {
    co_await Wait(static_cast<float>(Random::Game().Range(10, 20)));
    ShowLightning(_LightningPlane, true);
    const float x = Random::Game().Range(-0.6f, 0.6f);
    if (_LightningPlane) _LightningPlane->transform().SetLocalPosition(Vector3(x, 0, 1));
    if (Trace::Enabled()) Trace::Event("lightning").Str("flash", "shown").Num("x", x).Emit();
    float p = 0;
    bool played = false;
    do {
      p = std::min(p + Time::deltaTime(), 1.0f);
      if (p > 0.25f && !played) {
        played = true;
        AudioManager::Instance()->PlaySound("lightning");
        if (Trace::Enabled()) Trace::Event("lightning").Str("thunder", "played").Emit();
      }
      co_await NextFrame();
    } while (p < 1);
    ShowLightning(_LightningPlane, false);
  }
}

Sequence CloverManager::OwlAnimationSequence() {
  if (!_OwlParent) co_return;
  const Vector3 start(-3, _OwlLocalPos.y, _OwlLocalPos.z);
  const Vector3 end(3, _OwlLocalPos.y, _OwlLocalPos.z);
  _OwlParent->SetActive(true);
  if (Trace::Enabled()) Trace::Event("owl").Str("flight", "started").Emit();
  float p = 0;
  bool played = false;
  do {
    p += Time::deltaTime() * 0.25f;
    if (p > 1) p = 1;
    if ((p >= 1 || p > 0.25f) && !played) {
      played = true;
      AudioManager::Instance()->PlaySound("owl");
    }
    _OwlParent->transform().SetLocalPosition(start + (end - start) * std::clamp(p, 0.0f, 1.0f));
    co_await NextFrame();
  } while (p < 1);
  _OwlParent->SetActive(false);
  if (Trace::Enabled()) Trace::Event("owl").Str("flight", "ended").Emit();
}

void CloverManager::ChangeFlowerColor() {
  const int count = static_cast<int>(_FlowerColors.size());
  // With fewer than two colours there is no other one to find: the redraw would never end.
  if (count < 2) return;
  const int old = _CurrentRandomFlowerId;
  do {
    _CurrentRandomFlowerId = Random::Game().Range(0, count);
  } while (_CurrentRandomFlowerId == old);
  if (_BarProgressFlower) {
    if (Image* flower = _BarProgressFlower->GetComponent<Image>()) {
      flower->color = _FlowerColors[static_cast<size_t>(_CurrentRandomFlowerId)];
    }
  }
}

}  // namespace pebble
