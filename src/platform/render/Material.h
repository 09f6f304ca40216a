// A material: how it is shaded and named colour, float and texture properties, plus the main texture's placement.
//
// A new material holds "_Color" = white, the colour every shader here multiplies by. The main texture is also
// the texture property "_MainTex". Reading a property that was never set gives clear black, 0 or no texture.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace pebble {

class Texture;

// What a renderer draws a material with. The game picks one per material; the renderer never reads a name.
enum class Shading {
  STANDARD,        // lit: _Color times texture and vertex colour
  UNLIT,           // the same without light
  TINTED_PICTURE,  // an atlas cell over a body (_BodyColor, _TintColor), an optional plate (_PlateColor,
                   // _PlateRadius) and cloud over it (_CloudSlider under 1); the picture stays readable in any light
  GLYPH_MESH,      // a glyph mesh's glyphs and their shadow, outline and glow copies
  PARTICLE,        // billboards: twice _TintColor times _Color
};

class Material {
 public:
  explicit Material(Shading pShading = Shading::STANDARD);

  Shading shading() const { return _Shading; }
  const std::string& name() const { return _Name; }
  void SetName(std::string pName) { _Name = std::move(pName); }

  void SetColor(const std::string& pName, Color pValue) { _Colors[pName] = pValue; }
  Color GetColor(const std::string& pName) const;
  bool HasColor(const std::string& pName) const { return _Colors.contains(pName); }

  void SetFloat(const std::string& pName, float pValue) { _Floats[pName] = pValue; }
  float GetFloat(const std::string& pName) const;
  bool HasFloat(const std::string& pName) const { return _Floats.contains(pName); }

  void SetTexture(const std::string& pName, std::shared_ptr<Texture> pTexture);
  std::shared_ptr<Texture> GetTexture(const std::string& pName) const;
  bool HasTexture(const std::string& pName) const;

  // "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color pValue) { SetColor("_Color", pValue); }

  // Every property, for a renderer that sets its uniforms by name.
  const std::map<std::string, Color>& colors() const { return _Colors; }
  const std::map<std::string, float>& floats() const { return _Floats; }
  const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return _Textures; }

  std::shared_ptr<Texture> mainTexture;
  Vector2 mainTextureOffset{0, 0};
  Vector2 mainTextureScale{1, 1};  // uv on screen = uv × scale + offset
  // The part of the mesh's uv square that shows the main texture, stretched over it; the drop shader draws no
  // texture outside it. The whole square by default.
  Rect mainTextureArea{0, 0, 1, 1};
  bool transparent = false;  // drawn after the opaque ones, back to front, alpha blended
  int renderQueue = 0;       // within its pass, lower draws first

 private:
  Shading _Shading;
  std::string _Name;
  std::map<std::string, Color> _Colors;
  std::map<std::string, float> _Floats;
  std::map<std::string, std::shared_ptr<Texture>> _Textures;  // without "_MainTex", which is mainTexture
};

}  // namespace pebble
