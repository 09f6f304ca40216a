// The renderer's GLSL ES 3.00 programs: one per shader name the scene uses, plus the particle, UI and text ones.
#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <string>

namespace pebble::gl {

// A linked program and the uniform locations the renderer sets (-1 where the program has no such uniform).
struct Program {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMatrix = -1, mainST = -1, mainArea = -1;
  GLint color = -1, tint = -1, mainTex = -1, gradientTex = -1, hasGradient = -1, backdropTex = -1;
  GLint cloud = -1, time = -1, lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1;
  GLint shininess = -1;
  GLint screen = -1, halfSize = -1, radius = -1, softness = -1, fill = -1, shade = -1;
  GLint shadowColor = -1, shadowUv = -1, weight = -1, outlineColor = -1, outlineWidth = -1;
  GLint right = -1, up = -1, forward = -1, corners = -1, cornerCount = -1, streakSeconds = -1;
  GLint veil = -1, body = -1, plate = -1;
};

// Compiles and links one program; on failure returns false and puts the GL log (with pName) in pError.
bool CompileProgram(const char* pName, const char* pVertex, const char* pFragment, Program& pOut, std::string* pError);
void DeleteProgram(Program& pProgram);

struct ProgramSet {
  Program standard;          // Shading::STANDARD: lit, _Color times texture and vertex colour
  Program unlit;             // Shading::UNLIT and PARTICLE on a mesh
  Program drop;              // Shading::TINTED_PICTURE: atlas cell on a body, _TintColor, _BodyColor, _PlateColor
  Program dropCloudy;        // the same under cloud, by _CloudSlider
  Program glyph;             // "GlyphText": font atlas, _GradientTex over the second uv channel
  Program glyphMesh;         // Shading::GLYPH_MESH: a glyph mesh's glyphs and their shadow, outline and glow copies
  Program particle;          // billboards, _TintColor, a soft round dot
  Program particleTextured;  // the same with the material's texture
  Program uiImage;           // canvas: texture times colour
  Program uiShape;           // canvas: rounded, soft-edged rectangles
  Program uiFill;            // canvas: a shape or image cut by its fill amount
  Program uiText;            // canvas: distance-field text with a shadow
  Program sky;               // a camera's sky: the vertex colours' gradient, opaque
  Program skyClouded;        // the same under its overlay texture times uColor
  Program skyBackdrop;       // the clouded sky under a backdrop picture times uTint
  Program stretch;           // the world drawn smaller than the screen, filtered over all of it

  std::array<Program*, 16> all() {
    return {&standard, &unlit,   &drop,   &dropCloudy, &glyph, &glyphMesh,  &particle,    &particleTextured,
            &uiImage,  &uiShape, &uiFill, &uiText,     &sky,   &skyClouded, &skyBackdrop, &stretch};
  }
};

bool CompilePrograms(ProgramSet& pSet, std::string* pError);
// The world's programs again under a veil (a flat colour laid over each fragment), one a call, into a set of their
// own (its canvas programs stay empty): made after start-up, as the frames go by. FAILED with pError, the set
// emptied.
enum class VeiledCompile { MORE, DONE, FAILED };
VeiledCompile CompileNextVeiled(ProgramSet& pSet, std::string* pError);
void DeletePrograms(ProgramSet& pSet);

// Vertex attribute slots shared by every program (the UI's second slot carries its rectangle-local position).
inline constexpr GLuint kAttrPosition = 0;
inline constexpr GLuint kAttrNormal = 1;
inline constexpr GLuint kAttrUv = 2;
inline constexpr GLuint kAttrUv2 = 3;
inline constexpr GLuint kAttrColor = 4;

}  // namespace pebble::gl
