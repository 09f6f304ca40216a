/*
 * Turns calls on the source into mixer calls, keeping just the id of the voice it last started.
 * Both ways of playing meet in StartVoice, and both component callbacks end in Stop. A changed
 * setting reaches a voice through ApplySetting.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void AudioSource::StartVoice(int64_t pDelayFrames) {
  Mixer& mixer = engine().mixer();
  mixer.Stop(_Voice);  // one voice per source: playing again restarts
  // Cleared before the early returns, so a refused start leaves no stale id behind.
  _Voice = {};
  if (!clip) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + gameObject().name() + "' cannot play while disabled");
    return;
  }
  _Voice = mixer.Play(clip, pitch, volume, loop, pDelayFrames, routing);
}

void AudioSource::Play() { StartVoice(0); }

void AudioSource::PlayDelayed(float pSeconds) {
  const double frames = std::max(0.0, static_cast<double>(pSeconds)) * Mixer::kSampleRate;
  StartVoice(std::llround(frames));
}

void AudioSource::Stop() {
  if (_Voice) engine().mixer().Stop(_Voice);
  _Voice = {};
}

// A voice that ends by itself leaves its id here, so the mixer has to be asked.
bool AudioSource::isPlaying() const { return clip && _Voice && engine().mixer().IsPlaying(_Voice); }

float AudioSource::clipLength() const { return clip ? clip->length() : 0.0f; }

void AudioSource::ApplySetting(const void* pSetting) {
  // With no voice the new value simply waits in its field until StartVoice passes it on.
  if (!_Voice) return;
  Mixer& mixer = engine().mixer();
  if (pSetting == &volume) {
    mixer.SetVolume(_Voice, volume);
  } else if (pSetting == &pitch) {
    mixer.SetPitch(_Voice, pitch);
  } else {
    mixer.SetLoop(_Voice, loop);
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace pebble
