// The ambience loops: calm nature, the calm after a storm, storm wind and rain.
//
// Continuous beds are noise rendered a little past the loop's end and folded back over its start; their slow swells
// repeat a whole number of times per loop. Sparse events (birds, drips) are written onto the loop buffer, where a
// call that starts near the end wraps round to the beginning.
#include <algorithm>

#include "sounds/Composer.h"

namespace pebble::soundgen {

namespace {

constexpr double kLoopSeconds = 60.0;

// A smooth random curve in [0, 1] that repeats exactly every pFrames: a sum of sines with whole cycles per loop,
// evaluated every 64 frames and interpolated.
std::vector<float> PeriodicCurve(size_t pFrames, int pHarmonics, double pTilt, Rng& pRng) {
  constexpr size_t kStep = 64;
  const size_t points = pFrames / kStep + 2;
  std::vector<double> coarse(points, 0.0);
  for (int k = 1; k <= pHarmonics; ++k) {
    const double amp = std::pow(static_cast<double>(k), -pTilt) * pRng.Range(0.5f, 1.0f);
    const double phase = pRng.Uniform() * kTwoPi;
    for (size_t p = 0; p < points; ++p) {
      coarse[p] += amp * std::sin(kTwoPi * k * static_cast<double>(p * kStep) / static_cast<double>(pFrames) + phase);
    }
  }
  const auto [lo, hi] = std::minmax_element(coarse.begin(), coarse.end());
  const double low = *lo, span = std::max(1e-9, *hi - *lo);
  std::vector<float> out(pFrames);
  for (size_t i = 0; i < pFrames; ++i) {
    const size_t p = i / kStep;
    const double f = static_cast<double>(i % kStep) / kStep;
    out[i] = static_cast<float>(((coarse[p] * (1 - f) + coarse[p + 1] * f) - low) / span);
  }
  return out;
}

// A continuous noise bed for one channel, shaped per frame by pShape(frame in loop, noise) and folded into a loop.
template <typename Shape>
Samples Bed(size_t pLoop, int pRate, Shape pShape) {
  const size_t fade = static_cast<size_t>(2.0 * pRate);
  Samples stream(pLoop + fade);
  for (size_t i = 0; i < stream.size(); ++i) stream[i] = pShape(i % pLoop);
  FoldLoopTail(stream, fade);
  return stream;
}

// Bird calls: sine voices with fast pitch sweeps, placed at pStart (seconds) on the loop.
void Chirps(LoopBuffer& pOut, double pStart, float pGain, float pPan, Rng& pRng) {
  const int count = pRng.Int(3, 8);
  const double base = pRng.Range(2800, 3800);
  const double gap = pRng.Range(0.06f, 0.1f);
  for (int c = 0; c < count; ++c) {
    const double length = pRng.Range(0.03f, 0.05f);
    const size_t frames = static_cast<size_t>(length * pOut.rate());
    Samples call(frames);
    double phase = 0;
    for (size_t n = 0; n < frames; ++n) {
      const double x = static_cast<double>(n) / static_cast<double>(frames);
      phase += kTwoPi * base * (1.0 + 0.35 * x) / pOut.rate();
      call[n] = static_cast<float>(std::sin(phase) * std::sin(std::numbers::pi * x));
    }
    pOut.Mix(call, std::llround((pStart + c * gap) * pOut.rate()), pGain * (1.0f - 0.06f * static_cast<float>(c)),
             pPan);
  }
}

void Whistle(LoopBuffer& pOut, double pStart, float pGain, float pPan, Rng& pRng) {
  const double high = pRng.Range(2400, 3200);
  const double low = high * pRng.Range(0.72f, 0.82f);
  const double first = pRng.Range(0.12f, 0.18f), second = pRng.Range(0.18f, 0.26f);
  const size_t frames = static_cast<size_t>((first + 0.05 + second) * pOut.rate());
  Samples call(frames);
  double phase = 0;
  for (size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / pOut.rate();
    double hz, env;
    if (t < first) {
      hz = high * (1.0 + 0.04 * t / first);
      env = std::sin(std::numbers::pi * t / first);
    } else if (t < first + 0.05) {
      hz = high;
      env = 0;
    } else {
      const double x = (t - first - 0.05) / second;
      hz = high - (high - low) * std::min(1.0, x * 2.0);
      env = std::sin(std::numbers::pi * x);
    }
    phase += kTwoPi * hz / pOut.rate();
    call[n] = static_cast<float>(env * (std::sin(phase) + 0.08 * std::sin(2 * phase)));
  }
  pOut.Mix(call, std::llround(pStart * pOut.rate()), pGain, pPan);
}

void Warble(LoopBuffer& pOut, double pStart, float pGain, float pPan, Rng& pRng) {
  const double length = pRng.Range(0.6f, 1.1f);
  const double centre = pRng.Range(3200, 4200), rate = pRng.Range(14, 22);
  const size_t frames = static_cast<size_t>(length * pOut.rate());
  Samples call(frames);
  double phase = 0;
  for (size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / pOut.rate();
    const double x = t / length;
    phase +=
        kTwoPi * centre * (1.0 + 0.12 * std::sin(kTwoPi * rate * t) + 0.05 * std::sin(kTwoPi * 3.1 * t)) / pOut.rate();
    const double env = std::sin(std::numbers::pi * x) * (0.6 + 0.4 * std::sin(kTwoPi * 4.5 * t));
    call[n] = static_cast<float>(env * std::sin(phase));
  }
  pOut.Mix(call, std::llround(pStart * pOut.rate()), pGain, pPan);
}

// A wood pigeon's soft "coo-COO-coo" far off.
void Coo(LoopBuffer& pOut, double pStart, float pGain, float pPan, Rng& pRng) {
  const double hz = pRng.Range(480, 560);
  struct Part {
    double at, length, rise;
    float amp;
  };
  static constexpr Part kParts[] = {{0.0, 0.3, 0.04, 0.7f}, {0.45, 0.5, 0.08, 1.0f}, {1.05, 0.3, 0.03, 0.6f}};
  for (const Part& p : kParts) {
    const size_t frames = static_cast<size_t>(p.length * pOut.rate());
    Samples call(frames);
    double phase = 0;
    for (size_t n = 0; n < frames; ++n) {
      const double x = static_cast<double>(n) / static_cast<double>(frames);
      phase += kTwoPi * hz * (1.0 + p.rise * std::sin(std::numbers::pi * x)) / pOut.rate();
      call[n] = static_cast<float>(p.amp * std::pow(std::sin(std::numbers::pi * x), 1.5) *
                                   (std::sin(phase) + 0.15 * std::sin(2 * phase)));
    }
    pOut.Mix(call, std::llround((pStart + p.at) * pOut.rate()), pGain, pPan);
  }
}

// A water drop: a short sine whose pitch shoots up as the bubble closes.
void Drip(LoopBuffer& pOut, double pStart, double pHz, float pGain, float pPan) {
  const size_t frames = static_cast<size_t>(0.12 * pOut.rate());
  Samples drop(frames);
  double phase = 0;
  for (size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / pOut.rate();
    phase += kTwoPi * pHz * (1.0 + 0.9 * (1.0 - std::exp(-t / 0.012))) / pOut.rate();
    drop[n] = static_cast<float>(std::sin(phase)) * Pluck(t, 0.0008, 0.022);
  }
  pOut.Mix(drop, std::llround(pStart * pOut.rate()), pGain, pPan);
}

// Adds a pair of folded noise beds (one per channel) to the loop.
template <typename Shape>
void AddBed(LoopBuffer& pOut, float pGain, Shape pMakeShape) {
  const size_t frames = pOut.frames();
  const Samples left = Bed(frames, pOut.rate(), pMakeShape(0));
  const Samples right = Bed(frames, pOut.rate(), pMakeShape(1));
  for (size_t i = 0; i < frames; ++i) pOut.Add(static_cast<int64_t>(i), pGain * left[i], pGain * right[i]);
}

// Soft wind in the trees: low-passed pink noise breathing on a slow periodic swell.
void Breeze(LoopBuffer& pOut, float pGain, double pCutoff, uint64_t pSeed) {
  Rng rng(pSeed);
  const std::vector<float> swell = PeriodicCurve(pOut.frames(), 12, 1.2, rng);
  const int rate = pOut.rate();
  AddBed(pOut, pGain, [&](int pSide) {
    return [noise = PinkNoise(pSeed + 1 + static_cast<uint64_t>(pSide)), low = Biquad::Lowpass(rate, pCutoff),
            high = Biquad::Highpass(rate, 90), &swell, pSide](size_t pFrame) mutable {
      // The two sides swell a little apart, as if the gusts crossed the scene.
      const size_t shifted = (pFrame + static_cast<size_t>(pSide) * swell.size() / 7) % swell.size();
      return high.Process(low.Process(noise.Next())) * (0.35f + 0.65f * swell[shifted]);
    };
  });
}

Stereo Finish(LoopBuffer& pDry, const LoopBuffer& pSend, float pRoom, float pWet, float pRmsDb) {
  AddLoopReverb(pDry, pSend.data(), pRoom, 0.5f, pWet);
  Stereo& out = pDry.data();
  HighpassLoop(out, pDry.rate(), 25);
  const float rms = Rms(out);
  if (rms > 0) Scale(out, DbToGain(pRmsDb) / rms);
  Limit(out, DbToGain(-1.0f), static_cast<size_t>(0.004 * pDry.rate()), true);
  return out;
}

Stereo NatureLoop(int pRate) {
  const size_t frames = static_cast<size_t>(kLoopSeconds * pRate);
  LoopBuffer dry(pRate, frames), send(pRate, frames);
  Breeze(dry, 0.5f, 650, 1001);
  Rng rng(1002);
  // Birds come and go, a few seconds apart, each somewhere of its own in the trees.
  for (double t = 0.5; t < kLoopSeconds; t += rng.Range(1.2f, 3.6f)) {
    const float gain = rng.Range(0.04f, 0.12f);
    const float pan = rng.Range(-0.8f, 0.8f);
    LoopBuffer& target = rng.Chance(0.5) ? dry : send;
    switch (rng.Int(0, 10)) {
      case 0:
      case 1:
      case 2:
      case 3:
        Chirps(target, t, gain, pan, rng);
        break;
      case 4:
      case 5:
      case 6:
        Whistle(target, t, gain, pan, rng);
        break;
      case 7:
      case 8:
        Warble(target, t, gain * 0.8f, pan, rng);
        break;
      default:
        Coo(target, t, gain * 0.9f, pan, rng);
        break;
    }
  }
  return Finish(dry, send, 0.7f, 3.0f, -27.0f);
}

Stereo PostStorm(int pRate) {
  const size_t frames = static_cast<size_t>(kLoopSeconds * pRate);
  LoopBuffer dry(pRate, frames), send(pRate, frames);
  Breeze(dry, 0.25f, 420, 2001);
  Rng rng(2002);
  // Random drips from leaves all around...
  for (double t = 0; t < kLoopSeconds; t += rng.Range(0.08f, 0.7f)) {
    Drip(rng.Chance(0.6) ? send : dry, t, rng.Range(700, 2200), rng.Range(0.03f, 0.12f), rng.Range(-0.9f, 0.9f));
  }
  // ...and a steady one from a gutter close by, slowing a little and speeding up again over the loop.
  for (double t = 0; t < kLoopSeconds;) {
    Drip(dry, t, 1150 * rng.Range(0.97f, 1.03f), 0.14f, 0.35f);
    t += 1.1 + 0.25 * std::sin(kTwoPi * t / kLoopSeconds);
  }
  for (double t = 6; t < kLoopSeconds - 2; t += rng.Range(7, 13))
    Whistle(send, t, rng.Range(0.03f, 0.06f), rng.Range(-0.7f, 0.7f), rng);
  return Finish(dry, send, 0.7f, 1.6f, -26.0f);
}

Stereo Wind(int pRate) {
  const size_t frames = static_cast<size_t>(kLoopSeconds * pRate);
  LoopBuffer dry(pRate, frames), send(pRate, frames);
  Rng rng(3001);
  const std::vector<float> gusts = PeriodicCurve(frames, 48, 0.9, rng);
  const int rate = pRate;
  // The rush: band-passed pink noise whose centre climbs with each gust.
  AddBed(dry, 1.0f, [&](int pSide) {
    return [noise = PinkNoise(3002 + static_cast<uint64_t>(pSide)), svf = Svf(),
            deep = BrownNoise(3010 + static_cast<uint64_t>(pSide)), low = Biquad::Lowpass(rate, 180), &gusts, pSide,
            rate](size_t pFrame) mutable {
      const float g = gusts[(pFrame + static_cast<size_t>(pSide) * gusts.size() / 11) % gusts.size()];
      svf.Set(rate, 280.0 + 700.0 * g, 1.6);
      const float rush = svf.Process(noise.Next()).band;
      return (0.25f + 0.75f * g) * (1.4f * rush + 1.2f * low.Process(deep.Next()));
    };
  });
  // The howl: a narrow resonance sliding with the strongest gusts, quieter and in the reverb.
  AddBed(send, 0.35f, [&](int pSide) {
    return [noise = PinkNoise(3020 + static_cast<uint64_t>(pSide)), svf = Svf(), &gusts, pSide,
            rate](size_t pFrame) mutable {
      const float g = gusts[(pFrame + static_cast<size_t>(pSide) * gusts.size() / 5) % gusts.size()];
      svf.Set(rate, 600.0 + 650.0 * g * g, 14.0);
      return g * g * svf.Process(noise.Next()).band;
    };
  });
  return Finish(dry, send, 0.8f, 2.0f, -25.0f);
}

Stereo Rain(int pRate) {
  const size_t frames = static_cast<size_t>(kLoopSeconds * pRate);
  LoopBuffer dry(pRate, frames), send(pRate, frames);
  Rng rng(4001);
  const std::vector<float> swell = PeriodicCurve(frames, 8, 1.0, rng);
  const int rate = pRate;
  // The hiss of many far drops, and the patter's low body on the ground.
  AddBed(dry, 1.0f, [&](int pSide) {
    return [noise = PinkNoise(4002 + static_cast<uint64_t>(pSide)), high = Biquad::Highpass(rate, 450),
            low = Biquad::Lowpass(rate, 8000), deep = BrownNoise(4010 + static_cast<uint64_t>(pSide)),
            body = Biquad::Lowpass(rate, 350), &swell](size_t pFrame) mutable {
      return (0.85f + 0.15f * swell[pFrame]) *
             (low.Process(high.Process(noise.Next())) + 0.15f * body.Process(deep.Next()));
    };
  });
  // Near drops: tiny ticks everywhere, and now and then a fuller splash.
  for (double t = 0; t < kLoopSeconds; t += rng.Range(0.002f, 0.012f)) {
    const double hz = rng.Range(2500, 7000);
    const float gain = 0.35f * static_cast<float>(std::pow(rng.Uniform(), 2.0));
    const size_t length = static_cast<size_t>(0.004 * pRate);
    Samples tick(length);
    for (size_t n = 0; n < length; ++n) {
      const double s = static_cast<double>(n) / pRate;
      tick[n] = static_cast<float>(std::sin(kTwoPi * hz * s)) * Pluck(s, 0.0002, 0.0008);
    }
    dry.Mix(tick, std::llround(t * pRate), gain, rng.Range(-1, 1));
  }
  for (double t = 0; t < kLoopSeconds; t += rng.Range(0.1f, 0.5f)) {
    Drip(rng.Chance(0.5) ? dry : send, t, rng.Range(900, 1800), rng.Range(0.04f, 0.12f), rng.Range(-0.8f, 0.8f));
  }
  return Finish(dry, send, 0.6f, 2.0f, -24.0f);
}

}  // namespace

std::optional<Stereo> RenderAmbience(std::string_view pName, int pRate) {
  if (pName == "natureloop1") return NatureLoop(pRate);
  if (pName == "poststorm") return PostStorm(pRate);
  if (pName == "wind") return Wind(pRate);
  if (pName == "rain") return Rain(pRate);
  return std::nullopt;
}

}  // namespace pebble::soundgen
