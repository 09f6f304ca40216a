/*
 * Runs the ambience as coroutines, one for each source's rise and hold and one for its fall.
 * RegisterNewWeatherState stops the running fade-in by its sequence name, starts the loop for the
 * new weather and fades out the other list's sources. Left alone, FadeInAudio renews itself
 * without end by handing its source to FadeOutAudio and starting again. Fade-outs are started
 * without a name, so a weather change does not cut them short.
 */
#include "sound/CloverAudioHandler.h"

#include <algorithm>

#include "game/SequenceNames.h"
#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resources.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "progress/SaveDataHandler.h"
#include "sound/GameMix.h"
#include "sound/SoundNames.h"

namespace pebble {

namespace {

bool IsStorm(WEATHERSTATE pState) {
  return pState == WEATHERSTATE::RAINSTORM || pState == WEATHERSTATE::MISTSTORM || pState == WEATHERSTATE::SNOWSTORM;
}

// The reference can still be set while its source is already marked destroyed, so both are
// checked.
bool Gone(const WeakRef<AudioSource>& pSource) { return !pSource || pSource.Get()->IsDestroyed(); }

void TraceAmbience(const std::string& pClip, const char* pWhat) {
  if (Trace::Enabled()) Trace::Event("ambience").Str("clip", pClip).Bool(pWhat, true).Emit();
}
}  // namespace

// Turns the stored percentage into a factor, 50 into 0.5, and gives silence while no save data is
// loaded.
float CloverAudioHandler::BackgroundVolume(Engine& pEngine) {
  const float volume =
      SaveDataHandler::Data ? static_cast<float>(SaveDataHandler::Data->VolumeBackground) * 0.01f : 0.0f;
  // However many layers the weather has stacked, together they sound no louder than one loop at this volume.
  pEngine.mixer().SetBusCeiling(AudioBus::AMBIENCE, volume);
  return volume;
}

void CloverAudioHandler::Start() { ApplyGameMix(engine().mixer()); }

void CloverAudioHandler::RegisterNewWeatherState(WEATHERSTATE pState) {
  // Has to be worked out before _State is overwritten, as it needs the weather being left.
  const bool stormEnding = IsStorm(_State) && pState == WEATHERSTATE::NORMAL;
  _State = pState;
  StopSequence(seqname::FadeInAudio);  // a stopped fade-in leaves its source at the volume it had reached
  if (stormEnding) StartSequence(seqname::FadeInAudio, FadeInAudio(SoundName::kAmbiencePostStorm));
  if (pState == WEATHERSTATE::NORMAL) {
    StartSequence(seqname::FadeInAudio, FadeInAudio(SoundName::kAmbienceNature));
    for (const WeakRef<AudioSource>& s : _StormSources) StartSequence(FadeOutAudio(s));
  } else if (IsStorm(pState)) {
    StartSequence(seqname::FadeInAudio, FadeInAudio(SoundName::kAmbienceWind));
    for (const WeakRef<AudioSource>& s : _NormalSources) StartSequence(FadeOutAudio(s));
  }
  for (auto* list : {&_NormalSources, &_StormSources}) {
    // Walks backwards so that an erase shifts only entries already visited.
    for (size_t i = list->size(); i-- > 0;) {
      if (Gone((*list)[i])) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

Sequence CloverAudioHandler::FadeInAudio(std::string pName) {
  co_await NextFrame();
  AudioSource& s = gameObject().AddComponent<AudioSource>();
  WeakRef<AudioSource> source(&s);
  s.clip = Resources::LoadAudioClip(SoundPath(pName));
  s.routing = {AudioBus::AMBIENCE};
  s.loop = true;
  s.volume = 0.0f;
  s.Play();
  (pName == SoundName::kAmbienceWind ? _StormSources : _NormalSources).push_back(source);
  TraceAmbience(SoundPath(pName), "started");
  if (!s.clip) co_return;  // a missing loop has no length to hold for: the silent source stays in its list
  // Leaves room for both fades. At the default speed a 60 s clip gives 60 - 20 = 40, so the hold
  // is 30 to 36 s; with 10 s of fade on either side the source is gone after about 50 to 56 s,
  // before the clip wraps. A clip of 20 s or less gets no hold.
  const float timeToWaitForLoop = s.clipLength() - 2.0f / _SmoothSpeed;
  float p = 0;
  do {
    p = std::min(p + engine().clock().deltaTime() * _SmoothSpeed, 1.0f);
    if (source) source->volume = p * BackgroundVolume(engine());
    co_await NextFrame();
  } while (p < 1);
  float tWait = 0;
  const float tWaitTime = engine().random().Range(0.75f * timeToWaitForLoop, 0.9f * timeToWaitForLoop);
  while (tWait < tWaitTime) {
    // Set again each frame so that a changed volume setting is heard during the hold.
    if (source) source->volume = BackgroundVolume(engine());
    tWait += engine().clock().deltaTime();
    co_await NextFrame();
  }
  // Renew: a fresh source cross-fades in over the old one, which hides any seam the loop might have.
  StartSequence(FadeOutAudio(source));
  StartSequence(seqname::FadeInAudio, FadeInAudio(pName));
}

Sequence CloverAudioHandler::FadeOutAudio(WeakRef<AudioSource> pSource) {
  if (Gone(pSource)) co_return;
  float p = 0;
  do {
    p = std::min(p + engine().clock().deltaTime() * _SmoothSpeed, 1.0f);
    // Checked again after each wait: a renewal and a weather change can both be fading this
    // source, and the first to finish destroys it.
    if (Gone(pSource)) co_return;
    pSource->volume = (1 - p) * BackgroundVolume(engine());
    co_await NextFrame();
  } while (p < 1);
  if (Gone(pSource)) co_return;
  // Copied before Destroy, since the trace below still needs the name.
  const std::string clip = pSource->clip ? pSource->clip->name() : std::string();
  scene().Destroy(*pSource.Get());
  TraceAmbience(clip, "destroyed");
}

}  // namespace pebble
