/*
 * Renders one note or one drum hit per call into a fresh mono buffer, by synthesis from sines,
 * saws, pulses and noise. PlayNote hands a pitched note to the voice for its instrument, while
 * PlayDrum builds the hit inside a switch case. A voice first fixes its buffer length from the
 * held time plus room for the release, then fills it frame by frame as oscillators, filters and
 * envelopes advance together. That state is local to the call, so notes do not affect one another,
 * and the noise and random phases come from the seed passed in.
 */
#include "sounds/Instruments.h"

#include <algorithm>

namespace pebble::soundgen {

namespace {

// Clamps before the cast because converting a negative double to size_t is undefined; a negative
// time gives zero frames. Fractions of a frame are dropped.
size_t Frames(double pSeconds, int pRate) { return static_cast<size_t>(std::max(0.0, pSeconds) * pRate); }

// Higher notes ring shorter, as on real strings and bars.
double RingTime(double pBase, double pHz) { return pBase * std::clamp(std::sqrt(262.0 / pHz), 0.35, 2.0); }

// A delay line fed back on itself: one period of filtered noise goes in, then each trip round the
// loop averages neighbouring samples and loses a little level. The averaging takes more from high
// harmonics than low ones, so the tone darkens as it rings. Velocity sets both the loudness and,
// through the noise filter, the brightness.
Samples PluckedString(double pHz, double pHeld, float pVelocity, uint64_t pSeed, int pRate) {
  // RingTime is neutral at 262 Hz. At 1048 Hz the factor is sqrt(262 / 1048) = 0.5, so tau is 0.7
  // s; the clamp keeps it between 0.49 s and 2.8 s.
  const double tau = RingTime(1.4, pHz);
  const double damped = 0.07;  // a finger stops the string at the note's end
  // Six time constants bring the level down to e^-6, about 0.25 percent, so the buffer can stop
  // there. The earlier of the two ends wins: the natural ring, or the damping 0.42 s after the
  // note's end.
  const size_t total = Frames(std::min(pHeld + damped * 6, tau * 6), pRate);
  Samples out(total, 0.0f);
  // The two-point average in the loop delays by half a sample, which is taken off here to keep the
  // pitch true. At 44100 frames per second and 441 Hz the period is 100 samples, so the line
  // supplies 99.5.
  const double delay = pRate / pHz - 0.5;
  const size_t size = static_cast<size_t>(delay) + 3;
  std::vector<float> line(size, 0.0f);
  Rng rng(pSeed);
  OnePole tone;
  tone.SetLowpass(pRate, 1200.0 + 5000.0 * pVelocity);
  // Gain per trip round the loop, not per sample: a trip lasts delay samples, so the trips made in
  // tau seconds multiply to 1/e.
  const double lossRing = std::exp(-delay / (tau * pRate));
  const double lossDamped = std::exp(-delay / (damped * pRate));
  const size_t burst = static_cast<size_t>(delay);
  const size_t heldFrames = Frames(pHeld, pRate);
  float previous = 0;
  size_t write = 0;
  for (size_t n = 0; n < total; ++n) {
    const float excite = n < burst ? tone.Process(rng.Noise()) : 0.0f;
    // Adding size keeps the position positive before the cast. With a delay of 99.5 the size is
    // 102 and the read falls 2.5 slots past write, halfway between the samples written 100 and 99
    // frames ago.
    const double readPos = static_cast<double>(write) + static_cast<double>(size) - delay;
    const size_t r0 = static_cast<size_t>(readPos) % size;
    const double frac = readPos - std::floor(readPos);
    const float delayed = static_cast<float>(line[r0] * (1 - frac) + line[(r0 + 1) % size] * frac);
    const double loss = n < heldFrames ? lossRing : lossDamped;
    const float y = excite + static_cast<float>(loss) * 0.5f * (delayed + previous);
    // Keeps the delayed sample rather than y, so the average stays a plain two-point filter with
    // the half-sample delay allowed for above.
    previous = delayed;
    line[write] = y;
    write = (write + 1) % size;
    out[n] = y * 0.8f * pVelocity;
  }
  return out;
}

// One sine of a struck bar: ratio multiplies the note's frequency, and tauScale multiplies the
// note's ring time.
struct Mode {
  double ratio;
  float amp;
  double tauScale;
};

// Struck bar: a few sine modes with their own decays, muted a little after the note ends.
Samples Bar(double pHz, double pHeld, float pVelocity, int pRate, double pTau, const Mode* pModes, int pCount,
            double pTremolo) {
  const double tau = RingTime(pTau, pHz);
  const size_t total = Frames(std::min(tau * 6, pHeld + 0.6), pRate);
  Samples out(total, 0.0f);
  for (int m = 0; m < pCount; ++m) {
    const double hz = pHz * pModes[m].ratio;
    // A partial above half the sample rate would fold back as a false pitch. At 44100 the limit is
    // 19845 Hz, so a 4000 Hz note loses its 5.40 partial at 21600 Hz.
    if (hz > pRate * 0.45) continue;
    const double step = kTwoPi * hz / pRate;
    const double modeTau = tau * pModes[m].tauScale;
    for (size_t n = 0; n < total; ++n) {
      const double t = static_cast<double>(n) / pRate;
      out[n] += pModes[m].amp * Pluck(t, 0.0015, modeTau) * static_cast<float>(std::sin(step * static_cast<double>(n)));
    }
  }
  for (size_t n = 0; n < total; ++n) {
    const double t = static_cast<double>(n) / pRate;
    // The gain swings between 1.0 and 0.75 and starts at 1.0, so the strike keeps its full level.
    const double trem = pTremolo > 0 ? 1.0 - 0.25 * (0.5 - 0.5 * std::cos(kTwoPi * pTremolo * t)) : 1.0;
    // This fade is over 0.5 s after the note's end, inside the 0.6 s the buffer allows, so a muted
    // note does not stop with a click.
    const float release = 1.0f - SmoothStep(t, pHeld, pHeld + 0.5);
    out[n] *= pVelocity * static_cast<float>(trem) * release;
  }
  return out;
}

Samples Marimba(double pHz, double pHeld, float pVelocity, uint64_t pSeed, int pRate) {
  // Upper modes die much sooner: at 262 Hz the three time constants are 0.45 s, 0.1125 s and 0.036
  // s.
  static constexpr Mode kModes[] = {{1.0, 1.0f, 1.0}, {3.93, 0.22f, 0.25}, {9.2, 0.05f, 0.08}};
  Samples out = Bar(pHz, pHeld, pVelocity, pRate, 0.45, kModes, 3, 0);
  // The mallet's knock.
  Rng rng(pSeed);
  Biquad knock = Biquad::Bandpass(pRate, std::min(pHz * 4, 6000.0), 1.5);
  // The knock lasts 10 ms at most; the min keeps the writes inside a buffer shorter than that.
  for (size_t n = 0; n < std::min<size_t>(out.size(), Frames(0.01, pRate)); ++n) {
    out[n] += 0.3f * pVelocity * Pluck(static_cast<double>(n) / pRate, 0.0005, 0.002) * knock.Process(rng.Noise());
  }
  return out;
}

Samples Vibes(double pHz, double pHeld, float pVelocity, int pRate) {
  static constexpr Mode kModes[] = {{1.0, 1.0f, 1.0}, {4.0, 0.12f, 0.2}, {10.0, 0.03f, 0.06}};
  return Bar(pHz, pHeld, pVelocity, pRate, 1.3, kModes, 3, 4.8);
}

Samples Glock(double pHz, double pHeld, float pVelocity, int pRate) {
  static constexpr Mode kModes[] = {{1.0, 1.0f, 1.0}, {2.76, 0.3f, 0.35}, {5.40, 0.12f, 0.15}};
  return Bar(pHz, pHeld, pVelocity, pRate, 0.9, kModes, 3, 0);
}

// Two-operator FM: the modulation index falls after the strike, so the tone mellows as it rings.
Samples EPiano(double pHz, double pHeld, float pVelocity, int pRate) {
  const double tau = RingTime(1.6, pHz);
  const size_t total = Frames(std::min(pHeld + 0.25, tau * 7), pRate);
  Samples out(total, 0.0f);
  const double w = kTwoPi * pHz / pRate;
  for (size_t n = 0; n < total; ++n) {
    const double t = static_cast<double>(n) / pRate;
    // At full velocity the index starts at 2.2 and settles towards 0.2; at half velocity it starts
    // at 1.4, so softer notes are also mellower.
    const double index = (0.4 + 1.6 * pVelocity) * std::exp(-t / 0.3) + 0.2;
    const double x = static_cast<double>(n);
    const double body = std::sin(w * x + index * std::sin(w * x));
    const double tine = 0.08 * pVelocity * std::sin(w * 7.0 * x) * std::exp(-t / 0.025);
    const float env = Pluck(t, 0.002, tau) * (1.0f - SmoothStep(t, pHeld, pHeld + 0.22));
    out[n] = static_cast<float>((body + tine) * env * pVelocity * 0.6);
  }
  return out;
}

Samples Pad(double pHz, double pHeld, float pVelocity, uint64_t pSeed, int pRate) {
  const double release = 0.9;
  const size_t total = Frames(pHeld + release, pRate);
  Samples out(total, 0.0f);
  Rng rng(pSeed);
  // Starting phases drawn from the seed keep the saws from lining up at the onset, and the same
  // seed gives the same note again.
  Oscillator saws[3] = {Oscillator(rng.Uniform()), Oscillator(rng.Uniform()), Oscillator(rng.Uniform())};
  // Unequal offsets make the beats drift against each other: at 440 Hz the outer saws lie about
  // 2.0 Hz below and 2.3 Hz above the middle one.
  static constexpr double kDetune[3] = {-0.0045, 0.0, 0.0052};
  Biquad low1 = Biquad::Lowpass(pRate, std::min(700.0 + 1.5 * pHz, 4000.0), 0.6);
  Biquad low2 = Biquad::Lowpass(pRate, std::min(900.0 + 2.0 * pHz, 5000.0), 0.6);
  for (size_t n = 0; n < total; ++n) {
    const double t = static_cast<double>(n) / pRate;
    float sum = 0;
    for (int k = 0; k < 3; ++k) sum += saws[k].Saw(pHz * (1.0 + kDetune[k]), pRate);
    const float env = Adsr(t, pHeld, 0.35, 0.6, 0.8, release);
    out[n] = low2.Process(low1.Process(sum)) * env * pVelocity * 0.3f;
  }
  return out;
}

Samples Bass(double pHz, double pHeld, float pVelocity, int pRate) {
  const size_t total = Frames(pHeld + 0.08, pRate);
  Samples out(total, 0.0f);
  Oscillator saw, sine;
  Svf filter;
  for (size_t n = 0; n < total; ++n) {
    const double t = static_cast<double>(n) / pRate;
    // At full velocity the cutoff falls from 1580 Hz to about 695 Hz after 70 ms and on towards
    // 180 Hz, which leaves the unfiltered sine to carry the body.
    filter.Set(pRate, 180.0 + 1400.0 * pVelocity * std::exp(-t / 0.07), 0.9);
    const float top = filter.Process(saw.Saw(pHz, pRate)).low;
    const float env = Adsr(t, pHeld, 0.004, 0.35, 0.6, 0.07);
    // Saturating before the envelope keeps the tone's drive constant while the note fades.
    out[n] = std::tanh(1.3f * (0.9f * sine.Sine(pHz, pRate) + 0.5f * top)) * env * pVelocity * 0.8f;
  }
  return out;
}

// Reed-like: a narrow pulse with its top softened, vibrato arriving after the attack.
Samples Lead(double pHz, double pHeld, float pVelocity, int pRate) {
  const size_t total = Frames(pHeld + 0.09, pRate);
  Samples out(total, 0.0f);
  Oscillator osc;
  Svf filter;
  for (size_t n = 0; n < total; ++n) {
    const double t = static_cast<double>(n) / pRate;
    const double vibrato = 1.0 + 0.005 * std::sin(kTwoPi * 5.2 * t) * SmoothStep(t, 0.18, 0.45);
    const float env = Adsr(t, pHeld, 0.008, 0.12, 0.7, 0.07);
    // The envelope also opens the filter, so it must be computed first. At 440 Hz the cutoff runs
    // from 1100 Hz at silence to 3300 Hz at envelope 1.
    filter.Set(pRate, pHz * 2.5 + 2200.0 * env, 0.7);
    out[n] = filter.Process(osc.Pulse(pHz * vibrato, pRate, 0.32)).low * env * pVelocity * 0.45f;
  }
  return out;
}

Samples Synth(double pHz, double pHeld, float pVelocity, int pRate) {
  // However long the note is held, the buffer ends at 0.9 s, about four of the 0.22 s decay
  // constants.
  const size_t total = Frames(std::min(pHeld + 0.15, 0.9), pRate);
  Samples out(total, 0.0f);
  Oscillator saw, square(0.25);
  Svf filter;
  for (size_t n = 0; n < total; ++n) {
    const double t = static_cast<double>(n) / pRate;
    filter.Set(pRate, 400.0 + 4200.0 * pVelocity * std::exp(-t / 0.06), 1.2);
    const float raw = 0.6f * saw.Saw(pHz, pRate) + 0.4f * square.Pulse(pHz * 1.003, pRate, 0.5);
    const float env = Pluck(t, 0.002, 0.22) * (1.0f - SmoothStep(t, pHeld, pHeld + 0.12));
    out[n] = filter.Process(raw).low * env * pVelocity * 0.5f;
  }
  return out;
}

Samples SawLead(double pHz, double pHeld, float pVelocity, int pRate) {
  const size_t total = Frames(pHeld + 0.18, pRate);
  Samples out(total, 0.0f);
  Oscillator a, b(0.5);
  Svf filter;
  // The cutoff depends on the pitch alone, so it is set once, outside the loop.
  filter.Set(pRate, std::min(1600.0 + 1.5 * pHz, 5500.0), 0.8);
  for (size_t n = 0; n < total; ++n) {
    const double t = static_cast<double>(n) / pRate;
    const double vibrato = 1.0 + 0.006 * std::sin(kTwoPi * 5.6 * t) * SmoothStep(t, 0.2, 0.5);
    const float env = Adsr(t, pHeld, 0.012, 0.25, 0.75, 0.16);
    // Both saws share the vibrato, so their ratio stays fixed; at 440 Hz they beat about 2.6 times
    // a second.
    const float raw = 0.5f * (a.Saw(pHz * vibrato * 1.003, pRate) + b.Saw(pHz * vibrato * 0.997, pRate));
    out[n] = filter.Process(raw).low * env * pVelocity * 0.4f;
  }
  return out;
}

Samples Flute(double pHz, double pHeld, float pVelocity, uint64_t pSeed, int pRate) {
  const size_t total = Frames(pHeld + 0.14, pRate);
  Samples out(total, 0.0f);
  Oscillator osc;
  Rng rng(pSeed);
  Biquad breath = Biquad::Bandpass(pRate, std::min(pHz * 2.0, 8000.0), 1.5);
  for (size_t n = 0; n < total; ++n) {
    const double t = static_cast<double>(n) / pRate;
    // A small scoop into the note and a slow vibrato once it settles.
    const double bend =
        1.0 - 0.01 * std::exp(-t / 0.03) + 0.006 * std::sin(kTwoPi * 5.0 * t) * SmoothStep(t, 0.25, 0.6);
    const float x = osc.Sine(pHz * bend, pRate);
    // For a full-scale sine x, 2x²-1 is a pure second harmonic and 4x³-3x a pure third, so one
    // oscillator yields overtones that follow the bend exactly.
    const float tone = x + 0.22f * (2 * x * x - 1) + 0.06f * (4 * x * x * x - 3 * x);
    const float env = Adsr(t, pHeld, 0.045, 0.15, 0.85, 0.12);
    const float chiff = 0.25f * std::exp(static_cast<float>(-t / 0.04));
    // Breath noise starts at 0.32 of the envelope and sinks to 0.07 as the chiff dies away.
    out[n] = (tone * env + breath.Process(rng.Noise()) * env * (0.07f + chiff)) * pVelocity * 0.5f;
  }
  return out;
}

}  // namespace

// The seed reaches PLUCK, MARIMBA, PAD and FLUTE; the other instruments use no randomness.
Samples PlayNote(Instrument pInstrument, double pHz, double pHeld, float pVelocity, uint64_t pSeed, int pRate) {
  switch (pInstrument) {
    case Instrument::PLUCK:
      return PluckedString(pHz, pHeld, pVelocity, pSeed, pRate);
    case Instrument::MARIMBA:
      return Marimba(pHz, pHeld, pVelocity, pSeed, pRate);
    case Instrument::EPIANO:
      return EPiano(pHz, pHeld, pVelocity, pRate);
    case Instrument::VIBES:
      return Vibes(pHz, pHeld, pVelocity, pRate);
    case Instrument::PAD:
      return Pad(pHz, pHeld, pVelocity, pSeed, pRate);
    case Instrument::BASS:
      return Bass(pHz, pHeld, pVelocity, pRate);
    case Instrument::LEAD:
      return Lead(pHz, pHeld, pVelocity, pRate);
    case Instrument::SYNTH:
      return Synth(pHz, pHeld, pVelocity, pRate);
    case Instrument::SAWLEAD:
      return SawLead(pHz, pHeld, pVelocity, pRate);
    case Instrument::FLUTE:
      return Flute(pHz, pHeld, pVelocity, pSeed, pRate);
    case Instrument::GLOCK:
      return Glock(pHz, pHeld, pVelocity, pRate);
  }
  // Reached for a value outside the enum, which gives an empty buffer.
  return {};
}

// Velocity scales the finished hit, so unlike with most pitched voices it changes loudness but not
// tone.
Samples PlayDrum(Drum pDrum, float pVelocity, uint64_t pSeed, int pRate) {
  Rng rng(pSeed);
  auto make = [&](double pSeconds) { return Samples(Frames(pSeconds, pRate), 0.0f); };
  auto time = [&](size_t n) { return static_cast<double>(n) / pRate; };
  Samples out;
  switch (pDrum) {
    case Drum::KICK: {
      out = make(0.45);
      double phase = 0;
      Biquad click = Biquad::Bandpass(pRate, 3000, 1.0);
      for (size_t n = 0; n < out.size(); ++n) {
        const double t = time(n);
        // The phase is summed step by step because the pitch moves, from 158 Hz down towards 48
        // Hz; multiplying time by the current frequency would bend it wrongly.
        phase += kTwoPi * (48.0 + 110.0 * std::exp(-t / 0.035)) / pRate;
        out[n] = static_cast<float>(std::sin(phase)) * Pluck(t, 0.002, 0.16) +
                 0.2f * click.Process(rng.Noise()) * Pluck(t, 0.0005, 0.003);
      }
      break;
    }
    case Drum::SNARE: {
      out = make(0.35);
      Biquad band = Biquad::Bandpass(pRate, 3200, 0.7);
      double phase = 0;
      for (size_t n = 0; n < out.size(); ++n) {
        const double t = time(n);
        phase += kTwoPi * (185.0 + 40.0 * std::exp(-t / 0.01)) / pRate;
        out[n] = 0.45f * static_cast<float>(std::sin(phase)) * Pluck(t, 0.001, 0.05) +
                 0.8f * band.Process(rng.Noise()) * Pluck(t, 0.001, 0.09);
      }
      break;
    }
    case Drum::CLAP: {
      out = make(0.3);
      Biquad band = Biquad::Bandpass(pRate, 1300, 1.1);
      for (size_t n = 0; n < out.size(); ++n) {
        const double t = time(n);
        // Three short strokes 11 ms apart, then a longer tail from 30 ms. The later terms get a
        // negative time until they start, so Pluck has to be silent there.
        const float env =
            0.8f * (Pluck(t, 0.0005, 0.006) + Pluck(t - 0.011, 0.0005, 0.006) + Pluck(t - 0.022, 0.0005, 0.006)) +
            Pluck(t - 0.03, 0.001, 0.07);
        out[n] = 1.3f * band.Process(rng.Noise()) * env;
      }
      break;
    }
    case Drum::HAT:
    case Drum::OPENHAT: {
      // Closed and open hats differ in decay alone; six time constants give buffers of 0.168 s and
      // 1.08 s.
      const double tau = pDrum == Drum::HAT ? 0.028 : 0.18;
      out = make(tau * 6);
      Biquad high = Biquad::Highpass(pRate, 7500, 0.9), peak = Biquad::Peak(pRate, 10000, 1.2, 6);
      for (size_t n = 0; n < out.size(); ++n)
        out[n] = 0.5f * peak.Process(high.Process(rng.Noise())) * Pluck(time(n), 0.0008, tau);
      break;
    }
    case Drum::SHAKER: {
      out = make(0.2);
      Biquad band = Biquad::Bandpass(pRate, 6500, 1.2);
      // The 10 ms attack, against 0.8 ms for the hats, turns the noise into a swish rather than a
      // tick.
      for (size_t n = 0; n < out.size(); ++n) out[n] = 0.6f * band.Process(rng.Noise()) * Pluck(time(n), 0.01, 0.035);
      break;
    }
    case Drum::BRUSH: {
      out = make(0.45);
      Biquad band = Biquad::Bandpass(pRate, 4000, 0.6);
      for (size_t n = 0; n < out.size(); ++n) out[n] = 0.5f * band.Process(rng.Noise()) * Pluck(time(n), 0.02, 0.1);
      break;
    }
    case Drum::RIM: {
      out = make(0.1);
      for (size_t n = 0; n < out.size(); ++n) {
        const double t = time(n);
        // Both sines start at zero, so the hit needs no attack ramp.
        out[n] = static_cast<float>(0.6 * std::sin(kTwoPi * 1750 * t) * std::exp(-t / 0.012) +
                                    0.4 * std::sin(kTwoPi * 820 * t) * std::exp(-t / 0.02));
      }
      break;
    }
    case Drum::TAMBOURINE: {
      out = make(0.3);
      Biquad high = Biquad::Highpass(pRate, 5000, 0.7);
      for (size_t n = 0; n < out.size(); ++n) {
        const double t = time(n);
        // Jingles: the noise flutters as the little cymbals knock together.
        const float flutter = 0.6f + 0.4f * static_cast<float>(std::sin(kTwoPi * 28 * t));
        out[n] = 0.55f * high.Process(rng.Noise()) * Pluck(t, 0.003, 0.06) * flutter;
      }
      break;
    }
  }
  for (float& x : out) x *= pVelocity;
  return out;
}

}  // namespace pebble::soundgen
