// Levels, the progress screen and the success screen: each shows the current set of four clovers, the won ones in
// the colours their flowers had.
#include <string>

#include "game/CloverManager.h"
#include "game/Rules.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "progress/SaveDataHandler.h"

namespace pebble {

namespace {

constexpr Color kNotWon{0.4f, 0.4f, 0.4f, 1};
constexpr Color kWon{1, 1, 1, 1};
// How far in front of the camera the success screen's sparkle is placed.
constexpr float kSparkleDepth = 3.0f;

void SetImageColor(GameObject* pObject, Color pColor) {
  if (!pObject) return;
  if (Image* image = pObject->GetComponent<Image>()) image->color = pColor;
}

Color FlowerColor(const CloverManager& pManager, int pIndex) {
  const std::vector<int32_t>& done = SaveDataHandler::Data->CompletedIndexes;
  if (pIndex < 0 || pIndex >= static_cast<int>(done.size()) || pManager._FlowerColors.empty()) return kWon;
  const auto colour = static_cast<size_t>(done[static_cast<size_t>(pIndex)]);
  // A record from another build may name a colour this scene does not have: wrap rather than read past the end.
  return pManager._FlowerColors[colour % pManager._FlowerColors.size()];
}

// n, n mod 4, and the index of the first clover of the set being shown.
struct SetOfFour {
  int n, k, b;
};
SetOfFour CurrentSet() {
  const int n = SaveDataHandler::CompletedCount();
  // (n - 1) / 4 rounds toward zero, so b is 0 for n = 0 as well.
  return {n, n % Rules::kCloversPerSet, ((n - 1) / Rules::kCloversPerSet) * Rules::kCloversPerSet};
}

}  // namespace

void CloverManager::UpdateHighScoreContainer() {
  const SetOfFour set = CurrentSet();
  for (size_t i = 0; i < progress._HighScoreClovers.size(); ++i) {
    GameObject* flower = i < progress._HighScoreCloverFlowers.size() ? progress._HighScoreCloverFlowers[i] : nullptr;
    Text* label = i < progress._HighScoreCloverTextsNew.size() ? progress._HighScoreCloverTextsNew[i] : nullptr;
    if (static_cast<int>(i) < set.k) {
      SetImageColor(progress._HighScoreClovers[i], kWon);
      SetImageColor(flower, FlowerColor(*this, set.b + static_cast<int>(i)));
      if (flower) flower->SetActive(true);
    } else {
      if (flower) flower->SetActive(false);
      SetImageColor(progress._HighScoreClovers[i], kNotWon);
      if (label) label->color = kNotWon;
    }
  }
  if (progress._HighScoreInfoNew) progress._HighScoreInfoNew->SetText("LEVEL " + std::to_string(set.n));
}

void CloverManager::UpdatePostGame() {
  const SetOfFour set = CurrentSet();
  const bool full = set.n >= 4 && set.k == 0;
  if (full && progress._PostGameLevelUpTextNew) progress._PostGameLevelUpTextNew->gameObject().SetActive(true);
  for (size_t i = 0; i < progress._PostGameClovers.size(); ++i) {
    GameObject* clover = progress._PostGameClovers[i];
    GameObject* flower = i < progress._PostGameCloverFlowers.size() ? progress._PostGameCloverFlowers[i] : nullptr;
    Text* label = i < progress._PostGameCloverTextsNew.size() ? progress._PostGameCloverTextsNew[i] : nullptr;
    if (full || static_cast<int>(i) < set.k) {
      SetImageColor(flower, FlowerColor(*this, set.b + static_cast<int>(i)));
      SetImageColor(clover, kWon);
      if (flower) flower->SetActive(true);
      if (progress._PostGameCloverParticle && clover) {
        GameObject& sparkle = progress._PostGameCloverParticle->gameObject();
        sparkle.SetParent(clover);
        const Camera* camera = Camera::main(scene());
        const RectTransform* rect = clover->GetComponent<RectTransform>();
        if (camera && rect) {
          const Rect r = rect->GetScreenRect();
          const Vector3 screen{r.x + r.width * 0.5f, r.y + r.height * 0.5f, kSparkleDepth};
          sparkle.transform().SetPosition(camera->ScreenToWorldPoint(screen));
        }
        progress._PostGameCloverParticle->Play();
        if (progress._PostGameCloverParticle->material) progress._PostGameCloverParticle->material->renderQueue = 3000;
      }
      if (full && label) label->SetEnabled(false);
    } else {
      SetImageColor(clover, kNotWon);
      if (flower) flower->SetActive(false);
      if (label) label->color = kNotWon;
    }
  }
  if (progress._HighScoreInfoNew) progress._HighScoreInfoNew->SetText("LEVEL " + std::to_string(set.n));
}

void CloverManager::AchievementPost(bool pSucces) {
  Log::Info(std::string("achievement post: ") + (pSucces ? "True" : "False"));
}

}  // namespace pebble
