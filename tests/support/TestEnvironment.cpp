// The environment every test process starts with.
#include <cstdlib>
#include <memory>

#include "platform/core/WorkerQueue.h"

namespace {

// Tests leave the player's shader cache alone. Mesa writes new entries from a thread of its own, which is still
// finishing as the process exits and then races the leak checker of the sanitized build (its tracer crashes
// reading the exiting thread's storage). Set before any GL context exists; a value given from outside wins.
const bool kNoShaderCache = [] { return setenv("MESA_SHADER_CACHE_DISABLE", "true", 0) == 0; }();

// Background work runs inside the call that asks for it, so a test sees every store write done when the call
// returns; the tests of the worker itself and of the stores' threads make queues of their own.
const bool kInlineWorker = [] {
  pebble::WorkerQueue::SetShared(std::make_shared<pebble::WorkerQueue>(pebble::WorkerQueue::Mode::INLINE));
  return true;
}();

#if defined(__SANITIZE_ADDRESS__)
// Under the leak checker the software rasterizer draws on the calling thread. Its thirty worker threads live until
// exit, and the checker, which stops every thread before it scans, now and then crashed doing so ("Tracer caught
// signal 11"). The pictures are the same on any number of threads; the release pass keeps them all.
const bool kOneRasterizerThread = [] { return setenv("LP_NUM_THREADS", "0", 0) == 0; }();
#endif

}  // namespace
