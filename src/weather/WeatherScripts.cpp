// The score-driven weather programme: the schedule, the eleven weather scripts, the storm and the good weather.
#include <array>
#include <cmath>

#include "game/CloverManager.h"
#include "game/Rules.h"
#include "game/SequenceNames.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/time/Time.h"
#include "progress/InventoryButton.h"
#include "progress/InventoryType.h"
#include "progress/SaveDataHandler.h"
#include "sound/AudioManager.h"
#include "sound/CloverAudioHandler.h"
#include "sound/SoundNames.h"

namespace pebble {

namespace {

// The text the trace shows for a state. The switch has no default, so a value outside the enum
// falls through to "UNKNOWN".
const char* StateName(WEATHERSTATE pState) {
  switch (pState) {
    case WEATHERSTATE::NORMAL:
      return "NORMAL";
    case WEATHERSTATE::RAINSTORM:
      return "RAINSTORM";
    case WEATHERSTATE::MISTSTORM:
      return "MISTSTORM";
    case WEATHERSTATE::SNOWSTORM:
      return "SNOWSTORM";
    case WEATHERSTATE::END:
      return "END";
  }
  return "UNKNOWN";
}

// Play and the two Stop helpers skip a null reference, so a scene that lacks an effect or a sound
// still runs every script.
void Play(ParticleSystem* pSystem) {
  if (pSystem) pSystem->Play();
}
void Stop(ParticleSystem* pSystem) {
  if (pSystem) pSystem->Stop();
}
void Stop(AudioSource* pSource) {
  if (pSource) pSource->Stop();
}

// Wind as multiples of the calm values: the speed times pSpeed, each sway angle times pRange.
void SetWind(CloverManager& pM, float pSpeed, float pRange) {
  // Both results start from the calm values, not the current ones, so calls do not pile up:
  // SetWind(3, 4) and then SetWind(1, 1) is calm again.
  pM.weather._WindSpeed = pM.weather._NormalWindSpeed * pSpeed;
  pM.weather._WindRandomRange = pM.weather._NormalWindRandomRange * pRange;
}
void WindToNormal(CloverManager& pM) { SetWind(pM, 1, 1); }

// The wind particles count as part of a storm here; the plain rain, mist and snow are left to the
// caller.
void StopStormParticles(CloverManager& pM) {
  Stop(pM.weather._SnowParticleStorm);
  Stop(pM.weather._RainParticleStorm);
  Stop(pM.weather._MistParticleStorm);
  Stop(pM.weather._WindParticle);
}

void TraceScript(const char* pName) {
  if (Trace::Enabled()) Trace::Event("weather").Str("script", pName).Emit();
}

// What scripts 2 to 11 do first; the storm chaser hint comes with the bad weather from script 3 on.
void BadWeatherPrologue(CloverManager& pM, bool pHint) {
  // GoodWeatherSequence reads this flag when it ends, to decide whether the storm button comes
  // back.
  pM.weather._IsBadWeather = true;
  pM.UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::STORM, true);
  if (pHint) pM.CheckTutorial(TUTORIALSTATE::FIRSTSTORMCHASER);
}

// The steps most scripts open with: lightning off, mist as given, rain and snow stopped, the rain sound stopped.
void ClearSky(CloverManager& pM, bool pMist) {
  pM.ToggleLightning(false);
  if (pMist) {
    Play(pM.weather._MistParticle);
  } else {
    Stop(pM.weather._MistParticle);
  }
  Stop(pM.weather._RainParticle);
  Stop(pM.weather._SnowParticle);
  Stop(pM.sound._RainAudioSource);
}

}  // namespace

// The sound handler and the trace hear of every state. NORMAL and the storms then reset or replace
// the wind, and NORMAL stops the plain snow, so a script that wants its own wind or snow sets them
// after this call.
void CloverManager::UpdateWeatherState(WEATHERSTATE pState) {
  if (sound._WeatherAudioHandler) sound._WeatherAudioHandler->RegisterNewWeatherState(pState);
  if (Trace::Enabled()) Trace::Event("weather").Str("state", StateName(pState)).Emit();
  switch (pState) {
    case WEATHERSTATE::NORMAL:
      WindToNormal(*this);
      Stop(weather._SnowParticle);
      StopStormParticles(*this);
      weather._SkipStorm = false;
      weather._IsStorming = false;
      break;
    case WEATHERSTATE::RAINSTORM:
    case WEATHERSTATE::MISTSTORM:
    case WEATHERSTATE::SNOWSTORM:
      // Weather11 reads this flag to learn whether there is a storm to end.
      weather._IsStorming = true;
      Stop(weather._SnowParticle);
      Play(pState == WEATHERSTATE::RAINSTORM   ? weather._RainParticleStorm
           : pState == WEATHERSTATE::MISTSTORM ? weather._MistParticleStorm
                                               : weather._SnowParticleStorm);
      Play(weather._WindParticle);
      SetWind(*this, 3, 4);
      StartSequence(seqname::StormSequence, StormSequence());
      break;
    // END changes nothing in the sky; it only reaches the sound handler and the trace.
    case WEATHERSTATE::END:
      break;
  }
}

// pIndex counts from 0, so index 2 runs Weather3. The table gives the function and
// _WeatherSequences the name it is started under, so both must keep the same order.
void CloverManager::StartWeatherScript(int pIndex) {
  using Script = Sequence (CloverManager::*)();
  static constexpr std::array<Script, 11> kScripts = {
      &CloverManager::Weather1, &CloverManager::Weather2,  &CloverManager::Weather3, &CloverManager::Weather4,
      &CloverManager::Weather5, &CloverManager::Weather6,  &CloverManager::Weather7, &CloverManager::Weather8,
      &CloverManager::Weather9, &CloverManager::Weather10, &CloverManager::Weather11};
  // An index beyond either list is ignored and the current weather goes on.
  if (pIndex < 0 || pIndex >= static_cast<int>(kScripts.size()) ||
      pIndex >= static_cast<int>(weather._WeatherSequences.size())) {
    return;
  }
  const std::string& name = weather._WeatherSequences[static_cast<size_t>(pIndex)];
  StartSequence(SeqName(name), (this->*kScripts[static_cast<size_t>(pIndex)])());
}

// Opens calm, then starts one script at each score step from 0 to the number of completed clovers,
// so three clovers bring four changes. The count is read once, at the start.
Sequence CloverManager::StormSpawnSequence() {
  StartWeatherScript(0);
  // Indices for StartWeatherScript, one list each for one, two and three completed clovers: {3, 4}
  // stands for Weather4 and Weather5.
  static constexpr std::array<int, 1> kLevel2 = {2};
  static constexpr std::array<int, 2> kLevel3 = {3, 4};
  static constexpr std::array<int, 3> kLevel4 = {6, 7, 8};
  const int level = SaveDataHandler::CompletedCount();
  if (level == 0) co_return;  // a player's first game stays calm
  int customWeatherIndex = 0;
  for (int i = 0; i <= level; ++i) {
    // Good weather is waited out before the score and again after it, because it can begin while
    // the score is still climbing; a script started then would bring back the weather it had just
    // cleared.
    const int weatherChange = Rules::WeatherStepScore(i);
    while (weather._IsGoodWeatherActive) co_await NextFrame();
    while (_Score < weatherChange) co_await NextFrame();
    while (weather._IsGoodWeatherActive) co_await NextFrame();
    int k = 0;
    // With two completed clovers the steps i = 0, 1, 2 pick entries 3, 4 and 4 again: the list has
    // two entries and there are three steps.
    if (level <= 3) {
      const int* entries = level == 1 ? kLevel2.data() : level == 2 ? kLevel3.data() : kLevel4.data();
      const int length = level == 1 ? 1 : level == 2 ? 2 : 3;
      if (customWeatherIndex >= length) customWeatherIndex = length - 1;  // the last entry repeats
      k = entries[customWeatherIndex];
      ++customWeatherIndex;
    } else {
      k = engine().random().Range(0, static_cast<int>(weather._WeatherSequences.size()));
      // Drawn on even steps too, though only odd ones use it, so each step takes the same number
      // of random draws. On an odd step a 0 replaces the picked script with the calm Weather1.
      const int calm = engine().random().Range(0, 2);
      if (calm == 0 && i % 2 == 1) k = 0;
    }
    StartWeatherScript(k);
  }
}

// The scripts never wait: each sets its sky in one go and ends. They are sequences so that they
// fit the table in StartWeatherScript.
Sequence CloverManager::Weather1() {
  TraceScript("Weather1");
  weather._IsBadWeather = false;
  ClearSky(*this, false);
  UpdateWeatherState(WEATHERSTATE::NORMAL);
  ToggleRain(false);
  WindToNormal(*this);
  co_return;
}

// Wind alone. SetWind comes last because the NORMAL state puts the wind back to calm.
Sequence CloverManager::Weather2() {
  TraceScript("Weather2");
  BadWeatherPrologue(*this, false);
  ClearSky(*this, false);
  UpdateWeatherState(WEATHERSTATE::NORMAL);
  ToggleRain(false);
  ToggleLightning(false);
  SetWind(*this, 2, 3);
  co_return;
}

// Rain without a storm, in a wind of 2.5 times the calm speed.
Sequence CloverManager::Weather3() {
  TraceScript("Weather3");
  BadWeatherPrologue(*this, true);
  ClearSky(*this, false);
  UpdateWeatherState(WEATHERSTATE::NORMAL);
  ToggleRain(true);
  ToggleLightning(false);
  SetWind(*this, 2.5f, 3);
  co_return;
}

// The rain storm with lightning. ToggleLightning(true) has to follow ClearSky, which switches the
// lightning off.
Sequence CloverManager::Weather4() {
  TraceScript("Weather4");
  BadWeatherPrologue(*this, true);
  ClearSky(*this, false);
  UpdateWeatherState(WEATHERSTATE::RAINSTORM);
  ToggleRain(true);
  ToggleLightning(true);
  SetWind(*this, 3, 4);
  co_return;
}

// Mist in a light wind: calm speed, twice the sway. NORMAL stops only the storm's mist, so the
// plain mist ClearSky started stays.
Sequence CloverManager::Weather5() {
  TraceScript("Weather5");
  BadWeatherPrologue(*this, true);
  ClearSky(*this, true);
  UpdateWeatherState(WEATHERSTATE::NORMAL);
  ToggleRain(false);
  ToggleLightning(false);
  SetWind(*this, 1, 2);
  co_return;
}

// The mist of Weather5 in a wind as strong as a storm's, but without the storm state, so the
// fertilizer and vitamin buttons are not hidden.
Sequence CloverManager::Weather6() {
  TraceScript("Weather6");
  BadWeatherPrologue(*this, true);
  ClearSky(*this, true);
  UpdateWeatherState(WEATHERSTATE::NORMAL);
  ToggleRain(false);
  ToggleLightning(false);
  SetWind(*this, 3, 4);
  co_return;
}

// The mist storm with rain under it; only the storm's own mist plays, not the plain one.
Sequence CloverManager::Weather7() {
  TraceScript("Weather7");
  BadWeatherPrologue(*this, true);
  ClearSky(*this, false);
  UpdateWeatherState(WEATHERSTATE::MISTSTORM);
  Stop(weather._MistParticle);
  Stop(weather._SnowParticle);
  ToggleRain(true);
  SetWind(*this, 3, 5);
  co_return;
}

// Snow in calm air. The snow starts after the NORMAL state, which would stop it again.
Sequence CloverManager::Weather8() {
  TraceScript("Weather8");
  BadWeatherPrologue(*this, true);
  ClearSky(*this, false);
  UpdateWeatherState(WEATHERSTATE::NORMAL);
  ToggleRain(false);
  Play(weather._SnowParticle);
  WindToNormal(*this);
  co_return;
}

// The snow of Weather8 in strong wind; snow and wind both come after NORMAL for the same reason.
Sequence CloverManager::Weather9() {
  TraceScript("Weather9");
  BadWeatherPrologue(*this, true);
  ClearSky(*this, false);
  UpdateWeatherState(WEATHERSTATE::NORMAL);
  ToggleRain(false);
  Play(weather._SnowParticle);
  SetWind(*this, 3, 4);
  co_return;
}

// The snow storm. The SNOWSTORM state swaps the plain snow for the storm's and starts
// StormSequence.
Sequence CloverManager::Weather10() {
  TraceScript("Weather10");
  BadWeatherPrologue(*this, true);
  ToggleRain(false);
  ClearSky(*this, false);
  SetWind(*this, 2.5f, 5);
  UpdateWeatherState(WEATHERSTATE::SNOWSTORM);
  co_return;
}

Sequence CloverManager::Weather11() {
  TraceScript("Weather11");
  BadWeatherPrologue(*this, true);
  ClearSky(*this, false);
  ToggleLightning(false);
  // Asks the running StormSequence to end itself, since that is what gives the fertilizer and
  // vitamin buttons back. Without a storm the flag stays unset, or it could end a later storm on
  // its first pass.
  if (weather._IsStorming) weather._SkipStorm = true;
  ToggleRain(true);
  SetWind(*this, 2.5f, 6);
  co_return;
}

// Runs for as long as the storm lasts: hides two item buttons, swings the gusts each frame and
// undoes its changes once _SkipStorm is set.
Sequence CloverManager::StormSequence() {
  weather._IsStorming = true;
  UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::FERTILIZER, false);
  UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::VITAMIN, false);
  UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::STORM, true);
  Stop(weather._SnowParticle);
  Play(weather._WindParticle);
  SetWind(*this, 3, 4);
  float t = 0;
  while (true) {
    if (weather._SkipStorm) {
      WindToNormal(*this);
      StopStormParticles(*this);
      // Cleared once taken, so that the next storm does not end as soon as it begins.
      weather._SkipStorm = false;
      weather._IsStorming = false;
      ToggleLightning(false);
      ToggleRain(false);
      UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::FERTILIZER, true);
      UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::VITAMIN, true);
      // Tells the sound handler directly; UpdateWeatherState would also trace a NORMAL state next
      // to the storm_ended event.
      if (sound._WeatherAudioHandler) sound._WeatherAudioHandler->RegisterNewWeatherState(WEATHERSTATE::NORMAL);
      if (Trace::Enabled()) Trace::Event("weather").Bool("storm_ended", true).Emit();
      co_return;
    }
    // Counted from this storm's start, so the swing opens near +20, passes 0 after about 2.1 s and
    // reaches -20 after about 4.2 s.
    t += engine().clock().deltaTime();
    // The storm's gusts: the sideways drift swings between +20 and -20 times the scene's x every 8.4 s.
    const float swing = std::cos(0.75f * t) * 20.0f;
    // All four are set, so the loop need not know which kind of storm is playing.
    for (ParticleSystem* s :
         {weather._WindParticle, weather._SnowParticleStorm, weather._RainParticleStorm, weather._MistParticleStorm}) {
      if (s) s->velocityOverLifetime.xMultiplier = swing;
    }
    co_await NextFrame();
  }
}

// Clears the sky and holds the programme back until the player has gained 1000 points, then
// returns the storm button.
Sequence CloverManager::GoodWeatherSequence() {
  AudioManager::Of(scene())->PlaySound(SoundName::kGoodWeather);
  for (ParticleSystem* s : {weather._MistParticle, weather._RainParticle, weather._SnowParticle,
                            weather._SnowParticleStorm, weather._MistParticleStorm}) {
    Stop(s);
  }
  Stop(sound._RainAudioSource);
  WindToNormal(*this);
  ToggleRain(false);
  ToggleLightning(false);
  if (progress._I_Storm) progress._I_Storm->SetCanClick(false);
  UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::STORM, false);
  // From here StormSpawnSequence starts no new script until the flag is cleared.
  weather._IsGoodWeatherActive = true;
  // Relative to the score now: begun at 1500, it ends at 2500. The score is looked at once a
  // second, so the end can come up to about a second late.
  const int target = _Score + 1000;
  while (_Score < target) co_await Wait(1.0f);
  weather._IsGoodWeatherActive = false;
  // _IsBadWeather still holds what the last script set, so after a calm script the button stays
  // off. The effects are not restarted; the sky stays clear until the next script.
  if (progress._I_Storm) progress._I_Storm->SetCanClick(weather._IsBadWeather);
  UpdateInventoryButtonVisibleEnabled(INVENTORYTYPE::STORM, weather._IsBadWeather);
}

}  // namespace pebble
