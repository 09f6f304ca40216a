/*
 * Works out each frame, from which objects are active, whether a wheel or a prize is up, then
 * moves the game's caption onto it. The source text stays the only input: its graphic is disabled
 * while its string is still read, split and handed to the titles and amounts.
 */
#include "ui/WheelCaption.h"

#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/GameObject.h"

namespace pebble {

namespace {

// Strips spaces only, at both ends; a text of nothing but spaces gives an empty one.
std::string Trimmed(const std::string& pText) {
  const size_t first = pText.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return pText.substr(first, pText.find_last_not_of(' ') - first + 1);
}

void Show(Graphic* pGraphic, bool pShown) {
  if (pGraphic && pGraphic->enabled() != pShown) pGraphic->SetEnabled(pShown);
}

}  // namespace

// In "50 Streak+1     +1     " the pluses are at 9 and 16: the title is the first 9 characters,
// and each amount runs from its plus to the next or to the end. Without a plus the whole caption
// is the title.
WheelCaption::Parts WheelCaption::Split(const std::string& pCaption) {
  Parts parts;
  size_t plus = pCaption.find('+');
  parts.title = Trimmed(pCaption.substr(0, plus));
  while (plus != std::string::npos) {
    const size_t next = pCaption.find('+', plus + 1);
    parts.amounts.push_back(Trimmed(pCaption.substr(plus, next == std::string::npos ? next : next - plus)));
    plus = next;
  }
  return parts;
}

void WheelCaption::LateUpdate() {
  bool prize = false;
  for (const GameObject* icon : _Icons) prize = prize || (icon && icon->activeSelf());
  const bool spinning = _Wheel && _Wheel->activeSelf();
  const bool up = spinning || prize;
  if (_Prize && _Prize->activeSelf() != prize) _Prize->SetActive(prize);
  // Only a change touches the graphics, so between changes the game may switch them itself.
  if (up != _Up) {
    _Up = up;
    Show(_Source, !up);
    for (Graphic* g : _HiddenMeanwhile) Show(g, !up);
  }
  const bool alone = !up && _Source && !_Source->text().empty();
  if (_Dim && _Dim->activeSelf() != alone) _Dim->SetActive(alone);
  if (!up || !_Source) return;
  const Parts parts = Split(_Source->text());
  const std::string& title = parts.title.empty() ? _Fallback : parts.title;
  if (spinning && _WheelTitle) _WheelTitle->SetText(title);
  if (prize && _PrizeTitle) _PrizeTitle->SetText(title);
  if (prize && _RowStep > 0.0f) Centre();
  // Counts shown pictures, not slots: with pictures 0 and 2 up, picture 2 takes the second amount.
  size_t k = 0;
  for (size_t i = 0; i < _Icons.size() && i < _Amounts.size(); ++i) {
    if (!_Icons[i] || !_Icons[i]->activeSelf() || !_Amounts[i]) continue;
    _Amounts[i]->SetText(k < parts.amounts.size() ? parts.amounts[k] : "");
    ++k;
  }
}

void WheelCaption::Centre() {
  std::vector<RectTransform*> shown;
  for (GameObject* icon : _Icons) {
    if (!icon || !icon->activeSelf()) continue;
    if (RectTransform* rect = icon->GetComponent<RectTransform>()) shown.push_back(rect);
  }
  // Three pictures 100 apart with no shift stand at -100, 0 and 100. With none shown, this value
  // goes unused.
  const float first = _RowShift - 0.5f * _RowStep * static_cast<float>(shown.size() - 1);
  for (size_t k = 0; k < shown.size(); ++k) shown[k]->anchoredPosition.x = first + _RowStep * static_cast<float>(k);
}

}  // namespace pebble
