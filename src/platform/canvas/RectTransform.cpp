/*
 * Works out where UI objects lie on the screen. OfCanvas makes the root frame and OfChild derives
 * a child's frame from its parent's; FrameOf chains them for one object, and the member getters
 * call it with the current screen size. Nothing is cached, so each query walks the parent chain
 * again, while a walk over a whole tree can pass frames down, as the pointer router does.
 */
#include "platform/canvas/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/canvas/Canvas.h"
#include "platform/scene/GameObject.h"

namespace pebble {

Rect UIFrame::ScreenRect() const {
  const Vector2 a = origin + scale * local.position();
  const Vector2 b = origin + scale * (local.position() + local.size());
  // A negative scale or size swaps the corners: origin 100, scale -1 and a local range of -10 to
  // 30 give 110 and 70, which become x 70, width 40.
  const Vector2 lo = glm::min(a, b);
  const Vector2 hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UIFrame UIFrame::OfCanvas(const Canvas& pCanvas, Vector2 pScreenSize) {
  const float s = pCanvas.ScaleFactorFor(pScreenSize);
  // The root rectangle is the screen in reference pixels, not the reference resolution: a 2160 x
  // 4800 screen at scale 2 gives 1080 x 2400.
  return {{0.0f, 0.0f}, {s, s}, {0.0f, 0.0f, pScreenSize.x / s, pScreenSize.y / s}, pCanvas.textScale};
}

UIFrame UIFrame::OfChild(const UIFrame& pParent, const GameObject& pChild) {
  struct Layout {
    Vector2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, anchoredPosition{0, 0}, sizeDelta{0, 0};
  } l;  // a full stretch, for objects without a rectangle of their own
  if (const auto* rt = pChild.GetComponent<RectTransform>()) {
    l = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
  }

  const Vector2 parentMin = pParent.local.position();
  const Vector2 parentSize = pParent.local.size();
  const Vector2 areaMin = parentMin + l.anchorMin * parentSize;
  const Vector2 areaMax = parentMin + l.anchorMax * parentSize;
  // In a parent spanning 0 to 1000, anchors of 0 and 1 with a sizeDelta of -40 give a width of
  // 960. Anchors both at 0.5 span nothing, so there sizeDelta is the whole width.
  const Vector2 size = areaMax - areaMin + l.sizeDelta;
  const Vector2 pivotPoint = areaMin + (areaMax - areaMin) * l.pivot + l.anchoredPosition;
  const Vector3& k = pChild.transform().localScale();

  UIFrame out;
  // Only the parent's scale moves the pivot point; the object's own scale enters on the next line,
  // so scaling an object leaves its pivot in place.
  out.origin = pParent.origin + pParent.scale * pivotPoint;
  out.scale = pParent.scale * Vector2(k.x, k.y);
  out.local = {-l.pivot.x * size.x, -l.pivot.y * size.y, size.x, size.y};
  out.textScale = pParent.textScale;
  return out;
}

bool RectTransform::FrameOf(const GameObject& pObject, Vector2 pScreenSize, UIFrame& pFrame) {
  // Up to the nearest canvas, then back down.
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = &pObject; o; o = o->parent()) {
    // The canvas object is not added to the chain, so a RectTransform on it has no effect on the
    // frame.
    if ((canvas = o->GetComponent<Canvas>())) break;
    chain.push_back(o);
  }
  // pFrame is left untouched on failure.
  if (!canvas) return false;
  pFrame = UIFrame::OfCanvas(*canvas, pScreenSize);
  // The chain was gathered from the object upwards, and OfChild needs the parent's frame first, so
  // it is read backwards.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) pFrame = UIFrame::OfChild(pFrame, **it);
  return true;
}

namespace {
bool FrameOfOwner(const RectTransform& pRect, UIFrame& pFrame) {
  return RectTransform::FrameOf(pRect.gameObject(), pRect.engine().backend().ScreenSize(), pFrame);
}
}  // namespace

Rect RectTransform::GetScreenRect() const {
  UIFrame frame;
  return FrameOfOwner(*this, frame) ? frame.ScreenRect() : Rect{};
}

Vector2 RectTransform::ScreenScale() const {
  UIFrame frame;
  // Zero marks the lack of a canvas, so check it before dividing by this scale.
  return FrameOfOwner(*this, frame) ? frame.scale : Vector2{0, 0};
}

Rect RectTransform::rect() const {
  UIFrame frame;
  if (FrameOfOwner(*this, frame)) return frame.local;
  // Without a canvas there is no parent rectangle to anchor in, so sizeDelta alone is the size:
  // the defaults give -50, -50, 100, 100.
  return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Canvas* RectTransform::canvas() const { return Canvas::Of(gameObject()); }

}  // namespace pebble
