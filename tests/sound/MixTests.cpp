// The mix of whole games rendered through the real mixer and the built sounds: each bus alone and the sum, and
// every effect, tick and voice line against the beds (music and ambience) while it sounds. The figures print; the
// rules (effects over the beds, the limiter rarely at work) are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "support/GameFixture.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;

// The asset pack is built beside the test program.
fs::path PackFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path() / "assets";
}

// The headless backend, but audio is mixed as a device would hear it instead of only advanced.
class MixingBackend : public HeadlessBackend {
 public:
  void AdvanceAudio(Mixer& pMixer, double pRealSeconds) override {
    _Carry += pRealSeconds * Mixer::kSampleRate;
    const int frames = static_cast<int>(_Carry);
    _Carry -= frames;
    if (frames <= 0) return;
    _Buffer.resize(static_cast<size_t>(frames) * Mixer::kChannels);
    pMixer.Mix(_Buffer.data(), frames);
  }

 private:
  double _Carry = 0;
  std::vector<float> _Buffer;
};

double Db(double pPower) { return 10.0 * std::log10(std::max(pPower, 1e-12)); }

// Collects the taps of one game: power per window of each effect and voice, of the beds, of each bus and the sum.
class MixMeter {
 public:
  static constexpr int kWindow = 1024;       // frames: about 21 ms, short enough for a tick
  static constexpr int kBedsAround = 8;      // windows each side over which the beds' level is taken
  static constexpr double kSounding = 1e-5;  // a window's mean power above -50 dBFS counts as sounding

  struct Margin {
    std::string name, state;
    float volume;
    double db;  // the instance's loudest window over the beds around it
  };

  explicit MixMeter(Mixer& pMixer) : _Mixer(pMixer) {
    Mixer::Taps taps;
    taps.voice = [this](VoiceId pId, const AudioClip& pClip, AudioBus pBus, float pVolume, int64_t pOffset,
                        const float* pFrames,
                        int pCount) { OnVoice(pId, pClip, pBus, pVolume, pOffset, pFrames, pCount); };
    taps.bus = [this](AudioBus pBus, int64_t pOffset, const float* pFrames, int pCount) {
      OnBus(pBus, pOffset, pFrames, pCount);
    };
    pMixer.SetTapsForTests(std::move(taps));
  }
  ~MixMeter() { _Mixer.SetTapsForTests({}); }
  MixMeter(const MixMeter&) = delete;
  MixMeter& operator=(const MixMeter&) = delete;

  std::vector<Margin> Margins() const {
    std::vector<Margin> out;
    for (const auto& [key, in] : _Instances) {
      const double gain = _Mixer.busGain(in.bus);
      const auto loudest = std::max_element(in.windows.begin(), in.windows.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
      if (loudest == in.windows.end() || Mean(loudest->second) < kSounding) continue;
      double beds = 0;
      int n = 0;
      for (int64_t w = loudest->first - kBedsAround; w <= loudest->first + kBedsAround; ++w) {
        const auto found = _Beds.find(w);
        if (found != _Beds.end()) beds += found->second, ++n;
      }
      if (n == 0 || Mean(beds / n) < kSounding) continue;  // over silence: no bed to stand out from
      out.push_back({in.name, in.state, in.volume, Db(Mean(loudest->second) * gain * gain) - Db(Mean(beds / n))});
    }
    return out;
  }
  // A bus's level while it sounds (windows above -50 dBFS), and its share of the time.
  double ActiveDb(AudioBus pBus) const {
    const int b = static_cast<int>(pBus);
    return Db(_ActiveSquares[b] / std::max<double>(static_cast<double>(_ActiveSamples[b]), 1));
  }
  double ActiveShare(AudioBus pBus) const {
    return static_cast<double>(_ActiveSamples[static_cast<int>(pBus)]) / std::max<double>(_Samples, 1);
  }
  double SumDb() const { return Db(_SumSquares / std::max<double>(static_cast<double>(_Samples), 1)); }
  double sumPeak() const { return _SumPeak; }  // before the limiter
  double OverKneeShare() const { return static_cast<double>(_OverKnee) / std::max<double>(_Samples, 1); }
  // The beds' level in each state of the ambience, and the seconds spent in it.
  std::map<std::string, std::pair<double, double>> BedsByState() const {
    std::map<std::string, std::pair<double, double>> out;
    for (const auto& [state, sq] : _BedsByState) {
      out[state] = {Db(sq.first / std::max(sq.second, 1.0)), sq.second / 2 / Mixer::kSampleRate};
    }
    return out;
  }

 private:
  static double Mean(double pWindowSquares) { return pWindowSquares / (2.0 * kWindow); }
  static std::string ClipName(const AudioClip& pClip) {
    const std::string& n = pClip.name();
    const size_t at = n.find("Sounds/");
    return at == std::string::npos ? n : n.substr(at + 7);
  }
  void OnVoice(VoiceId pId, const AudioClip& pClip, AudioBus pBus, float pVolume, int64_t pOffset, const float* pFrames,
               int pCount) {
    if (pBus == AudioBus::AMBIENCE) {
      if (pVolume > 0.01f) {
        const std::string name = ClipName(pClip);
        _Rain |= name == "rain";
        _Wind |= name == "wind";
        _Layers += name != "rain" && name != "wind";
      }
      return;
    }
    if (Mixer::IsBed(pBus)) return;
    auto [it, made] = _Instances.try_emplace((static_cast<uint64_t>(pId.slot) << 32) | pId.generation);
    Instance& in = it->second;
    if (made) in = {ClipName(pClip), pBus, pVolume, {}, _State};
    for (int i = 0; i < pCount; ++i) {
      const double l = pFrames[2 * i], r = pFrames[2 * i + 1];
      if (l != 0 || r != 0) in.windows[(pOffset + i) / kWindow] += l * l + r * r;
    }
  }
  void OnBus(AudioBus pBus, int64_t pOffset, const float* pFrames, int pCount) {
    const int b = static_cast<int>(pBus);
    const size_t count = static_cast<size_t>(pCount) * Mixer::kChannels;
    if (pBus == AudioBus::EFFECTS) {
      // Every voice of this buffer has rendered: the ambience's state for what starts in the next one.
      _State = _Rain ? "rain" : _Wind ? "storm" : "calm x" + std::to_string(_Layers);
      _Rain = _Wind = false;
      _Layers = 0;
      _Sum.assign(count, 0.0f);
      _BedsBuffer = 0;
    }
    for (int i = 0; i < pCount; ++i) {
      const double e = static_cast<double>(pFrames[2 * i]) * pFrames[2 * i] +
                       static_cast<double>(pFrames[2 * i + 1]) * pFrames[2 * i + 1];
      if (Mixer::IsBed(pBus)) {
        _Beds[(pOffset + i) / kWindow] += e;
        _BedsBuffer += e;
      }
      _Window[b] += e;
      if (++_WindowFrames[b] == kWindow) {
        if (Mean(_Window[b]) > kSounding) {
          _ActiveSquares[b] += _Window[b];
          _ActiveSamples[b] += 2 * kWindow;
        }
        _Window[b] = 0;
        _WindowFrames[b] = 0;
      }
    }
    for (size_t i = 0; i < count; ++i) _Sum[i] += pFrames[i];
    if (pBus != AudioBus::AMBIENCE) return;  // the last bus: the sum is whole
    const double master = _Mixer.masterVolume();
    for (float x : _Sum) {
      const double y = x * master;
      _SumSquares += y * y;
      _SumPeak = std::max(_SumPeak, std::fabs(y));
      _OverKnee += std::fabs(y) > Mixer::kLimiterKnee;
    }
    auto& state = _BedsByState[_State];
    state.first += _BedsBuffer;
    state.second += static_cast<double>(count);
    _Samples += count;
  }

  struct Instance {
    std::string name;
    AudioBus bus;
    float volume;
    std::map<int64_t, double> windows;  // window -> summed squares
    std::string state;                  // of the ambience when it started
  };
  Mixer& _Mixer;
  std::map<uint64_t, Instance> _Instances;
  std::map<int64_t, double> _Beds;
  std::map<std::string, std::pair<double, double>> _BedsByState;  // summed squares, samples
  bool _Rain = false, _Wind = false;
  int _Layers = 0;
  std::string _State = "calm x0";
  std::vector<float> _Sum;
  double _BedsBuffer = 0;
  double _Window[kAudioBusCount] = {};
  int _WindowFrames[kAudioBusCount] = {};
  double _ActiveSquares[kAudioBusCount] = {};
  size_t _ActiveSamples[kAudioBusCount] = {};
  double _SumSquares = 0;
  double _SumPeak = 0;
  size_t _OverKnee = 0;
  size_t _Samples = 0;
};

class MixTest : public test::GameFixture {
 protected:
  void SetUp() override {
    if (!fs::exists(PackFolder() / "Sounds")) GTEST_SKIP() << "no built asset pack beside the tests";
    Assets::SetPackFolder(PackFolder());
  }
  void TearDown() override {
    Assets::SetPackFolder({});
    Resources::ClearCache();
  }

  // A bot game for a player with pCompleted clovers, mixed to its end (or pMinutes); prints the figures and
  // returns the margins.
  std::vector<MixMeter::Margin> PlayAndMeasure(const char* pName, int pCompleted, float pAccuracy, double pMinutes) {
    SetCompletedClovers(pCompleted);
    CloverManager::StartLevel = true;
    AutoplayBot bot(pAccuracy, 7);
    auto backend = std::make_unique<MixingBackend>();
    headless = backend.get();
    engine = std::make_unique<Engine>(std::move(backend));
    engine->AddInputHook([&bot](Engine& pEngine) { bot.OnInput(pEngine); });
    InstallPointerRouting(*engine);
    MixMeter meter(engine->mixer());
    engine->LoadScene(BuildGameScene);
    const int frames = static_cast<int>(pMinutes * 3600);
    int played = 0, after = -1;  // the post-game's voice and music are heard out too
    int score = 0, target = 0;
    for (; played < frames && after != 0; ++played) {
      Step();
      CloverManager& m = M();
      if (after > 0) --after;
      if (after < 0 && (m.ui._PostGameSuccessContainer->activeSelf() || m.ui._PostGameContainer->activeSelf())) {
        after = 600;
        score = m._Score;
        target = m._D_ScoreToAchieve;
      }
    }
    std::vector<MixMeter::Margin> margins = meter.Margins();
    std::printf("\n[%s] %.1f min, score %d of %d\n", pName, played / 3600.0, score, target);
    const char* busNames[] = {"effects", "voices", "music", "ambience"};
    for (int b = 0; b < kAudioBusCount; ++b) {
      const auto bus = static_cast<AudioBus>(b);
      std::printf("  %-9s alone %6.1f dBFS while sounding (%4.1f %% of the time)\n", busNames[b], meter.ActiveDb(bus),
                  100 * meter.ActiveShare(bus));
    }
    std::printf("  sum       %6.1f dBFS, peak %.2f before the limiter, over the knee %.3f %% of samples\n",
                meter.SumDb(), meter.sumPeak(), 100 * meter.OverKneeShare());
    for (const auto& [state, level] : meter.BedsByState()) {
      std::printf("  beds in %-8s %6.1f dBFS over %5.0f s\n", state.c_str(), level.first, level.second);
    }
    std::map<std::string, std::vector<const MixMeter::Margin*>> byName;
    for (const MixMeter::Margin& mg : margins) byName[mg.name].push_back(&mg);
    for (auto& [name, list] : byName) {
      std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->db < b->db; });
      std::printf("  %-44s x%-4zu margin min %5.1f dB (%s, volume %.2f), median %5.1f dB\n", name.c_str(), list.size(),
                  list.front()->db, list.front()->state.c_str(), list.front()->volume, list[list.size() / 2]->db);
    }
    overKnee = meter.OverKneeShare();
    return margins;
  }

  // Every effect, tick and voice at least 8 dB over the beds, the limiter at work in under 0.1 % of samples.
  void ExpectMixRules(const std::vector<MixMeter::Margin>& pMargins) {
    EXPECT_FALSE(pMargins.empty());
    for (const MixMeter::Margin& mg : pMargins) {
      // A sound the game itself plays faintly (the first ticks of the countdown fade in) is judged at full volume.
      const double db = mg.db - Db(static_cast<double>(mg.volume) * mg.volume);
      EXPECT_GE(db, 8.0) << mg.name << " in " << mg.state << " at volume " << mg.volume;
    }
    EXPECT_LT(overKnee, 0.001);
  }
  double overKnee = 0;
};

TEST_F(MixTest, LevelTwoGameWithItsStorm) { ExpectMixRules(PlayAndMeasure("level 2", 2, 1.0f, 6)); }

// Many calm steps stack ambience layers; at the cap of 20000 points they stack the most. The slower player runs
// short of time, so the countdown ticks too.
TEST_F(MixTest, LongGameAtTheCap) { ExpectMixRules(PlayAndMeasure("cap", 40, 1.0f, 25)); }

TEST_F(MixTest, LongGameAtTheCapWithTheCountdown) {
  ExpectMixRules(PlayAndMeasure("cap, slower player", 40, 0.95f, 25));
}

}  // namespace
}  // namespace pebble
