// Streak milestones and the two reward wheels: praise voices, the streak wheel every 50 correct answers up to 400,
// and the bonus wheel after every full set of four clovers. Both wheels share the prize table and the spin.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/CloverManager.h"
#include "game/CloverTimer.h"
#include "game/Rules.h"
#include "game/SettingsKeys.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Resources.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/Time.h"
#include "progress/SaveDataHandler.h"
#include "progress/ServiceIds.h"
#include "sound/AudioManager.h"
#include "sound/SoundNames.h"
#include "tween/EaseType.h"

namespace pebble {

namespace {

// Nine segments make 40 degrees each; InitializeWheel and the spread in SpinWheel both build on
// this.
constexpr int kSegments = 9;
constexpr float kSegmentDegrees = 360.0f / kSegments;
constexpr float kWheelTimeScale = 0.02f;
const char* const kBonusCaption = "4 CLOVERS BONUS";

// Which items each prize kind holds: clock, crop duster, good weather.
constexpr std::array<std::array<bool, 3>, 6> kPrizeItems = {{
    {true, false, false},
    {false, true, false},
    {false, false, true},
    {true, true, true},
    {true, true, false},
    {true, false, true},
}};

// A UI object's local position is its anchored position (reference pixels); z stays on the transform.
void SetUiLocalPosition(GameObject& pObject, Vector3 pPosition) {
  if (auto* rect = pObject.GetComponent<RectTransform>()) rect->anchoredPosition = {pPosition.x, pPosition.y};
  pObject.transform().SetLocalPosition(pPosition);
}

// Null is accepted, so callers can pass panels and icons that a scene leaves unset.
void SetActive(GameObject* pObject, bool pActive) {
  if (pObject) pObject->SetActive(pActive);
}

// Deactivating and activating again starts the icons' appearance over.
void ReplayIcons(const std::vector<GameObject*>& pIcons) {
  std::vector<bool> active;
  active.reserve(pIcons.size());
  for (GameObject* icon : pIcons) active.push_back(icon && icon->activeSelf());
  for (GameObject* icon : pIcons) SetActive(icon, false);
  for (size_t i = 0; i < pIcons.size(); ++i) SetActive(pIcons[i], active[i]);
}

// Adds pAmount of every item of the prize kind to the record, saves it, and returns the caption's tail.
std::string AwardPrize(int pKind, int pAmount) {
  SaveDataInfo& data = *SaveDataHandler::Data;
  const std::array<bool, 3>& items = kPrizeItems[static_cast<size_t>(std::clamp(pKind, 0, 5))];
  int32_t* counts[3] = {&data.I_Clocks, &data.I_Fertilizers, &data.I_Storms};
  std::string tail;
  for (int i = 0; i < 3; ++i) {
    if (!items[static_cast<size_t>(i)]) continue;
    *counts[i] = SaveDataHandler::AddItems(*counts[i], pAmount);
    tail += "+" + std::to_string(pAmount) + "     ";
  }
  SaveDataHandler::SaveSettings();
  return tail;
}

// Icons of the kind's items on; for the two-item kinds the third keeps its state, as the prize table says.
void SwitchIcons(const std::vector<GameObject*>& pIcons, int pKind) {
  if (pIcons.size() < 3) return;
  const std::array<bool, 3>& items = kPrizeItems[static_cast<size_t>(std::clamp(pKind, 0, 5))];
  const bool pair = pKind == 4 || pKind == 5;
  for (size_t i = 0; i < 3; ++i) {
    if (items[i]) {
      SetActive(pIcons[i], true);
    } else if (!pair) {
      SetActive(pIcons[i], false);
    }
  }
}

// What an owed wheel is noted with: the completed clovers and the counts a prize adds to. A record that still shows
// them has not had the prize (every prize raises one, unless all its items are at their maximum and it gives
// nothing), and one with another number of clovers never earned it: so the note and the record, kept in two files
// and each written whole, agree whatever moment a kill came.
std::string OwedOn(const SaveDataInfo& pRecord) {
  return std::to_string(pRecord.CompletedIndexes.size()) + " " + std::to_string(pRecord.I_Clocks) + " " +
         std::to_string(pRecord.I_Fertilizers) + " " + std::to_string(pRecord.I_Storms);
}

// The note of a wheel this run has spun goes once its prize is in the file; until then a kill leaves it owed.
void ForgetSpunWheel() {
  SettingsStore& settings = SettingsStore::Current();
  const std::string owed = settings.GetString(SettingsKey::kBonusWheelOwed);
  if (owed.empty() || owed != CloverManager::BonusWheelSpun) return;
  SaveDataHandler::FinishSaving();
  if (SaveDataHandler::RecordInFile()) settings.SetString(SettingsKey::kBonusWheelOwed, "");
}

void TraceWheel(const char* pWheel, int pSegment, int pKind, const std::string& pCaption, float pAngle) {
  if (!Trace::Enabled()) return;
  Trace::Event("wheel")
      .Str("wheel", pWheel)
      .Int("segment", pSegment)
      .Int("kind", pKind)
      .Str("caption", pCaption)
      .Num("angle", pAngle)
      .Emit();
}

}  // namespace

void CloverManager::InitializeWheel() {
  progress._WheelIndexes.clear();
  for (int i = 0; i < static_cast<int>(progress._WheelWeights.size()); ++i) {
    for (int w = 0; w < progress._WheelWeights[static_cast<size_t>(i)]; ++w) progress._WheelIndexes.push_back(i);
  }
  progress._WheelRotations.clear();
  for (int i = 0; i < kSegments; ++i)
    progress._WheelRotations.emplace_back(0.0f, 0.0f, kSegmentDegrees * static_cast<float>(i));
}

void CloverManager::CheckStreak() {
  for (const Rules::StreakPraise& praise : Rules::kStreakPraise) {
    if (_Streak == praise.streak) AudioManager::Of(scene())->PlaySound(praise.voice);
  }
  if (std::find(progress._StreakArray.begin(), progress._StreakArray.end(), _Streak) == progress._StreakArray.end())
    return;
  if (_Streak >= 50 && _Streak <= 200 && _Streak % 50 == 0) {
    const std::string id = ServiceIds::Current().achievementStreak[_Streak / 50 - 1];
    Leaderboard::ReportProgress(id, 100.0, [this](bool pOk) { AchievementPost(pOk); });
  }
  AudioManager::Of(scene())->PlaySound(SoundName::kStreak);
  StartSequence(ShowStreakInfo(std::to_string(_Streak) + " Streak"));
}

int CloverManager::DrawWheelSegment() {
  if (progress._WheelIndexes.empty()) return 0;
  return progress
      ._WheelIndexes[static_cast<size_t>(engine().random().Range(0, static_cast<int>(progress._WheelIndexes.size())))];
}

Sequence CloverManager::ShowStreakInfo(std::string pText) {
  CheckTutorial(TUTORIALSTATE::FIRSTSTREAK);
  while (ui._TutorialParent && ui._TutorialParent->activeSelf()) co_await NextFrame();
  _IsShowingStreakWheel = true;
  engine().clock().SetTimeScale(kWheelTimeScale);
  if (_DebugText) _DebugText->SetText(pText);
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceStreak);
  const int rPrizeIndex = DrawWheelSegment();
  co_await StreakWheelRotation(rPrizeIndex);
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceClaimReward);
  SetActive(progress._StreakWheelParent, false);

  const int kind = progress._WheelPrizeIndexes[static_cast<size_t>(rPrizeIndex)];
  const std::string caption = pText + AwardPrize(kind, 1);
  SwitchIcons(progress._StreakImages, kind);
  ReplayIcons(progress._StreakImages);
  const bool wasPaused = _Timer->IsPaused;
  if (_DebugText) _DebugText->SetText(caption);
  TraceWheel("streak", rPrizeIndex, kind, caption, progress._LastWheelAngle);
  co_await Wait(0.05f);

  UpdateInventory();
  engine().clock().SetTimeScale(1.0f);
  _Timer->IsPaused = wasPaused ? true : _IsPaused;
  if (_DebugText) _DebugText->SetText("");
  for (GameObject* icon : progress._StreakImages) SetActive(icon, false);
  _IsShowingStreakWheel = false;
}

Sequence CloverManager::StreakWheelRotation(int pTargetIndex) {
  co_await SpinWheel(progress._StreakWheelParent, progress._StreakWheel, pTargetIndex);
}

Sequence CloverManager::SuperReward(int pTargetIndex) {
  co_await SpinWheel(progress._SuperRewardParent, progress._SuperRewardWheel, pTargetIndex);
}

Sequence CloverManager::SpinWheel(GameObject* pPanel, GameObject* pWheel, int pTargetIndex) {
  SetActive(pPanel, true);
  AudioManager::Of(scene())->PlaySound(SoundName::kSpinning);
  AudioSource* s = &gameObject().AddComponent<AudioSource>();
  s->clip = Resources::LoadAudioClip(SoundPath(SoundName::kSpinning));
  s->loop = true;
  s->volume = 0.25f;
  s->Play();

  float p = 0.0f;
  const Vector3 startRot{0, 0, 0};
  const float h = kSegmentDegrees * 0.5f;
  const float j = engine().random().Range(-0.75f * h, 0.75f * h);
  const Vector3 target = progress._WheelRotations[static_cast<size_t>(pTargetIndex)];
  const Vector3 targetRot{target.x, target.y, target.z + 1080.0f + j};
  const float speed = engine().random().Range(4.5f, 5.5f);
  while (p < 1.0f) {
    p = std::min(p + engine().clock().deltaTime() * speed, 1.0f);
    const float t = std::clamp(EaseType::easeOutSine(p), 0.0f, 1.0f);
    const Vector3 euler = startRot + (targetRot - startRot) * t;
    progress._LastWheelAngle = euler.z;
    if (pWheel) pWheel->transform().SetLocalEulerAngles(euler);
    co_await NextFrame();
  }
  s->Stop();
  scene().Destroy(*s);
  AudioManager::Of(scene())->PlaySound(SoundName::kSpinWin);
  co_await Wait(0.01f);
}

void CloverManager::NoteBonusWheelEarned() {
  if (SaveDataHandler::Data)
    SettingsStore::Current().SetString(SettingsKey::kBonusWheelOwed, OwedOn(*SaveDataHandler::Data));
}

bool CloverManager::BonusWheelOwed() {
  ForgetSpunWheel();
  SettingsStore& settings = SettingsStore::Current();
  const std::string owed = settings.GetString(SettingsKey::kBonusWheelOwed);
  if (owed.empty() || owed == BonusWheelSpun || !SaveDataHandler::Data) return false;
  if (owed == OwedOn(*SaveDataHandler::Data)) return true;
  // Noted by a run that ended before its clover reached the file, or after the prize did.
  settings.SetString(SettingsKey::kBonusWheelOwed, "");
  return false;
}

Sequence CloverManager::OfferOwedBonusWheel() {
  if (!BonusWheelOwed()) co_return;
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceFourCloverBonus);
  co_await SuperRewardSequence();
}

Sequence CloverManager::SuperRewardSequence() {
  while (ui._TutorialParent && ui._TutorialParent->activeSelf()) co_await NextFrame();
  _IsShowingStreakWheel = true;
  engine().clock().SetTimeScale(kWheelTimeScale);
  if (progress._SuperRewardText) progress._SuperRewardText->SetText(kBonusCaption);
  int blink = 0;
  while (blink < 7) {
    AudioManager::Of(scene())->PlayHackedSound(SoundName::kSpinWin, std::pow(1.05946f, static_cast<float>(2 * blink)));
    if (progress._SuperRewardText) progress._SuperRewardText->color = Color(1, 0, 0, 1);
    co_await Wait(0.0025f);
    AudioManager::Of(scene())->PlayHackedSound(SoundName::kSpinWin,
                                               std::pow(1.05946f, static_cast<float>(2 * blink + 1)));
    if (progress._SuperRewardText) progress._SuperRewardText->color = Color(0, 1, 0, 1);
    co_await Wait(0.0025f);
    ++blink;
  }
  if (progress._SuperRewardText) progress._SuperRewardText->SetText("");
  const int rPrizeIndex = DrawWheelSegment();
  co_await SuperReward(rPrizeIndex);
  AudioManager::Of(scene())->PlaySound(SoundName::kVoiceClaimReward);
  SetActive(progress._SuperRewardParent, false);

  const int kind = progress._WheelPrizeIndexes[static_cast<size_t>(rPrizeIndex)];
  const std::string caption = kBonusCaption + AwardPrize(kind, 3);
  BonusWheelSpun = SettingsStore::Current().GetString(SettingsKey::kBonusWheelOwed);
  SwitchIcons(progress._SuperRewardImages, kind);
  // The lit icons stack from the top in the order clock, crop duster, good weather.
  float y = -240.0f;
  const std::array<bool, 3>& items = kPrizeItems[static_cast<size_t>(std::clamp(kind, 0, 5))];
  for (size_t i = 0; i < progress._SuperRewardImages.size() && i < 3; ++i) {
    if (!items[i] || !progress._SuperRewardImages[i]) continue;
    SetUiLocalPosition(*progress._SuperRewardImages[i], {100.0f, y, 0.0f});
    y -= 160.0f;
  }
  ReplayIcons(progress._SuperRewardImages);
  const bool wasPaused = _Timer->IsPaused;
  if (progress._SuperRewardText) progress._SuperRewardText->SetText(caption);
  TraceWheel("bonus", rPrizeIndex, kind, caption, progress._LastWheelAngle);
  co_await Wait(0.075f);

  UpdateInventory();
  engine().clock().SetTimeScale(1.0f);
  _Timer->IsPaused = wasPaused ? true : _IsPaused;
  if (progress._SuperRewardText) progress._SuperRewardText->SetText("");
  for (GameObject* icon : progress._SuperRewardImages) SetActive(icon, false);
  _IsShowingStreakWheel = false;
  ForgetSpunWheel();
}

}  // namespace pebble
