// A drop of the clover (the centre or a leaf): shows one picture of an atlas and remembers its id.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace pebble {

class Texture;

class CloverDrop : public Component {
 public:
  // Needs a Renderer on the same object: the picture goes onto that renderer's own material.
  void SetID(int32_t pId, std::shared_ptr<Texture> pTexture, Vector2 pTextureOffset, Vector2 pTextureScale);

  int32_t ID = 0;
  // Where the picture goes in the mesh's uvs: the scene and the leaf layout set it so the picture shows whole.
  Rect _PictureArea{0, 0, 1, 1};
};

}  // namespace pebble
