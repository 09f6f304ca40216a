/*
 * Turns font files into a glyph atlas texture, and strings into coloured quads that sample it. The
 * glyph data can be prepared on a worker queue through one process-wide slot guarded by a mutex;
 * Bake takes it from there or prepares it itself, then uploads it, so Bake needs a current GL
 * context and the preparation does not. Text goes from UTF-8 to code points, to coloured
 * characters with the tags removed, to lines measured in em, and last to quads in pixels. Layout
 * and FitSize share the atlas's scratch vectors, so calls on one atlas must not overlap.
 */
#include "platform/backend/gl/GlText.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/WorkerQueue.h"
#include "platform/render/Font.h"

namespace pebble::gl {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Takes #rrggbb, #rrggbbaa or one of the lower-case names below; other values give the fallback.
// "#ff8000" becomes 1, 128/255 (about 0.5), 0, with alpha 1 as there are no eighth and ninth
// characters.
Color ParseColor(std::string_view pValue, Color pFallback) {
  if (pValue.size() >= 7 && pValue[0] == '#') {
    const auto hex = [&](size_t i) {
      // Setting bit 0x20 folds upper-case letters to lower case, so 'F' and 'f' both give 15.
      const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
      return static_cast<float>(digit(pValue[i]) * 16 + digit(pValue[i + 1])) / 255.0f;
    };
    return {hex(1), hex(3), hex(5), pValue.size() >= 9 ? hex(7) : 1.0f};
  }
  static const struct {
    const char* name;
    Color color;
  } kNamed[] = {{"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}},
                {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},  {"yellow", {1, 0.92f, 0.016f, 1}},
                {"orange", {1, 0.65f, 0, 1}}, {"lime", {0, 1, 0, 1}}};
  for (const auto& n : kNamed) {
    if (pValue == n.name) return n.color;
  }
  return pFallback;
}

}  // namespace

// Each lead byte says how many continuation bytes follow, and each of those adds six bits: E2 82
// AC starts as 2, becomes 130, then 8364, which is U+20AC.
void DecodeUtf8(std::string_view pText, std::vector<uint32_t>& pOut) {
  pOut.clear();
  for (size_t i = 0; i < pText.size();) {
    const auto b = static_cast<uint8_t>(pText[i]);
    if (b < 0x80) {
      pOut.push_back(b);
      ++i;
      continue;
    }
    size_t extra = 0;
    uint32_t code = 0;
    if ((b & 0xE0) == 0xC0) {
      extra = 1, code = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, code = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, code = b & 0x07u;
    }
    // A stray continuation byte leaves extra at 0 and fails here. So does a sequence cut off by
    // the end of the text, before anything past the end is read.
    bool ok = extra > 0 && i + extra < pText.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(pText[i + k]);
      ok = (c & 0xC0) == 0x80;
      code = (code << 6) | (c & 0x3Fu);
    }
    pOut.push_back(ok ? code : kReplacement);
    // After a bad sequence only one byte is skipped, so a valid character right behind it is still
    // decoded.
    i += ok ? extra + 1 : 1;
  }
}

namespace {

// A bake started ahead on the worker queue, and what it gave.
struct Ahead {
  std::mutex mutex;
  std::condition_variable done;
  bool pending = false;  // the job has not ended; until it has, the font and messages are the job's
  FontFiles files;
  std::filesystem::path baked;
  BakedFont font;
  bool taken = true;  // nothing waits to be taken
  bool ok = false;
  std::string refused, error;
  // The job holds a reference to this object, so it must have ended before the members go.
  ~Ahead() {
    std::unique_lock lock(mutex);
    Wait(lock);
  }
  // The caller must hold the mutex; it is released while waiting and held again on return, with
  // the job's results ready to read.
  void Wait(std::unique_lock<std::mutex>& pLock) {
    done.wait(pLock, [this] { return !pending; });
  }
};
Ahead& TheAhead() {
  static Ahead ahead;
  return ahead;
}

}  // namespace

// Uses no GL, so it can run on the queue's thread. A baked file that is refused, or a key that
// can't be made, falls through to a fresh bake, so pRefused and pError may be filled even when
// this returns true.
bool FontAtlas::Prepare(const FontFiles& pFiles, const std::filesystem::path& pBaked, BakedFont& pOut,
                        std::string* pRefused, std::string* pError) {
  if (!pBaked.empty()) {
    FontKey key;
    if (KeyOf(pFiles, key, pError) && ReadBakedFont(pBaked, key, pOut, pRefused)) return true;
  }
  return BakeFont(pFiles, pOut, pError);
}

void FontAtlas::BakeAhead(const FontFiles& pFiles, const std::filesystem::path& pBaked) {
  // Made before the ahead, so it outlives it: the ahead's end waits for the job on the queue's thread.
  const std::shared_ptr<WorkerQueue> queue = WorkerQueue::Shared();
  Ahead& ahead = TheAhead();
  std::unique_lock lock(ahead.mutex);
  // There is one slot, so an earlier job must finish before its inputs and results are replaced.
  ahead.Wait(lock);
  ahead.files = pFiles;
  ahead.baked = pBaked;
  ahead.pending = true;
  ahead.taken = false;
  // Unlocked before posting: an inline queue runs the job inside Post, and the job locks this same
  // mutex.
  lock.unlock();
  // An inline queue (the browser's) bakes here and now.
  queue->Post([&ahead, pFiles, pBaked] {
    BakedFont font;
    std::string refused, error;
    const bool ok = Prepare(pFiles, pBaked, font, &refused, &error);
    const std::lock_guard done(ahead.mutex);
    ahead.font = std::move(font);
    ahead.ok = ok;
    ahead.refused = std::move(refused);
    ahead.error = std::move(error);
    ahead.pending = false;
    ahead.done.notify_all();
  });
}

// Drops the old atlas first, so a failure leaves this one empty rather than with its former
// glyphs.
bool FontAtlas::Bake(const FontFiles& pFiles, const std::filesystem::path& pBaked, std::string* pError) {
  Release();
  bool ok = false, prepared = false;
  std::string refused, error;
  {
    Ahead& ahead = TheAhead();
    std::unique_lock lock(ahead.mutex);
    ahead.Wait(lock);
    // The prepared result counts only if both the fonts and the baked path match; otherwise the
    // work is done again below.
    if (!ahead.taken && ahead.files == pFiles && ahead.baked == pBaked) {
      prepared = true;
      ok = ahead.ok;
      _Baked = std::move(ahead.font);
      refused = std::move(ahead.refused);
      error = std::move(ahead.error);
    }
    // Emptied whether it matched or not, so one BakeAhead serves at most one Bake and its texels
    // don't stay in memory.
    ahead.font = {};
    ahead.taken = true;
  }
  if (!prepared) ok = Prepare(pFiles, pBaked, _Baked, &refused, &error);
  if (!refused.empty()) Log::Info("text atlas baked at start-up: " + refused);
  if (!ok) {
    _Baked = {};
    if (pError) *pError = error;
    return false;
  }
  Upload();
  return true;
}

void FontAtlas::Upload() {
  glGenTextures(1, &_Texture);
  glBindTexture(GL_TEXTURE_2D, _Texture);
  // Rows are width bytes with no padding. GL's default alignment of 4 would misread them when the
  // width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _Baked.width, _Baked.height, 0, GL_RED, GL_UNSIGNED_BYTE, _Baked.pixels.data());
  // Swapping with an empty vector gives the memory back, which clear() need not do. The sizes and
  // glyph metrics stay for layout.
  std::vector<uint8_t>().swap(_Baked.pixels);
  // There are no mipmaps, and GL's default minifying filter needs them, so without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Values stay in em. A glyph that is not visible, such as a space, gets no extent but keeps its
// advance.
void FontAtlas::Publish(TextFace pFace, Font& pFont) const {
  const auto info = [](const Glyph& g) {
    CharacterInfo c;
    // The atlas keeps a glyph's top row at its lowest v: the bottom-left corner is (u0, v0).
    c.ux = g.u0, c.uy = g.v0, c.uw = g.u1 - g.u0, c.uh = g.v1 - g.v0;
    c.gx = g.left, c.gw = g.visible ? g.width : 0.0f;
    c.top = g.top, c.gh = g.visible ? -g.height : 0.0f;
    c.advance = g.advance;
    return c;
  };
  const Face& face = FaceOf(pFace);
  pFont.Clear();
  for (const auto& [code, glyph] : face.glyphs) pFont.SetCharacter(code, info(glyph));
  pFont.SetMissing(info(face.missing));
  pFont.baked = true;
}

void FontAtlas::Release() {
  if (_Texture) glDeleteTextures(1, &_Texture);
  _Texture = 0;
  _Baked = {};
}

// Known tags are removed, and only colour tags have an effect. An unknown tag, or a '<' with no
// '>' before the next '<', stays as text: "<<b>" draws one '<' and drops the tag.
void FontAtlas::Parse(std::string_view pText, const TextStyle& pStyle, std::vector<Char>& pOut) const {
  static thread_local std::vector<uint32_t> codes;
  DecodeUtf8(pText, codes);
  pOut.clear();
  std::vector<Color> stack{pStyle.color};
  for (size_t i = 0; i < codes.size(); ++i) {
    if (pStyle.richText && codes[i] == '<') {
      size_t close = i + 1;
      while (close < codes.size() && codes[close] != '>' && codes[close] != '<') ++close;
      if (close < codes.size() && codes[close] == '>') {
        std::string tag;
        for (size_t k = i + 1; k < close; ++k) tag.push_back(codes[k] < 128 ? static_cast<char>(codes[k]) : '?');
        bool known = true;
        if (tag.rfind("color=", 0) == 0) {
          Color c = ParseColor(tag.substr(6), stack.back());
          // The style's alpha scales the tag's, so a fading text fades its coloured parts too:
          // alpha 0.5 in the tag and 0.5 in the style give 0.25.
          c.a *= pStyle.color.a;
          stack.push_back(c);
        } else if (tag == "/color") {
          // The style's colour at the bottom is never popped, so surplus closing tags do no harm
          // and stack.back() stays valid.
          if (stack.size() > 1) stack.pop_back();
        } else {
          known =
              tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag.rfind("size=", 0) == 0 || tag == "/size";
        }
        if (known) {
          i = close;
          continue;
        }
      }
    }
    // Dropped so that "\r\n" breaks the line once, through its '\n'.
    if (codes[i] == '\r') continue;
    pOut.push_back({codes[i] == '\t' ? uint32_t{' '} : codes[i], stack.back()});
  }
}

// Greedy: a line ends at its last space once the next character would pass the width. At 5 em with
// advances of 1 and no kerning, "ab cd ef" breaks when 'e' would make 7, giving "ab cd" and "ef".
// A word with no space before it on its line runs over the edge.
void FontAtlas::Break(const Face& pFace, const std::vector<Char>& pChars, float pMaxWidthEm, bool pWrap,
                      std::vector<Line>& pOut) {
  pOut.clear();
  // Width of chars [begin, end) without trailing spaces.
  const auto widthOf = [&](size_t pBegin, size_t pEnd) {
    while (pEnd > pBegin && pChars[pEnd - 1].code == ' ') --pEnd;
    float w = 0;
    uint32_t previous = 0;
    for (size_t k = pBegin; k < pEnd; ++k) {
      w += pFace.Kerning(previous, pChars[k].code) + pFace.Find(pChars[k].code).advance;
      previous = pChars[k].code;
    }
    return w;
  };
  size_t begin = 0;
  size_t lastSpace = std::numeric_limits<size_t>::max();
  float width = 0;
  uint32_t previous = 0;
  for (size_t i = 0; i < pChars.size(); ++i) {
    const uint32_t code = pChars[i].code;
    if (code == '\n') {
      pOut.push_back({begin, i, widthOf(begin, i)});
      begin = i + 1;
      lastSpace = std::numeric_limits<size_t>::max();
      width = 0;
      previous = 0;
      continue;
    }
    const float advance = pFace.Kerning(previous, code) + pFace.Find(code).advance;
    if (pWrap && code != ' ' && width + advance > pMaxWidthEm && lastSpace != std::numeric_limits<size_t>::max()) {
      pOut.push_back({begin, lastSpace, widthOf(begin, lastSpace)});
      begin = lastSpace + 1;
      lastSpace = std::numeric_limits<size_t>::max();
      // The characters since that space move to the new line, so their width is measured afresh.
      width = widthOf(begin, i);
      previous = i > begin ? pChars[i - 1].code : 0;
    }
    if (code == ' ') lastSpace = i;
    // Worked out again because a break may have just changed begin and previous; a line's first
    // character takes no kerning.
    width += i > begin ? pFace.Kerning(previous, code) + pFace.Find(code).advance : pFace.Find(code).advance;
    previous = code;
  }
  // Added even when there are no characters, so there is at least one line and callers can
  // subtract 1 from the count.
  pOut.push_back({begin, pChars.size(), widthOf(begin, pChars.size())});
}

// Appends to pOut without clearing it. The bounds cover the visible glyphs' quads, not the
// advances.
Rect FontAtlas::Layout(std::string_view pText, const TextStyle& pStyle, const Rect& pBox,
                       std::vector<GlyphQuad>& pOut) const {
  if (pText.empty() || pStyle.size <= 0.0f || Empty()) return {};
  const Face& face = FaceOf(pStyle.face);
  Parse(pText, pStyle, _Chars);
  const float size = pStyle.size;
  Break(face, _Chars, pBox.width / size, pStyle.wrap, _Lines);

  const float step = face.lineHeight * pStyle.lineSpacing * size;
  const float blockHeight = static_cast<float>(_Lines.size() - 1) * step + (face.ascender - face.descender) * size;
  const int anchor = static_cast<int>(pStyle.alignment);
  // The anchor's value runs left to right, then top to bottom: 5 gives column 2, row 1, the right
  // edge at middle height.
  const int column = anchor % 3, row = anchor / 3;
  // For the middle row, a box at y 100 of height 200 with a block of 80 gives a top of 240,
  // leaving 60 above and 60 below.
  const float top = row == 0   ? pBox.yMax()
                    : row == 1 ? pBox.y + (pBox.height + blockHeight) * 0.5f
                               : pBox.y + blockHeight;
  float baseline = top - face.ascender * size;

  float lo_x = std::numeric_limits<float>::max(), lo_y = lo_x, hi_x = -lo_x, hi_y = -lo_x;
  for (const Line& line : _Lines) {
    const float width = line.width * size;
    float pen = column == 0 ? pBox.x : column == 1 ? pBox.x + (pBox.width - width) * 0.5f : pBox.xMax() - width;
    uint32_t previous = 0;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Char& c = _Chars[k];
      const Glyph& g = face.Find(c.code);
      pen += face.Kerning(previous, c.code) * size;
      previous = c.code;
      if (g.visible && c.color.a > 0.0f) {
        GlyphQuad q;
        q.x0 = pen + g.left * size;
        q.y1 = baseline + g.top * size;
        q.x1 = q.x0 + g.width * size;
        q.y0 = q.y1 - g.height * size;
        q.u0 = g.u0, q.v0 = g.v0, q.u1 = g.u1, q.v1 = g.v1;
        q.color = c.color;
        pOut.push_back(q);
        lo_x = std::min(lo_x, q.x0), lo_y = std::min(lo_y, q.y0);
        hi_x = std::max(hi_x, q.x1), hi_y = std::max(hi_y, q.y1);
      }
      // Characters that draw nothing still move the pen, so spaces and fully transparent letters
      // keep their place.
      pen += g.advance * size;
    }
    baseline -= step;
  }
  // With no quad added the bounds are still inverted, which means nothing was drawn.
  if (lo_x > hi_x) return {};
  return {lo_x, lo_y, hi_x - lo_x, hi_y - lo_y};
}

float FontAtlas::FitSize(std::string_view pText, const TextStyle& pStyle, const Rect& pBox, float pMin,
                         float pMax) const {
  if (pText.empty() || Empty()) return pMax;
  const Face& face = FaceOf(pStyle.face);
  Parse(pText, pStyle, _Chars);
  // Breaks the lines anew for each size, as a larger size leaves fewer em per line. Half a pixel
  // of slack absorbs rounding.
  const auto fits = [&](float pSize) {
    Break(face, _Chars, pBox.width / pSize, pStyle.wrap, _Lines);
    float widest = 0;
    for (const Line& l : _Lines) widest = std::max(widest, l.width);
    const float height =
        static_cast<float>(_Lines.size() - 1) * face.lineHeight * pStyle.lineSpacing + (face.ascender - face.descender);
    return widest * pSize <= pBox.width + 0.5f && height * pSize <= pBox.height + 0.5f;
  };
  // Keeps the size above zero, as the box's width is divided by it.
  pMin = std::max(pMin, 1.0f);
  if (pMax <= pMin) return pMin;
  if (fits(pMax)) return pMax;
  // Fitting shrinks as the size grows (apart from wrapping's small jumps), so halving the range finds the edge.
  float lo = pMin, hi = pMax;
  // Twelve halvings cut the range by 4096: from 10 to 50 the edge is found to about 0.01 pixel,
  // ample before rounding down. If no tried size fits, lo is still pMin.
  for (int k = 0; k < 12; ++k) {
    const float mid = 0.5f * (lo + hi);
    (fits(mid) ? lo : hi) = mid;
  }
  return std::floor(lo);
}

}  // namespace pebble::gl
