// Procedural pictures of the rewards: the booster icons, the prize wheel's disc, its pointer, the trophy and
// leaderboard symbols, and the menu's clover. Made once per program run and shared across scene reloads.
#pragma once

#include <memory>
#include <vector>

namespace pebble {

class Texture;

namespace SceneRewardTextures {

enum class Icon { CLOCK, CROP_DUSTER, GOOD_WEATHER, VITAMIN, TROPHY, LEADERBOARD, SHOP, CLOVER };

std::shared_ptr<Texture> IconTexture(Icon pIcon);
// Nine 40-degree segments; segment i is centred i x 40 degrees clockwise from the top and shows the items of prize
// kind pPrizeKinds[i], upright when the wheel is turned i x 40 degrees counterclockwise (its winning position).
std::shared_ptr<Texture> WheelDisc(const std::vector<int>& pPrizeKinds);
std::shared_ptr<Texture> WheelPointer();
// An arrow pointing right, for the tutorial panel.
std::shared_ptr<Texture> TutorialArrow();
// Paints all of the above on a worker thread (the wheel for pPrizeKinds), to overlap the window's set-up; the
// first of the calls above waits for it. Frame thread only, like them.
void PaintAhead(std::vector<int> pPrizeKinds);

}  // namespace SceneRewardTextures
}  // namespace pebble
