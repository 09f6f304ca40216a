#include "platform/backend/gl/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/backend/gl/GlRendererImpl.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pebble {

namespace {

// The faces' files, where the build found them (fonts.cmake), in TextFace's order.
gl::FontFiles FontFiles() { return {PEBBLE_BODY_FONT, PEBBLE_DISPLAY_FONT}; }
// Their atlas as the build baked it into the pack (tools/fonts); empty where there is none.
std::filesystem::path BakedFontFile() { return Assets::Find("Fonts/text", {".atlas"}).value_or(""); }

}  // namespace

GlRenderer::GlRenderer() : _Impl(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  if (!_Impl->ready) return;
  gl::DeletePrograms(_Impl->programs);
  gl::DeletePrograms(_Impl->veiledPrograms);
  _Impl->textures.Release();
  _Impl->meshes.Release();
  _Impl->worldStream.Release();
  _Impl->uiStream.Release();
  _Impl->particleBuffer.Release();
  _Impl->font.Release();
  _Impl->ReleaseWorldTarget();
}

bool GlRenderer::Init(std::string* pError) {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  if (!version || std::sscanf(version, "OpenGL ES %d", &major) != 1 || major < 3) {
    if (pError) *pError = std::string("needs an OpenGL ES 3.0 context, found '") + (version ? version : "none") + "'";
    return false;
  }
  Impl& r = *_Impl;
  if (!gl::CompilePrograms(r.programs, pError)) return false;
  if (!r.font.Bake(FontFiles(), BakedFontFile(), pError)) {
    gl::DeletePrograms(r.programs);
    if (pError) *pError += " (the fonts-dosis and fonts-dejavu-core packages provide them)";
    return false;
  }
  for (const TextFace face : {TextFace::BODY, TextFace::DISPLAY}) r.font.Publish(face, *Font::Of(face));
  r.textures.Create();
  r.worldStream.Create();
  r.uiStream.Create();
  r.particleBuffer.Create();
  r.ready = true;
  return true;
}

void GlRenderer::PrepareAhead() { gl::FontAtlas::BakeAhead(FontFiles(), BakedFontFile()); }

void GlRenderer::Impl::Gather(const Scene& pScene) {
  cameras.clear();
  light = nullptr;
  renderers.clear();
  particleSystems.clear();
  glyphTexts.clear();
  canvases.clear();
  // Inactive objects and their subtrees are skipped by the walk itself.
  pScene.ForEachComponent([this](Component& pComponent) {
    if (!pComponent.enabled()) return;
    if (const auto* renderer = dynamic_cast<const MeshRenderer*>(&pComponent)) {
      renderers.push_back(renderer);
    } else if (const auto* particles = dynamic_cast<const ParticleSystem*>(&pComponent)) {
      particleSystems.push_back(particles);
    } else if (const auto* text = dynamic_cast<const TextMesh*>(&pComponent)) {
      glyphTexts.push_back(text);
    } else if (const auto* canvas = dynamic_cast<const Canvas*>(&pComponent)) {
      canvases.push_back(canvas);
    } else if (auto* camera = dynamic_cast<Camera*>(&pComponent)) {
      cameras.push_back(camera);
    } else if (const auto* l = dynamic_cast<const Light*>(&pComponent)) {
      if (!light) light = l;
    }
  });
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Equal orders keep scene order, so a later canvas draws over an earlier one.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

namespace {

// Warming takes no more than this of a frame (one compile can still take longer; it is out of sight either way).
constexpr double kWarmBudgetSeconds = 0.004;
// Once everything is warm the scene is looked over again this often, for objects made since.
constexpr uint64_t kWarmLookEvery = 60;
// Screens from this many pixels up lay a dimming backdrop over the world in its own pass.
constexpr double kVeilMinPixels = 1.5e6;

uint64_t WarmKey(const void* pProgram, uint64_t pState, uint64_t pTexture) {
  uint64_t h = reinterpret_cast<uintptr_t>(pProgram);
  h ^= (pState + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
  h ^= (pTexture + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
  return h;
}

}  // namespace

void GlRenderer::Impl::MakeVeiledPrograms() {
  if (veiling != Veiling::PENDING) return;
  std::string why;
  switch (gl::CompileNextVeiled(veiledPrograms, &why)) {
    case gl::VeiledCompile::MORE:
      break;
    case gl::VeiledCompile::DONE:
      veiling = Veiling::READY;
      warmedAtLoad = 0;  // and warmed in the frames that follow
      break;
    case gl::VeiledCompile::FAILED:
      veiling = Veiling::FAILED;
      Log::Error("dimming backdrops stay layers of their own: " + why);
      break;
  }
}

bool GlRenderer::Impl::Warmed(uint64_t pKey) const {
  pKey ^= (static_cast<uint64_t>(warmingInto) + 1) * 0x9e3779b97f4a7c15ull;
  return std::find(warmed.begin(), warmed.end(), pKey) != warmed.end();
}

bool GlRenderer::Impl::WarmOnce(uint64_t pKey) {
  if (Warmed(pKey)) return false;
  warmed.push_back(pKey ^ ((static_cast<uint64_t>(warmingInto) + 1) * 0x9e3779b97f4a7c15ull));
  return true;
}

// The first draw of a program in a new state (blending, depth writes, texture format) makes a software rasterizer
// compile a variant of it with LLVM, 10 to 30 ms. So everything the scene may show, hidden objects too (the clover
// before the first turn, bursts, weather, screens not yet open), is drawn once ahead of time into one pixel that the
// frame's clear then covers, a few items a frame; their textures and meshes go up then as well.
bool GlRenderer::Impl::Warm(const Scene& pScene, Stats& pStats) {
  const auto start = std::chrono::steady_clock::now();
  const auto spent = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > kWarmBudgetSeconds;
  };
  glViewport(0, 0, 1, 1);
  glScissor(0, 0, 1, 1);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  blending = false;
  bool complete = true;

  // A quad of streamed vertices for the programs that draw from the stream.
  worldVertices.assign(6, gl::StreamVertex{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1});
  worldStream.Upload(worldVertices);
  const auto streamed = [&](ItemKind pKind, const void* pSource, const Material& pMaterial) {
    Item item{pKind, pSource, &pMaterial, Matrix4(1.0f), 0, 0, 0.0f};
    item.count = 6;
    glDepthMask(GL_FALSE);
    DrawItem(item, pStats);
  };

  // Pictures the game holds for later (the second atlas waits for a turn that picks from it) go up now, a big one
  // over several frames.
  const auto until = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(kWarmBudgetSeconds));
  for (const std::shared_ptr<Texture>& picture : LoadedTextures()) {
    if (!complete || Warmed(WarmKey(picture.get(), 16, 0))) continue;
    if (!textures.UploadPart(picture, until)) {
      complete = false;
      continue;
    }
    WarmOnce(WarmKey(picture.get(), 16, 0));
    if (spent()) complete = false;
  }
  // Both sets of the world's programs, the veiled one once it is made, into the frame's target and the world's own.
  const GLuint window = static_cast<GLuint>(target);
  const int targets = scalingPrepared && worldTarget.framebuffer != 0 ? 2 : 1;
  for (int pass = 0; pass < targets; ++pass) {
    const GLuint into = pass == 0 ? window : worldTarget.framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, into);
    warmingInto = into;
    for (const gl::ProgramSet* set : {&programs, &veiledPrograms}) {
      if (set == &veiledPrograms && veiling != Veiling::READY) continue;
      world = set;
      SetCameraUniforms(Matrix4(1.0f), Vector3(0.0f));
      pScene.ForEachComponent(
          [&](Component& pComponent) {
            if (!complete) return;
            if (const auto* r = dynamic_cast<const MeshRenderer*>(&pComponent)) {
              const Material* m = r->drawMaterial();
              if (!m || !r->mesh || r->mesh->triangles().empty()) return;
              // A backdrop may be drawn by the sky's pass, over the camera's overlay.
              Vector2 map[3];
              if (BackdropShape(*r, *m, map)) {
                for (const Camera* c : cameras) {
                  const GLuint overlay = textures.Get(c->skyOverlay), picture = textures.Get(m->mainTexture);
                  if (!c->skyGradient || !WarmOnce(WarmKey(&world->skyBackdrop, overlay, picture))) continue;
                  glDisable(GL_DEPTH_TEST);
                  SetBlending(false);
                  worldStream.Bind();
                  glUseProgram(world->skyBackdrop.id);
                  glActiveTexture(GL_TEXTURE1);
                  glBindTexture(GL_TEXTURE_2D, picture);
                  glActiveTexture(GL_TEXTURE0);
                  glBindTexture(GL_TEXTURE_2D, overlay);
                  glDrawArrays(GL_TRIANGLES, 0, 6);
                  glEnable(GL_DEPTH_TEST);
                  if (spent()) complete = false;
                }
              }
              // A tinted picture draws opaque or fading, clear or under cloud; anything else as its material says.
              const bool drop = m->shading() == Shading::TINTED_PICTURE;
              const GLuint texture = textures.Get(m->mainTexture);
              for (const gl::Program* program : {&world->drop, &world->dropCloudy, &world->standard}) {
                if (drop == (program == &world->standard)) continue;
                for (int blend : {0, 1}) {
                  if (!drop && blend == 1) continue;
                  const uint64_t state =
                      drop ? 2 * blend + 1 : static_cast<uint64_t>(m->shading()) * 2 + m->transparent;
                  if (!WarmOnce(WarmKey(program, state, texture))) continue;
                  glDepthMask(m->transparent ? GL_FALSE : GL_TRUE);
                  forcedProgram = drop ? program : nullptr;
                  forcedBlend = drop ? blend : -1;
                  DrawItem({ItemKind::MESH, r, m, Matrix4(1.0f), 0, 0, 0.0f}, pStats);
                  forcedProgram = nullptr;
                  forcedBlend = -1;
                  if (spent()) complete = false;
                }
              }
            } else if (const auto* s = dynamic_cast<const ParticleSystem*>(&pComponent)) {
              if (!s->material) return;
              const GLuint texture = textures.Get(s->material->mainTexture);
              if (!WarmOnce(WarmKey(&world->particle, s->material->mainTexture ? 1 : 0, texture))) return;
              // One particle at the origin, in a record of its own.
              particleRecords.assign(gl::ParticleBuffer::kOctagonCorners,
                                     gl::ParticleVertex{0, 0, 0, 1, 0, 0, 0, 255, 255, 255, 255});
              particleBuffer.Upload(particleRecords);
              Item item{ItemKind::PARTICLES, s, s->material.get(), Matrix4(1.0f), 0, 0, 0.0f};
              item.count = 1;
              item.corners = gl::ParticleBuffer::kQuadCorners;
              glDepthMask(GL_FALSE);
              DrawItem(item, pStats);
              if (spent()) complete = false;
            } else if (const auto* c = dynamic_cast<const Camera*>(&pComponent)) {
              // Its sky, with the overlay a storm brings.
              const GLuint texture = textures.Get(c->skyOverlay);
              if (!c->skyGradient || !WarmOnce(WarmKey(&world->skyClouded, 0, texture))) return;
              glDisable(GL_DEPTH_TEST);
              SetBlending(false);
              worldStream.Bind();
              glActiveTexture(GL_TEXTURE0);
              for (const gl::Program* p : {&world->sky, &world->skyClouded}) {
                glUseProgram(p->id);
                glBindTexture(GL_TEXTURE_2D, texture);
                glDrawArrays(GL_TRIANGLES, 0, 6);
              }
              glEnable(GL_DEPTH_TEST);
              if (spent()) complete = false;
            } else if (const auto* t = dynamic_cast<const TextMesh*>(&pComponent)) {
              const Renderer* holder = t->gameObject().GetComponent<Renderer>();
              const Material* m = holder ? holder->drawMaterial() : nullptr;
              if (!m) return;
              const GLuint gradient = textures.Get(m->GetTexture("_GradientTex"));
              if (!WarmOnce(WarmKey(&world->glyph, 0, gradient))) return;
              worldStream.Bind();
              streamed(ItemKind::GLYPHS, t, *m);
              if (spent()) complete = false;
            }
          },
          true);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, window);
  warmingInto = window;
  world = &programs;

  // The canvas programs over plain colour, the font and every picture a canvas shows, as the UI pass draws them
  // (a texture's filtering and wrapping are part of a variant too).
  if (complete) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    blending = true;
    uiStream.Upload(worldVertices);
    const auto ui = [&](const gl::Program& pProgram, GLuint pTexture) {
      if (!complete || !WarmOnce(WarmKey(&pProgram, 8, pTexture))) return;
      glUseProgram(pProgram.id);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, pTexture);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      if (spent()) complete = false;
    };
    for (const gl::Program* p : {&programs.uiImage, &programs.uiShape, &programs.uiFill, &programs.uiText}) {
      ui(*p, textures.Get(nullptr));
      ui(*p, font.texture());
    }
    if (scalingPrepared && worldTarget.color && WarmOnce(WarmKey(&programs.stretch, 0, worldTarget.color))) {
      glDisable(GL_BLEND);
      // Filtered and not: the sampler's state is part of a software rasterizer's variant.
      const bool filtered = worldFiltered;
      for (const bool f : {!filtered, filtered}) {
        worldFiltered = f;
        StretchWorld({1, 1}, {1, 1}, pStats);
      }
      glEnable(GL_BLEND);
      glViewport(0, 0, 1, 1);
    }
    pScene.ForEachComponent(
        [&](Component& pComponent) {
          std::shared_ptr<Texture> picture;
          if (const auto* image = dynamic_cast<const Image*>(&pComponent)) picture = image->sprite;
          if (const auto* raw = dynamic_cast<const RawImage*>(&pComponent)) picture = raw->texture;
          if (!picture) return;
          const GLuint texture = textures.Get(picture);
          ui(programs.uiImage, texture);
          ui(programs.uiFill, texture);
        },
        true);
  }
  worldVertices.clear();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  blending = false;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  return complete;
}

void GlRenderer::Draw(const Scene& pScene, int pDrawableWidth, int pDrawableHeight, float pSceneTime) {
  Impl& r = *_Impl;
  if (!r.ready || pDrawableWidth <= 0 || pDrawableHeight <= 0) return;
  _Stats = Stats{};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &r.target);
  r.time = pSceneTime;
  r.Gather(pScene);

  const Vector2 screen{static_cast<float>(pDrawableWidth), static_cast<float>(pDrawableHeight)};
  // Below 1 the cameras draw into the world target at its size, in whole pixels (an aspect off by under half a
  // pixel's share); the canvases still lay out against the screen.
  const bool scaled = r.worldScale < 1.0f;
  const int worldWidth =
      scaled ? std::max(1, static_cast<int>(std::lround(pDrawableWidth * r.worldScale))) : pDrawableWidth;
  const int worldHeight =
      scaled ? std::max(1, static_cast<int>(std::lround(pDrawableHeight * r.worldScale))) : pDrawableHeight;
  const Vector2 worldScreen{static_cast<float>(worldWidth), static_cast<float>(worldHeight)};
  _Stats.worldWidth = worldWidth;
  _Stats.worldHeight = worldHeight;
  if (r.scalingPrepared || scaled) r.SizeWorldTarget(scaled ? worldWidth : 1, scaled ? worldHeight : 1);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  // Clockwise fronts, as the engine winds them; culling stays off, so gl_FrontFacing only flips lit normals.
  glFrontFace(GL_CW);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // A full-screen layer costs a software rasterizer little on a small screen (0.1 ms at 540 x 960), and the veiled
  // programs hold 3 MB: they are made for large screens only.
  const bool veilPays = static_cast<double>(pDrawableWidth) * pDrawableHeight >= kVeilMinPixels;
  // After the first frame, which has its own to draw; the pixel warmed into is cleared just below.
  const size_t warmedBefore = r.warmed.size();
  if (r.frames > 0 && (r.warmedAtLoad == 0 || r.frames % kWarmLookEvery == 0)) {
    r.warmedAtLoad = r.Warm(pScene, _Stats) ? r.frames : 0;
  } else if (r.warmedAtLoad != 0 && veilPays) {
    _Stats.firstDraws += r.veiling == Impl::Veiling::PENDING;
    r.MakeVeiledPrograms();
  }
  _Stats.firstDraws += static_cast<int>(r.warmed.size() - warmedBefore) + (r.frames == 0);
  if (scaled) glBindFramebuffer(GL_FRAMEBUFFER, r.worldTarget.framebuffer);
  // Whatever no camera covers is black, as on a phone with a letterboxed view.
  const bool covered = !r.cameras.empty() && r.cameras.front()->clearColor &&
                       r.cameras.front()->PixelRect(worldScreen) == Rect(0, 0, worldScreen.x, worldScreen.y);
  r.BuildCanvases(screen);
  // Only over a world that covers the screen: a letterbox's black stays black.
  r.FoldVeils(covered && veilPays, _Stats);
  if (!covered) {
    glViewport(0, 0, worldWidth, worldHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
  }
  using Part = Impl::ViewPart;
  for (const Camera* camera : r.cameras) r.DrawCamera(*camera, worldScreen, _Stats, scaled ? Part::WORLD : Part::ALL);
  if (scaled) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(r.target));
    r.StretchWorld(worldScreen, screen, _Stats);
    for (const Camera* camera : r.cameras) r.DrawCamera(*camera, screen, _Stats, Part::ATTACHED);
  }
  glViewport(0, 0, pDrawableWidth, pDrawableHeight);
  r.DrawCanvases(screen, _Stats);
  glBindVertexArray(0);
  glUseProgram(0);

  // Copies of textures and meshes the scene has let go of (a reload) are freed now and then.
  if (++r.frames % 120 == 0) {
    r.textures.Collect();
    r.meshes.Collect();
  }
  _Stats.textureUploads = r.textures.uploads();
  _Stats.meshUploads = r.meshes.uploads();
}

void GlRenderer::Finish() { glFinish(); }

void GlRenderer::SetWorldScale(float pScale) {
  _Impl->worldScale = std::isfinite(pScale) ? std::clamp(pScale, 0.5f, 1.0f) : 1.0f;
}

float GlRenderer::worldScale() const { return _Impl->worldScale; }

void GlRenderer::SetEffects(float pParticleShare, bool pFiltered) {
  _Impl->particleShare = std::isfinite(pParticleShare) ? std::clamp(pParticleShare, 0.0f, 1.0f) : 1.0f;
  _Impl->worldFiltered = pFiltered;
}

void GlRenderer::PrepareWorldScaling() {
  if (_Impl->scalingPrepared) return;
  _Impl->scalingPrepared = true;
  _Impl->warmedAtLoad = 0;  // looked over again, into the world target
}

void GlRenderer::Impl::SizeWorldTarget(int pWidth, int pHeight) {
  if (worldTarget.framebuffer && worldTarget.width >= pWidth && worldTarget.height >= pHeight) return;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  if (!worldTarget.framebuffer) {
    glGenFramebuffers(1, &worldTarget.framebuffer);
    glGenTextures(1, &worldTarget.color);
    glGenRenderbuffers(1, &worldTarget.depth);
    glBindTexture(GL_TEXTURE_2D, worldTarget.color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    targetFiltered = true;
  }
  worldTarget.width = std::max(worldTarget.width, pWidth);
  worldTarget.height = std::max(worldTarget.height, pHeight);
  glBindTexture(GL_TEXTURE_2D, worldTarget.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, worldTarget.width, worldTarget.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glBindRenderbuffer(GL_RENDERBUFFER, worldTarget.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, worldTarget.width, worldTarget.height);
  glBindFramebuffer(GL_FRAMEBUFFER, worldTarget.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, worldTarget.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, worldTarget.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void GlRenderer::Impl::ReleaseWorldTarget() {
  if (!worldTarget.framebuffer) return;
  glDeleteFramebuffers(1, &worldTarget.framebuffer);
  glDeleteTextures(1, &worldTarget.color);
  glDeleteRenderbuffers(1, &worldTarget.depth);
  worldTarget = WorldTarget{};
}

void GlRenderer::Impl::StretchWorld(Vector2 pUsed, Vector2 pScreen, Stats& pStats) {
  const Vector2 size{static_cast<float>(worldTarget.width), static_cast<float>(worldTarget.height)};
  glViewport(0, 0, static_cast<GLsizei>(pScreen.x), static_cast<GLsizei>(pScreen.y));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  blending = false;
  glUseProgram(programs.stretch.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, worldTarget.color);
  if (targetFiltered != worldFiltered) {
    targetFiltered = worldFiltered;
    const GLint filter = worldFiltered ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
  // Filtered, the corners read the used part's corner texels at their centres, so the filter never reaches the
  // unused rest; unfiltered, the used part's own edges, so every texel covers the same whole pixels.
  const float inset = worldFiltered ? 0.5f : 0.0f;
  glUniform4f(programs.stretch.mainST, inset / size.x, inset / size.y, (pUsed.x - inset) / size.x,
              (pUsed.y - inset) / size.y);
  glBindVertexArray(0);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++pStats.drawCalls;
}

std::vector<uint8_t> GlRenderer::ReadPixels(int pWidth, int pHeight) {
  if (pWidth <= 0 || pHeight <= 0) return {};
  const size_t row = static_cast<size_t>(pWidth) * 4;
  std::vector<uint8_t> pixels(row * static_cast<size_t>(pHeight));
  GLint previous = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(_Impl->target));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pWidth, pHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  // GL reads bottom row first; pictures on disk start at the top.
  std::vector<uint8_t> swap(row);
  for (int y = 0; y < pHeight / 2; ++y) {
    uint8_t* a = &pixels[static_cast<size_t>(y) * row];
    uint8_t* b = &pixels[static_cast<size_t>(pHeight - 1 - y) * row];
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // The sky is opaque; a blended edge must not make the picture see-through.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

}  // namespace pebble
