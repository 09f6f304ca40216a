// First-time hints and the wrong-answer panels. A hint freezes the game (time scale 0) until it is dismissed; each
// is shown once per player, remembered as a flag character in the stored settings.
#include <array>
#include <string>

#include "game/CloverManager.h"
#include "game/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/Time.h"
#include "sound/AudioManager.h"
#include "sound/SoundNames.h"

namespace pebble {

namespace {

// Every hint that something asks for has been shown: the crop-duster hint (3) has no trigger.
constexpr const char* kAllTriggeredShown = "1110111000";
// One character per hint, indexed by the TUTORIALSTATE value, where '0' means not shown yet. The
// string has ten places although kHints fills only the first seven.
constexpr const char* kNoneShown = "0000000000";

// What CheckTutorial needs to open one hint. The arrow's position and angles are applied only when
// arrow is true.
struct Hint {
  const char* voice;  // empty: none
  const char* text;
  Vector3 panel;
  bool arrow;
  Vector3 arrowAt;
  Vector3 arrowAngles;
  bool dimmer;
};

constexpr Vector3 kItemArrowAt{-1.5f, 0, 0};
constexpr Vector3 kItemArrowAngles{-90, 0, 0};

// By TUTORIALSTATE value 0 to 6.
const std::array<Hint, 7> kHints = {{
    {SoundName::kVoiceTapTheLeaf, "TAP THE LEAF THAT\nMATCHES THE CENTER", {0, -1.6f, 3}, false, {}, {}, false},
    {SoundName::kVoiceGoButton,
     "CLICK THE GO-BUTTON\nIF THERE'S NO MATCH",
     {0, -1.6f, 3},
     true,
     {1.5f, 0.1f, 0},
     {70, 90, -90},
     false},
    {SoundName::kVoiceTimeClocksHint,
     "'TIME CLOCKS' GIVE\n60 EXTRA SECONDS",
     {0, 0.82f, 3},
     true,
     kItemArrowAt,
     kItemArrowAngles,
     true},
    {"", "'CROP DUSTERS' GIVE\nA LARGE GROW BOOST", {0, 0.15f, 3}, true, kItemArrowAt, kItemArrowAngles, true},
    {SoundName::kVoiceGoodWeathersHint,
     "'GOOD WEATHERS' CAN\nCLEAR ANY BAD\nWEATHER",
     {0, -0.53f, 3},
     true,
     kItemArrowAt,
     kItemArrowAngles,
     true},
    {"", "WATCH YOUR TIME !", {0, 0, 3}, true, {1.35f, 0.6f, 0}, {408, -270, -90}, true},
    {"", "GREAT JOB!\nHIGH STREAKS GET\nREWARDED", {0, 0, 3}, true, {-1.35f, 0.6f, 0}, {312, 90, 0}, true},
}};
const Vector3 kWrongPanel{0, -1.6f, 3};

// The arrow's renderer: its picture may sit on the object or on its children.
void SetArrowShown(GameObject* pArrow, bool pShown) {
  if (!pArrow) return;
  // Switches the graphics and leaves the objects active, so the arrow can still be placed while
  // hidden. Only the object and its direct children are visited.
  const auto show = [&](Graphic& pGraphic) { pGraphic.SetEnabled(pShown); };
  pArrow->ForEachComponentOf<Graphic>(show);
  for (GameObject* child : pArrow->children()) child->ForEachComponentOf<Graphic>(show);
}

void SetDimmer(GameObject* pDimmer, bool pOn) {
  if (!pDimmer) return;
  if (Image* image = pDimmer->GetComponent<Image>()) image->SetEnabled(pOn);
}

// Reads the flags back from the store, so a caller must save a new flag first for the event to
// include it.
void TraceTutorial(TUTORIALSTATE pState, bool pOpened) {
  if (!Trace::Enabled()) return;
  Trace::Event("tutorial")
      .Int("state", static_cast<int>(pState))
      .Bool("opened", pOpened)
      .Str("flags", SettingsStore::Current().GetString(SettingsKey::kTutorialData))
      .Emit();
}

}  // namespace

// Shared by the hints and the wrong-answer panels. It records the state because
// TutorialGotItButtonClicked later decides from it what follows, and it stops the clock until that
// method sets the scale back to 1.
void CloverManager::OpenTutorialPanel(TUTORIALSTATE pState, const std::string& pText, Vector3 pPanelAt, bool pArrow,
                                      Vector3 pArrowAt, Vector3 pArrowAngles) {
  _CurrentTutorialState = pState;
  engine().clock().SetTimeScale(0.0f);
  if (ui._TutorialParent) {
    ui._TutorialParent->SetActive(true);
    ui._TutorialParent->transform().SetLocalPosition(pPanelAt);
  }
  if (ui._TutorialText) ui._TutorialText->SetText(pText);
  SetArrowShown(ui._TutorialArrow, pArrow);
  if (pArrow && ui._TutorialArrow) {
    ui._TutorialArrow->transform().SetLocalPosition(pArrowAt);
    ui._TutorialArrow->transform().SetLocalEulerAngles(pArrowAngles);
  }
}

// Opens the panel for pState if it is due. The wrong-answer states depend only on the wrong-pause
// setting and leave no flag, so they can come up again each time. The others need the tutorial
// setting on and their own flag still '0'.
void CloverManager::CheckTutorial(TUTORIALSTATE pState) {
  SettingsStore& settings = SettingsStore::Current();
  // Stores the default of 1, because ToggleWrongPauseSetting reads a missing key as 0 and would
  // otherwise take the first press as switching the pause on.
  if (!settings.HasKey(SettingsKey::kWrongPause)) settings.SetInt(SettingsKey::kWrongPause, 1);
  if (pState == TUTORIALSTATE::WRONGANSWER1 || pState == TUTORIALSTATE::WRONGANSWER2) {
    if (settings.GetInt(SettingsKey::kWrongPause, 1) != 1) return;
    OpenTutorialPanel(pState, pState == TUTORIALSTATE::WRONGANSWER1 ? "WRONG MATCH\nCONTINUE" : "NO MATCH\nCONTINUE",
                      kWrongPanel, false, {}, {});
    SetDimmer(ui._TutorialBGFade, false);
    TraceTutorial(pState, true);
    return;
  }
  if (!settings.HasKey(SettingsKey::kTutorialActive)) settings.SetInt(SettingsKey::kTutorialActive, 1);
  const int a = settings.GetInt(SettingsKey::kTutorialActive, 1);
  if (!settings.HasKey(SettingsKey::kTutorialData)) settings.SetString(SettingsKey::kTutorialData, kNoneShown);
  std::string flags = settings.GetString(SettingsKey::kTutorialData, kNoneShown);
  // The setting was read into a before this, so the switch-off counts from the next call, not for
  // this one.
  if (flags == kAllTriggeredShown) settings.SetInt(SettingsKey::kTutorialActive, 0);
  const int index = static_cast<int>(pState);
  // Also keeps index within kHints, which has entries 0 to 6 only.
  if (a != 1 || index < 0 || index > 6) return;
  // A damaged value shorter than ten characters reads as "not shown" for the missing ones.
  if (flags.size() < 10) flags.resize(10, '0');
  if (flags[static_cast<size_t>(index)] != '0') return;
  const Hint& hint = kHints[static_cast<size_t>(index)];
  if (hint.voice[0] != '\0') AudioManager::Of(scene())->PlaySound(hint.voice);
  OpenTutorialPanel(pState, hint.text, hint.panel, hint.arrow, hint.arrowAt, hint.arrowAngles);
  SetDimmer(ui._TutorialBGFade, hint.dimmer);
  // The flag is set on opening, not on dismissal, so a hint cut off by leaving the game does not
  // return. For index 2, "1100000000" becomes "1110000000".
  flags[static_cast<size_t>(index)] = '1';
  settings.SetString(SettingsKey::kTutorialData, flags);
  TraceTutorial(pState, true);
}

void CloverManager::TutorialGotItButtonClicked() {
  // Taken before the panel is hidden, so a click with no panel open traces nothing.
  const bool wasOpen = ui._TutorialParent && ui._TutorialParent->activeSelf();
  if (ui._TutorialParent) ui._TutorialParent->SetActive(false);
  SetArrowShown(ui._TutorialArrow, false);
  // Must come before the chained CheckTutorial below, which stops the clock again if the next hint
  // opens.
  engine().clock().SetTimeScale(1.0f);
  // Copied because the chained hint overwrites _CurrentTutorialState, while the trace has to name
  // the one just closed.
  const TUTORIALSTATE closed = _CurrentTutorialState;
  if (closed == TUTORIALSTATE::FIRSTTIMECRITICAL) {
    CheckTutorial(TUTORIALSTATE::FIRSTTIMECLOCK);
  } else {
    _CurrentTutorialState = TUTORIALSTATE::END;
  }
  // When a chained hint has opened, its opening event is emitted before this closing one.
  if (wasOpen) TraceTutorial(closed, false);
}

// Switching off marks all ten flags as shown; switching on clears them, so every hint can play
// again, including those already seen.
void CloverManager::ToggleTutorialSetting() {
  SettingsStore& settings = SettingsStore::Current();
  if (settings.GetInt(SettingsKey::kTutorialActive, 0) == 1) {
    settings.SetInt(SettingsKey::kTutorialActive, 0);
    settings.SetString(SettingsKey::kTutorialData, "1111111111");
    if (ui._TutorialOnOffTextNew) ui._TutorialOnOffTextNew->SetText("TUTORIAL OFF");
  } else {
    settings.SetInt(SettingsKey::kTutorialActive, 1);
    settings.SetString(SettingsKey::kTutorialData, kNoneShown);
    if (ui._TutorialOnOffTextNew) ui._TutorialOnOffTextNew->SetText("TUTORIAL ON");
  }
}

// A missing key counts as off here, so the first press then switches the pause on. CheckTutorial
// reads the setting at each wrong answer, so a change applies from the next one.
void CloverManager::ToggleWrongPauseSetting() {
  SettingsStore& settings = SettingsStore::Current();
  if (settings.GetInt(SettingsKey::kWrongPause, 0) == 1) {
    settings.SetInt(SettingsKey::kWrongPause, 0);
    if (ui._WrongPauseOnOffTextNew) ui._WrongPauseOnOffTextNew->SetText("WRONG PAUSE OFF");
  } else {
    settings.SetInt(SettingsKey::kWrongPause, 1);
    if (ui._WrongPauseOnOffTextNew) ui._WrongPauseOnOffTextNew->SetText("WRONG PAUSE ON");
  }
}

}  // namespace pebble
