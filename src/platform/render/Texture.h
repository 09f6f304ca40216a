// A texture's pixels in memory (RGBA8, row 0 at the bottom) for the renderer to upload.
//
// The renderer re-uploads when `version()` has moved since its last upload: call MarkDirty() after writing
// pixels(). SetPixel and Fill mark it themselves. A texture that is not `readable` is for drawing only: the renderer
// gives its pixels back once the GPU holds them (its size stays), so a picture is never kept twice. A loaded picture
// is read from its file again for a later renderer; one made in code is painted again by its `repaint`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace pebble {

// One RGBA8 pixel; its byte order is the upload order (r, g, b, a).
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color32&, const Color32&) = default;
};
static_assert(sizeof(Color32) == 4);

Color32 ToColor32(const Color& pColor);  // clamped to 0..1, rounded
Color ToColor(Color32 pColor);

enum class TextureFilter { POINT, BILINEAR };
enum class TextureWrap { REPEAT, CLAMP };

class Texture {
 public:
  // pWithPixels false: the size alone, for a run that never draws (pixels() stays empty, GetPixel reads clear).
  Texture(int pWidth, int pHeight, std::string pName = {}, bool pWithPixels = true);

  int width() const { return _Width; }
  int height() const { return _Height; }
  const std::string& name() const { return _Name; }
  bool HasPixels() const { return !_Pixels.empty() || _Width == 0 || _Height == 0; }

  // width × height pixels, row by row from the bottom (none when made without them).
  std::vector<Color32>& pixels() { return _Pixels; }
  const std::vector<Color32>& pixels() const { return _Pixels; }

  // Out-of-range coordinates read clear black and write nothing.
  Color32 GetPixel(int pX, int pY) const;
  void SetPixel(int pX, int pY, Color32 pColor);
  void Fill(Color32 pColor);

  uint64_t version() const { return _Version; }
  void MarkDirty() { ++_Version; }
  void ReleasePixels();  // frees the pixel memory; the size stays

  bool readable = true;        // false: the renderer may release the pixels after uploading them
  bool premultiplied = false;  // colour already multiplied by alpha: blend with one, one-minus-source-alpha
  TextureFilter filter = TextureFilter::BILINEAR;
  TextureWrap wrap = TextureWrap::REPEAT;
  // false: never drawn smaller than it is (a backdrop stretched over the view, an emblem), so no smaller copies are
  // made; making them costs a software rasterizer a program compiled on the first upload.
  bool mipmaps = true;
  // Paints the pixels of a texture made in code again, the same as the first time (see DrawOnly).
  std::function<void(Texture&)> repaint;

 private:
  int _Width;
  int _Height;
  std::string _Name;
  std::vector<Color32> _Pixels;
  uint64_t _Version = 1;  // 1, so a renderer that starts at 0 uploads once
};

// Marks a texture made in code as drawn only: the renderer gives its pixels back once the GPU holds them, and a later
// renderer takes them from pRemake, which must make the same picture (a call of the maker that made pTexture).
void DrawOnly(Texture& pTexture, std::function<std::shared_ptr<Texture>()> pRemake);

}  // namespace pebble
