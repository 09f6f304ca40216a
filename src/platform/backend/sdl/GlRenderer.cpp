/*
 * Draws a scene with OpenGL ES 3. Init checks the context, builds the programs, bakes the font and
 * creates the buffers; until it has succeeded, Draw returns at once. Each Draw sorts the scene's
 * enabled components into lists, draws the world once per camera and then lays the canvases over
 * the whole drawable. It also remembers the framebuffer it found bound, which is the one
 * ReadPixels reads. The GL context has to be current for all of this, the destructor included.
 */
#include "platform/backend/sdl/GlRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Engine.h"
#include "platform/backend/sdl/GlRendererImpl.h"
#include "platform/canvas/Canvas.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace pebble {

GlRenderer::GlRenderer() : _Impl(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  // Init sets ready as its last step and deletes the programs itself when the font fails, so there
  // is nothing to free here before that.
  if (!_Impl->ready) return;
  gl::DeletePrograms(_Impl->programs);
  _Impl->textures.Release();
  _Impl->meshes.Release();
  _Impl->worldStream.Release();
  _Impl->uiStream.Release();
  _Impl->font.Release();
}

bool GlRenderer::Init(std::string* pError) {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  // An ES context reports a string such as "OpenGL ES 3.2 ...", which gives major 3; a desktop one
  // starts with its number, does not match and is refused.
  if (!version || std::sscanf(version, "OpenGL ES %d", &major) != 1 || major < 3) {
    if (pError) *pError = std::string("needs an OpenGL ES 3.0 context, found '") + (version ? version : "none") + "'";
    return false;
  }
  Impl& r = *_Impl;
  if (!gl::CompilePrograms(r.programs, pError)) return false;
  if (!r.font.Bake(kFontPath, pError)) {
    gl::DeletePrograms(r.programs);
    if (pError) *pError += " (the fonts-dejavu-core package provides it)";
    return false;
  }
  r.font.Publish(*Font::Default());
  r.textures.Create();
  r.worldStream.Create();
  r.uiStream.Create();
  r.ready = true;
  return true;
}

void GlRenderer::Impl::Gather(const Scene& pScene) {
  // The lists hold raw pointers into the scene, so they are refilled for each Draw and mean
  // nothing once the scene has changed.
  cameras.clear();
  light = nullptr;
  renderers.clear();
  particleSystems.clear();
  glyphTexts.clear();
  canvases.clear();
  // Inactive objects and their subtrees are skipped by the walk itself.
  pScene.ForEachComponent([this](Component& pComponent) {
    if (!pComponent.enabled()) return;
    if (auto* renderer = dynamic_cast<const MeshRenderer*>(&pComponent)) {
      renderers.push_back(renderer);
    } else if (auto* particles = dynamic_cast<const ParticleSystem*>(&pComponent)) {
      particleSystems.push_back(particles);
    } else if (auto* text = dynamic_cast<const TextMesh*>(&pComponent)) {
      glyphTexts.push_back(text);
    } else if (auto* canvas = dynamic_cast<const Canvas*>(&pComponent)) {
      canvases.push_back(canvas);
    } else if (auto* camera = dynamic_cast<Camera*>(&pComponent)) {
      cameras.push_back(camera);
    } else if (auto* l = dynamic_cast<const Light*>(&pComponent)) {
      // The first enabled light in scene order wins; later ones are ignored.
      if (!light) light = l;
    }
  });
  // Lower depths draw first, so a higher one lands on top; the stable sort leaves cameras of equal
  // depth in scene order.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Equal orders keep scene order, so a later canvas draws over an earlier one.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void GlRenderer::Draw(const Scene& pScene, int pDrawableWidth, int pDrawableHeight) {
  Impl& r = *_Impl;
  if (!r.ready || pDrawableWidth <= 0 || pDrawableHeight <= 0) return;
  _Stats = Stats{};
  // The target need not be framebuffer 0; ReadPixels binds this same one again later.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &r.target);
  r.time = Engine::Exists() ? Time::timeSinceLevelLoad() : 0.0f;
  r.Gather(pScene);

  const Vector2 screen{static_cast<float>(pDrawableWidth), static_cast<float>(pDrawableHeight)};
  // Scissor and write masks also limit glClear, so state left over from other drawing would leave
  // parts of the target uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  // Clockwise fronts, as the engine winds them; culling stays off, so gl_FrontFacing only flips lit normals.
  glFrontFace(GL_CW);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Whatever no camera covers is black, as on a phone with a letterboxed view.
  const bool covered = !r.cameras.empty() && r.cameras.front()->clearColor &&
                       r.cameras.front()->PixelRect(screen) == Rect(0, 0, screen.x, screen.y);
  // The full clear is skipped only when the first camera clears the colour and its rectangle is
  // exactly the screen, since that camera's own clear then does the work.
  if (!covered) {
    glViewport(0, 0, pDrawableWidth, pDrawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
  }
  for (const Camera* camera : r.cameras) r.DrawCamera(*camera, screen, _Stats);
  // Cameras may have narrowed the viewport to their own rectangles; the canvases need the whole
  // drawable.
  glViewport(0, 0, pDrawableWidth, pDrawableHeight);
  r.DrawCanvases(screen, _Stats);
  glBindVertexArray(0);
  glUseProgram(0);

  // Copies of textures and meshes the scene has let go of (a reload) are freed now and then.
  if (++r.frames % 120 == 0) {
    r.textures.Collect();
    r.meshes.Collect();
  }
  // Read after drawing, because the caches upload a changed texture or mesh at the moment it is
  // asked for.
  _Stats.textureUploads = r.textures.uploads();
  _Stats.meshUploads = r.meshes.uploads();
}

void GlRenderer::Finish() { glFinish(); }

// Returns tightly packed RGBA, four bytes a pixel, top row first, or an empty vector for a size of
// zero or less.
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
  // Rows trade places in pairs from the outside in: with a height of 5, rows 0 and 4 and rows 1
  // and 3 swap, and row 2 stays.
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
