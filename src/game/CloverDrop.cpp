#include "game/CloverDrop.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void CloverDrop::SetID(int32_t pId, std::shared_ptr<Texture> pTexture, Vector2 pTextureOffset, Vector2 pTextureScale) {
  ID = pId;
  Renderer* renderer = gameObject().GetComponent<Renderer>();
  if (renderer == nullptr) {
    Log::Warning("CloverDrop '" + gameObject().name() + "' has no renderer to show its picture");
    return;
  }
  // The own copy, so that leaves sharing one material each show their own cell.
  Material& m = renderer->material();
  m.mainTexture = std::move(pTexture);
  m.mainTextureOffset = pTextureOffset;
  m.mainTextureScale = pTextureScale;
  m.mainTextureArea = _PictureArea;
}

}  // namespace pebble
