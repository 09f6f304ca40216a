// The renderer's insides, shared by its world pass (GlWorld.cpp) and its UI pass (GlUi.cpp).
#pragma once

#include <GLES3/gl3.h>

#include <vector>

#include "platform/backend/gl/GlCover.h"
#include "platform/backend/gl/GlRenderer.h"
#include "platform/backend/gl/GlResources.h"
#include "platform/backend/gl/GlShaders.h"
#include "platform/backend/gl/GlText.h"
#include "platform/core/Math.h"

namespace pebble {

class Camera;
class Canvas;
class GameObject;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class TextMesh;
struct UIFrame;

// Depth always with stencil: the buffers are one packed 24 + 8 bit buffer, and clearing depth alone makes the
// software rasterizer keep the stencil bits pixel by pixel (nothing uses them).
inline constexpr GLbitfield kDepthClear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

struct GlRenderer::Impl {
  gl::ProgramSet programs;
  // The world's programs under a veil, made one a frame once the plain ones are warm; until then (or if they fail
  // to build) a screen's dimming backdrop is drawn as a layer of its own.
  gl::ProgramSet veiledPrograms;
  enum class Veiling { PENDING, READY, FAILED } veiling = Veiling::PENDING;
  const gl::ProgramSet* world = &programs;  // the set this frame's world draws with
  gl::TextureCache textures;
  gl::MeshCache meshes;
  gl::StreamBuffer worldStream;
  gl::StreamBuffer uiStream;
  gl::ParticleBuffer particleBuffer;
  gl::FontAtlas font;
  bool ready = false;
  GLint target = 0;  // the framebuffer the last frame went to
  uint64_t frames = 0;
  float time = 0;  // scene clock, for the moving clouds

  // What the scene holds this frame, in scene order.
  std::vector<Camera*> cameras;
  const Light* light = nullptr;
  std::vector<const MeshRenderer*> renderers;
  std::vector<const ParticleSystem*> particleSystems;
  std::vector<const TextMesh*> glyphTexts;
  std::vector<const Canvas*> canvases;

  // ---- World (GlWorld.cpp)
  enum class ItemKind { MESH, PARTICLES, GLYPHS };
  struct Item {
    ItemKind kind;
    const void* source;  // the MeshRenderer, ParticleSystem or TextMesh
    const Material* material;
    Matrix4 model;
    int sortingOrder;
    int queue;
    float depth;           // along the camera's forward axis
    GLint first = 0;       // streamed vertices of glyphs; a particle system's first record
    GLsizei count = 0;     // vertices of glyphs; particles
    int corners = 0;       // of each particle
    bool covered = false;  // behind a cover over the whole view: left out
  };
  std::vector<Item> opaque, transparent;
  bool blending = false;
  std::vector<gl::StreamVertex> worldVertices;
  std::vector<gl::ParticleVertex> particleRecords;
  std::vector<gl::GlyphQuad> glyphs;

  void Gather(const Scene& pScene);
  // A quad over the whole view (the intro's card) hides the camera's sky and what lies behind it: FindCover picks
  // it from the sorted items (true when there is one), HideCovered marks what it hides once the streamed items are
  // built. The first frames draw only what the card leaves visible, so a software rasterizer compiles none of the
  // world's programs for them (GlCover.cpp).
  const Item* cover = nullptr;
  size_t coverIndex = 0;  // in transparent, when it is blended
  gl::CoverPlane coverPlane;
  bool FindCover(const Matrix4& pViewProj, Vector3 pEye);
  void HideCovered(Stats& pStats);

  // ---- The world below the screen's size (GlRenderer.cpp)
  // One target, as large as the largest scale asked for since the screen last grew; smaller scales draw into its
  // lower-left part, so changing the scale between them allocates nothing.
  struct WorldTarget {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  WorldTarget worldTarget;
  float worldScale = 1.0f;
  float particleShare = 1.0f;
  bool worldFiltered = true;
  bool targetFiltered = true;                     // the world target's filter as set on the texture
  bool scalingPrepared = false;                   // the world's programs are warmed into the world target too
  void SizeWorldTarget(int pWidth, int pHeight);  // at least this large
  void ReleaseWorldTarget();
  // Draws the world target's lower-left pUsed pixels over the whole of the bound framebuffer.
  void StretchWorld(Vector2 pUsed, Vector2 pScreen, Stats& pStats);

  // ---- Warming (GlRenderer.cpp)
  std::vector<uint64_t> warmed;                   // the program, blending, depth and texture combinations drawn once
  uint64_t warmedAtLoad = 0;                      // frame of the last full look over the scene that found nothing new
  bool Warm(const Scene& pScene, Stats& pStats);  // true once everything the scene holds is warm
  bool WarmOnce(uint64_t pKey);                   // false when done before, into the framebuffer warmed into
  bool Warmed(uint64_t pKey) const;               // whether WarmOnce has taken it already
  GLuint warmingInto = 0;  // a software rasterizer compiles its variants per target format as well
  // What of a camera's view a pass draws: all of it, or with the world drawn below the screen's size, the world
  // (sky included) and then, at the screen's size over the stretched world, what hangs from the camera itself (the
  // watch on the HUD, the intro's card): it belongs to the interface.
  enum class ViewPart { ALL, WORLD, ATTACHED };
  void DrawCamera(const Camera& pCamera, Vector2 pScreen, Stats& pStats, ViewPart pPart = ViewPart::ALL);
  void BuildStreamed(Item& pItem, const Camera& pCamera);
  // The records of the particles that can show in the view, the rest left out.
  void BuildParticles(Item& pItem, const Matrix4& pViewProj, Stats& pStats);
  void PushSky(const Camera& pCamera, float pAspect);  // the first six streamed vertices of a camera with a sky
  // A picture drawn first of the blended items that fills a sky camera's view, lies behind every opaque item and
  // faces the camera (the lightning's flash) is laid over the sky in the sky's own pass instead: one full-screen
  // pass fewer. FindBackdrop takes it out of the transparent list.
  const Material* backdrop = nullptr;
  Vector2 backdropUv[4];  // at the view's corners: bottom-left, bottom-right, top-right, top-left
  void FindBackdrop(const Matrix4& pViewProj, Vector3 pEye, Vector3 pForward);
  // Whether a renderer could be one: an unlit, blended, textured quad spanning its local x-y box at one z, its uvs
  // affine in x and y (pUv gets them: uv = [0] + x [1] + y [2]), no vertex colour but white.
  static bool BackdropShape(const MeshRenderer& pRenderer, const Material& pMaterial, Vector2 (&pUv)[3]);
  void DrawSky(const Camera& pCamera, Stats& pStats);
  void DrawItem(const Item& pItem, Stats& pStats);
  // Set while warming: the program and blending a mesh item draws with instead of its material's choice.
  const gl::Program* forcedProgram = nullptr;
  int forcedBlend = -1;  // -1: the material decides
  void SetBlending(bool pOn);
  void SetCameraUniforms(const Matrix4& pViewProj, Vector3 pCameraPos, Quaternion pCameraRotation = {1, 0, 0, 0});

  // ---- UI (GlUi.cpp)
  struct UiCommand {
    const gl::Program* program;  // one of the UI programs
    GLuint texture;
    GLint first;
    GLsizei count;
    Vector2 halfSize{0, 0};
    float radius = 0, softness = 0;
    Vector4 fill{0, 0, 1, 1};
    Vector2 shade{1, 1};
    Color shadow = Color::Clear();
    Vector2 shadowUv{0, 0};
    float weight = 0;
    Color outline = Color::Clear();
    float outlineWidth = 0;       // in the distance field's values
    bool wholeScreen = false;     // a plain colour (no picture, no fill) over every pixel of the screen
    Color flat = Color::Clear();  // that colour
  };
  std::vector<UiCommand> uiCommands;
  std::vector<gl::StreamVertex> uiVertices;

  // The canvases' commands are built before the world draws: plain colours over the whole screen that come first
  // of them (a dimming tint) become the world's veil, laid on in its fragments instead of a pass of their own.
  void BuildCanvases(Vector2 pScreen);
  size_t uiFirst = 0;           // the first command the UI pass draws; those before it are in the veil
  Vector4 veil{0, 0, 0, 0};     // premultiplied; clear for none
  Vector4 veilSet{0, 0, 0, 0};  // what the veiled programs hold
  // pAllowed: the world covers the screen. Picks the world's program set.
  void FoldVeils(bool pAllowed, Stats& pStats);
  void MakeVeiledPrograms();         // the next one, while pending
  Color Veiled(Color pColor) const;  // an opaque clear colour under the veil
  void DrawCanvases(Vector2 pScreen, Stats& pStats);
  void VisitUi(const GameObject& pObject, const UIFrame& pFrame, float pAlpha, Vector2 pScreen);
  void AddGraphics(const GameObject& pObject, const UIFrame& pFrame, float pAlpha, Vector2 pScreen);
  // pTurn: degrees counterclockwise about the rectangle's centre (a raw image's z rotation). pHole (unturned only):
  // a rectangle on screen left out, the rest drawn as a frame round it.
  void AddRect(const Rect& pRect, float pExpand, const Rect& pUv, Color pColor, UiCommand pCommand, float pTurn = 0.0f,
               const Rect* pHole = nullptr);
};

}  // namespace pebble
