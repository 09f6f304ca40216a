// Procedural textures of the scene: stand-in picture atlases, the clover icons, the flower icon, the burst gradient.
//
// Each is made once per program run and shared across scene reloads (the atlases take a moment to paint). Rows
// run from the bottom, as Texture's do, so atlas cell n of a grid with X columns is column n % X, row n / X.
#pragma once

#include <array>
#include <memory>

namespace pebble {

class Texture;

namespace SceneTextures {

inline constexpr int kAtlasCellSize = 64;  // pixels

// Where the pack keeps the two atlases (tools/atlas renders them); every picture the game loads is one of these.
inline constexpr const char* kAtlasPath = "Pictures/atlas1";
inline constexpr const char* kAtlas2Path = "Pictures/atlas2";
inline constexpr std::array<const char*, 2> kPicturePaths = {kAtlasPath, kAtlas2Path};

// The first atlas, 10 x 10 cells (ids 0..99), and the second, 12 x 11 cells (ids 1000..1131). Every cell has its own
// colour and shape; ids next to each other (and the cells above and below) differ clearly in both.
std::shared_ptr<Texture> PictureAtlas();
std::shared_ptr<Texture> PictureAtlas2();
// The progress bar's clover icon with pLeaves leaves (4 to 7).
std::shared_ptr<Texture> CloverIcon(int pLeaves);
// A white flower on clear ground, for the progress bar's flower image to tint.
std::shared_ptr<Texture> FlowerIcon();
// Bottom-to-top gradient for the glyph label of a time gain.
std::shared_ptr<Texture> TimeBurstGradient();

}  // namespace SceneTextures
}  // namespace pebble
