// A window-less OpenGL ES 3.0 context with an offscreen framebuffer (EGL on Mesa), for render tests and benchmarks.
//
//   GlOffscreen target;
//   if (!target.Create(540, 960, &why)) skip(why);   // no EGL, no GLES 3 driver: nothing to draw with
//   renderer.Draw(scene, target.width(), target.height());
//
// Create makes the context current on the calling thread and binds the framebuffer; Bind does so again.
#pragma once

#include <string>

namespace pebble {

class GlOffscreen {
 public:
  GlOffscreen() = default;
  ~GlOffscreen();
  GlOffscreen(const GlOffscreen&) = delete;
  GlOffscreen& operator=(const GlOffscreen&) = delete;

  bool Create(int pWidth, int pHeight, std::string* pError);
  // Makes the context current and binds the framebuffer.
  void Bind();
  // A new size for the framebuffer; the context stays.
  void Resize(int pWidth, int pHeight);
  // Waits until the GPU has finished everything issued so far (software rasterizers work behind the calls).
  void Finish();

  int width() const { return _Width; }
  int height() const { return _Height; }

 private:
  void* _Display = nullptr;
  void* _Context = nullptr;
  void* _Surface = nullptr;
  unsigned _Framebuffer = 0;
  unsigned _Color = 0;
  unsigned _Depth = 0;
  int _Width = 0;
  int _Height = 0;
};

}  // namespace pebble
