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
// voice stopped meanwhile loses it). Decoders are made and destroyed outside the lock too, and never by Play: it
// asks the worker queue to open the voice's decoder (its headers cost tens of microseconds), and the first render
// takes it, or opens one itself when the worker has not got to it yet. Every member may be
// called from either thread, but Mix from one thread at a time and never alongside Advance (a device mixes; a run
// without one advances).
//
// The mix: every voice plays on a bus. Effects and voices sit on top; music and ambience are beds. Each bus has a
// gain; a bus with a ceiling holds the power sum of its voices' volumes to it, so layers stacked on the ambience
// bus sound like one; and while a voice that ducks sounds (the voice lines, the "correct" pair), the beds dip by
// kDuckGain with a short attack and a smooth release. Gains only scale what Mix renders: no voice starts or ends
// at a different frame for them, so Advance and Mix still agree.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pebble {

class AudioClip;
class EncodedAudio;
class VorbisStream;
class WorkerQueue;

enum class AudioBus : uint8_t { EFFECTS, VOICES, MUSIC, AMBIENCE };
inline constexpr int kAudioBusCount = 4;

// Where a voice plays and whether the beds make room for it.
struct VoiceRouting {
  AudioBus bus = AudioBus::EFFECTS;
  bool ducksBeds = false;  // voices on the VOICES bus always duck
};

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
  // Voices sounding at once; Play gives an invalid id beyond it.
  static constexpr uint32_t kMaxVoices = 1u << 16;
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
               int64_t pDelayFrames = 0, VoiceRouting pRouting = {});
  void Stop(VoiceId pId);
  void StopAll();
  // From Play on, including a delayed start still waiting, until the last sample is consumed or it is stopped.
  // Takes no lock.
  bool IsPlaying(VoiceId pId) const;
  // On a stale id these do nothing. Turning loop off lets the current pass play to its end. SetVolume takes no lock:
  // every fading source sets one each frame.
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

  // The beds' gain while a ducking voice sounds (-6 dB), and how fast they get there and back.
  static constexpr float kDuckGain = 0.5f;
  static constexpr float kDuckAttackSeconds = 0.02f;
  static constexpr float kDuckReleaseSeconds = 0.35f;
  static bool IsBed(AudioBus pBus) { return pBus == AudioBus::MUSIC || pBus == AudioBus::AMBIENCE; }
  float busGain(AudioBus pBus) const;
  void SetBusGain(AudioBus pBus, float pGain);  // clamped to [0, 1]
  // The bus's voices are scaled together so that the square root of the sum of their squared volumes stays at or
  // below pLevel; a negative level lifts the ceiling (the default). Takes no lock: a fade may set it every frame.
  void SetBusCeiling(AudioBus pBus, float pLevel);
  // The gain the beds have now: 1 unducked, kDuckGain fully ducked.
  float duckLevel() const;

  // The soft limiter applied to every output sample: identity up to the knee, tanh-shaped above it, never past 1.
  static float Limit(float pSample);

  // Tests: called on the mixing thread whenever a streamed voice is about to decode (a window to refill, a stream to
  // open again), so a test can see what the lock allows meanwhile. Set before playing the voices it watches.
  void SetDecodeObserverForTests(std::function<void()> pObserver) { _DecodeObserver = std::move(pObserver); }

  // Tools and tests that meter the mix: each voice's rendered frames for a buffer (before its bus's gain; pOffset
  // is the buffer's first output frame), then each bus as it enters the sum (gains and ducking applied, before the
  // master volume and the limiter). Called on the mixing thread, inside Mix; set while nothing mixes.
  struct Taps {
    std::function<void(VoiceId, const AudioClip&, AudioBus, float pVolume, int64_t pOffset, const float* pFrames,
                       int pCount)>
        voice;
    std::function<void(AudioBus, int64_t pOffset, const float* pFrames, int pCount)> bus;
  };
  void SetTapsForTests(Taps pTaps) { _Taps = std::move(pTaps); }

 private:
  // A decoder the worker opens for a voice; whichever of the worker and the first render comes second gives way.
  struct PendingDecoder {
    std::mutex mutex;
    std::unique_ptr<VorbisStream> decoder;
    bool opened = false;  // by the worker
    bool taken = false;   // by the render: a decoder opened after this is dropped
  };
  // What a voice of a streamed clip has decoded: a window of frames from the clip, refilled as the voice moves on.
  struct StreamWindow {
    std::shared_ptr<const EncodedAudio> encoded;
    std::shared_ptr<PendingDecoder> pending;  // until the first render takes the decoder
    std::unique_ptr<VorbisStream> decoder;    // none once the stream turned out damaged: silence
    std::function<void()> observer;           // the mixer's decode observer, for tests
    std::vector<float> frames;                // interleaved
    int64_t start = 0;                        // clip frame of the window's first frame
    int64_t count = 0;
    int64_t next = 0;  // clip frame the decoder gives next
    // Clip frame pIndex, decoding as needed (from the start again for an earlier frame); silence once damaged.
    const float* Frame(int64_t pIndex, int pChannels);
    void TakeDecoder();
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
    AudioBus bus = AudioBus::EFFECTS;
    bool ducks = false;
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
  // Renders a voice into its bus's buffer (through the voice tap when one is set); true when it has ended.
  bool RenderToBus(VoiceId pId, Voice& pVoice, int pFrames, int64_t pOffset);
  // Notes what a voice asks of this buffer's bus gains and ducking, before it renders.
  void Account(const Voice& pVoice, int pFrames);
  // Sums the buses into pOut with their gains, the ducking and the ceilings, then the master volume and limiter.
  void Combine(float* pOut, int pFrames, int64_t pOffset, float pMaster);
  float CeilingGain(int pBus) const;

  // Each slot's generation and volume in one word, so the lock-free calls see a volume and the voice it belongs to
  // together: the generation of the voice playing there, or a newer one once it has ended. In chunks that never
  // move once made.
  static constexpr uint32_t kControlChunk = 256;
  struct ControlChunk {
    std::atomic<uint64_t> words[kControlChunk];
  };
  static uint64_t Pack(uint32_t pGeneration, float pVolume);
  static float VolumeOf(uint64_t pWord);
  std::atomic<uint64_t>* Control(uint32_t pSlot) const;
  void SetControl(uint32_t pSlot, uint32_t pGeneration, float pVolume);  // under the lock
  // Takes each active voice's volume from its control word; under the lock.
  void RefreshVolumes();
  std::atomic<ControlChunk*> _Controls[kMaxVoices / kControlChunk] = {};

  mutable std::mutex _Mutex;
  std::vector<Voice> _Voices;  // slots, reused once free
  std::vector<uint32_t> _Free;
  int _Active = 0;
  float _MasterVolume = 1.0f;
  int64_t _FramesMixed = 0;
  std::vector<Rendering> _Rendering;  // Mix's own, kept to spare the device thread an allocation per buffer
  std::function<void()> _DecodeObserver;
  std::shared_ptr<WorkerQueue> _Worker;  // opens the decoders of streamed voices
  Taps _Taps;
  float _BusGain[kAudioBusCount] = {1, 1, 1, 1};
  std::atomic<float> _BusCeiling[kAudioBusCount] = {-1.0f, -1.0f, -1.0f, -1.0f};  // set each frame: no lock
  // This buffer's, gathered under the lock: squared volumes per bus, and the first frame a ducking voice sounds.
  double _BusPower[kAudioBusCount] = {};
  int _DuckFrom = 0;
  // Carried from buffer to buffer: each bus's last gain (a new one is reached by a ramp) and the ducking envelope.
  float _AppliedGain[kAudioBusCount] = {1, 1, 1, 1};
  double _Duck = 1.0;
  std::vector<float> _BusFrames[kAudioBusCount];  // interleaved, one buffer each
  std::vector<float> _TapFrames;
  std::vector<float> _DuckFrames;
};

}  // namespace pebble
