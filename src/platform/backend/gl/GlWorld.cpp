// The world pass: one camera's meshes, particle billboards and glyph texts, opaque then transparent.
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backend/gl/GlRendererImpl.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

namespace pebble {

namespace {

// Enough ambient that the pictures stay readable at night, plus a share of the sun's colour so day and night
// still differ; the diffuse term is scaled so that noon on a face-up leaf comes to about 1.
constexpr float kAmbientFloor = 0.45f;
constexpr float kAmbientFromLight = 0.2f;
constexpr float kDiffuse = 0.55f;
// A particle streaks along its on-screen motion by the distance it covers in this many seconds (rain reads as
// rain, sparks as sparks); slow particles stay round.
constexpr float kStreakSeconds = 0.035f;
// Round particles of a system whose particles start this big or bigger (mist) are drawn as octagons round their disc:
// a triangle round it would be blended pixels for nothing, 1.6 times the disc's octagon.
constexpr float kOctagonSize = 1.0f;
// The corners, in the particle's half sizes, counter-clockwise: a triangle and an octagon whose edges touch the unit
// disc, and a quad from the bottom left.
constexpr float kSqrt3 = 1.7320508f;
const float kTriangleCorners[6] = {-kSqrt3, -1, kSqrt3, -1, 0, 2};
const float kQuadCorners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
const std::array<float, 16> kOctagonCorners = [] {
  constexpr float kReach = 1.0823922f;  // 1 / cos(22.5 degrees)
  std::array<float, 16> c{};
  for (int k = 0; k < 8; ++k) {
    const float a = (static_cast<float>(k) + 0.5f) * (kPi / 4);
    c[2 * k] = kReach * std::cos(a);
    c[2 * k + 1] = kReach * std::sin(a);
  }
  return c;
}();

uint8_t Unorm8(float pValue) { return static_cast<uint8_t>(std::lround(std::clamp(pValue, 0.0f, 1.0f) * 255.0f)); }
// The sky: the camera's background as a vertical gradient, darker at the top where the HUD's texts sit, and dimmed
// towards the light's colour, so the night sky is a deep blue rather than the day's. The floor keeps some of the
// sky's own colour in the darkest light.
constexpr float kSkyTop = 0.82f;
constexpr float kSkyBottom = 1.12f;
constexpr float kSkyFromLight = 0.65f;
// Glyph texts lay out unwrapped in a box far larger than any text, placed so its anchor point is the origin.
constexpr float kGlyphBox = 2e4f;

// Line alignment for each TextMeshAnchor, in its order.
constexpr TextAnchor kGlyphAlignments[] = {TextAnchor::UPPER_LEFT,  TextAnchor::UPPER_CENTER,  TextAnchor::UPPER_RIGHT,
                                           TextAnchor::MIDDLE_LEFT, TextAnchor::MIDDLE_CENTER, TextAnchor::MIDDLE_RIGHT,
                                           TextAnchor::LOWER_LEFT,  TextAnchor::LOWER_CENTER,  TextAnchor::LOWER_RIGHT};

Color ColorOr(const Material& pMaterial, const char* pName, Color pFallback) {
  return pMaterial.HasColor(pName) ? pMaterial.GetColor(pName) : pFallback;
}

void SetColor(GLint pLocation, Color pColor) {
  if (pLocation >= 0) glUniform4f(pLocation, pColor.r, pColor.g, pColor.b, pColor.a);
}

float CloudOf(const Material& pMaterial) {
  return pMaterial.HasFloat("_CloudSlider") ? pMaterial.GetFloat("_CloudSlider") : 1.0f;
}

// A blended piece this faint changes no pixel of an 8-bit target: what its colours (under twice its alpha, lit or
// doubled by a particle tint) add, and what its alpha takes, stay under half a step.
constexpr float kInvisibleAlpha = 1.0f / 1024.0f;
bool Invisible(const Material& pMaterial) {
  float alpha = pMaterial.color().a;
  if (pMaterial.shading() == Shading::PARTICLE)
    alpha *= 2 * ColorOr(pMaterial, "_TintColor", {0.5f, 0.5f, 0.5f, 0.5f}).a;
  return alpha < kInvisibleAlpha;
}

const gl::Program& ProgramFor(const gl::ProgramSet& pSet, const Material& pMaterial) {
  switch (pMaterial.shading()) {
    case Shading::TINTED_PICTURE:
      return CloudOf(pMaterial) < 0.999f ? pSet.dropCloudy : pSet.drop;
    case Shading::UNLIT:
    case Shading::PARTICLE:
      return pSet.unlit;
    case Shading::GLYPH_MESH:
      return pSet.glyphMesh;
    case Shading::STANDARD:
      break;
  }
  return pSet.standard;
}

}  // namespace

bool GlRenderer::Impl::BackdropShape(const MeshRenderer& pRenderer, const Material& pMaterial, Vector2 (&pUv)[3]) {
  if (pMaterial.shading() != Shading::UNLIT || !pMaterial.transparent || !pMaterial.mainTexture || !pRenderer.mesh)
    return false;
  const Mesh& mesh = *pRenderer.mesh;
  const std::vector<Vector3>& v = mesh.vertices();
  const std::vector<Vector2>& uv = mesh.uv();
  if (v.size() != 4 || uv.size() != 4) return false;
  for (const Color& c : mesh.colors()) {
    if (c.r < 1.0f || c.g < 1.0f || c.b < 1.0f || c.a < 1.0f) return false;
  }
  const Vector3 lo = mesh.bounds().min(), hi = mesh.bounds().max();
  for (const Vector3& p : v) {
    const auto either = [](float pX, float pA, float pB) { return pX == pA || pX == pB; };
    if (!either(p.x, lo.x, hi.x) || !either(p.y, lo.y, hi.y) || p.z != lo.z) return false;
  }
  // From the three corners that differ from the first along x, y and both.
  const auto corner = [&](bool pX, bool pY) {
    for (size_t i = 0; i < 4; ++i) {
      if ((v[i].x == hi.x) == pX && (v[i].y == hi.y) == pY) return i;
    }
    return size_t{4};
  };
  const size_t a = corner(false, false), b = corner(true, false), c = corner(false, true), d = corner(true, true);
  if (a == 4 || b == 4 || c == 4 || d == 4 || hi.x <= lo.x || hi.y <= lo.y) return false;
  pUv[1] = (uv[b] - uv[a]) / (hi.x - lo.x);
  pUv[2] = (uv[c] - uv[a]) / (hi.y - lo.y);
  pUv[0] = uv[a] - lo.x * pUv[1] - lo.y * pUv[2];
  return glm::length(uv[d] - (pUv[0] + hi.x * pUv[1] + hi.y * pUv[2])) < 1e-4f;
}

void GlRenderer::Impl::SetCameraUniforms(const Matrix4& pViewProj, Vector3 pCameraPos, Quaternion pCameraRotation) {
  Vector3 toLight{0, 1, 0}, lightColor{0, 0, 0}, ambient{1, 1, 1};
  if (light) {
    toLight = -glm::normalize(light->direction());
    lightColor = Vector3(light->color.r, light->color.g, light->color.b) * light->intensity;
    ambient = Vector3(kAmbientFloor) + kAmbientFromLight * lightColor;
    lightColor *= kDiffuse;
  }
  for (const gl::Program* p : {&world->standard, &world->unlit, &world->drop, &world->dropCloudy, &world->glyph,
                               &world->glyphMesh, &world->particle, &world->particleTextured}) {
    glUseProgram(p->id);
    if (p->viewProj >= 0) glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(pViewProj));
    if (p->cameraPos >= 0) glUniform3fv(p->cameraPos, 1, glm::value_ptr(pCameraPos));
    if (p->lightDir >= 0) glUniform3fv(p->lightDir, 1, glm::value_ptr(toLight));
    if (p->lightColor >= 0) glUniform3fv(p->lightColor, 1, glm::value_ptr(lightColor));
    if (p->ambient >= 0) glUniform3fv(p->ambient, 1, glm::value_ptr(ambient));
    if (p->time >= 0) glUniform1f(p->time, time);
  }
  const Vector3 right = pCameraRotation * Vector3(1, 0, 0), up = pCameraRotation * Vector3(0, 1, 0);
  const Vector3 forward = pCameraRotation * Vector3(0, 0, 1);
  for (const gl::Program* p : {&world->particle, &world->particleTextured}) {
    glUseProgram(p->id);
    glUniform3fv(p->right, 1, glm::value_ptr(right));
    glUniform3fv(p->up, 1, glm::value_ptr(up));
    glUniform3fv(p->forward, 1, glm::value_ptr(forward));
    glUniform1f(p->streakSeconds, kStreakSeconds);
  }
}

void GlRenderer::Impl::DrawCamera(const Camera& pCamera, Vector2 pScreen, Stats& pStats, ViewPart pPart) {
  const Rect px = pCamera.PixelRect(pScreen);
  const GLint x = static_cast<GLint>(std::lround(px.x)), y = static_cast<GLint>(std::lround(px.y));
  const GLsizei w = static_cast<GLsizei>(std::lround(px.xMax())) - x;
  const GLsizei h = static_cast<GLsizei>(std::lround(px.yMax())) - y;
  if (w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // The sky covers every pixel of the view with opaque colour: clearing the colour first would be a pass for nothing.
  const bool sky = pCamera.clearColor && pCamera.skyGradient && pPart != ViewPart::ATTACHED;
  const Matrix4 viewProj = pCamera.ProjectionMatrix(pScreen) * pCamera.ViewMatrix();
  const GameObject& view = pCamera.gameObject();
  const auto inPart = [&](const Component& pComponent) {
    if (!pCamera.Draws(pComponent.gameObject(), cameras)) return false;
    if (pPart == ViewPart::ALL) return true;
    bool attached = false;
    for (const GameObject* o = &pComponent.gameObject(); o && !attached; o = o->parent()) attached = o == &view;
    return attached == (pPart == ViewPart::ATTACHED);
  };
  if (pPart == ViewPart::ATTACHED) {
    // Cleared below, once there is something to draw.
  } else if (pCamera.clearColor && !sky) {
    const Color c = Veiled(pCamera.backgroundColor);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
  } else {
    glClear(kDepthClear);
  }

  const Vector3 eye = pCamera.transform().position();
  const Vector3 forward = pCamera.transform().forward();
  const auto depthOf = [&](Vector3 pWorld) { return glm::dot(pWorld - eye, forward); };

  opaque.clear();
  transparent.clear();
  for (const MeshRenderer* r : renderers) {
    const Material* m = r->drawMaterial();
    if (!m || !r->mesh || r->mesh->triangles().empty() || !inPart(*r)) continue;
    // Every shader multiplies by _Color: a blended piece faded out to nothing (the intro's card once it has gone,
    // its line in the first frame of its fade) is not worth a pass over its pixels.
    if (m->transparent && Invisible(*m)) continue;
    // Out of view (the owl before and after its flight), its vertices would still be shaded and its triangles set up.
    // The mesh's own box carried into clip space: tighter than the world-axis box round it when turned.
    const Matrix4 model = r->transform().LocalToWorldMatrix();
    if (r->mesh->bounds().OutsideView(viewProj * model)) {
      ++pStats.meshesCulled;
      continue;
    }
    Item item{ItemKind::MESH,
              r,
              m,
              model,
              r->sortingOrder,
              m->renderQueue,
              depthOf(Vector3(model * Vector4(r->mesh->bounds().center, 1.0f)))};
    (m->transparent ? transparent : opaque).push_back(item);
  }
  for (const ParticleSystem* s : particleSystems) {
    if (!s->material || s->particles().empty() || !inPart(*s)) continue;
    transparent.push_back({ItemKind::PARTICLES, s, s->material.get(), Matrix4(1.0f), s->sortingOrder,
                           s->material->renderQueue, depthOf(s->transform().position())});
  }
  for (const TextMesh* t : glyphTexts) {
    const Renderer* r = t->gameObject().GetComponent<Renderer>();
    if (t->text.empty() || !r || !r->enabled() || !r->drawMaterial() || !inPart(*t)) continue;
    transparent.push_back({ItemKind::GLYPHS, t, r->drawMaterial(), t->transform().LocalToWorldMatrix(), r->sortingOrder,
                           r->drawMaterial()->renderQueue, depthOf(t->transform().position())});
  }

  if (pPart == ViewPart::ATTACHED) {
    if (opaque.empty() && transparent.empty()) {
      glDisable(GL_SCISSOR_TEST);
      return;
    }
    glClear(kDepthClear);
  }
  // Opaque front to back, so the depth test rejects hidden fragments before they are shaded.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    return a.queue != b.queue ? a.queue < b.queue : a.depth < b.depth;
  });
  // Transparent by sorting order, then queue, then back to front.
  std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.depth > b.depth;
  });

  // The sky and glyphs of this camera go up in one buffer before anything draws, its particles in another.
  backdrop = nullptr;
  const bool covered = FindCover(viewProj, eye);  // a cover hides the sky, backdrop and all
  if (sky && !covered) FindBackdrop(viewProj, eye, forward);
  worldVertices.clear();
  particleRecords.clear();
  if (sky) PushSky(pCamera, static_cast<float>(w) / static_cast<float>(h));
  for (Item& item : transparent) {
    if (item.kind == ItemKind::GLYPHS) BuildStreamed(item, pCamera);
    if (item.kind == ItemKind::PARTICLES) BuildParticles(item, viewProj, pStats);
  }
  if (!worldVertices.empty()) worldStream.Upload(worldVertices);
  if (!particleRecords.empty()) particleBuffer.Upload(particleRecords);
  HideCovered(pStats);

  if (sky && covered) {
    // The cover overwrites every pixel, but a blended one reads what lies there first: cleared pixels cost a
    // software rasterizer nothing to read (in the first frame, the untouched buffer's pages would fault twice).
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (sky && !covered) DrawSky(pCamera, pStats);
  SetCameraUniforms(viewProj, eye, pCamera.transform().rotation());
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  blending = false;
  for (const Item& item : opaque) {
    if (!item.covered) DrawItem(item, pStats);
  }
  glDepthMask(GL_FALSE);
  for (const Item& item : transparent) {
    if (!item.covered) DrawItem(item, pStats);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::Impl::FindBackdrop(const Matrix4& pViewProj, Vector3 pEye, Vector3 pForward) {
  backdrop = nullptr;
  if (transparent.empty() || transparent.front().kind != ItemKind::MESH) return;
  const Item& item = transparent.front();
  const auto& renderer = *static_cast<const MeshRenderer*>(item.source);
  Vector2 map[3];
  if (!BackdropShape(renderer, *item.material, map)) return;
  // Facing the camera, so its uvs run linearly over the screen and the sky's corners can carry them.
  const Vector3 normal = glm::cross(Vector3(item.model[0]), Vector3(item.model[1]));
  if (glm::length(normal) <= 0.0f || std::abs(glm::dot(glm::normalize(normal), pForward)) < 0.99999f) return;
  const Bounds local = renderer.mesh->bounds();
  const Vector3 onPlane = Vector3(item.model * Vector4(0, 0, local.center.z, 1));
  const float depth = glm::dot(onPlane - pEye, pForward);
  // Behind every opaque item: the blended layer would have gone over whatever lay behind it.
  for (const Item& o : opaque) {
    const Bounds b = static_cast<const MeshRenderer*>(o.source)->mesh->bounds().Transformed(o.model);
    if (glm::dot(b.center - pEye, pForward) + glm::dot(glm::abs(pForward), b.extents) >= depth) return;
  }
  // Where the rays through the view's corners meet it; all four inside, and so the whole view.
  const Matrix4 toWorld = glm::inverse(pViewProj), toLocal = glm::inverse(item.model);
  const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const Material& m = *item.material;
  for (int k = 0; k < 4; ++k) {
    const Vector4 n = toWorld * Vector4(corners[k], -1, 1), f = toWorld * Vector4(corners[k], 1, 1);
    const Vector3 from = Vector3(n) / n.w, along = Vector3(f) / f.w - from;
    const float t = glm::dot(onPlane - from, normal) / glm::dot(along, normal);
    if (!(t > 0.0f && t <= 1.0f)) return;
    const Vector3 p = Vector3(toLocal * Vector4(from + t * along, 1));
    constexpr float kSlack = 1e-4f;
    if (p.x < local.min().x - kSlack || p.x > local.max().x + kSlack || p.y < local.min().y - kSlack ||
        p.y > local.max().y + kSlack) {
      return;
    }
    backdropUv[k] = (map[0] + p.x * map[1] + p.y * map[2]) * m.mainTextureScale + m.mainTextureOffset;
  }
  backdrop = &m;
  transparent.erase(transparent.begin());
}

void GlRenderer::Impl::PushSky(const Camera& pCamera, float pAspect) {
  const Color pBackground = pCamera.backgroundColor;
  Vector3 tint{1, 1, 1};
  if (light) {
    const Color l = light->color;
    tint = Vector3(1 - kSkyFromLight) + kSkyFromLight * Vector3(l.r, l.g, l.b) * light->intensity;
  }
  const auto shade = [&](float pFactor) {
    return Color{std::min(1.0f, pBackground.r * tint.x * pFactor), std::min(1.0f, pBackground.g * tint.y * pFactor),
                 std::min(1.0f, pBackground.b * tint.z * pFactor), 1};
  };
  const Color top = shade(kSkyTop), bottom = shade(kSkyBottom);
  // In clip space, at the far plane. The overlay's tiles are square on screen, one of them centred on the view.
  const float tiles = 0.5f * pCamera.skyOverlayTiles;
  const auto vertex = [&](int pCorner, Color pColor) {
    const float x = pCorner == 1 || pCorner == 2 ? 1.0f : -1.0f, y = pCorner >= 2 ? 1.0f : -1.0f;
    const Vector2 b = backdrop ? backdropUv[pCorner] : Vector2(0);
    return gl::StreamVertex{x,        y,        1,        b.x,     b.y, 0.5f + x * pAspect * tiles, 0.5f + y * tiles,
                            pColor.r, pColor.g, pColor.b, pColor.a};
  };
  worldVertices.insert(worldVertices.end(), {vertex(0, bottom), vertex(1, bottom), vertex(2, top), vertex(0, bottom),
                                             vertex(2, top), vertex(3, top)});
}

void GlRenderer::Impl::DrawSky(const Camera& pCamera, Stats& pStats) {
  const bool clouded = pCamera.skyOverlay && pCamera.skyOverlayColor.a > 0.0f;
  const gl::Program& p = backdrop ? world->skyBackdrop : clouded ? world->skyClouded : world->sky;
  glUseProgram(p.id);
  if (backdrop) {
    SetColor(p.tint, backdrop->color());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures.Get(backdrop->mainTexture));
    ++pStats.meshesDrawn;
    ++pStats.skyBackdrops;
  }
  if (clouded || backdrop) {
    SetColor(p.color, clouded ? pCamera.skyOverlayColor : Color::Clear());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(pCamera.skyOverlay));
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  blending = false;
  worldStream.Bind();
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++pStats.drawCalls;
}

void GlRenderer::Impl::BuildStreamed(Item& pItem, const Camera& pCamera) {
  pItem.first = static_cast<GLint>(worldVertices.size());
  const auto vertex = [](Vector3 pPosition, Vector2 pExtra, Vector2 pUv, Color pColor) {
    return gl::StreamVertex{pPosition.x, pPosition.y, pPosition.z, pExtra.x, pExtra.y, pUv.x,
                            pUv.y,       pColor.r,    pColor.g,    pColor.b, pColor.a};
  };
  // Corners a (bottom-left) to d (top-left), counter-clockwise; uv and the second channel span pLo..pHi.
  const auto quad = [&](Vector3 pA, Vector3 pB, Vector3 pC, Vector3 pD, Vector2 pUvLo, Vector2 pUvHi, Vector2 pExtraLo,
                        Vector2 pExtraHi, Color pColor) {
    const gl::StreamVertex a = vertex(pA, pExtraLo, pUvLo, pColor);
    const gl::StreamVertex b = vertex(pB, {pExtraHi.x, pExtraLo.y}, {pUvHi.x, pUvLo.y}, pColor);
    const gl::StreamVertex c = vertex(pC, pExtraHi, pUvHi, pColor);
    const gl::StreamVertex d = vertex(pD, {pExtraLo.x, pExtraHi.y}, {pUvLo.x, pUvHi.y}, pColor);
    worldVertices.insert(worldVertices.end(), {a, b, c, a, c, d});
  };

  // A glyph text, laid out in its object's units around its anchor.
  const auto& text = *static_cast<const TextMesh*>(pItem.source);
  gl::TextStyle style;
  style.face = text.face;
  style.size = text.characterSize;
  style.alignment = kGlyphAlignments[static_cast<int>(text.anchor)];
  style.wrap = false;
  style.color = text.color;
  glyphs.clear();
  const Vector2 pivot = AnchorPivot(text.anchor);
  const Rect box(-pivot.x * kGlyphBox, -pivot.y * kGlyphBox, kGlyphBox, kGlyphBox);
  const Rect bounds = font.Layout(text.text, style, box, glyphs);
  // Upright and facing the camera wherever the holder turns, at the holder's place and scale, so it always reads.
  const Transform& holder = text.transform();
  const float scale = std::abs(holder.lossyScale().y);
  pItem.model = glm::translate(Matrix4(1.0f), holder.position()) * glm::mat4_cast(pCamera.transform().rotation()) *
                glm::scale(Matrix4(1.0f), Vector3(scale));
  const float bw = std::max(bounds.width, 1e-3f), bh = std::max(bounds.height, 1e-3f);
  for (const gl::GlyphQuad& g : glyphs) {
    // The second uv channel runs 0..1 across the whole text, for the gradient.
    const Vector2 extraA{(g.x0 - bounds.x) / bw, (g.y0 - bounds.y) / bh};
    const Vector2 extraC{(g.x1 - bounds.x) / bw, (g.y1 - bounds.y) / bh};
    quad({g.x0, g.y0, 0}, {g.x1, g.y0, 0}, {g.x1, g.y1, 0}, {g.x0, g.y1, 0}, {g.u0, g.v0}, {g.u1, g.v1}, extraA, extraC,
         g.color);
  }
  pItem.count = static_cast<GLsizei>(worldVertices.size()) - pItem.first;
}

void GlRenderer::Impl::BuildParticles(Item& pItem, const Matrix4& pViewProj, Stats& pStats) {
  const auto& system = *static_cast<const ParticleSystem*>(pItem.source);
  const ParticleData& data = system.particles();
  // A textured particle shows its whole square; a round one only its disc.
  pItem.corners = system.material->mainTexture                ? gl::ParticleBuffer::kQuadCorners
                  : system.main.startSize.min >= kOctagonSize ? gl::ParticleBuffer::kOctagonCorners
                                                              : gl::ParticleBuffer::kTriangleCorners;
  // Each system's records start at a whole particle of its shape, so a corner's number says which corner it is.
  const size_t corners = static_cast<size_t>(pItem.corners);
  const size_t first = (particleRecords.size() + corners - 1) / corners * corners;
  const size_t n = data.size();
  particleRecords.resize(first + n * corners);
  pItem.first = static_cast<GLint>(first);

  // The view's six planes, facing in. Weather falls over a box wider than the view (the centres of three of four
  // storm particles lie outside it), and the driver would shade every corner of each before clipping it away.
  const auto row = [&](int pRow) {
    return Vector4{pViewProj[0][pRow], pViewProj[1][pRow], pViewProj[2][pRow], pViewProj[3][pRow]};
  };
  std::array<Vector4, 6> planes;
  for (int k = 0; k < 3; ++k) {
    planes[2 * k] = row(3) + row(k);
    planes[2 * k + 1] = row(3) - row(k);
  }
  for (Vector4& plane : planes) plane /= std::max(glm::length(Vector3(plane)), 1e-12f);

  const bool local = system.main.simulationSpace == ParticleSimulationSpace::LOCAL;
  const Matrix4 toWorld = local ? system.transform().LocalToWorldMatrix() : Matrix4(1.0f);
  // A local system grows with its holder: sizes and streaks as well as places.
  const glm::mat3 turn = local ? glm::mat3(toWorld) : glm::mat3(1.0f);
  const float grow = local ? std::abs(system.transform().lossyScale().y) : 1.0f;
  const Vector3 drift = system.velocityOverLifetime.enabled ? system.velocityOverLifetime.velocity() : Vector3(0);
  // A particle's own seed picks whether it is drawn, so thinning leaves out the same ones every frame: none flickers.
  const uint32_t kept = system.budgeted && particleShare < 1.0f
                            ? static_cast<uint32_t>(std::max(0.0f, particleShare) * 16777216.0f)
                            : 1u << 24;
  gl::ParticleVertex* out = particleRecords.data() + first;
  for (size_t i = 0; i < n; ++i) {
    if (kept < 1u << 24 && (data.randomSeed[i] * 2654435761u) >> 8 >= kept) {
      ++pStats.particlesThinned;
      continue;
    }
    const float t = data.lifetime[i] > 0 ? data.age[i] / data.lifetime[i] : 1.0f;
    const Vector3 centre = Vector3(toWorld * Vector4(data.Position(i), 1.0f));
    const Vector3 velocity = turn * (data.Velocity(i) + drift);
    const float size = system.SizeAt(data.startSize[i], t) * grow;
    // No corner lies further from the centre than twice the larger half axis: the size, plus the streak.
    const float reach = size + glm::length(velocity) * kStreakSeconds;
    bool outside = false;
    for (const Vector4& plane : planes) outside |= glm::dot(Vector3(plane), centre) + plane.w < -reach;
    if (outside) continue;
    const Color c = system.ColorAt(data.startColor[i], t);
    const gl::ParticleVertex record{centre.x,   centre.y,    centre.z,    size,        velocity.x, velocity.y,
                                    velocity.z, Unorm8(c.r), Unorm8(c.g), Unorm8(c.b), Unorm8(c.a)};
    std::fill(out, out + corners, record);
    out += corners;
  }
  pItem.count = static_cast<GLsizei>(static_cast<size_t>(out - (particleRecords.data() + first)) / corners);
  particleRecords.resize(first + static_cast<size_t>(pItem.count) * corners);
}

void GlRenderer::Impl::SetBlending(bool pOn) {
  if (pOn == blending) return;
  if (pOn) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
  blending = pOn;
}

void GlRenderer::Impl::DrawItem(const Item& pItem, Stats& pStats) {
  const Material& m = *pItem.material;
  if (pItem.kind == ItemKind::PARTICLES) {
    if (pItem.count == 0) return;
    SetBlending(true);
    const gl::Program& p = m.mainTexture ? world->particleTextured : world->particle;
    glUseProgram(p.id);
    SetColor(p.tint, ColorOr(m, "_TintColor", {0.5f, 0.5f, 0.5f, 0.5f}));
    const float* corners = pItem.corners == gl::ParticleBuffer::kOctagonCorners    ? kOctagonCorners.data()
                           : pItem.corners == gl::ParticleBuffer::kTriangleCorners ? kTriangleCorners
                                                                                   : kQuadCorners;
    glUniform2fv(p.corners, pItem.corners, corners);
    glUniform1i(p.cornerCount, pItem.corners);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(m.mainTexture));
    particleBuffer.Draw(pItem.first, pItem.count, pItem.corners);
    ++pStats.drawCalls;
    pStats.particlesDrawn += pItem.count;
    return;
  }

  const gl::Program& p = pItem.kind == ItemKind::GLYPHS ? world->glyph
                         : forcedProgram                ? *forcedProgram
                                                        : ProgramFor(*world, m);
  glUseProgram(p.id);
  if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(pItem.model));
  if (p.normalMatrix >= 0) {
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(pItem.model));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
  }
  Color color = m.color();
  if (m.shading() == Shading::PARTICLE) {
    const Color tint = ColorOr(m, "_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});
    color = {2 * tint.r * color.r, 2 * tint.g * color.g, 2 * tint.b * color.b, std::min(1.0f, 2 * tint.a * color.a)};
  }
  SetColor(p.color, color);
  SetColor(p.tint, ColorOr(m, "_TintColor", Color::White()));
  SetColor(p.body, ColorOr(m, "_BodyColor", Color::White()));
  if (p.plate >= 0) {
    const Color plate = ColorOr(m, "_PlateColor", Color::White());
    glUniform4f(p.plate, plate.r, plate.g, plate.b, m.HasFloat("_PlateRadius") ? m.GetFloat("_PlateRadius") : 0.0f);
  }
  if (p.cloud >= 0) glUniform1f(p.cloud, CloudOf(m));
  if (p.mainST >= 0) {
    glUniform4f(p.mainST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
  }
  if (p.mainArea >= 0) {
    const Rect& a = m.mainTextureArea;
    glUniform4f(p.mainArea, a.x, a.y, a.width > 0.0f ? a.width : 1.0f, a.height > 0.0f ? a.height : 1.0f);
  }

  if (pItem.kind == ItemKind::GLYPHS) {
    if (pItem.count == 0) return;
    SetBlending(true);
    if (p.mainST >= 0) glUniform4f(p.mainST, 1, 1, 0, 0);
    const std::shared_ptr<Texture> gradient = m.GetTexture("_GradientTex");
    glUniform1f(p.hasGradient, gradient ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures.Get(gradient));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font.texture());
    worldStream.Bind();
    glDrawArrays(GL_TRIANGLES, pItem.first, pItem.count);
    ++pStats.drawCalls;
    ++pStats.textsDrawn;
    return;
  }

  const auto& renderer = *static_cast<const MeshRenderer*>(pItem.source);
  const gl::GpuMesh* mesh = meshes.Get(renderer.mesh);
  if (!mesh) return;
  // A drop lays its picture on an opaque plate (under cloud too), so while it is not fading it needs no blending: a
  // software rasterizer saves reading the framebuffer back under the clover's whole area.
  const bool blend = forcedBlend >= 0
                         ? forcedBlend == 1
                         : m.transparent && !((&p == &world->drop || &p == &world->dropCloudy) &&
                                              color.a * ColorOr(m, "_TintColor", Color::White()).a >= 1.0f);
  SetBlending(blend);
  if (&p == &world->glyphMesh) {
    // Glyph meshes sample the renderer's own font atlas, the one their font's metrics come from.
    const std::shared_ptr<Texture> gradient = m.GetTexture("_GradientTex");
    glUniform1f(p.hasGradient, gradient ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures.Get(gradient));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.mainTexture ? textures.Get(m.mainTexture) : font.texture());
  } else {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(m.mainTexture));
  }
  glBindVertexArray(mesh->vao);
  glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  ++pStats.drawCalls;
  ++pStats.meshesDrawn;
}

}  // namespace pebble
