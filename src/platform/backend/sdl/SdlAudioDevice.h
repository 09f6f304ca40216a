// The audio device: SDL's callback thread pulls 48 kHz stereo float from the mixer; without a device, time moves it.
//
// A machine without sound (SDL falls back to ALSA and finds no card) must not stop the game or freeze its sounds:
// the mixer is then moved on by hand, exactly as the headless backend does, so every "playing" state stays right.
#pragma once

#include <cstdint>
#include <string>

namespace pebble {

class Mixer;

class SdlAudioDevice {
 public:
  static constexpr int kBufferFrames = 1024;  // about 21 ms a callback: short enough for taps, long enough for llvmpipe

  explicit SdlAudioDevice(Mixer& pMixer) : _Mixer(pMixer) {}
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Opens the default device and starts pulling. On failure logs one warning and stays silent; returns whether open.
  bool Open();
  void Close();
  bool IsOpen() const { return _Device != 0; }
  // Silent only: moves the mixer on by pSeconds, carrying fractions of a frame to the next call.
  void AdvanceSilently(double pSeconds);

 private:
  static void Callback(void* pUser, uint8_t* pStream, int pBytes);

  Mixer& _Mixer;
  uint32_t _Device = 0;  // SDL_AudioDeviceID; 0: none
  bool _SubsystemUp = false;
  double _Carry = 0.0;
};

}  // namespace pebble
