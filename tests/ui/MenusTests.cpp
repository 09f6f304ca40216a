/*
 * Drives the game's screens through simulated taps, back keys and focus losses, then checks which
 * containers are shown, what the labels and stored settings say and which trace events were
 * written. Press and Back both queue input and run one frame, so the checks after them see the
 * state one frame later. Settings and CloverManager's static flags outlive an engine, so a test
 * that needs them at start-up writes them before Boot. Tests that boot more than once drop the old
 * engine with engine.reset() first, and take their references from M() again afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "app/KeyboardPlayer.h"
#include "game/Accessibility.h"
#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "game/SettingsKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/canvas/Graphic.h"
#include "platform/render/Light.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

using test::GameFixture;

// The using lines republish fixture members because the lambdas in the case tables reach them from
// outside, through a MenusTest& instead of through this.
class MenusTest : public GameFixture {
 public:
  using GameFixture::engine;
  using GameFixture::M;
  using GameFixture::Step;
  using GameFixture::StepSeconds;
  // Presses a button the way a finger does and lets the frame run.
  void Press(ObjectButton* pButton) {
    // An ASSERT leaves only the function it stands in. A null button is recorded as a failure and
    // the tap is skipped, but the calling test carries on.
    ASSERT_NE(pButton, nullptr);
    Tap(pButton->gameObject());
    Step();
  }
  // Runs exactly one frame after the key, which the purchase row of the back table depends on to
  // see a state that lasts a single frame.
  void Back() {
    headless->QueueKey(KeyCode::ESCAPE);
    Step();
  }
  // A game from the menu, run until its first turn is answerable.
  void PlayUntilAnswerable() {
    Press(M().ui._MenuMainStartButton);
    // The cap of 600 frames turns a turn that never becomes answerable into a failure on the next
    // line instead of an endless loop.
    for (int i = 0; i < 600 && !M()._CanGiveAnswer; ++i) Step();
    ASSERT_TRUE(M()._CanGiveAnswer);
  }
  // A null container counts as hidden, so asking about one never dereferences it.
  bool Shown(GameObject* pContainer) const { return pContainer && pContainer->activeSelf(); }
};

// Each row of the back table, reached the way a player reaches it, then left by the back key.
TEST_F(MenusTest, BackTableRowByRow) {
  // One situation: reach brings a freshly booted game to the screen, the loop presses back once,
  // and check looks at the result. The name goes into the failure trace.
  struct Case {
    const char* name;
    std::function<void(MenusTest&)> reach;
    std::function<void(MenusTest&)> check;
  };
  const std::vector<Case> cases = {
      {"settings from the menu", [](MenusTest& t) { t.Press(t.M().ui._MenuMainSettingsButton); },
       [](MenusTest& t) {
         EXPECT_TRUE(t.Shown(t.M().ui._MenuMainContainer));
         EXPECT_FALSE(t.Shown(t.M().ui._SettingsContainer));
       }},
      {"settings from the pause screen",
       [](MenusTest& t) {
         // Settings can be opened from two places. Opened from here, back has to lead to the pause
         // screen with the game still paused, not to the main menu as in the row above.
         t.PlayUntilAnswerable();
         t.Press(t.M()._PauseButton);
         t.Press(t.M().ui._PauseSettingsButton);
       },
       [](MenusTest& t) {
         EXPECT_TRUE(t.Shown(t.M().ui._PauseContainer));
         EXPECT_TRUE(t.M()._IsPaused);
       }},
      {"about", [](MenusTest& t) { t.Press(t.M().ui._MenuMainRateButton); },
       [](MenusTest& t) { EXPECT_TRUE(t.Shown(t.M().ui._MenuMainContainer)); }},
      {"progress before a game", [](MenusTest& t) { t.Press(t.M().ui._MenuMainHighScoreButton); },
       [](MenusTest& t) { EXPECT_TRUE(t.Shown(t.M().ui._MenuMainContainer)); }},
      {"upgrades before a game", [](MenusTest& t) { t.Press(t.M().ui._MenuMainUpgradesButton); },
       [](MenusTest& t) { EXPECT_TRUE(t.Shown(t.M().ui._MenuMainContainer)); }},
      {"upgrades during a game resume it at once",
       [](MenusTest& t) {
         t.PlayUntilAnswerable();
         CloverManager& m = t.M();
         // What a zero-count item button does: the shop opens and the game pauses.
         m.ToggleInGameControls(false);
         // The game and its timer hold separate pause flags. Both are set here, and the check
         // expects back to clear both.
         m._IsPaused = m._Timer->IsPaused = true;
         m.ToggleContainer(m.ui._UpgradesContainer, true);
       },
       [](MenusTest& t) {
         EXPECT_FALSE(t.Shown(t.M().ui._UpgradesContainer));
         EXPECT_FALSE(t.M()._IsPaused);
         EXPECT_FALSE(t.M()._Timer->IsPaused);
         EXPECT_TRUE(t.M()._CanGiveGameInput);
       }},
      {"purchase during a game resumes it one frame later",
       [](MenusTest& t) {
         t.PlayUntilAnswerable();
         CloverManager& m = t.M();
         m.ToggleInGameControls(false);
         m._IsPaused = m._Timer->IsPaused = true;
         m.ToggleContainer(m.ui._PurchaseContainerSeperate, true);
       },
       [](MenusTest& t) {
         // After the back frame the pause is already over but input is still refused. The extra
         // Step shows that it returns on the following frame, unlike the upgrades row, where it is
         // back at once.
         EXPECT_FALSE(t.M()._IsPaused);
         EXPECT_FALSE(t.M()._CanGiveGameInput);
         t.Step();
         EXPECT_TRUE(t.M()._CanGiveGameInput);
       }},
      {"upgrades after time-up",
       [](MenusTest& t) {
         t.PlayUntilAnswerable();
         // Taking 100 off the clock ends the round, and three frames later the post-game screen is
         // up. The ASSERT confirms that before the shop is opened, so the row really starts from
         // time-up.
         t.M()._Timer->AddTime(-100, true);
         t.Step(3);
         ASSERT_TRUE(t.Shown(t.M().ui._PostGameContainer));
         t.M().ToggleContainer(t.M().ui._UpgradesContainer, true);
       },
       [](MenusTest& t) { EXPECT_TRUE(t.Shown(t.M().ui._PostGameContainer)); }},
      {"purchase after time-up",
       [](MenusTest& t) {
         t.PlayUntilAnswerable();
         t.M()._Timer->AddTime(-100, true);
         t.Step(3);
         t.M().ToggleContainer(t.M().ui._PurchaseContainer, true);
       },
       [](MenusTest& t) { EXPECT_TRUE(t.Shown(t.M().ui._PostGameContainer)); }},
      {"time-up stays",
       [](MenusTest& t) {
         t.PlayUntilAnswerable();
         t.M()._Timer->AddTime(-100, true);
         t.Step(3);
       },
       [](MenusTest& t) {
         EXPECT_TRUE(t.Shown(t.M().ui._PostGameContainer));
         // Back neither closes the post-game screen nor quits; of the rows here, only the main
         // menu is expected to request a quit.
         EXPECT_FALSE(t.engine->QuitRequested());
       }},
      {"the main menu quits", [](MenusTest&) {}, [](MenusTest& t) { EXPECT_TRUE(t.engine->QuitRequested()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Static state would carry over from the row before, so the old engine goes first, then the
    // statics are reset. PlayIntro is set after the reset, so the reset cannot overwrite it, and
    // before Boot, which starts the new scene.
    engine.reset();
    CloverManager::ResetClassWideState();
    CloverManager::PlayIntro = false;
    Boot();
    // A failed ASSERT inside reach returns from that lambda only; the back press and the check
    // still run for the row.
    c.reach(*this);
    Back();
    c.check(*this);
  }
  EXPECT_GE(Count("back", "\"row\":8"), 1);
}

TEST_F(MenusTest, QuitConfirmationYesReloadsToTheMenuNoReturnsToPause) {
  Boot();
  PlayUntilAnswerable();
  Press(M()._PauseButton);
  Press(M().ui._PauseQuitButton);
  EXPECT_TRUE(Shown(M().ui._PauseQuitConfirmContainer));
  EXPECT_FALSE(Shown(M().ui._PauseContainer));
  Press(M().ui._PauseQuitConfirmNo);
  EXPECT_TRUE(Shown(M().ui._PauseContainer));
  EXPECT_FALSE(Shown(M().ui._PauseQuitConfirmContainer));
  Back();  // the pause screen's back resumes the game
  Step(2);
  EXPECT_FALSE(M()._IsPaused);
  EXPECT_TRUE(M()._CanGiveGameInput);

  Press(M()._PauseButton);
  Press(M().ui._PauseQuitButton);
  Back();  // back on the question is "no"
  EXPECT_TRUE(Shown(M().ui._PauseContainer));
  Press(M().ui._PauseQuitButton);
  Press(M().ui._PauseQuitConfirmYes);
  Step();
  // The boot is the first load and the reload after Yes is the second. The answer No and the back
  // key earlier in the test must not have added one.
  EXPECT_EQ(engine->scene().LoadCount(), 2u);
  EXPECT_TRUE(Shown(M().ui._MenuMainContainer));
  // StartLevel false is what makes the reload end on the menu; with true, a boot goes straight to
  // the count-in.
  EXPECT_EQ(Count("reload", "\"StartLevel\":false"), 1);
  EXPECT_EQ(Count("button", "\"button\":\"_PauseQuitConfirmYes\""), 1);
}

// Muting takes 50 steps of 1 %: held, a volume button repeats, faster the longer it is held, and stops on release.
TEST_F(MenusTest, AHeldVolumeButtonRepeatsFasterAndStopsWhenReleased) {
  // Where the simulated finger rests, empty while nothing is pressed. The hold lambda sets it and
  // the callback given to Boot reads it.
  std::optional<Vector2> holdAt;
  bool first = false;
  Boot([&](Engine& pEngine) {
    if (!holdAt) return;
    InputState& input = pEngine.input();
    input.pointerHeld = true;
    input.pointerPosition = *holdAt;
    // A press is reported once: the first call after a hold begins sets pointerDown, and later
    // calls report only a held pointer. Without this, the repeats could not be told from a series
    // of new presses.
    input.pointerDown = first;
    first = false;
  });
  CloverManager& m = M();
  Press(m.ui._MenuMainSettingsButton);
  SaveDataHandler::Data->VolumeBackground = 100;
  // Holds for the given time, then lifts the finger and runs one more frame so that the release is
  // seen before the value is read.
  const auto hold = [&](ObjectButton* pButton, double pSeconds) {
    holdAt = ScreenPointOf(pButton->gameObject());
    first = true;
    StepSeconds(pSeconds);
    holdAt.reset();
    Step();
  };
  hold(m.ui._SettingsVolumeDown, 0.3);  // shorter than the pause before repeating: one step
  EXPECT_EQ(SaveDataHandler::Data->VolumeBackground, 99);
  hold(m.ui._SettingsVolumeDown, 1.0);
  // Steps made by the one-second hold alone, since the short hold before it left the volume at 99.
  const int afterOneSecond = 99 - SaveDataHandler::Data->VolumeBackground;
  EXPECT_GE(afterOneSecond, 6);
  hold(m.ui._SettingsVolumeDown, 1.5);
  const int stopped = SaveDataHandler::Data->VolumeBackground;
  // 99 - afterOneSecond is where this hold began, so the left side is the number of steps it made.
  // If the one-second hold made 6, this one starts at 93 and must make more than 12, ending at 80
  // or lower. It lasts only one and a half times as long, so a constant rate would not be enough.
  EXPECT_GT(99 - afterOneSecond - stopped, 2 * afterOneSecond) << "held longer, it runs faster";
  StepSeconds(1);
  EXPECT_EQ(SaveDataHandler::Data->VolumeBackground, stopped);  // released: nothing repeats
  // Long enough to run down to 0 and keep holding there, so it also shows that repeating does not
  // go below the end.
  hold(m.ui._SettingsVolumeDown, 4.0);
  EXPECT_EQ(SaveDataHandler::Data->VolumeBackground, 0);
  hold(m.ui._MusicSettingsVolumeUp, 2.5);  // a new player's 50 up to full
  EXPECT_EQ(SettingsStore::Current().GetInt("MUSIC_VOLUME", -1), 100);
  EXPECT_EQ(m.ui._MusicSettingsVolumeDisplayNew->text(), "100%");
}

TEST_F(MenusTest, VolumesStopAtTheEndsOfTheirRangesAndAreKept) {
  Boot();
  CloverManager& m = M();
  SaveDataHandler::Data->VolumeBackground = 100;
  // Saves made before this point are counted first, so that only the one caused by the button is
  // checked below.
  const int saves = Count("save");
  Press(m.ui._MenuMainSettingsButton);
  Press(m.ui._SettingsVolumeUp);
  EXPECT_EQ(SaveDataHandler::Data->VolumeBackground, 100);
  EXPECT_EQ(m.ui._SettingsVolumeDisplayNew->text(), "100%");
  EXPECT_EQ(Count("save"), saves + 1);  // written again, clamped
  SaveDataHandler::Data->VolumeBackground = 0;
  Press(m.ui._SettingsVolumeDown);
  EXPECT_EQ(SaveDataHandler::Data->VolumeBackground, 0);
  EXPECT_EQ(m.ui._SettingsVolumeDisplayNew->text(), "0%");

  // A new player's start-up stores the missing key as 50.
  Press(m.ui._MusicSettingsVolumeDown);
  EXPECT_EQ(SettingsStore::Current().GetInt("MUSIC_VOLUME", -1), 49);
  EXPECT_EQ(m.ui._MusicSettingsVolumeDisplayNew->text(), "49%");
  // The audio source takes the percentage times 0.01, so 49 becomes 0.49.
  EXPECT_FLOAT_EQ(m.sound._MusicAudioSource->volume, 0.49f);
  // Changing the setting behind the screen's back also shows that a press starts from the stored
  // value: stepping up from a remembered 49 would give 50, not 100.
  SettingsStore::Current().SetInt("MUSIC_VOLUME", 100);
  Press(m.ui._MusicSettingsVolumeUp);
  EXPECT_EQ(SettingsStore::Current().GetInt("MUSIC_VOLUME", -1), 100);
  SettingsStore::Current().SetInt("MUSIC_VOLUME", 0);
  Press(m.ui._MusicSettingsVolumeDown);
  EXPECT_EQ(SettingsStore::Current().GetInt("MUSIC_VOLUME", -1), 0);
  EXPECT_EQ(m.ui._MusicSettingsVolumeDisplayNew->text(), "0%");
  EXPECT_FLOAT_EQ(m.sound._MusicAudioSource->volume, 0.0f);
}

// settings.db is a plain database anyone can edit: a music volume outside 0 to 100 shows and steps as the nearer end.
TEST_F(MenusTest, AStoredMusicVolumeOutOfRangeCountsAsTheNearerEnd) {
  // Columns are the stored value, the label after start-up, the button pressed and the value kept
  // afterwards. The value is clamped before the step: -500 counts as 0 and goes up to 1, and
  // 100000 counts as 100 and goes down to 99. Clamping only after the step would leave these at 0
  // and 100.
  const struct {
    int stored;
    const char* shown;
    bool up;
    int after;
  } cases[] = {{-500, "0%", true, 1}, {100000, "100%", false, 99}, {100000, "100%", true, 100}, {-3, "0%", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Written before Boot because the label is checked before the settings screen has been opened.
    SettingsStore::Current().SetInt("MUSIC_VOLUME", c.stored);
    Boot();
    CloverManager& m = M();
    EXPECT_EQ(m.ui._MusicSettingsVolumeDisplayNew->text(), c.shown);
    Press(m.ui._MenuMainSettingsButton);
    Press(c.up ? m.ui._MusicSettingsVolumeUp : m.ui._MusicSettingsVolumeDown);
    EXPECT_EQ(SettingsStore::Current().GetInt("MUSIC_VOLUME", -1), c.after);
    EXPECT_EQ(m.ui._MusicSettingsVolumeDisplayNew->text(), std::to_string(c.after) + "%");
    EXPECT_FLOAT_EQ(m.sound._MusicAudioSource->volume, static_cast<float>(c.after) * 0.01f);
    engine.reset();
  }
}

// The label is read before the settings screen opens, so start-up itself must fill it from the
// stored 0. Two presses then go to 1 and back to 0, with the label following.
TEST_F(MenusTest, AutomaticSignInToggleShowsTheStoredValueFromTheStart) {
  SettingsStore::Current().SetInt("AUTO_LOGIN", 0);
  Boot();
  CloverManager& m = M();
  EXPECT_EQ(m.ui._SettingsSocialDisplay->text(), "AUTO LOGIN OFF");
  Press(m.ui._MenuMainSettingsButton);
  Press(m.ui._SettingsSocialButton);
  EXPECT_EQ(SettingsStore::Current().GetInt("AUTO_LOGIN", -1), 1);
  EXPECT_EQ(m.ui._SettingsSocialDisplay->text(), "AUTO LOGIN ON");
  Press(m.ui._SettingsSocialButton);
  EXPECT_EQ(SettingsStore::Current().GetInt("AUTO_LOGIN", -1), 0);
  EXPECT_EQ(m.ui._SettingsSocialDisplay->text(), "AUTO LOGIN OFF");
}

// Starts from a stored "sharp", so the label after Boot shows that the setting was read. Two
// presses pass through "auto" and return to "sharp".
TEST_F(MenusTest, QualityToggleKeepsAutoOrSharpInTheSettings) {
  SettingsStore::Current().SetString(SettingsKey::kQuality, "sharp");
  Boot();
  CloverManager& m = M();
  EXPECT_EQ(m.ui._SettingsQualityDisplay->text(), "QUALITY SHARP");
  Press(m.ui._MenuMainSettingsButton);
  Press(m.ui._SettingsQualityButton);
  EXPECT_EQ(SettingsStore::Current().GetString(SettingsKey::kQuality), "auto");
  EXPECT_EQ(m.ui._SettingsQualityDisplay->text(), "QUALITY AUTO");
  Press(m.ui._SettingsQualityButton);
  EXPECT_EQ(SettingsStore::Current().GetString(SettingsKey::kQuality), "sharp");
}

// The comfort rows: each says what is stored, flips it, and a new scene reads it back.
TEST_F(MenusTest, TheComfortRowsKeepTheirChoiceInTheSettings) {
  // The button and the label are pointers to members of UiState, because the test boots twice for
  // a row and the objects themselves belong to one scene. They are applied to the current M().ui
  // at the time of use.
  struct Row {
    std::string_view key;
    ObjectButton* UiState::*button;
    Text* UiState::*display;
    const char* shownFirst;
    const char* shownAfter;
    int stored;
  };
  // The first label is the default for a setting nobody has stored. Captions start on, so one
  // press stores 0; the other two start off, so one press stores 1.
  const Row rows[] = {
      {SettingsKey::kCaptions, &UiState::_SettingsCaptionsButton, &UiState::_SettingsCaptionsDisplay, "CAPTIONS ON",
       "CAPTIONS OFF", 0},
      {SettingsKey::kReducedMotion, &UiState::_SettingsMotionButton, &UiState::_SettingsMotionDisplay,
       "REDUCED MOTION OFF", "REDUCED MOTION ON", 1},
      {SettingsKey::kTextSize, &UiState::_SettingsTextSizeButton, &UiState::_SettingsTextSizeDisplay,
       "TEXT SIZE NORMAL", "TEXT SIZE LARGE", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shownFirst);
    engine.reset();
    Boot();
    EXPECT_EQ((M().ui.*r.display)->text(), r.shownFirst);
    Press(M().ui._MenuMainSettingsButton);
    Press(M().ui.*r.button);
    EXPECT_EQ(SettingsStore::Current().GetInt(r.key, -1), r.stored);
    EXPECT_EQ((M().ui.*r.display)->text(), r.shownAfter);
    engine.reset();
    Boot();
    EXPECT_EQ((M().ui.*r.display)->text(), r.shownAfter);
  }
  // Earlier rows' choices survive the later boots, so after the loop all three hold together.
  EXPECT_FALSE(Accessibility::CaptionsOn());
  EXPECT_TRUE(Accessibility::ReducedMotion());
  EXPECT_TRUE(Accessibility::LargeText());
}

TEST_F(MenusTest, LosingTheFocusPausesARunningGameButNotAMenu) {
  Boot();
  headless->QueueFocusLoss();
  Step();
  EXPECT_FALSE(M()._IsPaused);
  EXPECT_TRUE(Shown(M().ui._MenuMainContainer));

  PlayUntilAnswerable();
  headless->QueueFocusLoss();
  Step();
  EXPECT_TRUE(M()._IsPaused);
  EXPECT_TRUE(Shown(M().ui._PauseContainer));
  // Read once the pause is in force; the same value three seconds later proves that the clock
  // stands still.
  const float frozen = M()._Timer->GetTimeLeft();
  StepSeconds(3);  // stays paused until the player resumes
  EXPECT_TRUE(M()._IsPaused);
  EXPECT_FLOAT_EQ(M()._Timer->GetTimeLeft(), frozen);
  Press(M().ui._PauseContinueButton);
  Step(2);
  EXPECT_FALSE(M()._IsPaused);
}

// Where no pause is allowed (the count-in, a streak wheel) a lost focus pauses the game the moment one is, and the
// game then waits for the player however long they are away.
TEST_F(MenusTest, LosingTheFocusWhereNoPauseIsAllowedPausesAsSoonAsOneIs) {
  // Each reach stops at a moment when a pause is refused, counted in seconds from a boot that
  // starts the level directly.
  const struct {
    const char* name;
    std::function<void(MenusTest&)> reach;
  } cases[] = {
      {"Ready", [](MenusTest& t) { t.StepSeconds(0.5); }},
      {"Set", [](MenusTest& t) { t.StepSeconds(1.5); }},
      {"Go", [](MenusTest& t) { t.StepSeconds(2.0); }},
      {"streak wheel",
       [](MenusTest& t) {
         // Runs past the count-in first. A streak of 50 set by hand and then checked brings up the
         // wheel, and the ASSERT makes sure it is showing before the focus is lost.
         t.StepSeconds(4.5);
         t.M()._Streak = 50;
         t.M().CheckStreak();
         t.Step(10);
         ASSERT_TRUE(t.M()._IsShowingStreakWheel);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Skips the menu so that the count-in begins with the boot. Set again for each case, before
    // the Boot that reads it.
    CloverManager::StartLevel = true;
    Boot();
    c.reach(*this);
    headless->QueueFocusLoss();
    Step();
    EXPECT_FALSE(M()._IsPaused) << "no pause is allowed here";
    // The lost focus is remembered until a pause is allowed. The limit bounds the wait, and the
    // ASSERT ends the test if the pause never comes.
    ASSERT_TRUE(RunUntil([&] { return M()._IsPaused; }, 60 * 20));
    EXPECT_TRUE(Shown(M().ui._PauseContainer));
    EXPECT_TRUE(M()._GameStarted);
    EXPECT_FALSE(M()._IsShowingStreakWheel);
    const float frozen = M()._Timer->GetTimeLeft();
    StepSeconds(30);
    EXPECT_TRUE(M()._IsPaused);
    EXPECT_FLOAT_EQ(M()._Timer->GetTimeLeft(), frozen);
    Press(M().ui._PauseContinueButton);
    Step(2);
    EXPECT_FALSE(M()._IsPaused);
    // A remembered focus loss must be used up by the pause it caused; if it were kept, the game
    // would pause again within this second.
    StepSeconds(1);
    EXPECT_FALSE(M()._IsPaused) << "one focus loss, one pause";
    engine.reset();
  }
}

// A focus lost on the menu, or once the game has ended, leaves nothing behind for the next game.
TEST_F(MenusTest, AFocusLossOutsideAGameIsNotKeptForTheNextOne) {
  Boot();
  headless->QueueFocusLoss();
  Step();
  PlayUntilAnswerable();
  // Gives a focus loss wrongly kept from the menu time to pause the running game.
  StepSeconds(2);
  EXPECT_FALSE(M()._IsPaused);
}

TEST_F(MenusTest, KeysChooseLeavesClockwiseFromTheTopAndSpacePressesGo) {
  Boot();
  PlayUntilAnswerable();
  CloverManager& m = M();
  const std::optional<Vector2> centre = ScreenPointOf(m._CenterDrop->gameObject());
  ASSERT_TRUE(centre.has_value());
  // Below any angle computed here, so a first leaf standing exactly at the top, angle 0, still
  // counts as greater.
  float previous = -1.0f;
  for (int key = 1; key <= m._NumClovers; ++key) {
    const std::optional<Vector2> p = KeyboardPlayer::TargetOf(m, key);
    ASSERT_TRUE(p.has_value()) << key;
    // With x passed before y, the angle is 0 straight up and grows clockwise, y pointing up. A
    // leaf directly to the right gives pi/2. One directly to the left gives -pi/2, which the next
    // line turns into 3*pi/2, so a full round rises from 0 to just under 2*pi.
    float angle = std::atan2(p->x - centre->x, p->y - centre->y);
    if (angle < 0) angle += 2 * kPi;
    EXPECT_GT(angle, previous) << key;
    previous = angle;
  }
  // Keys beyond the number of leaves have no target, while 0, which is not a leaf, has one.
  EXPECT_FALSE(KeyboardPlayer::TargetOf(m, m._NumClovers + 1).has_value());
  EXPECT_TRUE(KeyboardPlayer::TargetOf(m, 0).has_value());
}

TEST_F(MenusTest, TheHudHidesWhileAScreenIsUp) {
  Boot();
  // The HUD is reached as the pause button's parent. One reference serves the whole test because
  // the scene is not reloaded.
  GameObject& hud = *M()._PauseButton->gameObject().parent();
  Step();
  EXPECT_FALSE(hud.activeSelf());  // the main menu is up
  PlayUntilAnswerable();
  EXPECT_TRUE(hud.activeSelf());
  Press(M()._PauseButton);
  EXPECT_FALSE(hud.activeSelf());
  // The container is hidden within the frame of the press, but the watch is checked one frame
  // later, and likewise when it comes back at the end.
  Step();
  EXPECT_EQ(M()._Timer->transform().localScale(), Vector3(0.0f));  // the watch goes with its spot
  Press(M().ui._PauseQuitButton);                                  // the question: the pause screen itself is hidden
  EXPECT_FALSE(hud.activeSelf());
  Press(M().ui._PauseQuitConfirmNo);
  Press(M().ui._PauseContinueButton);
  EXPECT_TRUE(hud.activeSelf());
  Step();
  EXPECT_GT(M()._Timer->transform().localScale().x, 0.0f);
}

TEST_F(MenusTest, TheMenuShowsTheSceneStartTimeOfDay) {
  Boot();
  EXPECT_EQ(M().weather._DayTimeDisplayNew->text(), "12:00");
  EXPECT_FALSE(M()._IsNight);
  Light& light = *M().weather._DirectionalLight->GetComponent<Light>();
  EXPECT_EQ(light.color, M().weather._LightDayColor);
  // A scene that starts the day elsewhere: late at night, and past midnight written as a second day.
  struct Case {
    int start;
    const char* shown;
  };
  // Start times are seconds into the day: 82800 / 3600 is 23, and 90000 is 86400 + 3600, one hour
  // into the second day, shown as 01:00. Both must count as night.
  for (const Case c : {Case{82800, "23:00"}, Case{90000, "01:00"}}) {
    // Back to the day colour before each case; otherwise the night colour left by the first would
    // let the second pass without doing anything.
    light.color = M().weather._LightDayColor;
    M()._D_StartDayTime = c.start;
    // Called directly on the booted scene, since the start time was changed after start-up had
    // already used it.
    M().InitializeMenu();
    EXPECT_EQ(M().weather._DayTimeDisplayNew->text(), c.shown) << c.start;
    EXPECT_TRUE(M()._IsNight) << c.start;
    EXPECT_EQ(light.color, M().weather._LightNightColor) << c.start;
  }
}

TEST_F(MenusTest, TraceNamesButtonsBackRowsQuitAndReload) {
  Boot();
  Press(M().ui._MenuMainRateButton);
  // Leaves the about screen, so that the quit button is pressed on the main menu and the trace
  // gets its back event for row 1.
  Back();
  Press(M().ui._MenuMainQuitButton);
  EXPECT_EQ(Count("button", "\"button\":\"_MenuMainRateButton\""), 1);
  EXPECT_EQ(Count("back", "\"container\":\"_AboutContainer\",\"row\":1"), 1);
  EXPECT_EQ(Count("quit", "\"by\":\"button\""), 1);
  EXPECT_TRUE(engine->QuitRequested());
}

}  // namespace
}  // namespace pebble
