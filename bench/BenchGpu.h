// The offscreen OpenGL ES rig the drawing benchmarks share: one context and renderer for the whole run (making a
// context costs far more than a frame), the empty frame that is their floor, and a PNG of the target to look at.
#pragma once

#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend/gl/GlOffscreen.h"
#include "platform/backend/gl/GlRenderer.h"

namespace pebble::bench {

struct Gpu {
  GlOffscreen target;
  GlRenderer renderer;
  bool ok = false;
  std::string why;
  Gpu() { ok = target.Create(540, 960, &why) && renderer.Init(&why); }
  void Size(int pWidth, int pHeight) {
    target.Bind();
    if (target.width() != pWidth || target.height() != pHeight) target.Resize(pWidth, pHeight);
  }
};

inline Gpu& TheGpu() {
  static Gpu gpu;
  return gpu;
}

// The floor: a clear of colour, depth and stencil together, as the renderer clears.
inline void EmptyFrame(Gpu& pGpu) {
  pGpu.target.Bind();
  glClearColor(0.3f, 0.58f, 0.86f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  pGpu.target.Finish();
}

inline void WritePng(Gpu& pGpu, const char* pPath) {
  const int w = pGpu.target.width(), h = pGpu.target.height();
  const std::vector<uint8_t> pixels = pGpu.renderer.ReadPixels(w, h);
  if (!stbi_write_png(pPath, w, h, 4, pixels.data(), w * 4)) std::fprintf(stderr, "cannot write %s\n", pPath);
}

}  // namespace pebble::bench
