// Mesh data for the renderer: vertices, triangles, colours, two texture-coordinate channels, normals, bounds.
//
// Every setter moves `version()` on, so the renderer knows to re-upload; the vertex setter also refreshes the
// bounds. Front faces are wound clockwise as seen from the front (the normal is cross(b - a, c - a)), on the
// engine's left-handed axes. Optional channels (colours, uv, uv2, normals) are either empty or one per vertex.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace pebble {

class Mesh {
 public:
  explicit Mesh(std::string pName = {}) : _Name(std::move(pName)) {}

  const std::string& name() const { return _Name; }

  const std::vector<Vector3>& vertices() const { return _Vertices; }
  const std::vector<uint32_t>& triangles() const { return _Triangles; }  // three indices a triangle
  const std::vector<Color>& colors() const { return _Colors; }
  const std::vector<Vector2>& uv() const { return _Uv; }
  const std::vector<Vector2>& uv2() const { return _Uv2; }
  const std::vector<Vector3>& normals() const { return _Normals; }
  size_t vertexCount() const { return _Vertices.size(); }

  // Set the vertices first, then the triangles: triangles that name a missing vertex, or whose index count is
  // not a multiple of three, are refused with an error and the old ones kept. A channel of the wrong length is
  // refused the same way.
  void SetVertices(std::vector<Vector3> pVertices);
  bool SetTriangles(std::vector<uint32_t> pTriangles);
  bool SetColors(std::vector<Color> pColors);
  bool SetUV(std::vector<Vector2> pUv);
  bool SetUV2(std::vector<Vector2> pUv2);
  bool SetNormals(std::vector<Vector3> pNormals);
  void Clear();  // every channel and the triangles

  // Each vertex gets the area-weighted average of the normals of the triangles that use it.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return _Bounds; }

  uint64_t version() const { return _Version; }
  void MarkDirty() { ++_Version; }

 private:
  template <class T>
  bool SetChannel(std::vector<T>& pChannel, std::vector<T>&& pValues, const char* pWhat);

  std::string _Name;
  std::vector<Vector3> _Vertices;
  std::vector<uint32_t> _Triangles;
  std::vector<Color> _Colors;
  std::vector<Vector2> _Uv;
  std::vector<Vector2> _Uv2;
  std::vector<Vector3> _Normals;
  Bounds _Bounds;
  uint64_t _Version = 1;
};

}  // namespace pebble
