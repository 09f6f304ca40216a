// The caption of a voice line: its words on a panel near the top of the screen for as long as the clip plays (at
// least 1.2 s, so a short cheer can still be read), over every screen but under the player's notices.
//
//   VoiceCaption::Said(scene(), "Good", clipSeconds);   // the sound player calls this for every clip under voices/
//
// Real time, as the voice is heard: a hint's caption stays its length while the hint freezes the game. A new line
// replaces the one shown. Captions off in the settings: nothing shows. Traced as `caption` (text, shown).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class Text;

class VoiceCaption : public Component {
 public:
  static constexpr float kMinSeconds = 1.2f;

  // Shows the words of voices/pClip on the scene's caption, if it has one and captions are on.
  static void Said(Scene& pScene, std::string_view pClip, float pSeconds);

  GameObject* _Panel = nullptr;  // scene: shown while a caption is
  Text* _Text = nullptr;         // scene
  // scene: a panel the caption steps below while it is up (a hint's, which sits at the top and says its words too)
  GameObject* _Avoid = nullptr;

  void Show(std::string_view pWords, float pSeconds);
  bool Shown() const { return _Left > 0; }
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Hide();
  Vector2 _Rest{0, 0};
  bool _RestKept = false;
  std::string _Words;
  float _Left = 0;
};

}  // namespace pebble
