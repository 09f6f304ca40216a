#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/VorbisStream.h"
#include "platform/core/WorkerQueue.h"

namespace pebble {

namespace {

constexpr double kFixedOne = 4294967296.0;  // 1 << 32
constexpr float kFracScale = 1.0f / 4294967296.0f;
constexpr uint64_t kFracMask = 0xFFFFFFFFull;
// Loop positions are advanced in chunks this long so chunk * step (step < 2^41) stays far below 2^64.
constexpr int64_t kAdvanceChunk = int64_t{1} << 20;

inline float Value(float pSample) { return pSample; }
inline float Value(int16_t pSample) { return static_cast<float>(pSample) * AudioClip::kSample16Scale; }

template <int CHANNELS, typename SAMPLE>
inline void MixFrame(const SAMPLE* __restrict pSamples, int64_t pIndex, int64_t pNext, float pFrac, float pGain,
                     float* __restrict pOut) {
  if constexpr (CHANNELS == 1) {
    const float a = Value(pSamples[pIndex]);
    const float x = (a + (Value(pSamples[pNext]) - a) * pFrac) * pGain;
    pOut[0] += x;
    pOut[1] += x;
  } else {
    const SAMPLE* a = pSamples + 2 * pIndex;
    const SAMPLE* b = pSamples + 2 * pNext;
    const float a0 = Value(a[0]), a1 = Value(a[1]);
    pOut[0] += (a0 + (Value(b[0]) - a0) * pFrac) * pGain;
    pOut[1] += (a1 + (Value(b[1]) - a1) * pFrac) * pGain;
  }
}

inline float Frac(uint64_t pPosition) {
  return static_cast<float>(static_cast<int64_t>(pPosition & kFracMask)) * kFracScale;  // signed: one instruction
}

// Renders one voice from the current position; returns the frames rendered, which fall short of pFrames only when
// a non-looping voice reaches its end. Positions are stepped exactly as Mixer::AdvanceVoice counts them.
template <int CHANNELS, typename SAMPLE>
int RenderFrames(const SAMPLE* __restrict pSamples, int64_t pClipFrames, uint64_t& pPosition, uint64_t pStep,
                 uint64_t pEnd, bool pLoop, float pGain, float* __restrict pOut, int pFrames) {
  // Below this position the next sample exists and the end is not reached: no checks inside such a run.
  const uint64_t inner = static_cast<uint64_t>(pClipFrames - 1) << 32;
  uint64_t pos = pPosition;
  int i = 0;
  while (i < pFrames) {
    if (pos < inner && pStep > 0) {
      const uint64_t run = (inner - pos + pStep - 1) / pStep;
      const int n = static_cast<int>(std::min<uint64_t>(run, static_cast<uint64_t>(pFrames - i)));
      for (int k = 0; k < n; ++k, ++i, pos += pStep) {
        const int64_t index = static_cast<int64_t>(pos >> 32);
        MixFrame<CHANNELS>(pSamples, index, index + 1, Frac(pos), pGain, pOut + 2 * i);
      }
    } else {
      const int64_t index = static_cast<int64_t>(pos >> 32);
      const int64_t next = index + 1 < pClipFrames ? index + 1 : (pLoop ? 0 : index);
      MixFrame<CHANNELS>(pSamples, index, next, Frac(pos), pGain, pOut + 2 * i);
      ++i;
      pos += pStep;
    }
    if (pos >= pEnd) {
      if (!pLoop) break;
      pos %= pEnd;
    }
  }
  pPosition = pos;
  return i;
}

// The ducking envelope's step towards pTarget, per output frame: a one-pole follower with pSeconds' time constant.
// In doubles: a float envelope a step of 6e-5 from 1 would stall short of it.
double EnvelopeCoefficient(double pSeconds) { return 1.0 - std::exp(-1.0 / (pSeconds * Mixer::kSampleRate)); }

// The envelope after pFrames frames towards pTarget; close enough becomes exact, so an idle mix is the plain sum.
double StepEnvelope(double pEnvelope, double pTarget, int64_t pFrames) {
  if (pFrames <= 0 || pEnvelope == pTarget) return pEnvelope;
  const double coefficient =
      EnvelopeCoefficient(pTarget < pEnvelope ? Mixer::kDuckAttackSeconds : Mixer::kDuckReleaseSeconds);
  const double e = pTarget + (pEnvelope - pTarget) * std::pow(1.0 - coefficient, static_cast<double>(pFrames));
  return std::fabs(e - pTarget) < 1e-6 ? pTarget : e;
}

// Frames a streamed voice decodes at a time: a few packets, so a refill is rare and a window small (32 KB stereo).
constexpr int64_t kStreamWindowFrames = 4096;

}  // namespace

Mixer::Mixer() : _Worker(WorkerQueue::Shared()) {}
Mixer::StreamWindow::StreamWindow() = default;
Mixer::StreamWindow::~StreamWindow() = default;

void Mixer::StreamWindow::TakeDecoder() {
  bool ready;
  {
    std::lock_guard lock(pending->mutex);
    pending->taken = true;
    ready = pending->opened;
    decoder = std::move(pending->decoder);  // none when its stream turned out damaged
  }
  pending.reset();
  if (!ready) {
    std::string error;
    decoder = VorbisStream::Open(encoded, error);
  }
}

const float* Mixer::StreamWindow::Frame(int64_t pIndex, int pChannels) {
  static const float kSilence[2] = {0, 0};
  if (pIndex >= start && pIndex < start + count) return frames.data() + (pIndex - start) * pChannels;
  if (pending) TakeDecoder();
  if (!decoder) return kSilence;
  if (observer) observer();
  frames.resize(static_cast<size_t>(kStreamWindowFrames * pChannels));
  // Going back (a loop's wrap) opens the stream again; going far ahead (a headless Advance) decodes through.
  if (pIndex < next) {
    std::string error;
    decoder = VorbisStream::Open(encoded, error);
    next = 0;
    if (!decoder) return kSilence;
  }
  while (true) {
    start = next;
    const int got = decoder->Read(frames.data(), static_cast<int>(kStreamWindowFrames));
    count = std::max(got, 0);
    next += count;
    if (got <= 0) {
      decoder.reset();  // damaged or cut short: the rest of this voice is silence
      return kSilence;
    }
    if (pIndex < start + count) return frames.data() + (pIndex - start) * pChannels;
  }
}

Mixer::~Mixer() {
  for (std::atomic<ControlChunk*>& chunk : _Controls) delete chunk.load();
}

uint64_t Mixer::Pack(uint32_t pGeneration, float pVolume) {
  uint32_t bits;
  std::memcpy(&bits, &pVolume, sizeof bits);  // the browser's library has no std::bit_cast
  return (static_cast<uint64_t>(pGeneration) << 32) | bits;
}

float Mixer::VolumeOf(uint64_t pWord) {
  const auto bits = static_cast<uint32_t>(pWord);
  float volume;
  std::memcpy(&volume, &bits, sizeof volume);
  return volume;
}

std::atomic<uint64_t>* Mixer::Control(uint32_t pSlot) const {
  if (pSlot >= kMaxVoices) return nullptr;
  ControlChunk* chunk = _Controls[pSlot / kControlChunk].load(std::memory_order_acquire);
  return chunk ? &chunk->words[pSlot % kControlChunk] : nullptr;
}

void Mixer::SetControl(uint32_t pSlot, uint32_t pGeneration, float pVolume) {
  std::atomic<ControlChunk*>& chunk = _Controls[pSlot / kControlChunk];
  if (!chunk.load(std::memory_order_relaxed)) chunk.store(new ControlChunk(), std::memory_order_release);
  Control(pSlot)->store(Pack(pGeneration, pVolume), std::memory_order_release);
}

void Mixer::RefreshVolumes() {
  for (uint32_t slot = 0; slot < _Voices.size(); ++slot) {
    Voice& v = _Voices[slot];
    if (v.active) v.volume = VolumeOf(Control(slot)->load(std::memory_order_acquire));
  }
}

uint64_t Mixer::StepFor(const AudioClip& pClip, float pPitch) {
  const double pitch = std::clamp(static_cast<double>(pPitch), 0.0, static_cast<double>(kMaxPitch));
  const double ratio = pitch * pClip.sampleRate() / kSampleRate;
  return static_cast<uint64_t>(std::llround(ratio * kFixedOne));
}

Mixer::Voice* Mixer::Find(VoiceId pId) {
  if (!pId || pId.slot >= _Voices.size()) return nullptr;
  Voice& v = _Voices[pId.slot];
  return v.active && v.generation == pId.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId pId) const { return const_cast<Mixer*>(this)->Find(pId); }

std::unique_ptr<Mixer::StreamWindow> Mixer::Release(Voice& pVoice) {
  pVoice.active = false;
  pVoice.clip.reset();
  if (++pVoice.generation == 0) pVoice.generation = 1;
  const auto slot = static_cast<uint32_t>(&pVoice - _Voices.data());
  SetControl(slot, pVoice.generation, 0.0f);
  _Free.push_back(slot);
  --_Active;
  return std::move(pVoice.stream);
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> pClip, float pPitch, float pVolume, bool pLoop,
                    int64_t pDelayFrames, VoiceRouting pRouting) {
  if (!pClip || pClip->frames() == 0) return {};
  const uint64_t step = StepFor(*pClip, pPitch);
  const uint64_t end = static_cast<uint64_t>(pClip->frames()) << 32;
  std::unique_ptr<StreamWindow> stream;
  if (pClip->streamed()) {
    stream = std::make_unique<StreamWindow>();
    stream->encoded = pClip->encoded();
    stream->observer = _DecodeObserver;
    stream->pending = std::make_shared<PendingDecoder>();
    // Off the caller's thread, so neither the frame nor the device waits for the headers; a voice that has ended
    // by the time the worker gets to it is skipped.
    _Worker->Post([weak = std::weak_ptr<PendingDecoder>(stream->pending), encoded = stream->encoded] {
      if (weak.expired()) return;
      std::string error;
      std::unique_ptr<VorbisStream> decoder = VorbisStream::Open(encoded, error);
      const std::shared_ptr<PendingDecoder> pending = weak.lock();
      if (!pending) return;
      std::lock_guard lock(pending->mutex);
      if (pending->taken) return;
      pending->decoder = std::move(decoder);
      pending->opened = true;
    });
  }
  std::lock_guard lock(_Mutex);
  uint32_t slot;
  if (!_Free.empty()) {
    slot = _Free.back();
    _Free.pop_back();
  } else {
    slot = static_cast<uint32_t>(_Voices.size());
    if (slot >= kMaxVoices) return {};
    _Voices.emplace_back();
  }
  Voice& v = _Voices[slot];
  v.clip = std::move(pClip);
  v.stream = std::move(stream);
  v.position = 0;
  v.step = step;
  v.end = end;
  v.delay = std::max<int64_t>(pDelayFrames, 0);
  v.pitch = pPitch;
  v.volume = std::clamp(pVolume, 0.0f, 1.0f);
  v.loop = pLoop;
  v.bus = pRouting.bus;
  v.ducks = pRouting.ducksBeds || pRouting.bus == AudioBus::VOICES;
  v.active = true;
  SetControl(slot, v.generation, v.volume);
  ++_Active;
  return {slot, v.generation};
}

void Mixer::Stop(VoiceId pId) {
  std::unique_ptr<StreamWindow> gone;  // declared first: dropped after the lock is released
  std::lock_guard lock(_Mutex);
  if (Voice* v = Find(pId)) gone = Release(*v);
}

void Mixer::StopAll() {
  std::vector<std::unique_ptr<StreamWindow>> gone;
  std::lock_guard lock(_Mutex);
  for (Voice& v : _Voices) {
    if (v.active) gone.push_back(Release(v));
  }
}

bool Mixer::IsPlaying(VoiceId pId) const {
  const std::atomic<uint64_t>* control = pId ? Control(pId.slot) : nullptr;
  return control && (control->load(std::memory_order_acquire) >> 32) == pId.generation;
}

void Mixer::SetPitch(VoiceId pId, float pPitch) {
  std::lock_guard lock(_Mutex);
  if (Voice* v = Find(pId)) {
    v->pitch = pPitch;
    v->step = StepFor(*v->clip, pPitch);
  }
}

void Mixer::SetVolume(VoiceId pId, float pVolume) {
  std::atomic<uint64_t>* control = pId ? Control(pId.slot) : nullptr;
  if (!control) return;
  const uint64_t next = Pack(pId.generation, std::clamp(pVolume, 0.0f, 1.0f));
  uint64_t word = control->load(std::memory_order_relaxed);
  // Fails only when the voice ends meanwhile (its generation moves on) or another volume lands first.
  while ((word >> 32) == pId.generation &&
         !control->compare_exchange_weak(word, next, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

void Mixer::SetLoop(VoiceId pId, bool pLoop) {
  std::lock_guard lock(_Mutex);
  if (Voice* v = Find(pId)) v->loop = pLoop;
}

int Mixer::ActiveVoiceCount() const {
  std::lock_guard lock(_Mutex);
  return _Active;
}

float Mixer::masterVolume() const {
  std::lock_guard lock(_Mutex);
  return _MasterVolume;
}

void Mixer::SetMasterVolume(float pVolume) {
  std::lock_guard lock(_Mutex);
  _MasterVolume = std::clamp(pVolume, 0.0f, 1.0f);
}

int64_t Mixer::framesMixed() const {
  std::lock_guard lock(_Mutex);
  return _FramesMixed;
}

float Mixer::busGain(AudioBus pBus) const {
  std::lock_guard lock(_Mutex);
  return _BusGain[static_cast<int>(pBus)];
}

void Mixer::SetBusGain(AudioBus pBus, float pGain) {
  std::lock_guard lock(_Mutex);
  _BusGain[static_cast<int>(pBus)] = std::clamp(pGain, 0.0f, 1.0f);
}

void Mixer::SetBusCeiling(AudioBus pBus, float pLevel) {
  _BusCeiling[static_cast<int>(pBus)].store(pLevel, std::memory_order_relaxed);
}

float Mixer::duckLevel() const {
  std::lock_guard lock(_Mutex);
  return static_cast<float>(_Duck);
}

float Mixer::CeilingGain(int pBus) const {
  const float ceiling = _BusCeiling[pBus].load(std::memory_order_relaxed);
  const double power = _BusPower[pBus];
  if (ceiling < 0 || power <= static_cast<double>(ceiling) * ceiling) return 1.0f;
  return static_cast<float>(ceiling / std::sqrt(power));
}

void Mixer::Account(const Voice& pVoice, int pFrames) {
  if (pVoice.delay >= pFrames) return;  // silent all this buffer
  _BusPower[static_cast<int>(pVoice.bus)] += static_cast<double>(pVoice.volume) * pVoice.volume;
  if (pVoice.ducks) _DuckFrom = std::min(_DuckFrom, static_cast<int>(pVoice.delay));
}

float Mixer::Limit(float pSample) {
  const float a = std::fabs(pSample);
  if (a <= kLimiterKnee) return pSample;
  // Same slope as the identity at the knee, so loud passages bend instead of cracking.
  constexpr float room = 1.0f - kLimiterKnee;
  return std::copysign(kLimiterKnee + room * std::tanh((a - kLimiterKnee) / room), pSample);
}

bool Mixer::AdvanceVoice(Voice& pVoice, int64_t pFrames) {
  const int64_t wait = std::min(pVoice.delay, pFrames);
  pVoice.delay -= wait;
  int64_t frames = pFrames - wait;
  if (frames <= 0) return false;
  if (pVoice.loop) {
    while (frames > 0) {
      const int64_t chunk = std::min(frames, kAdvanceChunk);
      pVoice.position = (pVoice.position + static_cast<uint64_t>(chunk) * pVoice.step) % pVoice.end;
      frames -= chunk;
    }
    return false;
  }
  if (pVoice.step == 0) return false;  // pitch 0 holds the voice where it is
  // Frames still to sound: the last one is the first whose position, once stepped, reaches the end.
  const uint64_t remaining = (pVoice.end - pVoice.position + pVoice.step - 1) / pVoice.step;
  if (static_cast<uint64_t>(frames) >= remaining) return true;
  pVoice.position += static_cast<uint64_t>(frames) * pVoice.step;
  return false;
}

bool Mixer::RenderVoice(Voice& pVoice, float* pOut, int pFrames) {
  const int wait = static_cast<int>(std::min<int64_t>(pVoice.delay, pFrames));
  pVoice.delay -= wait;
  const int frames = pFrames - wait;
  if (frames <= 0) return false;
  if (pVoice.volume == 0.0f || pVoice.step == 0) {
    return AdvanceVoice(pVoice, frames);  // silent either way; only the position matters
  }
  const AudioClip& clip = *pVoice.clip;
  float* out = pOut + 2 * wait;
  if (pVoice.stream) return RenderStreamed(pVoice, out, frames);
  const auto render = [&](const auto* pSamples) {
    return clip.channels() == 1 ? RenderFrames<1>(pSamples, clip.frames(), pVoice.position, pVoice.step, pVoice.end,
                                                  pVoice.loop, pVoice.volume, out, frames)
                                : RenderFrames<2>(pSamples, clip.frames(), pVoice.position, pVoice.step, pVoice.end,
                                                  pVoice.loop, pVoice.volume, out, frames);
  };
  const int rendered = clip.samples16().empty() ? render(clip.samples().data()) : render(clip.samples16().data());
  return rendered < frames || (!pVoice.loop && pVoice.position >= pVoice.end);
}

// The same stepping as RenderFrames, reading each pair of frames through the voice's decoded window.
bool Mixer::RenderStreamed(Voice& pVoice, float* pOut, int pFrames) {
  const AudioClip& clip = *pVoice.clip;
  const int channels = clip.channels();
  const int64_t clipFrames = clip.frames();
  StreamWindow& window = *pVoice.stream;
  uint64_t pos = pVoice.position;
  for (int i = 0; i < pFrames; ++i) {
    const int64_t index = static_cast<int64_t>(pos >> 32);
    const int64_t next = index + 1 < clipFrames ? index + 1 : (pVoice.loop ? 0 : index);
    // Values, not pointers: reading the second frame may refill the window.
    const float* fa = window.Frame(index, channels);
    const float a0 = fa[0], a1 = fa[channels - 1];
    const float* fb = window.Frame(next, channels);
    const float b0 = fb[0], b1 = fb[channels - 1];
    const float frac = Frac(pos);
    pOut[2 * i] += (a0 + (b0 - a0) * frac) * pVoice.volume;
    pOut[2 * i + 1] += (a1 + (b1 - a1) * frac) * pVoice.volume;
    pos += pVoice.step;
    if (pos >= pVoice.end) {
      if (!pVoice.loop) break;
      pos %= pVoice.end;
    }
  }
  pVoice.position = pos;
  return !pVoice.loop && pos >= pVoice.end;
}

bool Mixer::RenderToBus(VoiceId pId, Voice& pVoice, int pFrames, int64_t pOffset) {
  std::vector<float>& bus = _BusFrames[static_cast<int>(pVoice.bus)];
  if (!_Taps.voice) return RenderVoice(pVoice, bus.data(), pFrames);
  _TapFrames.assign(bus.size(), 0.0f);
  const bool ended = RenderVoice(pVoice, _TapFrames.data(), pFrames);
  _Taps.voice(pId, *pVoice.clip, pVoice.bus, pVoice.volume, pOffset, _TapFrames.data(), pFrames);
  for (size_t i = 0; i < bus.size(); ++i) bus[i] += _TapFrames[i];
  return ended;
}

void Mixer::Mix(float* pOut, int pFrames) {
  if (pFrames <= 0) return;
  const size_t count = static_cast<size_t>(pFrames) * kChannels;
  for (std::vector<float>& bus : _BusFrames) bus.assign(count, 0.0f);
  float master;
  int64_t offset;
  {
    std::lock_guard lock(_Mutex);
    offset = _FramesMixed;
    RefreshVolumes();
    std::fill(std::begin(_BusPower), std::end(_BusPower), 0.0);
    _DuckFrom = pFrames;
    for (uint32_t slot = 0; slot < _Voices.size(); ++slot) {
      Voice& v = _Voices[slot];
      if (!v.active) continue;
      Account(v, pFrames);
      if (!v.stream) {
        // Held whole: no window to drop.
        if (RenderToBus({slot, v.generation}, v, pFrames, offset)) static_cast<void>(Release(v));
        continue;
      }
      // The window leaves the voice for this buffer; what the render changes comes back below.
      Rendering& r = _Rendering.emplace_back();
      r.id = {slot, v.generation};
      r.voice.clip = v.clip;
      r.voice.stream = std::move(v.stream);
      r.voice.position = v.position;
      r.voice.step = v.step;
      r.voice.end = v.end;
      r.voice.delay = v.delay;
      r.voice.volume = v.volume;
      r.voice.loop = v.loop;
      r.voice.bus = v.bus;
    }
    master = _MasterVolume;
    _FramesMixed += pFrames;
  }
  for (Rendering& r : _Rendering) r.ended = RenderToBus(r.id, r.voice, pFrames, offset);  // decodes, unlocked
  {
    std::lock_guard lock(_Mutex);
    for (Rendering& r : _Rendering) {
      Voice* v = Find(r.id);
      if (!v) continue;  // stopped meanwhile: its window is dropped with r
      v->position = r.voice.position;
      v->delay = r.voice.delay;
      v->stream = std::move(r.voice.stream);
      if (r.ended) r.voice.stream = Release(*v);
    }
  }
  _Rendering.clear();  // the windows of ended and stopped voices, and their decoders, go here, unlocked
  Combine(pOut, pFrames, offset, master);
}

void Mixer::Combine(float* pOut, int pFrames, int64_t pOffset, float pMaster) {
  float from[kAudioBusCount], to[kAudioBusCount];
  int duckFrom;
  {
    std::lock_guard lock(_Mutex);
    for (int b = 0; b < kAudioBusCount; ++b) {
      from[b] = _AppliedGain[b];
      to[b] = _BusGain[b] * CeilingGain(b);
      _AppliedGain[b] = to[b];
    }
    duckFrom = _DuckFrom;
  }
  // The beds' ducking, frame by frame; a buffer with no ducking voice and a settled envelope leaves them alone.
  double duck = _Duck;
  const bool ducking = duckFrom < pFrames || duck != 1.0;
  if (ducking) {
    _DuckFrames.resize(static_cast<size_t>(pFrames));
    const double attack = EnvelopeCoefficient(kDuckAttackSeconds);
    const double release = EnvelopeCoefficient(kDuckReleaseSeconds);
    for (int i = 0; i < pFrames; ++i) {
      const double target = i >= duckFrom ? kDuckGain : 1.0;
      duck += (target - duck) * (target < duck ? attack : release);
      if (std::fabs(duck - target) < 1e-6) duck = target;
      _DuckFrames[static_cast<size_t>(i)] = static_cast<float>(duck);
    }
  }
  const size_t count = static_cast<size_t>(pFrames) * kChannels;
  for (int b = 0; b < kAudioBusCount; ++b) {
    float* bus = _BusFrames[b].data();
    const bool bed = IsBed(static_cast<AudioBus>(b)) && ducking;
    if (from[b] != to[b] || bed) {
      // A new gain is reached by a ramp over the buffer, so a layer coming or going never steps the level.
      const float step = (to[b] - from[b]) / static_cast<float>(pFrames);
      for (int i = 0; i < pFrames; ++i) {
        float g = from[b] + step * static_cast<float>(i + 1);
        if (bed) g *= _DuckFrames[static_cast<size_t>(i)];
        bus[2 * i] *= g;
        bus[2 * i + 1] *= g;
      }
    } else if (to[b] != 1.0f) {
      for (size_t i = 0; i < count; ++i) bus[i] *= to[b];
    }
    if (_Taps.bus) _Taps.bus(static_cast<AudioBus>(b), pOffset, bus, pFrames);
  }
  const float* fx = _BusFrames[0].data();
  const float* voices = _BusFrames[1].data();
  const float* music = _BusFrames[2].data();
  const float* ambience = _BusFrames[3].data();
  for (size_t i = 0; i < count; ++i) pOut[i] = Limit((fx[i] + voices[i] + music[i] + ambience[i]) * pMaster);
  std::lock_guard lock(_Mutex);
  _Duck = duck;
}

void Mixer::Advance(int64_t pFrames) {
  if (pFrames <= 0) return;
  std::vector<std::unique_ptr<StreamWindow>> gone;
  std::lock_guard lock(_Mutex);
  // The ducking moves on as a mix would have moved it (a mix that follows ramps to its bus gains anyway).
  int64_t duckFrom = pFrames;
  for (Voice& v : _Voices) {
    if (!v.active) continue;
    if (v.ducks) duckFrom = std::min(duckFrom, v.delay);
    if (AdvanceVoice(v, pFrames)) gone.push_back(Release(v));
  }
  _Duck = StepEnvelope(_Duck, 1.0, duckFrom);
  if (duckFrom < pFrames) _Duck = StepEnvelope(_Duck, kDuckGain, pFrames - duckFrom);
  _FramesMixed += pFrames;
}

}  // namespace pebble
