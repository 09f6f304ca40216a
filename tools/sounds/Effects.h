// The game's short sound effects, synthesized: one mono clip per name, each shaped to tell its event apart.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sounds/Dsp.h"

namespace pebble::soundgen {

// Every effect this synthesizer knows, by the name the game plays it under.
const std::vector<std::string>& EffectNames();
// The effect at pRate frames per second, peak-normalised to its own level; nullopt for an unknown name.
std::optional<Samples> RenderEffect(std::string_view pName, int pRate);

// A mono canvas on which effects (and tests) place struck, plucked and swept tones by time in seconds.
class Canvas {
 public:
  struct Partial {
    double ratio;  // of the fundamental
    float amp;
    double tau;  // seconds to fall to 1/e
  };
  Canvas(int pRate, double pSeconds) : _Rate(pRate), _Samples(static_cast<size_t>(pSeconds * pRate), 0.0f) {}
  int rate() const { return _Rate; }
  Samples& samples() { return _Samples; }
  size_t Frame(double pSeconds) const { return static_cast<size_t>(std::max(0.0, pSeconds) * _Rate); }

  // A struck tone: sine partials, each decaying on its own, after a short linear attack.
  void Strike(double pStart, double pHz, float pAmp, const std::vector<Partial>& pPartials, double pAttack = 0.002);
  // A plucked string (Karplus-Strong); pBrightness 0..1 sets how much of the noise burst's top end goes in.
  void PluckString(double pStart, double pHz, float pAmp, double pTau, float pBrightness, uint64_t pSeed);
  // A burst of filtered noise with a decaying envelope.
  void NoiseBurst(double pStart, double pTau, float pAmp, double pBandHz, double pQ, uint64_t pSeed);

 private:
  int _Rate;
  Samples _Samples;
};

}  // namespace pebble::soundgen
