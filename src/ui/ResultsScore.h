// The success screen's score line: written when the screen shows, from the game's score, in the words the time-up
// screen uses, so both results screens say what the game was worth.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class CloverManager;
class Text;

class ResultsScore : public Component {
 public:
  const CloverManager* _Manager = nullptr;  // scene
  Text* _Text = nullptr;                    // scene

  void OnEnable() override;
};

}  // namespace pebble
