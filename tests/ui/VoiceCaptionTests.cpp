#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "game/Accessibility.h"
#include "game/SettingsKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "sound/AudioManager.h"
#include "sound/VoiceLines.h"
#include "support/GameFixture.h"
#include "ui/VoiceCaption.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;
using test::GameFixture;

// The pack's clips and the table name the same lines, so every clip has its words and none is left without.
TEST(VoiceLinesTest, EveryVoiceClipOfThePackHasItsCaptionAndEveryCaptionItsClip) {
  std::error_code ec;
  const fs::path voices = fs::read_symlink("/proc/self/exe", ec).parent_path() / "assets/Sounds/voices";
  if (ec || !fs::is_directory(voices)) GTEST_SKIP() << "no voice clips in " << voices << " (no asset pack here)";
  std::set<std::string> clips, lines;
  for (const auto& entry : fs::directory_iterator(voices)) clips.insert(entry.path().stem().string());
  for (const VoiceLine& line : VoiceLines()) {
    lines.insert(std::string(line.clip));
    EXPECT_FALSE(line.words.empty()) << line.clip;
    EXPECT_LE(line.words.size(), 48u) << line.clip;  // a short line
    EXPECT_EQ(FindVoiceLine(line.clip), &line);
  }
  EXPECT_EQ(clips, lines);
  EXPECT_GE(lines.size(), 23u);
}

std::shared_ptr<const AudioClip> Silence(const std::string& pName, float pSeconds) {
  constexpr int kRate = 1000;
  return std::make_shared<const AudioClip>(pName, kRate, 1,
                                           std::vector<float>(static_cast<size_t>(pSeconds * kRate), 0.0f));
}

class VoiceCaptionTest : public GameFixture {
 protected:
  VoiceCaption& Caption() { return *engine->scene().FindObjectOfType<VoiceCaption>(); }
  GameObject& Panel() { return *Caption()._Panel; }
  bool Shown() { return Panel().activeInHierarchy(); }
  // In play and under a hint, at the tall shapes and 9:16.
  void CheckThePlace();
};

// Each line's caption comes with its clip and goes when the clip has played, a short one after 1.2 s, in real time
// (a hint freezes the game's clock while its voice speaks).
TEST_F(VoiceCaptionTest, ACaptionShowsTheLinesWordsForTheClipsLengthAndAtLeastOnePointTwoSeconds) {
  struct Case {
    const char* clip;
    float seconds;  // the clip's length
    float shown;    // how long its caption stays
  };
  const Case cases[] = {{"Good", 0.5f, 1.2f}, {"Watch your time", 2.5f, 2.5f}, {"Combi package", 0.0f, 1.2f}};
  for (const Case& c : cases) {
    if (c.seconds > 0) Resources::RegisterClip(std::string("Sounds/voices/") + c.clip, Silence(c.clip, c.seconds));
  }
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(3.1);
  engine->clock().SetTimeScale(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    const std::string words(FindVoiceLine(c.clip)->words);
    trace.clear();
    AudioManager::Of(engine->scene())->PlaySound(std::string("voices/") + c.clip);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Caption()._Text->text(), words);
    EXPECT_EQ(Count("caption", "\"text\":\"" + words + "\",\"shown\":true"), 1);
    StepSeconds(c.shown - 0.1);
    EXPECT_TRUE(Shown());
    StepSeconds(0.15);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Count("caption", "\"text\":\"" + words + "\",\"shown\":false"), 1);
    EXPECT_EQ(Count("caption"), 2);
    EXPECT_EQ(Count("text", "CaptionText"), 0);  // the caption's own event says it
  }
  engine->clock().SetTimeScale(1);
  Resources::ClearCache();
}

TEST_F(VoiceCaptionTest, ANewLineTakesThePlaceOfTheOneShownAndCaptionsOffShowNone) {
  Boot();
  AudioManager::Of(engine->scene())->PlaySound("voices/Good");
  Step();
  AudioManager::Of(engine->scene())->PlaySound("voices/Perfect");
  EXPECT_EQ(Caption()._Text->text(), "Perfect!");
  EXPECT_EQ(Count("caption", "\"text\":\"Good!\",\"shown\":false"), 1);
  StepSeconds(1.3);
  EXPECT_FALSE(Shown());

  SettingsStore::Current().SetInt(SettingsKey::kCaptions, 0);
  trace.clear();
  AudioManager::Of(engine->scene())->PlaySound("voices/Well done");
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Count("caption"), 0);
  EXPECT_EQ(Count("sound", "voices/Well done"), 1);
}

double Luminance(Color pColor) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(pColor.r) + 0.7152 * linear(pColor.g) + 0.0722 * linear(pColor.b);
}

// Near the top, clear of every button and leaf (seven leaves, the most a clover has) and of a hint's panel, at the
// phone shapes; its words at least 4.5:1 against its opaque panel.
TEST_F(VoiceCaptionTest, TheCaptionReadsOnItsPanelAndCoversNoLeafNoButtonAndNoHint) { CheckThePlace(); }

// Its panel grows taller with the text and still keeps off every leaf, button and hint.
TEST_F(VoiceCaptionTest, WithLargeTextTheCaptionStillCoversNoLeafNoButtonAndNoHint) {
  SettingsStore::Current().SetInt(SettingsKey::kTextSize, 1);
  CheckThePlace();
  EXPECT_NEAR(Panel().GetComponent<RectTransform>()->sizeDelta.y, 1.25f * 110, 0.5f);
}

void VoiceCaptionTest::CheckThePlace() {
  SetCompletedClovers(3);  // seven leaves
  CloverManager::StartLevel = true;
  Boot();
  StepSeconds(3.1);
  CloverManager& m = M();
  ASSERT_EQ(m._Drops.size(), 7u);
  const Image& panel = *Panel().GetComponent<Image>();
  const Text& text = *Caption()._Text;
  EXPECT_EQ(panel.color.a, 1.0f);
  const double lighter = std::max(Luminance(text.color), Luminance(panel.color));
  const double darker = std::min(Luminance(text.color), Luminance(panel.color));
  EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5);

  for (const bool hint : {false, true}) {
    for (Vector2 shape : {Vector2(540, 960), Vector2(360, 800), Vector2(390, 844)}) {
      SCOPED_TRACE(std::string(hint ? "under a hint, " : "in play, ") + std::to_string(static_cast<int>(shape.x)) +
                   "x" + std::to_string(static_cast<int>(shape.y)));
      headless->SetScreenSize(shape);
      if (hint) {
        m._CurrentTutorialState = TUTORIALSTATE::FIRSTMATCH;
        SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
        SettingsStore::Current().SetInt("TUTORIAL_ACTIVE", 1);
        m.CheckTutorial(TUTORIALSTATE::FIRSTMATCH);
        ASSERT_TRUE(m.ui._TutorialParent->activeSelf());
      } else {
        AudioManager::Of(engine->scene())->PlaySound("voices/Excellent... this is your four clover bonus");
      }
      Step(2);
      ASSERT_TRUE(Shown());
      const Rect r = Panel().GetComponent<RectTransform>()->GetScreenRect();
      EXPECT_GT(r.y, shape.y * (hint ? 0.6f : 0.8f));  // near the top (screen pixels count from the bottom)
      engine->scene().ForEachComponent([&](const Component& pComponent) {
        const auto* clickable = dynamic_cast<const Clickable*>(&pComponent);
        const auto* rect = pComponent.gameObject().GetComponent<RectTransform>();
        if (!clickable || !rect || !pComponent.gameObject().activeInHierarchy()) return;
        const Rect b = rect->GetScreenRect();
        // One under the hint's panel takes no tap while the hint is up.
        if (FindClickTarget(*engine, {b.x + 0.5f * b.width, b.y + 0.5f * b.height}) != clickable) return;
        const bool apart = r.xMax() <= b.x || b.xMax() <= r.x || r.yMax() <= b.y || b.yMax() <= r.y;
        EXPECT_TRUE(apart) << pComponent.gameObject().name();
      });
      EXPECT_EQ(LeafHitsUnder(r, 6.0f), 0);
      const GameObject& hintPanel = *m.ui._TutorialParent->FindChild("TutorialPanel");
      if (hintPanel.activeInHierarchy()) {
        const Rect h = hintPanel.GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_TRUE(r.yMax() <= h.y || h.yMax() <= r.y);
      }
      if (hint) m.TutorialGotItButtonClicked();
      StepSeconds(4);
      EXPECT_FALSE(Shown());
    }
  }
}

}  // namespace
}  // namespace pebble
