#include "platform/audio/VorbisStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/audio/AudioClip.h"

namespace pebble {

namespace {

// The decoder reads our bytes through these, never a file of its own. A file is read ahead a piece at a time,
// so a voice makes a few reads a second instead of one for each of the decoder's small requests.
struct Cursor {
  std::shared_ptr<const EncodedAudio> bytes;
  size_t at = 0;
  std::vector<uint8_t> ahead;  // file bytes from aheadAt on
  size_t aheadAt = 0;
};

constexpr size_t kReadAheadBytes = 16 * 1024;

size_t ReadBytes(void* pOut, size_t pSize, size_t pCount, void* pCursor) {
  auto& c = *static_cast<Cursor*>(pCursor);
  if (pSize == 0) return 0;
  const size_t left = c.bytes->size() - std::min(c.at, c.bytes->size());
  const size_t n = std::min(pCount, left / pSize);
  if (n == 0) return 0;  // also keeps an empty buffer's null data out of memcpy
  const size_t want = n * pSize;
  if (c.bytes->inMemory() || want >= kReadAheadBytes) {
    const size_t got = c.bytes->Read(c.at, pOut, want);
    c.at += got;
    return got / pSize;
  }
  if (c.at < c.aheadAt || c.at + want > c.aheadAt + c.ahead.size()) {
    c.ahead.resize(kReadAheadBytes);
    c.ahead.resize(c.bytes->Read(c.at, c.ahead.data(), c.ahead.size()));
    c.aheadAt = c.at;
  }
  const size_t got = std::min(want, c.aheadAt + c.ahead.size() - c.at);
  if (got > 0) std::memcpy(pOut, c.ahead.data() + (c.at - c.aheadAt), got);
  c.at += got;
  return got / pSize;
}

int SeekBytes(void* pCursor, ogg_int64_t pOffset, int pWhence) {
  auto& c = *static_cast<Cursor*>(pCursor);
  const auto size = static_cast<ogg_int64_t>(c.bytes->size());
  ogg_int64_t to = pOffset;
  if (pWhence == SEEK_CUR) to += static_cast<ogg_int64_t>(c.at);
  if (pWhence == SEEK_END) to += size;
  if (to < 0 || to > size) return -1;
  c.at = static_cast<size_t>(to);
  return 0;
}

long TellBytes(void* pCursor) { return static_cast<long>(static_cast<Cursor*>(pCursor)->at); }

std::string OpenErrorText(int pCode) {
  switch (pCode) {
    case OV_ENOTVORBIS:
      return "not a Vorbis stream";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    case OV_EBADHEADER:
      return "damaged Vorbis data";
    case OV_EREAD:
      return "truncated";
    default:
      return "damaged stream (decoder error " + std::to_string(pCode) + ")";
  }
}

// Damaged data may decode to anything; a NaN or an infinity would poison every voice mixed with it.
float SafeSample(float pValue) { return std::isfinite(pValue) ? std::clamp(pValue, -16.0f, 16.0f) : 0.0f; }

}  // namespace

struct VorbisStream::State {
  Cursor cursor;
  OggVorbis_File file{};
  bool open = false;
};

VorbisStream::VorbisStream() : _State(std::make_unique<State>()) {}

VorbisStream::~VorbisStream() {
  if (_State->open) ov_clear(&_State->file);
}

std::unique_ptr<VorbisStream> VorbisStream::Open(std::shared_ptr<const EncodedAudio> pBytes, std::string& pError) {
  pError.clear();
  if (!pBytes || !pBytes->Unchanged()) {
    pError = "the file changed since it was loaded";
    return nullptr;
  }
  std::unique_ptr<VorbisStream> stream(new VorbisStream());
  State& s = *stream->_State;
  s.cursor.bytes = std::move(pBytes);
  const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
  if (const int code = ov_open_callbacks(&s.cursor, &s.file, nullptr, 0, callbacks); code != 0) {
    pError = OpenErrorText(code);
    return nullptr;  // a failed open has already cleared the file
  }
  s.open = true;
  if (ov_streams(&s.file) != 1) {
    pError = "more than one logical stream";
    return nullptr;
  }
  const vorbis_info* info = ov_info(&s.file, 0);
  if (!info || (info->channels != 1 && info->channels != 2)) {
    pError = "unsupported channel count " + std::to_string(info ? info->channels : 0);
    return nullptr;
  }
  if (info->rate <= 0 || info->rate > AudioClip::kMaxSampleRate) {
    pError = "unsupported sample rate " + std::to_string(info->rate);
    return nullptr;
  }
  const ogg_int64_t total = ov_pcm_total(&s.file, 0);
  if (total <= 0) {
    pError = total == 0 ? "no sample frames" : "damaged: no length";
    return nullptr;
  }
  if (total > AudioClip::kMaxFrames) {
    pError = "too long: over " + std::to_string(AudioClip::kMaxFrames) + " frames";
    return nullptr;
  }
  stream->_Channels = info->channels;
  stream->_SampleRate = static_cast<int>(info->rate);
  stream->_Frames = total;
  return stream;
}

int VorbisStream::Read(float* pOut, int pFrames) {
  int done = 0;
  while (done < pFrames) {
    float** planes = nullptr;
    int section = 0;
    const long got = ov_read_float(&_State->file, &planes, pFrames - done, &section);
    if (got == 0) break;
    if (got < 0) return done > 0 ? done : -1;  // a hole or a bad link: what came before it still counts
    float* out = pOut + static_cast<size_t>(done) * _Channels;
    for (long i = 0; i < got; ++i) {
      for (int c = 0; c < _Channels; ++c) *out++ = SafeSample(planes[c][i]);
    }
    done += static_cast<int>(got);
  }
  return done;
}

}  // namespace pebble
