// The composer's instruments and drums: each renders one note or hit as a mono buffer starting at its onset.
#pragma once

#include <cstdint>

#include "sounds/Dsp.h"

namespace pebble::soundgen {

enum class Instrument {
  PLUCK,    // plucked string: guitar and harp parts
  MARIMBA,  // wooden bar, soft mallet
  EPIANO,   // tine electric piano (FM)
  VIBES,    // metal bars with tremolo
  PAD,      // detuned saws, slow swell
  BASS,     // round bass with a plucked top
  LEAD,     // reedy pulse lead
  SYNTH,    // bright plucked synth for arpeggios
  SAWLEAD,  // singing saw lead
  FLUTE,    // breathy sine lead
  GLOCK     // glockenspiel
};

enum class Drum { KICK, SNARE, CLAP, HAT, OPENHAT, SHAKER, BRUSH, RIM, TAMBOURINE };

// A note held for pHeld seconds; the buffer includes the release and any natural ring after it.
Samples PlayNote(Instrument pInstrument, double pHz, double pHeld, float pVelocity, uint64_t pSeed, int pRate);
Samples PlayDrum(Drum pDrum, float pVelocity, uint64_t pSeed, int pRate);

}  // namespace pebble::soundgen
