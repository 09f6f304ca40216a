#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

namespace pebble {

namespace {

// On a machine without a sound card ALSA prints a page of configuration errors before SDL learns that opening
// failed; our one warning says the same in a line, so stderr goes to /dev/null while the device opens.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    _Saved = dup(STDERR_FILENO);
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (_Saved >= 0 && sink >= 0) dup2(sink, STDERR_FILENO);
    if (sink >= 0) close(sink);
  }
  ~QuietStderr() {
    if (_Saved < 0) return;
    std::fflush(stderr);
    dup2(_Saved, STDERR_FILENO);
    close(_Saved);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int _Saved = -1;
};

}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open() {
  if (_Device != 0) return true;
  std::string error;
  {
    const QuietStderr quiet;
    if (!_SubsystemUp && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) _SubsystemUp = true;
    if (_SubsystemUp) {
      SDL_AudioSpec want{};
      want.freq = Mixer::kSampleRate;
      want.format = AUDIO_F32SYS;
      want.channels = Mixer::kChannels;
      want.samples = kBufferFrames;
      want.callback = &SdlAudioDevice::Callback;
      want.userdata = &_Mixer;
      SDL_AudioSpec got{};
      // No changes allowed: SDL converts to what the hardware takes, so the mixer always renders its own format.
      _Device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    }
    if (_Device == 0) error = SDL_GetError();
  }
  if (_Device == 0) {
    Log::Warning("no audio device (" + error + "): the game goes on without sound");
    return false;
  }
  SDL_PauseAudioDevice(_Device, 0);
  Log::Info(std::string("audio device open: ") + SDL_GetCurrentAudioDriver());
  return true;
}

void SdlAudioDevice::Close() {
  if (_Device != 0) SDL_CloseAudioDevice(_Device);  // waits for a running callback: the mixer is safe after this
  _Device = 0;
  if (_SubsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  _SubsystemUp = false;
}

void SdlAudioDevice::AdvanceSilently(double pSeconds) {
  if (_Device != 0 || !(pSeconds > 0)) return;
  const double frames = pSeconds * Mixer::kSampleRate + _Carry;
  const double whole = std::floor(frames);
  _Carry = frames - whole;
  _Mixer.Advance(static_cast<int64_t>(whole));
}

void SdlAudioDevice::Callback(void* pUser, uint8_t* pStream, int pBytes) {
  const int frames = pBytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
  static_cast<Mixer*>(pUser)->Mix(reinterpret_cast<float*>(pStream), frames);
}

}  // namespace pebble
