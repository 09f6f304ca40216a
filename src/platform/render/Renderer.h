// Renderers: what draws a scene object (its material and sort order); MeshRenderer draws a mesh.
//
// material() is this renderer's own copy of sharedMaterial, made on first access, so changing it touches no
// other renderer. Assigning a different sharedMaterial later drops the copy; the next material() copies the
// new one. Switch a renderer off with SetEnabled(false).
#pragma once

#include <memory>

#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace pebble {

class Mesh;

class Renderer : public Component {
 public:
  Material& material();
  // What to draw with: the own copy once made, else the shared material (null when there is none).
  const Material* drawMaterial() const;
  bool HasOwnMaterial() const { return _Instance != nullptr && _InstanceSource == sharedMaterial; }

  // The world-axis box around what it draws; a renderer with nothing to draw gives an empty box at its position.
  virtual Bounds worldBounds() const;

  std::shared_ptr<Material> sharedMaterial;
  int sortingOrder = 0;  // among transparent renderers, higher draws later

 private:
  std::shared_ptr<Material> _Instance;
  std::shared_ptr<Material> _InstanceSource;  // the shared material the copy was made from
};

class MeshRenderer : public Renderer {
 public:
  Bounds worldBounds() const override;

  std::shared_ptr<Mesh> mesh;
};

}  // namespace pebble
