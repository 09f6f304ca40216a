// The real game scene on the headless engine, with a fresh data folder and a fresh run of the program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/CloverDrop.h"
#include "game/CloverManager.h"
#include "platform/Engine.h"
#include "platform/audio/Resources.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/PointerRouter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Rect.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/time/Time.h"
#include "progress/SaveDataHandler.h"
#include "scene/GameScene.h"

namespace pebble::test {

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    folder = std::filesystem::temp_directory_path() /
             ("pebble-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    DataFolder::SetOverride(folder);
    DataFolder::Ensure();
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
    SaveDataHandler::ResetForTests();
    CloverManager::ResetClassWideState();
    // Hints and wrong-answer panels stop the game until they are dismissed; the tests that want them turn them on.
    // (A new player's record switches hints on, so they are marked as all shown instead.)
    SettingsStore::Current().SetString("TUTORIAL_DATA", "1111111111");
    SettingsStore::Current().SetInt("WRONG_PAUSE", 0);
    CloverManager::PlayIntro = false;  // the intro's own tests turn it back on
    Log::SetPrintLevel(LogLevel::ERROR);
    Trace::SetListener([this](std::string_view pLine) { trace.emplace_back(pLine); });
  }
  ~GameFixture() override {
    engine.reset();
    Trace::SetListener(nullptr);
    Log::SetPrintLevel(LogLevel::INFO);
    SettingsStore::SetCurrent(nullptr);
    SaveDataHandler::ResetForTests();
    DataFolder::ClearOverride();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Builds the scene; the start-up runs inside. pInput (a bot, say) runs in every frame's input phase.
  void Boot(Engine::Hook pInput = nullptr) {
    auto backend = std::make_unique<HeadlessBackend>();
    headless = backend.get();
    engine = std::make_unique<Engine>(std::move(backend));
    engine->random().Seed(seed);
    if (pInput) engine->AddInputHook(std::move(pInput));
    InstallPointerRouting(*engine);
    engine->LoadScene(BuildGameScene);
  }
  CloverManager& M() { return *engine->scene().FindObjectOfType<CloverManager>(); }
  void Step(int pFrames = 1) {
    for (int i = 0; i < pFrames; ++i) engine->Frame(HeadlessBackend::kDefaultStep);
  }
  void StepSeconds(double pSeconds) { Step(static_cast<int>(pSeconds * 60.0 + 0.5)); }
  // Steps until pDone holds, at most pFrames frames; says whether it held.
  bool RunUntil(const std::function<bool()>& pDone, int pFrames) {
    for (int i = 0; i < pFrames; ++i) {
      if (pDone()) return true;
      Step();
    }
    return pDone();
  }
  // A game at once, past the count-in, for a player with pCompleted clovers.
  void StartPlaying(int pCompleted = 0) {
    SetCompletedClovers(pCompleted);
    CloverManager::StartLevel = true;
    Boot();
    StepSeconds(4.5);
  }
  void Tap(const GameObject& pObject) {
    auto p = ScreenPointOf(pObject);
    ASSERT_TRUE(p.has_value()) << pObject.name();
    headless->QueueTap(*p);
  }
  // Moves a UI element so that its middle lies on pScreen, a step at a time (the canvas may count y either way).
  static void MoveUiOnto(GameObject& pObject, Vector2 pScreen) {
    auto* rect = pObject.GetComponent<RectTransform>();
    for (int i = 0; i < 4; ++i) {
      const Vector2 at = *ScreenPointOf(pObject);
      const Vector2 step = (pScreen - at) / rect->ScreenScale();
      rect->anchoredPosition += Vector2(step.x, -step.y);
      if (glm::length(*ScreenPointOf(pObject) - pScreen) > glm::length(at - pScreen)) {
        rect->anchoredPosition += Vector2(0.0f, 2.0f * step.y);
      }
    }
  }
  // How many of the game camera's rays, cast every pStep pixels over a screen rectangle, hit a leaf or the centre.
  int LeafHitsUnder(const Rect& pScreen, float pStep) const {
    int hits = 0;
    const Camera* camera = Camera::main(engine->scene());
    for (float y = pScreen.y; y <= pScreen.yMax(); y += pStep) {
      for (float x = pScreen.x; x <= pScreen.xMax(); x += pStep) {
        for (const RaycastHit& hit : Physics::RaycastAll(engine->scene(), camera->ScreenPointToRay({x, y}))) {
          hits += hit.collider->gameObject().GetComponent<CloverDrop>() != nullptr;
        }
      }
    }
    return hits;
  }
  // Trace lines of one event kind that contain every given fragment.
  int Count(const std::string& pEvent, const std::string& pFragment = "") const {
    int n = 0;
    for (const std::string& l : trace) {
      if (l.find("\"event\":\"" + pEvent + "\"") != std::string::npos && l.find(pFragment) != std::string::npos) ++n;
    }
    return n;
  }
  // Plays the current game's turns by calling the answer paths the way a tap would.
  void SetCompletedClovers(int pCount) {
    SaveDataHandler::LoadSettings();
    SaveDataHandler::Data->CompletedIndexes.assign(static_cast<size_t>(pCount), 0);
    SaveDataHandler::SaveSettings();
    trace.clear();
  }

  inline static int counter = 0;
  uint64_t seed = 1234;  // the game's random stream, from Boot on
  std::filesystem::path folder;
  std::unique_ptr<Engine> engine;
  HeadlessBackend* headless = nullptr;
  std::vector<std::string> trace;
};

}  // namespace pebble::test
