// How the process asks the system for memory.
#pragma once

namespace pebble {

// Big blocks (decoded pictures, clips) get a mapping of their own and go back to the system when freed. Left to
// itself the allocator raises that limit after the first big free, and a block freed into a worker thread's heap
// (the pictures are decoded on one) then stays resident for good. Call once at start-up, before any worker starts.
void ReturnBigBlocksWhenFreed();

}  // namespace pebble
