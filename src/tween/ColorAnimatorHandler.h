// Tweens a named colour property of the material of the object's renderer (its own instance).
//
// The renderer is looked up again at every step, so a tween keeps working when the renderer is replaced and writes
// nothing while the object has none.
#pragma once

#include <string>

#include "tween/ValueAnimator.h"

namespace pebble {

class ColorAnimatorHandler : public ValueAnimator<Color, ColorAnimatorHandler> {
 public:
  ColorAnimatorHandler() : ValueAnimator(Color::Clear()) {}

  void ColorAnimation(const Color& pFrom, const Color& pTo, const std::string& pPropertyName);
  const std::string& propertyName() const { return _PropertyName; }

  static const SeqName ColorSequenceName;

 private:
  friend ValueAnimator;
  static const SeqName& PassName() { return ColorSequenceName; }
  void Write(const Color& pValue);

  std::string _PropertyName = "_Color";
};

extern template class ValueAnimator<Color, ColorAnimatorHandler>;

}  // namespace pebble
