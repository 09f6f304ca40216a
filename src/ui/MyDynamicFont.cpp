/*
 * Turns a string into one mesh with a quad for each character that isn't a line break, plus its
 * shadow, outline and glow copies. Start takes the mesh from the object's MeshRenderer, making one
 * if it has none, and builds once; LateUpdate rebuilds when the text has changed. A rebuild
 * decodes the text, places characters along a moving pen while adding up each line's count and
 * width, then shifts the lines by alignment and anchor, which need the finished widths, and
 * uploads the arrays.
 */
#include "ui/MyDynamicFont.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pebble {

namespace {

constexpr uint32_t kBreak = 0x00A7;  // §
constexpr float kDegToRad = 0.017453292f;
const Vector2 kEffectUv2{100.0f, 100.0f};

// UTF-8 to code points; a broken sequence becomes U+FFFD.
void Decode(const std::string& pText, std::vector<uint32_t>& pOut) {
  pOut.clear();
  for (size_t i = 0; i < pText.size();) {
    const auto b = static_cast<uint8_t>(pText[i]);
    // The lead byte tells how many bytes follow; 9 marks a byte that can't start a character and
    // makes ok false. For § the bytes C2 A7 give 0x02, then (0x02 << 6) | 0x27 = 0xA7.
    size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 9;
    uint32_t code = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    bool ok = extra <= 3 && i + extra < pText.size() + (extra == 0 ? 1 : 0);
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(pText[i + k]);
      ok = (c & 0xC0) == 0x80;
      code = (code << 6) | (c & 0x3Fu);
    }
    pOut.push_back(ok ? code : 0xFFFDu);
    // A broken sequence gives up only its first byte, so a valid character right after a cut-off
    // one is still read.
    i += ok ? extra + 1 : 1;
  }
}

std::string Encode(uint32_t pCode) {
  std::string s;
  if (pCode < 0x80) {
    s.push_back(static_cast<char>(pCode));
  } else if (pCode < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (pCode >> 6)));
    s.push_back(static_cast<char>(0x80 | (pCode & 0x3F)));
  } else if (pCode < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (pCode >> 12)));
    s.push_back(static_cast<char>(0x80 | ((pCode >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (pCode & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (pCode >> 18)));
    s.push_back(static_cast<char>(0x80 | ((pCode >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((pCode >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (pCode & 0x3F)));
  }
  return s;
}

// Writes the limit back into the setting, so after a rebuild the field holds the value in use. It
// also caps the buffers: 64 copies of each effect make 4 + 256 + 256 + 512 = 1028 vertices a
// character.
int32_t Clamp64(int32_t& pValue) {
  pValue = std::clamp(pValue, 0, 64);
  return pValue;
}

}  // namespace

void MyDynamicFont::Start() {
  if (_Mesh || _MeshHolder) return;
  _MeshHolder = gameObject().GetComponent<MeshRenderer>();
  if (_MeshHolder) {
    if (!_MeshHolder->mesh) _MeshHolder->mesh = std::make_shared<Mesh>(gameObject().name() + " glyphs");
    _Mesh = _MeshHolder->mesh;
  }
  if (_Glow) {
    GameObject& glow = gameObject().scene().CreateObject("glow", &gameObject());
    glow.transform().SetLocalPosition({0, 0, 1});
    glow.transform().SetLocalEulerAngles({0, 0, 0});
    glow.transform().SetLocalScale({1, 1, 1});
    auto& holder = glow.AddComponent<MeshRenderer>();
    holder.mesh = std::make_shared<Mesh>("glow");
    holder.sharedMaterial = _GlowMaterial;
    _GlowMesh = holder.mesh;
    _GlowMeshObject = &glow;
  }
  UpdateMesh();
}

void MyDynamicFont::LateUpdate() {
  if (_Text != _OldText) {
    UpdateMesh();
    if (Trace::Enabled()) Trace::Event("text").Str("object", gameObject().name()).Str("text", _Text).Emit();
  }
  // Copied after the rebuild, because UpdateMesh rewrites break pairs in _Text; a copy taken
  // before would differ next frame and cause a second rebuild.
  _OldText = _Text;
}

Vector2 MyDynamicFont::GetAnchorOffset(float pMaxWidth, float pTotalHeight, int) const {
  if (_Anchor < 0 || _Anchor > 8 || _Alignment < 0 || _Alignment > 2) return {0, 0};
  const float W = pMaxWidth, H = pTotalHeight;
  // The anchor's column puts the block's left edge, centre or right edge at x = 0; the alignment's shift per line
  // (step 10 of the rebuild) is undone here so the block, not the line, lands there.
  const float column = static_cast<float>(_Anchor % 3) * 0.5f;  // 0, 0.5, 1
  const float align = static_cast<float>(_Alignment) * 0.5f;    // 0, 0.5, 1
  const int anchorRow = _Anchor / 3;                            // the anchors run in rows of three
  const float row = static_cast<float>(anchorRow) * 0.5f;       // 0, 0.5, 1
  // Lines run downwards, so a lower anchor lifts the block. With W = 4, H = 2, anchor 4 and left
  // alignment the offset is (-2, 1), and the widest line spans -2 to 2.
  return {(align - column) * W, row * H};
}

void MyDynamicFont::UpdateMesh() {
  // 1. The two characters \ and n become the break marker, kept in the text.
  for (size_t at = _Text.find("\\n"); at != std::string::npos; at = _Text.find("\\n", at)) {
    _Text.replace(at, 2, "\xC2\xA7");
    at += 2;
  }
  Decode(_Text, _Codes);
  const size_t L = _Codes.size();

  // 2.
  const int32_t DS = Clamp64(_DropShadowDetail), OD = Clamp64(_OutlineDetail), GD = Clamp64(_GlowDetail);
  const int32_t maxLines = Clamp64(_MaxLines);
  // Vertices per character: 4 for the glyph and for each shadow or outline copy, 8 for a glow
  // copy, which has four more at its centre. With 12 outlines and nothing else d = 52.
  const size_t d = static_cast<size_t>(4 + 4 * DS + 4 * OD + 8 * GD);

  // 3, 4: the buffers keep their storage between rebuilds of the same size; nothing of the last text stays.
  vertices.assign(L * d, Vector3(0.0f));
  colors.assign(L * d, Color{0, 0, 0, 0});
  uvs.assign(L * d, Vector2(0.0f));
  uvs2.assign(L * d, kEffectUv2);
  // Four vertices need six indices, hence 3 / 2. Break markers own slots too but don't fill them;
  // their indices stay 0 and form triangles without area.
  triangles.assign(L * d * 3 / 2, 0u);

  // 5.
  const size_t lines = static_cast<size_t>(maxLines);
  charactersPerLine.assign(lines, 0);
  totalWidth.assign(lines, 0.0f);

  const std::shared_ptr<Font> font = _Font ? _Font : Font::Default();
  const size_t shadowBase = 0;
  // Where each section of the index buffer starts. With L = 2, one shadow, no glow and 12
  // outlines, glows and outlines start at 12 and glyphs at 156, ending at 168, the buffer's size.
  const size_t glowBase = 6 * L * static_cast<size_t>(DS);
  const size_t outlineBase = glowBase + 12 * L * static_cast<size_t>(GD);
  const size_t glyphBase = outlineBase + 6 * L * static_cast<size_t>(OD);
  const auto quadIndices = [this](size_t pAt, uint32_t q) {
    const uint32_t six[6] = {q, q + 1, q + 2, q, q + 2, q + 3};
    std::copy_n(six, 6, triangles.begin() + static_cast<std::ptrdiff_t>(pAt));
  };

  // 6, 7.
  float px = 0.0f, py = 0.0f;
  size_t line = 0;
  bool overflowWarned = false;
  if (lines == 0 && L > 0) Log::Warning("_MaxLines is 0: the text has no line to go on and is not drawn");
  for (size_t i = 0; i < L; ++i) {
    const uint32_t c = _Codes[i];
    const bool isBreak = c == kBreak;
    if (isBreak) {
      // More lines than the tables hold join the last line (once warned), rather than write past the tables.
      if (line + 1 < lines) {
        ++line;
        py -= _LineSpacing;
        px = 0.0f;
      } else if (!overflowWarned) {
        Log::Warning("_Text has more than " + std::to_string(maxLines) + " lines; the rest joins the last line");
        overflowWarned = true;
      }
    }
    Log::Info("_Text " + std::to_string(i) + " = " + Encode(c));
    CharacterInfo g;
    const bool found = font->GetCharacterInfo(c, g);
    if (!found && !isBreak) Log::Warning("char " + Encode(c) + " not found");
    // With no line the tables are empty, so nothing below may index them.
    if (lines == 0) continue;

    if (!isBreak) {
      const size_t base = i * d;
      const float X0 = px + g.gx, Yb = py + g.top + g.gh, gw = g.gw, gh = g.gh;
      // Texture corners, shared by the glyph and every copy.
      Vector2 uv[4];
      if (!g.flipped) {
        uv[0] = {g.ux, g.uy}, uv[1] = {g.ux, g.uy + g.uh}, uv[2] = {g.ux + g.uw, g.uy + g.uh},
        uv[3] = {g.ux + g.uw, g.uy};
      } else {
        // A flipped glyph trades texture corners 1 and 3, while 0 and 2 stay.
        uv[0] = {g.ux, g.uy}, uv[1] = {g.ux + g.uw, g.uy}, uv[2] = {g.ux + g.uw, g.uy + g.uh},
        uv[3] = {g.ux, g.uy + g.uh};
      }
      const Vector2 uvCentre{g.ux + 0.5f * g.uw, g.uy + 0.5f * g.uh};
      // Corners 0 and 3 lie at pY, 1 and 2 at pY - gh. The growth adds height when gh is negative:
      // gh = -2 and pGrowY = 0.5 span pY - 0.5 to pY + 2.5.
      const auto quad = [&](size_t pSlot, float pX, float pY, float pZ, float pGrowX, float pGrowY, Color pColor) {
        vertices[pSlot + 0] = {pX - pGrowX, pY - pGrowY, pZ};
        vertices[pSlot + 1] = {pX - pGrowX, pY - gh + pGrowY, pZ};
        vertices[pSlot + 2] = {pX + gw + pGrowX, pY - gh + pGrowY, pZ};
        vertices[pSlot + 3] = {pX + gw + pGrowX, pY - pGrowY, pZ};
        for (size_t k = 0; k < 4; ++k) {
          colors[pSlot + k] = pColor;
          uvs[pSlot + k] = uv[k];
        }
      };

      quad(base, X0, Yb, 0.0f, 0.0f, 0.0f, _TextColor);
      uvs2[base + 0] = {0, 0}, uvs2[base + 1] = {0, 1}, uvs2[base + 2] = {1, 1}, uvs2[base + 3] = {1, 0};
      quadIndices(glyphBase + 6 * i, static_cast<uint32_t>(base));

      if (DS >= 1) {
        // The copies are spread evenly up to the full offset: two shadows with x = 0.1 sit at 0.05
        // and 0.1.
        const Vector3 step = _DropShadowOffset / static_cast<float>(DS);
        // The growth goes on both sides, so a width of 2 at scale 1.5 gives ex = 1 and a copy 4
        // wide.
        const float ex = gw * (_DropShadowScale - 1.0f), ey = std::abs(gh) * (_DropShadowScale - 1.0f);
        for (int32_t k = 0; k < DS; ++k) {
          const Vector3 at = Vector3(X0, Yb, 0.0f) + step * static_cast<float>(k + 1);
          const size_t slot = base + 4 + 4 * static_cast<size_t>(k);
          quad(slot, at.x, at.y, at.z, ex, ey, _DropShadowColor);
          quadIndices(shadowBase + 6 * (i * static_cast<size_t>(DS) + static_cast<size_t>(k)),
                      static_cast<uint32_t>(slot));
        }
      }
      if (OD >= 1) {
        float angle = 0.0f;
        for (int32_t k = 0; k < OD; ++k) {
          const size_t slot = base + 4 + 4 * static_cast<size_t>(DS) + 4 * static_cast<size_t>(k);
          quad(slot, X0 + std::cos(angle) * _OutlineWidth, Yb + std::sin(angle) * _OutlineWidth, 0.1f, 0, 0,
               _OutlineColor);
          quadIndices(outlineBase + 6 * (i * static_cast<size_t>(OD) + static_cast<size_t>(k)),
                      static_cast<uint32_t>(slot));
          angle += (360.0f / static_cast<float>(OD)) * kDegToRad;
        }
      }
      if (GD >= 1) {
        float angle = 0.0f;
        for (int32_t k = 0; k < GD; ++k) {
          const size_t slot =
              base + 4 + 4 * static_cast<size_t>(DS) + 4 * static_cast<size_t>(OD) + 8 * static_cast<size_t>(k);
          const float X = X0 + std::cos(angle) * _GlowSize, Y = Yb + std::sin(angle) * _GlowSize;
          quad(slot, X, Y, 0.1f, 0, 0, _GlowColorOuter);
          // Four vertices share the middle of the copy, one for each triangle of the fan below, so
          // the colour runs from _GlowColor there to _GlowColorOuter at the corners.
          for (size_t m = 4; m < 8; ++m) {
            vertices[slot + m] = {X + 0.5f * gw, Y - 0.5f * gh, 0.1f};
            colors[slot + m] = _GlowColor;
            uvs[slot + m] = uvCentre;
          }
          const auto q = static_cast<uint32_t>(slot);
          const uint32_t fan[12] = {q, q + 1, q + 4, q + 1, q + 2, q + 5, q + 2, q + 3, q + 6, q + 3, q, q + 7};
          std::copy_n(fan, 12,
                      triangles.begin() + static_cast<std::ptrdiff_t>(
                                              glowBase + 12 * (i * static_cast<size_t>(GD) + static_cast<size_t>(k))));
          angle += (360.0f / static_cast<float>(GD)) * kDegToRad;
        }
      }
    }
    // The marker counts on the line it opens: ab§c gives two characters to each line. Step 10
    // relies on this, as the counts must cover the slots in text order.
    ++charactersPerLine[line];
    if (!isBreak) {
      const float a = g.advance + _KerningOffset;
      totalWidth[line] += a;
      px += a;
    }
  }

  // 8, 9.
  float W = 0.0f;
  int n = 0;
  for (size_t j = 0; j < lines; ++j) {
    W = std::max(W, totalWidth[j]);
    // The last line with a character sets the count, and a marker is one, so a blank line between
    // markers adds height while unused table entries don't.
    if (charactersPerLine[j] >= 1) n = static_cast<int>(j) + 1;
  }
  const float H = _LineSpacing * static_cast<float>(n);
  _BlockWidth = W, _BlockHeight = H, _LineCount = n;
  const Vector2 anchor = GetAnchorOffset(W, H, n);

  // 10. The characters of each line follow those of the line before.
  size_t first = 0;
  for (size_t j = 0; j < lines; ++j) {
    // Widths 4 and 2, centred, with anchor 0: the anchor offset of 2 and shifts of -2 and -1 start
    // the lines at 0 and 1.
    const float m = _Alignment == 1 ? -0.5f * totalWidth[j] : _Alignment == 2 ? -totalWidth[j] : 0.0f;
    const size_t end = std::min(L, first + static_cast<size_t>(charactersPerLine[j]));
    for (size_t v = first * d; v < end * d; ++v) {
      vertices[v].x += anchor.x + m;
      vertices[v].y += anchor.y;
    }
    first = end;
  }

  // 11.
  if (!_Mesh) {
    Log::Error("Mesh is null");
    return;
  }
  // Emptied first, because the old indices may point past the vertices of a shorter text.
  _Mesh->Clear();
  _Mesh->SetVertices(vertices);
  _Mesh->SetTriangles(triangles);
  _Mesh->SetColors(colors);
  _Mesh->SetUV(uvs);
  _Mesh->SetUV2(uvs2);
  _Mesh->RecalculateNormals();
}

}  // namespace pebble
