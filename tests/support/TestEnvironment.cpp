// The environment every test process starts with.
#include <cstdlib>

namespace {

// Tests leave the player's shader cache alone. Mesa writes new entries from a thread of its own, which is still
// finishing as the process exits and then races the leak checker of the sanitized build (its tracer crashes
// reading the exiting thread's storage). Set before any GL context exists; a value given from outside wins.
const bool kNoShaderCache = [] { return setenv("MESA_SHADER_CACHE_DISABLE", "true", 0) == 0; }();

}  // namespace
