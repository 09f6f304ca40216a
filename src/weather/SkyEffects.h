// The small components that animate the sky's weather: the lightning's flicker, the storm's cloud layer, the owl's
// wing beat and the holder that keeps the weather over the whole view as the clover grows. Each reads only its own
// object and the frame's time; the scene supplies their settings.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class ParticleSystem;

// The flash flickers while the game shows it (its renderer enabled): a bright strike, a dip, a second strike 0.4 s
// after the first, then a fade. Hidden, it starts over, so every strike plays the whole flicker.
class LightningFlicker : public Component {
 public:
  // The flash's alpha pSeconds after it was shown.
  static float AlphaAt(float pSeconds);
  void LateUpdate() override;

 private:
  float _Shown = 0;
};

// The storm's cloud layer over the camera's sky: eases in while any of `storms` is emitting, out when none is.
class StormClouds : public Component {
 public:
  std::vector<ParticleSystem*> storms;
  Color cloudColor{0.32f, 0.35f, 0.42f, 0.72f};  // at full cover
  float fadeSpeed = 0.5f;                        // of the whole cover, per second

  void LateUpdate() override;

 private:
  float _Amount = 0;
};

// An owl's wing beating about its resting angle while the owl is out.
class WingBeat : public Component {
 public:
  float side = 1;  // -1 for the left wing: the beat mirrors
  float beatsPerSecond = 2.5f;
  void LateUpdate() override;
};

// On the holder of the weather's particle systems: grows with `clover` from the size it has at the first frame.
// The camera backs away as the clover grows (it is the clover's child), so weather at a fixed size would gather in
// the middle of a growing view; grown with it, the rain and snow fall over the whole view at every size.
class GrowWithClover : public Component {
 public:
  GameObject* clover = nullptr;  // scene
  void LateUpdate() override;

 private:
  float _StartScale = 0;
};

}  // namespace pebble
