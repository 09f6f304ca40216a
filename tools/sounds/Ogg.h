// Ogg Vorbis files for the long loops, with the reference encoder: about a tenth of a 16-bit WAV's size.
#pragma once

#include <filesystem>
#include <string>

#include "sounds/Dsp.h"

namespace pebble::soundgen {

// pQuality is libvorbisenc's VBR quality, -0.1 to 1 (0.4 is about 128 kbit/s for stereo at 44.1 kHz).
bool WriteOgg(const std::filesystem::path& pFile, int pRate, const Stereo& pStereo, float pQuality,
              std::string& pError);

}  // namespace pebble::soundgen
