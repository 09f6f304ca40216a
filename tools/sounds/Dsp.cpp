/*
 * Implements the noise, filter, oscillator, envelope, reverb and level tools that build sounds
 * sample by sample and then finish them as whole buffers. Noise, oscillators, filters and the
 * reverb keep state between calls, so each voice or channel needs its own object, fed in order.
 * LoopBuffer gathers sounds at wrapped positions, AddLoopReverb adds the room on top, and Limit
 * turns the peaks into one gain curve and multiplies it in. The limiter's ceiling holds only for
 * the samples it saw, so anything that raises the level has to come before it.
 */
#include "sounds/Dsp.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <initializer_list>

namespace pebble::soundgen {

float PinkNoise::Next() {
  const float white = _Rng.Noise();
  // Three leaky integrators, from slow to fast, share one white draw per sample. The coefficients
  // are fixed, so the spectrum shifts with the sample rate.
  _B0 = 0.99765f * _B0 + white * 0.0990460f;
  _B1 = 0.96300f * _B1 + white * 0.2965164f;
  _B2 = 0.57000f * _B2 + white * 1.0526913f;
  return (_B0 + _B1 + _B2 + white * 0.1848f) * 0.2f;
}

namespace {

struct RbjBase {
  double w, cosw, alpha;
  RbjBase(double pRate, double pHz, double pQ) {
    // The clamp keeps w between 0 and pi, where sin(w) and so alpha stay positive for a positive
    // pQ. At 32000 Hz a request for 20000 Hz becomes 15680 Hz.
    w = kTwoPi * std::clamp(pHz, 1.0, pRate * 0.49) / pRate;
    cosw = std::cos(w);
    alpha = std::sin(w) / (2.0 * pQ);
  }
};

}  // namespace

// The cookbook formulas, each normalised by a0.
Biquad Biquad::Lowpass(double pRate, double pHz, double pQ) {
  const RbjBase r(pRate, pHz, pQ);
  Biquad f;
  const double a0 = 1 + r.alpha;
  f._B0 = (1 - r.cosw) / 2 / a0;
  f._B1 = (1 - r.cosw) / a0;
  f._B2 = f._B0;
  f._A1 = -2 * r.cosw / a0;
  f._A2 = (1 - r.alpha) / a0;
  return f;
}

Biquad Biquad::Highpass(double pRate, double pHz, double pQ) {
  const RbjBase r(pRate, pHz, pQ);
  Biquad f;
  const double a0 = 1 + r.alpha;
  // The three feed-forward terms sum to zero, so a constant offset is removed entirely.
  f._B0 = (1 + r.cosw) / 2 / a0;
  f._B1 = -(1 + r.cosw) / a0;
  f._B2 = f._B0;
  f._A1 = -2 * r.cosw / a0;
  f._A2 = (1 - r.alpha) / a0;
  return f;
}

Biquad Biquad::Bandpass(double pRate, double pHz, double pQ) {
  const RbjBase r(pRate, pHz, pQ);
  Biquad f;
  const double a0 = 1 + r.alpha;
  f._B0 = r.alpha / a0;
  f._B1 = 0;
  f._B2 = -r.alpha / a0;
  f._A1 = -2 * r.cosw / a0;
  f._A2 = (1 - r.alpha) / a0;
  return f;
}

Biquad Biquad::Peak(double pRate, double pHz, double pQ, double pDb) {
  const RbjBase r(pRate, pHz, pQ);
  // Divided by 40, not 20, because a acts twice at the centre, once above and once below the
  // fraction. For +6 dB a is about 1.41 and the gain a * a about 2.
  const double a = std::pow(10.0, pDb / 40.0);
  Biquad f;
  const double a0 = 1 + r.alpha / a;
  f._B0 = (1 + r.alpha * a) / a0;
  f._B1 = -2 * r.cosw / a0;
  f._B2 = (1 - r.alpha * a) / a0;
  f._A1 = -2 * r.cosw / a0;
  f._A2 = (1 - r.alpha / a) / a0;
  return f;
}

void Svf::Set(double pRate, double pHz, double pQ) {
  // The tangent makes up for the frequency warping of the trapezoidal rule; the clamp keeps it
  // well short of its pole at half the rate. Only coefficients change here, never _Ic1 and _Ic2,
  // so the cut-off can move mid-sound. Before the first call low and band stay 0.
  const double g = std::tan(std::numbers::pi * std::clamp(pHz, 5.0, pRate * 0.45) / pRate);
  _K = 1.0 / pQ;
  _A1 = 1.0 / (1.0 + g * (g + _K));
  _A2 = g * _A1;
  _A3 = g * _A2;
}

Svf::Out Svf::Process(float pIn) {
  const double v3 = pIn - _Ic2;
  const double v1 = _A1 * _Ic1 + _A2 * v3;
  const double v2 = _Ic2 + _A2 * _Ic1 + _A3 * v3;
  _Ic1 = 2 * v1 - _Ic1;
  _Ic2 = 2 * v2 - _Ic2;
  // High is what remains of the input, so low + _K * band + high gives pIn back. Band is not
  // normalised: at the cut-off its gain is pQ.
  return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(pIn - _K * v1 - v2)};
}

float Oscillator::Saw(double pHz, double pRate) {
  const double step = pHz / pRate;
  const double p = Advance(step);
  // The correction rounds off the jump where the phase wraps: at p = 0 it is -1, which lifts the
  // output from -1 to 0, the middle of the step.
  return static_cast<float>(2.0 * p - 1.0 - PolyBlep(p, step));
}

float Oscillator::Pulse(double pHz, double pRate, double pWidth) {
  const double step = pHz / pRate;
  const double p = Advance(step);
  // q is the phase counted from the falling edge, 0 when p equals pWidth, so the same correction
  // serves both edges with opposite signs. With a width of 0.25 the plain pulse averages -0.5, the
  // mean subtracted below.
  double q = p + 1.0 - pWidth;
  q -= std::floor(q);
  const double naive = p < pWidth ? 1.0 : -1.0;
  // Removing the mean keeps narrow pulses from pushing the signal off centre.
  return static_cast<float>(naive + PolyBlep(p, step) - PolyBlep(q, step) - (2.0 * pWidth - 1.0));
}

float Oscillator::Triangle(double pHz, double pRate) {
  const double p = Advance(pHz / pRate);
  return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

float Adsr(double pTime, double pHeld, double pAttack, double pDecay, double pSustain, double pRelease) {
  // A zero attack or decay never reaches its division, because its time range is then empty.
  auto level = [&](double t) {
    if (t < 0) return 0.0;
    if (t < pAttack) return t / pAttack;
    if (t < pAttack + pDecay) return 1.0 - (1.0 - pSustain) * (t - pAttack) / pDecay;
    return pSustain;
  };
  if (pTime < pHeld) return static_cast<float>(level(pTime));
  const double fall = (pTime - pHeld) / pRelease;
  // The release starts from the level reached at pHeld, so a note let go during its attack does
  // not jump. Held 0.05 s with attack and release of 0.1 s, it falls from 0.5 and stands at 0.25
  // when pTime is 0.1.
  return fall >= 1.0 ? 0.0f : static_cast<float>(level(pHeld) * (1.0 - fall));
}

void LoopBuffer::Mix(const Samples& pSound, int64_t pStart, float pGain, float pPan) {
  float l, r;
  PanGains(pPan, l, r);
  for (size_t i = 0; i < pSound.size(); ++i) {
    Add(pStart + static_cast<int64_t>(i), pSound[i] * pGain * l, pSound[i] * pGain * r);
  }
}

Reverb::Reverb(int pRate, float pRoomSize, float pDamping)
    : _Feedback(pRoomSize * 0.28f + 0.7f), _Damping(pDamping * 0.4f) {
  // Delay lengths in samples at 44100 Hz, scaled to pRate: at 32000 Hz the first left comb gets
  // 809. Every line must come out at least one sample long, since the run methods read it
  // unconditionally.
  static constexpr int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr int kPasses[4] = {556, 441, 341, 225};
  const double scale = pRate / 44100.0;
  for (int side = 0; side < 2; ++side) {
    // The right side's lines are a little longer, which decorrelates the two channels.
    const int spread = side * 23;
    for (int i = 0; i < 8; ++i) _Combs[side][i].buffer.assign(static_cast<size_t>((kCombs[i] + spread) * scale), 0);
    for (int i = 0; i < 4; ++i) _Passes[side][i].buffer.assign(static_cast<size_t>((kPasses[i] + spread) * scale), 0);
  }
}

float Reverb::RunComb(Comb& pComb, float pIn) {
  // Reading before overwriting makes the delay exactly the buffer's length. The low-pass in store
  // sits inside the feedback path, so high frequencies lose more on each round than low ones.
  const float out = pComb.buffer[pComb.index];
  pComb.store = out * (1 - _Damping) + pComb.store * _Damping;
  pComb.buffer[pComb.index] = pIn + pComb.store * _Feedback;
  if (++pComb.index == pComb.buffer.size()) pComb.index = 0;
  return out;
}

float Reverb::RunAllPass(AllPass& pPass, float pIn) {
  const float delayed = pPass.buffer[pPass.index];
  pPass.buffer[pPass.index] = pIn + delayed * 0.5f;
  if (++pPass.index == pPass.buffer.size()) pPass.index = 0;
  // A single 1 comes out at once as -1, then as 1, 0.5, 0.25 and so on, one buffer length apart.
  return delayed - pIn;
}

void Reverb::Process(float pIn, float& pLeft, float& pRight) {
  // Scaled down because the combs build up. At room size 0.5 the feedback is 0.84, so a steady 1
  // grows to 6.25 in each comb and 50 in all eight, which 0.015 brings to 0.75.
  const float in = pIn * 0.015f;
  float out[2];
  for (int side = 0; side < 2; ++side) {
    float sum = 0;
    for (Comb& c : _Combs[side]) sum += RunComb(c, in);
    for (AllPass& a : _Passes[side]) sum = RunAllPass(a, sum);
    out[side] = sum;
  }
  pLeft = out[0];
  pRight = out[1];
}

void AddLoopReverb(LoopBuffer& pLoop, const Stereo& pSend, float pRoomSize, float pDamping, float pWet) {
  Reverb reverb(pLoop.rate(), pRoomSize, pDamping);
  const size_t n = pSend.frames();
  // The first lap only fills the reverb with the end of the loop; the second is kept.
  for (int lap = 0; lap < 2; ++lap) {
    for (size_t i = 0; i < n; ++i) {
      float l, r;
      // The same reverb runs through both laps, so its state crosses the seam. pSend must be as
      // long as the loop for the two seams to coincide.
      reverb.Process(pSend.left[i] + pSend.right[i], l, r);
      if (lap == 1) pLoop.Add(static_cast<int64_t>(i), l * pWet, r * pWet);
    }
  }
}

Samples WithReverb(const Samples& pDry, int pRate, float pRoomSize, float pDamping, float pWet, double pTailSeconds) {
  Samples out(pDry.size() + static_cast<size_t>(pTailSeconds * pRate), 0.0f);
  Reverb reverb(pRate, pRoomSize, pDamping);
  for (size_t i = 0; i < out.size(); ++i) {
    const float dry = i < pDry.size() ? pDry[i] : 0.0f;
    float l, r;
    reverb.Process(dry, l, r);
    out[i] = dry + (l + r) * 0.5f * pWet;
  }
  return out;
}

namespace {

// Moving minimum of radius pRadius (monotonic deque), values past the ends count as pOutside.
std::vector<float> MovingMin(const std::vector<float>& pIn, size_t pRadius) {
  // The deque holds indices whose values rise from front to back, so the front is the minimum.
  // Each index enters once and leaves at most once, which keeps the cost independent of the
  // radius. Near the ends the window covers only existing elements.
  std::vector<float> out(pIn.size());
  std::deque<size_t> window;
  const size_t n = pIn.size();
  size_t next = 0;
  for (size_t i = 0; i < n; ++i) {
    while (next < n && next <= i + pRadius) {
      while (!window.empty() && pIn[window.back()] >= pIn[next]) window.pop_back();
      window.push_back(next++);
    }
    while (window.front() + pRadius < i) window.pop_front();
    out[i] = pIn[window.front()];
  }
  return out;
}

std::vector<float> MovingAverage(const std::vector<float>& pIn, size_t pRadius) {
  std::vector<float> out(pIn.size());
  // Double, because values are added and subtracted over the whole buffer and float rounding would
  // pile up. The window always contains i, so count is never 0.
  double sum = 0;
  size_t count = 0;
  const size_t n = pIn.size();
  size_t hi = 0, lo = 0;
  for (size_t i = 0; i < n; ++i) {
    while (hi < n && hi <= i + pRadius) {
      sum += pIn[hi++];
      ++count;
    }
    while (lo + pRadius < i) {
      sum -= pIn[lo++];
      --count;
    }
    out[i] = static_cast<float>(sum / static_cast<double>(count));
  }
  return out;
}

// Gain curve that keeps every frame under the ceiling: each averaged value is a minimum over a window that contains
// the frame, so it can only be at or below the gain that frame needs.
std::vector<float> LimiterGain(const std::vector<float>& pNeeded, size_t pWindow, bool pCircular) {
  const size_t n = pNeeded.size();
  // The minimum reaches pWindow frames and the average another half, so two windows of padding
  // keep the shortened windows at the ends away from the kept frames. The cap at n keeps the
  // indices below in range for short audio.
  const size_t pad = std::min(2 * pWindow, n);
  std::vector<float> extended;
  extended.reserve(n + 2 * pad);
  for (size_t i = 0; i < pad; ++i) extended.push_back(pCircular ? pNeeded[n - pad + i] : 1.0f);
  extended.insert(extended.end(), pNeeded.begin(), pNeeded.end());
  for (size_t i = 0; i < pad; ++i) extended.push_back(pCircular ? pNeeded[i] : 1.0f);
  const std::vector<float> smooth = MovingAverage(MovingMin(extended, pWindow), pWindow / 2);
  return std::vector<float>(smooth.begin() + static_cast<std::ptrdiff_t>(pad),
                            smooth.begin() + static_cast<std::ptrdiff_t>(pad + n));
}

}  // namespace

void Limit(Stereo& pAudio, float pCeiling, size_t pWindow, bool pCircular) {
  if (pAudio.frames() == 0) return;
  std::vector<float> needed(pAudio.frames());
  for (size_t i = 0; i < needed.size(); ++i) {
    const float peak = std::max(std::abs(pAudio.left[i]), std::abs(pAudio.right[i]));
    // A peak of 1.2 under a ceiling of 0.9 needs 0.75. Quiet frames ask for 1, so the limiter
    // never boosts. Both sides share the gain, which keeps the stereo image still.
    needed[i] = peak > pCeiling ? pCeiling / peak : 1.0f;
  }
  const std::vector<float> gain = LimiterGain(needed, pWindow, pCircular);
  for (size_t i = 0; i < gain.size(); ++i) {
    pAudio.left[i] *= gain[i];
    pAudio.right[i] *= gain[i];
  }
}

void Limit(Samples& pAudio, float pCeiling, size_t pWindow) {
  if (pAudio.empty()) return;
  std::vector<float> needed(pAudio.size());
  for (size_t i = 0; i < needed.size(); ++i) {
    const float peak = std::abs(pAudio[i]);
    needed[i] = peak > pCeiling ? pCeiling / peak : 1.0f;
  }
  const std::vector<float> gain = LimiterGain(needed, pWindow, false);
  for (size_t i = 0; i < gain.size(); ++i) pAudio[i] *= gain[i];
}

void HighpassLoop(Stereo& pLoop, int pRate, double pHz) {
  for (Samples* channel : {&pLoop.left, &pLoop.right}) {
    // A fresh filter per channel, so the left side's state does not leak into the right. The first
    // pass discards its output and leaves only the state.
    Biquad filter = Biquad::Highpass(pRate, pHz);
    for (float x : *channel) filter.Process(x);
    for (float& x : *channel) x = filter.Process(x);
  }
}

void FoldLoopTail(Samples& pStream, size_t pFade) {
  // At most half the stream, so head and tail cannot overlap. With 38400 frames and a fade of 6400
  // the loop is 32000 long: its first frame comes almost wholly from frame 32000, the natural
  // successor of the new last frame.
  pFade = std::min(pFade, pStream.size() / 2);
  const size_t loop = pStream.size() - pFade;
  for (size_t i = 0; i < pFade; ++i) {
    // Sine and cosine squared add up to 1, which holds the power steady for unrelated material
    // such as noise.
    const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(pFade) * std::numbers::pi / 2;
    pStream[i] = static_cast<float>(pStream[i] * std::sin(t) + pStream[loop + i] * std::cos(t));
  }
  pStream.resize(loop);
}

float Peak(const Samples& pAudio) {
  float peak = 0;
  for (float s : pAudio) peak = std::max(peak, std::abs(s));
  return peak;
}

float Peak(const Stereo& pAudio) { return std::max(Peak(pAudio.left), Peak(pAudio.right)); }

float Rms(const Samples& pAudio) {
  if (pAudio.empty()) return 0;
  double sum = 0;
  for (float s : pAudio) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(pAudio.size())));
}

float Rms(const Stereo& pAudio) {
  const float l = Rms(pAudio.left), r = Rms(pAudio.right);
  // Averages power, not level: 0.6 on one side and silence on the other give about 0.42.
  return std::sqrt((l * l + r * r) / 2);
}

void Scale(Samples& pAudio, float pGain) {
  for (float& s : pAudio) s *= pGain;
}

void Scale(Stereo& pAudio, float pGain) {
  Scale(pAudio.left, pGain);
  Scale(pAudio.right, pGain);
}

void NormalizePeak(Samples& pAudio, float pPeak) {
  const float peak = Peak(pAudio);
  if (peak > 0) Scale(pAudio, pPeak / peak);
}

void FadeEdges(Samples& pAudio, size_t pFadeIn, size_t pFadeOut) {
  const size_t n = pAudio.size();
  // Fades longer than the sound are cut to its length; where the two overlap, both gains apply. A
  // non-zero fade sets its outermost sample to exactly 0.
  pFadeIn = std::min(pFadeIn, n);
  pFadeOut = std::min(pFadeOut, n);
  for (size_t i = 0; i < pFadeIn; ++i) pAudio[i] *= SmoothStep(static_cast<double>(i), 0, static_cast<double>(pFadeIn));
  for (size_t i = 0; i < pFadeOut; ++i) {
    pAudio[n - 1 - i] *= SmoothStep(static_cast<double>(i), 0, static_cast<double>(pFadeOut));
  }
}

}  // namespace pebble::soundgen
