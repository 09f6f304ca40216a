// The day and night clock, the light it drives, and the sky colour that follows the clover's growth.
#include <algorithm>
#include <cstdio>

#include "game/CloverCamera.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Trace.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"
#include "sound/SoundNames.h"
#include "tween/EaseType.h"

namespace pebble {

namespace {
constexpr int kSecondsPerDay = 86400;
constexpr int kStartDay = 21600;  // 06:00
constexpr int kEndDay = 79200;    // 22:00
constexpr int kDawn = 18000;      // 05:00
constexpr int kDusk = 75600;      // 21:00
// Equals both kStartDay - kDawn and kEndDay - kDusk; moving one of those alone would make the
// light jump at the end of its blend.
constexpr float kBlendSeconds = 3600;

Color Blend(const Color& pFrom, const Color& pTo, float pWeight) {
  return EaseType::Lerp(pFrom, pTo, std::clamp(pWeight, 0.0f, 1.0f));
}

// The indicator may be drawn by either kind of picture, so whichever component it has gets the
// texture.
void ShowIndicator(GameObject* pIndicator, const std::shared_ptr<Texture>& pTexture) {
  if (!pIndicator) return;
  if (RawImage* raw = pIndicator->GetComponent<RawImage>()) raw->texture = pTexture;
  if (Image* image = pIndicator->GetComponent<Image>()) image->sprite = pTexture;
}
}  // namespace

// Night until 05:00, day from 06:00 to 21:00, night again from 22:00, blended in between: 05:30 is
// 19800, so (19800 - 18000) / 3600 gives a half-and-half colour.
Color CloverManager::GetLightColorFromTime(int pTime) const {
  if (pTime <= kDawn || pTime >= kEndDay) return weather._LightNightColor;
  if (pTime < kStartDay)
    return Blend(weather._LightNightColor, weather._LightDayColor, static_cast<float>(pTime - kDawn) / kBlendSeconds);
  if (pTime < kDusk) return weather._LightDayColor;
  return Blend(weather._LightDayColor, weather._LightNightColor, static_cast<float>(pTime - kDusk) / kBlendSeconds);
}

std::string CloverManager::GetStringFromDayMode() const { return ""; }

// Writes and traces only when the text differs from the one displayed, as several clock steps can
// fall in the same minute. Returns the text so the day sequence can spot a new minute.
std::string CloverManager::SetDayTimeText(int pTime) {
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", (pTime / 3600) % 24, (pTime / 60) % 60);
  std::string text = clock + GetStringFromDayMode();
  if (weather._DayTimeDisplayNew && weather._DayTimeDisplayNew->text() != text) {
    weather._DayTimeDisplayNew->SetText(text);
    if (Trace::Enabled()) Trace::Event("daytime").Str("text", text).Emit();
  }
  return text;
}

Sequence CloverManager::NightAndDaySequenceFast() {
  int cTime = _D_StartDayTime;
  SetDayTimeText(cTime);
  // Empty, so the first step counts as a new minute whatever its time.
  std::string prevTime;
  while (!_GameStarted) co_await NextFrame();
  co_await Wait(_D_DeltaTimeUpdate);
  while (true) {
    while (_IsPaused) co_await NextFrame();
    cTime += _D_TimePerUpdate;
    // Carries the remainder past midnight: 86430 becomes 30. One subtraction is enough only for
    // steps shorter than a day.
    if (cTime >= kSecondsPerDay) cTime -= kSecondsPerDay;
    // Both 06:00:00 and 22:00:00 exactly count as day.
    const bool night = cTime < kStartDay || cTime > kEndDay;
    if (night != _IsNight && Trace::Enabled()) Trace::Event("daytime").Bool("night", night).Emit();
    _IsNight = night;
    if (weather._DirectionalLight) {
      if (Light* light = weather._DirectionalLight->GetComponent<Light>()) light->color = GetLightColorFromTime(cTime);
    }
    const std::string text = SetDayTimeText(cTime);
    // The cues fire once per displayed minute, and only if a step lands inside 06:00 or 22:00, so
    // the step length and start time matter to them.
    if (text != prevTime) {
      if (text.find("06:00") != std::string::npos) {
        ShowIndicator(weather._DayNightIndicator, weather._DayNight_DayTexture);
        AudioManager::Of(scene())->PlaySound(SoundName::kRooster, 1.0f, 0.4f);
      } else if (text.find("22:00") != std::string::npos) {
        ShowIndicator(weather._DayNightIndicator, weather._DayNight_NightTexture);
        StartSequence(OwlAnimationSequence());
      }
    }
    prevTime = text;
    while (_GameEnded || _GameOver) co_await NextFrame();
    co_await Wait(_D_DeltaTimeUpdate);
  }
}

// Runs for four seconds of the clock's deltaTime. The starting colour is read once, and p is
// capped at 1 so the last pass lands on pColor. Two fades running together would overwrite each
// other's colour.
Sequence CloverManager::FadeCameraColorTo(Color pColor) {
  Camera* camera = _Camera ? _Camera->gameObject().GetComponent<Camera>() : nullptr;
  if (!camera) co_return;
  const Color start = camera->backgroundColor;
  float p = 0;
  while (p < 1) {
    p = std::min(p + engine().clock().deltaTime() * 0.25f, 1.0f);
    camera->backgroundColor = EaseType::Lerp(start, pColor, EaseType::easeInOutSine(p));
    co_await NextFrame();
  }
}

}  // namespace pebble
