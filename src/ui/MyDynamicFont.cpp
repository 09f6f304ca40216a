#include "ui/MyDynamicFont.h"

#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"

namespace pebble {

// Checked once a frame, as the mesh is rebuilt once a frame: writes within a frame show as one change.
void MyDynamicFont::LateUpdate() {
  if (_Text == _ShownText) return;
  _ShownText = _Text;
  if (Trace::Enabled()) Trace::Event("text").Str("object", gameObject().name()).Str("text", _Text).Emit();
}

}  // namespace pebble
