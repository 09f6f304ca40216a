// First-time hints and the wrong-answer panels.

#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "platform/canvas/Graphic.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

// Runs the real game and reads a hint's state from the settings and from the objects that draw it.
// TUTORIAL_DATA holds ten characters, '0' for a hint still to come and '1' for one already shown;
// the first is the match hint's, the second the no-match hint's, the third the time-clock hint's.
class TutorialTest : public test::GameFixture {
 protected:
  // The flags and StartLevel are set before Boot, so the level comes up with every hint still to
  // show.
  void StartNewPlayer() {
    SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
    CloverManager::StartLevel = true;
    Boot();
  }
  std::string Flags() { return SettingsStore::Current().GetString("TUTORIAL_DATA"); }
  bool PanelUp() { return M().ui._TutorialParent->activeSelf(); }
  // Reads the picture on the arrow's first child, not whether the arrow's object is active. The
  // arrow must have at least one child, or front() is undefined.
  bool ArrowShown() { return M().ui._TutorialArrow->children().front()->GetComponent<RawImage>()->enabled(); }
  bool DimmerOn() { return M().ui._TutorialBGFade->GetComponent<Image>()->enabled(); }
};

TEST_F(TutorialTest, ANewPlayerSeesTheFirstTurnsHintOnceWithItsVoiceAndTheGameStops) {
  StartNewPlayer();
  CloverManager& m = M();
  ASSERT_TRUE(RunUntil([&] { return PanelUp(); }, 60 * 10));
  // The first turn may or may not hold a match, so the test accepts either and derives each
  // expectation from this one reading.
  const bool match = m._CenterMatch;
  EXPECT_EQ(m._CurrentTutorialState, match ? TUTORIALSTATE::FIRSTMATCH : TUTORIALSTATE::FIRSTNOMATCH);
  // The flag is already set while the panel is still up, so it is written on showing the hint and
  // not on closing it.
  EXPECT_EQ(Flags(), match ? "1000000000" : "0100000000");
  EXPECT_EQ(m.ui._TutorialText->text(),
            match ? "TAP THE LEAF THAT\nMATCHES THE CENTER" : "CLICK THE GO-BUTTON\nIF THERE'S NO MATCH");
  EXPECT_EQ(Count("sound", match ? "Tap the leaf that maches the center" : "Click to the go button"), 1);
  EXPECT_EQ(ArrowShown(), !match);
  EXPECT_FALSE(DimmerOn());
  EXPECT_FLOAT_EQ(engine->clock().timeScale(), 0.0f);
  const float left = m._Timer->GetTimeLeft();
  Step(120);
  EXPECT_FLOAT_EQ(m._Timer->GetTimeLeft(), left) << "frozen";
  // A real tap, not a direct call to the handler, so it also shows that the button answers while
  // the time scale is 0.
  Tap(m.ui._TutorialGotItButton->gameObject());
  Step();
  EXPECT_FALSE(PanelUp());
  EXPECT_EQ(m._CurrentTutorialState, TUTORIALSTATE::END);
  EXPECT_FLOAT_EQ(engine->clock().timeScale(), 1.0f);
  // Asks for the same hint again: its flag is now '1', so the panel stays closed and the trace
  // below still counts one opening.
  m.CheckTutorial(match ? TUTORIALSTATE::FIRSTMATCH : TUTORIALSTATE::FIRSTNOMATCH);
  EXPECT_FALSE(PanelUp()) << "each hint once";
  EXPECT_EQ(Count("tutorial", "\"opened\":true"), 1);
}

TEST_F(TutorialTest, TheTapGuardHoldsLeavesBackExceptForTheFirstMatchHint) {
  StartNewPlayer();
  CloverManager& m = M();
  bool sawMatch = false, sawNoMatch = false;
  // Each of the two hints shows only once, so two rounds meet both, in whichever order the turns
  // bring them.
  for (int hint = 0; hint < 2; ++hint) {
    ASSERT_TRUE(RunUntil([&] { return PanelUp(); }, 60 * 60));
    Step();
    CloverDrop* matching = nullptr;
    CloverDrop* other = nullptr;
    for (CloverDrop* d : m._Drops) {
      // Hidden leaves cannot be tapped and are skipped. In a turn without a match, matching stays
      // null and other is the last active leaf.
      if (!d->gameObject().activeInHierarchy()) continue;
      (d->ID == m._CenterDrop->ID ? matching : other) = d;
    }
    // The guard stays at its full 0.1 while the panel is up, although a frame has passed. It runs
    // down only after the hint closes: still above 0.01 two frames later, and at zero after the
    // further steps below.
    EXPECT_FLOAT_EQ(m.tutorialActiveCounter, 0.1f);
    if (m._CurrentTutorialState == TUTORIALSTATE::FIRSTMATCH) {
      // Tapping the matching leaf answers the turn and closes the hint.
      sawMatch = true;
      ASSERT_NE(matching, nullptr);
      Tap(matching->gameObject());
      Step();
      EXPECT_TRUE(m._GaveAnswer);
      EXPECT_FALSE(PanelUp());
    } else {
      sawNoMatch = true;
      Tap(other->gameObject());
      Step();
      EXPECT_FALSE(m._GaveAnswer) << "no leaf tap while a hint is up";
      m.TutorialGotItButtonClicked();
      Step(2);
      EXPECT_GT(m.tutorialActiveCounter, 0.01f);
      Tap(other->gameObject());
      Step();
      EXPECT_FALSE(m._GaveAnswer) << "nor just after it closed";
      Step(6);
      EXPECT_FLOAT_EQ(m.tutorialActiveCounter, 0.0f);
      // Answering lets the game go on to later turns, where the hint not yet seen can come up.
      m.GoButtonClicked();  // the right answer in a turn without a match
      Step();
    }
  }
  EXPECT_TRUE(sawMatch && sawNoMatch);
}

TEST_F(TutorialTest, FlagsSwitchTheHintsOffByThemselvesAndTheToggleResetsThem) {
  StartNewPlayer();
  CloverManager& m = M();
  SettingsStore& settings = SettingsStore::Current();
  // Six of the ten flags are set. CheckTutorial then stores TUTORIAL_ACTIVE as 0 although the last
  // three are still '0', so the switch-off does not wait for all ten.
  settings.SetString("TUTORIAL_DATA", "1110111000");
  // This call still reads hints as on: the crop-duster hint, which nothing else asks for, shows once.
  m.CheckTutorial(TUTORIALSTATE::FIRSTCROPDUSTER);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(settings.GetInt("TUTORIAL_ACTIVE", -1), 0);
  EXPECT_TRUE(PanelUp());
  EXPECT_EQ(m.ui._TutorialText->text(), "'CROP DUSTERS' GIVE\nA LARGE GROW BOOST");
  EXPECT_TRUE(DimmerOn());
  EXPECT_TRUE(ArrowShown());
  m.TutorialGotItButtonClicked();
  // With every flag cleared, only the stored switch can keep the streak hint away.
  settings.SetString("TUTORIAL_DATA", "0000000000");
  m.CheckTutorial(TUTORIALSTATE::FIRSTSTREAK);
  EXPECT_FALSE(PanelUp()) << "hints are off now";
  EXPECT_EQ(m.ui._TutorialOnOffTextNew->text(), "TUTORIAL ON") << "the automatic switch-off leaves the label";

  m.ToggleTutorialSetting();  // off -> on
  EXPECT_EQ(settings.GetInt("TUTORIAL_ACTIVE", -1), 1);
  EXPECT_EQ(Flags(), "0000000000");
  EXPECT_EQ(m.ui._TutorialOnOffTextNew->text(), "TUTORIAL ON");
  m.ToggleTutorialSetting();
  EXPECT_EQ(settings.GetInt("TUTORIAL_ACTIVE", -1), 0);
  EXPECT_EQ(Flags(), "1111111111");
  EXPECT_EQ(m.ui._TutorialOnOffTextNew->text(), "TUTORIAL OFF");
  m.CheckTutorial(TUTORIALSTATE::FIRSTTIMECLOCK);
  EXPECT_FALSE(PanelUp());
  // Turning hints off filled the flags with ones, so the time-clock hint can show here only if
  // turning them on clears the flags again.
  m.ToggleTutorialSetting();
  m.CheckTutorial(TUTORIALSTATE::FIRSTTIMECLOCK);
  EXPECT_TRUE(PanelUp()) << "every hint shows again";
}

TEST_F(TutorialTest, WatchYourTimeLeadsToTheTimeClockHintWhenThatIsNew) {
  StartNewPlayer();
  CloverManager& m = M();
  m.CheckTutorial(TUTORIALSTATE::FIRSTTIMECRITICAL);
  EXPECT_EQ(m.ui._TutorialText->text(), "WATCH YOUR TIME !");
  // Closing this hint opens the next one within the same call: the state moves straight on and the
  // time scale is still 0, with no frame of play in between.
  m.TutorialGotItButtonClicked();
  EXPECT_EQ(m._CurrentTutorialState, TUTORIALSTATE::FIRSTTIMECLOCK);
  EXPECT_TRUE(PanelUp());
  EXPECT_EQ(m.ui._TutorialText->text(), "'TIME CLOCKS' GIVE\n60 EXTRA SECONDS");
  EXPECT_FLOAT_EQ(engine->clock().timeScale(), 0.0f);
  m.TutorialGotItButtonClicked();
  EXPECT_EQ(m._CurrentTutorialState, TUTORIALSTATE::END);

  // With the time-clock hint already shown the state stays, but the panel closes and time runs.
  SettingsStore::Current().SetString("TUTORIAL_DATA", "0010000000");
  // The string written above also clears this hint's own flag, set when it first showed; otherwise
  // the panel would not open a second time.
  m.CheckTutorial(TUTORIALSTATE::FIRSTTIMECRITICAL);
  m.TutorialGotItButtonClicked();
  EXPECT_EQ(m._CurrentTutorialState, TUTORIALSTATE::FIRSTTIMECRITICAL);
  EXPECT_FALSE(PanelUp());
  EXPECT_FLOAT_EQ(engine->clock().timeScale(), 1.0f);
}

TEST_F(TutorialTest, ThePanelGrowsInInRealTimeWhileTheGameIsFrozen) {
  StartNewPlayer();
  CloverManager& m = M();
  m.CheckTutorial(TUTORIALSTATE::FIRSTTIMECLOCK);
  GameObject& panel = *m.ui._TutorialText->gameObject().parent();
  // Read before any frame has run, so this is the size the panel starts from.
  EXPECT_LT(panel.transform().localScale().x, 0.7f);
  // The time scale is 0 throughout, so growth driven by game time would still be at its starting
  // size after these frames.
  Step(30);
  EXPECT_FLOAT_EQ(engine->clock().timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f);
}

TEST_F(TutorialTest, WrongAnswerPanelsFollowTheirSettingAndReadNoFlags) {
  StartNewPlayer();
  CloverManager& m = M();
  SettingsStore& settings = SettingsStore::Current();
  settings.SetInt("WRONG_PAUSE", 0);
  m.CheckTutorial(TUTORIALSTATE::WRONGANSWER1);
  EXPECT_FALSE(PanelUp());
  EXPECT_EQ(m._CurrentTutorialState, TUTORIALSTATE::END);
  m.ToggleWrongPauseSetting();
  EXPECT_EQ(m.ui._WrongPauseOnOffTextNew->text(), "WRONG PAUSE ON");
  // Opens with the setting on and leaves TUTORIAL_DATA at all zeros, as checked below, so showing
  // this panel does not use up a hint.
  m.CheckTutorial(TUTORIALSTATE::WRONGANSWER2);
  EXPECT_TRUE(PanelUp());
  EXPECT_EQ(m.ui._TutorialText->text(), "NO MATCH\nCONTINUE");
  EXPECT_FALSE(ArrowShown());
  EXPECT_FALSE(DimmerOn());
  EXPECT_EQ(Flags(), "0000000000");
  // Switched while the panel is still open: the label and the stored value change at once, without
  // waiting for it to close.
  m.ToggleWrongPauseSetting();
  EXPECT_EQ(m.ui._WrongPauseOnOffTextNew->text(), "WRONG PAUSE OFF");
  EXPECT_EQ(settings.GetInt("WRONG_PAUSE", -1), 0);
}

}  // namespace
}  // namespace pebble
