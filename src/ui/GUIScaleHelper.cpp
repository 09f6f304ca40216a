/*
 * Start finds the renderer and rewrites the panel's grid once; after a later change of scale,
 * UpdateMesh has to be called again.
 */
#include "ui/GUIScaleHelper.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace pebble {

void GUIScaleHelper::Start() {
  _MeshHolder = gameObject().GetComponent<MeshRenderer>();
  UpdateMesh();
}

void GUIScaleHelper::UpdateMesh() {
  if (!_MeshHolder || !_MeshHolder->mesh) return;
  const Vector3 scale = transform().localScale();
  // A zero scale would divide by zero below.
  if (scale.x == 0.0f || scale.y == 0.0f) return;
  // Inner grid lines in unscaled mesh units: at scale 4 and border 0.2, a = 0.5 - 0.05 = 0.45, and
  // the 0.05 left over becomes 0.2 once scaled.
  const float a = 0.5f - _BorderSize / scale.x, b = 0.5f - _BorderSize / scale.y;
  const float columns[4] = {-0.5f, -a, a, 0.5f};
  const float rows[4] = {0.5f, b, -b, -0.5f};
  std::vector<Vector3> grid(16);
  for (int k = 0; k < 16; ++k) grid[static_cast<size_t>(k)] = {columns[k % 4], rows[k / 4], 0.0f};
  Mesh& mesh = *_MeshHolder->mesh;
  if (mesh.vertexCount() != 16) {
    Log::Warning("GUIScaleHelper on " + gameObject().name() + ": the panel mesh has " +
                 std::to_string(mesh.vertexCount()) + " vertices, not the 4 by 4 grid it rewrites");
    return;
  }
  mesh.SetVertices(std::move(grid));
}

}  // namespace pebble
