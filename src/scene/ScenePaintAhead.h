// The scene's procedural pictures painted on the worker queue while the window and the GL context start.
#pragma once

namespace pebble {

// Paints the pictures that are made once a run (the clover and flower icons, the burst's gradient, the storm's
// cloud cover and the lightning's flash). Each stands behind a function-local static, so a scene that asks for one
// before the worker has painted it waits for it, or paints it itself. The painting is waited for at exit.
void PaintSceneAhead();

}  // namespace pebble
