// How the process asks the system for memory.
#pragma once

namespace pebble {

// Big blocks (decoded pictures, clips) get a mapping of their own and go back to the system when freed. Left to
// itself the allocator raises that limit after the first big free, and a block freed into a worker thread's heap
// (the pictures are decoded on one) then stays resident for good. Call once at start-up, before any worker starts.
void ReturnBigBlocksWhenFreed();

// Gives the pages of freed heap memory back to the system, wherever in the heap they lie; returns false where the
// allocator cannot. The software rasterizer takes and frees a few megabytes of 64 KB blocks every frame, and the
// small long-lived allocations made in between split the holes they leave, so without this the heap's resident
// pages creep up for as long as the game runs although what it holds stays the same. A few milliseconds for the
// game's heap; call it now and then, between frames.
bool ReturnFreedPages();

}  // namespace pebble
