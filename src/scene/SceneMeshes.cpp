#include "scene/SceneMeshes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/render/Mesh.h"

namespace pebble::SceneMeshes {

namespace {

// Mesh data under construction; Add() winds every triangle towards pFront, so callers need not track winding.
struct Builder {
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<uint32_t> triangles;

  uint32_t Vertex(Vector3 pPosition, Vector2 pUv, Color pColor = Color::White()) {
    vertices.push_back(pPosition);
    uv.push_back(pUv);
    colors.push_back(pColor);
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  void Add(uint32_t pA, uint32_t pB, uint32_t pC, Vector3 pFront) {
    const Vector3 n = glm::cross(vertices[pB] - vertices[pA], vertices[pC] - vertices[pA]);
    if (glm::dot(n, pFront) < 0.0f) std::swap(pB, pC);
    triangles.insert(triangles.end(), {pA, pB, pC});
  }
  // A fan from pCenter over a closed outline.
  void Fan(Vector3 pCenter, const std::vector<Vector3>& pOutline, Vector3 pFront, Color pColor,
           Vector2 (*pUvOf)(Vector3)) {
    const uint32_t c = Vertex(pCenter, pUvOf(pCenter), pColor);
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    for (const Vector3& p : pOutline) Vertex(p, pUvOf(p), pColor);
    const uint32_t n = static_cast<uint32_t>(pOutline.size());
    for (uint32_t i = 0; i < n; ++i) Add(c, first + i, first + (i + 1) % n, pFront);
  }
  void QuadXY(Vector2 pMin, Vector2 pMax, float pZ, Color pColor, Vector2 (*pUvOf)(Vector3)) {
    const Vector3 p[4] = {{pMin.x, pMin.y, pZ}, {pMax.x, pMin.y, pZ}, {pMax.x, pMax.y, pZ}, {pMin.x, pMax.y, pZ}};
    uint32_t i[4];
    for (int k = 0; k < 4; ++k) i[k] = Vertex(p[k], pUvOf(p[k]), pColor);
    Add(i[0], i[1], i[2], {0, 0, 1});
    Add(i[0], i[2], i[3], {0, 0, 1});
  }

  std::shared_ptr<Mesh> Make(const char* pName, bool pWithColors, bool pSmoothNormals, Vector3 pFlatNormal) {
    auto mesh = std::make_shared<Mesh>(pName);
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->SetUV(uv);
    if (pWithColors) mesh->SetColors(colors);
    if (pSmoothNormals) {
      mesh->RecalculateNormals();
    } else {
      mesh->SetNormals(std::vector<Vector3>(vertices.size(), pFlatNormal));
    }
    return mesh;
  }
};

// Planar uvs: the x-y square of side 2 around the origin, and the top view of the x-z square of side 2.
Vector2 UvXY(Vector3 p) { return {p.x * 0.5f + 0.5f, p.y * 0.5f + 0.5f}; }
Vector2 UvXZ(Vector3 p) { return {p.x * 0.5f + 0.5f, p.z * 0.5f + 0.5f}; }

// The leaf: its point is the base at y = -0.9, by the centre drop; its body a rounded square round the picture,
// the notch at the tip. The uvs are the leaf's local x and y on one scale, so a square of uv is a square of the leaf.
constexpr float kLeafBase = -0.9f;
const Vector2 kLeafBodyHalf{0.72f, 0.68f};
constexpr float kLeafBodyMidY = 0.38f;
constexpr float kLeafNotchDepth = 0.16f;
constexpr float kLeafNotchHalfWidth = 0.34f;
constexpr float kLeafTip = kLeafBodyMidY + 0.68f;
constexpr float kLeafUvSide = kLeafTip - kLeafBase;
constexpr float kLeafMidY = 0.5f * (kLeafTip + kLeafBase);
Vector2 UvLeaf(Vector3 p) { return {p.x / kLeafUvSide + 0.5f, (p.y - kLeafMidY) / kLeafUvSide + 0.5f}; }

// The rim: the ring where the face starts to fade, as a share of the way out from the middle, and its colour.
constexpr float kLeafRimInset = 0.91f;
constexpr Color kLeafRimColor{0.56f, 0.77f, 0.5f, 1};

// A picture keeps this share of the largest square that fits, so it never touches its drop's edge.
constexpr float kPictureMargin = 0.96f;

std::vector<Vector2> MakeLeafOutline() {
  // A rounded square (a squircle) for the picture, drawn in to a point at the base and dented at the tip: a clover
  // leaf that a square picture fills well. The hull of the squircle and the base point gives straight flanks.
  constexpr int kBodyPoints = 240;
  std::vector<Vector2> body;
  for (int i = 0; i < kBodyPoints; ++i) {
    const float t = 2.0f * kPi * static_cast<float>(i) / kBodyPoints;
    const float c = std::cos(t), s = std::sin(t);
    body.push_back({kLeafBodyHalf.x * std::copysign(std::sqrt(std::abs(c)), c),
                    kLeafBodyMidY + kLeafBodyHalf.y * std::copysign(std::sqrt(std::abs(s)), s)});
  }
  body.push_back({0.0f, kLeafBase});
  // The convex hull, counter-clockwise (monotone chain).
  std::sort(body.begin(), body.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const auto turn = [](Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vector2> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const size_t start = hull.size();
    for (const Vector2& p : body) {
      while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0.0f) hull.pop_back();
      hull.push_back(p);
    }
    hull.pop_back();
    std::reverse(body.begin(), body.end());
  }
  // Evenly spaced along the hull, then the notch pressed into the top.
  float length = 0.0f;
  for (size_t i = 0; i < hull.size(); ++i) length += glm::length(hull[(i + 1) % hull.size()] - hull[i]);
  constexpr int kPoints = 96;
  std::vector<Vector2> outline;
  size_t edge = 0;
  float walked = 0.0f;
  for (int k = 0; k < kPoints; ++k) {
    const float at = length * static_cast<float>(k) / kPoints;
    float edgeLength = glm::length(hull[(edge + 1) % hull.size()] - hull[edge]);
    while (walked + edgeLength < at) {
      walked += edgeLength;
      ++edge;
      edgeLength = glm::length(hull[(edge + 1) % hull.size()] - hull[edge]);
    }
    Vector2 p = glm::mix(hull[edge], hull[(edge + 1) % hull.size()], (at - walked) / edgeLength);
    if (p.y > kLeafBodyMidY) {
      const float dent = std::max(0.0f, 1.0f - std::abs(p.x) / kLeafNotchHalfWidth);
      p.y -= kLeafNotchDepth * dent * dent;
    }
    outline.push_back(p);
  }
  return outline;
}

bool InsidePolygon(const std::vector<Vector2>& pPolygon, Vector2 pPoint) {
  bool inside = false;
  for (size_t i = 0, j = pPolygon.size() - 1; i < pPolygon.size(); j = i++) {
    const Vector2 a = pPolygon[i], b = pPolygon[j];
    if ((a.y > pPoint.y) != (b.y > pPoint.y) && pPoint.x < a.x + (pPoint.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside;
}

// Whether the rectangle pCenter +- pHalf lies inside the outline: its edges inside, and no outline point within.
bool RectInside(const std::vector<Vector2>& pPolygon, Vector2 pCenter, Vector2 pHalf) {
  constexpr int kSamples = 12;
  for (int k = 0; k <= kSamples; ++k) {
    const float f = -1.0f + 2.0f * static_cast<float>(k) / kSamples;
    const Vector2 edge[4] = {{pCenter.x + f * pHalf.x, pCenter.y - pHalf.y},
                             {pCenter.x + f * pHalf.x, pCenter.y + pHalf.y},
                             {pCenter.x - pHalf.x, pCenter.y + f * pHalf.y},
                             {pCenter.x + pHalf.x, pCenter.y + f * pHalf.y}};
    for (const Vector2& p : edge) {
      if (!InsidePolygon(pPolygon, p)) return false;
    }
  }
  for (const Vector2& p : pPolygon) {
    if (std::abs(p.x - pCenter.x) < pHalf.x && std::abs(p.y - pCenter.y) < pHalf.y) return false;
  }
  return true;
}

// The largest rectangle pAspect times as wide as tall, centred on x = 0, inside an outline symmetric about x = 0:
// its centre and half size.
std::pair<Vector2, Vector2> LargestRect(const std::vector<Vector2>& pOutline, float pAspect) {
  float yMin = pOutline[0].y, yMax = pOutline[0].y;
  for (const Vector2& p : pOutline) {
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
  }
  Vector2 bestCenter{0, 0};
  float best = 0.0f;
  constexpr int kCentres = 40;
  for (int j = 1; j < kCentres; ++j) {
    const Vector2 c{0.0f, yMin + (yMax - yMin) * static_cast<float>(j) / kCentres};
    float lo = 0.0f, hi = yMax - yMin;
    for (int k = 0; k < 18; ++k) {
      const float mid = 0.5f * (lo + hi);
      (RectInside(pOutline, c, {mid * pAspect, mid}) ? lo : hi) = mid;
    }
    if (lo > best) {
      best = lo;
      bestCenter = c;
    }
  }
  return {bestCenter, Vector2(best * pAspect, best)};
}

constexpr float kDropRadius = 0.8f;
constexpr float kDropHeight = 0.25f;
Vector2 UvDrop(Vector3 p) { return {p.x / (2.0f * kDropRadius) + 0.5f, p.z / (2.0f * kDropRadius) + 0.5f}; }

std::shared_ptr<Mesh> MakeLeaf() {
  // A pale face with a soft green rim, so a leaf stands apart from a light sky: the vertex colours fade from white
  // on a ring a little inside the outline to the rim colour on it.
  const Vector3 centre{0, kLeafMidY, 0};
  std::vector<Vector3> inner;
  for (const Vector2& p : LeafOutline()) inner.push_back(centre + (Vector3(p.x, p.y, 0.0f) - centre) * kLeafRimInset);
  Builder b;
  // The face: a fan from the centre over every few points of the ring, where the chord between them stays inside,
  // and the slivers between each chord and the ring. One long sliver per ring point from the centre would make a
  // software rasterizer shade the blocks round the centre once for each of them.
  const uint32_t c = b.Vertex(centre, UvLeaf(centre));
  const uint32_t first = static_cast<uint32_t>(b.vertices.size());
  for (const Vector3& p : inner) b.Vertex(p, UvLeaf(p));
  const uint32_t n = static_cast<uint32_t>(inner.size());
  constexpr uint32_t kSpan = 8;
  const auto inside = [&](uint32_t pFrom, uint32_t pTo) {  // counter-clockwise: the ring may not dip inside
    const Vector3 a = inner[pFrom % n], chord = inner[pTo % n] - a;
    for (uint32_t i = pFrom + 1; i < pTo; ++i) {
      if (glm::cross(chord, inner[i % n] - a).z > 1e-6f) return false;
    }
    return true;
  };
  for (uint32_t from = 0; from < n;) {
    uint32_t to = from + 1;
    while (to < from + kSpan && to < n && inside(from, to + 1)) ++to;
    b.Add(c, first + from, first + to % n, {0, 0, 1});
    for (uint32_t i = from + 1; i < to; ++i) b.Add(first + from, first + i, first + (i + 1) % n, {0, 0, 1});
    from = to;
  }
  for (const Vector2& p : LeafOutline()) b.Vertex({p.x, p.y, 0.0f}, UvLeaf({p.x, p.y, 0.0f}), kLeafRimColor);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t j = (i + 1) % n;
    b.Add(first + i, first + n + i, first + n + j, {0, 0, 1});
    b.Add(first + i, first + n + j, first + j, {0, 0, 1});
  }
  return b.Make("Leaf", true, false, {0, 0, 1});
}

std::shared_ptr<Mesh> MakeDrop() {
  constexpr int kRings = 6;
  constexpr int kSegments = 32;
  Builder b;
  const uint32_t top = b.Vertex({0, kDropHeight, 0}, UvDrop({0, 0, 0}));
  std::vector<uint32_t> previous(kSegments, top), first;
  for (int r = 1; r <= kRings; ++r) {
    const float phi = 0.5f * kPi * static_cast<float>(r) / kRings;
    std::vector<uint32_t> ring;
    for (int s = 0; s < kSegments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
      const Vector3 p{kDropRadius * std::sin(phi) * std::cos(a), kDropHeight * std::cos(phi),
                      kDropRadius * std::sin(phi) * std::sin(a)};
      ring.push_back(b.Vertex(p, UvDrop(p)));
    }
    for (int s = 0; s < kSegments; ++s) {
      const int n = (s + 1) % kSegments;
      // Outwards is away from the base's centre.
      const Vector3 out = b.vertices[ring[s]] + b.vertices[ring[n]];
      if (r == 1) {
        b.Add(top, ring[s], ring[n], out + Vector3(0, 1, 0));
      } else {
        b.Add(previous[s], ring[s], ring[n], out);
        b.Add(previous[s], ring[n], previous[n], out);
      }
    }
    if (r == 1) first = ring;
    previous = std::move(ring);
  }
  // The normals are those of the fan from the top over every point of the first ring; the cap is then drawn as a
  // fan over every few of them plus the slivers between chord and ring, as the leaf's face is: one sliver per
  // point meeting at the top would make a software rasterizer shade the blocks round it once for each.
  std::shared_ptr<Mesh> mesh = b.Make("Drop", false, true, {});
  constexpr int kSpan = 4;
  std::vector<uint32_t> cap;
  for (int s = 0; s < kSegments; s += kSpan) {
    const Vector3 up{0, 1, 0};
    const auto add = [&](uint32_t pA, uint32_t pB, uint32_t pC) {
      b.triangles.clear();
      b.Add(pA, pB, pC, up);
      cap.insert(cap.end(), b.triangles.begin(), b.triangles.end());
    };
    add(top, first[s], first[(s + kSpan) % kSegments]);
    for (int i = s + 1; i < s + kSpan; ++i) add(first[s], first[i], first[(i + 1) % kSegments]);
  }
  std::vector<uint32_t> triangles = mesh->triangles();
  std::copy(cap.begin(), cap.end(), triangles.begin());  // the fan came first, one triangle a point
  const std::vector<Vector3> normals = mesh->normals();
  mesh->SetTriangles(triangles);
  mesh->SetNormals(normals);
  return mesh;
}

void AddPetals(Builder& pBuilder, int pCount, float pAngleOffset, float pDistance, float pLength, float pWidth,
               float pLift) {
  constexpr int kPoints = 20;
  for (int i = 0; i < pCount; ++i) {
    const float a = pAngleOffset + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(pCount);
    const float ca = std::cos(a), sa = std::sin(a);
    std::vector<Vector3> outline;
    for (int k = 0; k < kPoints; ++k) {
      const float s = 2.0f * kPi * static_cast<float>(k) / kPoints;
      const float u = pDistance + pLength * std::cos(s);
      const float w = pWidth * std::sin(s);
      outline.push_back({u * ca - w * sa, pLift, u * sa + w * ca});
    }
    pBuilder.Fan({pDistance * ca, pLift, pDistance * sa}, outline, {0, 1, 0}, Color::White(), UvXZ);
  }
}

std::shared_ptr<Mesh> MakeFlowerPetals() {
  Builder b;
  AddPetals(b, 6, 0.0f, 0.55f, 0.45f, 0.25f, 0.0f);
  return b.Make("FlowerPetals", false, false, {0, 1, 0});
}

std::shared_ptr<Mesh> MakeFlowerPetalsInner() {
  Builder b;
  AddPetals(b, 5, 0.2f * kPi, 0.35f, 0.3f, 0.18f, 0.03f);
  return b.Make("FlowerPetalsInner", false, false, {0, 1, 0});
}

std::shared_ptr<Mesh> MakeWatchFace() {
  const Color dial{0.98f, 0.96f, 0.88f, 1};
  const Color ink{0.12f, 0.12f, 0.14f, 1};
  constexpr int kSegments = 48;
  Builder b;
  std::vector<Vector3> rim;
  for (int s = 0; s < kSegments; ++s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
    rim.push_back({0.92f * std::cos(a), 0.92f * std::sin(a), 0.0f});
  }
  b.Fan({0, 0, 0}, rim, {0, 0, 1}, dial, UvXY);
  // The bezel: a dark ring from 0.92 to 1.
  for (int s = 0; s < kSegments; ++s) {
    const float a0 = 2.0f * kPi * static_cast<float>(s) / kSegments;
    const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / kSegments;
    const Vector3 p[4] = {{0.92f * std::cos(a0), 0.92f * std::sin(a0), 0},
                          {1.0f * std::cos(a0), 1.0f * std::sin(a0), 0},
                          {1.0f * std::cos(a1), 1.0f * std::sin(a1), 0},
                          {0.92f * std::cos(a1), 0.92f * std::sin(a1), 0}};
    uint32_t i[4];
    for (int k = 0; k < 4; ++k) i[k] = b.Vertex(p[k], UvXY(p[k]), ink);
    b.Add(i[0], i[1], i[2], {0, 0, 1});
    b.Add(i[0], i[2], i[3], {0, 0, 1});
  }
  // Hour marks, a hair in front of the dial; the quarters longer.
  for (int h = 0; h < 12; ++h) {
    const float a = 2.0f * kPi * static_cast<float>(h) / 12.0f;
    const float inner = h % 3 == 0 ? 0.68f : 0.78f;
    const Vector2 dir{std::sin(a), std::cos(a)};
    const Vector2 side{dir.y * 0.03f, -dir.x * 0.03f};
    const Vector2 q[4] = {dir * inner - side, dir * inner + side, dir * 0.88f + side, dir * 0.88f - side};
    uint32_t i[4];
    for (int k = 0; k < 4; ++k) {
      const Vector3 p{q[k].x, q[k].y, 0.002f};
      i[k] = b.Vertex(p, UvXY(p), ink);
    }
    b.Add(i[0], i[1], i[2], {0, 0, 1});
    b.Add(i[0], i[2], i[3], {0, 0, 1});
  }
  return b.Make("WatchFace", true, false, {0, 0, 1});
}

std::shared_ptr<Mesh> MakeHand(const char* pName, float pLength, float pWidth) {
  Builder b;
  const Vector3 p[4] = {
      {-pWidth, -0.12f, 0}, {pWidth, -0.12f, 0}, {pWidth * 0.4f, pLength, 0}, {-pWidth * 0.4f, pLength, 0}};
  uint32_t i[4];
  for (int k = 0; k < 4; ++k) i[k] = b.Vertex(p[k], UvXY(p[k]));
  b.Add(i[0], i[1], i[2], {0, 0, 1});
  b.Add(i[0], i[2], i[3], {0, 0, 1});
  return b.Make(pName, false, false, {0, 0, 1});
}

// A bar of half width pHalf from pA to pB at depth pZ, squared off a half width past each end.
void AddBar(Builder& pBuilder, Vector2 pA, Vector2 pB, float pHalf, float pZ, Color pColor) {
  const Vector2 along = glm::normalize(pB - pA) * pHalf, side{-along.y, along.x};
  const Vector2 q[4] = {pA - along - side, pB + along - side, pB + along + side, pA - along + side};
  uint32_t i[4];
  for (int k = 0; k < 4; ++k) i[k] = pBuilder.Vertex({q[k].x, q[k].y, pZ}, UvXY({q[k].x, q[k].y, pZ}), pColor);
  pBuilder.Add(i[0], i[1], i[2], {0, 0, -1});
  pBuilder.Add(i[0], i[2], i[3], {0, 0, -1});
}

std::shared_ptr<Mesh> MakeBadge(const char* pName, Color pFill, const std::vector<std::pair<Vector2, Vector2>>& pBars) {
  constexpr int kSegments = 40;
  constexpr Color kEdge{0.1f, 0.08f, 0.08f, 1};
  Builder b;
  const auto ring = [](float pRadius, float pZ) {
    std::vector<Vector3> points;
    for (int s = 0; s < kSegments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
      points.push_back({pRadius * std::cos(a), pRadius * std::sin(a), pZ});
    }
    return points;
  };
  b.Fan({0, 0, 0}, ring(1.0f, 0.0f), {0, 0, -1}, kEdge, UvXY);
  b.Fan({0, 0, -0.01f}, ring(0.86f, -0.01f), {0, 0, -1}, pFill, UvXY);
  for (const auto& [from, to] : pBars) AddBar(b, from, to, 0.13f, -0.02f, Color::White());
  return b.Make(pName, true, false, {0, 0, -1});
}

std::shared_ptr<Mesh> MakeLeafGlow(float pWidth) {
  const std::vector<Vector2>& outline = LeafOutline();
  const size_t n = outline.size();
  Builder b;
  for (size_t i = 0; i < n; ++i) {
    // Outwards: the outline runs counter-clockwise, so its right-hand normal points out.
    const Vector2 tangent = glm::normalize(outline[(i + 1) % n] - outline[(i + n - 1) % n]);
    const Vector2 out = outline[i] + pWidth * Vector2(tangent.y, -tangent.x);
    b.Vertex({outline[i].x, outline[i].y, 0.0f}, UvLeaf({outline[i].x, outline[i].y, 0.0f}), Color::White());
    b.Vertex({out.x, out.y, 0.0f}, UvLeaf({out.x, out.y, 0.0f}), Color(1, 1, 1, 0));
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t j = (i + 1) % static_cast<uint32_t>(n);
    b.Add(2 * i, 2 * i + 1, 2 * j + 1, {0, 0, 1});
    b.Add(2 * i, 2 * j + 1, 2 * j, {0, 0, 1});
  }
  return b.Make("LeafGlow", true, false, {0, 0, 1});
}

std::shared_ptr<Mesh> MakeQuad() {
  Builder b;
  b.QuadXY({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, Color::White(),
           [](Vector3 p) { return Vector2(p.x + 0.5f, p.y + 0.5f); });
  return b.Make("Quad", false, false, {0, 0, 1});
}

}  // namespace

const std::vector<Vector2>& LeafOutline() {
  static const std::vector<Vector2> outline = MakeLeafOutline();
  return outline;
}

std::vector<Vector2> LeafOutlineAbove(float pY) {
  // One clip of the closed outline against the line y = pY.
  const std::vector<Vector2>& outline = LeafOutline();
  std::vector<Vector2> kept;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
    if (a.y >= pY) kept.push_back(a);
    if ((a.y >= pY) != (b.y >= pY)) kept.push_back(glm::mix(a, b, (pY - a.y) / (b.y - a.y)));
  }
  return kept;
}

Rect LeafPictureArea(float pWidthScale) {
  // A square on screen is 1 / pWidthScale times as wide as it is tall in the leaf's own units.
  const auto [center, half] = LargestRect(LeafOutline(), 1.0f / pWidthScale);
  const Vector2 size = 2.0f * kPictureMargin * half / kLeafUvSide;
  const Vector2 middle = UvLeaf({center.x, center.y, 0.0f});
  return {middle.x - 0.5f * size.x, middle.y - 0.5f * size.y, size.x, size.y};
}

float DropRadius() { return kDropRadius; }

Rect DropPictureArea() {
  // The square inscribed in the dome's rim, in the top view its uvs are.
  const float side = kPictureMargin / std::sqrt(2.0f);
  return {0.5f - 0.5f * side, 0.5f - 0.5f * side, side, side};
}

std::shared_ptr<Mesh> Leaf() {
  static const std::shared_ptr<Mesh> mesh = MakeLeaf();
  return mesh;
}
std::shared_ptr<Mesh> Drop() {
  static const std::shared_ptr<Mesh> mesh = MakeDrop();
  return mesh;
}
std::shared_ptr<Mesh> FlowerPetals() {
  static const std::shared_ptr<Mesh> mesh = MakeFlowerPetals();
  return mesh;
}
std::shared_ptr<Mesh> FlowerPetalsInner() {
  static const std::shared_ptr<Mesh> mesh = MakeFlowerPetalsInner();
  return mesh;
}
std::shared_ptr<Mesh> WatchFace() {
  static const std::shared_ptr<Mesh> mesh = MakeWatchFace();
  return mesh;
}
std::shared_ptr<Mesh> WatchMinuteHand() {
  static const std::shared_ptr<Mesh> mesh = MakeHand("WatchMinuteHand", 0.62f, 0.06f);
  return mesh;
}
std::shared_ptr<Mesh> WatchSecondHand() {
  static const std::shared_ptr<Mesh> mesh = MakeHand("WatchSecondHand", 0.85f, 0.03f);
  return mesh;
}
std::shared_ptr<Mesh> AnswerCross(Color pFill) {
  return MakeBadge("AnswerCross", pFill, {{{-0.38f, -0.38f}, {0.38f, 0.38f}}, {{-0.38f, 0.38f}, {0.38f, -0.38f}}});
}
std::shared_ptr<Mesh> AnswerTick(Color pFill) {
  return MakeBadge("AnswerTick", pFill, {{{-0.44f, 0.02f}, {-0.14f, -0.3f}}, {{-0.14f, -0.3f}, {0.44f, 0.38f}}});
}
std::shared_ptr<Mesh> LeafGlow(float pWidth) { return MakeLeafGlow(pWidth); }
std::shared_ptr<Mesh> Quad() {
  static const std::shared_ptr<Mesh> mesh = MakeQuad();
  return mesh;
}

}  // namespace pebble::SceneMeshes
