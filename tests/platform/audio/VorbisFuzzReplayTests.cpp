// A short, bounded run of the Vorbis fuzz target: its corpus (with the inputs that once crashed) and a few
// thousand seeded mutations of it. The open-ended run is fuzz/README.md's command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "../../../fuzz/VorbisFuzz.h"

namespace pebble {
namespace {

namespace fs = std::filesystem;

TEST(VorbisFuzzReplay, CorpusAndSeededMutationsDecodeOrRefuseCleanly) {
  const fs::path corpus = fs::path(__FILE__).parent_path() / "../../../fuzz/corpus/vorbis";
  std::vector<std::vector<uint8_t>> inputs;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GE(inputs.size(), 4u);
  for (const auto& input : inputs) fuzz::FuzzVorbis(input.data(), input.size());

  std::mt19937 random(2024);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> input = inputs[static_cast<size_t>(round) % inputs.size()];
    // The mutations libFuzzer favours: a few bytes changed, a run cut out, a tail lost.
    const int kind = round % 3;
    if (kind == 0) {
      for (int k = 0; k < 1 + round % 5; ++k) input[1 + random() % (input.size() - 1)] = static_cast<uint8_t>(random());
    } else if (kind == 1 && input.size() > 64) {
      const size_t at = 1 + random() % (input.size() - 33);
      input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                  input.begin() + static_cast<std::ptrdiff_t>(at + 1 + random() % 32));
    } else {
      input.resize(1 + random() % (input.size() - 1));
    }
    input[0] |= static_cast<uint8_t>(round & 1);  // half of them reach the decoder with their checksums repaired
    fuzz::FuzzVorbis(input.data(), input.size());
  }
}

}  // namespace
}  // namespace pebble
