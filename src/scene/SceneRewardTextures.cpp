#include "scene/SceneRewardTextures.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/WorkerQueue.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLoader.h"

namespace pebble::SceneRewardTextures {

namespace {

// Shapes are signed distances in the picture's own units (-1..1 across, y up); a pixel's cover is a one-pixel ramp.
struct Painter {
  // Held by reference, so the texture must outlive the Painter.
  Texture& t;
  // Taken from the width alone, so the edge ramp suits square pictures. At 128 pixels it is 2 /
  // 128 = 0.015625.
  float pixel;  // one pixel in picture units
  explicit Painter(Texture& pTexture) : t(pTexture), pixel(2.0f / static_cast<float>(pTexture.width())) {}

  // Paints where pDistance < 0, within the box [pMin, pMax] (picture units) that holds the shape.
  template <class Distance>
  void Shape(Color pColor, const Distance& pDistance, Vector2 pMin = {-1, -1}, Vector2 pMax = {1, 1}) {
    const int w = t.width(), h = t.height();
    // Maps -1..1 to a pixel index and clamps it, as shapes may reach past the picture: with w =
    // 128, 0 gives 64 and 1 gives 128, held at 127.
    const auto column = [&](float pU) { return std::clamp(static_cast<int>((pU + 1.0f) * 0.5f * w), 0, w - 1); };
    const auto row = [&](float pV) { return std::clamp(static_cast<int>((pV + 1.0f) * 0.5f * h), 0, h - 1); };
    // The box grows by a pixel on each side because the soft edge reaches half a pixel outside the
    // shape.
    const int x0 = column(pMin.x - pixel), x1 = column(pMax.x + pixel);
    const int y0 = row(pMin.y - pixel), y1 = row(pMax.y + pixel);
    std::vector<Color32>& px = t.pixels();
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        // Distances are measured at pixel centres, hence the half: column 0 of 128 lies at -0.996,
        // not at -1.
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f;
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f;
        const float d = pDistance(u, v);
        // The ramp is centred on the outline: a distance of 0 covers half the pixel, half a pixel
        // inside covers it fully, half a pixel outside not at all.
        const float cover = std::clamp(0.5f - d / pixel, 0.0f, 1.0f) * pColor.a;
        // Besides saving work, this keeps a above zero for the division in mix.
        if (cover <= 0.0f) continue;
        Color32& p = px[static_cast<size_t>(y * w + x)];
        const Color under = ToColor(p);
        // Source-over with straight alpha: colours are weighted by their alpha and divided by the
        // result's. Cover 0.5 over a pixel of alpha 0.5 gives a = 0.75, of which the new colour
        // makes up two thirds.
        const float a = cover + under.a * (1.0f - cover);
        const auto mix = [&](float src, float dst) { return (src * cover + dst * under.a * (1.0f - cover)) / a; };
        p = ToColor32({mix(pColor.r, under.r), mix(pColor.g, under.g), mix(pColor.b, under.b), a});
      }
    }
    t.MarkDirty();
  }
  void Disc(Vector2 c, float r, Color col) {
    Shape(
        col, [=](float u, float v) { return std::hypot(u - c.x, v - c.y) - r; }, c - Vector2(r), c + Vector2(r));
  }
  // r is the middle of the band, not its outer edge: r = 0.22 with width 0.1 paints from 0.17 to
  // 0.27.
  void Ring(Vector2 c, float r, float width, Color col) {
    const float out = r + width * 0.5f;
    Shape(
        col, [=](float u, float v) { return std::abs(std::hypot(u - c.x, v - c.y) - r) - width * 0.5f; },
        c - Vector2(out), c + Vector2(out));
  }
  // A line from a to b with round ends.
  void Capsule(Vector2 a, Vector2 b, float r, Color col) {
    Shape(
        col,
        [=](float u, float v) {
          const Vector2 p{u, v}, ab = b - a;
          // k is the nearest point's place along the line, clamped so that the ends come out
          // round. The tiny lower bound avoids dividing by zero when a equals b, which then paints
          // a disc.
          const float k = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
          return glm::length(p - (a + ab * k)) - r;
        },
        glm::min(a, b) - Vector2(r), glm::max(a, b) + Vector2(r));
  }
  // A box of half size hs, centred at c, turned by pDegrees, corners rounded by pRound.
  void Box(Vector2 c, Vector2 hs, float pDegrees, float pRound, Color col) {
    const float cs = std::cos(pDegrees * kDeg2Rad), sn = std::sin(pDegrees * kDeg2Rad);
    // Half the diagonal, so the painted square holds the box at any angle.
    const float reach = glm::length(hs);
    Shape(
        col,
        [=](float u, float v) {
          // Turns the point back by pDegrees about c, so the rest can treat the box as upright.
          const Vector2 p{(u - c.x) * cs + (v - c.y) * sn, -(u - c.x) * sn + (v - c.y) * cs};
          // The box is shrunk by pRound here and the distance reduced by pRound below, so rounding
          // cuts the corners but leaves the outer size at hs. On a straight side, q is pRound and
          // the result 0.
          const Vector2 q = glm::abs(p) - hs + Vector2(pRound);
          return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - pRound;
        },
        c - Vector2(reach), c + Vector2(reach));
  }
  // Corners must be given clockwise with y up. In the other order the normals point inwards, the
  // largest value stays positive everywhere, and nothing is painted. No two corners may coincide,
  // as a zero-length edge has no normal.
  void Triangle(Vector2 a, Vector2 b, Vector2 c, Color col) {
    const Vector2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
    Shape(
        col,
        [=](float u, float v) {
          const Vector2 p{u, v};
          const auto edge = [&](Vector2 e0, Vector2 e1) {
            const Vector2 e = e1 - e0, n = glm::normalize(Vector2(-e.y, e.x));
            return glm::dot(p - e0, n);
          };
          // With clockwise corners these normals point outwards; the largest is the distance outside the triangle.
          return std::max({edge(a, b), edge(b, c), edge(c, a)});
        },
        lo, hi);
  }
};

// Everything painted, kept for the run, and the worker that may be painting it ahead of the scene.
struct Painted {
  std::map<Icon, std::shared_ptr<Texture>> icons;
  std::map<std::vector<int>, std::shared_ptr<Texture>> wheels;
  std::shared_ptr<Texture> pointer, arrow;
  std::future<void> ahead;  // the worker queue's painting
  // A run that ends before the scene asked (the window failed, say) still lets the painting finish first.
  ~Painted() {
    if (ahead.valid()) ahead.wait();
  }
};
Painted& ThePainted() {
  static Painted painted;
  return painted;
}
// The callers' side: once the painting ahead has ended, the worker shares nothing with them.
Painted& Finished() {
  Painted& painted = ThePainted();
  if (painted.ahead.valid()) painted.ahead.get();
  return painted;
}
std::shared_ptr<Texture> Make(Icon pIcon);
const std::shared_ptr<Texture>& IconOf(Painted& pPainted, Icon pIcon) {
  std::shared_ptr<Texture>& icon = pPainted.icons[pIcon];
  if (!icon) icon = Make(pIcon);
  return icon;
}

constexpr Color kInk{0.15f, 0.12f, 0.1f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Order matters in all these painters, as later shapes cover earlier ones. Here the red case hides
// the inner ends of the feet and bells, and the white face leaves a red rim of 0.74 - 0.58 = 0.16.
void PaintClock(Painter& p) {
  const Color red{0.9f, 0.22f, 0.18f, 1};
  p.Capsule({-0.42f, -0.62f}, {-0.55f, -0.82f}, 0.07f, kInk);
  p.Capsule({0.42f, -0.62f}, {0.55f, -0.82f}, 0.07f, kInk);
  p.Disc({-0.5f, 0.6f}, 0.26f, red);
  p.Disc({0.5f, 0.6f}, 0.26f, red);
  p.Disc({0, -0.05f}, 0.74f, red);
  p.Disc({0, -0.05f}, 0.58f, kWhite);
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * kPi / 6.0f;
    const Vector2 d{std::cos(a), std::sin(a)};
    p.Capsule(Vector2(0, -0.05f) + d * 0.47f, Vector2(0, -0.05f) + d * 0.52f, 0.025f, kInk);
  }
  p.Capsule({0, -0.05f}, {0, 0.35f}, 0.05f, kInk);
  p.Capsule({0, -0.05f}, {0.28f, -0.2f}, 0.05f, kInk);
  p.Disc({0, -0.05f}, 0.07f, red);
}

// A crop duster seen from above, nose up, with a puff of dust behind it.
void PaintCropDuster(Painter& p) {
  const Color wing{0.95f, 0.75f, 0.15f, 1};
  const Color body{0.2f, 0.55f, 0.9f, 1};
  const Color dust{0.85f, 0.78f, 0.6f, 0.85f};
  p.Disc({-0.35f, -0.8f}, 0.14f, dust);
  // This puff ends exactly at the picture's lower edge, -0.88 - 0.12 = -1; a larger one would be
  // cut off.
  p.Disc({0.0f, -0.88f}, 0.12f, dust);
  p.Disc({0.35f, -0.8f}, 0.14f, dust);
  p.Box({0, 0.18f}, {0.9f, 0.16f}, 0, 0.1f, wing);
  p.Box({0, -0.5f}, {0.38f, 0.1f}, 0, 0.08f, wing);
  p.Capsule({0, -0.55f}, {0, 0.6f}, 0.16f, body);
  p.Disc({0, 0.28f}, 0.1f, {0.75f, 0.9f, 1.0f, 1});
  p.Capsule({-0.3f, 0.8f}, {0.3f, 0.8f}, 0.045f, kInk);
  p.Disc({0, 0.78f}, 0.06f, kInk);
}

void PaintGoodWeather(Painter& p) {
  const Color sun{1.0f, 0.78f, 0.12f, 1};
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * kPi / 4.0f;
    const Vector2 d{std::cos(a), std::sin(a)};
    // With their round ends the rays span 0.55 to 0.93, which leaves a gap of 0.05 to the disc.
    p.Capsule(d * 0.62f, d * 0.86f, 0.07f, sun);
  }
  p.Disc({0, 0}, 0.5f, sun);
  p.Disc({0, 0}, 0.42f, {1.0f, 0.88f, 0.3f, 1});
}

void PaintVitamin(Painter& p) {
  p.Capsule({-0.45f, -0.45f}, {0, 0}, 0.3f, {0.95f, 0.3f, 0.35f, 1});
  p.Capsule({0, 0}, {0.45f, 0.45f}, 0.3f, kWhite);
  // The white half's round end reaches 0.3 back over the red half; this capsule across the joint
  // covers it again.
  p.Capsule({-0.1f, 0.1f}, {0.1f, -0.1f}, 0.3f, {0.95f, 0.3f, 0.35f, 1});
  p.Box({0.02f, -0.02f}, {0.02f, 0.3f}, 45, 0.0f, {0.75f, 0.2f, 0.25f, 1});
}

void PaintTrophy(Painter& p) {
  const Color gold{1.0f, 0.78f, 0.2f, 1};
  p.Ring({-0.55f, 0.35f}, 0.22f, 0.1f, gold);
  p.Ring({0.55f, 0.35f}, 0.22f, 0.1f, gold);
  // An ellipse cut flat at v = 0.75. Scaling v by 0.75 stretches it downwards to 0.55 - 0.6 / 0.75
  // = -0.25, where it overlaps the stem. The cup also hides the inner parts of the two handles.
  p.Shape(gold, [](float u, float v) {
    const float cup = std::hypot(u, (v - 0.55f) * 0.75f) - 0.6f;
    return std::max(cup, v - 0.75f);
  });
  p.Box({0, -0.25f}, {0.1f, 0.2f}, 0, 0.02f, gold);
  p.Box({0, -0.62f}, {0.45f, 0.12f}, 0, 0.05f, {0.55f, 0.35f, 0.15f, 1});
  p.Box({0, -0.45f}, {0.28f, 0.07f}, 0, 0.03f, gold);
}

void PaintLeaderboard(Painter& p) {
  const Color bar{0.35f, 0.8f, 1.0f, 1};
  // Centre minus half height is -0.7 for all three bars, so they stand on one line. Change both
  // numbers together to alter a bar's height.
  p.Box({-0.55f, -0.35f}, {0.22f, 0.35f}, 0, 0.05f, bar);
  p.Box({0.0f, -0.15f}, {0.22f, 0.55f}, 0, 0.05f, {1.0f, 0.8f, 0.25f, 1});
  p.Box({0.55f, -0.45f}, {0.22f, 0.25f}, 0, 0.05f, bar);
  p.Disc({0, 0.62f}, 0.14f, kWhite);
}

void PaintShop(Painter& p) {
  const Color bag{0.95f, 0.55f, 0.2f, 1};
  p.Ring({0, 0.35f}, 0.28f, 0.1f, {0.6f, 0.3f, 0.1f, 1});
  p.Box({0, -0.25f}, {0.6f, 0.5f}, 0, 0.12f, bag);
  p.Disc({0, -0.25f}, 0.16f, kWhite);
}

// The menu's clover: four heart-shaped leaves with a dark rim, a light vein each and a curved stem. Painted large,
// it stands alone in the sky.
void PaintClover(Painter& p) {
  const Color rim{0.1f, 0.38f, 0.16f, 1}, leaf{0.3f, 0.72f, 0.3f, 1}, light{0.45f, 0.84f, 0.42f, 1};
  const Color vein{0.62f, 0.9f, 0.55f, 1}, stem{0.16f, 0.48f, 0.2f, 1};
  p.Capsule({0.02f, -0.1f}, {0.1f, -0.55f}, 0.045f, rim);
  p.Capsule({0.1f, -0.55f}, {0.3f, -0.92f}, 0.045f, rim);
  p.Capsule({0.02f, -0.1f}, {0.1f, -0.55f}, 0.028f, stem);
  p.Capsule({0.1f, -0.55f}, {0.3f, -0.92f}, 0.028f, stem);
  // A heart along direction d: two lobes at the outer end, narrowing to a point at the middle. pLo and pHi get the
  // box that holds it, a few pixels wider: the wedge's point reaches past its corner (edges' largest is no true
  // distance there).
  const auto heart = [&p](Vector2 d, float pGrow, Vector2& pLo, Vector2& pHi) {
    const Vector2 n{-d.y, d.x};
    const Vector2 l1 = d * 0.46f + n * 0.16f, l2 = d * 0.46f - n * 0.16f;
    const float r = 0.2f + pGrow;
    const Vector2 a = d * (0.04f - pGrow), b = d * 0.5f + n * (0.33f + pGrow), c = d * 0.5f - n * (0.33f + pGrow);
    const Vector2 margin(3.0f * p.pixel);
    pLo = glm::min(glm::min(l1, l2) - Vector2(r), glm::min(a, glm::min(b, c))) - margin;
    pHi = glm::max(glm::max(l1, l2) + Vector2(r), glm::max(a, glm::max(b, c))) + margin;
    return [=](float u, float v) {
      const Vector2 q{u, v};
      const float lobes = std::min(glm::length(q - l1), glm::length(q - l2)) - r;
      // The wedge from the middle to the lobes: a triangle's distance, its edges' largest.
      const auto edge = [&](Vector2 e0, Vector2 e1, Vector2 pInside) {
        const Vector2 e = e1 - e0;
        Vector2 nn = glm::normalize(Vector2(-e.y, e.x));
        if (glm::dot(pInside - e0, nn) > 0) nn = -nn;
        return glm::dot(q - e0, nn);
      };
      const Vector2 mid = (a + b + c) / 3.0f;
      const float wedge = std::max({edge(a, b, mid), edge(b, c, mid), edge(c, a, mid)});
      return std::min(lobes, wedge);
    };
  };
  for (int i = 0; i < 4; ++i) {
    const float a = kPi / 4.0f + kPi / 2.0f * static_cast<float>(i);
    const Vector2 d{std::cos(a), std::sin(a)};
    Vector2 lo, hi;
    const auto rimHeart = heart(d, 0.035f, lo, hi);
    p.Shape(rim, rimHeart, lo, hi);
    const auto leafHeart = heart(d, 0.0f, lo, hi);
    p.Shape(leaf, leafHeart, lo, hi);
    // Lit from the top left: the lobe nearer the light is paler.
    const Vector2 n{-d.y, d.x};
    const Vector2 lit = glm::dot(n, Vector2(-1, 1)) > 0 ? n : -n;
    p.Disc(d * 0.5f + lit * 0.17f, 0.1f, light);
    p.Capsule(d * 0.08f, d * 0.58f, 0.018f, vein);
  }
}

std::shared_ptr<Texture> Make(Icon pIcon) {
  const int size = pIcon == Icon::CLOVER ? 512 : 128;
  auto texture = std::make_shared<Texture>(size, size, "RewardIcon" + std::to_string(static_cast<int>(pIcon)));
  texture->Fill({0, 0, 0, 0});
  Painter p(*texture);
  switch (pIcon) {
    case Icon::CLOCK:
      PaintClock(p);
      break;
    case Icon::CROP_DUSTER:
      PaintCropDuster(p);
      break;
    case Icon::GOOD_WEATHER:
      PaintGoodWeather(p);
      break;
    case Icon::VITAMIN:
      PaintVitamin(p);
      break;
    case Icon::TROPHY:
      PaintTrophy(p);
      break;
    case Icon::LEADERBOARD:
      PaintLeaderboard(p);
      break;
    case Icon::SHOP:
      PaintShop(p);
      break;
    case Icon::CLOVER:
      PaintClover(p);
      break;
  }
  DrawOnly(*texture, [pIcon] { return Make(pIcon); });
  return texture;
}

// Bilinear read of an icon at (u, v) in 0..1, straight alpha.
Color Sample(const Texture& pTexture, float pU, float pV) {
  // Pixel centres sit at halves: for a width of 128, u = 0.5 gives 63.5, an even mix of columns 63
  // and 64.
  const float x = pU * static_cast<float>(pTexture.width()) - 0.5f;
  const float y = pV * static_cast<float>(pTexture.height()) - 0.5f;
  // Floor, not a plain cast, because x is -0.5 at u = 0: it must give -1 with fx = 0.5, where a
  // cast would give 0 and a negative weight.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  Color sum{0, 0, 0, 0};
  const auto add = [&](int px, int py, float w) {
    const Color c = ToColor(pTexture.GetPixel(px, py));
    // Colours are summed weighted by alpha, so clear pixels do not darken an icon's edge: halfway
    // between opaque red and clear black the result is full red at alpha 0.5.
    sum.r += c.r * c.a * w;
    sum.g += c.g * c.a * w;
    sum.b += c.b * c.a * w;
    sum.a += c.a * w;
  };
  add(x0, y0, (1 - fx) * (1 - fy));
  add(x0 + 1, y0, fx * (1 - fy));
  add(x0, y0 + 1, (1 - fx) * fy);
  add(x0 + 1, y0 + 1, fx * fy);
  if (sum.a <= 0.0f) return {0, 0, 0, 0};
  return {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a};
}

// Items per prize kind, as icons.
std::vector<Icon> ItemsOf(int pKind) {
  // The order in each list decides the spot an item gets in MakeWheel. An unknown kind gives no
  // items, and its segment stays bare.
  switch (pKind) {
    case 0:
      return {Icon::CLOCK};
    case 1:
      return {Icon::CROP_DUSTER};
    case 2:
      return {Icon::GOOD_WEATHER};
    case 3:
      return {Icon::CLOCK, Icon::CROP_DUSTER, Icon::GOOD_WEATHER};
    case 4:
      return {Icon::CLOCK, Icon::CROP_DUSTER};
    case 5:
      return {Icon::CLOCK, Icon::GOOD_WEATHER};
    default:
      return {};
  }
}

std::shared_ptr<Texture> MakeWheel(Painted& pPainted, const std::vector<int>& pKinds) {
  constexpr int kSize = 384;
  auto texture = std::make_shared<Texture>(kSize, kSize, "RewardWheel");
  texture->Fill({0, 0, 0, 0});
  Painter p(*texture);
  const Color segmentColors[3] = {{0.2f, 0.62f, 0.32f, 1}, {0.98f, 0.62f, 0.2f, 1}, {0.25f, 0.55f, 0.9f, 1}};
  const int n = static_cast<int>(pKinds.size());
  // The lower bound of 1 keeps the step finite for an empty list. Nine kinds give 40 degrees.
  const float step = 2.0f * kPi / static_cast<float>(std::max(n, 1));
  // Segment i is centred clockwise from the top: polar angle 90 degrees minus i steps.
  const auto centreOf = [&](int i) { return kPi * 0.5f - step * static_cast<float>(i); };
  p.Disc({0, 0}, 0.99f, {0.98f, 0.95f, 0.85f, 1});
  p.Disc({0, 0}, 0.92f, {1, 1, 1, 1});  // the white face under the segments
  // The segments in one pass: each pixel takes its segment's colour, with thin white gaps between segments.
  {
    std::vector<Color32>& px = texture->pixels();
    const float pixel = 2.0f / kSize;
    // Pixels 15 to 367 of 384, just enough to hold the segments' radius of 0.9.
    const int lo = static_cast<int>(0.04f * kSize), hi = static_cast<int>(0.96f * kSize);
    for (int y = lo; y < hi; ++y) {
      for (int x = lo; x < hi; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                    v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
        const float r = std::hypot(u, v);
        // Clockwise from the top, in segments; segment i is centred at i.
        const float turn = std::fmod(kPi * 0.5f - std::atan2(v, u) + step * 0.5f + 4.0f * kPi, 2.0f * kPi) / step;
        // The half step in turn puts a segment's centre at 0.5 here, and the added 4 pi keeps
        // fmod's input positive. With nine segments, a pixel straight to the right gives (90 + 20)
        // / 40 = 2.75: segment 2, at 0.75 of its width.
        const float within = turn - std::floor(turn);
        // The larger of two distances: past the outer radius, and to the nearest side of the
        // segment. Multiplying by step and r turns the angle into a length, so the gap is as wide
        // at the rim as near the hub: 0.012, or about 2.3 pixels.
        const float d = std::max(r - 0.9f, (std::abs(within - 0.5f) - 0.5f) * step * r + 0.006f);
        const float cover = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
        if (cover <= 0.0f) continue;
        // The first remainder brings a turn that rounds up to n back to segment 0. Three colours
        // repeat, so with nine segments the last and first differ too; a count such as ten would
        // give those two the same colour.
        const Color seg = segmentColors[(static_cast<int>(turn) % std::max(n, 1)) % 3];
        Color32& c = px[static_cast<size_t>(y * kSize + x)];
        const Color under = ToColor(c);
        // A plain mix without dividing by alpha is enough, since the segments lie wholly on the
        // opaque white disc.
        c = ToColor32({seg.r * cover + under.r * (1 - cover), seg.g * cover + under.g * (1 - cover),
                       seg.b * cover + under.b * (1 - cover), std::max(under.a, cover)});
      }
    }
  }
  // Icons, upright when their segment is at the top: their up is the segment's outward direction.
  for (int i = 0; i < n; ++i) {
    const std::vector<Icon> items = ItemsOf(pKinds[static_cast<size_t>(i)]);
    if (items.empty()) continue;
    const float mid = centreOf(i);
    const Vector2 out{std::cos(mid), std::sin(mid)};
    const Vector2 side{out.y, -out.x};  // to the right when the segment is at the top
    // The icon's full width in picture units, smaller the more icons share a segment.
    const float size = items.size() == 1 ? 0.36f : items.size() == 2 ? 0.27f : 0.22f;
    std::vector<Vector2> spots;
    if (items.size() == 1) {
      spots = {out * 0.6f};
    } else if (items.size() == 2) {
      spots = {out * 0.66f - side * 0.13f, out * 0.5f + side * 0.13f};
    } else {
      // The first item sits alone near the rim, where the segment is widest, and the other two
      // side by side further in.
      spots = {out * 0.74f, out * 0.52f - side * 0.12f, out * 0.52f + side * 0.12f};
    }
    for (size_t k = 0; k < items.size(); ++k) {
      // A copy to read from: the icon itself may have handed its pixels to a renderer already.
      Texture icon = *IconOf(pPainted, items[k]);
      RestoreTexturePixels(icon);
      const Vector2 c = spots[k];
      const float half = size * 0.5f;
      std::vector<Color32>& px = texture->pixels();
      // Only the pixels the turned icon can cover.
      const auto toPixel = [](float pUnit) { return static_cast<int>((pUnit + 1.0f) * 0.5f * kSize); };
      // A turned square reaches at most 0.71 of its size from its centre, so a full size each way
      // holds it at any angle.
      const int x0 = std::max(0, toPixel(c.x - size)), x1 = std::min(kSize - 1, toPixel(c.x + size));
      const int y0 = std::max(0, toPixel(c.y - size)), y1 = std::min(kSize - 1, toPixel(c.y + size));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const Vector2 q{(static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                          (static_cast<float>(y) + 0.5f) / kSize * 2 - 1};
          const Vector2 d = q - c;
          // Projecting onto side and out undoes the icon's turn: the spot itself reads (0.5, 0.5),
          // and half a size outwards reads the icon's top edge.
          const float iu = glm::dot(d, side) / size + 0.5f, iv = glm::dot(d, out) / size + 0.5f;
          if (iu < 0 || iu > 1 || iv < 0 || iv > 1 || std::abs(glm::dot(d, side)) > half * 1.01f) continue;
          const Color src = Sample(icon, iu, iv);
          if (src.a <= 0.0f) continue;
          Color32& dst = px[static_cast<size_t>(y * kSize + x)];
          const Color under = ToColor(dst);
          dst = ToColor32({src.r * src.a + under.r * (1 - src.a), src.g * src.a + under.g * (1 - src.a),
                           src.b * src.a + under.b * (1 - src.a), std::max(under.a, src.a)});
        }
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    // The counterclockwise side of segment i, so n lines draw each border once. They start at
    // 0.12, under the hub of 0.13 painted later.
    const float edge = centreOf(i) + step * 0.5f;
    const Vector2 d{std::cos(edge), std::sin(edge)};
    p.Capsule(d * 0.12f, d * 0.9f, 0.008f, {1, 1, 1, 0.9f});
  }
  p.Ring({0, 0}, 0.92f, 0.03f, {0.85f, 0.65f, 0.2f, 1});
  for (int i = 0; i < 18; ++i) {
    // Studs 20 degrees apart, shifted by a quarter step, 10 degrees with nine segments. They span
    // 0.937 to 0.973, between the gold ring and the edge of the disc.
    const float a = static_cast<float>(i) * kPi / 9.0f + step * 0.25f;
    p.Disc({0.955f * std::cos(a), 0.955f * std::sin(a)}, 0.018f, {1.0f, 0.85f, 0.35f, 1});
  }
  p.Disc({0, 0}, 0.13f, {0.85f, 0.65f, 0.2f, 1});
  p.Disc({0, 0}, 0.09f, {1.0f, 0.85f, 0.35f, 1});
  texture->MarkDirty();
  // The store may be captured by reference because it is a static, but the kinds are copied, as
  // the caller's list may be gone when the wheel is painted again.
  DrawOnly(*texture, [&pPainted, pKinds] { return MakeWheel(pPainted, pKinds); });
  return texture;
}

std::shared_ptr<Texture> MakePointer() {
  auto texture = std::make_shared<Texture>(128, 128, "RewardWheelPointer");
  texture->Fill({0, 0, 0, 0});
  Painter p(*texture);
  // Pointing down, at the segment under it.
  p.Triangle({-0.62f, 0.75f}, {0.62f, 0.75f}, {0, -0.85f}, kWhite);
  // A smaller triangle inside the white one, which shows round it as a border.
  p.Triangle({-0.45f, 0.62f}, {0.45f, 0.62f}, {0, -0.6f}, {0.9f, 0.15f, 0.15f, 1});
  DrawOnly(*texture, MakePointer);
  return texture;
}

std::shared_ptr<Texture> MakeArrow() {
  auto texture = std::make_shared<Texture>(128, 128, "TutorialArrow");
  texture->Fill({0, 0, 0, 0});
  Painter p(*texture);
  // Pointing right (+x); the scene turns it.
  const Color outline{0.1f, 0.1f, 0.1f, 1}, fill{1.0f, 0.82f, 0.2f, 1};
  p.Triangle({0.05f, 0.72f}, {0.95f, 0}, {0.05f, -0.72f}, outline);
  // The shaft runs on to x = 0.12, past the head's base at 0.05, so the outline has no seam.
  p.Box({-0.4f, 0}, {0.52f, 0.28f}, 0, 0.06f, outline);
  p.Triangle({0.13f, 0.55f}, {0.8f, 0}, {0.13f, -0.55f}, fill);
  p.Box({-0.38f, 0}, {0.44f, 0.18f}, 0, 0.04f, fill);
  DrawOnly(*texture, MakeArrow);
  return texture;
}

const std::shared_ptr<Texture>& WheelOf(Painted& pPainted, const std::vector<int>& pKinds) {
  std::shared_ptr<Texture>& wheel = pPainted.wheels[pKinds];
  // MakeWheel adds to the icons but not to the wheels, so this entry is left alone while it is
  // being filled.
  if (!wheel) wheel = MakeWheel(pPainted, pKinds);
  return wheel;
}
const std::shared_ptr<Texture>& PointerOf(Painted& pPainted) {
  if (!pPainted.pointer) pPainted.pointer = MakePointer();
  return pPainted.pointer;
}
const std::shared_ptr<Texture>& ArrowOf(Painted& pPainted) {
  if (!pPainted.arrow) pPainted.arrow = MakeArrow();
  return pPainted.arrow;
}

}  // namespace

void PaintAhead(std::vector<int> pPrizeKinds) {
  Painted& painted = Finished();
  painted.ahead = WorkerQueue::Shared()->Run([&painted, kinds = std::move(pPrizeKinds)] {
    WheelOf(painted, kinds);  // paints the icons on it too
    for (Icon icon : {Icon::VITAMIN, Icon::TROPHY, Icon::LEADERBOARD, Icon::SHOP, Icon::CLOVER}) IconOf(painted, icon);
    PointerOf(painted);
    ArrowOf(painted);
  });
}

std::shared_ptr<Texture> TutorialArrow() { return ArrowOf(Finished()); }

// Hands out shared ownership of the stored texture, so repeated calls for a kind return the same
// object.
std::shared_ptr<Texture> IconTexture(Icon pIcon) { return IconOf(Finished(), pIcon); }

std::shared_ptr<Texture> WheelDisc(const std::vector<int>& pPrizeKinds) { return WheelOf(Finished(), pPrizeKinds); }

std::shared_ptr<Texture> WheelPointer() { return PointerOf(Finished()); }

}  // namespace pebble::SceneRewardTextures
