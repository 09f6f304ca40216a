#include "tween/ColorAnimatorHandler.h"

#include <algorithm>
#include <utility>

#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace pebble {

const SeqName ColorAnimatorHandler::ColorSequenceName("ColorSequence");

void ColorAnimatorHandler::ColorAnimation(const Color& pFrom, const Color& pTo, const std::string& pPropertyName) {
  _From = pFrom;
  _To = pTo;
  _PropertyName = pPropertyName;
  BeginTween();
}

void ColorAnimatorHandler::Abort(bool pFinalize) {
  ObjectAnimator::Abort(pFinalize);
  if (pFinalize) Write(_To);
}

void ColorAnimatorHandler::StartPass() { StartSequence(ColorSequenceName, ColorSequence()); }

void ColorAnimatorHandler::Write(const Color& pValue) {
  if (Renderer* renderer = gameObject().GetComponent<Renderer>()) renderer->material().SetColor(_PropertyName, pValue);
}

Sequence ColorAnimatorHandler::ColorSequence() {
  float p = 0.0f;
  do {
    p = std::min(p + Time::deltaTime() * _LerpSpeed, 1.0f);
    Write(EaseType::Lerp(_From, _To, _EaseHandler(p)));
    co_await NextFrame();
  } while (p < 1.0f);
  Write(_To);
  if (RepeatsAfterPass()) {
    if (_WrapDeltaTime != 0.0f) co_await Wait(_WrapDeltaTime);
    if (TakeNextPass()) {
      if (ReversesAfterPass()) std::swap(_From, _To);
      StartPass();  // the new pass takes its first step now; this one ends
      co_return;
    }
  }
  Abort(true);
}

}  // namespace pebble
