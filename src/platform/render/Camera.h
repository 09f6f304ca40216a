// Cameras: projection settings, the main camera, and the conversions between screen pixels and the world.
//
// Conventions: left-handed world, y up; the camera looks along +z of its transform (its position and rotation;
// its scale is ignored). Screen pixels have their origin at the bottom-left. `rect` is the viewport in
// normalised screen coordinates (x, y, width, height). The field of view is vertical, in degrees;
// orthographicSize is half the vertical extent in world units.
//
// For a GL renderer: ViewMatrix() maps world to camera space without flipping an axis (camera space is
// left-handed too, +z forward), and ProjectionMatrix() maps camera z in [nearClip, farClip] to OpenGL's
// -1..1 depth, x right and y up; draw into the viewport PixelRect(). Nothing is mirrored, so a triangle wound
// clockwise as seen from the camera stays clockwise on screen.
//
// The conversions without a screen size use the engine backend's ScreenSize().
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Ray.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace pebble {

class GameObject;
class Texture;

class Camera : public Component {
 public:
  // The first active, enabled camera in scene order whose object is named "Main Camera" or whose isMain is set.
  static Camera* main(const Scene& pScene);
  // Every active, enabled camera, by depth (then scene order): the order to draw them in.
  static std::vector<Camera*> allCameras(const Scene& pScene);

  // screen: pixels, and z = distance in front of the camera along its forward axis.
  Vector3 ScreenToWorldPoint(Vector3 pScreen) const;
  // Starts on the near plane; the direction has unit length.
  Ray ScreenPointToRay(Vector2 pScreen) const;
  // (x, y) in pixels and z = depth in front of the camera along its forward axis.
  Vector3 WorldToScreenPoint(Vector3 pWorld) const;
  Matrix4 ProjectionMatrix(Vector2 pScreenSize) const;
  Matrix4 ViewMatrix() const;

  // The same against a given screen size.
  Vector3 ScreenToWorldPoint(Vector3 pScreen, Vector2 pScreenSize) const;
  Ray ScreenPointToRay(Vector2 pScreen, Vector2 pScreenSize) const;
  Vector3 WorldToScreenPoint(Vector3 pWorld, Vector2 pScreenSize) const;

  Rect PixelRect(Vector2 pScreenSize) const;
  float Aspect(Vector2 pScreenSize) const;  // viewport width / height

  Color backgroundColor = Color::Black();
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  Rect rect{0, 0, 1, 1};
  float depth = 0.0f;      // cameras draw in increasing depth
  bool clearColor = true;  // clear to backgroundColor before drawing; false draws over what is there
  // With clearColor: draw the background as a sky, a vertical gradient darker at the top and dimmed towards the
  // main light's colour (a night light gives a night sky).
  bool skyGradient = false;
  // Over the sky and in the same pass (a storm's cloud cover): the texture, tiled skyOverlayTiles times over the
  // view's height and as often across at the same size, times skyOverlayColor; none while that colour's alpha is 0.
  std::shared_ptr<Texture> skyOverlay;
  Color skyOverlayColor = Color::Clear();
  float skyOverlayTiles = 1.0f;
  bool isMain = false;
  // Draws only this object and what lies under it, which then no other camera draws: a flight drawn over the view.
  const GameObject* drawOnly = nullptr;

  // Whether this camera draws what pObject renders, among pCameras (the cameras that draw this frame).
  bool Draws(const GameObject& pObject, const std::vector<Camera*>& pCameras) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Camera-space point at depth pDepth that the viewport point (-1..1 on both axes) looks at.
  Vector3 ViewportToCamera(Vector2 pNdc, float pDepth, float pAspect) const;
  Vector2 ScreenToNdc(Vector2 pScreen, Vector2 pScreenSize) const;
};

}  // namespace pebble
