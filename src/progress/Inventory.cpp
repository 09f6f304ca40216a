// Inventory buttons and boosters: time clocks, crop dusters, vitamins and good weathers, and the crop-duster flight.
#include <cmath>

#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "game/SequenceNames.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Trace.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "progress/InventoryButton.h"
#include "progress/SaveDataHandler.h"
#include "sound/AudioManager.h"
#include "sound/SoundNames.h"

namespace pebble {

namespace {

const char* KindName(INVENTORYTYPE pType) {
  switch (pType) {
    case INVENTORYTYPE::CLOCK:
      return "clock";
    case INVENTORYTYPE::FERTILIZER:
      return "crop_duster";
    case INVENTORYTYPE::VITAMIN:
      return "vitamin";
    case INVENTORYTYPE::STORM:
      return "good_weather";
    case INVENTORYTYPE::PURCHASE:
      break;
  }
  return "purchase";
}

void TraceInventory(INVENTORYTYPE pType, int pCount, const char* pDid) {
  if (!Trace::Enabled()) return;
  Trace::Event("inventory").Str("kind", KindName(pType)).Int("count", pCount).Str("did", pDid).Emit();
}

}  // namespace

void CloverManager::ToggleInventoryButtons(bool pEnabled) {
  for (InventoryButton* b : {progress._I_Clock, progress._I_Fertilizer, progress._I_Vitamin, progress._I_Storm}) {
    if (b) b->SetCanClick(pEnabled);
  }
}

void CloverManager::UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE pId, bool pEnabled) {
  // The enum's number indexes this array, so its order must follow INVENTORYTYPE.
  InventoryButton* const buttons[] = {progress._I_Clock, progress._I_Fertilizer, progress._I_Vitamin,
                                      progress._I_Storm};
  const int i = static_cast<int>(pId);  // a purchase (or any other value) has no button here
  if (i < 0 || i > 3 || !buttons[i]) return;
  buttons[i]->SetVisibleEnabled(pEnabled);
}

void CloverManager::UpdateInventory() {
  const SaveDataInfo& data = *SaveDataHandler::Data;
  if (progress._PostGameInventoryButton)
    progress._PostGameInventoryButton->SetInventoryState(INVENTORYTYPE::CLOCK, data.I_Clocks);
  if (progress._I_Clock) progress._I_Clock->SetInventoryState(INVENTORYTYPE::CLOCK, data.I_Clocks);
  if (progress._I_Fertilizer) progress._I_Fertilizer->SetInventoryState(INVENTORYTYPE::FERTILIZER, data.I_Fertilizers);
  if (progress._I_Storm) progress._I_Storm->SetInventoryState(INVENTORYTYPE::STORM, data.I_Storms);
}

// An amount of zero or less opens the shop; otherwise the switch tries to use one item. Each case
// that takes an item also changes did, so a did still at "ignored" means nothing was spent and
// there is nothing to show or save.
void CloverManager::InventoryButtonClicked(INVENTORYTYPE pType, int pAmount) {
  if (_CurrentTutorialState == TUTORIALSTATE::WRONGANSWER1 || _CurrentTutorialState == TUTORIALSTATE::WRONGANSWER2 ||
      _IsShowingStreakWheel) {
    TraceInventory(pType, pAmount, "ignored");
    return;
  }
  // Comes before the pause test, which therefore sees the pause state this call leaves behind.
  TutorialGotItButtonClicked();
  // A pause blocks clicks only while the game is running. After game over they pass, because a
  // clock can still continue the run.
  if (_IsPaused && !_GameOver) {
    TraceInventory(pType, pAmount, "ignored");
    return;
  }
  if (pAmount <= 0) {
    ToggleContainer(_GameOver ? ui._PurchaseContainerSeperate : ui._UpgradesContainer, true);
    ToggleInGameControls(false);
    _IsPaused = true;
    // The manager and the timer each have their own pause flag, and both are set while the shop is
    // open.
    _Timer->IsPaused = true;
    TraceInventory(pType, pAmount, "shop");
    return;
  }
  SaveDataInfo& data = *SaveDataHandler::Data;
  const char* did = "ignored";
  int count = pAmount;
  switch (pType) {
    case INVENTORYTYPE::CLOCK:
      // The saved count is lowered first and count takes the new value, so using one of 3 clocks
      // traces 2.
      count = --data.I_Clocks;
      if (_GameOver) {
        _Timer->AddTime(_D_TimeToAddForClock, true);
        // The faded turn stays unanswerable: the count-in gives input back before the next turn is built.
        _CanGiveAnswer = false;
        ToggleContainer(ui._PostGameContainer, false);
        // The running game sequence is stopped before a new one starts under the same name, so
        // that two do not drive the game together.
        StopSequence(seqname::GameSequence);
        StartSequence(seqname::GameSequence, GameSequence());
        did = "continue";
      } else {
        _Timer->AddTime(_D_TimeToAddForClock, false);
        did = "add_time";
      }
      break;
    case INVENTORYTYPE::FERTILIZER:
      // Refused while another booster or a storm is under way. The break comes before the count is
      // lowered, so the click costs nothing.
      if (progress._IsFertilizing || progress._IsVitamining || weather._IsStorming) break;
      count = --data.I_Fertilizers;
      StartSequence(AirPlaneSequence());
      did = "crop_duster";
      break;
    case INVENTORYTYPE::VITAMIN:
      if (progress._IsFertilizing || progress._IsVitamining || weather._IsStorming) break;
      count = --data.I_Vitamins;
      did = "vitamin";
      break;
    case INVENTORYTYPE::STORM:
      // Good weather can be spent only while the weather is bad.
      if (!weather._IsBadWeather) break;
      count = --data.I_Storms;
      // Set before the sequence starts, so the flag is already up at its first step.
      weather._SkipStorm = true;
      StartSequence(GoodWeatherSequence());
      did = "good_weather";
      break;
    case INVENTORYTYPE::PURCHASE:
      break;
  }
  TraceInventory(pType, count, did);
  // The string_view compares the text; comparing the bare pointers would compare addresses.
  if (std::string_view(did) == "ignored") return;
  UpdateInventory();
  SaveDataHandler::SaveSettings();
}

// Flies the plane across the field while GrowByBoosterSequence, started alongside and not awaited,
// hands out the credits on its own timing. _IsFertilizing stays set for the whole flight and keeps
// further crop dusters and vitamins from being used. Without a plane object the loop still runs
// its full time, so the flag is held just as long.
Sequence CloverManager::AirPlaneSequence() {
  if (progress._AirPlaneCamera) progress._AirPlaneCamera->SetEnabled(true);
  AudioManager::Of(scene())->PlaySound(SoundName::kRadio, 1.0f, 0.5f);
  progress._IsFertilizing = true;
  // The plane is shown before its engine starts: a source on a hidden object stays silent.
  if (progress._AirPlane) progress._AirPlane->SetActive(true);
  AudioSource* planeEngine = progress._AirPlane ? progress._AirPlane->GetComponent<AudioSource>() : nullptr;
  if (planeEngine) planeEngine->Play();

  const Vector3 planeStartLocalPos{10.0f, progress._AirPlaneLocalPos.y, progress._AirPlaneLocalPos.z};
  const Vector3 planeEndLocalPos{-10.0f, progress._AirPlaneLocalPos.y, progress._AirPlaneLocalPos.z};
  const Vector3 planeLocalRot = progress._AirPlaneLocalRot;
  const float localZRot = planeLocalRot.z;
  const float rotRange = 30.0f;
  const float rotSpeed = 0.3f;
  const float speed = 0.1f;
  float p = 0.0f;
  StartSequence(GrowByBoosterSequence(6.0f, 20));
  while (p < 1.0f) {
    // At 0.1 per second the flight takes 10 s of scaled time, and a time scale of 0 holds the
    // plane in place. The min makes the last step land exactly on the end position.
    p = std::min(p + engine().clock().deltaTime() * speed, 1.0f);
    if (progress._AirPlane) {
      Transform& t = progress._AirPlane->transform();
      t.SetLocalPosition(planeStartLocalPos + (planeEndLocalPos - planeStartLocalPos) * p);
      // x runs from 10 to -10, so the dust flows from about p = 0.35 to 0.65, or 3.5 s to 6.5 s
      // into the flight. The isPlaying tests below make Play and Stop act only on a change.
      const bool dusting = std::abs(t.localPosition().x) < 3.0f;
      for (ParticleSystem* dust : progress._AirPlaneParticles) {
        if (dusting && !dust->isPlaying()) dust->Play();
        if (!dusting && dust->isPlaying()) dust->Stop();
      }
      // The roll swings up to 30 degrees either side of the stored angle and is computed afresh
      // each frame, so it does not accumulate. It follows the scene clock, so the angle at the
      // start differs between flights.
      t.SetLocalEulerAngles({planeLocalRot.x, planeLocalRot.y,
                             localZRot + std::cos(engine().clock().timeSinceLevelLoad() * rotSpeed) * rotRange});
    }
    co_await NextFrame();
  }
  if (planeEngine) planeEngine->Stop();
  progress._IsFertilizing = false;
  if (progress._AirPlaneCamera) progress._AirPlaneCamera->SetEnabled(false);
  if (progress._AirPlane) progress._AirPlane->SetActive(false);
}

// Gives pAmount credits 0.2 s apart after the delay. With 6 s and 20 credits, the first comes at
// about 6 s, the last at about 9.8 s and the score check at about 10 s. The state is tested anew
// before each credit, and one skipped is not made up later.
Sequence CloverManager::GrowByBoosterSequence(float pDelay, int pAmount) {
  co_await Wait(pDelay);
  for (int i = 0; i < pAmount; ++i) {
    // Credits that land after the game has ended (won, or the clock ran out) would end it a second time.
    if (!_GameEnded && !_GameComplete && !_GameOver) CorrectAnswer(false);
    co_await Wait(0.2f);
  }
  // Checked once, after the last wait, so the goal does not cut the remaining credits short from
  // here. At night or after game over the flag is left as it is.
  if (_Score >= _D_ScoreToAchieve && !_IsNight && !_GameOver) _GameComplete = true;
}

}  // namespace pebble
