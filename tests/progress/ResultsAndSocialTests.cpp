// The progress and success screens, signing in, the service's screens and the share link.
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/CloverTimer.h"
#include "platform/canvas/Graphic.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/services/Browser.h"
#include "platform/services/LocalGameService.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/Services.h"
#include "progress/InventoryButton.h"
#include "progress/ServiceIds.h"
#include "support/GameFixture.h"
#include "ui/ObjectButton.h"
#include "ui/ServiceScreens.h"

namespace pebble {
namespace {

// The browser opener and the local service are class-wide and outlive a test. The destructor
// resets both, since the openers set here write to vectors local to a test, which are gone by
// then.
class ResultsTest : public test::GameFixture {
 protected:
  ~ResultsTest() override {
    Browser::SetOpenerForTests(nullptr);
    LocalGameService::Shutdown();
  }
  Color ImageColor(GameObject* pObject) { return pObject->GetComponent<Image>()->color; }
};

// The tint of a clover that is not yet won.
constexpr Color kGrey{0.4f, 0.4f, 0.4f, 1};

TEST_F(ResultsTest, ProgressAndSuccessScreensShowTheSetOfFour) {
  Boot();
  CloverManager& m = M();
  const std::vector<Color>& colours = m._FlowerColors;
  // No clover, an unfinished set, a full set, the first clover of the second set, and two full
  // sets.
  for (int n : {0, 3, 4, 5, 8}) {
    SCOPED_TRACE(n);
    std::vector<int32_t>& done = SaveDataHandler::Data->CompletedIndexes;
    done.clear();
    for (int i = 0; i < n; ++i) done.push_back(i % static_cast<int>(colours.size()));
    // Hidden by hand, so that a text seen below was shown by this round's update and not left over
    // from the round before.
    m.progress._PostGameLevelUpTextNew->gameObject().SetActive(false);
    m.UpdateHighScoreContainer();
    m.UpdatePostGame();
    EXPECT_EQ(m.progress._HighScoreInfoNew->text(), "LEVEL " + std::to_string(n));
    // k is the number of clovers won in the open set and b the index of that set's first clover.
    // For n = 5 they are 1 and 4, for n = 8 they are 0 and 4; for n = 0 the division rounds
    // towards zero and b is 0.
    const int k = n % 4, b = ((n - 1) / 4) * 4;
    const bool full = n >= 4 && k == 0;
    EXPECT_EQ(m.progress._PostGameLevelUpTextNew->gameObject().activeSelf(), full);
    for (int i = 0; i < 4; ++i) {
      const size_t s = static_cast<size_t>(i);
      const bool wonNow = i < k;  // the progress screen: a full set shows four grey clovers
      EXPECT_EQ(m.progress._HighScoreCloverFlowers[s]->activeSelf(), wonNow) << i;
      EXPECT_EQ(ImageColor(m.progress._HighScoreClovers[s]), wonNow ? Color::White() : kGrey) << i;
      if (wonNow) {
        // The highest index reached here is 4 (n = 5, i = 0), so the palette needs at least five
        // colours.
        EXPECT_EQ(ImageColor(m.progress._HighScoreCloverFlowers[s]), colours[static_cast<size_t>(b + i)]) << i;
      }
      // Unlike the progress screen, the success screen lights all four clovers of a set just
      // finished: n = 8 shows the colours of clovers 4 to 7.
      const bool lit = full || i < k;
      EXPECT_EQ(m.progress._PostGameCloverFlowers[s]->activeSelf(), lit) << i;
      EXPECT_EQ(ImageColor(m.progress._PostGameClovers[s]), lit ? Color::White() : kGrey) << i;
      if (lit) {
        EXPECT_EQ(ImageColor(m.progress._PostGameCloverFlowers[s]),
                  colours[static_cast<size_t>(b + i) % colours.size()]);
      }
      EXPECT_EQ(m.progress._PostGameCloverTextsNew[s]->enabled(), !full) << i;
      // Switched back on, so that the hiding done for a full set does not carry over into the next
      // round's check.
      m.progress._PostGameCloverTextsNew[s]->SetEnabled(true);
    }
    // The sparkle ends on the last lit clover.
    if (full || k > 0) {
      // A full set ends on clover 3, an unfinished one on k - 1; for n = 5 that is clover 0. With
      // no clover won there is nothing to sparkle on.
      EXPECT_EQ(m.progress._PostGameCloverParticle->gameObject().parent(),
                m.progress._PostGameClovers[static_cast<size_t>(full ? 3 : k - 1)]);
    }
  }
}

TEST_F(ResultsTest, OneAutomaticSignInPerRunAndTheButtonsSignInOnDemand) {
  Boot();
  EXPECT_EQ(Count("leaderboard", "\"id\":\"sign_in\""), 1);
  EXPECT_TRUE(CloverManager::SOCIAL_CONNECTED);
  M().PostGameMenuClicked();  // reload
  Step(2);
  // The reloaded scene finds the player signed in already and must not try again.
  EXPECT_EQ(Count("leaderboard", "\"id\":\"sign_in\""), 1);

  // A run with automatic sign-in off: the progress screen's buttons sign in, once.
  engine.reset();
  // The signed-in state is class-wide and survives the engine, so it and the service are both
  // reset to imitate a fresh run. The setting has to be written before the next Boot, which is
  // when the automatic sign-in happens.
  CloverManager::ResetClassWideState();
  LocalGameService::Shutdown();
  SettingsStore::Current().SetInt("AUTO_LOGIN", 0);
  trace.clear();
  Boot();
  EXPECT_EQ(Count("leaderboard", "\"id\":\"sign_in\""), 0);
  CloverManager& m = M();
  m.MenuMainHighScoreClicked();
  Tap(m.progress._HighScoreTrophysButton->gameObject());
  Step();
  // One tap does both: it signs the player in and then opens the screen that was asked for.
  EXPECT_EQ(Count("leaderboard", "\"id\":\"sign_in\""), 1);
  EXPECT_EQ(Count("screen", "ServiceScreen:achievements\",\"active\":true"), 1);
  Tap(*engine->scene().Find("ServiceScreen"));  // a tap anywhere closes it
  Step();
  EXPECT_FALSE(m.progress._ServiceScreen->IsShowing());
  Tap(m.progress._HighScoreLeaderboardsButton->gameObject());
  Step();
  EXPECT_EQ(Count("leaderboard", "\"id\":\"sign_in\""), 1) << "signed in: no second attempt";
  EXPECT_TRUE(m.progress._ServiceScreen->IsShowing());
  headless->QueueKey(KeyCode::ESCAPE);
  Step();
  EXPECT_FALSE(m.progress._ServiceScreen->IsShowing());
  EXPECT_TRUE(m.ui._HighScoreContainer->activeSelf()) << "the back key closed the service's screen only";
}

TEST_F(ResultsTest, SharingReportsTheAchievementAndOpensTheLinkEscapedByteForByte) {
  Boot();
  CloverManager& m = M();
  // Seven completed clovers give the "LEVEL 7" in the link, and the flower id set next picks
  // flower_2.png.
  SaveDataHandler::Data->CompletedIndexes.assign(7, 1);
  m._CurrentRandomFlowerId = 2;
  std::vector<std::string> opened;
  // Addresses are collected here instead of being handed to a real browser.
  Browser::SetOpenerForTests([&](const std::string& pAddress) { opened.push_back(pAddress); });
  m.FBShare();
  ASSERT_EQ(opened.size(), 1u);
  // The values are form-escaped: a space becomes a plus sign, other reserved characters become
  // lower-case hex such as %3a, while dots, hyphens and underscores stay as they are. The
  // comparison is exact, so a change in the order of the parameters fails it too.
  EXPECT_EQ(opened[0],
            "https://www.facebook.com/dialog/feed?app_id=pebbleton-share"
            "&link=https%3a%2f%2fapps.apple.com%2fapp%2fpebbleton-3d%2fid1000000000"
            "&name=PEBBLETON+3D&caption=Test+your+matching+skills+and+grow+your+clover%21"
            "&description=I+REACHED+LEVEL+7"
            "&picture=https%3a%2f%2fshare.pebbleton.example%2fimages%2fflower_2.png"
            "&redirect_uri=https%3a%2f%2fwww.facebook.com");
  EXPECT_EQ(Count("achievement", "\"id\":\"achievement_share\",\"value\":100,\"result\":true"), 1);
  EXPECT_EQ(Count("url"), 1);
  EXPECT_EQ(M().GetPriceStringFromSKU("anything", true), "");
}

// The game hands its ids and addresses to the platform's settings file, which shares it with the platform's own
// switch; one bad line leaves every one of them at the game's default.
TEST_F(ResultsTest, TheServiceSettingsFileSetsTheGamesIdsBesideThePlatformsSwitch) {
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before Boot.
  std::ofstream(folder / ServiceConfig::FileName) << "picture_host = https://pictures.test\n"
                                                     "achievement_share = shared.1\nanalytics = off\n";
  Boot();
  std::vector<std::string> opened;
  Browser::SetOpenerForTests([&](const std::string& pAddress) { opened.push_back(pAddress); });
  M().FBShare();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("&picture=https%3a%2f%2fpictures.test%2fimages%2f"), std::string::npos) << opened[0];
  EXPECT_EQ(Count("achievement", "\"id\":\"shared.1\""), 1);
  EXPECT_FALSE(ServiceConfig::Current().analytics());
  // An id that the file does not name keeps the game's default.
  EXPECT_EQ(ServiceIds::Current().leaderboardCompletedClovers, "leaderboard_completed_clovers");

  std::ofstream(folder / ServiceConfig::FileName) << "achievement_share = shared.1\nstore_page_ios = ftp://x\n";
  // Settings already read are kept, so without this the new file would not be looked at.
  ServiceConfig::Forget();
  std::vector<std::string> errors;
  Log::SetListener([&](LogLevel pLevel, std::string_view pText) {
    if (pLevel == LogLevel::ERROR) errors.emplace_back(pText);
  });
  // The file is read again during this statement, which is why the error listener is set before it
  // and removed after it.
  const ServiceIds ids = ServiceIds::Current(), defaults = ServiceIds::Defaults();
  Log::SetListener(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 2: store_page_ios must be an http"), std::string::npos) << errors[0];
  EXPECT_EQ(ids.achievementShare, defaults.achievementShare);
  EXPECT_EQ(ids.storePageIos, defaults.storePageIos);
  EXPECT_TRUE(ServiceConfig::Current().analytics());
}

// The single-package screen's title and the picture on its packs, as the player sees them.
std::pair<std::string, const Texture*> ShopPageShows(CloverManager& pManager) {
  const GameObject* panel = pManager.ui._PurchaseContainerSeperate->FindChild("_PurchaseContainerSeperatePanel");
  const Text* title = panel->FindChild("_PurchaseContainerSeperateTitle")->GetComponent<Text>();
  const Image* pack = pManager.progress._PurchaseSeperateInventory2->gameObject()
                          .FindChild("_PurchaseSeperateInventory2Icon")
                          ->GetComponent<Image>();
  // The picture is returned as a bare pointer, which the caller only compares and must not keep as
  // an owner.
  return {title->text(), pack->sprite.get()};
}

TEST_F(ResultsTest, PackagesSpeakAndOpenTheirPurchaseScreensWhoseBuyButtonsDoNothing) {
  Boot();
  CloverManager& m = M();
  m.MenuMainUpgradesClicked();
  const char* voices[] = {"voices/Time clocks", "voices/Crop dusters", "voices/Good weathers", "voices/Combi package"};
  const char* titles[] = {"TIME CLOCKS", "CROP DUSTERS", "GOOD WEATHERS"};
  std::set<const Texture*> pictures;
  for (int i = 0; i < 4; ++i) {
    trace.clear();
    Tap(m.progress._UpgradesPackageButtons[static_cast<size_t>(i)]->gameObject());
    Step();
    EXPECT_EQ(Count("sound", std::string("\"name\":\"") + voices[i] + "\""), 1);
    // The combined package has a screen of its own; the three single boosters share one, which is
    // filled in anew for each.
    GameObject* shown = i == 3 ? m.ui._PurchaseContainer : m.ui._PurchaseContainerSeperate;
    EXPECT_TRUE(shown->activeSelf());
    if (i < 3) {
      // Each booster's own page: its name, and its picture on the packs.
      EXPECT_EQ(ShopPageShows(m).first, titles[i]);
      pictures.insert(ShopPageShows(m).second);
    }
    // A copy, not a reference: the record itself could change with the tap on the buy button.
    const SaveDataInfo before = *SaveDataHandler::Data;
    Tap((i == 3 ? m.progress._PurchaseBuyButton : m.progress._PurchaseSeperateBuyButton2)->gameObject());
    Step();
    EXPECT_EQ(SaveDataHandler::Data->I_Clocks, before.I_Clocks);
    EXPECT_TRUE(shown->activeSelf());
    m.BackFunction();
    m.MenuMainUpgradesClicked();
  }
  EXPECT_EQ(pictures.size(), 3u);
  // A missing picture would count as one of the three distinct entries, so it is ruled out
  // separately.
  EXPECT_EQ(pictures.count(nullptr), 0u);
}

TEST_F(ResultsTest, AnEmptyTimeClockAtTimeUpOpensTheTimeClocksPage) {
  StartPlaying();
  CloverManager& m = M();
  m.MenuMainUpgradesClicked();
  Step();
  // Leaves the shared page on another booster, so the title below is right only if the time-up
  // button chooses the page itself.
  m.progress._UpgradesPackageButtons[1]->OnClick();  // the crop dusters' page, seen last
  m.BackFunction();
  SaveDataHandler::Data->I_Clocks = 0;
  m.UpdateInventory();
  m._Timer->AddTime(-100, true);
  Step(3);
  ASSERT_TRUE(m.ui._PostGameContainer->activeSelf());
  m.progress._PostGameInventoryButton->OnClick();
  Step();
  ASSERT_TRUE(m.ui._PurchaseContainerSeperate->activeSelf());
  EXPECT_EQ(ShopPageShows(m).first, "TIME CLOCKS");
}

}  // namespace
}  // namespace pebble
