/*
 * ColorAnimation starts a tween through the base class, and Write puts a value into the material.
 */
#include "tween/ColorAnimatorHandler.h"

#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace pebble {

const SeqName ColorAnimatorHandler::ColorSequenceName("ColorSequence");

void ColorAnimatorHandler::ColorAnimation(const Color& pFrom, const Color& pTo, const std::string& pPropertyName) {
  // Set before the tween begins, so that its values go to the new property.
  _PropertyName = pPropertyName;
  BeginTween(pFrom, pTo);
}

void ColorAnimatorHandler::Write(const Color& pValue) {
  if (Renderer* renderer = gameObject().GetComponent<Renderer>()) renderer->material().SetColor(_PropertyName, pValue);
}

template class ValueAnimator<Color, ColorAnimatorHandler>;

}  // namespace pebble
