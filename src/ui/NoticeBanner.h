// The player's notices (platform/core/Notices.h) in the window: one at a time, a small panel over the game that
// springs in, stays until the player taps it, and then gives way to the next.
//
// Nothing critical is ever under a notice: while the game is in play (its HUD in view) a notice waits, and one
// showing when play starts steps back until the next screen; it is still the same notice, told once.
//
// The banner sits on an always-active holder (so it can look for notices while none is shown); the tap is taken by
// the panel's NoticeTap, which takes it from everything behind. Motion runs in real time, so a notice that arrives
// while the game is paused or slowed appears the same.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/canvas/Clickable.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class GameObject;
class Graphic;
class Text;

class NoticeBanner : public Component {
 public:
  GameObject* _Panel = nullptr;  // scene: shown while a notice is
  Text* _Text = nullptr;         // scene: the notice's words
  Text* _Hint = nullptr;         // scene: says how it goes, written when the first notice shows
  std::string _HintWords = "TAP TO DISMISS";
  GameObject* _WaitWhileShown = nullptr;  // scene: the in-game HUD
  float _AppearSeconds = 0.3f;            // scene
  float _LeaveSeconds = 0.18f;            // scene

  void Start() override;
  void Update() override;
  void Dismiss();  // the shown notice goes (a tap on the panel)
  bool Showing() const { return !_Shown.empty(); }

 private:
  void Place(float pT);

  std::vector<std::pair<Graphic*, Color>> _Looks;  // the panel's pictures and texts at full strength
  std::string _Shown;
  float _Elapsed = 0.0f;
  bool _Leaving = false;
  Vector3 _Rest{1, 1, 1};
};

class NoticeTap : public Clickable {
 public:
  NoticeBanner* _Banner = nullptr;  // scene
  void OnPointerClick() override {
    if (_Banner) _Banner->Dismiss();
  }
};

}  // namespace pebble
