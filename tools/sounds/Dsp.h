// Signal building blocks shared by the sound tools: random numbers, oscillators, filters, reverb, limiter, loops.
//
// Everything here is deterministic (seeded generators only), so a rebuilt pack is byte-identical. Samples are float,
// nominally in [-1, 1]; buffers are mono vectors or a Stereo pair of equal length.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pebble::soundgen {

using Samples = std::vector<float>;

struct Stereo {
  Samples left;
  Samples right;
  explicit Stereo(size_t pFrames = 0) : left(pFrames, 0.0f), right(pFrames, 0.0f) {}
  size_t frames() const { return left.size(); }
};

constexpr double kTwoPi = 2.0 * std::numbers::pi;

inline double MidiToHz(double pNote) { return 440.0 * std::pow(2.0, (pNote - 69.0) / 12.0); }
inline float DbToGain(float pDb) { return std::pow(10.0f, pDb / 20.0f); }

// splitmix64: tiny, fast and good enough for noise and musical choices.
class Rng {
 public:
  explicit Rng(uint64_t pSeed) : _State(pSeed) {}
  uint64_t Next() {
    uint64_t z = (_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  float Range(float pLow, float pHigh) { return pLow + (pHigh - pLow) * static_cast<float>(Uniform()); }
  int Int(int pLow, int pHighExclusive) {
    return pLow + static_cast<int>(Uniform() * static_cast<double>(pHighExclusive - pLow));
  }
  float Noise() { return static_cast<float>(Uniform() * 2.0 - 1.0); }
  bool Chance(double pProbability) { return Uniform() < pProbability; }

 private:
  uint64_t _State;
};

// Pink noise (Kellet's economy filter over white noise), roughly -3 dB per octave.
class PinkNoise {
 public:
  explicit PinkNoise(uint64_t pSeed) : _Rng(pSeed) {}
  float Next();

 private:
  Rng _Rng;
  float _B0 = 0, _B1 = 0, _B2 = 0;
};

// Integrated white noise with a leak: the rumble under thunder and wind.
class BrownNoise {
 public:
  explicit BrownNoise(uint64_t pSeed) : _Rng(pSeed) {}
  float Next() {
    _Value = _Value * 0.996f + _Rng.Noise() * 0.06f;
    return _Value;
  }

 private:
  Rng _Rng;
  float _Value = 0;
};

// RBJ biquad, transposed direct form II with double state (low cut-offs stay stable).
class Biquad {
 public:
  static Biquad Lowpass(double pRate, double pHz, double pQ = 0.7071);
  static Biquad Highpass(double pRate, double pHz, double pQ = 0.7071);
  static Biquad Bandpass(double pRate, double pHz, double pQ);  // 0 dB peak gain
  static Biquad Peak(double pRate, double pHz, double pQ, double pDb);
  float Process(float pIn) {
    const double y = _B0 * pIn + _Z1;
    _Z1 = _B1 * pIn - _A1 * y + _Z2;
    _Z2 = _B2 * pIn - _A2 * y;
    return static_cast<float>(y);
  }
  void Reset() { _Z1 = _Z2 = 0; }

 private:
  double _B0 = 1, _B1 = 0, _B2 = 0, _A1 = 0, _A2 = 0;
  double _Z1 = 0, _Z2 = 0;
};

// State-variable filter (trapezoidal) whose cut-off may change every sample without clicks.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  void Set(double pRate, double pHz, double pQ);
  Out Process(float pIn);

 private:
  double _A1 = 0, _A2 = 0, _A3 = 0, _K = 1;
  double _Ic1 = 0, _Ic2 = 0;
};

class OnePole {
 public:
  void SetLowpass(double pRate, double pHz) { _A = static_cast<float>(1.0 - std::exp(-kTwoPi * pHz / pRate)); }
  float Process(float pIn) {
    _Z += _A * (pIn - _Z);
    return _Z;
  }

 private:
  float _A = 1, _Z = 0;
};

// Band-limited step correction for saw and pulse oscillators.
inline double PolyBlep(double pPhase, double pStep) {
  if (pPhase < pStep) {
    const double t = pPhase / pStep;
    return t + t - t * t - 1.0;
  }
  if (pPhase > 1.0 - pStep) {
    const double t = (pPhase - 1.0) / pStep;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Phase accumulator in cycles; Saw/Pulse are band-limited, Sine/Triangle need no correction.
class Oscillator {
 public:
  explicit Oscillator(double pPhase = 0) : _Phase(pPhase) {}
  float Sine(double pHz, double pRate) { return static_cast<float>(std::sin(kTwoPi * Advance(pHz / pRate))); }
  float Saw(double pHz, double pRate);
  float Pulse(double pHz, double pRate, double pWidth);
  float Triangle(double pHz, double pRate);
  double phase() const { return _Phase; }

 private:
  // Returns the phase before the step.
  double Advance(double pStep) {
    const double p = _Phase;
    _Phase += pStep;
    _Phase -= std::floor(_Phase);
    return p;
  }
  double _Phase;
};

// Exponential decay envelope with a short linear attack; pTau is the time to fall to 1/e.
inline float Pluck(double pTime, double pAttack, double pTau) {
  if (pTime < 0) return 0;
  if (pTime < pAttack) return static_cast<float>(pTime / pAttack);
  return static_cast<float>(std::exp(-(pTime - pAttack) / pTau));
}

// Attack-decay-sustain-release over a held note of pHeld seconds.
float Adsr(double pTime, double pHeld, double pAttack, double pDecay, double pSustain, double pRelease);

// Smooth 0..1 ramp (raised cosine) over [pStart, pEnd].
inline float SmoothStep(double pX, double pStart, double pEnd) {
  if (pX <= pStart) return 0;
  if (pX >= pEnd) return 1;
  return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (pX - pStart) / (pEnd - pStart)));
}

// Equal-power pan: -1 left, 0 centre, 1 right.
inline void PanGains(float pPan, float& pLeft, float& pRight) {
  const double a = (static_cast<double>(pPan) + 1.0) * std::numbers::pi / 4.0;
  pLeft = static_cast<float>(std::cos(a));
  pRight = static_cast<float>(std::sin(a));
}

// A stereo buffer that is a loop: writes past the end wrap to the start, so tails of late events ring on into the
// beginning and the file plays seamlessly end to start.
class LoopBuffer {
 public:
  LoopBuffer(int pRate, size_t pFrames) : _Rate(pRate), _Data(pFrames) {}
  int rate() const { return _Rate; }
  size_t frames() const { return _Data.frames(); }
  // pFrame may be any value, negative included.
  void Add(int64_t pFrame, float pLeft, float pRight) {
    const int64_t n = static_cast<int64_t>(_Data.frames());
    const size_t i = static_cast<size_t>(((pFrame % n) + n) % n);
    _Data.left[i] += pLeft;
    _Data.right[i] += pRight;
  }
  void AddMono(int64_t pFrame, float pValue, float pPan) {
    float l, r;
    PanGains(pPan, l, r);
    Add(pFrame, pValue * l, pValue * r);
  }
  // Adds a mono buffer starting at pStart with a pan position.
  void Mix(const Samples& pSound, int64_t pStart, float pGain, float pPan);
  Stereo& data() { return _Data; }
  const Stereo& data() const { return _Data; }

 private:
  int _Rate;
  Stereo _Data;
};

// Stereo plate-like reverb (eight damped combs and four all-passes per side, detuned between sides).
class Reverb {
 public:
  Reverb(int pRate, float pRoomSize, float pDamping);
  void Process(float pIn, float& pLeft, float& pRight);

 private:
  struct Comb {
    std::vector<float> buffer;
    size_t index = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> buffer;
    size_t index = 0;
  };
  float RunComb(Comb& pComb, float pIn);
  static float RunAllPass(AllPass& pPass, float pIn);
  Comb _Combs[2][8];
  AllPass _Passes[2][4];
  float _Feedback, _Damping;
};

// Adds reverb of the mono sum of pDry (times pSend) to the loop; runs two laps so the tail wraps seamlessly.
void AddLoopReverb(LoopBuffer& pLoop, const Stereo& pSend, float pRoomSize, float pDamping, float pWet);
// Reverb for a one-shot sound: pTailSeconds of silence are appended for the tail to ring into.
Samples WithReverb(const Samples& pDry, int pRate, float pRoomSize, float pDamping, float pWet, double pTailSeconds);

// Look-ahead peak limiter: gain never lets a sample exceed pCeiling and moves smoothly over pWindow frames. With
// pCircular the gain curve wraps around (for loops).
void Limit(Stereo& pAudio, float pCeiling, size_t pWindow, bool pCircular);
void Limit(Samples& pAudio, float pCeiling, size_t pWindow);

// Removes DC and sub-audio rumble from a loop; the filter runs over it twice so its state at the seam is settled.
void HighpassLoop(Stereo& pLoop, int pRate, double pHz);

// Equal-power cross-fade of the last pFade frames into the first ones, then drops them: a continuous stream of
// (loop + fade) frames becomes a seamless loop.
void FoldLoopTail(Samples& pStream, size_t pFade);

float Peak(const Samples& pAudio);
float Peak(const Stereo& pAudio);
float Rms(const Samples& pAudio);
float Rms(const Stereo& pAudio);
void Scale(Samples& pAudio, float pGain);
void Scale(Stereo& pAudio, float pGain);
// Scales so the peak is pPeak (a silent buffer is left alone).
void NormalizePeak(Samples& pAudio, float pPeak);
// Short raised-cosine fades at both ends so a sound never starts or stops on a step.
void FadeEdges(Samples& pAudio, size_t pFadeIn, size_t pFadeOut);

}  // namespace pebble::soundgen
