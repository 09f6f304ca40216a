// A temporary override and pack folder for resource tests, with the warnings logged while the test runs.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/audio/Resources.h"
#include "platform/core/Log.h"

namespace pebble::test {

// Each test gets a fresh folder of its own, with "override" and "pack" as subfolders that exist
// only once Write puts a file there.
class ResourceFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pebble-resources-XXXXXX").string();
    // mkdtemp fills in the X's inside the buffer itself, so pattern names the created folder only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _Dir = pattern;
    Assets::SetOverrideFolder(_Dir / "override");
    Assets::SetPackFolder(_Dir / "pack");
    Resources::ClearCache();
    Log::SetListener([this](LogLevel pLevel, std::string_view pText) {
      if (pLevel == LogLevel::WARNING) _Warnings.emplace_back(pText);
    });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to go before the fixture does.
    Log::SetListener(nullptr);
    Assets::SetOverrideFolder({});
    Assets::SetPackFolder({});
    Resources::ClearCache();
    std::error_code ec;
    // With an error code passed in, a failed removal is ignored instead of throwing out of
    // TearDown.
    std::filesystem::remove_all(_Dir, ec);
  }
  // Writes a file below pFolder ("override" or "pack").
  std::filesystem::path Write(const std::string& pFolder, const std::string& pRelative,
                              const std::vector<uint8_t>& pBytes) {
    // pRelative must not be absolute: operator/ would then drop the temporary folder from the
    // path.
    const std::filesystem::path p = _Dir / pFolder / pRelative;
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the path is returned.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
    return p;
  }

  std::filesystem::path _Dir;
  std::vector<std::string> _Warnings;
};

}  // namespace pebble::test
