// The built asset pack holds every sound and picture the game asks for: a missing resource is silent in play, so a
// name that drifts from its file is only caught here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/audio/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/TextureLoader.h"
#include "scene/SceneTextures.h"
#include "sound/SoundNames.h"
#include "sound/VoiceLines.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;

bool IsVoice(std::string_view pName) { return pName.starts_with(kVoiceFolder); }

// The pack as the build leaves it beside the test program, with no override folder in front of it.
class AssetPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec);
    Assets::SetOverrideFolder({});
    Assets::SetPackFolder(exe.parent_path() / "assets");
    Resources::ClearCache();
    ClearTextureCache();
    Log::SetListener([this](LogLevel pLevel, std::string_view pText) {
      if (pLevel == LogLevel::WARNING) _Warnings.emplace_back(pText);
    });
  }
  void TearDown() override {
    Log::SetListener(nullptr);
    Assets::SetPackFolder({});
    Resources::ClearCache();
    ClearTextureCache();
  }

  std::vector<std::string> _Warnings;
};

TEST_F(AssetPackTest, EverySoundTheGameNamesIsInThePack) {
#ifndef PEBBLE_PACK_HAS_SOUNDS
  GTEST_SKIP() << "this build makes no sounds";
#endif
  bool voices = false;
#ifdef PEBBLE_PACK_HAS_VOICES
  voices = true;
#endif
  for (const char* name : AllSoundNames()) {
    if (IsVoice(name) && !voices) continue;  // the build warned that it could not speak them
    EXPECT_NE(Resources::LoadAudioClip(SoundPath(name)), nullptr) << name;
  }
  EXPECT_EQ(_Warnings, std::vector<std::string>{});
}

TEST_F(AssetPackTest, EveryPictureTheGameNamesIsInThePack) {
#ifndef PEBBLE_PACK_HAS_PICTURES
  GTEST_SKIP() << "this build makes no pictures";
#endif
  for (const char* path : SceneTextures::kPicturePaths) EXPECT_NE(LoadTexture(path), nullptr) << path;
  EXPECT_EQ(_Warnings, std::vector<std::string>{});
}

// The voice clips are spoken from the caption table, so a voice the game plays without a row there has neither
// words on screen nor a file.
TEST(SoundNamesTest, EveryVoiceTheGamePlaysHasItsCaption) {
  int voices = 0;
  for (const char* name : AllSoundNames()) {
    if (!IsVoice(name)) continue;
    ++voices;
    EXPECT_NE(FindVoiceLine(std::string_view(name).substr(kVoiceFolder.size())), nullptr) << name;
  }
  EXPECT_GT(voices, 0) << "voice names lost their folder";
}

}  // namespace
}  // namespace pebble
