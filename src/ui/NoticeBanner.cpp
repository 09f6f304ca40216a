/*
 * Shows queued notices one at a time on a panel that grows and fades in, and shrinks and fades out
 * when dismissed. Start stores the panel's resting scale and colours, from which Place works out
 * each frame's look. Update moves through waiting, showing and leaving, with an empty _Shown
 * meaning that nothing is up; Dismiss only starts the leaving.
 */
#include "ui/NoticeBanner.h"

#include <algorithm>
#include <optional>

#include "platform/Engine.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Notices.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "tween/EaseType.h"

namespace pebble {

namespace {
void Collect(GameObject& pObject, std::vector<std::pair<Graphic*, Color>>& pLooks) {
  for (Graphic* g : pObject.GetComponents<Graphic>()) pLooks.emplace_back(g, g->color);
  for (GameObject* child : pObject.children()) Collect(*child, pLooks);
}
}  // namespace

void NoticeBanner::Start() {
  if (!_Panel) return;
  _Rest = _Panel->transform().localScale();
  Collect(*_Panel, _Looks);
  _Panel->SetActive(false);
}

void NoticeBanner::Update() {
  if (!_Panel || !_Text) return;
  if (_WaitWhileShown && _WaitWhileShown->activeInHierarchy()) {
    // Notices::Dismiss isn't called here, so the same notice comes back later. One already leaving
    // is kept, or it would return after its tap.
    if (!_Shown.empty() && !_Leaving) {
      _Shown.clear();
      _Panel->SetActive(false);
    }
    return;
  }
  if (_Shown.empty()) {
    const std::optional<std::string> next = Notices::Front();
    if (!next) return;
    _Shown = *next;
    _Text->SetText(_Shown);
    if (_Hint) _Hint->SetText(_HintWords);
    _Elapsed = 0.0f;
    _Leaving = false;
    _Panel->SetActive(true);
  }
  const float duration = _Leaving ? _LeaveSeconds : _AppearSeconds;
  _Elapsed = std::min(duration, _Elapsed + engine().clock().unscaledDeltaTime());
  const float t = duration > 0.0f ? _Elapsed / duration : 1.0f;
  if (!_Leaving) {
    Place(EaseType::easeOutBack(t));
    return;
  }
  Place(1.0f - EaseType::easeInQuad(t));
  if (t < 1.0f) return;
  // Dropped only once faded out; the next Update can then take the next notice.
  Notices::Dismiss();
  _Shown.clear();
  _Panel->SetActive(false);
}

void NoticeBanner::Place(float pT) {
  // Grows from 0.8 of its size while it fades in, so it reads as arriving rather than popping up.
  _Panel->transform().SetLocalScale(_Rest * (0.8f + 0.2f * pT));
  // easeOutBack goes past 1, which the scale may follow but an alpha may not.
  const float alpha = std::clamp(pT, 0.0f, 1.0f);
  for (auto& [graphic, look] : _Looks) {
    graphic->color.a = look.a * alpha;
    if (auto* text = dynamic_cast<Text*>(graphic)) text->outlineColor.a = alpha;  // outlines are opaque
  }
}

void NoticeBanner::Dismiss() {
  if (_Shown.empty() || _Leaving) return;
  _Leaving = true;
  _Elapsed = 0.0f;
}

}  // namespace pebble
