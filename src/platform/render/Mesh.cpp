/*
 * Checks triangles and per-vertex channels against the vertices held at that moment, then moves
 * them in and raises the version. The checks run only in those setters: SetVertices does not look
 * again at what is already stored, so a new vertex count calls for new triangles and channels.
 */
#include "platform/render/Mesh.h"

#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace pebble {

template <class T>
bool Mesh::SetChannel(std::vector<T>& pChannel, std::vector<T>&& pValues, const char* pWhat) {
  // An empty list passes whatever the vertex count and removes the channel.
  if (!pValues.empty() && pValues.size() != _Vertices.size()) {
    Log::Error("Mesh '" + _Name + "': " + pWhat + " has " + std::to_string(pValues.size()) + " entries for " +
               std::to_string(_Vertices.size()) + " vertices");
    return false;
  }
  pChannel = std::move(pValues);
  MarkDirty();
  return true;
}

void Mesh::SetVertices(std::vector<Vector3> pVertices) {
  _Vertices = std::move(pVertices);
  RecalculateBounds();
  MarkDirty();
}

bool Mesh::SetTriangles(std::vector<uint32_t> pTriangles) {
  if (pTriangles.size() % 3 != 0) {
    Log::Error("Mesh '" + _Name + "': triangle index count " + std::to_string(pTriangles.size()) +
               " is not a multiple of 3");
    return false;
  }
  // The highest valid index is one below the vertex count, so 3 for 4 vertices. RecalculateNormals
  // indexes the vertices without a check of its own and relies on this one.
  for (uint32_t index : pTriangles) {
    if (index >= _Vertices.size()) {
      Log::Error("Mesh '" + _Name + "': triangle index " + std::to_string(index) + " out of range (" +
                 std::to_string(_Vertices.size()) + " vertices)");
      return false;
    }
  }
  _Triangles = std::move(pTriangles);
  MarkDirty();
  return true;
}

bool Mesh::SetColors(std::vector<Color> pColors) { return SetChannel(_Colors, std::move(pColors), "colors"); }
bool Mesh::SetUV(std::vector<Vector2> pUv) { return SetChannel(_Uv, std::move(pUv), "uv"); }
bool Mesh::SetUV2(std::vector<Vector2> pUv2) { return SetChannel(_Uv2, std::move(pUv2), "uv2"); }
bool Mesh::SetNormals(std::vector<Vector3> pNormals) { return SetChannel(_Normals, std::move(pNormals), "normals"); }

void Mesh::Clear() {
  _Vertices.clear();
  _Triangles.clear();
  _Colors.clear();
  _Uv.clear();
  _Uv2.clear();
  _Normals.clear();
  _Bounds = {};
  MarkDirty();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(_Vertices.size(), Vector3(0.0f));
  for (size_t t = 0; t + 2 < _Triangles.size(); t += 3) {
    const uint32_t a = _Triangles[t], b = _Triangles[t + 1], c = _Triangles[t + 2];
    // Unnormalised cross product: its length is twice the area, which gives the weighting for free.
    const Vector3 n = glm::cross(_Vertices[b] - _Vertices[a], _Vertices[c] - _Vertices[a]);
    // A right triangle with legs 2 and 2 adds a vector of length 4, one with legs 1 and 1 a vector
    // of length 1, so the larger pulls a shared vertex four times as hard.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) {
    const float len = glm::length(n);
    // A vertex that no triangle uses has a zero sum, and dividing by its length would give NaN, so
    // its normal stays zero.
    n = len > 0.0f ? n / len : Vector3(0.0f);
  }
  _Normals = std::move(normals);
  MarkDirty();
}

// Leaves the version alone; SetVertices raises it after this call.
void Mesh::RecalculateBounds() {
  if (_Vertices.empty()) {
    _Bounds = {};
    return;
  }
  Vector3 lo = _Vertices.front(), hi = _Vertices.front();
  for (const Vector3& v : _Vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  _Bounds.SetMinMax(lo, hi);
}

}  // namespace pebble
