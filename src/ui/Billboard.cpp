/*
 * Copies the main camera's rotation in LateUpdate; without a main camera the object keeps its own.
 */
#include "ui/Billboard.h"

#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void Billboard::LateUpdate() {
  if (const Camera* camera = Camera::main(scene())) transform().SetRotation(camera->transform().rotation());
}

}  // namespace pebble
