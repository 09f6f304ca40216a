// Audio: mixing a 512-frame device buffer with many voices, the headless per-frame advance, and WAV decoding.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace pebble {
namespace {

// Samples are interleaved by channel. With a whole-number pHz the one second holds whole cycles,
// so a looping voice wraps without a jump.
std::shared_ptr<const AudioClip> Tone(int pRate, int pChannels, float pHz) {
  const int frames = pRate;  // one second
  std::vector<float> s(static_cast<size_t>(frames * pChannels));
  for (int f = 0; f < frames; ++f) {
    for (int c = 0; c < pChannels; ++c)
      s[static_cast<size_t>(f * pChannels + c)] = 0.3f * std::sin(6.2831853f * pHz * f / pRate);
  }
  return std::make_shared<const AudioClip>("tone", pRate, pChannels, std::move(s));
}

// Arg 0: voices; arg 1: 1 for mono 44.1 kHz clips at assorted pitches, 2 for stereo 48 kHz clips at pitch 1.
void FillMixer(Mixer& pMixer, int pVoices, int pKind) {
  auto clip = pKind == 1 ? Tone(44100, 1, 440.0f) : Tone(48000, 2, 330.0f);
  // Every voice shares the one clip. For kind 1 the pitch climbs by 0.05 a voice: voice 0 plays at
  // 0.8, voice 31 at 2.35.
  for (int v = 0; v < pVoices; ++v) pMixer.Play(clip, pKind == 1 ? 0.8f + 0.05f * v : 1.0f, 0.5f, true);
}

void BM_MixBuffer(benchmark::State& pState) {
  Mixer mixer;
  FillMixer(mixer, static_cast<int>(pState.range(0)), static_cast<int>(pState.range(1)));
  std::vector<float> out(512 * Mixer::kChannels);
  for (auto _ : pState) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the buffer as read, so the writes of each mix can't be dropped.
    benchmark::ClobberMemory();
  }
  // Frames times voices, so runs with different voice counts compare per voice; with 0 voices it
  // reads 0.
  pState.counters["voice_frames/s"] =
      benchmark::Counter(static_cast<double>(pState.iterations()) * 512 * pState.range(0), benchmark::Counter::kIsRate);
}
// The run with one voice and the run with none separate the cost of a voice from the fixed cost of
// a call.
BENCHMARK(BM_MixBuffer)->Args({32, 1})->Args({32, 2})->Args({1, 1})->Args({0, 1});

// What the headless backend pays once a frame: 800 frames (1/60 s) for 32 voices.
void BM_AdvanceFrame(benchmark::State& pState) {
  Mixer mixer;
  FillMixer(mixer, 32, 1);
  for (auto _ : pState) mixer.Advance(800);
}
BENCHMARK(BM_AdvanceFrame);

// A frame's fades on the frame thread: every fading source sets its voice's volume. Arg 1: 16 sources; arg 2: 1
// while a device thread mixes 32 voices back to back, as a device does.
void BM_FadeVolumes(benchmark::State& pState) {
  Mixer mixer;
  const int n = static_cast<int>(pState.range(0));
  auto clip = Tone(48000, 1, 440.0f);
  std::vector<VoiceId> ids;
  for (int v = 0; v < 32; ++v) {
    const VoiceId id = mixer.Play(clip, 1.0f, 0.5f, true);
    if (v < n) ids.push_back(id);
  }
  std::atomic<bool> done = false;
  std::thread device;
  if (pState.range(1)) {
    device = std::thread([&] {
      std::vector<float> out(512 * Mixer::kChannels);
      while (!done.load(std::memory_order_relaxed)) mixer.Mix(out.data(), 512);
    });
  }
  float volume = 0;
  for (auto _ : pState) {
    volume = volume > 0.99f ? 0.0f : volume + 0.01f;
    for (VoiceId id : ids) mixer.SetVolume(id, volume);
  }
  done = true;
  if (device.joinable()) device.join();
  pState.counters["ns_per_source"] = benchmark::Counter(static_cast<double>(pState.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FadeVolumes)->Args({16, 0})->Args({16, 1})->UseRealTime();

// Decodes one second of silent 16-bit stereo: a 44-byte header and 48000 * 4 = 192000 data bytes.
void BM_DecodeWav16Stereo(benchmark::State& pState) {
  const uint32_t frames = 48000;
  std::vector<uint8_t> wav(44 + frames * 4, 0);
  // Writes the low pBytes of pValue in little-endian order, as WAV needs: 48000 (0xBB80) in 4
  // bytes becomes 80 BB 00 00.
  auto put = [&](size_t pAt, uint32_t pValue, int pBytes) {
    for (int i = 0; i < pBytes; ++i) wav[pAt + static_cast<size_t>(i)] = static_cast<uint8_t>(pValue >> (8 * i));
  };
  std::memcpy(wav.data(), "RIFF", 4);
  // The RIFF size leaves out its own 8-byte chunk header: 192044 - 8 = 192036.
  put(4, static_cast<uint32_t>(wav.size() - 8), 4);
  std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
  put(16, 16, 4);
  put(20, 1, 2);
  put(22, 2, 2);
  put(24, 48000, 4);
  put(28, 48000 * 4, 4);
  put(32, 4, 2);
  put(34, 16, 2);
  std::memcpy(wav.data() + 36, "data", 4);
  put(40, frames * 4, 4);
  std::string error;
  for (auto _ : pState) benchmark::DoNotOptimize(DecodeWav(wav, "x", error));
  pState.SetBytesProcessed(static_cast<int64_t>(pState.iterations()) * static_cast<int64_t>(wav.size()));
}
BENCHMARK(BM_DecodeWav16Stereo);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
