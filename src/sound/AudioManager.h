// The shared sound-effect player: plays short sounds by name from per-name pools of audio sources.
//
//   AudioManager::Of(scene())->PlaySound(SoundName::kCorrect);
//
// A name is a resource path below AudioPath ("Sounds/"). A name asked for again within 0.02 s of scene clock is
// dropped, so events that fire together in one frame do not stack the same sound. Each name keeps a pool of
// sources and takes the first idle one, adding a source whenever all are busy, so a sound can overlap itself.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/scene/Component.h"
#include "platform/scene/WeakRef.h"
#include "sound/SoundNames.h"

namespace pebble {

class AudioSource;

class AudioManager : public Component {
 public:
  // The manager of pScene, made (on an object named "Audio Manager") on first use.
  static AudioManager* Of(Scene& pScene);

  void PlaySound(const std::string& pName);
  void PlaySound(const std::string& pName, float pPitch);
  void PlaySound(const std::string& pName, float pPitch, float pVolume);
  void PlayHackedSound(const std::string& pName, float pPitch);
  void PlaySoundWithSemitoneOffset(const std::string& pName, int pSemitoneOffset);
  void PlaySoundWithDelay(const std::string& pName, float pSeconds);
  AudioSource* PlaySoundLoop(const std::string& pName);

  void Init(const std::string& pAudioPath);
  void LoadAudioPool(const std::vector<std::string>& pPreloaded, const std::vector<int>& pCount);
  AudioSource* GetSourceFromPool(const std::string& pName);
  float GetSoundDelay(const std::string& pName) const;

  std::string AudioPath{kSoundFolder};
  float _MaxSoundDelay = 0.02f;

  // Voice lines play on the voices bus; they and the "correct" pair duck the beds.
  static VoiceRouting RoutingOf(std::string_view pName);

  // Read access for tests and tools.
  const std::vector<AudioSource*>* PoolOf(const std::string& pName) const;

 private:
  enum class Settings { NONE, PITCH, PITCH_VOLUME };
  void Play(const std::string& pName, Settings pSettings, float pPitch, float pVolume);
  AudioSource& NewSource(const std::string& pName);
  Sequence DelayedPlaySound(std::string pName, float pSeconds);

  static WeakRef<AudioManager> ms_Instance;  // the last one asked for: one scene at a time plays sound
  // Ordered maps with transparent lookup: a handful of names, looked up by the caller's string without a copy.
  std::map<std::string, std::vector<AudioSource*>, std::less<>> _AudioPool;
  std::map<std::string, float, std::less<>> _AudioTimes;
};

}  // namespace pebble
