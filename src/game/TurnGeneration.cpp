// Turn generation: the picture pool, the leaf layout, building a turn and its presentation variations.
#include <algorithm>
#include <cmath>

#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "game/LeafLayout.h"
#include "game/SequenceNames.h"
#include "platform/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "progress/SaveDataHandler.h"
#include "tween/ObjectExtender.h"

namespace pebble {

namespace {

// Pictures too close to another one, or not fit to show.
constexpr int kExcludedPictures[] = {46,   1008, 1009, 1012, 1017, 1019, 1027, 1032, 1034, 1040, 1058, 1068,
                                     1083, 1090, 1097, 1107, 1108, 1109, 1110, 1117, 1123, 1128, 1130, 1131};

bool IsExcluded(int pId) {
  return std::find(std::begin(kExcludedPictures), std::end(kExcludedPictures), pId) != std::end(kExcludedPictures);
}

bool Contains(const std::vector<int>& pList, int pId) {
  return std::find(pList.begin(), pList.end(), pId) != pList.end();
}

// The drop's object must have a Renderer, as the pointer is used without a test.
Material& MaterialOf(CloverDrop& pDrop) { return pDrop.gameObject().GetComponent<Renderer>()->material(); }

const Color kWhite{1, 1, 1, 1};
const Color kClearWhite{1, 1, 1, 0};
const Color kClearBlack{0, 0, 0, 0};

}  // namespace

// Fills slot 0 with the ids that may be drawn: 109 from 1000 to 1131 and 99 from 0 to 99, 208 in
// all. The slot is replaced, so a second call does not double the pool. It must run before any id
// is drawn.
void CloverManager::BuildPicturePool() {
  std::vector<int> pool;
  for (int id = 1000; id <= 1131; ++id) {
    if (!IsExcluded(id)) pool.push_back(id);
  }
  for (int id = 0; id <= 99; ++id) {
    if (!IsExcluded(id)) pool.push_back(id);
  }
  if (_KristalMap.empty()) _KristalMap.emplace_back();
  _KristalMap[0] = std::move(pool);
}

// Places the first _NumClovers leaves, switches the rest off and shortens both lists, so later
// loops over _Drops meet only leaves in play. Run it once on a freshly built clover: removed
// leaves do not come back, and the width factor would be applied again.
void CloverManager::LayoutLeaves() {
  const int n = _NumClovers;
  std::vector<CloverDrop*> drops;
  std::vector<Collider*> colliders;
  for (size_t c = 0; c < _Drops.size(); ++c) {
    GameObject& holder = *_Drops[c]->gameObject().parent();
    if (static_cast<int>(c) < n) {
      Transform& t = holder.transform();
      t.SetLocalPosition(LeafLayout::HolderPosition(static_cast<int>(c), n));
      Vector3 scale = t.localScale();
      // Multiplies the holder's existing width, so six leaves give 0.9 of it and seven give 0.85.
      scale.x *= LeafLayout::WidthScale(n);
      t.SetLocalScale(scale);
      t.SetLocalRotation(LeafLayout::HolderRotation(static_cast<int>(c), n));
      const size_t shape = static_cast<size_t>(n - LeafLayout::kMinLeaves);
      // Five leaves use entry 1. Fewer than four would wrap to a huge index and fail this test,
      // and a drop with no entry keeps the area it had.
      if (shape < _LeafPictureAreas.size()) _Drops[c]->_PictureArea = _LeafPictureAreas[shape];
      drops.push_back(_Drops[c]);
      if (c < _CloverColliders.size()) colliders.push_back(_CloverColliders[c]);
    } else {
      holder.SetActive(false);
      if (c < _CloverColliders.size() && _CloverColliders[c]) _CloverColliders[c]->gameObject().SetActive(false);
    }
  }
  _Drops = std::move(drops);
  _CloverColliders = std::move(colliders);
}

// Records the look and place of the drops that BuildTurn returns to each turn. It must run before
// the first turn, because BuildTurn overwrites the colours and scales read here.
void CloverManager::RecordRestState() {
  if (!_Drops.empty()) _DropNormalColor = MaterialOf(*_Drops[0]).GetColor("_Color");
  _CenterDropTintColor = MaterialOf(*_CenterDrop).GetColor("_TintColor");
  Transform& center = _CenterDrop->transform();
  _CenterDropScale = center.localScale();
  // Almost zero rather than zero, as the starting size for the centre drop's growth.
  _CenterDropSmallScale = _CenterDropScale * 0.00001f;
  _DropCenterLocalPos = center.localPosition();
  _CenterDrop->gameObject().SetActive(false);
  for (CloverDrop* d : _Drops) d->gameObject().SetActive(false);
  if (!_Drops.empty()) _DropLocalScale = _Drops[0]->transform().localScale();
}

// Draws again until the id is not in the list, so no two leaves share a picture. The list must not
// cover the whole pool or the loop never ends; seven leaves against 208 pictures leave ample room.
int CloverManager::GetRandomDropIndex(const std::vector<int>& chosenColors) {
  const std::vector<int>& pool = _KristalMap[0];
  int id;
  do {
    id = pool[static_cast<size_t>(engine().random().Range(0, static_cast<int>(pool.size())))];
  } while (Contains(chosenColors, id));
  return id;
}

// May return a picture that is already on a leaf; BuildTurn checks for that and draws again.
int CloverManager::GetRandomCenterIndex() {
  const std::vector<int>& pool = _KristalMap[0];
  return pool[static_cast<size_t>(engine().random().Range(0, static_cast<int>(pool.size())))];
}

// Turns an id into its cell's corner as fractions of the sheet, counting along a row first. On a
// sheet of 10 by 10, id 37 would give (0.7, 0.3).
Vector2 CloverManager::GetUVOffsetFromId(int pId) const {
  const int row = pId / _NumAnswersX;
  return {static_cast<float>(pId % _NumAnswersX) / static_cast<float>(_NumAnswersX),
          static_cast<float>(row) / static_cast<float>(_NumAnswersY)};
}

Vector2 CloverManager::GetUVOffset2FromId(int pId) const {
  // Ids on the second sheet start at 1000, so 1000 itself is the cell at (0, 0).
  const int n = pId - 1000;
  const int row = n / _NumAnswersX2;
  return {static_cast<float>(n % _NumAnswersX2) / static_cast<float>(_NumAnswersX2),
          static_cast<float>(row) / static_cast<float>(_NumAnswersY2)};
}

// The id alone decides the sheet. The scale is one cell's share of it, so the drop shows a single
// picture.
void CloverManager::ShowPicture(CloverDrop& pDrop, int pId) {
  if (pId >= 1000) {
    const Vector2 scale{1.0f / static_cast<float>(_NumAnswersX2), 1.0f / static_cast<float>(_NumAnswersY2)};
    pDrop.SetID(pId, _BigAnswerTexture2, GetUVOffset2FromId(pId), scale);
  } else {
    const Vector2 scale{1.0f / static_cast<float>(_NumAnswersX), 1.0f / static_cast<float>(_NumAnswersY)};
    pDrop.SetID(pId, _BigAnswerTexture, GetUVOffsetFromId(pId), scale);
  }
}

// Sets up a turn without waiting: distinct pictures on the leaves, then the centre picture and the
// expected answer. The animations it starts play on while GameSequence waits.
void CloverManager::BuildTurn() {
  HideAnswerMarks();
  std::vector<int> chosen;
  for (CloverDrop* leaf : _Drops) {
    GameObject& o = leaf->gameObject();
    // A variation's pulses repeat forever, so the last turn's animations have to go before this
    // turn's are added.
    ObjectExtender::ClearComponents(o);
    ObjectExtender::ClearComponents(_CenterDrop->gameObject());
    Material& m = MaterialOf(*leaf);
    m.SetFloat("_CloudSlider", 1.0f);
    m.SetColor("_Color", kWhite);
    o.SetActive(true);
    o.transform().SetLocalScale(_DropLocalScale);
    o.transform().SetLocalPosition({0, 0, 0});  // a wrong answer's shake cut short by the clock
    ObjectExtender::PlayColorAnimation(o, kClearWhite, _DropNormalColor, "_Color", 1.0f, 0.0f, ANIMATIONTYPE::linear);
    const int id = GetRandomDropIndex(chosen);
    chosen.push_back(id);
    ShowPicture(*leaf, id);
  }
  StartSequence(seqname::HandleSpecialVariations, HandleSpecialVariations());

  int centerId;
  // Draws 0 to 74 give a match, so three turns in four have one. The matching leaf is then picked
  // with equal chances.
  if (engine().random().Range(0, 100) < 75) {
    centerId = chosen[static_cast<size_t>(engine().random().Range(0, static_cast<int>(chosen.size())))];
    _CenterMatch = true;
  } else {
    // A centre picture that is also on a leaf would make a turn marked as having no match
    // answerable, so it is drawn again.
    do {
      centerId = GetRandomCenterIndex();
    } while (Contains(chosen, centerId));
    _CenterMatch = false;
  }
  ShowPicture(*_CenterDrop, centerId);
  // Picture ids are never negative, so -1 cannot be mistaken for one.
  _CurrentCorrectAnswer = _CenterMatch ? centerId : -1;

  GameObject& center = _CenterDrop->gameObject();
  center.SetActive(true);
  MaterialOf(*_CenterDrop).SetColor("_Color", kWhite);
  // A continued game's turns follow a time-up that faded the rim out.
  MaterialOf(*_CenterDrop).SetColor("_TintColor", _CenterDropTintColor);
  ObjectExtender::PlayLocalMoveAnimation(center, _DropCenterLocalPos - _CenterFallOffset, _DropCenterLocalPos, 1.0f,
                                         0.0f, ANIMATIONTYPE::easeOutSine);
  // The growth starts after a delay of half a second, so the small size is set now; otherwise the
  // drop would show at its old size until then. Delay and growth together take one second, ending
  // with the move.
  center.transform().SetLocalScale(_CenterDropSmallScale);
  ObjectExtender::PlayScaleAnimation(center, _CenterDropSmallScale, _CenterDropScale, 0.5f, 0.5f,
                                     ANIMATIONTYPE::easeOutBack);

  if (Trace::Enabled()) {
    std::string leaves = "[";
    for (size_t i = 0; i < chosen.size(); ++i) leaves += (i ? "," : "") + std::to_string(chosen[i]);
    leaves += "]";
    Trace::Event("turn")
        .Int("center", centerId)
        .Json("leaves", leaves)
        .Int("answer", _CurrentCorrectAnswer)
        .Int("variation", _VariationId)
        .Emit();
  }
}

// Adds the difficulty that belongs to the player's progress on top of the plain turn. The waits
// let most or all of the leaves' one-second fade-in pass before pulses take over the same
// "_Color".
Sequence CloverManager::HandleSpecialVariations() {
  const int k = SaveDataHandler::CompletedCount();
  // Each set of four clovers brings the next variation: 3 completed gives 0, 9 gives 2, and 24 or
  // more stays at 6. It is set before the first wait, and BuildTurn's trace reports it.
  _VariationId = k < 28 ? k / 4 : 6;
  // BuildTurn resets this slider on the leaves but not on the centre drop, so the centre's reset
  // happens here.
  MaterialOf(*_CenterDrop).SetFloat("_CloudSlider", 1.0f);
  for (CloverDrop* leaf : _Drops) MaterialOf(*leaf).SetFloat("_CloudSlider", 1.0f);

  const auto cloudLeaves = [this] {
    for (CloverDrop* leaf : _Drops) MaterialOf(*leaf).SetFloat("_CloudSlider", 0.28f);
  };
  // Fades each leaf from white to pTo and back without end. The delay grows with the leaf's index,
  // so a step above zero sends a wave round the clover: in variation 2 the fifth leaf starts 1.0 +
  // 0.2 * 4 = 1.8 seconds after the call.
  const auto pulseLeaves = [this](Color pTo, float pPass, float pFirstDelay, float pDelayStep, float pGap) {
    for (size_t i = 0; i < _Drops.size(); ++i) {
      ObjectExtender::PlayColorAnimation(_Drops[i]->gameObject(), kWhite, pTo, "_Color", pPass,
                                         pFirstDelay + pDelayStep * static_cast<float>(i), ANIMATIONTYPE::easeInOutSine,
                                         WRAPMODE::PINGPONGFOREVER, pGap, 0);
    }
  };

  switch (_VariationId) {
    case 1:
      co_await Wait(0.8f);
      ObjectExtender::PlayColorAnimation(_CenterDrop->gameObject(), kWhite, kClearBlack, "_Color", 3.0f, 0.0f,
                                         ANIMATIONTYPE::easeInOutSine, WRAPMODE::PINGPONGFOREVER, 0.0f, 0);
      break;
    case 2:
      co_await Wait(0.8f);
      pulseLeaves(kClearWhite, 1.0f, 1.0f, 0.2f, 1.0f);
      break;
    case 3:
      cloudLeaves();
      break;
    case 4:
      co_await Wait(1.0f);
      pulseLeaves(kClearWhite, 0.75f, 0.0f, 0.12f, 1.0f);
      break;
    case 5:
      co_await Wait(0.8f);
      // With no delay step and no gap, all leaves fade and return together, leaving moments when
      // none can be seen clearly.
      pulseLeaves(kClearBlack, 3.0f, 0.0f, 0.0f, 0.0f);
      break;
    case 6:
      // Set before the wait, so the leaves are clouded from the start of the turn and the pulse
      // joins later.
      cloudLeaves();
      co_await Wait(0.8f);
      pulseLeaves(kClearBlack, 3.0f, 0.0f, 0.0f, 0.0f);
      break;
    default:
      break;
  }
}

}  // namespace pebble
