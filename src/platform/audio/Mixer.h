// The pull mixer: every playing voice, mixed at 48 kHz stereo float; a device pulls from it, headless runs push time.
//
// Positions are fixed point (32.32 clip frames) stepped once per output frame, and a delayed start counts whole
// output frames, so Advance(n) leaves every voice exactly where Mix of n frames would: a headless run and a device
// agree on when a sound ends, to the frame.
//
// Threads: the device thread calls Mix while the frame thread plays, stops and asks. One mutex guards the voices;
// the frame thread's calls hold it for a few instructions, Mix holds it while it renders the clips held whole (tens
// of microseconds for 32 voices), so neither side waits long. A streamed voice decodes, and a loop opens its stream
// again, outside the lock: Mix takes the voice's window out under the lock, renders it after, and puts it back (a
// voice stopped meanwhile loses it). Decoders are made and destroyed outside the lock too. Every member may be
// called from either thread, but Mix from one thread at a time and never alongside Advance (a device mixes; a run
// without one advances).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pebble {

class AudioClip;
class EncodedAudio;
class VorbisStream;

// Names one voice; the generation makes an id stale once its voice has ended, even if the slot plays again.
struct VoiceId {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
  bool operator==(const VoiceId&) const = default;
};

class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;
  static constexpr float kMaxPitch = 16.0f;
  // The limiter passes samples below this untouched and bends everything above it smoothly towards 1.
  static constexpr float kLimiterKnee = 0.8f;

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Starts pClip after pDelayFrames output frames. Pitch 1 plays as recorded (the clip's own rate is converted to
  // 48 kHz), 2 an octave up in half the time; clamped to [0, kMaxPitch]. Volume is clamped to [0, 1].
  // A null or empty clip plays nothing and gives an invalid id.
  VoiceId Play(std::shared_ptr<const AudioClip> pClip, float pPitch = 1.0f, float pVolume = 1.0f, bool pLoop = false,
               int64_t pDelayFrames = 0);
  void Stop(VoiceId pId);
  void StopAll();
  // From Play on, including a delayed start still waiting, until the last sample is consumed or it is stopped.
  bool IsPlaying(VoiceId pId) const;
  // On a stale id these do nothing. Turning loop off lets the current pass play to its end.
  void SetPitch(VoiceId pId, float pPitch);
  void SetVolume(VoiceId pId, float pVolume);
  void SetLoop(VoiceId pId, bool pLoop);

  // Renders pFrames interleaved stereo frames into pOut (overwritten); mono clips sound on both channels.
  void Mix(float* pOut, int pFrames);
  // Moves every voice on exactly as Mix of pFrames would, without rendering.
  void Advance(int64_t pFrames);

  int ActiveVoiceCount() const;
  float masterVolume() const;
  void SetMasterVolume(float pVolume);  // clamped to [0, 1]
  int64_t framesMixed() const;          // output frames mixed or advanced since construction

  // The soft limiter applied to every output sample: identity up to the knee, tanh-shaped above it, never past 1.
  static float Limit(float pSample);

  // Tests: called on the mixing thread whenever a streamed voice is about to decode (a window to refill, a stream to
  // open again), so a test can see what the lock allows meanwhile. Set before playing the voices it watches.
  void SetDecodeObserverForTests(std::function<void()> pObserver) { _DecodeObserver = std::move(pObserver); }

 private:
  // What a voice of a streamed clip has decoded: a window of frames from the clip, refilled as the voice moves on.
  struct StreamWindow {
    std::shared_ptr<const EncodedAudio> encoded;
    std::unique_ptr<VorbisStream> decoder;  // none once the stream turned out damaged: silence
    std::function<void()> observer;         // the mixer's decode observer, for tests
    std::vector<float> frames;              // interleaved
    int64_t start = 0;                      // clip frame of the window's first frame
    int64_t count = 0;
    int64_t next = 0;  // clip frame the decoder gives next
    // Clip frame pIndex, decoding as needed (from the start again for an earlier frame); silence once damaged.
    const float* Frame(int64_t pIndex, int pChannels);
    StreamWindow();
    ~StreamWindow();
  };

  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    std::unique_ptr<StreamWindow> stream;  // streamed clips only
    uint64_t position = 0;                 // 32.32 fixed point, in clip frames
    uint64_t step = 0;                     // position gained per output frame
    uint64_t end = 0;                      // clip frames << 32
    int64_t delay = 0;                     // output frames still to wait before the first sample
    float pitch = 1.0f;
    float volume = 1.0f;
    uint32_t generation = 1;
    bool loop = false;
    bool active = false;
  };

  // A streamed voice's state while Mix renders it outside the lock.
  struct Rendering {
    VoiceId id;
    Voice voice;
    bool ended = false;
  };

  Voice* Find(VoiceId pId);
  const Voice* Find(VoiceId pId) const;
  // Frees the slot; the voice's window comes back for the caller to drop once the lock is released.
  [[nodiscard]] std::unique_ptr<StreamWindow> Release(Voice& pVoice);
  static uint64_t StepFor(const AudioClip& pClip, float pPitch);
  // These return true when the voice has ended: the caller releases it.
  static bool RenderVoice(Voice& pVoice, float* pOut, int pFrames);
  static bool RenderStreamed(Voice& pVoice, float* pOut, int pFrames);
  static bool AdvanceVoice(Voice& pVoice, int64_t pFrames);

  mutable std::mutex _Mutex;
  std::vector<Voice> _Voices;  // slots, reused once free
  std::vector<uint32_t> _Free;
  int _Active = 0;
  float _MasterVolume = 1.0f;
  int64_t _FramesMixed = 0;
  std::vector<Rendering> _Rendering;  // Mix's own, kept to spare the device thread an allocation per buffer
  std::function<void()> _DecodeObserver;
};

}  // namespace pebble
