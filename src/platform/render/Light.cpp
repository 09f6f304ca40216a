/*
 * Finds a scene's main light by walking its components, and reads a light's direction off its
 * object's transform.
 */
#include "platform/render/Light.h"

#include "platform/scene/Scene.h"

namespace pebble {

Light* Light::main(const Scene& pScene) {
  Light* found = nullptr;
  pScene.ForEachComponent([&](Component& pComponent) {
    if (found || !pComponent.isActiveAndEnabled()) return;
    // The cast yields null for other components, which keeps the search going.
    found = dynamic_cast<Light*>(&pComponent);
  });
  return found;
}

Vector3 Light::direction() const { return transform().forward(); }

}  // namespace pebble
