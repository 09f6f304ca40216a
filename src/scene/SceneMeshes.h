// Procedural meshes of the scene: the clover's leaf and drop, the flower, the watch, and a few simple shapes.
//
// Each is built once per program run and shared by every renderer that shows it (meshes are never written after
// they are made). Flat pieces that carry a picture have uvs covering 0..1 over their whole face, so a material's
// main-texture offset and scale pick one atlas cell.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace pebble {

class Mesh;

namespace SceneMeshes {

// A clover leaf in the local x-y plane, its face towards +z, pointed base at y = -0.9, notched tip at y = +1.04,
// 1.4 wide: a holder turned by Euler (270, ...) lays it flat, face up, tip outwards. Its uvs cover the square of
// side 1.94 round it, u along x and v along y.
std::shared_ptr<Mesh> Leaf();
// The leaf's outline in its local x-y plane, counter-clockwise seen from the front: its drawn area.
const std::vector<Vector2>& LeafOutline();
// The part of the outline at y >= pY: the leaf's tap area where the centre drop covers its point.
std::vector<Vector2> LeafOutlineAbove(float pY);
// Where a whole picture goes on a leaf (in its uvs) that its holder draws pWidthScale times as wide: a square on
// screen, as large as the leaf allows less a small margin.
Rect LeafPictureArea(float pWidthScale);
// A low round dome of radius 0.8 and height 0.25 on the x-z plane, facing +y; uv = the top view (v along +z).
// It covers the leaves' points, which reach in to 0.6 from the centre.
std::shared_ptr<Mesh> Drop();
// The square inside the dome's rim (in its uvs), where its picture goes whole.
Rect DropPictureArea();
float DropRadius();
// A wrong answer's badges, a disc of radius 1 in the x-y plane facing -z (a billboard's front): a white cross or
// tick on a dark-edged disc of pFill, told apart by shape in grey too.
std::shared_ptr<Mesh> AnswerCross(Color pFill);
std::shared_ptr<Mesh> AnswerTick(Color pFill);
// A soft halo round the leaf's outline (same plane and units as Leaf()): opaque at the outline, clear pWidth out.
std::shared_ptr<Mesh> LeafGlow(float pWidth);
// A ring of six petals of radius 1 on the x-z plane, facing +y.
std::shared_ptr<Mesh> FlowerPetals();
// Five shorter petals, lifted a little, to lie over FlowerPetals turned by 36 degrees.
std::shared_ptr<Mesh> FlowerPetalsInner();
// The watch's dial: a disc of radius 1 in the x-y plane facing +z, rim and twelve hour marks in vertex colours,
// twelve o'clock along +y.
std::shared_ptr<Mesh> WatchFace();
// A tapered hand from just behind the pivot to y = pLength (a dial radius is 1), in the x-y plane facing +z.
std::shared_ptr<Mesh> WatchMinuteHand();
std::shared_ptr<Mesh> WatchSecondHand();
// A unit square centred on the origin in the x-y plane, facing +z.
std::shared_ptr<Mesh> Quad();

}  // namespace SceneMeshes
}  // namespace pebble
