/*
 * Stores properties in maps by name, except the main texture, which lives in a public field; the
 * texture methods route its name there, so both ways of access see one value. The getters search
 * without inserting, so reading an absent name doesn't make it exist.
 */
#include "platform/render/Material.h"

#include <utility>

#include "platform/render/Texture.h"

namespace pebble {

namespace {
constexpr const char* kMainTex = "_MainTex";
}

Material::Material(Shading pShading) : _Shading(pShading) { _Colors["_Color"] = Color::White(); }

Color Material::GetColor(const std::string& pName) const {
  auto it = _Colors.find(pName);
  return it != _Colors.end() ? it->second : Color::Clear();
}

float Material::GetFloat(const std::string& pName) const {
  auto it = _Floats.find(pName);
  return it != _Floats.end() ? it->second : 0.0f;
}

void Material::SetTexture(const std::string& pName, std::shared_ptr<Texture> pTexture) {
  if (pName == kMainTex) {
    mainTexture = std::move(pTexture);
  } else {
    _Textures[pName] = std::move(pTexture);
  }
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& pName) const {
  if (pName == kMainTex) return mainTexture;
  auto it = _Textures.find(pName);
  return it != _Textures.end() ? it->second : nullptr;
}

bool Material::HasTexture(const std::string& pName) const {
  // The main texture counts only while it is non-null; another name counts once it was set, even
  // to null.
  return pName == kMainTex ? mainTexture != nullptr : _Textures.contains(pName);
}

}  // namespace pebble
