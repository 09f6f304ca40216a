/*
 * Chooses the material and the world box for drawing, copying the shared material on demand.
 */
#include "platform/render/Renderer.h"

#include "platform/render/Mesh.h"
#include "platform/scene/Transform.h"

namespace pebble {

Material& Renderer::material() {
  if (!HasOwnMaterial()) {
    _InstanceSource = sharedMaterial;
    // Without a shared material the copy is a default one, and its null source still matches, so
    // later calls return the same copy.
    _Instance = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
  }
  return *_Instance;
}

const Material* Renderer::drawMaterial() const {
  if (HasOwnMaterial()) return _Instance.get();
  return sharedMaterial.get();
}

Bounds Renderer::worldBounds() const {
  Bounds b;
  b.center = transform().position();
  return b;
}

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return Renderer::worldBounds();
  return mesh->bounds().Transformed(transform().LocalToWorldMatrix());
}

}  // namespace pebble
