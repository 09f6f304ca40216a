// Tweens a named colour property of the material of the object's renderer (its own instance).
//
// The renderer is looked up again at every step, so a tween keeps working when the renderer is replaced and writes
// nothing while the object has none.
#pragma once

#include <string>

#include "tween/ObjectAnimator.h"

namespace pebble {

class ColorAnimatorHandler : public ObjectAnimator {
 public:
  void ColorAnimation(const Color& pFrom, const Color& pTo, const std::string& pPropertyName);
  void Abort(bool pFinalize) override;

  // PINGPONG leaves these swapped after each pass.
  const Color& from() const { return _From; }
  const Color& to() const { return _To; }
  const std::string& propertyName() const { return _PropertyName; }

  static const SeqName ColorSequenceName;

 protected:
  void StartPass() override;

 private:
  void Write(const Color& pValue);
  Sequence ColorSequence();

  Color _From{0, 0, 0, 0};
  Color _To{0, 0, 0, 0};
  std::string _PropertyName = "_Color";
};

}  // namespace pebble
