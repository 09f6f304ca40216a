// A text drawn as glyphs in the 3D scene (the time bursts): its _Text and colour, shown through a TextMesh.
//
// The component keeps the TextMesh on its own object (adding one at start-up when the scene gave none) in step with
// _Text and _TextColor, and reports every change of _Text to the trace, as UI texts do.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class TextMesh;

class MyDynamicFont : public Component {
 public:
  std::string _Text;
  Color _TextColor = Color::White();

  void Start() override;
  void LateUpdate() override;
  // The text shows only while this component does.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SyncMesh(TextMesh& pMesh) const;

  std::string _ShownText;
};

}  // namespace pebble
