// The audio source component: plays its clip through the engine's mixer, one voice at a time.
//
//   auto& source = object.AddComponent<AudioSource>();
//   source.clip = Resources::LoadAudioClip("Sounds/correct");
//   source.pitch = 2;            // read and written like plain fields; a change reaches the playing voice at once
//   source.PlayDelayed(0.25f);   // real seconds, as sound plays in real time
//
// Play restarts a source that is already playing. A source without a clip never plays and is never playing. A new
// clip takes effect on the next Play. Disabling or destroying the source stops its voice; a disabled source does
// not start one.
#pragma once

#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/scene/Component.h"

namespace pebble {

class AudioClip;
class AudioSource;

// A setting of a source that passes every assignment on to the source's playing voice. It converts to its value;
// it cannot be copied out (take the value: `float p = source.pitch;`).
template <class T>
class AudioSourceSetting {
 public:
  AudioSourceSetting(AudioSource* pOwner, T pValue) : _Owner(pOwner), _Value(pValue) {}
  AudioSourceSetting(const AudioSourceSetting&) = delete;
  AudioSourceSetting& operator=(const AudioSourceSetting& pOther) {
    if (this == &pOther) return *this;
    return *this = pOther._Value;
  }
  AudioSourceSetting& operator=(T pValue);
  operator T() const { return _Value; }  // NOLINT: reads like the plain field it stands for
  T get() const { return _Value; }

 private:
  AudioSource* _Owner;
  T _Value;
};

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  AudioSourceSetting<float> pitch{this, 1.0f};
  AudioSourceSetting<float> volume{this, 1.0f};
  AudioSourceSetting<bool> loop{this, false};
  // The mixer bus and whether the beds duck under it; like the clip, taken on the next Play.
  VoiceRouting routing;

  void Play();
  void PlayDelayed(float pSeconds);  // rounded to the nearest output frame; a negative delay plays at once
  void Stop();
  bool isPlaying() const;
  float clipLength() const;  // seconds at pitch 1; 0 without a clip
  VoiceId voice() const { return _Voice; }

  void OnDisable() override;
  void OnDestroy() override;

 private:
  template <class T>
  friend class AudioSourceSetting;
  // Passes the one setting that changed (one of the three below) on to the playing voice.
  void ApplySetting(const void* pSetting);
  void StartVoice(int64_t pDelayFrames);

  VoiceId _Voice;
};

template <class T>
AudioSourceSetting<T>& AudioSourceSetting<T>::operator=(T pValue) {
  _Value = pValue;
  _Owner->ApplySetting(this);
  return *this;
}

}  // namespace pebble
