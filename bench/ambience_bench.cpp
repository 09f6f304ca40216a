// Music and ambience: starting a long clip on the frame thread, mixing streamed voices, the memory the audio side
// holds in a game with music, ambience and a storm and with every clip of the pack loaded, and the loudness of each
// layer over a played minute.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "BenchProcess.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Resources.h"
#include "sound/CloverAudioHandler.h"

namespace pebble {
namespace {

using bench::HeapMb;
using bench::PackFolder;

const char* const kLongClips[] = {
    "Sounds/Jaunty Gumption", "Sounds/life_of_riley", "Sounds/Move Forward", "Sounds/Carefree",
    "Sounds/natureloop1",     "Sounds/poststorm",     "Sounds/wind",         "Sounds/rain"};

// What the frame thread pays when a track starts for the first time in a run: the file read, its checks, the
// headers, and a voice with its own decoder. Cleared cache every round, so each round is a first load.
void BM_StartLongClipCold(benchmark::State& pState) {
  Assets::SetPackFolder(PackFolder());
  Mixer mixer;
  size_t k = 0;
  for (auto _ : pState) {
    pState.PauseTiming();
    Resources::ClearCache();
    mixer.StopAll();
    pState.ResumeTiming();
    auto clip = Resources::LoadAudioClip(kLongClips[k++ % std::size(kLongClips)]);
    if (!clip) {
      pState.SkipWithError("no pack: build the assets first");
      break;
    }
    benchmark::DoNotOptimize(mixer.Play(clip, 1.0f, 0.5f, true));
  }
}
BENCHMARK(BM_StartLongClipCold)->Unit(benchmark::kMicrosecond);

// A clip already cached (the ambience renews itself, the playlist comes round again): the voice and its decoder.
void BM_StartLongClipCached(benchmark::State& pState) {
  Assets::SetPackFolder(PackFolder());
  Mixer mixer;
  auto clip = Resources::LoadAudioClip("Sounds/life_of_riley");
  for (auto _ : pState) {
    benchmark::DoNotOptimize(mixer.Play(clip, 1.0f, 0.5f, true));
    pState.PauseTiming();
    mixer.StopAll();
    pState.ResumeTiming();
  }
}
BENCHMARK(BM_StartLongClipCached)->Unit(benchmark::kMicrosecond);

// The device thread with a game's beds: music, three ambience layers and the rain, all streamed.
void BM_MixStreamedBeds(benchmark::State& pState) {
  Assets::SetPackFolder(PackFolder());
  Mixer mixer;
  for (const char* name :
       {"Sounds/life_of_riley", "Sounds/natureloop1", "Sounds/natureloop1", "Sounds/wind", "Sounds/rain"}) {
    mixer.Play(Resources::LoadAudioClip(name), 1.0f, 0.3f, true);
  }
  std::vector<float> out(512 * Mixer::kChannels);
  for (auto _ : pState) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  pState.counters["buffer_share_%"] =
      benchmark::Counter(static_cast<double>(pState.iterations()) * 512.0 / Mixer::kSampleRate,
                         benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_MixStreamedBeds)->Unit(benchmark::kMicrosecond);

// The audio side of a stormy game: every long clip cached and the beds playing, in heap megabytes.
void BM_AudioMemoryOfAStormyGame(benchmark::State& pState) {
  Assets::SetPackFolder(PackFolder());
  for (auto _ : pState) {
    Resources::ClearCache();
    malloc_trim(0);
    const double before = HeapMb();
    Mixer mixer;
    size_t clipBytes = 0;
    for (const char* name : kLongClips) {
      auto clip = Resources::LoadAudioClip(name);
      if (clip) clipBytes += clip->memoryBytes();
    }
    for (const char* name : {"Sounds/life_of_riley", "Sounds/natureloop1", "Sounds/natureloop1", "Sounds/poststorm",
                             "Sounds/wind", "Sounds/rain"}) {
      mixer.Play(Resources::LoadAudioClip(name), 1.0f, 0.3f, true);
    }
    std::vector<float> out(512 * Mixer::kChannels);
    mixer.Mix(out.data(), 512);  // every decoder has filled its window
    pState.counters["heap_MB"] = HeapMb() - before;
    pState.counters["clips_MB"] = static_cast<double>(clipBytes) / (1024.0 * 1024.0);
    // What the same clips would hold decoded: frames x channels x 4 bytes.
    double decoded = 0;
    for (const char* name : kLongClips) {
      auto clip = Resources::LoadAudioClip(name);
      if (clip) decoded += static_cast<double>(clip->frames()) * clip->channels() * 4;
    }
    pState.counters["decoded_would_be_MB"] = decoded / (1024.0 * 1024.0);
  }
  Resources::ClearCache();
}
BENCHMARK(BM_AudioMemoryOfAStormyGame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every clip of the pack loaded, as the first boot does: the effects and voices held decoded (16-bit), the long
// loops streamed from their files. Beside it, what the decoded clips would hold as floats.
void BM_AudioMemoryOfThePack(benchmark::State& pState) {
  Assets::SetPackFolder(PackFolder());
  for (auto _ : pState) {
    Resources::ClearCache();
    malloc_trim(0);
    const double before = HeapMb();
    const int clips = Resources::LoadAllAudioClips("Sounds");
    pState.counters["clips"] = clips;
    pState.counters["heap_MB"] = HeapMb() - before;
    double held = 0, asFloats = 0;
    for (const std::filesystem::directory_entry& file :
         std::filesystem::recursive_directory_iterator(PackFolder() / "Sounds")) {
      if (!file.is_regular_file()) continue;
      std::filesystem::path path = file.path().lexically_relative(PackFolder());
      path.replace_extension();
      const auto clip = Resources::LoadAudioClip(path.generic_string());
      if (!clip) continue;
      held += static_cast<double>(clip->memoryBytes());
      if (!clip->streamed()) asFloats += static_cast<double>(clip->frames()) * clip->channels() * sizeof(float);
    }
    pState.counters["clips_MB"] = held / (1024.0 * 1024.0);
    pState.counters["as_floats_would_be_MB"] = asFloats / (1024.0 * 1024.0);
  }
  Resources::ClearCache();
}
BENCHMARK(BM_AudioMemoryOfThePack)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- The mix of a played minute.

enum class Layer { ALL, MUSIC, AMBIENCE, EFFECTS };

// The headless backend, but the mixer renders what a device would hear; all but one layer's voices are silenced for
// the buffer when a layer is soloed.
class MeteringBackend : public HeadlessBackend {
 public:
  explicit MeteringBackend(Layer pSolo) : _Solo(pSolo) {}
  void Meter(Engine& pEngine) { _Engine = &pEngine; }  // the engine that owns it, whose voices it sorts
  void AdvanceAudio(Mixer& pMixer, double pRealSeconds) override {
    _Carry += pRealSeconds * Mixer::kSampleRate;
    const int frames = static_cast<int>(_Carry);
    _Carry -= frames;
    if (frames <= 0) return;
    std::vector<std::pair<AudioSource*, float>> muted;
    if (_Solo != Layer::ALL && _Engine) {
      Scene& scene = _Engine->scene();
      CloverManager* m = scene.FindObjectOfType<CloverManager>();
      std::vector<AudioSource*> sources;
      scene.ForEachComponent([&sources](Component& pComponent) {
        if (auto* source = dynamic_cast<AudioSource*>(&pComponent)) sources.push_back(source);
      });
      for (AudioSource* s : sources) {
        Layer layer = Layer::EFFECTS;
        if (m && s == m->sound._MusicAudioSource) layer = Layer::MUSIC;
        if (m &&
            (s == m->sound._RainAudioSource ||
             (m->sound._WeatherAudioHandler && &s->gameObject() == &m->sound._WeatherAudioHandler->gameObject()))) {
          layer = Layer::AMBIENCE;
        }
        if (layer != _Solo && s->voice()) {
          pMixer.SetVolume(s->voice(), 0.0f);
          muted.emplace_back(s, s->volume);
        }
      }
    }
    _Buffer.resize(static_cast<size_t>(frames) * Mixer::kChannels);
    pMixer.Mix(_Buffer.data(), frames);
    for (auto& [s, v] : muted) pMixer.SetVolume(s->voice(), v);
    for (float x : _Buffer) {
      _SumSquares += static_cast<double>(x) * x;
      _Peak = std::max(_Peak, std::fabs(x));
      _OverKnee += std::fabs(x) > Mixer::kLimiterKnee;
      _WindowSquares += static_cast<double>(x) * x;
      if (++_WindowSamples == kWindowSamples) {
        // A window that sounds at all counts towards the layer's loudness while it plays.
        if (_WindowSquares / kWindowSamples > 1e-5) {
          _ActiveSquares += _WindowSquares;
          _ActiveSamples += kWindowSamples;
        }
        _WindowSquares = 0;
        _WindowSamples = 0;
      }
    }
    _Samples += _Buffer.size();
  }
  // Loudness while the layer sounds: 100 ms windows above -50 dBFS.
  double ActiveRmsDb() const {
    return 10.0 * std::log10(std::max(_ActiveSquares / std::max<double>(_ActiveSamples, 1), 1e-12));
  }
  double activeShare() const { return static_cast<double>(_ActiveSamples) / std::max<double>(_Samples, 1); }
  double RmsDb() const { return 10.0 * std::log10(std::max(_SumSquares / std::max<double>(_Samples, 1), 1e-12)); }
  float peak() const { return _Peak; }
  double overKneeShare() const { return static_cast<double>(_OverKnee) / std::max<double>(_Samples, 1); }

 private:
  Layer _Solo;
  Engine* _Engine = nullptr;
  double _Carry = 0;
  std::vector<float> _Buffer;
  double _SumSquares = 0;
  size_t _Samples = 0;
  size_t _OverKnee = 0;
  float _Peak = 0;
  static constexpr size_t kWindowSamples = Mixer::kSampleRate / 10 * Mixer::kChannels;
  double _WindowSquares = 0;
  size_t _WindowSamples = 0;
  double _ActiveSquares = 0;
  size_t _ActiveSamples = 0;
};

// A player with two clovers: calm, then the rain storm with lightning from 1000 points, the playlist and the beds.
// Each layer is measured alone over the same seeded minute, then the sum.
void BM_PlayedMinuteMix(benchmark::State& pState) {
  Assets::SetPackFolder(PackFolder());
  for (auto _ : pState) {
    for (Layer solo : {Layer::ALL, Layer::MUSIC, Layer::AMBIENCE, Layer::EFFECTS}) {
      bench::BenchGame game(true, 1.0f);
      SaveDataHandler::LoadSettings();
      SaveDataHandler::Data->CompletedIndexes.assign(2, 0);
      SaveDataHandler::SaveSettings();
      game.engine.reset();
      auto backend = std::make_unique<MeteringBackend>(solo);
      MeteringBackend* meter = backend.get();
      game.engine = std::make_unique<Engine>(std::move(backend));
      meter->Meter(*game.engine);
      game.engine->AddInputHook([&game](Engine& pEngine) { game.bot->OnInput(pEngine); });
      InstallPointerRouting(*game.engine);
      game.engine->random().Seed(99);
      game.engine->LoadScene(BuildGameScene);
      game.Frames(60 * 60);
      const char* name = solo == Layer::ALL        ? "sum"
                         : solo == Layer::MUSIC    ? "music"
                         : solo == Layer::AMBIENCE ? "ambience"
                                                   : "effects";
      pState.counters[std::string(name) + "_rms_dBFS"] = meter->RmsDb();
      pState.counters[std::string(name) + "_peak"] = meter->peak();
      pState.counters[std::string(name) + "_active_rms_dBFS"] = meter->ActiveRmsDb();
      pState.counters[std::string(name) + "_active_%"] = 100.0 * meter->activeShare();
      if (solo == Layer::ALL) pState.counters["sum_over_knee_%"] = 100.0 * meter->overKneeShare();
    }
  }
}
BENCHMARK(BM_PlayedMinuteMix)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
