#include "ui/VoiceCaption.h"

#include <algorithm>

#include "game/Accessibility.h"
#include "platform/Engine.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "sound/VoiceLines.h"

namespace pebble {

namespace {

void TraceCaption(const std::string& pWords, bool pShown) {
  if (Trace::Enabled()) Trace::Event("caption").Str("text", pWords).Bool("shown", pShown).Emit();
}

}  // namespace

void VoiceCaption::Said(Scene& pScene, std::string_view pClip, float pSeconds) {
  if (!Accessibility::CaptionsOn()) return;
  const VoiceLine* line = FindVoiceLine(pClip);
  if (!line) return;
  if (VoiceCaption* caption = pScene.FindObjectOfType<VoiceCaption>()) caption->Show(line->words, pSeconds);
}

void VoiceCaption::Show(std::string_view pWords, float pSeconds) {
  if (Shown()) Hide();
  _Words = pWords;
  _Left = std::max(pSeconds, kMinSeconds);
  if (_Text) _Text->SetText(_Words);
  if (_Panel) _Panel->SetActive(true);
  TraceCaption(_Words, true);
}

void VoiceCaption::Update() {
  if (!Shown()) return;
  _Left -= engine().clock().unscaledDeltaTime();
  if (_Left <= 0) Hide();
}

// After the hint's panel has been placed for the frame.
void VoiceCaption::LateUpdate() {
  if (!Shown() || !_Panel) return;
  auto* rect = _Panel->GetComponent<RectTransform>();
  if (!rect) return;
  if (!_RestKept) {
    _Rest = rect->anchoredPosition;
    _RestKept = true;
  }
  rect->anchoredPosition = _Rest;
  const RectTransform* avoid = _Avoid ? _Avoid->GetComponent<RectTransform>() : nullptr;
  if (!avoid || !_Avoid->activeInHierarchy()) return;
  // Screen pixels count up from the bottom: below the panel means under its lower edge.
  constexpr float kGap = 12;  // reference pixels
  const Rect own = rect->GetScreenRect();
  const Rect other = avoid->GetScreenRect();
  const float scale = rect->ScreenScale().y;
  if (own.y >= other.yMax() || own.yMax() <= other.y || scale <= 0) return;
  rect->anchoredPosition.y -= (own.yMax() - other.y) / scale + kGap;
}

void VoiceCaption::Hide() {
  _Left = 0;
  if (_Panel) _Panel->SetActive(false);
  TraceCaption(_Words, false);
}

// A scene reload mid-line: the trace still pairs every shown caption with its hiding. The panel goes with the scene,
// so it is left alone.
void VoiceCaption::OnDestroy() {
  if (Shown()) TraceCaption(_Words, false);
  _Left = 0;
}

}  // namespace pebble
