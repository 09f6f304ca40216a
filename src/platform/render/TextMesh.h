// 3D text as scene data: a string the renderer lays out in glyphs at its object, drawn with the object's Renderer.
//
// The text stays upright and faces the camera wherever its object turns, at the object's position and scale. Nothing
// draws without an enabled Renderer with a material on the same object; that material's _GradientTex, when set, is
// stretched over the text's box.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/scene/Component.h"

namespace pebble {

// The point of the laid-out text that sits on the object's origin.
enum class TextMeshAnchor {
  UPPER_LEFT,
  UPPER_CENTER,
  UPPER_RIGHT,
  MIDDLE_LEFT,
  MIDDLE_CENTER,
  MIDDLE_RIGHT,
  LOWER_LEFT,
  LOWER_CENTER,
  LOWER_RIGHT
};

// Where the anchor lies in the text's box: 0..1 across from the left, 0..1 up from the bottom.
Vector2 AnchorPivot(TextMeshAnchor pAnchor);

class TextMesh : public Component {
 public:
  std::string text;
  Color color = Color::White();
  float characterSize = 1.0f;  // the height of an em, in the object's units
  TextFace face = TextFace::BODY;
  TextMeshAnchor anchor = TextMeshAnchor::MIDDLE_CENTER;
};

}  // namespace pebble
