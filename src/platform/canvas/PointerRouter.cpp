/*
 * Turns a pointer press into at most one OnPointerClick call. RoutePointer runs as an input hook
 * and asks Find for the target; Find tries the canvases first and casts a ray into the scene only
 * when none of them is hit. FindClickTarget uses the same search without marking the input or
 * calling a handler. ScreenPointOf works the other way round, from an object to a point to tap.
 */
#include "platform/canvas/PointerRouter.h"

#include <algorithm>
#include <vector>

#include "platform/Engine.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace pebble {

namespace {

// Tests only the component's own flag; that the object is active is left to the callers' walk,
// where FindTopmost skips inactive children.
Clickable* EnabledClickable(const GameObject& pObject) {
  for (auto* c : pObject.GetComponents<Clickable>()) {
    if (c->enabled()) return c;
  }
  return nullptr;
}

bool TakesTaps(const GameObject& pObject) {
  if (EnabledClickable(pObject)) return true;
  for (auto* g : pObject.GetComponents<Graphic>()) {
    if (g->enabled() && g->raycastTarget) return true;
  }
  return false;
}

// The first Clickable from the object up, stopping at pTop (inclusive; null: the root).
Clickable* ClickableAbove(const GameObject& pObject, const GameObject* pTop) {
  for (const GameObject* o = &pObject; o; o = o->parent()) {
    if (auto* c = EnabledClickable(*o)) return c;
    // The stop comes after the check, so pTop itself can still take the tap. Without it, a tap on
    // a nested canvas would climb on to clickables of the canvas around it.
    if (o == pTop) break;
  }
  return nullptr;
}

// Depth first in draw order, so the last element found is the topmost. Nested canvases are their own trees.
void FindTopmost(const GameObject& pObject, const UIFrame& pFrame, bool pIsRoot, Vector2 pScreen,
                 const GameObject*& pHit) {
  // The root counts even without a RectTransform, because its frame is the canvas's own full
  // screen.
  if (TakesTaps(pObject) && (pIsRoot || pObject.GetComponent<RectTransform>()) &&
      pFrame.ScreenRect().Contains(pScreen)) {
    pHit = &pObject;
  }
  // Children are visited even when this object was not hit, since they may reach outside its
  // rectangle.
  for (const GameObject* child : pObject.children()) {
    // Find lists nested canvases separately, so entering them here would test them under the wrong
    // sortingOrder.
    if (!child->activeSelf() || child->GetComponent<Canvas>()) continue;
    FindTopmost(*child, UIFrame::OfChild(pFrame, *child), false, pScreen, pHit);
  }
}

struct Target {
  Clickable* clickable = nullptr;
  bool viaUi = false;  // a UI element was hit, whether or not it had a Clickable
};

Target Find(Engine& pEngine, Vector2 pScreen) {
  const Vector2 screenSize = pEngine.backend().ScreenSize();
  std::vector<Canvas*> canvases;
  pEngine.scene().ForEachComponent([&](Component& pComponent) {
    if (!pComponent.isActiveAndEnabled()) return;
    if (auto* canvas = dynamic_cast<Canvas*>(&pComponent)) canvases.push_back(canvas);
  });
  // Topmost first: the highest order, and among equals the one drawn last.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  // Sorting upwards and then reversing also reverses equals: A0, B1, C1 becomes C1, B1, A0. A
  // stable sort downwards would leave B1 before C1.
  std::reverse(canvases.begin(), canvases.end());

  for (const Canvas* canvas : canvases) {
    const GameObject& root = canvas->gameObject();
    const GameObject* hit = nullptr;
    FindTopmost(root, UIFrame::OfCanvas(*canvas, screenSize), true, pScreen, hit);
    // A hit without a Clickable still ends the search, with a null clickable and viaUi true, so
    // lower canvases and the world are not tried.
    if (hit) return {ClickableAbove(*hit, &root), true};
  }

  Camera* camera = Camera::main(pEngine.scene());
  if (!camera) return {};
  RaycastHit nearest;
  if (!Physics::Raycast(pEngine.scene(), camera->ScreenPointToRay(pScreen, screenSize), nearest, camera->farClip))
    return {};
  return {ClickableAbove(nearest.collider->gameObject(), nullptr), false};
}

}  // namespace

Clickable* FindClickTarget(Engine& pEngine, Vector2 pScreen) { return Find(pEngine, pScreen).clickable; }

void RoutePointer(Engine& pEngine) {
  InputState& input = pEngine.input();
  if (!input.pointerDown) return;
  // The result has three cases: a clickable to call, a UI hit that only swallows the tap, or
  // nothing, which leaves the press to the rest of the game.
  const Target target = Find(pEngine, input.pointerPosition);
  // One tap, one effect: what the UI or a clickable took, the world behind it must not act on too.
  input.pointerTaken = target.viaUi || target.clickable;
  if (!target.clickable) return;
  if (Trace::Enabled()) {
    Trace::Event("click")
        .Str("object", target.clickable->gameObject().name())
        .Str("via", target.viaUi ? "ui" : "world")
        .Emit();
  }
  // The handler runs last, when the tap is already marked taken and its click event emitted, so
  // events it causes follow the click in the trace.
  target.clickable->OnPointerClick();
}

void InstallPointerRouting(Engine& pEngine) { pEngine.AddInputHook(RoutePointer); }

// The point is not tested for being covered or on the screen; FindClickTarget tells what a tap
// there reaches.
std::optional<Vector2> ScreenPointOf(const GameObject& pObject) {
  if (!pObject.activeInHierarchy()) return std::nullopt;
  Engine& engine = pObject.scene().engine();
  const Vector2 screenSize = engine.backend().ScreenSize();
  UIFrame frame;
  // An object with a RectTransform but no canvas above it fails FrameOf and is treated as a world
  // object below.
  if ((pObject.GetComponent<RectTransform>() || pObject.GetComponent<Canvas>()) &&
      RectTransform::FrameOf(pObject, screenSize, frame)) {
    const Rect r = frame.ScreenRect();
    return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  }
  Camera* camera = Camera::main(engine.scene());
  if (!camera) return std::nullopt;
  Vector3 world = pObject.transform().position();
  if (auto* box = pObject.GetComponent<BoxCollider>()) {
    // A box's centre is in the object's local space and needs transforming, while the sphere
    // supplies a world position itself. With both colliders present, the box decides.
    world = pObject.transform().TransformPoint(box->center);
  } else if (auto* sphere = pObject.GetComponent<SphereCollider>()) {
    world = sphere->worldCenter();
  }
  const Vector3 screen = camera->WorldToScreenPoint(world, screenSize);
  if (screen.z <= 0.0f) return std::nullopt;
  return Vector2(screen.x, screen.y);
}

}  // namespace pebble
