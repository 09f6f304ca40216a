/*
 * Stereo float samples go in and an Ogg Vorbis file comes out, one chunk at a time. WriteOgg hands
 * each chunk to libvorbis, which cuts it into blocks; the blocks become packets, the Ogg stream
 * gathers the packets into pages, and WritePage puts each page on disk. The three header packets
 * must come before any audio. An Encoder holds all library state for one call, so an early return
 * needs no clean-up of its own.
 */
#include "sounds/Ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace pebble::soundgen {

namespace {

// Owns the encoder's state so every way out frees it.
struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  // Tell the destructor which states were really set up, since WriteOgg can return before either
  // is. The info and comment need no flag because the constructor always initialises them.
  bool dspReady = false, streamReady = false;
  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (streamReady) ogg_stream_clear(&stream);
    // The dsp state refers to the info, so it is cleared before the info is.
    if (dspReady) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

// A short write of the header skips the body and gives false.
bool WritePage(std::FILE* pOut, const ogg_page& pPage) {
  return std::fwrite(pPage.header, 1, static_cast<size_t>(pPage.header_len), pOut) ==
             static_cast<size_t>(pPage.header_len) &&
         std::fwrite(pPage.body, 1, static_cast<size_t>(pPage.body_len), pOut) == static_cast<size_t>(pPage.body_len);
}

}  // namespace

bool WriteOgg(const std::filesystem::path& pFile, int pRate, const Stereo& pStereo, float pQuality,
              std::string& pError) {
  Encoder e;
  if (vorbis_encode_init_vbr(&e.info, 2, pRate, pQuality) != 0) {
    pError = "the encoder refuses " + std::to_string(pRate) + " Hz at quality " + std::to_string(pQuality);
    return false;
  }
  vorbis_comment_add_tag(&e.comment, "ENCODER", "pebbleton sound_compose");
  vorbis_analysis_init(&e.dsp, &e.info);
  vorbis_block_init(&e.dsp, &e.block);
  e.dspReady = true;
  // A fixed serial number, so the same loop always makes the same file.
  ogg_stream_init(&e.stream, 0x5eb1e);
  e.streamReady = true;

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(pFile.c_str(), "wb"), std::fclose);
  if (!out) {
    pError = "cannot write " + pFile.string();
    return false;
  }
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  bool ok = true;
  // The headers stand on pages of their own, as decoders expect.
  while (ok && ogg_stream_flush(&e.stream, &page) != 0) ok = WritePage(out.get(), page);

  // The shorter channel sets the length, so neither copy reads past its end.
  const size_t frames = std::min(pStereo.left.size(), pStereo.right.size());
  constexpr size_t kChunk = 4096;
  size_t at = 0;
  bool ended = false;
  while (ok && !ended) {
    // 10000 frames go in as 4096, 4096 and 1808; the next pass gets n == 0 and closes the stream.
    const size_t n = std::min(kChunk, frames - at);
    if (n == 0) {
      vorbis_analysis_wrote(&e.dsp, 0);  // the end of the stream
    } else {
      float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
      std::copy_n(pStereo.left.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[0]);
      std::copy_n(pStereo.right.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[1]);
      vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
      at += n;
    }
    // One chunk may complete no block or several, so each stage is drained before more samples go
    // in.
    while (ok && vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
      vorbis_analysis(&e.block, nullptr);
      vorbis_bitrate_addblock(&e.block);
      ogg_packet packet;
      while (ok && vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
        ogg_stream_packetin(&e.stream, &packet);
        while (ok && ogg_stream_pageout(&e.stream, &page) != 0) {
          ok = WritePage(out.get(), page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    if (n == 0) ended = true;
  }
  while (ok && ogg_stream_flush(&e.stream, &page) != 0) ok = WritePage(out.get(), page);
  // Flushing here brings out write errors still hidden in the stdio buffer before success is
  // reported.
  if (!ok || std::fflush(out.get()) != 0) {
    pError = "cannot write " + pFile.string();
    return false;
  }
  return true;
}

}  // namespace pebble::soundgen
