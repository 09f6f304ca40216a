// The boosters: their buttons, what a use does, when a click is ignored, and the crop duster's flight.
#include <memory>
#include <sstream>
#include <vector>

#include "game/CloverDrop.h"
#include "game/CloverTimer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "progress/InventoryButton.h"
#include "progress/InventoryType.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"

namespace pebble {
namespace {

// Adds shortcuts for running the clock out, reading the saved record and reading the label on a
// booster's button.
class InventoryTest : public test::GameFixture {
 protected:
  // Takes off far more time than a game has left and steps until the time-up screen is showing. A
  // failed ASSERT here returns from this helper only; the calling test carries on.
  void TimeUp() {
    M()._Timer->AddTime(-1000, true);
    ASSERT_TRUE(RunUntil([&] { return M().ui._PostGameContainer->activeSelf(); }, 10));
  }
  // Looks the record up on every call, so a test reads the current one even if the record was
  // replaced in between.
  SaveDataInfo& Data() { return *SaveDataHandler::Data; }
  std::string CountText(InventoryButton* pButton) { return pButton->_AmountDisplayNew->text(); }
};

TEST_F(InventoryTest, ButtonsShowTheRecordAndPlusAtZero) {
  StartPlaying();
  CloverManager& m = M();
  EXPECT_EQ(CountText(m.progress._I_Clock), "2");
  EXPECT_EQ(CountText(m.progress._I_Fertilizer), "2");
  EXPECT_EQ(CountText(m.progress._I_Storm), "3");
  EXPECT_EQ(CountText(m.progress._I_Vitamin), "+");
  EXPECT_TRUE(m.progress._I_Clock->gameObject().activeSelf());
  EXPECT_TRUE(m.progress._I_Vitamin->gameObject().activeSelf());
  EXPECT_FALSE(m.progress._I_Storm->gameObject().activeSelf()) << "good weather shows only in bad weather";
  InventoryButton& shop = *m.progress._PurchaseInventory1;
  EXPECT_EQ(shop._AmountDisplayNew->text(), "x5");
  m.UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::PURCHASE, false);  // no such button: nothing
  m.ToggleInventoryButtons(false);
  EXPECT_FALSE(m.progress._I_Clock->CanClick());
  EXPECT_TRUE(m.progress._PostGameInventoryButton->CanClick())
      << "the time-up screen's button is not an in-game control";
}

TEST_F(InventoryTest, ATimeClockInPlayAddsAMinuteAndIsSaved) {
  StartPlaying();
  CloverManager& m = M();
  const float left = m._Timer->GetTimeLeft();
  // Starting a game may save as well, so the test compares with the count before the tap.
  const int saves = Count("save");
  Tap(m.progress._I_Clock->gameObject());
  Step(600);  // the clock counts the minute in with its animation
  EXPECT_EQ(Data().I_Clocks, 1);
  EXPECT_EQ(CountText(m.progress._I_Clock), "1");
  EXPECT_EQ(Count("save"), saves + 1);
  // 600 steps are ten seconds of play, so 60 s came in and 10 s ran off; the tolerance covers the
  // frames around the tap.
  EXPECT_NEAR(m._Timer->GetTimeLeft(), left + 60.0f - 10.0f, 0.2f);
  EXPECT_EQ(Count("inventory", "\"did\":\"add_time\""), 1);
}

TEST_F(InventoryTest, AtZeroAClickOpensTheShopAndPausesAndOnTheTimeUpScreenTheOtherShop) {
  StartPlaying();
  CloverManager& m = M();
  Data().I_Clocks = 0;
  // The stock was set behind the game's back; this call brings the button's label in line with it.
  m.UpdateInventory();
  EXPECT_EQ(CountText(m.progress._I_Clock), "+");
  Tap(m.progress._I_Clock->gameObject());
  Step();
  EXPECT_TRUE(m.ui._UpgradesContainer->activeSelf());
  EXPECT_TRUE(m._IsPaused);
  EXPECT_TRUE(m._Timer->IsPaused);
  // Going back must lift the pause that opening the shop set, or the game would stand still behind
  // a closed shop.
  m.BackFunction();
  Step(2);
  EXPECT_FALSE(m._IsPaused);

  TimeUp();
  Tap(m.progress._PostGameInventoryButton->gameObject());
  Step();
  EXPECT_TRUE(m.ui._PurchaseContainerSeperate->activeSelf());
  // The stock must stay at 0: opening the shop uses nothing and must not take the count below
  // zero.
  EXPECT_EQ(Data().I_Clocks, 0);
}

TEST_F(InventoryTest, ATimeClockOnTheTimeUpScreenPlaysOnWithTheScoreKept) {
  StartPlaying();
  CloverManager& m = M();
  m._Score = 350;
  TimeUp();
  trace.clear();
  Tap(m.progress._PostGameInventoryButton->gameObject());
  Step();
  EXPECT_FALSE(m.ui._PostGameContainer->activeSelf());
  EXPECT_EQ(Data().I_Clocks, 1);
  EXPECT_EQ(m._DebugText->text(), "Ready");
  StepSeconds(3.5);
  EXPECT_FALSE(m._GameOver);
  EXPECT_EQ(m._Score, 350);
  // Of the 3.5 s stepped, only about 1.5 s come off the new minute (60 - 1.5 = 58.5), because the
  // clock stands still during the countdown.
  EXPECT_NEAR(m._Timer->GetTimeLeft(), 58.5f, 0.2f);
  EXPECT_TRUE(m._CanGiveGameInput);
}

// The time-up fades the drops out; a continue must bring the centre drop back whole (it stayed clear, tinted away).
TEST_F(InventoryTest, AfterAContinueTheDropsLookAsBeforeTheTimeUp) {
  StartPlaying();
  CloverManager& m = M();
  // How the drops look once a turn can be answered: everything but the picture's cell, which every turn draws anew.
  const auto look = [&] {
    // The state is written out as text, so one comparison covers visibility, scale and every
    // material colour with its alpha, and a failure prints both versions.
    std::ostringstream s;
    for (CloverDrop* drop : {m._CenterDrop, m._Drops[0], m._Drops[1]}) {
      GameObject& o = drop->gameObject();
      const auto* renderer = o.GetComponent<Renderer>();
      const Material& mat = *renderer->drawMaterial();
      const Vector3 scale = o.transform().localScale();
      s << o.name() << (o.activeInHierarchy() ? " shown" : " hidden") << (renderer->enabled() ? "" : " off")
        << " scale " << scale.x << "," << scale.y << "," << scale.z << (mat.mainTexture ? " picture" : " no picture");
      for (const auto& [name, c] : mat.colors())
        s << " " << name << "=" << c.r << "," << c.g << "," << c.b << "," << c.a;
      for (const auto& [name, f] : mat.floats()) s << " " << name << "=" << f;
      s << "\n";
    }
    return s.str();
  };
  const auto answerable = [&] {
    // The flag may still be true from the current turn, so the wait also needs a turn logged after
    // this point. Clearing the trace during the wait would break the count.
    const int turns = Count("turn");
    EXPECT_TRUE(RunUntil([&] { return Count("turn") > turns && m._CanGiveAnswer; }, 60 * 10));
  };
  // Answers rightly and waits for the next turn.
  const auto nextTurn = [&] {
    CloverDrop* match = nullptr;
    for (CloverDrop* leaf : m._Drops) {
      if (leaf->ID == m._CurrentCorrectAnswer) match = leaf;
    }
    // When none of the drops carries the right answer's ID, the right answer is the Go button.
    match ? m.ChooseDrop(match) : m.GoButtonClicked();
    answerable();
  };
  ASSERT_TRUE(RunUntil([&] { return m._CanGiveAnswer; }, 60 * 10));
  nextTurn();
  // The reference is taken on the second turn, after a right answer, so it shows the drops as
  // ordinary play leaves them.
  const std::string before = look();
  TimeUp();
  StepSeconds(2);  // the drops have faded out
  Tap(m.progress._PostGameInventoryButton->gameObject());
  Step();
  ASSERT_FALSE(m._GameOver);
  // After "Go", before the next turn is built: the faded turn takes no answer.
  StepSeconds(3.2);
  ASSERT_TRUE(m._CanGiveGameInput);
  // Input is on again at this point but the drops still belong to the turn that faded, so a tap
  // must not be logged as an answer.
  const int answers = Count("answer");
  Tap(m._Drops[0]->gameObject());
  Step();
  EXPECT_EQ(Count("answer"), answers) << "an answer to the faded turn";
  answerable();
  // Turn 0 is already up from the wait above. The two that follow are reached by right answers,
  // which shows that the look also lasts through normal play.
  for (int turn = 0; turn < 3; ++turn) {
    if (turn > 0) nextTurn();
    EXPECT_EQ(look(), before) << "turn " << turn << " after the continue";
  }
}

TEST_F(InventoryTest, ClicksThatDoNotApplyChangeNothing) {
  StartPlaying();
  CloverManager& m = M();
  const auto counts = [&] {
    // The number of saves is compared along with the stocks, so a click that changes no stock but
    // still writes the record is caught too.
    return std::vector<int>{Data().I_Clocks, Data().I_Fertilizers, Data().I_Storms, Count("save")};
  };
  // Good weather in clear weather.
  std::vector<int> before = counts();
  m.InventoryButtonClicked(INVENTORYTYPE::STORM, 3);
  EXPECT_EQ(counts(), before);
  EXPECT_FALSE(m.weather._SkipStorm);
  // Behind a wrong-answer panel, and while a wheel spins: the panel stays.
  SettingsStore::Current().SetInt("WRONG_PAUSE", 1);
  m.CheckTutorial(TUTORIALSTATE::WRONGANSWER1);
  m.InventoryButtonClicked(INVENTORYTYPE::CLOCK, 2);
  EXPECT_EQ(counts(), before);
  EXPECT_TRUE(m.ui._TutorialParent->activeSelf());
  // The panel has to go first, so that the spinning wheel alone is the reason the next click is
  // ignored.
  m.TutorialGotItButtonClicked();
  m._IsShowingStreakWheel = true;
  m.InventoryButtonClicked(INVENTORYTYPE::CLOCK, 2);
  EXPECT_EQ(counts(), before);
  m._IsShowingStreakWheel = false;
  // A second crop duster while the first flies.
  m.InventoryButtonClicked(INVENTORYTYPE::FERTILIZER, 2);
  Step(60);
  // The first duster has lowered the stock and may have saved, so the counts are taken afresh.
  before = counts();
  m.InventoryButtonClicked(INVENTORYTYPE::FERTILIZER, 1);
  EXPECT_EQ(counts(), before);
  // One for each refused click: good weather in clear weather, the clock behind the panel, the
  // clock during the wheel, and the second duster.
  EXPECT_EQ(Count("inventory", "\"did\":\"ignored\""), 4);
  // In bad weather the good weather is used.
  m.weather._IsBadWeather = true;
  m.InventoryButtonClicked(INVENTORYTYPE::STORM, 3);
  EXPECT_EQ(Data().I_Storms, 2);
  EXPECT_TRUE(m.weather._SkipStorm);
}

TEST_F(InventoryTest, AClickWhileAHintIsUpClosesItAndUsesTheItem) {
  StartPlaying();
  CloverManager& m = M();
  SettingsStore::Current().SetString("TUTORIAL_DATA", "0000000000");
  m.CheckTutorial(TUTORIALSTATE::FIRSTTIMECLOCK);
  ASSERT_TRUE(m.ui._TutorialParent->activeSelf());
  // The hint stops the game's time, so the tap below has to work while the time scale is 0.
  EXPECT_FLOAT_EQ(engine->clock().timeScale(), 0.0f);
  Tap(m.progress._I_Clock->gameObject());
  Step();
  EXPECT_FALSE(m.ui._TutorialParent->activeSelf());
  EXPECT_EQ(m._CurrentTutorialState, TUTORIALSTATE::END);
  EXPECT_FLOAT_EQ(engine->clock().timeScale(), 1.0f);
  EXPECT_EQ(Data().I_Clocks, 1);
}

TEST_F(InventoryTest, TheCropDusterFliesTenSecondsAndCreditsTwentyAnswers) {
  // The pack's engine loop (the tests run without the pack).
  Resources::RegisterClip(
      "Sounds/cropduster_engine",
      std::make_shared<const AudioClip>("Sounds/cropduster_engine", 22050, 1, std::vector<float>(22050, 0.1f)));
  // Clears the clip registered above when the test ends, even if an ASSERT returns early, so later
  // tests do not find it in the cache.
  struct Forget {
    ~Forget() { Resources::ClearCache(); }
  } forget;
  StartPlaying(8);  // a target far enough away
  CloverManager& m = M();
  const int score = m._Score;
  Tap(m.progress._I_Fertilizer->gameObject());
  Step();
  EXPECT_TRUE(m.progress._IsFertilizing);
  EXPECT_TRUE(m.progress._AirPlaneCamera->enabled());
  EXPECT_TRUE(m.progress._AirPlane->activeSelf());
  EXPECT_TRUE(m.progress._AirPlane->GetComponent<AudioSource>()->isPlaying()) << "the plane's engine is heard";
  EXPECT_EQ(Data().I_Fertilizers, 1);
  bool dusted = false;
  // The dust plays for only part of the flight, so each of the 300 steps is looked at; one look at
  // the end could miss it.
  for (int i = 0; i < 60 * 5; ++i) {
    Step();
    dusted = dusted || m.progress._AirPlaneParticles[0]->isPlaying();
  }
  EXPECT_TRUE(dusted) << "dust while the plane is near the middle";
  EXPECT_EQ(m._Streak, 0) << "the credits start 6 s after the use";
  // With the five seconds above this makes 10.5 s, just past the end of the flight and the last
  // credit.
  StepSeconds(5.5);
  EXPECT_FALSE(m.progress._IsFertilizing);
  EXPECT_FALSE(m.progress._AirPlaneCamera->enabled());
  // Dust already in the air may still be fading, so only the emission has to have stopped.
  EXPECT_FALSE(m.progress._AirPlaneParticles[0]->isEmitting());
  EXPECT_FALSE(m.progress._AirPlane->GetComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(m._Streak, 20);
  // Twenty credits are worth 20 x 50 = 1000 points by day or 20 x 30 = 600 at night.
  EXPECT_EQ(m._Score, score + 20 * (m._IsNight ? 30 : 50));
}

// The credits go on after a loss; they must not end the game a second time.
TEST_F(InventoryTest, CropDusterCreditsAfterTimeUpNeverEndTheGameTwice) {
  StartPlaying();
  CloverManager& m = M();
  // The duster is used before the time runs out, so its credits are still to come when the game is
  // lost.
  m.InventoryButtonClicked(INVENTORYTYPE::FERTILIZER, 2);
  m._Score = m._D_ScoreToAchieve - 100;  // two credits would complete the clover
  TimeUp();
  // The counts at the end must cover only what happens after the loss.
  trace.clear();
  // Twelve seconds outlast the ten-second flight, so every credit has had its chance to end the
  // game.
  StepSeconds(12);
  EXPECT_FALSE(m._GameComplete);
  EXPECT_FALSE(m.ui._PostGameSuccessContainer->activeSelf());
  EXPECT_TRUE(m.ui._PostGameContainer->activeSelf());
  EXPECT_EQ(SaveDataHandler::CompletedCount(), 0);
  EXPECT_EQ(Count("answer"), 0);
  EXPECT_EQ(Count("sound", "postgamesucces"), 0);
}

}  // namespace
}  // namespace pebble
