#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"
#include "ui/MyDynamicFont.h"

namespace pebble {
namespace {

class MyDynamicFontTest : public test::EngineFixture {
 protected:
  MyDynamicFontTest() {
    Trace::SetListener([this](std::string_view pLine) {
      if (pLine.find("\"event\":\"text\"") != std::string_view::npos) texts.emplace_back(pLine);
    });
  }
  ~MyDynamicFontTest() override { Trace::SetListener(nullptr); }

  std::vector<std::string> texts;
};

TEST_F(MyDynamicFontTest, AddsATextMeshAndKeepsItInStepFrameByFrame) {
  GameObject& o = Make("burst");
  auto& font = o.AddComponent<MyDynamicFont>();
  font._Text = "+3s";
  font._TextColor = {1, 0, 0, 1};
  Step();
  ASSERT_EQ(o.GetComponents<TextMesh>().size(), 1u);
  const TextMesh& mesh = *o.GetComponent<TextMesh>();
  EXPECT_EQ(mesh.text, "+3s");
  EXPECT_EQ(mesh.color, Color(1, 0, 0, 1));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("\"object\":\"burst\""), std::string::npos);
  EXPECT_NE(texts[0].find("\"text\":\"+3s\""), std::string::npos);

  // Two writes in one frame reach the mesh and the trace as one change; an unchanged text reports nothing.
  font._Text = "-1s";
  font._Text = "-2s";
  font._TextColor = {0, 1, 0, 0.5f};
  Step();
  EXPECT_EQ(mesh.text, "-2s");
  EXPECT_EQ(mesh.color, Color(0, 1, 0, 0.5f));
  Step();
  font._Text = "";
  Step();
  EXPECT_EQ(mesh.text, "");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[1].find("\"text\":\"-2s\""), std::string::npos);
  EXPECT_NE(texts[2].find("\"text\":\"\""), std::string::npos);
  EXPECT_EQ(o.GetComponents<TextMesh>().size(), 1u);
}

TEST_F(MyDynamicFontTest, KeepsTheTextMeshTheSceneGaveIt) {
  GameObject& o = Make("burst");
  auto& given = o.AddComponent<TextMesh>();
  given.characterSize = 50;
  given.anchor = TextMeshAnchor::LOWER_RIGHT;
  auto& font = o.AddComponent<MyDynamicFont>();
  font._Text = "+5s";
  Step();
  ASSERT_EQ(o.GetComponents<TextMesh>().size(), 1u);
  EXPECT_EQ(given.text, "+5s");
  EXPECT_EQ(given.characterSize, 50);
  EXPECT_EQ(given.anchor, TextMeshAnchor::LOWER_RIGHT);
}

TEST_F(MyDynamicFontTest, TheTextShowsOnlyWhileTheComponentDoes) {
  GameObject& o = Make("burst");
  auto& font = o.AddComponent<MyDynamicFont>();
  Step();
  TextMesh& mesh = *o.GetComponent<TextMesh>();
  EXPECT_TRUE(mesh.enabled());
  font.SetEnabled(false);
  EXPECT_FALSE(mesh.enabled());
  font.SetEnabled(true);
  EXPECT_TRUE(mesh.enabled());
  scene().Destroy(font);
  EXPECT_FALSE(mesh.enabled());
  Step();
  EXPECT_EQ(o.GetComponent<TextMesh>(), &mesh);
}

}  // namespace
}  // namespace pebble
