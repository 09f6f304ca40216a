// Reading a flat mesh by its uvs: where a uv lies on it, and whether a uv is drawn at all.
#pragma once

#include "platform/render/Mesh.h"

namespace pebble::test {

// The local point at a uv of a flat mesh whose uvs are an affine map of its positions, from three of its vertices.
inline Vector3 LocalAtUv(const Mesh& pMesh, Vector2 pUv) {
  const auto& v = pMesh.vertices();
  const auto& uv = pMesh.uv();
  const size_t a = 0, b = 1, c = pMesh.vertexCount() / 3;  // spread apart, never in one line on an outline fan
  const Vector2 e1 = uv[b] - uv[a], e2 = uv[c] - uv[a], d = pUv - uv[a];
  const float det = e1.x * e2.y - e1.y * e2.x;
  const float s = (d.x * e2.y - d.y * e2.x) / det, r = (e1.x * d.y - e1.y * d.x) / det;
  return v[a] + s * (v[b] - v[a]) + r * (v[c] - v[a]);
}

// Whether a uv is drawn: inside one of the mesh's triangles laid out by their uvs.
inline bool UvDrawn(const Mesh& pMesh, Vector2 pUv) {
  const auto side = [](Vector2 o, Vector2 u, Vector2 w) {
    return (u.x - o.x) * (w.y - o.y) - (u.y - o.y) * (w.x - o.x);
  };
  const auto& t = pMesh.triangles();
  const auto& uv = pMesh.uv();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const float d1 = side(pUv, uv[t[i]], uv[t[i + 1]]), d2 = side(pUv, uv[t[i + 1]], uv[t[i + 2]]);
    const float d3 = side(pUv, uv[t[i + 2]], uv[t[i]]);
    const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    if (!(negative && positive)) return true;
  }
  return false;
}

}  // namespace pebble::test
