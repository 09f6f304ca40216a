/*
 * Opens an EGL display, makes an OpenGL ES 3 context current on it and draws into a framebuffer
 * backed by two renderbuffers, so no window is involved. Create stores each handle as soon as it
 * exists, and the destructor releases whichever are set, which also cleans up after a Create that
 * stopped halfway. Resize issues GL calls without binding the context itself, so the context must
 * already be current, through Create or Bind.
 */
#include "platform/backend/gl/GlOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <string>
#include <utility>

namespace pebble {

namespace {

// eglGetError reports on the thread's latest EGL call and resets the code, so this must run
// directly after the call that failed. An EGL_BAD_MATCH reads as "0x3009".
std::string EglError(const char* pWhat) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(pWhat) + " failed (EGL error " + code + ")";
}

// Mesa's surfaceless platform needs no display server; a default display with a small pbuffer is the fallback.
EGLDisplay OpenDisplay(bool& pSurfaceless) {
  // Without client extension support this query returns null, which leads to the default display
  // below.
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (extensions && std::string(extensions).find("EGL_MESA_platform_surfaceless") != std::string::npos) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
        pSurfaceless = true;
        return display;
      }
    }
  }
  pSurfaceless = false;
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
  return EGL_NO_DISPLAY;
}

}  // namespace

GlOffscreen::~GlOffscreen() {
  if (!_Display) return;
  auto* display = static_cast<EGLDisplay>(_Display);
  if (_Context) {
    // The deletes below act on whichever context is current, so this one is made current first.
    Bind();
    if (_Framebuffer) glDeleteFramebuffers(1, &_Framebuffer);
    if (_Color) glDeleteRenderbuffers(1, &_Color);
    if (_Depth) glDeleteRenderbuffers(1, &_Depth);
    // A context that is still current would only be marked for deletion, so it is let go before
    // being destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(_Context));
  }
  if (_Surface) eglDestroySurface(display, static_cast<EGLSurface>(_Surface));
  eglTerminate(display);
  eglReleaseThread();
}

bool GlOffscreen::Create(int pWidth, int pHeight, std::string* pError) {
  const auto fail = [&](std::string pWhy) {
    if (pError) *pError = std::move(pWhy);
    return false;
  };
  bool surfaceless = false;
  EGLDisplay display = OpenDisplay(surfaceless);
  if (display == EGL_NO_DISPLAY) return fail(EglError("opening an EGL display"));
  // Kept before the remaining steps, so that the destructor terminates the display if one of them
  // fails.
  _Display = display;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(EglError("eglBindAPI(OpenGL ES)"));

  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with no match, hence the check of count; no EGL error is set then,
  // so the message carries no code.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
    return fail("no EGL configuration offers OpenGL ES 3 (Mesa's libegl-mesa0 and libgl1-mesa-dri provide one)");
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return fail(EglError("creating an OpenGL ES 3.0 context"));
  _Context = context;
  if (!surfaceless) {
    // The size hardly matters: the surface only lets the context become current, while drawing
    // goes to the framebuffer.
    const EGLint pbuffer[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, pbuffer);
    if (surface == EGL_NO_SURFACE) return fail(EglError("creating a pbuffer"));
    _Surface = surface;
  }
  // On the surfaceless path _Surface is still null, which is EGL_NO_SURFACE.
  if (!eglMakeCurrent(display, static_cast<EGLSurface>(_Surface), static_cast<EGLSurface>(_Surface), context)) {
    return fail(EglError("making the context current"));
  }
  glGenFramebuffers(1, &_Framebuffer);
  glGenRenderbuffers(1, &_Color);
  glGenRenderbuffers(1, &_Depth);
  Resize(pWidth, pHeight);
  // Resize leaves the framebuffer bound, so this checks the one just built.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return fail("offscreen framebuffer incomplete");
  return true;
}

void GlOffscreen::Resize(int pWidth, int pHeight) {
  _Width = pWidth;
  _Height = pHeight;
  // New storage under the same renderbuffer names; the earlier picture is lost.
  glBindRenderbuffer(GL_RENDERBUFFER, _Color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pWidth, pHeight);
  glBindRenderbuffer(GL_RENDERBUFFER, _Depth);
  // Depth and stencil share one renderbuffer, attached to both points at once below.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, pWidth, pHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, _Framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _Color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _Depth);
}

void GlOffscreen::Bind() {
  eglMakeCurrent(static_cast<EGLDisplay>(_Display), static_cast<EGLSurface>(_Surface),
                 static_cast<EGLSurface>(_Surface), static_cast<EGLContext>(_Context));
  glBindFramebuffer(GL_FRAMEBUFFER, _Framebuffer);
}

void GlOffscreen::Finish() { glFinish(); }

}  // namespace pebble
