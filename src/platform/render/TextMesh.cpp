#include "platform/render/TextMesh.h"

namespace pebble {

Vector2 AnchorPivot(TextMeshAnchor pAnchor) {
  const int index = static_cast<int>(pAnchor);
  const int column = index % 3, row = index / 3;  // rows run from the top down
  return {0.5f * static_cast<float>(column), 1.0f - 0.5f * static_cast<float>(row)};
}

}  // namespace pebble
