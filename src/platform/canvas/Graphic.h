// What UI objects show: text labels, images (colour, fill amount) and raw images, as data for the renderer.
//
// A graphic draws in its object's RectTransform. raycastTarget makes it take taps: a tap on it goes to the
// Clickable on its object or the nearest one above it, and is swallowed when there is none (PointerRouter.h).
// Labels are no raycast targets unless asked, so a text over a button never eats its taps.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace pebble {

class Texture;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
};

enum class TextAnchor {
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

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  const std::string& text() const { return _Text; }
  // Reports a "text" trace event when the value changes, unless traced is false (a text that traces itself).
  void SetText(std::string pText);
  bool traced = true;

  int fontSize = 40;  // reference pixels
  TextAnchor alignment = TextAnchor::UPPER_LEFT;
  bool richText = true;
  float lineSpacing = 1.0f;
  // Best fit: the renderer shrinks or grows the size within these bounds so the text fills its rectangle.
  bool bestFit = false;
  int minFontSize = 10;
  int maxFontSize = 40;
  TextFace face = TextFace::BODY;
  // A ring round every glyph (its width in em), so a text reads on any background; a clear colour draws none.
  Color outlineColor{0.02f, 0.05f, 0.03f, 1.0f};
  float outlineWidth = 0.1f;

 private:
  std::string _Text;
};

enum class FillMethod { HORIZONTAL, VERTICAL, RADIAL360 };

class Image : public Graphic {
 public:
  float fillAmount() const { return _FillAmount; }
  void SetFillAmount(float pAmount);  // clamped to 0..1, so an overfull bar is simply full

  std::shared_ptr<Texture> sprite;  // none: a plain colour rectangle
  FillMethod fillMethod = FillMethod::HORIZONTAL;
  // Where the fill starts: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right,
  // 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // radial only
  bool preserveAspect = false;

 private:
  float _FillAmount = 1.0f;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};  // the part of the texture shown, in normalised texture coordinates
};

}  // namespace pebble
