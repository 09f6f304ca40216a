// The focus ring: where a keyboard or controller press will land, drawn round the focused button or leaf.
//
// It is made in the scene the first time it is asked for, so a player who only ever taps never has one. A bright
// band between two dark edges reads on every background; it lies outside the element's rectangle, clear of its
// label, and glides to a new element quickly (it jumps with reduced motion).
#pragma once

#include <array>

#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace pebble {

class Image;
class Scene;

class FocusRing : public Component {
 public:
  // The scene's ring, made on its own canvas over everything else when there is none yet.
  static FocusRing& In(Scene& pScene);
  // The scene's ring, shown or not (null: none made yet).
  static FocusRing* Find(const Scene& pScene);

  // Round pAround (screen pixels); the ring stays on the screen.
  void Show(const Rect& pAround);
  void Hide();
  bool showing() const;
  // The ring's outer edge on the screen as it is drawn now.
  const Rect& outer() const { return _Drawn; }

  void LateUpdate() override;

  static constexpr int kSortingOrder = 600;  // over the notices

 private:
  void Place(const Rect& pOuter);

  std::array<Image*, 8> _Bars{};  // four dark edges, then four bright bands over them
  Rect _From, _To, _Drawn;
  float _Glide = 1.0f;  // 0..1 of the way from _From to _To
};

}  // namespace pebble
