#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"
#include "ui/MyDynamicFont.h"

namespace pebble {
namespace {

// A font whose every glyph is one unit wide with advance 1 (the line feed too), 'W' advancing 2.
std::shared_ptr<Font> UnitFont() {
  auto font = std::make_shared<Font>("unit");
  for (uint32_t c : {uint32_t{'\n'}, uint32_t{' '}, uint32_t{'+'}, uint32_t{'s'}}) {
    font->SetCharacter(c, {0.1f, 0.2f, 0.05f, 0.06f, 0.0f, 1.0f, 1.0f, -1.0f, 1.0f, false});
  }
  for (uint32_t c = 'A'; c <= 'Z'; ++c) {
    font->SetCharacter(c, {0.1f, 0.2f, 0.05f, 0.06f, 0.0f, 1.0f, 1.0f, -1.0f, c == 'W' ? 2.0f : 1.0f, false});
  }
  for (uint32_t c = '0'; c <= '9'; ++c) font->SetCharacter(c, {0, 0, 0, 0, 0.0f, 1.0f, 1.0f, -1.0f, 1.0f, false});
  return font;
}

class MyDynamicFontTest : public test::EngineFixture {
 protected:
  MyDynamicFontTest() {
    Trace::SetListener([this](std::string_view pLine) {
      if (pLine.find("\"event\":\"text\"") != std::string_view::npos) texts.emplace_back(pLine);
    });
  }
  ~MyDynamicFontTest() override { Trace::SetListener(nullptr); }

  // A label with the unit font and no effects unless asked.
  MyDynamicFont& Label(const std::string& pText, int pOutlines = 0) {
    GameObject& o = Make("label");
    auto& holder = o.AddComponent<MeshRenderer>();
    holder.sharedMaterial = std::make_shared<Material>(Shading::GLYPH_MESH);
    auto& f = o.AddComponent<MyDynamicFont>();
    f._Font = UnitFont();
    f._OutlineDetail = pOutlines;
    f._Text = pText;
    Step();
    return f;
  }
  // x of the glyph corners of character i (corner 0 and corner 3), and its baseline-bottom y.
  static float Left(const MyDynamicFont& f, size_t i, size_t d) { return f.vertices[i * d].x; }
  static float Right(const MyDynamicFont& f, size_t i, size_t d) { return f.vertices[i * d + 3].x; }
  static float Bottom(const MyDynamicFont& f, size_t i, size_t d) { return f.vertices[i * d].y; }

  std::vector<std::string> texts;
};

TEST_F(MyDynamicFontTest, BreakMarkerStartsALineOneSpacingLowerAndRebuildsOnlyOnChange) {
  MyDynamicFont& f = Label("AB\\nC");
  EXPECT_EQ(f._Text,
            "AB\xC2\xA7"
            "C");
  ASSERT_EQ(f.vertices.size(), 4u * 4);
  EXPECT_EQ(f.lineCount(), 2);
  EXPECT_FLOAT_EQ(Left(f, 1, 4), 1.0f);
  EXPECT_FLOAT_EQ(Left(f, 3, 4), 0.0f);  // C starts line 1
  EXPECT_FLOAT_EQ(Bottom(f, 3, 4), Bottom(f, 0, 4) - 1.0f);
  // The break draws nothing: zero corners, no indices, uv2 left at (100, 100).
  for (size_t k = 8; k < 12; ++k) EXPECT_EQ(f.vertices[k], Vector3(0.0f));
  EXPECT_EQ(f.uvs2[8], Vector2(100, 100));
  const uint64_t version = f._Mesh->version();
  Step(3);
  EXPECT_EQ(f._Mesh->version(), version);
  EXPECT_EQ(texts.size(), 1u);
}

TEST_F(MyDynamicFontTest, LineFeedIsAGlyphAndEmptyOrTrailingBreaksSizeTheBlock) {
  MyDynamicFont& feed = Label("A\nB");
  EXPECT_EQ(feed.lineCount(), 1);
  EXPECT_FLOAT_EQ(feed.blockWidth(), 3.0f);

  MyDynamicFont& empty = Label("");
  EXPECT_EQ(empty._Mesh->vertexCount(), 0u);
  EXPECT_FLOAT_EQ(empty.blockWidth(), 0.0f);
  EXPECT_EQ(empty.lineCount(), 0);

  MyDynamicFont& trailing = Label("AB\xC2\xA7");
  EXPECT_EQ(trailing.lineCount(), 2);
  EXPECT_FLOAT_EQ(trailing.blockHeight(), 2.0f);
}

TEST_F(MyDynamicFontTest, AlignmentPlacesLinesAgainstTheAnchor) {
  struct Case {
    int anchor, alignment;
    float left0, right0, left1, right1;  // line 0 "WA" (width 3), line 1 "B" (width 1)
    float baseline;                      // bottom of line 0's glyphs
  };
  const Case cases[] = {
      {0, 0, 0, 3, 0, 1, 0},                 // upper-left, left: lines start at 0
      {0, 2, 0, 3, 2, 3, 0},                 // upper-left, right: right edges at W
      {1, 1, -1.5f, 1.5f, -0.5f, 0.5f, 0},   // upper-centre, centre: every line centred on 0
      {8, 2, -3, 0, -1, 0, 2},               // lower-right, right: right edges at 0, first baseline at H
      {4, 0, -1.5f, 1.5f, -1.5f, -0.5f, 1},  // middle-centre, left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.anchor) + "/" + std::to_string(c.alignment));
    GameObject& o = Make("label");
    o.AddComponent<MeshRenderer>();
    auto& f = o.AddComponent<MyDynamicFont>();
    f._Font = UnitFont();
    f._OutlineDetail = 0;
    f._Anchor = c.anchor;
    f._Alignment = c.alignment;
    f._Text = "WA\\nB";
    Step();
    EXPECT_FLOAT_EQ(Left(f, 0, 4), c.left0);
    EXPECT_FLOAT_EQ(Right(f, 1, 4) + 0.0f, c.right0);  // A is one unit wide after W's two-unit advance
    EXPECT_FLOAT_EQ(Left(f, 3, 4), c.left1);
    EXPECT_FLOAT_EQ(Right(f, 3, 4), c.right1);
    EXPECT_FLOAT_EQ(Bottom(f, 0, 4), c.baseline);
  }
}

TEST_F(MyDynamicFontTest, DefaultsGiveFiftyTwoVerticesAndSeventyEightIndicesPerCharacter) {
  MyDynamicFont& f = Label("+3s", 12);
  EXPECT_EQ(f._Mesh->vertexCount(), 3u * 52);
  EXPECT_EQ(f._Mesh->triangles().size(), 3u * 78);
  // The glyph section comes last, after 12 outline quads per character.
  EXPECT_EQ(f.triangles[3 * 72], 0u);
  EXPECT_EQ(f.triangles[3 * 72 + 6], 52u);
  EXPECT_EQ(f.triangles[0], 4u);  // character 0's first outline copy
  EXPECT_FLOAT_EQ(f.vertices[4].z, 0.1f);
  EXPECT_EQ(f.colors[4], Color::Black());
  EXPECT_EQ(f.uvs2[4], Vector2(100, 100));
  EXPECT_EQ(f.uvs2[1], Vector2(0, 1));
}

TEST_F(MyDynamicFontTest, ClampsAreStoredBackAndAZeroDetailAddsNothing) {
  MyDynamicFont& f = Label("A");
  f._OutlineDetail = 100;
  f._DropShadowDetail = -3;
  f._GlowDetail = 1;
  f._MaxLines = 99;
  f.UpdateMesh();
  EXPECT_EQ(f._OutlineDetail, 64);
  EXPECT_EQ(f._DropShadowDetail, 0);
  EXPECT_EQ(f._MaxLines, 64);
  EXPECT_EQ(f.vertices.size(), 4u + 4 * 64 + 8);
  EXPECT_EQ(f.triangles.size(), (4u + 4 * 64 + 8) * 3 / 2);
}

TEST_F(MyDynamicFontTest, ShadowCopiesStepToTheFullOffset) {
  MyDynamicFont& f = Label("A");
  f._DropShadowDetail = 2;
  f._DropShadowOffset = {0.2f, -0.4f, 0.3f};
  f.UpdateMesh();
  // Copy 0 halfway, copy 1 at the full offset, both under the glyph in the index order.
  EXPECT_NEAR(f.vertices[4].x, 0.1f, 1e-6f);
  EXPECT_NEAR(f.vertices[8].x, 0.2f, 1e-6f);
  EXPECT_NEAR(f.vertices[8].y, -0.4f, 1e-6f);
  EXPECT_NEAR(f.vertices[8].z, 0.3f, 1e-6f);
  EXPECT_EQ(f.triangles[0], 4u);
  EXPECT_EQ(f.triangles[6], 8u);
}

TEST_F(MyDynamicFontTest, SameLengthTextWithABreakWhereAGlyphWasLeavesNoTrace) {
  MyDynamicFont& f = Label("ABC");
  f._Text =
      "A\xC2\xA7"
      "C";
  Step();
  for (size_t k = 4; k < 8; ++k) {
    EXPECT_EQ(f.vertices[k], Vector3(0.0f));
    EXPECT_EQ(f.uvs2[k], Vector2(100, 100));
  }
  for (size_t k = 6; k < 12; ++k) EXPECT_EQ(f.triangles[k], 0u);
}

TEST_F(MyDynamicFontTest, MoreLinesThanTheTablesHoldJoinTheLastLineWithAWarning) {
  std::vector<std::string>& log = CaptureLog();
  GameObject& o = Make("label");
  o.AddComponent<MeshRenderer>();
  auto& f = o.AddComponent<MyDynamicFont>();
  f._Font = UnitFont();
  f._OutlineDetail = 0;
  f._MaxLines = 2;
  f._Text = "A\\nB\\nC\\nD";
  Step();
  EXPECT_EQ(f.lineCount(), 2);
  EXPECT_FLOAT_EQ(Bottom(f, 4, 4), Bottom(f, 2, 4));  // C on B's line
  EXPECT_FLOAT_EQ(Left(f, 6, 4), 2.0f);               // D after C
  log.clear();
  f.UpdateMesh();  // one warning a rebuild, however many lines overflow
  int warnings = 0;
  for (const std::string& l : log) warnings += l.find("more than 2 lines") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(MyDynamicFontTest, ColourAloneDoesNotRebuildAndAMissingMeshIsReported) {
  MyDynamicFont& f = Label("A");
  const uint64_t version = f._Mesh->version();
  f._TextColor = {1, 0, 0, 1};
  Step();
  EXPECT_EQ(f._Mesh->version(), version);

  std::vector<std::string>& log = CaptureLog();
  GameObject& bare = Make("bare");
  auto& g = bare.AddComponent<MyDynamicFont>();
  g._Text = "A";
  Step();
  int errors = 0;
  for (const std::string& l : log) errors += l == "error: Mesh is null";
  EXPECT_GE(errors, 1);
}

}  // namespace
}  // namespace pebble
