// Places the tutorial's panel and arrow on the canvas. The game places them as a 3D camera would see them: the panel
// at (x, y, depth) in front of the camera, the arrow in the panel's units; this turns those positions into the
// canvas's. The lowest slot would cover the leaves: the messages and the first-match hint sit at the top of the screen
// instead, and the GO hint (the one with an arrow there) right above GO, its arrow pointing down at it. The hints in
// the middle point at what they talk about; a booster's hint points down at its button.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class CloverManager;
class GameObject;
class RectTransform;
class Text;

class TutorialPanelPlacer : public Component {
 public:
  // The scene's.
  GameObject* panel = nullptr;
  GameObject* arrow = nullptr;
  GameObject* arrowPicture = nullptr;
  const Text* timeText = nullptr;
  const Text* streakText = nullptr;
  const RectTransform* hud = nullptr;
  const RectTransform* go = nullptr;
  const CloverManager* manager = nullptr;
  RectTransform* text = nullptr;
  RectTransform* gotIt = nullptr;
  Vector2 builtSize{0, 0};

  void LateUpdate() override;

  static constexpr float kLowestSlot = -1.0f;
  // The banner covers the HUD's top rows (the clock, the score, pause, the progress bar), which wait with the game
  // while a message is up, so every leaf's picture stays in view: under those rows the panel hid the top leaves'
  // pictures, the very ones the first hint asks the player to read.
  static constexpr float kBannerHeight = 390.0f;
  static constexpr float kBannerMargin = 12.0f;
  static constexpr float kArrowRoom = 120.0f;

 private:
  // The text's box and GOT IT spread by the canvas's text scale, as the panel does: the hint's best-fit text has no
  // room to grow in the box it was laid out in.
  void GrowWithText(float pScale, bool pBanner, float pHeight);
  static void PointDownAt(const RectTransform& pPanel, RectTransform& pArrow, const RectTransform& pTarget);
  const RectTransform* ItemOfHint() const;
  bool arrowShown() const;

  Vector2 _TextAt{0, 0}, _TextSize{0, 0}, _GotItAt{0, 0};
};

}  // namespace pebble
