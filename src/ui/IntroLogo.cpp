// The nine-second intro: the studio's emblem and its line on a backdrop, then the game's logo and title rising
// with sparkles and the welcome voice, then both sinking away.
#include <vector>

#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "platform/canvas/Canvas.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "sound/AudioManager.h"
#include "sound/SoundNames.h"
#include "tween/ObjectExtender.h"
#include "ui/MyDynamicFont.h"

namespace pebble {

namespace {

// A null object, or one without a Renderer, is left as it is.
void SetSortingOrder(GameObject* pObject, int pOrder) {
  if (!pObject) return;
  if (Renderer* renderer = pObject->GetComponent<Renderer>()) renderer->sortingOrder = pOrder;
}

void SetActive(GameObject* pObject, bool pActive) {
  if (pObject) pObject->SetActive(pActive);
}

// The interface (the HUD's texts and the clock's watch) would sit on the logos: it stays hidden while they play.
// Returns the canvases it switched off, the ones to switch on again.
std::vector<Canvas*> HideInterface(Scene& pScene, GameObject* pWatch) {
  std::vector<Canvas*> hidden;
  pScene.ForEachComponent(
      [&hidden](Component& pComponent) {
        auto* canvas = dynamic_cast<Canvas*>(&pComponent);
        // Only canvases that are enabled now go on the list, so one that was already off stays off
        // when ShowInterface runs.
        if (canvas && canvas->enabled()) {
          canvas->SetEnabled(false);
          hidden.push_back(canvas);
        }
      },
      true);
  SetActive(pWatch, false);
  return hidden;
}

void ShowInterface(const std::vector<Canvas*>& pHidden, GameObject* pWatch) {
  for (Canvas* canvas : pHidden) canvas->SetEnabled(true);
  if (!pWatch) return;
  // Woken mid-frame, its spot follower first runs in the next frame's late updates: until then it would keep the
  // size it had before the intro and show over the menu that opens now. It grows back when its spot shows.
  pWatch->transform().SetLocalScale(Vector3(0.0f));
  pWatch->SetActive(true);
}

}  // namespace

Sequence CloverManager::LogoAnimation() {
  const Color clear{1, 1, 1, 0};
  const Color white{1, 1, 1, 1};
  std::vector<ParticleSystem*> sparkles = ui._LogoAnimationKristalParticles;
  if (ui._LogoAnimationParticle) sparkles.insert(sparkles.begin(), ui._LogoAnimationParticle);
  GameObject* watch = _Timer ? &_Timer->gameObject() : nullptr;
  const std::vector<Canvas*> hidden = HideInterface(gameObject().scene(), watch);

  // Studio logo. The intro's own sounds lie under the voice: a chime with the emblem, sparkles as the logo rises,
  // a breath of air as it sinks, so the launch and the wait for the menu's tune are not silent.
  AudioManager::Of(scene())->PlaySound(SoundName::kIntroChime, 1.0f, 0.6f);
  SetSortingOrder(ui._LogoAnimationQuenwick, 50);
  SetActive(ui._LogoAnimationQuenwick, true);
  SetSortingOrder(ui.LogoBack, 49);
  SetActive(ui.LogoBack, true);
  if (ui._LogoAnimationQuenwick) {
    ObjectExtender::PlayColorAnimation(*ui._LogoAnimationQuenwick, clear, "_Color", 1.0f, 3.0f,
                                       ANIMATIONTYPE::easeInOutSine);
  }
  if (ui.LogoBack)
    ObjectExtender::PlayColorAnimation(*ui.LogoBack, clear, "_Color", 1.0f, 3.0f, ANIMATIONTYPE::easeInOutSine);
  if (ui._LogoAnimationQuenwickPresents) {
    ObjectExtender::PlayColorAnimation(ui._LogoAnimationQuenwickPresents->gameObject(), clear, white, "_Color", 1.0f,
                                       0.0f, ANIMATIONTYPE::easeInOutSine, WRAPMODE::PINGPONG, 1.5f, 2);
  }
  co_await Wait(3.0f);

  // Preparation.
  const Vector3 startLogoPos =
      ui._LogoAnimationLogo ? ui._LogoAnimationLogo->transform().localPosition() : Vector3(0.0f);
  const Vector3 startTextPos =
      ui._LogoAnimationText ? ui._LogoAnimationText->transform().localPosition() : Vector3(0.0f);
  float verticalOffset = 4.0f;
  const Vector3 up{0, 1, 0};
  for (ParticleSystem* p : sparkles) p->Stop();
  if (ui._LogoAnimationLogo) ui._LogoAnimationLogo->transform().SetLocalPosition(startLogoPos - up * verticalOffset);
  if (ui._LogoAnimationText) ui._LogoAnimationText->transform().SetLocalPosition(startTextPos - up * verticalOffset);
  SetActive(ui._LogoAnimationLogo, false);
  SetActive(ui._LogoAnimationText, false);
  for (ParticleSystem* p : sparkles) p->gameObject().SetActive(false);
  co_await Wait(0.5f);

  // Entrance.
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceWelcome);
  AudioManager::Of(scene())->PlaySound(SoundName::kIntroSparkle, 1.0f, 0.45f);
  for (ParticleSystem* p : sparkles) p->Play();
  SetActive(ui._LogoAnimationLogo, true);
  SetActive(ui._LogoAnimationText, true);
  for (ParticleSystem* p : sparkles) p->gameObject().SetActive(true);
  if (ui._LogoAnimationLogo) {
    ObjectExtender::PlayLocalMoveAnimation(*ui._LogoAnimationLogo, startLogoPos - up * verticalOffset, startLogoPos,
                                           2.5f, 0.0f, ANIMATIONTYPE::easeOutElastic);
  }
  if (ui._LogoAnimationText) {
    ObjectExtender::PlayLocalMoveAnimation(*ui._LogoAnimationText, startTextPos - up * (2.0f * verticalOffset),
                                           startTextPos, 1.0f, 0.5f, ANIMATIONTYPE::easeOutBack);
  }
  co_await Wait(4.0f);

  // Exit.
  AudioManager::Of(scene())->PlaySound(SoundName::kIntroWhoosh, 1.0f, 0.5f);
  verticalOffset = 6.0f;
  if (ui._LogoAnimationLogo) {
    ObjectExtender::PlayLocalMoveAnimation(*ui._LogoAnimationLogo, startLogoPos, startLogoPos - up * verticalOffset,
                                           0.75f, 0.5f, ANIMATIONTYPE::easeInBack);
  }
  if (ui._LogoAnimationText) {
    ObjectExtender::PlayLocalMoveAnimation(*ui._LogoAnimationText, startTextPos, startTextPos - up * verticalOffset,
                                           1.0f, 0.0f, ANIMATIONTYPE::easeInBack);
  }
  for (ParticleSystem* p : sparkles) p->Stop();
  co_await Wait(1.5f);
  ShowInterface(hidden, watch);
}

}  // namespace pebble
