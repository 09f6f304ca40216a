#include "ui/MyDynamicFont.h"

#include "platform/core/Trace.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void MyDynamicFont::Start() {
  TextMesh* mesh = gameObject().GetComponent<TextMesh>();
  if (!mesh) mesh = &gameObject().AddComponent<TextMesh>();
  SyncMesh(*mesh);
}

// Checked once a frame, after the game's writes and before the frame is drawn: writes within a frame show as one
// change.
void MyDynamicFont::LateUpdate() {
  if (TextMesh* mesh = gameObject().GetComponent<TextMesh>()) SyncMesh(*mesh);
  if (_Text == _ShownText) return;
  _ShownText = _Text;
  if (Trace::Enabled()) Trace::Event("text").Str("object", gameObject().name()).Str("text", _Text).Emit();
}

void MyDynamicFont::OnEnable() {
  if (TextMesh* mesh = gameObject().GetComponent<TextMesh>()) mesh->SetEnabled(true);
}

void MyDynamicFont::OnDisable() {
  if (TextMesh* mesh = gameObject().GetComponent<TextMesh>()) mesh->SetEnabled(false);
}

void MyDynamicFont::SyncMesh(TextMesh& pMesh) const {
  if (pMesh.text != _Text) pMesh.text = _Text;
  pMesh.color = _TextColor;
}

}  // namespace pebble
