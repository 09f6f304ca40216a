// Signing in to the leaderboard service, its two screens, sharing a completed clover, and the shop screens (which
// sell nothing: the package buttons only show what a package would hold).
#include <string>

#include "game/CloverManager.h"
#include "game/SettingsKeys.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/sequence/Sequence.h"
#include "platform/services/Application.h"
#include "platform/services/Browser.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsStore.h"
#include "progress/InventoryButton.h"
#include "progress/SaveDataHandler.h"
#include "progress/ServiceIds.h"
#include "sound/AudioManager.h"
#include "sound/SoundNames.h"
#include "ui/ObjectButton.h"
#include "ui/ServiceScreens.h"

namespace pebble {

// ShareToFacebook builds its address from these two members, so this has to run before a share.
// They keep the values read here, while FBShare reads the other settings afresh at each tap.
void CloverManager::LoadServiceConfiguration() {
  const ServiceIds config = ServiceIds::Current();
  FACEBOOK_URL = config.feedDialogUrl;
  FACEBOOK_APP_ID = config.facebookAppId;
}

void CloverManager::SubscribeRewardButtons() {
  // One handler serves all five inventory buttons, because the button passes its own type and
  // amount when it calls back.
  const auto inventory = [this](INVENTORYTYPE pType, int32_t pAmount) { InventoryButtonClicked(pType, pAmount); };
  for (InventoryButton* b : {progress._I_Clock, progress._I_Fertilizer, progress._I_Vitamin, progress._I_Storm,
                             progress._PostGameInventoryButton}) {
    if (b) b->Subscribe(inventory);
  }
  Wire(progress._HighScoreTrophysButton, [this] { TrophysClicked(); });
  Wire(progress._HighScoreLeaderboardsButton, [this] { LeaderboardsClicked(); });
  Wire(progress._PostGameFBShareButton, [this] { FBShare(); });
  // The order matters: a handler's position here is matched to the button at the same position in
  // _UpgradesPackageButtons.
  const SimpleEvent::Handler packages[] = {[this] { Package1Clicked(); }, [this] { Package2Clicked(); },
                                           [this] { Package3Clicked(); }, [this] { Package4Clicked(); }};
  // Ends at the shorter of the two lists: with two buttons only the first two handlers are wired,
  // and a fifth button would get none.
  for (size_t i = 0; i < progress._UpgradesPackageButtons.size() && i < 4; ++i)
    Wire(progress._UpgradesPackageButtons[i], packages[i]);
  Wire(ui._TutorialOnOffButton, [this] { ToggleTutorialSetting(); });
  Wire(ui._WrongPauseOnOffButton, [this] { ToggleWrongPauseSetting(); });
  SettingsStore& settings = SettingsStore::Current();
  // A setting never stored reads as 1, so a new player sees ON; a stored value other than 1 shows
  // OFF.
  if (ui._TutorialOnOffTextNew) {
    ui._TutorialOnOffTextNew->SetText(settings.GetInt(SettingsKey::kTutorialActive, 1) == 1 ? "TUTORIAL ON"
                                                                                            : "TUTORIAL OFF");
  }
  if (ui._WrongPauseOnOffTextNew) {
    ui._WrongPauseOnOffTextNew->SetText(settings.GetInt(SettingsKey::kWrongPause, 1) == 1 ? "WRONG PAUSE ON"
                                                                                          : "WRONG PAUSE OFF");
  }
}

// The flags choose the screen to open once the sign-in has answered. The leaderboard wins if both
// are set, and with neither the call only signs in.
void CloverManager::SocialLogin(bool pShowLeaderBoard, bool pShowAchievements) {
  // Set before the answer arrives, so it records an attempt, whereas SOCIAL_CONNECTED records the
  // outcome.
  SOCIAL_TRIEDLOGGINGIN = true;
  Leaderboard::Authenticate([this, pShowLeaderBoard, pShowAchievements](bool s) {
    Log::Info(std::string("LOGIN SUCCES = ") + (s ? "True" : "False"));
    SOCIAL_CONNECTED = s;
    // The result is not consulted from here on: the requested screen opens after a failed sign-in
    // too.
    if (!progress._ServiceScreen) return;
    if (pShowLeaderBoard) {
      progress._ServiceScreen->ShowLeaderboard();
    } else if (pShowAchievements) {
      progress._ServiceScreen->ShowAchievements();
    }
  });
}

// A failed sign-in leaves SOCIAL_CONNECTED false, so the next tap tries to sign in again instead
// of opening the screen directly.
void CloverManager::TrophysClicked() {
  if (SOCIAL_CONNECTED) {
    if (progress._ServiceScreen) progress._ServiceScreen->ShowAchievements();
  } else {
    SocialLogin(false, true);
  }
}

void CloverManager::LeaderboardsClicked() {
  if (SOCIAL_CONNECTED) {
    if (progress._ServiceScreen) progress._ServiceScreen->ShowLeaderboard();
  } else {
    SocialLogin(true, false);
  }
}

// The achievement is reported on the tap itself, before the browser opens, and its result goes to
// AchievementPost. The share below does not depend on that result.
void CloverManager::FBShare() {
  const ServiceIds config = ServiceIds::Current();
  Leaderboard::ReportProgress(config.achievementShare, 100.0, [this](bool pOk) { AchievementPost(pOk); });
  // Every platform other than Android gets the iOS store page.
  const std::string link = Application::IsAndroid() ? config.storePageAndroid : config.storePageIos;
  const std::string description = "I REACHED LEVEL " + std::to_string(SaveDataHandler::CompletedCount());
  // The host setting must come without a trailing slash, as the path brings its own: flower id 3
  // gives the host followed by /images/flower_3.png.
  const std::string picture = config.pictureHost + "/images/flower_" + std::to_string(_CurrentRandomFlowerId) + ".png";
  ShareToFacebook(link, "PEBBLETON 3D", "Test your matching skills and grow your clover!", description, picture,
                  config.redirectUrl);
}

void CloverManager::ShareToFacebook(std::string linkParameter, std::string nameParameter, std::string captionParameter,
                                    std::string descriptionParameter, std::string pictureParameter,
                                    std::string redirectParameter) {
  using Browser::EscapeURL;
  // Each parameter is escaped because a store link can hold a query of its own, such as ?id=,
  // which must stay inside the link value. FACEBOOK_URL and FACEBOOK_APP_ID go in as they are, so
  // the configured dialog address must not already carry a query.
  Browser::OpenURL(engine(), FACEBOOK_URL + "?app_id=" + FACEBOOK_APP_ID + "&link=" + EscapeURL(linkParameter) +
                                 "&name=" + EscapeURL(nameParameter) + "&caption=" + EscapeURL(captionParameter) +
                                 "&description=" + EscapeURL(descriptionParameter) + "&picture=" +
                                 EscapeURL(pictureParameter) + "&redirect_uri=" + EscapeURL(redirectParameter));
}

// The first three packages differ only in the voice line played; all of them open the same
// container.
void CloverManager::Package1Clicked() {
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceTimeClocks);
  ToggleContainer(ui._PurchaseContainerSeperate, true);
}
void CloverManager::Package2Clicked() {
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceCropDusters);
  ToggleContainer(ui._PurchaseContainerSeperate, true);
}
void CloverManager::Package3Clicked() {
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceGoodWeathers);
  ToggleContainer(ui._PurchaseContainerSeperate, true);
}
// The combined package opens _PurchaseContainer, not the one the other three share.
void CloverManager::Package4Clicked() {
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceCombiPackage);
  ToggleContainer(ui._PurchaseContainer, true);
}

// Returns an empty string for any product, so a caller must cope with having no price to show.
std::string CloverManager::GetPriceStringFromSKU(const std::string&, bool) { return {}; }

// The co_await makes this a coroutine: it waits once and ends, without looking anything up or
// changing any state.
Sequence CloverManager::GetPurchaseInfo() { co_await Wait(0.2f); }

}  // namespace pebble
