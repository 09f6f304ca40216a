// Ogg Vorbis decoding with the reference decoder (libvorbisfile) over a clip's encoded bytes, in memory or in their
// file: a whole clip at once, or a stream that a mixer voice reads a window at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/EncodedAudio.h"

namespace pebble {

class VorbisStream {
 public:
  // Opens the stream in pBytes (kept alive by the stream); nullptr and a reason in pError when it is not one
  // logical Vorbis stream, mono or stereo, of a supported rate, or when its file changed since it was checked.
  static std::unique_ptr<VorbisStream> Open(std::shared_ptr<const EncodedAudio> pBytes, std::string& pError);
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  int channels() const { return _Channels; }
  int sampleRate() const { return _SampleRate; }
  int64_t frames() const { return _Frames; }  // the whole stream, from its granule positions

  // Decodes up to pFrames interleaved frames into pOut; returns how many, 0 at the end, -1 on damaged data.
  // There is no seek: the reference decoder's seek divides by zero on some damaged streams that plain decoding
  // refuses cleanly (found by fuzz/), so a reader that must go back opens the stream again.
  int Read(float* pOut, int pFrames);

 private:
  VorbisStream();
  struct State;
  std::unique_ptr<State> _State;
  int _Channels = 0;
  int _SampleRate = 0;
  int64_t _Frames = 0;
};

}  // namespace pebble
