/*
 * Turns a request by name into a playing AudioSource on the manager's own object. The PlaySound
 * calls meet in Play, which asks GetSoundDelay whether the name started too recently, then takes a
 * source from the pool and records the start. PlayHackedSound and PlaySoundLoop go round that
 * check. NewSource puts AudioPath before each name, so Init has to run before sounds under another
 * path are asked for.
 */
#include "sound/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resources.h"
#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "sound/SoundNames.h"
#include "ui/VoiceCaption.h"  // a voice line puts up its words as it starts, wherever it was played from

namespace pebble {

WeakRef<AudioManager> AudioManager::ms_Instance;

AudioManager* AudioManager::Of(Scene& pScene) {
  if (ms_Instance && &ms_Instance->scene() == &pScene) return ms_Instance.Get();
  ms_Instance.Reset(pScene.FindObjectOfType<AudioManager>());
  if (!ms_Instance) {
    GameObject& o = pScene.CreateObject("Audio Manager");
    o.AddComponent<AudioManager>();
    ms_Instance.Reset(pScene.FindObjectOfType<AudioManager>());
  }
  return ms_Instance.Get();
}

void AudioManager::Init(const std::string& pAudioPath) {
  AudioPath = pAudioPath;
  Resources::LoadAllAudioClips(pAudioPath);
  LoadAudioPool({SoundName::kCorrect, SoundName::kWrong}, {2, 2});
}

// Pairs names with counts up to the end of the shorter list. Sources without a clip are left out,
// and a name left with none gets no entry.
void AudioManager::LoadAudioPool(const std::vector<std::string>& pPreloaded, const std::vector<int>& pCount) {
  for (size_t i = 0; i < pPreloaded.size() && i < pCount.size(); ++i) {
    std::vector<AudioSource*> list;
    for (int n = 0; n < pCount[i]; ++n) {
      AudioSource& s = NewSource(pPreloaded[i]);
      if (s.clip) list.push_back(&s);
    }
    if (!list.empty()) _AudioPool[pPreloaded[i]] = std::move(list);
  }
}

VoiceRouting AudioManager::RoutingOf(std::string_view pName) {
  if (pName.starts_with(kVoiceFolder)) return {AudioBus::VOICES, true};
  return {AudioBus::EFFECTS, pName == SoundName::kCorrect || pName == SoundName::kCorrect2};
}

AudioSource& AudioManager::NewSource(const std::string& pName) {
  AudioSource& s = gameObject().AddComponent<AudioSource>();
  s.clip = Resources::LoadAudioClip(AudioPath + pName);
  s.routing = RoutingOf(pName);
  return s;
}

AudioSource* AudioManager::GetSourceFromPool(const std::string& pName) {
  auto it = _AudioPool.find(pName);
  if (it == _AudioPool.end()) {
    AudioSource& s = NewSource(pName);
    _AudioPool.emplace(pName, std::vector<AudioSource*>{&s});
    return &s;
  }
  for (AudioSource* s : it->second) {
    if (!s->isPlaying()) return s;
  }
  // Nothing removes this extra source afterwards, so a pool keeps the size its busiest moment
  // needed.
  AudioSource& s = NewSource(pName);
  it->second.push_back(&s);
  return &s;
}

float AudioManager::GetSoundDelay(const std::string& pName) const {
  auto it = _AudioTimes.find(pName);
  if (it == _AudioTimes.end()) return 0.0f;
  float t = engine().clock().timeSinceLevelLoad();
  int n = 0;
  // Counts the 0.02 s steps needed to get clear of the last start, each worth 0.08 s of delay.
  // After a start at 5.00, a request at 5.01 takes one step and returns 0.08, above the default
  // _MaxSoundDelay, so Play drops it; at 5.03 the result is 0.
  while (t < it->second + 0.02f) {
    ++n;
    t += 0.02f;
  }
  return static_cast<float>(n) * 0.08f;
}

void AudioManager::Play(const std::string& pName, Settings pSettings, float pPitch, float pVolume) {
  const float delay = GetSoundDelay(pName);
  if (delay > _MaxSoundDelay) return;
  AudioSource* source = GetSourceFromPool(pName);
  if (pSettings != Settings::NONE) source->pitch = pPitch;
  if (pSettings == Settings::PITCH_VOLUME) source->volume = pVolume;
  source->PlayDelayed(delay);
  // Reached only by requests that got through, so a dropped one does not lengthen the window.
  _AudioTimes.insert_or_assign(pName, delay + engine().clock().timeSinceLevelLoad());
  if (Trace::Enabled()) {
    Trace::Event("sound")
        .Str("name", pName)
        .Num("pitch", source->pitch.get())
        .Num("volume", source->volume.get())
        .Emit();
  }
  // A voice line's words show while it plays (a missing clip still shows them, for the shortest time).
  if (pName.starts_with(kVoiceFolder)) {
    // Pitch scales playing time: a 3 s clip at 1.5 lasts 2 s. The absolute value keeps the length
    // positive for a negative pitch, and the floor prevents a division by zero.
    const float pitch = std::max(std::abs(source->pitch.get()), 0.01f);
    const float length = source->clip ? source->clip->length() / pitch : 0.0f;
    VoiceCaption::Said(scene(), std::string_view(pName).substr(kVoiceFolder.size()), delay + length);
  }
}

void AudioManager::PlaySound(const std::string& pName) { Play(pName, Settings::NONE, 1.0f, 1.0f); }

void AudioManager::PlaySound(const std::string& pName, float pPitch) { Play(pName, Settings::PITCH, pPitch, 1.0f); }

void AudioManager::PlaySound(const std::string& pName, float pPitch, float pVolume) {
  Play(pName, Settings::PITCH_VOLUME, pPitch, pVolume);
}

// The factor is about the twelfth root of two: an offset of 12 doubles the pitch, -12 halves it.
void AudioManager::PlaySoundWithSemitoneOffset(const std::string& pName, int pSemitoneOffset) {
  Play(pName, Settings::PITCH, std::pow(1.05946f, static_cast<float>(pSemitoneOffset)), 1.0f);
}

void AudioManager::PlayHackedSound(const std::string& pName, float pPitch) {
  AudioSource* source = GetSourceFromPool(pName);
  source->pitch = pPitch;
  source->volume = 1.0f;
  source->Play();
  if (Trace::Enabled()) Trace::Event("sound").Str("name", pName).Num("pitch", pPitch).Num("volume", 1.0).Emit();
}

void AudioManager::PlaySoundWithDelay(const std::string& pName, float pSeconds) {
  StartSequence(DelayedPlaySound(pName, pSeconds));
}

// Takes the name by value because the coroutine outlives the call that passed it. The repeat check
// runs when the wait ends, not at the request.
Sequence AudioManager::DelayedPlaySound(std::string pName, float pSeconds) {
  co_await Wait(pSeconds);
  PlaySound(pName);
}

// The source stays out of the pool, so no other request can take it; the caller gets null when the
// clip is missing.
AudioSource* AudioManager::PlaySoundLoop(const std::string& pName) {
  AudioSource& s = NewSource(pName);
  if (!s.clip) return nullptr;
  s.loop = true;
  s.Play();
  return &s;
}

const std::vector<AudioSource*>* AudioManager::PoolOf(const std::string& pName) const {
  auto it = _AudioPool.find(pName);
  return it == _AudioPool.end() ? nullptr : &it->second;
}

}  // namespace pebble
