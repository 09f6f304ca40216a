// A text drawn as a glyph mesh in the 3D scene (the time bursts): its _Text and colours.
//
// The glyph mesh itself is built by the renderer-side text work; this component already holds what the game writes
// and reports every change of _Text to the trace, as UI texts do.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class MyDynamicFont : public Component {
 public:
  std::string _Text;
  Color _TextColor = Color::White();

  void LateUpdate() override;

 private:
  std::string _ShownText;
};

}  // namespace pebble
