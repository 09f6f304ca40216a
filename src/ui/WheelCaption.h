// How a reward wheel's words are shown: the game writes one caption (the streak, or "4 CLOVERS BONUS", followed by a
// "+N" and five spaces for each item won); while the wheel spins its title stands inside the wheel's panel, and once
// the prize shows, on the prize's card, each "+N" beside its item's picture. Meanwhile the game's own caption and the
// HUD's passing bursts are hidden, so nothing floats over the dimmed game.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace pebble {

class GameObject;
class Graphic;
class Text;

class WheelCaption : public Component {
 public:
  // The scene's.
  Text* _Source = nullptr;          // the caption the game writes
  GameObject* _Wheel = nullptr;     // shown while the wheel spins
  GameObject* _Prize = nullptr;     // the prize's card, shown here while any prize picture is
  std::vector<GameObject*> _Icons;  // the prize pictures, in the caption's order
  std::vector<Text*> _Amounts;      // one beside each picture
  Text* _WheelTitle = nullptr;
  Text* _PrizeTitle = nullptr;
  std::string _Fallback;                   // the title while the game's caption is empty
  std::vector<Graphic*> _HiddenMeanwhile;  // the HUD's bursts
  GameObject* _Dim = nullptr;              // shown while the game's own caption stands alone (the bonus's blinking one)
  // When set, the shown pictures stand in a row centred on x = _RowShift, this far apart (the streak's prize; the
  // bonus's pictures are placed by the game).
  float _RowStep = 0.0f;
  float _RowShift = 0.0f;

  void LateUpdate() override;

  // "50 Streak+1     +1     " -> the title "50 Streak" and the amounts "+1", "+1".
  struct Parts {
    std::string title;
    std::vector<std::string> amounts;
  };
  static Parts Split(const std::string& pCaption);

 private:
  void Centre();
  bool _Up = false;
};

}  // namespace pebble
