// Answer feedback and clover growth: what the clover shows after an answer, the time bursts, the growth factor.
#include <algorithm>

#include "game/Accessibility.h"
#include "game/CloverCamera.h"
#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "game/SequenceNames.h"
#include "platform/canvas/Animator.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Trace.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "tween/EaseType.h"
#include "tween/ObjectExtender.h"
#include "ui/MyDynamicFont.h"

namespace pebble {

namespace {
// The object must carry a Renderer, since the pointer is used untested. The material comes back by
// reference, so changes made through it reach the renderer.
Material& MaterialOf(GameObject& pObject) { return pObject.GetComponent<Renderer>()->material(); }

// Where a wrong answer's badge stands: over a leaf's narrow end by the centre drop, where no picture lies, or at the
// centre drop's front rim; lifted towards the camera in the drop's own units.
const Vector3 kLeafMarkSpot{0, -0.42f, 0.3f};
const Vector3 kCenterMarkSpot{0, 0.45f, -0.8f};

// A badge pops up over pAt, facing the camera (its holder is a billboard), and fades out as the leaves end theirs.
// It starts whole and settles, as the glow starts bright: the wrong-answer panel can freeze the game in the frame of
// the answer, and that frame is the one the player reads.
void ShowMark(GameObject* pMark, GameObject& pAt, Vector3 pSpot) {
  // The holder is placed and its first child is scaled and faded, so the animations never disturb
  // the position. A mark that is unset or has no child is skipped.
  if (!pMark || pMark->children().empty()) return;
  GameObject& badge = *pMark->children()[0];
  // Animations left from an earlier answer would go on writing scale and colour against the new
  // ones.
  ObjectExtender::ClearComponents(badge);
  pMark->SetActive(true);
  pMark->transform().SetPosition(pAt.transform().TransformPoint(pSpot));
  // The last fade ended at alpha 0, so the badge has to be made opaque again.
  MaterialOf(badge).SetColor("_Color", Color::White());
  if (Accessibility::ReducedMotion()) {
    badge.transform().SetLocalScale({1, 1, 1});  // shown at its size rather than bouncing into it
  } else {
    ObjectExtender::PlayScaleAnimation(badge, {1.3f, 1.3f, 1.3f}, {1, 1, 1}, 0.25f, 0.0f, ANIMATIONTYPE::easeOutBack);
  }
  // The fade lasts 0.3 s after a delay of 0.7 s and so ends at 1.0 s, together with the leaves'
  // colour fade in WrongDropAnimation.
  ObjectExtender::PlayColorAnimation(badge, Color::White(), Color(1, 1, 1, 0), "_Color", 0.3f, 0.7f,
                                     ANIMATIONTYPE::easeInSine);
}

// A short sideways shake of the tapped leaf, over in 0.33 s, back where it started.
void Shake(GameObject& pLeaf) {
  constexpr float kAmplitude = 0.07f;
  // The positions are local and the rest is zero, so this suits a leaf that rests at its parent's
  // origin.
  const Vector3 rest{0, 0, 0}, left{-kAmplitude, 0, 0}, right{kAmplitude, 0, 0};
  // Each delay is the sum of the durations before it: 0, 0.04, 0.12, 0.2 and 0.27 s. Changing one
  // duration means shifting all later delays. The swings shrink from 0.07 to 0.042 and then 0.021.
  ObjectExtender::PlayLocalMoveAnimation(pLeaf, rest, right, 0.04f, 0.0f, ANIMATIONTYPE::easeOutSine);
  ObjectExtender::PlayLocalMoveAnimation(pLeaf, right, left, 0.08f, 0.04f, ANIMATIONTYPE::easeInOutSine);
  ObjectExtender::PlayLocalMoveAnimation(pLeaf, left, right * 0.6f, 0.08f, 0.12f, ANIMATIONTYPE::easeInOutSine);
  ObjectExtender::PlayLocalMoveAnimation(pLeaf, right * 0.6f, left * 0.3f, 0.07f, 0.2f, ANIMATIONTYPE::easeInOutSine);
  ObjectExtender::PlayLocalMoveAnimation(pLeaf, left * 0.3f, rest, 0.06f, 0.27f, ANIMATIONTYPE::easeOutSine);
}

// The right leaf's halo brightens and fades with the leaf, inside the second its colour takes.
void Glow(GameObject* pGlow, GameObject& pLeaf) {
  if (!pGlow) return;
  ObjectExtender::ClearComponents(*pGlow);
  // The glow becomes the leaf's sibling, so it shares the leaf's frame without taking on the
  // leaf's own shake or scale. The small z offset keeps the two from lying in the same plane.
  pGlow->SetParent(pLeaf.parent());
  pGlow->transform().SetLocalPosition({0, 0, -0.01f});
  pGlow->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
  pGlow->transform().SetLocalScale({1, 1, 1});
  pGlow->SetActive(true);
  // Only the red, green and blue are taken from the material; alpha is set anew, because the
  // previous glow left it at 0.
  const Color c = MaterialOf(*pGlow).GetColor("_Color");
  const Color clear{c.r, c.g, c.b, 0}, half{c.r, c.g, c.b, 0.7f}, full{c.r, c.g, c.b, 1};
  // Alpha rises from 0.7 to 1 in 0.15 s, holds until 0.4 s, then falls to 0 at 1.0 s.
  ObjectExtender::PlayColorAnimation(*pGlow, half, full, "_Color", 0.15f, 0.0f, ANIMATIONTYPE::easeOutSine);
  ObjectExtender::PlayColorAnimation(*pGlow, full, clear, "_Color", 0.6f, 0.4f, ANIMATIONTYPE::easeInOutSine);
}

// The animator sits on the label's parent. Without a parent or an animator the label still shows,
// only without its pop.
void Pop(Text* pLabel) {
  GameObject* parent = pLabel->gameObject().parent();
  if (!parent) return;
  if (Animator* animator = parent->GetComponent<Animator>()) animator->SetTrigger("Brust");
}
}  // namespace

// A null pDrop means that GO was the right answer. Then all leaves fade and the sequence holds for
// a second. With a leaf, that leaf collapses, the others fade and the centre drops away; the
// sequence ends without waiting while those animations run on.
Sequence CloverManager::CorrectDropAnimation(CloverDrop* pDrop) {
  _GaveAnswer = true;
  // Traced before CorrectAnswer runs, so the event holds the score and streak from before this
  // answer is counted.
  if (Trace::Enabled()) {
    Trace::Event("answer")
        .Bool("correct", true)
        .Int("score", _Score)
        .Int("streak", _Streak)
        .Num("time_left", _Timer ? _Timer->GetTimeLeft() : 0.0)
        .Emit();
  }
  CorrectAnswer(true);
  // Here the number only feeds the burst's text: by default 2 at night and 3 by day.
  const int won = _IsNight ? _D_TimeToAddNight : _D_TimeToAddDay;
  for (CloverDrop* leaf : _Drops) {
    GameObject& o = leaf->gameObject();
    if (!pDrop || leaf != pDrop) {
      const Color c = MaterialOf(o).GetColor("_Color");
      ObjectExtender::PlayColorAnimation(o, c, Color(c.r, c.g, c.b, 0.0f), "_Color", _CorrectAnswerAnimationTime, 0.0f,
                                         ANIMATIONTYPE::linear);
    }
    if (!pDrop) {
      ShowTimeBurst(&_CenterDrop->gameObject(), won);
    } else if (leaf == pDrop) {
      // The target is worked out from the recorded rest scale, not the current one, so a leaf that
      // a variation has resized collapses to the same shape.
      const Vector3 collapsed{_DropLocalScale.x * 0.0001f, _DropLocalScale.y * 0.15f, _DropLocalScale.z * 0.75f};
      ObjectExtender::PlayScaleAnimation(o, collapsed, _CorrectAnswerAnimationTime, 0.0f, ANIMATIONTYPE::easeInSine);
      ShowTimeBurst(&o, won);
    }
  }
  if (!pDrop) {
    co_await Wait(1.0f);
    co_return;
  }
  GameObject& center = _CenterDrop->gameObject();
  // The fall starts from the recorded rest position and ends at 0.5 s. The shrinking is over at
  // 0.4 s, before the centre reaches its lowest point.
  ObjectExtender::PlayLocalMoveAnimation(center, _DropCenterLocalPos, _DropCenterLocalPos - _CenterDropFallOffset,
                                         0.35f, 0.15f, ANIMATIONTYPE::easeInQint);
  ObjectExtender::PlayScaleAnimation(center, _CenterDropSmallScale, 0.4f, 0.0f, ANIMATIONTYPE::easeInBack);
}

// A null pDrop means that GO was pressed although a leaf matched. A null matching means that no
// leaf did, so GO would have been right. The marks and the tutorial come first; the score loss and
// the time burst wait until the tutorial panel has gone.
Sequence CloverManager::WrongDropAnimation(CloverDrop* pDrop) {
  CloverDrop* matching = nullptr;
  for (CloverDrop* leaf : _Drops) {
    if (leaf->ID == _CurrentCorrectAnswer) matching = leaf;
  }
  ObjectExtender::ClearComponents(_CenterDrop->gameObject());
  _GaveAnswer = true;
  if (Trace::Enabled()) {
    Trace::Event("answer")
        .Bool("correct", false)
        .Int("score", _Score)
        .Int("streak", _Streak)
        .Num("time_left", _Timer ? _Timer->GetTimeLeft() : 0.0)
        .Emit();
  }
  for (CloverDrop* leaf : _Drops) {
    GameObject& o = leaf->gameObject();
    // The variation is stopped before the leaf is cleared; otherwise it could start new animations
    // on a leaf already cleared.
    StopSequence(seqname::HandleSpecialVariations);
    ObjectExtender::ClearComponents(o);
    MaterialOf(o).SetFloat("_CloudSlider", 1.0f);
    // Both colours fade towards transparent red, so halfway through the right leaf is a
    // half-transparent mix of red and green (0.5, 0.5, 0, 0.5).
    const Color from = leaf == matching ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
    ObjectExtender::PlayColorAnimation(o, from, Color(1, 0, 0, 0), "_Color", 1.0f, 0.0f, ANIMATIONTYPE::linear);
  }
  // Told apart by shape as well as colour: a cross where the player chose, a tick where the answer was.
  HideAnswerMarks();
  // The cross goes on the tapped leaf, or on the centre when GO was the mistake. Reduced motion
  // leaves out the shake but keeps the mark.
  if (pDrop) {
    if (!Accessibility::ReducedMotion()) Shake(pDrop->gameObject());
    ShowMark(_WrongMark, pDrop->gameObject(), kLeafMarkSpot);
  } else {
    ShowMark(_WrongMark, _CenterDrop->gameObject(), kCenterMarkSpot);
  }
  if (matching) {
    ShowMark(_RightMark, matching->gameObject(), kLeafMarkSpot);
    Glow(_RightGlow, matching->gameObject());
  }
  // The first lesson is for a match that was missed or mistaken, the second for a turn without
  // one.
  CheckTutorial(matching ? TUTORIALSTATE::WRONGANSWER1 : TUTORIALSTATE::WRONGANSWER2);
  WrongAnswer();
  co_await NextFrame();
  while (_CurrentTutorialState != TUTORIALSTATE::END) co_await NextFrame();
  // UpdateScore takes a change, hence the minus sign: by default -50 by day and -30 at night.
  UpdateScore(_IsNight ? -_D_ScoreToSubtractNight : -_D_ScoreToSubtractDay);
  GameObject* target = pDrop ? &pDrop->gameObject() : &_CenterDrop->gameObject();
  ShowTimeBurst(target, _IsNight ? -_D_TimeToSubtractNight : -_D_TimeToSubtractDay);
  // This gives the burst's one-second drift time to finish before the sequence ends.
  co_await Wait(1.0f);
}

// The marks' animations run on the badges below the holders, so they are cleared on the children,
// while the glow carries its own. It can be called when nothing is showing.
void CloverManager::HideAnswerMarks() {
  for (GameObject* mark : {_WrongMark, _RightMark}) {
    if (!mark) continue;
    for (GameObject* badge : mark->children()) ObjectExtender::ClearComponents(*badge);
    mark->SetActive(false);
  }
  if (_RightGlow) {
    ObjectExtender::ClearComponents(*_RightGlow);
    _RightGlow->SetActive(false);
  }
}

// Shows a change of time without applying it: 3 reads "+3s", -15 reads "-15s". Zero is handled as
// a loss. pParent is the centre drop or a leaf, and a leaf must have a parent of its own.
void CloverManager::ShowTimeBurst(GameObject* pParent, int pDelta) {
  const std::string text = pDelta > 0 ? "+" + std::to_string(pDelta) + "s" : std::to_string(pDelta) + "s";
  if (_TimeBurstDisplayText) _TimeBurstDisplayText->_Text = text;
  // Both labels are hidden first; the loss branch below shows its own again. Without a burst
  // display they stay hidden.
  if (pDelta <= 0) {
    for (Text* label : {WrongBrustTxt, RightBrusttxt}) {
      if (!label) continue;
      label->SetText(text);
      label->gameObject().SetActive(false);
    }
  }
  if (!_TimeBurstDisplay) return;
  // One holder serves every burst, so a new one cuts off whatever is left of the last.
  ObjectExtender::ClearComponents(*_TimeBurstDisplay);
  if (_TimeBurstDisplayText) ObjectExtender::ClearComponents(_TimeBurstDisplayText->gameObject());

  GameObject& holder = *_TimeBurstDisplay;
  const bool atCenter = pParent == &_CenterDrop->gameObject();
  // Attached to the leaf's parent rather than the leaf, the burst does not shrink along with a
  // collapsing right answer.
  holder.SetParent(atCenter ? _CenterTimeBurstPos : pParent->parent());
  // Scale is set after the move to the new parent and counts in its units. The angles are not
  // local ones, so the burst faces the same way over every leaf.
  holder.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  holder.transform().SetEulerAngles({30.0f, 225.0f, 0.0f});
  // Over the centre the burst rises by 0.3; at a leaf it keeps its height and drifts along the z
  // axis of the leaf's parent.
  if (atCenter) {
    ObjectExtender::PlayLocalMoveAnimation(holder, {0, 0, 0}, {0, 0.3f, 0}, 1.0f, 0.0f, ANIMATIONTYPE::easeOutSine);
  } else {
    ObjectExtender::PlayLocalMoveAnimation(holder, {0, 0.3f, 0.1f}, {0, 0.3f, 0.4f}, 1.0f, 0.0f,
                                           ANIMATIONTYPE::easeOutSine);
  }
  if (!_TimeBurstDisplayText) return;
  GameObject& label = _TimeBurstDisplayText->gameObject();
  Material& m = MaterialOf(label);
  _TimeBurstDisplayText->_TextColor = Color::White();
  if (pDelta > 0) {
    m.SetTexture("_GradientTex", _TimeburstGradientTexture);
    m.SetColor(Color::White());
    if (RightBrusttxt) RightBrusttxt->SetText(text);
    // The text set at the top is emptied again, because the amount is shown by RightBrusttxt or
    // WrongBrustTxt instead.
    _TimeBurstDisplayText->_Text = "";
    if (WrongBrustTxt) WrongBrustTxt->gameObject().SetActive(false);
    if (RightBrusttxt) {
      RightBrusttxt->gameObject().SetActive(true);
      Pop(RightBrusttxt);
    }
    const Color to{_CoinburstCorrectColor.r, _CoinburstCorrectColor.g, _CoinburstCorrectColor.b, 0.0f};
    // White holds for 0.5 s and has faded out at 1.0 s, when the holder's drift ends.
    ObjectExtender::PlayColorAnimation(label, Color::White(), to, "_Color", 0.5f, 0.5f, ANIMATIONTYPE::easeOutSine);
  } else {
    m.SetTexture("_GradientTex", nullptr);
    m.SetColor(Color(1, 0, 0, 0));
    if (WrongBrustTxt) WrongBrustTxt->SetText(text);
    _TimeBurstDisplayText->_Text = "";
    if (WrongBrustTxt) {
      WrongBrustTxt->gameObject().SetActive(true);
      Pop(WrongBrustTxt);
    }
    if (RightBrusttxt) RightBrusttxt->gameObject().SetActive(false);
    // Red comes in within 0.1 s, holds until 0.6 s and is gone at 1.1 s.
    ObjectExtender::PlayColorAnimation(label, Color(1, 0, 0, 0), Color(1, 0, 0, 1), "_Color", 0.1f, 0.0f,
                                       ANIMATIONTYPE::easeOutSine);
    ObjectExtender::PlayColorAnimation(label, Color(1, 0, 0, 1), Color(1, 0, 0, 0), "_Color", 0.5f, 0.6f,
                                       ANIMATIONTYPE::easeOutSine);
  }
}

// The factor builds on the growth so far, and the scene's size is the floor: 1.2 times 1.1 gives
// 1.32, while 1.1 times 0.8 would give 0.88 and becomes 1.
void CloverManager::ScaleClover(float pMultiplier) {
  _CurrentMultiplier = std::max(_CurrentMultiplier * pMultiplier, 1.0f);
  if (_Camera) _Camera->_HeightMultiplier = _CurrentMultiplier;
  // Stopped by name before the new fade starts, so that two fades never pull the camera colour
  // towards different targets.
  StopSequence(seqname::FadeCameraColorTo);
  const float x = _SkyMultiplierData.x, y = _SkyMultiplierData.y;
  // The growth is mapped from the range x to y onto 0 to 1, so the two must differ. With 1 and 4,
  // a growth of 2.5 gives 0.5, which easeOutSine lifts to about 0.71 of the way to _SkyColor2.
  const float m = std::clamp(_CurrentMultiplier, x, y);
  const float t = std::clamp(EaseType::easeOutSine((m - x) / (y - x)), 0.0f, 1.0f);
  StartSequence(seqname::FadeCameraColorTo, FadeCameraColorTo(EaseType::Lerp(_SkyColor1, _SkyColor2, t)));
  ObjectExtender::ClearComponents(*_CloverParent);
  // The target is the scene's scale times the whole factor, so cutting off a growth that is still
  // running loses nothing.
  ObjectExtender::PlayScaleAnimation(*_CloverParent, _CloverScale * _CurrentMultiplier, 3.0f, 0.0f,
                                     ANIMATIONTYPE::easeOutSine);
}

}  // namespace pebble
