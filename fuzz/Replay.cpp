// The plain driver for a fuzz target, for builds without libFuzzer (the gcc test build, under the sanitizers too):
//   fuzz_replay_X COUNT [SEED]      runs the seeds and COUNT inputs mutated from them, repeatably
//   fuzz_replay_X FILE...           runs each file (a corpus or a crash libFuzzer found)
//   fuzz_replay_X --write-corpus DIR  writes the seeds made in code, to start libFuzzer from
// The seeds are the target's own and the files of its folder in fuzz/corpus, if it has one.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace {

using pebble::fuzz::Input;

struct Random {
  uint64_t state;
  uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  size_t Below(size_t pBound) { return pBound ? static_cast<size_t>(Next() % pBound) : 0; }
};

// The mutations that found faults in decoders: flipped bits, boundary values in length fields, cuts and repeats.
void Mutate(Input& pInput, Random& pRandom) {
  static constexpr uint32_t kBoundaries[] = {0,      1,      0x7f,       0x80,       0xff,
                                             0x7fff, 0xffff, 0x7fffffff, 0x80000000, 0xffffffff};
  const size_t n = pInput.size();
  switch (pRandom.Below(6)) {
    case 0:
      if (n) pInput[pRandom.Below(n)] ^= static_cast<uint8_t>(1u << pRandom.Below(8));
      break;
    case 1:
      if (n) pInput[pRandom.Below(n)] = static_cast<uint8_t>(pRandom.Next());
      break;
    case 2:
      if (n >= 4) {
        const uint32_t v = kBoundaries[pRandom.Below(std::size(kBoundaries))];
        const size_t at = pRandom.Below(n - 3);
        const bool big = pRandom.Below(2);
        for (int i = 0; i < 4; ++i) pInput[at + i] = static_cast<uint8_t>(v >> (big ? 24 - 8 * i : 8 * i));
      }
      break;
    case 3:
      pInput.resize(pRandom.Below(n + 1));
      break;
    case 4:
      if (n) {
        const size_t from = pRandom.Below(n), length = pRandom.Below(std::min<size_t>(n - from, 64) + 1);
        const Input piece(pInput.begin() + static_cast<long>(from), pInput.begin() + static_cast<long>(from + length));
        pInput.insert(pInput.begin() + static_cast<long>(pRandom.Below(n + 1)), piece.begin(), piece.end());
      }
      break;
    default:
      if (n) pInput.erase(pInput.begin() + static_cast<long>(pRandom.Below(n)));
      break;
  }
}

std::optional<Input> ReadFile(const std::filesystem::path& pPath) {
  std::ifstream in(pPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", pPath.c_str());
    return std::nullopt;
  }
  return Input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int RunFile(const char* pPath) {
  const std::optional<Input> bytes = ReadFile(pPath);
  if (bytes) LLVMFuzzerTestOneInput(bytes->data(), bytes->size());
  return bytes ? 0 : 1;
}

// The target's corpus files, in name order so a run repeats.
std::vector<Input> CorpusFiles() {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(PEBBLE_FUZZ_CORPUS, ec)) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<Input> inputs;
  for (const auto& path : paths) {
    if (std::optional<Input> bytes = ReadFile(path)) inputs.push_back(std::move(*bytes));
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Input> seeds = pebble::fuzz::Seeds();
  if (argc == 3 && std::strcmp(argv[1], "--write-corpus") == 0) {
    std::filesystem::create_directories(argv[2]);
    for (size_t i = 0; i < seeds.size(); ++i) {
      std::ofstream out(std::filesystem::path(argv[2]) / ("seed-" + std::to_string(i)), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
      if (!out) return 1;
    }
    return 0;
  }
  uint64_t count = 0, seed = 1;
  const auto number = [](const char* pText, uint64_t& pOut) {
    const char* end = pText + std::strlen(pText);
    auto [ptr, ec] = std::from_chars(pText, end, pOut);
    return ec == std::errc() && ptr == end;
  };
  if (argc < 2 || !number(argv[1], count)) {
    int failed = 0;
    for (int i = 1; i < argc; ++i) failed |= RunFile(argv[i]);
    if (argc < 2) std::fprintf(stderr, "usage: %s COUNT [SEED] | FILE... | --write-corpus DIR\n", argv[0]);
    return argc < 2 ? 2 : failed;
  }
  if (argc > 2 && !number(argv[2], seed)) return 2;
  std::vector<Input> inputs = seeds;
  for (Input& file : CorpusFiles()) inputs.push_back(std::move(file));
  if (inputs.empty()) {
    std::fprintf(stderr, "no seeds: the target makes none and %s holds none\n", PEBBLE_FUZZ_CORPUS);
    return 1;
  }
  Random random{seed * 0x9E3779B97F4A7C15ULL + 1};
  for (const Input& s : inputs) LLVMFuzzerTestOneInput(s.data(), s.size());
  for (uint64_t i = 0; i < count; ++i) {
    Input input = inputs[random.Below(inputs.size())];
    const size_t mutations = 1 + random.Below(4);
    for (size_t m = 0; m < mutations; ++m) Mutate(input, random);
    // Half with their checksums made right, so the checks behind the checksum see damage too.
    if (random.Below(2)) pebble::fuzz::Reseal(input);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%llu inputs from seed %llu: no fault\n", static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(seed));
  return 0;
}
