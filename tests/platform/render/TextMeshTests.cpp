/*
 * Checks that AnchorPivot turns the nine text anchors into fractions of the text box, from (0, 0)
 * at the lower left to (1, 1) at the upper right.
 */
#include <gtest/gtest.h>

#include "platform/render/TextMesh.h"

namespace pebble {
namespace {

TEST(TextMesh, AnchorPivotIsMeasuredFromTheLowerLeftWithYUp) {
  const struct {
    TextMeshAnchor anchor;
    Vector2 pivot;
  } cases[] = {
      {TextMeshAnchor::UPPER_LEFT, {0, 1}},          {TextMeshAnchor::UPPER_CENTER, {0.5f, 1}},
      {TextMeshAnchor::UPPER_RIGHT, {1, 1}},         {TextMeshAnchor::MIDDLE_LEFT, {0, 0.5f}},
      {TextMeshAnchor::MIDDLE_CENTER, {0.5f, 0.5f}}, {TextMeshAnchor::MIDDLE_RIGHT, {1, 0.5f}},
      {TextMeshAnchor::LOWER_LEFT, {0, 0}},          {TextMeshAnchor::LOWER_CENTER, {0.5f, 0}},
      {TextMeshAnchor::LOWER_RIGHT, {1, 0}},
  };
  for (const auto& c : cases) {
    // Adds the anchor's enum number to a failure, since the cases share one expectation.
    SCOPED_TRACE(static_cast<int>(c.anchor));
    EXPECT_EQ(AnchorPivot(c.anchor), c.pivot);
  }
}

}  // namespace
}  // namespace pebble
