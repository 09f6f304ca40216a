// One decoder under fuzzing: the libFuzzer entry point, plus what the plain replay driver needs to make inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize);

namespace pebble::fuzz {

using Input = std::vector<uint8_t>;

// Well-formed inputs that mutations start from (also written out as a libFuzzer corpus).
std::vector<Input> Seeds();
// Makes the input's checksums right again, so a mutation reaches the checks behind them.
void Reseal(Input& pInput);

}  // namespace pebble::fuzz
