#include <gtest/gtest.h>

#include <string>

#include "game/CloverTimer.h"
#include "platform/audio/AudioSource.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "support/GameFixture.h"
#include "ui/MyDynamicFont.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

using test::GameFixture;

class IntroTest : public GameFixture {
 protected:
  IntroTest() { CloverManager::PlayIntro = true; }
  // Scene time of the first trace line of an event containing pFragment, or -1.
  double TimeOf(const std::string& pEvent, const std::string& pFragment) const {
    for (const std::string& l : trace) {
      if (l.find("\"event\":\"" + pEvent + "\"") == std::string::npos || l.find(pFragment) == std::string::npos) {
        continue;
      }
      return std::stod(l.substr(l.find("\"time\":") + 7));
    }
    return -1;
  }
  void Press(ObjectButton* pButton) {
    ASSERT_NE(pButton, nullptr);
    Tap(pButton->gameObject());
    Step();
  }
};

TEST_F(IntroTest, FirstCreationPlaysTheIntroThenTheMenuAndMusic) {
  Boot();
  CloverManager& m = M();
  EXPECT_TRUE(m.ui._LogoAnimationQuenwick->activeSelf());
  EXPECT_TRUE(m.ui.LogoBack->activeSelf());
  EXPECT_FALSE(m.ui._MenuMainContainer->activeSelf());
  EXPECT_FALSE(Canvas::Of(*m.ui._MenuMainContainer)->enabled());  // nothing of the HUD over it
  EXPECT_EQ(m.sound._MusicAudioSource, nullptr);
  StepSeconds(3.7);
  EXPECT_TRUE(m.ui._LogoAnimationLogo->activeSelf());
  EXPECT_TRUE(m.ui._LogoAnimationParticle->isPlaying());
  // The frame that opens the menu shows nothing of the game's interface under it: not the watch either.
  ASSERT_TRUE(RunUntil([&] { return m.ui._MenuMainContainer->activeSelf(); }, 60 * 6));
  EXPECT_EQ(m._Timer->transform().lossyScale(), Vector3(0.0f));
  StepSeconds(0.2);
  EXPECT_TRUE(m.ui._MenuMainContainer->activeSelf());
  EXPECT_NE(m.sound._MusicAudioSource, nullptr);  // the menu music starts after the intro
  EXPECT_FALSE(m.ui._LogoAnimationParticle->isEmitting());
  EXPECT_NEAR(TimeOf("sound", "Welcome to Pebbleton"), 3.5, 0.02);
  EXPECT_NEAR(TimeOf("screen", "\"container\":\"_MenuMainContainer\",\"active\":true"), 9.0, 0.02);
  // The logo and title sank out of view: below the bottom of the screen.
  const Vector3 logo =
      Camera::main(engine->scene())->WorldToScreenPoint(m.ui._LogoAnimationLogo->transform().position());
  EXPECT_LT(logo.y, 0.0f);
  EXPECT_FALSE(CloverManager::IsFirstBoot);
}

// The three rows of the start-up table: first creation, retry, return to the menu.
TEST_F(IntroTest, OnlyTheFirstCreationOfARunShowsTheIntro) {
  Boot();
  StepSeconds(9.2);
  ASSERT_TRUE(M().ui._MenuMainContainer->activeSelf());
  const int saves = Count("save");  // the first boot's

  M().PostGameRetryClicked();  // a retry: a game at once
  Step();
  EXPECT_FALSE(M().ui._LogoAnimationQuenwick->activeSelf());
  EXPECT_FALSE(M().ui.LogoBack->activeSelf());
  EXPECT_EQ(M()._DebugText->text(), "Ready");

  M().PostGameMenuClicked();  // back to the menu: at once
  Step();
  EXPECT_TRUE(M().ui._MenuMainContainer->activeSelf());
  EXPECT_FALSE(M().ui._LogoAnimationQuenwick->activeSelf());
  EXPECT_EQ(Count("sound", "Welcome to Pebbleton"), 1);
  EXPECT_EQ(Count("save"), saves);
}

TEST_F(IntroTest, WithoutTheIntroTheMenuIsTappableAtOnce) {
  CloverManager::PlayIntro = false;
  Boot();
  EXPECT_TRUE(M().ui._MenuMainContainer->activeSelf());
  EXPECT_FALSE(M().ui._LogoAnimationQuenwick->activeSelf());
  EXPECT_EQ(Count("sound", "Welcome to Pebbleton"), 0);
}

// A new player's first session, by taps and keys only; the second launch finds what the first one set.
TEST_F(IntroTest, FreshPlayerSessionEndToEnd) {
  Boot();
  StepSeconds(9.2);
  CloverManager* m = &M();
  ASSERT_TRUE(m->ui._MenuMainContainer->activeSelf());
  EXPECT_EQ(m->ui._LogoAnimationQuenwickPresents->_Text, "QUENWICK\xC2\xA7presents");

  Press(m->ui._MenuMainSettingsButton);
  ASSERT_TRUE(m->ui._SettingsContainer->activeSelf());
  for (int i = 0; i < 3; ++i) Press(m->ui._SettingsVolumeUp);
  for (int i = 0; i < 5; ++i) Press(m->ui._MusicSettingsVolumeDown);
  EXPECT_EQ(m->ui._SettingsVolumeDisplayNew->text(), std::to_string(SaveDataHandler::Data->VolumeBackground) + "%");
  EXPECT_EQ(m->ui._MusicSettingsVolumeDisplayNew->text(), "45%");
  const int ambience = SaveDataHandler::Data->VolumeBackground;
  headless->QueueKey(KeyCode::ESCAPE);
  Step();
  ASSERT_TRUE(m->ui._MenuMainContainer->activeSelf());

  Press(m->ui._MenuMainStartButton);
  for (int i = 0; i < 600 && !m->_CanGiveAnswer; ++i) Step();
  ASSERT_TRUE(m->_CanGiveAnswer);
  Press(m->_PauseButton);
  ASSERT_TRUE(m->_IsPaused);
  Press(m->ui._PauseContinueButton);
  Step(2);
  EXPECT_FALSE(m->_IsPaused);
  Press(m->_PauseButton);
  Press(m->ui._PauseQuitButton);
  Press(m->ui._PauseQuitConfirmYes);
  Step();
  m = &M();
  EXPECT_TRUE(m->ui._MenuMainContainer->activeSelf());
  EXPECT_FALSE(m->_GameStarted);

  // A second launch of the program: a fresh run, the same data folder and settings store.
  engine.reset();
  SaveDataHandler::ResetForTests();
  CloverManager::ResetClassWideState();
  CloverManager::PlayIntro = false;
  Boot();
  m = &M();
  EXPECT_EQ(SaveDataHandler::Data->VolumeBackground, ambience);
  EXPECT_EQ(m->ui._SettingsVolumeDisplayNew->text(), std::to_string(ambience) + "%");
  EXPECT_EQ(m->ui._MusicSettingsVolumeDisplayNew->text(), "45%");
  EXPECT_FLOAT_EQ(m->sound._MusicAudioSource->volume, 0.45f);
}

}  // namespace
}  // namespace pebble
