// libFuzzer entry point for the Ogg Vorbis decoding (see README.md in this folder).
#include "VorbisFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
  return pebble::fuzz::FuzzVorbis(pData, pSize);
}
