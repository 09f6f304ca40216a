// The in-game music playlist: three tracks in turn, from a place set by the player's progress.
#include <algorithm>
#include <array>

#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/Time.h"
#include "progress/SaveDataHandler.h"
#include "sound/MusicVolume.h"
#include "sound/SoundNames.h"

namespace pebble {

namespace {
void TraceMusic(const std::string& pClip, const char* pWhat) {
  if (Trace::Enabled()) Trace::Event("music").Str("clip", pClip).Bool(pWhat, true).Emit();
}
}  // namespace

Sequence CloverManager::GameSoundtrackSequence() {
  static constexpr std::array<const char*, 3> kClips = {SoundName::kMusicGame1, SoundName::kMusicGame2,
                                                        SoundName::kMusicGame3};
  if (!sound._MusicAudioSource) co_return;
  int i = SaveDataHandler::CompletedCount() % 3;
  while (true) {
    if (i >= 3) i = 0;
    const std::string name = SoundPath(kClips[static_cast<size_t>(i)]);
    sound._MusicAudioSource->clip = Resources::LoadAudioClip(name);
    sound._MusicAudioSource->routing = {AudioBus::MUSIC};
    sound._MusicAudioSource->volume = static_cast<float>(StoredMusicVolume()) * 0.01f;
    sound._MusicAudioSource->Play();
    sound._MusicAudioSource->loop = false;
    TraceMusic(name, "played");
    if (!sound._MusicAudioSource->clip) co_return;  // no track to time: the music stays silent
    float t = sound._MusicAudioSource->clipLength();
    while (t > 0) {
      if (_IsShowingStreakWheel || _IsPaused || (_Timer && _Timer->IsPaused)) {
        sound._MusicAudioSource->Stop();
        Log::Quiet(LogLevel::ERROR, "PAUSE");  // kept at its level, yet no failure to show a player
        TraceMusic(name, "paused");
        while (_IsShowingStreakWheel || _IsPaused || (_Timer && _Timer->IsPaused)) co_await NextFrame();
        sound._MusicAudioSource->Play();
        sound._MusicAudioSource->loop = false;
        TraceMusic(name, "played");
      }
      // Real time, at most 0.1 s a frame: slow motion does not stretch a track, and a stall does not skip one.
      t -= std::min(engine().clock().unscaledDeltaTime(), 0.1f);
      co_await NextFrame();
    }
    co_await Wait(0.5f);
    ++i;
  }
}

void CloverManager::PlayMusic(std::string_view pName) {
  if (!sound._MusicAudioSource) return;
  const std::string clip = SoundPath(pName);
  sound._MusicAudioSource->clip = Resources::LoadAudioClip(clip);
  sound._MusicAudioSource->routing = {AudioBus::MUSIC};
  sound._MusicAudioSource->loop = true;
  sound._MusicAudioSource->volume = static_cast<float>(StoredMusicVolume()) * 0.01f;
  sound._MusicAudioSource->Play();
  TraceMusic(clip, "played");
}

void CloverManager::StopMusic() {
  if (!sound._MusicAudioSource) return;
  sound._MusicAudioSource->Stop();
  TraceMusic(sound._MusicAudioSource->clip ? sound._MusicAudioSource->clip->name().c_str() : "", "stopped");
}

}  // namespace pebble
