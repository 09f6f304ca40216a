// Rewrites the 16 vertices of a nine-slice panel mesh (a 4 by 4 grid, row by row from the top) so that its border
// keeps the width _BorderSize, in the parent's units, however the object is scaled; the centre stretches.
#pragma once

#include "platform/scene/Component.h"

namespace pebble {

class MeshRenderer;

class GUIScaleHelper : public Component {
 public:
  float _BorderSize = 0.2f;  // scene
  MeshRenderer* _MeshHolder = nullptr;

  void Start() override;
  void UpdateMesh();
};

}  // namespace pebble
