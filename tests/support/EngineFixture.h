// A headless engine with an empty scene for tests: build objects, step frames, read what happened.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"

namespace pebble::test {

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    auto backend = std::make_unique<HeadlessBackend>();
    headless = backend.get();
    // Components read settings (reduced motion, captions); a test's own are kept in memory.
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>());
    engine = std::make_unique<Engine>(std::move(backend));
    engine->LoadScene(nullptr);
  }
  ~EngineFixture() override {
    engine.reset();
    SettingsStore::SetCurrent(nullptr);
    Log::SetListener(nullptr);
  }

  Scene& scene() { return engine->scene(); }
  GameObject& Make(const std::string& pName, GameObject* pParent = nullptr) {
    return scene().CreateObject(pName, pParent);
  }
  void Step(int pFrames = 1, double pDelta = HeadlessBackend::kDefaultStep) {
    for (int i = 0; i < pFrames; ++i) engine->Frame(pDelta);
  }
  // Collects every log line from now on.
  std::vector<std::string>& CaptureLog() {
    Log::SetListener([this](LogLevel pLevel, std::string_view pText) {
      logLines.push_back(std::string(LogLevelName(pLevel)) + ": " + std::string(pText));
    });
    return logLines;
  }

  std::unique_ptr<Engine> engine;
  HeadlessBackend* headless = nullptr;
  std::vector<std::string> logLines;
};

}  // namespace pebble::test
