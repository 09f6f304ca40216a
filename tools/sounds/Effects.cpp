#include "sounds/Effects.h"

namespace pebble::soundgen {

void Canvas::Strike(double pStart, double pHz, float pAmp, const std::vector<Partial>& pPartials, double pAttack) {
  double longest = 0;
  for (const Partial& p : pPartials) longest = std::max(longest, p.tau);
  const size_t begin = Frame(pStart);
  const size_t end = std::min(_Samples.size(), Frame(pStart + pAttack + longest * 7.0));
  for (const Partial& p : pPartials) {
    const double hz = pHz * p.ratio;
    if (hz >= _Rate * 0.45) continue;  // would alias
    const double step = kTwoPi * hz / _Rate;
    for (size_t i = begin; i < end; ++i) {
      const double t = static_cast<double>(i - begin) / _Rate;
      _Samples[i] += pAmp * p.amp * Pluck(t, pAttack, p.tau) * static_cast<float>(std::sin(step * (i - begin)));
    }
  }
}

void Canvas::PluckString(double pStart, double pHz, float pAmp, double pTau, float pBrightness, uint64_t pSeed) {
  // The two-point average in the loop delays by half a sample, so the line is half a sample short.
  const double delay = _Rate / pHz - 0.5;
  const size_t size = static_cast<size_t>(delay) + 3;
  std::vector<float> line(size, 0.0f);
  Rng rng(pSeed);
  OnePole tone;
  tone.SetLowpass(_Rate, 500.0 + 9000.0 * pBrightness);
  const double loss = std::exp(-delay / (pTau * _Rate));
  const size_t begin = Frame(pStart);
  const size_t end = std::min(_Samples.size(), Frame(pStart + pTau * 7.0));
  const size_t burst = static_cast<size_t>(delay);
  float previous = 0;
  size_t write = 0;
  for (size_t i = begin; i < end; ++i) {
    const size_t n = i - begin;
    const float excite = n < burst ? tone.Process(rng.Noise()) : 0.0f;
    // Read the line one delay back, linearly interpolated.
    const double readPos = static_cast<double>(write) + static_cast<double>(size) - delay;
    const size_t r0 = static_cast<size_t>(readPos) % size;
    const double frac = readPos - std::floor(readPos);
    const float delayed = static_cast<float>(line[r0] * (1 - frac) + line[(r0 + 1) % size] * frac);
    const float y = excite + static_cast<float>(loss) * 0.5f * (delayed + previous);
    previous = delayed;
    line[write] = y;
    write = (write + 1) % size;
    _Samples[i] += pAmp * y;
  }
}

void Canvas::NoiseBurst(double pStart, double pTau, float pAmp, double pBandHz, double pQ, uint64_t pSeed) {
  Rng rng(pSeed);
  Biquad band = Biquad::Bandpass(_Rate, pBandHz, pQ);
  const size_t begin = Frame(pStart);
  const size_t end = std::min(_Samples.size(), Frame(pStart + pTau * 7.0));
  for (size_t i = begin; i < end; ++i) {
    const double t = static_cast<double>(i - begin) / _Rate;
    _Samples[i] += pAmp * Pluck(t, 0.0005, pTau) * band.Process(rng.Noise());
  }
}

namespace {

using Partials = std::vector<Canvas::Partial>;

// A bright, bell-like spectrum with a quick top end.
Partials Bright(double pTau) {
  return {{1, 1.0f, pTau}, {2, 0.35f, pTau * 0.45}, {3, 0.2f, pTau * 0.3}, {4, 0.08f, pTau * 0.2}};
}
// Glockenspiel bar modes.
Partials Glock(double pTau) {
  return {{1, 1.0f, pTau}, {2.76, 0.32f, pTau * 0.35}, {5.40, 0.16f, pTau * 0.16}, {8.93, 0.06f, pTau * 0.08}};
}

// Two rising notes a fifth apart: the answer was right.
Samples Correct(int pRate) {
  Canvas c(pRate, 0.6);
  c.Strike(0.0, MidiToHz(84), 0.55f, Bright(0.14));   // C6
  c.Strike(0.075, MidiToHz(91), 0.7f, Bright(0.22));  // G6
  return WithReverb(c.samples(), pRate, 0.4f, 0.5f, 0.25f, 0.15);
}

// High pentatonic tinkles that fall away, laid over "correct". They start at once: the game plays both clips
// together, and a silent head would only delay the sparkle.
Samples Correct2(int pRate) {
  Canvas c(pRate, 0.84);
  static constexpr int kNotes[] = {108, 105, 103, 100, 98, 96, 100, 96, 93};  // C8 down to A6
  for (int i = 0; i < 9; ++i) {
    const double start = i * 0.055;
    c.Strike(start, MidiToHz(kNotes[i]), 0.5f * (1.0f - i * 0.08f), {{1, 1.0f, 0.08}, {2, 0.2f, 0.03}}, 0.001);
  }
  return WithReverb(c.samples(), pRate, 0.6f, 0.3f, 0.45f, 0.2);
}

// Two low, soft buzzes falling a fourth.
Samples Wrong(int pRate) {
  Canvas c(pRate, 0.55);
  Samples& s = c.samples();
  struct Note {
    double start, length, hz;
  };
  for (const Note& n : {Note{0.0, 0.15, MidiToHz(55)}, Note{0.17, 0.28, MidiToHz(50)}}) {
    Oscillator saw, sub;
    Svf filter;
    const size_t begin = c.Frame(n.start), end = std::min(s.size(), c.Frame(n.start + n.length + 0.06));
    for (size_t i = begin; i < end; ++i) {
      const double t = static_cast<double>(i - begin) / pRate;
      const double hz = n.hz * (1.0 - 0.04 * t / n.length);  // sags like a disappointed "uh-oh"
      filter.Set(pRate, 1400.0 * std::exp(-t * 6.0) + 350.0, 0.9);
      const float tone = filter.Process(saw.Saw(hz, pRate)).low + 0.6f * sub.Sine(hz, pRate);
      s[i] += 0.5f * Adsr(t, n.length, 0.006, 0.05, 0.75, 0.05) * std::tanh(1.5f * tone);
    }
  }
  return s;
}

// A woody tick: a click of noise over two short resonances, long enough to be heard over the music.
Samples Clock(int pRate) {
  Canvas c(pRate, 0.12);
  c.NoiseBurst(0.0, 0.0015, 0.9f, 4200, 2.5, 11);
  c.Strike(0.0, 2300, 0.45f, {{1, 1.0f, 0.01}}, 0.0005);
  c.Strike(0.0, 1150, 0.4f, {{1, 1.0f, 0.02}}, 0.0005);
  return c.samples();
}

// A clean count-in beep (the game plays it an octave up for "Go").
Samples Beep1(int pRate) {
  Canvas c(pRate, 0.22);
  Samples& s = c.samples();
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / pRate;
    const double w = kTwoPi * 880.0 * t;
    s[i] = Adsr(t, 0.16, 0.004, 0.02, 0.85, 0.05) *
           static_cast<float>(std::sin(w) + 0.12 * std::sin(2 * w) + 0.05 * std::sin(3 * w));
  }
  return s;
}

// A wheel whirring past its pegs. It loops (the wheel plays it looped while it turns), so the clicks and the
// whoosh's swell both repeat a whole number of times per second.
Samples Spinning(int pRate) {
  const size_t loop = static_cast<size_t>(pRate);
  const size_t fade = loop / 5;
  Samples whoosh(loop + fade);
  PinkNoise noise(21);
  Biquad band = Biquad::Bandpass(pRate, 900, 1.1);
  for (size_t i = 0; i < whoosh.size(); ++i) {
    const double t = static_cast<double>(i) / pRate;
    whoosh[i] = band.Process(noise.Next()) * static_cast<float>(0.7 + 0.3 * std::sin(kTwoPi * 4.0 * t));
  }
  FoldLoopTail(whoosh, fade);
  Samples out(loop, 0.0f);
  for (size_t i = 0; i < loop; ++i) out[i] = 1.6f * whoosh[i];
  constexpr int kPegs = 16;
  for (int k = 0; k < kPegs; ++k) {
    Canvas peg(pRate, 0.05);
    peg.NoiseBurst(0.0, 0.0012, 0.8f, 3200, 2.0, 100 + static_cast<uint64_t>(k));
    peg.Strike(0.0, 1500, 0.3f, {{1, 1.0f, 0.006}}, 0.0003);
    const size_t at = loop * static_cast<size_t>(k) / kPegs;
    for (size_t i = 0; i < peg.samples().size(); ++i) out[(at + i) % loop] += peg.samples()[i];
  }
  return out;
}

// One glockenspiel strike; the bonus wheel replays it in rising semitones.
Samples Spinwin(int pRate) {
  Canvas c(pRate, 1.4);
  c.NoiseBurst(0.0, 0.001, 0.15f, 6000, 1.0, 31);
  c.Strike(0.0, MidiToHz(84), 0.8f, Glock(0.55), 0.001);
  return WithReverb(c.samples(), pRate, 0.5f, 0.4f, 0.2f, 0.0);
}

// A crack, then a rolling rumble that dies away.
Samples Lightning(int pRate) {
  Canvas c(pRate, 3.4);
  Samples& s = c.samples();
  Rng rng(41);
  Biquad crackFilter = Biquad::Highpass(pRate, 1200);
  BrownNoise deep(42), mid(43);
  Biquad deepLow1 = Biquad::Lowpass(pRate, 160), deepLow2 = Biquad::Lowpass(pRate, 160);
  Biquad midBand = Biquad::Bandpass(pRate, 450, 0.6);
  struct Roll {
    double at, width;
    float amp;
  };
  static constexpr Roll kRolls[] = {{0.12, 0.12, 1.0f}, {0.45, 0.22, 0.75f}, {0.95, 0.3, 0.85f}, {1.6, 0.45, 0.5f}};
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / pRate;
    const float crack =
        crackFilter.Process(rng.Noise()) *
        (Pluck(t, 0.001, 0.025) + 0.6f * Pluck(t - 0.045, 0.001, 0.02) + 0.3f * Pluck(t - 0.1, 0.001, 0.03));
    double swell = 0;
    for (const Roll& r : kRolls) swell += r.amp * std::exp(-0.5 * std::pow((t - r.at) / r.width, 2));
    swell *= std::exp(-t / 1.6) * SmoothStep(t, 0.0, 0.04);
    const float rumble = 5.0f * deepLow2.Process(deepLow1.Process(deep.Next())) + 2.5f * midBand.Process(mid.Next());
    s[i] = 0.5f * crack + static_cast<float>(swell) * rumble;
  }
  FadeEdges(s, 0, static_cast<size_t>(0.3 * pRate));
  return WithReverb(s, pRate, 0.85f, 0.5f, 0.35f, 0.0);
}

// "Hoo ... hu-hu-hoooo" with a little breath around each hoot.
Samples Owl(int pRate) {
  Canvas c(pRate, 2.2);
  Samples& s = c.samples();
  struct Hoot {
    double start, length, hz;
  };
  static constexpr Hoot kHoots[] = {{0.0, 0.42, 392}, {0.72, 0.12, 370}, {0.9, 0.12, 380}, {1.08, 0.62, 400}};
  Rng rng(51);
  for (const Hoot& h : kHoots) {
    Oscillator voice;
    Biquad breathBand = Biquad::Bandpass(pRate, h.hz * 2, 6);
    const size_t begin = c.Frame(h.start), end = std::min(s.size(), c.Frame(h.start + h.length));
    for (size_t i = begin; i < end; ++i) {
      const double t = static_cast<double>(i - begin) / pRate;
      const double x = t / h.length;
      // Swoops up a little, then sinks; the long last hoot wavers.
      const double bend = 1.0 + 0.035 * std::sin(std::numbers::pi * std::min(1.0, x * 1.6)) - 0.05 * x +
                          (h.length > 0.5 ? 0.012 * std::sin(kTwoPi * 5.5 * t) * x : 0.0);
      const float env =
          SmoothStep(t, 0, std::min(0.06, h.length * 0.35)) * (1.0f - SmoothStep(t, h.length * 0.55, h.length));
      const float tone = voice.Sine(h.hz * bend, pRate);
      s[i] += env * (0.8f * tone + 0.18f * (tone * tone - 0.5f) + 0.25f * breathBand.Process(rng.Noise()));
    }
  }
  return WithReverb(s, pRate, 0.75f, 0.6f, 0.4f, 0.0);
}

// Cock-a-doodle-doo: a raspy harmonic voice shaped by beak formants, pitch contour by syllable.
Samples Rooster(int pRate) {
  Canvas c(pRate, 1.9);
  Samples& s = c.samples();
  struct Syllable {
    double start, length, hzFrom, hzPeak, hzTo;
  };
  static constexpr Syllable kSyllables[] = {{0.00, 0.11, 520, 640, 600},
                                            {0.15, 0.08, 600, 700, 680},
                                            {0.27, 0.15, 700, 860, 820},
                                            {0.46, 0.12, 820, 780, 740},
                                            {0.62, 0.85, 780, 940, 640}};
  struct Formant {
    double hz, width;
    float gain;
  };
  static constexpr Formant kFormants[] = {{1250, 350, 1.0f}, {2700, 500, 0.6f}, {4100, 700, 0.25f}};
  Rng rng(61);
  Biquad raspBand = Biquad::Bandpass(pRate, 2800, 1.5), raspLow = Biquad::Lowpass(pRate, 5000);
  for (const Syllable& syl : kSyllables) {
    std::vector<double> phases(24, 0.0);
    double jitter = 0;
    const size_t begin = c.Frame(syl.start), end = std::min(s.size(), c.Frame(syl.start + syl.length));
    for (size_t i = begin; i < end; ++i) {
      const double t = static_cast<double>(i - begin) / pRate;
      const double x = t / syl.length;
      const double peakAt = syl.length > 0.5 ? 0.25 : 0.4;
      double hz = x < peakAt ? syl.hzFrom + (syl.hzPeak - syl.hzFrom) * x / peakAt
                             : syl.hzPeak + (syl.hzTo - syl.hzPeak) * (x - peakAt) / (1 - peakAt);
      jitter = jitter * 0.995 + rng.Noise() * 0.0015;
      hz *= 1.0 + jitter + (syl.length > 0.5 ? 0.015 * std::sin(kTwoPi * 9.0 * t) * x : 0.0);
      float voice = 0;
      for (size_t k = 0; k < phases.size(); ++k) {
        const double f = hz * static_cast<double>(k + 1);
        if (f > pRate * 0.42) break;
        phases[k] += f / pRate;
        phases[k] -= std::floor(phases[k]);
        float weight = 0;
        for (const Formant& fm : kFormants)
          weight += fm.gain / static_cast<float>(1.0 + std::pow((f - fm.hz) / fm.width, 2));
        voice += weight * static_cast<float>(std::sin(kTwoPi * phases[k]));
      }
      // The crow's rasp: a fast flutter of the voice plus hiss in the upper formants.
      const float flutter = 1.0f - 0.35f * static_cast<float>(0.5 + 0.5 * std::sin(kTwoPi * 65.0 * t));
      const float env =
          SmoothStep(t, 0, 0.018) * (1.0f - SmoothStep(t, syl.length - (syl.length > 0.5 ? 0.3 : 0.03), syl.length));
      s[i] += env * (0.3f * voice * flutter + 0.12f * raspLow.Process(raspBand.Process(rng.Noise())));
    }
  }
  return WithReverb(s, pRate, 0.6f, 0.5f, 0.2f, 0.0);
}

// A walkie-talkie: squelch, a two-tone chirp, squelch; band-limited like a small speaker.
Samples Radio1(int pRate) {
  Canvas c(pRate, 0.42);
  Samples& s = c.samples();
  Rng rng(71);
  Biquad squelch = Biquad::Bandpass(pRate, 1800, 0.7);
  Oscillator tone;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / pRate;
    const float noiseEnv = 0.6f * (SmoothStep(t, 0, 0.005) - SmoothStep(t, 0.05, 0.07)) +
                           0.5f * (SmoothStep(t, 0.3, 0.305) - SmoothStep(t, 0.35, 0.37));
    float beep = 0;
    if (t >= 0.07 && t < 0.29) {
      const double hz = t < 0.15 ? 1250.0 : 1750.0;
      const float env = (SmoothStep(t, 0.07, 0.075) - SmoothStep(t, 0.14, 0.145)) +
                        (SmoothStep(t, 0.155, 0.16) - SmoothStep(t, 0.28, 0.29));
      const float x = tone.Sine(hz, pRate);
      beep = env * (x + 0.25f * x * x * x);
    }
    s[i] = noiseEnv * squelch.Process(rng.Noise()) * 2.0f + 0.5f * beep;
  }
  Biquad high = Biquad::Highpass(pRate, 320), low = Biquad::Lowpass(pRate, 3400);
  for (float& x : s) x = std::tanh(2.0f * low.Process(high.Process(x)));
  return s;
}

// Tinkles climbing a pentatonic scale over an airy swell: the sky clears.
Samples Goodweather(int pRate) {
  Canvas c(pRate, 2.4);
  static constexpr int kNotes[] = {79, 81, 84, 86, 88, 91, 93, 96, 98, 100, 103, 105, 108};  // G5 .. C8
  for (int i = 0; i < 13; ++i) {
    const double tau = 0.3 - 0.012 * i;
    c.Strike(i * 0.07, MidiToHz(kNotes[i]), 0.35f + 0.02f * i,
             {{1, 1.0f, tau}, {2, 0.25f, tau / 3}, {3, 0.1f, tau / 6}}, 0.002);
  }
  Samples& s = c.samples();
  Rng rng(81);
  Svf sweep;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / pRate;
    sweep.Set(pRate, 800.0 * std::pow(8.0, std::min(t / 1.0, 1.0)), 2.0);
    const float air = sweep.Process(rng.Noise()).band * SmoothStep(t, 0, 0.6) * (1.0f - SmoothStep(t, 0.8, 1.6));
    double chord = 0;
    for (int note : {72, 76, 79}) chord += std::sin(kTwoPi * MidiToHz(note) * t);
    const float swell = SmoothStep(t, 0.3, 0.9) * (1.0f - SmoothStep(t, 1.0, 1.9));
    s[i] += 0.12f * air + 0.06f * swell * static_cast<float>(chord);
  }
  return WithReverb(s, pRate, 0.7f, 0.3f, 0.4f, 0.0);
}

// A brass voice: two detuned saws whose filter opens with each attack.
void Brass(Canvas& pCanvas, double pStart, double pLength, int pNote, float pAmp) {
  Samples& s = pCanvas.samples();
  const int rate = pCanvas.rate();
  const double hz = MidiToHz(pNote);
  Oscillator a, b(0.37);
  Svf filter;
  const size_t begin = pCanvas.Frame(pStart), end = std::min(s.size(), pCanvas.Frame(pStart + pLength + 0.12));
  for (size_t i = begin; i < end; ++i) {
    const double t = static_cast<double>(i - begin) / rate;
    const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * SmoothStep(t, 0.15, 0.4);
    const float env = Adsr(t, pLength, 0.025, 0.12, 0.7, 0.1);
    filter.Set(rate, hz * 1.5 + 4500.0 * env * (0.6 + 0.4 * std::exp(-t * 8.0)), 0.8);
    const float raw = 0.5f * (a.Saw(hz * 1.0023 * vibrato, rate) + b.Saw(hz * 0.9977 * vibrato, rate));
    s[i] += pAmp * env * filter.Process(raw).low;
  }
}

// Da-da-da-daa, da-daaa over a held major chord and a cymbal wash.
Samples Postgamesucces(int pRate) {
  Canvas c(pRate, 2.4);
  struct Note {
    double start, length;
    int note;
  };
  static constexpr Note kMelody[] = {{0.00, 0.10, 67}, {0.12, 0.10, 72}, {0.24, 0.10, 76},
                                     {0.36, 0.28, 79}, {0.70, 0.11, 76}, {0.84, 1.05, 79}};
  for (const Note& n : kMelody) Brass(c, n.start, n.length, n.note, 0.5f);
  for (int note : {60, 64, 67, 72}) Brass(c, 0.84, 1.05, note, 0.22f);
  Samples& s = c.samples();
  Rng rng(91);
  Biquad high = Biquad::Highpass(pRate, 6000);
  for (size_t i = c.Frame(0.84); i < s.size(); ++i) {
    const double t = static_cast<double>(i) / pRate - 0.84;
    s[i] += 0.06f * Pluck(t, 0.002, 0.35) * high.Process(rng.Noise());
  }
  return WithReverb(s, pRate, 0.75f, 0.4f, 0.3f, 0.0);
}

// A soft, short tap: a falling blip with the top end rolled off.
Samples ButtonHit(int pRate) {
  Canvas c(pRate, 0.06);
  Samples& s = c.samples();
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / pRate;
    phase += kTwoPi * (650.0 + 700.0 * std::exp(-t / 0.006)) / pRate;
    s[i] = Pluck(t, 0.0008, 0.01) * static_cast<float>(std::sin(phase));
  }
  c.NoiseBurst(0.0, 0.0008, 0.25f, 2500, 1.0, 101);
  Biquad soft = Biquad::Lowpass(pRate, 3500);
  for (float& x : s) x = soft.Process(x);
  return s;
}

// A harp run up two octaves that lands on a bright chord.
Samples Streak(int pRate) {
  Canvas c(pRate, 1.7);
  static constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11};
  for (int i = 0; i < 15; ++i) {
    const int note = 67 + kScale[i % 7] + 12 * (i / 7);
    c.PluckString(i * 0.03, MidiToHz(note), 0.32f, 0.5, 0.45f, 200 + static_cast<uint64_t>(i));
  }
  for (int note : {79, 83, 86, 91}) {
    c.PluckString(0.5, MidiToHz(note), 0.3f, 0.9, 0.8f, 300 + static_cast<uint64_t>(note));
    c.Strike(0.5, MidiToHz(note), 0.15f, Glock(0.5), 0.001);
  }
  return WithReverb(c.samples(), pRate, 0.65f, 0.4f, 0.35f, 0.0);
}

// The intro's sounds, under the welcome voice. As the studio's emblem fades in: a soft bell chord, rolled upwards.
Samples IntroChime(int pRate) {
  Canvas c(pRate, 3.2);
  static constexpr int kNotes[] = {76, 83, 88, 92};  // E5 B5 E6 G#6
  for (int i = 0; i < 4; ++i) {
    c.Strike(i * 0.11, MidiToHz(kNotes[i]), 0.5f - 0.06f * static_cast<float>(i), Glock(1.1), 0.004);
    c.Strike(i * 0.11, MidiToHz(kNotes[i]) * 1.003, 0.18f, Glock(0.9), 0.004);  // a slow beat: a bell, not a beep
  }
  return WithReverb(c.samples(), pRate, 0.8f, 0.5f, 0.4f, 0.0);
}

// As the game's logo rises: sparkles climbing through a pentatonic scale over a faint shimmer of air.
Samples IntroSparkle(int pRate) {
  Canvas c(pRate, 3.8);
  Samples& s = c.samples();
  Rng rng(121);
  static constexpr int kScale[] = {0, 2, 4, 7, 9};
  for (int i = 0; i < 22; ++i) {
    const double at = i == 0 ? 0.0 : i * 0.11 + rng.Range(0.0f, 0.05f);
    const int note = 88 + kScale[i % 5] + 12 * (i / 10);
    c.Strike(at, MidiToHz(note), 0.16f + 0.1f * rng.Range(0.0f, 1.0f), Glock(0.28), 0.001);
  }
  Biquad air = Biquad::Bandpass(pRate, 6000, 0.9);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / pRate;
    s[i] += 0.05f * SmoothStep(t, 0.0, 1.2) * (1.0f - SmoothStep(t, 2.2, 3.6)) * air.Process(rng.Noise());
  }
  return WithReverb(s, pRate, 0.7f, 0.5f, 0.35f, 0.0);
}

// As logo and title sink away: a soft breath of air falling in pitch, fading into the menu's tune.
Samples IntroWhoosh(int pRate) {
  Canvas c(pRate, 1.4);
  Samples& s = c.samples();
  Rng rng(131);
  Svf band;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / pRate;
    band.Set(pRate, 2400.0 * std::pow(0.25, t / 1.4), 1.2);
    // Already audible at its start: it is played as the logo begins to sink.
    const float env = (0.2f + 0.8f * SmoothStep(t, 0.0, 0.35)) * (1.0f - SmoothStep(t, 0.5, 1.4));
    s[i] = env * band.Process(rng.Noise()).band;
  }
  return WithReverb(s, pRate, 0.6f, 0.5f, 0.3f, 0.0);
}

// The crop duster's engine, looped while it flies: a buzzing fundamental with a propeller beat and a rasp of
// higher partials at scattered phases. Every partial makes whole cycles in the one second, so the loop has no seam.
Samples CropDusterEngine(int pRate) {
  Samples s(static_cast<size_t>(pRate));
  Rng rng(111);
  double phase[24];
  for (double& p : phase) p = rng.Uniform() * kTwoPi;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / pRate;
    const double buzz = std::sin(kTwoPi * 84 * t) + 0.5 * std::sin(kTwoPi * 168 * t) + 0.3 * std::sin(kTwoPi * 252 * t);
    double rasp = 0;
    for (int k = 0; k < 24; ++k) rasp += std::sin(kTwoPi * 84 * (k + 4) * t + phase[k]) / (k + 4);
    const double beat = 0.75 + 0.25 * std::sin(kTwoPi * 21 * t);
    s[i] = static_cast<float>(beat * (buzz * 0.6 + rasp * 0.5));
  }
  return s;
}

bool IsLoop(std::string_view pName) { return pName == "spinning" || pName == "cropduster_engine"; }

struct Recipe {
  const char* name;
  Samples (*render)(int);
  float peak;
};

// Peaks set the effects' loudness against each other (the click is meant to be quiet, thunder loud). "correct" and
// "correct2" always sound together: their sum peaks at about 0.8, under the mixer's limiter.
const Recipe kRecipes[] = {
    {"correct", Correct, 0.58f},
    {"correct2", Correct2, 0.4f},
    {"wrong", Wrong, 0.75f},
    {"clock", Clock, 0.95f},
    {"beep1", Beep1, 0.5f},
    {"spinning", Spinning, 0.6f},
    {"spinwin", Spinwin, 0.7f},
    {"lightning", Lightning, 0.95f},
    {"owl", Owl, 0.55f},
    {"rooster", Rooster, 0.85f},
    {"radio1", Radio1, 0.6f},
    {"goodweather", Goodweather, 0.75f},
    {"postgamesucces", Postgamesucces, 0.85f},
    {"SFX_Button_Hit006", ButtonHit, 0.45f},
    {"streak", Streak, 0.8f},
    {"cropduster_engine", CropDusterEngine, 0.3f},
    {"intro_chime", IntroChime, 0.55f},
    {"intro_sparkle", IntroSparkle, 0.5f},
    {"intro_whoosh", IntroWhoosh, 0.4f},
};

}  // namespace

const std::vector<std::string>& EffectNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Recipe& r : kRecipes) out.emplace_back(r.name);
    return out;
  }();
  return names;
}

std::optional<Samples> RenderEffect(std::string_view pName, int pRate) {
  for (const Recipe& r : kRecipes) {
    if (pName != r.name) continue;
    Samples s = r.render(pRate);
    // Loops are left alone: a fade or a filter's start-up would mark the seam every turn.
    if (!IsLoop(pName)) {
      Biquad dcBlock = Biquad::Highpass(pRate, 25);
      for (float& x : s) x = dcBlock.Process(x);
      FadeEdges(s, static_cast<size_t>(0.0005 * pRate), static_cast<size_t>(0.01 * pRate));
    }
    NormalizePeak(s, r.peak);
    return s;
  }
  return std::nullopt;
}

}  // namespace pebble::soundgen
