// Spreads a screen's rows apart for large text, so its grown buttons stay apart and the panel still fits the screen.
//
// The rows are the panel's children placed on its middle, as laid out at the normal text size. With a larger text
// scale the panel and every row's distance from its middle grow with the scale as far as the screen's height allows;
// where it allows less, the rows' buttons grow only as tall as their spacing leaves room for (never below their
// laid-out size or a fingertip). At the normal size nothing is touched.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/WeakRef.h"

namespace pebble {

class ObjectButton;
class RectTransform;

class PanelRows : public Component {
 public:
  float _Gap = 10;  // reference pixels kept between two rows' buttons
  // Reference pixels kept free at the screen's top and bottom: the voice lines' captions show in the top band.
  float _Margin = 150;

  // Before the buttons keep their size.
  void Update() override;

 private:
  struct Row {
    WeakRef<RectTransform> rect;
    float y;
  };
  void Design(RectTransform& pPanel);

  std::vector<Row> _Rows;
  std::vector<WeakRef<ObjectButton>> _Buttons;
  float _Height = 0;
  float _Spacing = 0;  // the closest two rows' centres come, laid out
  bool _Designed = false;
};

}  // namespace pebble
