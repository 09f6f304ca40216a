// The OpenGL ES 3.0 renderer: draws a scene's cameras, meshes, particles and canvases into the bound framebuffer.
//
// It reads the scene and never changes it, but for giving back the pixels of a texture that is not readable once
// the GPU holds them. Construct it and call Init once a GLES 3.0 context is current; every
// call after that needs the same context current. Draw renders into whatever framebuffer is bound when it is
// called (the window's, or a test's offscreen one); ReadPixels reads that frame back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pebble {

class Scene;

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and bakes the font atlas. False, with the reason (a shader's GL log, a missing GLES 3
  // context, an unreadable font), when the renderer cannot work.
  bool Init(std::string* pError);
  // Starts what Init needs that needs no GL context yet (the font atlas's glyphs) on a worker, so it overlaps the
  // window's and the context's set-up; Init then waits for it.
  static void PrepareAhead();
  // The drawable size is in pixels; cameras and canvases lay out against it.
  // pSceneTime is the scene clock's scaled seconds, which animated shading (clouds over a picture) runs on.
  void Draw(const Scene& pScene, int pDrawableWidth, int pDrawableHeight, float pSceneTime);
  // The world's scale a side (1 to 0.5) for the frames drawn from now on. Below 1 the world (every camera) is drawn
  // into a target of its own that much smaller, then stretched over the screen with filtering, and the canvases are
  // drawn over it at the screen's own size; at 1 it is drawn straight into the framebuffer as ever.
  void SetWorldScale(float pScale);
  float worldScale() const;
  // What a frame may save on effects once the world is at its floor: the share (0 to 1) of the particles of
  // `budgeted` systems drawn, the same particles frame after frame, and whether the world stretched over the screen
  // is filtered (off: each texel covers whole pixels, exactly two a side at 0.5). 1 and on draw everything as ever.
  void SetEffects(float pParticleShare, bool pFiltered);
  // Makes the world target and warms the world's programs into it as well, a few a frame like the rest, so the first
  // frame drawn below 1 compiles nothing: for a caller about to lower the scale.
  void PrepareWorldScaling();
  // Returns when the GPU has finished everything drawn so far (a software rasterizer works behind the calls).
  void Finish();
  // RGBA8, top row first, of the last drawn frame.
  std::vector<uint8_t> ReadPixels(int pWidth, int pHeight);

  // What the last frame cost the GPU side, for benchmarks and tests.
  struct Stats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;  // out of a camera's view, not drawn
    int particlesDrawn = 0;
    int particlesThinned = 0;  // of budgeted systems, left out by the effects' share
    int textsDrawn = 0;
    int itemsCovered = 0;  // left out: behind a quad that covers the whole view
    int skyBackdrops = 0;  // blended pictures over the whole view drawn by the sky's pass
    int veils = 0;         // flat layers over the whole screen folded into the world's colours
    int worldWidth = 0;    // the pixels the world was drawn at
    int worldHeight = 0;
    int firstDraws = 0;           // programs drawn in a new state (a compile, on a software rasterizer)
    uint64_t textureUploads = 0;  // since Init
    uint64_t meshUploads = 0;     // since Init
  };
  const Stats& stats() const { return _Stats; }

 private:
  struct Impl;
  std::unique_ptr<Impl> _Impl;
  Stats _Stats;
};

}  // namespace pebble
