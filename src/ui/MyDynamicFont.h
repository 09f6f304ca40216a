// A text drawn as a mesh of glyph quads from a font's atlas, with optional drop shadow, outline and glow copies of
// each glyph in the same mesh (the time bursts, the intro's subtitle and titles).
//
// The mesh is rebuilt when _Text changes (checked once a frame, after the frame's sequences, so writes within a
// frame show as one change and in that frame), or by UpdateMesh(). Lines break only at the marker U+00A7 (or the
// two characters \ and n, which the rebuild turns into it); an anchor places the block of lines around the
// object's origin and the alignment places each line in the block. A character i of an L-character text owns the
// vertex slots from i*d, d = 4 + 4*shadows + 4*outlines + 8*glows, and the index buffer is cut into the sections
// shadows, glows, outlines, glyphs, drawn in that order. The second uv channel is (0..1) on glyph corners and
// (100, 100) on every effect vertex, which is how the material tells them apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pebble {

class Font;
class GameObject;
class Material;
class Mesh;
class MeshRenderer;

class MyDynamicFont : public Component {
 public:
  // ---- Settings (scene).
  std::string _Text = "Hello World";
  Color _TextColor = Color::White();
  std::shared_ptr<Font> _Font;  // none: the default font
  int _Alignment = 0;           // 0 left, 1 centre, 2 right
  int _Anchor = 0;              // 0 upper-left ... 8 lower-right, row by row
  float _KerningOffset = 0.0f;
  float _LineSpacing = 1.0f;
  int32_t _MaxLines = 8;
  float _OutlineWidth = 0.01f;
  Color _OutlineColor = Color::Black();
  int32_t _OutlineDetail = 12;
  Color _DropShadowColor = Color::Black();
  int32_t _DropShadowDetail = 0;
  float _DropShadowScale = 1.0f;
  Vector3 _DropShadowOffset{0.1f, -0.1f, 0.1f};
  bool _Glow = false;
  float _GlowSize = 1.5f;
  Color _GlowColor = Color::White();
  Color _GlowColorOuter = Color::White();
  int32_t _GlowDetail = 0;
  std::shared_ptr<Material> _GlowMaterial;

  // ---- Internal state.
  MeshRenderer* _MeshHolder = nullptr;
  std::shared_ptr<Mesh> _Mesh;
  GameObject* _GlowMeshObject = nullptr;
  std::shared_ptr<Mesh> _GlowMesh;
  std::string _OldText;
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  std::vector<Vector2> uvs, uvs2;
  std::vector<uint32_t> triangles;
  std::vector<int32_t> charactersPerLine = std::vector<int32_t>(32, 0);
  std::vector<float> totalWidth = std::vector<float>(32, 0.0f);

  void Start() override;
  void LateUpdate() override;
  void UpdateMesh();
  Vector2 GetAnchorOffset(float pMaxWidth, float pTotalHeight, int pNumLines) const;

  // The block of the last rebuild: its width W, the number of lines n and the height H.
  float blockWidth() const { return _BlockWidth; }
  int lineCount() const { return _LineCount; }
  float blockHeight() const { return _BlockHeight; }

 private:
  float _BlockWidth = 0.0f, _BlockHeight = 0.0f;
  int _LineCount = 0;
  std::vector<uint32_t> _Codes;  // the text's characters, decoded once per rebuild
};

}  // namespace pebble
