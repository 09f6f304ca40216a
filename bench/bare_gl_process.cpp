// The floor for whole-process start-up figures: a process that opens an offscreen OpenGL ES 3 context, clears one
// frame, finishes it and exits, nothing of the game. bench/startup_process.sh times it beside the game.
#include <GLES3/gl3.h>

#include <cstdio>
#include <string>

#include "platform/backend/gl/GlOffscreen.h"

int main() {
  pebble::GlOffscreen target;
  std::string error;
  if (!target.Create(540, 960, &error)) {
    std::fprintf(stderr, "no context: %s\n", error.c_str());
    return 1;
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  target.Finish();
  return 0;
}
