// Whether a flat quad hides everything behind it in a camera's view: the intro's card, a screen's full backdrop.
// Pure geometry, so it is tested without a GPU.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace pebble::gl {

// The plane a cover lies in, facing the eye: what is farther along the normal than offset lies behind it.
struct CoverPlane {
  Vector3 normal{0, 0, 1};
  float offset = 0;
  // Points this far from the plane count as on it: neither behind nor in front (depth precision, shared edges).
  float tolerance = 0;
  float Distance(Vector3 pWorld) const { return glm::dot(normal, pWorld) - offset; }
  bool Behind(Vector3 pWorld) const { return Distance(pWorld) > tolerance; }
  bool InFront(Vector3 pWorld) const { return Distance(pWorld) < -tolerance; }
};

// A mesh of two triangles sharing an edge (a quad), flat, convex once projected, in front of the near plane and
// short of the far one, whose projection contains every corner of the view: then it is drawn on every pixel the
// view has. Its plane goes to pPlane. pModel places the mesh in the world, pViewProj projects the world.
bool QuadCoversView(const Matrix4& pViewProj, const Matrix4& pModel, Vector3 pEye,
                    const std::vector<Vector3>& pVertices, const std::vector<uint32_t>& pTriangles, CoverPlane* pPlane);

}  // namespace pebble::gl
