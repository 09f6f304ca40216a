#include "platform/backend/gl/GlCover.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/backend/gl/GlRendererImpl.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace pebble::gl {

namespace {

float Cross(Vector2 pA, Vector2 pB) { return pA.x * pB.y - pA.y * pB.x; }

}  // namespace

bool QuadCoversView(const Matrix4& pViewProj, const Matrix4& pModel, Vector3 pEye,
                    const std::vector<Vector3>& pVertices, const std::vector<uint32_t>& pTriangles,
                    CoverPlane* pPlane) {
  if (pTriangles.size() != 6) return false;
  for (uint32_t i : pTriangles) {
    if (i >= pVertices.size()) return false;
  }
  // The corner of the first triangle the second lacks, then round the quad: a, b, c from the first triangle with
  // the shared edge b-c, and d, the second triangle's own corner, across it.
  const auto inSecond = [&](uint32_t pIndex) {
    return std::find(pTriangles.begin() + 3, pTriangles.end(), pIndex) != pTriangles.end();
  };
  int own = -1, shared = 0;
  for (int k = 0; k < 3; ++k) {
    if (inSecond(pTriangles[k])) {
      ++shared;
    } else {
      own = k;
    }
  }
  if (shared != 2 || own < 0) return false;
  const uint32_t a = pTriangles[own], b = pTriangles[(own + 1) % 3], c = pTriangles[(own + 2) % 3];
  uint32_t d = a;
  for (int k = 3; k < 6; ++k) {
    if (pTriangles[k] != b && pTriangles[k] != c) d = pTriangles[k];
  }
  if (d == a || d == b || d == c) return false;
  const std::array<uint32_t, 4> ring{a, b, d, c};  // round the quad: a, b, across to d, back over c

  std::array<Vector3, 4> world;
  std::array<Vector2, 4> screen;
  for (size_t k = 0; k < 4; ++k) {
    const Vector4 w = pModel * Vector4(pVertices[ring[k]], 1.0f);
    world[k] = Vector3(w) / w.w;
    const Vector4 clip = pViewProj * Vector4(world[k], 1.0f);
    // In front of the eye and inside the depth range: nothing of it is clipped away.
    if (!(clip.w > 0.0f) || clip.z < -clip.w || clip.z > clip.w) return false;
    screen[k] = Vector2(clip) / clip.w;
  }

  // Flat: the fourth corner on the plane of the other three.
  Vector3 normal = glm::cross(world[1] - world[0], world[3] - world[0]);
  const float length = glm::length(normal);
  if (!(length > 0.0f)) return false;
  normal /= length;
  float offset = glm::dot(normal, world[0]);
  float size = 0;
  for (const Vector3& p : world) size = std::max(size, glm::length(p - world[0]));
  const float tolerance = 1e-4f * std::max(size, 1.0f);
  if (std::abs(glm::dot(normal, world[2]) - offset) > tolerance) return false;
  if (glm::dot(normal, pEye) > offset) {
    normal = -normal;
    offset = -offset;
  }

  // Convex on screen, its edges all turning one way, and every corner of the view inside it (on an edge counts:
  // pixel centres lie half a pixel inside the view).
  float turn = 0;
  for (size_t k = 0; k < 4; ++k) {
    const float t = Cross(screen[(k + 1) % 4] - screen[k], screen[(k + 2) % 4] - screen[(k + 1) % 4]);
    if (t == 0.0f || (turn != 0.0f && (t > 0.0f) != (turn > 0.0f))) return false;
    turn = t;
  }
  for (const Vector2 corner : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
    for (size_t k = 0; k < 4; ++k) {
      const float side = Cross(screen[(k + 1) % 4] - screen[k], corner - screen[k]);
      if (turn > 0.0f ? side < 0.0f : side > 0.0f) return false;
    }
  }
  if (pPlane) *pPlane = {normal, offset, tolerance};
  return true;
}

}  // namespace pebble::gl

namespace pebble {

// A cover is drawn over every pixel of the view, and on every one where nothing opaque stands in front of it, it
// leaves nothing of what was there. So of what it hides, left out:
// - the sky, and items drawn before it and wholly behind its plane (the depth test keeps anything in front);
// - an opaque cover writes depth: items wholly behind it would fail the depth test, wherever they come in the order;
// - a blended one writes no depth, so opaque items behind it are left out only when everything drawn after it lies
//   in front of its plane (the depth those items would have written stops nothing then), and then whatever was
//   drawn before it, in front or not, is overwritten everywhere.
bool GlRenderer::Impl::FindCover(const Matrix4& pViewProj, Vector3 pEye) {
  cover = nullptr;
  const auto covers = [&](const Item& pItem) {
    if (pItem.kind != ItemKind::MESH) return false;
    const Material& m = *pItem.material;
    // The programs whose alpha is the texture's times the colours' (the others shade their own).
    const Shading shading = m.shading();
    if (shading != Shading::STANDARD && shading != Shading::UNLIT) return false;
    const Mesh& mesh = *static_cast<const MeshRenderer*>(pItem.source)->mesh;
    if (mesh.triangles().size() != 6) return false;
    if (m.transparent) {
      if (m.color().a < 1.0f || !textures.Opaque(m.mainTexture)) return false;
      for (const Color& c : mesh.colors()) {
        if (c.a < 1.0f) return false;
      }
    }
    return gl::QuadCoversView(pViewProj, pItem.model, pEye, mesh.vertices(), mesh.triangles(), &coverPlane);
  };
  // The last one drawn hides the most.
  for (size_t i = transparent.size(); i-- > 0 && !cover;) {
    if (covers(transparent[i])) cover = &transparent[i], coverIndex = i;
  }
  for (size_t i = opaque.size(); i-- > 0 && !cover;) {
    if (covers(opaque[i])) cover = &opaque[i];
  }
  return cover != nullptr;
}

void GlRenderer::Impl::HideCovered(Stats& pStats) {
  if (!cover) return;
  const gl::CoverPlane& plane = coverPlane;
  // Every point the item draws at, against the plane.
  const auto all = [&](const Item& pItem, bool (gl::CoverPlane::*pTest)(Vector3) const) {
    if (pItem.kind == ItemKind::MESH) {
      const Bounds b = static_cast<const MeshRenderer*>(pItem.source)->worldBounds();
      const Vector3 lo = b.min(), hi = b.max();
      for (int k = 0; k < 8; ++k) {
        if (!(plane.*pTest)({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z})) return false;
      }
      return true;
    }
    if (pItem.kind == ItemKind::PARTICLES) {
      // A particle reaches no farther from its centre than its size and its streak.
      constexpr float kStreakBoundSeconds = 0.1f;  // well over the streak the world pass draws
      for (GLsizei i = 0; i < pItem.count; ++i) {
        const gl::ParticleVertex& r = particleRecords[static_cast<size_t>(pItem.first) +
                                                      static_cast<size_t>(i) * static_cast<size_t>(pItem.corners)];
        const Vector3 centre{r.x, r.y, r.z};
        const float reach = r.size + glm::length(Vector3(r.vx, r.vy, r.vz)) * kStreakBoundSeconds;
        if (!(plane.*pTest)(centre + reach * plane.normal) || !(plane.*pTest)(centre - reach * plane.normal)) {
          return false;
        }
      }
      return true;
    }
    for (GLint i = pItem.first; i < pItem.first + pItem.count; ++i) {
      const gl::StreamVertex& v = worldVertices[static_cast<size_t>(i)];
      if (!(plane.*pTest)(Vector3(pItem.model * Vector4(v.x, v.y, v.z, 1.0f)))) return false;
    }
    return true;
  };
  const auto hide = [&](Item& pItem) {
    pItem.covered = true;
    ++pStats.itemsCovered;
  };
  const size_t index = coverIndex;
  const bool blended = cover->material->transparent;
  bool laterInFront = true;
  for (size_t i = index + 1; blended && i < transparent.size(); ++i) {
    laterInFront = laterInFront && all(transparent[i], &gl::CoverPlane::InFront);
  }
  bool openOpaque = false;  // an opaque item left in, in front of the cover
  if (!blended || laterInFront) {
    for (Item& item : opaque) {
      if (&item == cover) continue;
      if (all(item, &gl::CoverPlane::Behind)) {
        hide(item);
      } else {
        openOpaque = true;
      }
    }
  } else {
    openOpaque = !opaque.empty();
  }
  for (size_t i = 0; i < transparent.size(); ++i) {
    Item& item = transparent[i];
    if (&item == cover) continue;
    const bool before = blended && i < index;
    if ((before && !openOpaque) || all(item, &gl::CoverPlane::Behind)) {
      if (!blended || before) hide(item);
    }
  }
}

}  // namespace pebble
