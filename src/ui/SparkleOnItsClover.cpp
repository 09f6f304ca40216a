/*
 * Projects the centre of the parent's screen rectangle to a point kDepth in front of the main
 * camera. Without a parent rectangle or a camera the object stays where it was.
 */
#include "ui/SparkleOnItsClover.h"

#include "platform/canvas/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void SparkleOnItsClover::LateUpdate() {
  GameObject* clover = gameObject().parent();
  const RectTransform* rect = clover ? clover->GetComponent<RectTransform>() : nullptr;
  const Camera* camera = Camera::main(scene());
  if (!rect || !camera) return;
  const Rect r = rect->GetScreenRect();
  transform().SetPosition(camera->ScreenToWorldPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, kDepth}));
}

}  // namespace pebble
