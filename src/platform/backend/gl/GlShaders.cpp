#include "platform/backend/gl/GlShaders.h"

#include <string>
#include <vector>

namespace pebble::gl {

namespace {

// Every colour leaves a fragment shader premultiplied: textures are uploaded premultiplied, and straight colours
// are premultiplied before they multiply a texel, so one blend function (one, one minus source alpha) serves all.

// A flat colour over the whole world (a screen's dimming backdrop, the tint under a prize wheel) folded into every
// world fragment: the same colour as blending it over the finished world, without a pass over every pixel of the
// screen. uVeil is premultiplied.
const char* kVeil = R"(
precision highp float;
uniform vec4 uVeil;
vec4 Veiled(vec4 c) {
  c = clamp(c, 0.0, 1.0);  // as the framebuffer would have kept it
  return vec4(c.rgb * (1.0 - uVeil.a) + uVeil.rgb * c.a, c.a);
}
)";

// Lighting runs per vertex: the software rasterizers the game must run on pay for every fragment instruction, and
// the scene's lit pieces are flat or gently curved.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aUv2;
layout(location = 4) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uMainST;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uShininess;
out vec2 vUv;
out vec2 vCell;
out vec2 vUv2;
out vec4 vColor;
out vec3 vLight;
out float vGloss;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = uNormalMatrix * aNormal;
  float len = length(n);
  n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
  vec3 toEye = normalize(uCameraPos - world.xyz);
  // Two-sided: a face seen from behind is lit as its front would be.
  if (dot(n, toEye) < 0.0) n = -n;
  vLight = uAmbient + uLightColor * max(dot(n, uLightDir), 0.0);
  vGloss = uShininess > 0.0 ? pow(max(dot(n, normalize(toEye + uLightDir)), 0.0), uShininess) : 0.0;
  vUv = aUv * uMainST.xy + uMainST.zw;
  vCell = aUv;
  vUv2 = aUv2;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// The start of every mesh fragment shader.
const char* kMeshFragmentHead = R"(
precision highp float;
in vec2 vUv;
in vec2 vCell;
in vec2 vUv2;
in vec4 vColor;
in vec3 vLight;
in float vGloss;
uniform vec3 uLightColor;
out vec4 oColor;
vec4 Premultiplied(vec4 c) { return vec4(c.rgb * c.a, c.a); }
)";

const char* kStandardFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
void main() {
  vec4 c = texture(uMainTex, vUv) * Premultiplied(uColor * vColor);
  c.rgb = c.rgb * vLight + uLightColor * (0.12 * vGloss * c.a);
  oColor = Veiled(c);
}
)";

const char* kUnlitFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
void main() { oColor = Veiled(texture(uMainTex, vUv) * Premultiplied(uColor * vColor)); }
)";

// A picture on a coloured body: the body (vertex colours times uBody) takes the tint, which a colour far from white
// takes over, kept shaded; the picture keeps its own colours under at most a light tint, on a disc of uPlate.rgb of
// radius uPlate.a (in picture sides; 0: none) and with a fine dark line round its own shape, so a white or grey
// picture keeps an edge on a pale ground. The tint's alpha fades the whole piece. With CLOUDY a cloud drifts over
// it in scene time: at a slider of 1 there is none, at 0.28 only gaps show through. (A separate program, since a
// software rasterizer runs both sides of a branch.)
const char* kDropFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec4 uTint;
uniform vec4 uBody;
uniform vec4 uPlate;
uniform float uCloud;
uniform float uTime;
uniform vec4 uMainST;
uniform vec4 uMainArea;
#ifdef CLOUDY
float Hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}
float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x),
             u.y);
}
float Clouds(vec2 p) {
  float sum = 0.0;
  float amplitude = 0.5;
  for (int k = 0; k < 4; ++k) {
    sum += amplitude * Noise(p);
    p = p * 2.03 + 17.0;
    amplitude *= 0.5;
  }
  return sum / 0.9375;
}
#endif
void main() {
  // The cell is stretched over the picture area only. The sample is clamped rather than skipped so the texture's
  // derivatives stay defined.
  vec2 inArea = (vCell - uMainArea.xy) / uMainArea.zw;
  float shown = step(0.0, inArea.x) * step(inArea.x, 1.0) * step(0.0, inArea.y) * step(inArea.y, 1.0);
  vec2 cellUv = clamp(inArea, 0.0, 1.0) * uMainST.xy + uMainST.zw;
  vec4 picture = texture(uMainTex, cellUv) * shown;  // premultiplied
  vec4 tint = uColor * uTint;
  float strength = 1.0 - min(min(tint.r, tint.g), tint.b);  // white 0; red, green or black 1
  vec3 body = vColor.rgb * uBody.rgb;
  body = mix(body * tint.rgb, tint.rgb * (0.4 + 0.6 * dot(body, vec3(0.3, 0.59, 0.11))), strength);
  float disc = step(0.001, uPlate.a) * (1.0 - smoothstep(uPlate.a - 0.02, uPlate.a + 0.02, length(inArea - 0.5)));
  vec3 ground = mix(body, mix(uPlate.rgb * vColor.rgb, tint.rgb, 0.25 * strength), disc);
  // A fine line where the picture's coverage changes (no second sample: the software rasterizers pay for each).
  ground *= 1.0 - 0.7 * clamp(fwidth(picture.a) * 1.5, 0.0, 1.0);
  vec3 rgb = picture.rgb * mix(vec3(1.0), tint.rgb, 0.15 * strength) + ground * (1.0 - picture.a);
#ifdef CLOUDY
  float cover = clamp((1.0 - uCloud) / 0.72, 0.0, 1.0);
  float n = Clouds(vCell * 3.0 + vec2(uTime * 0.12, uTime * 0.05));
  float threshold = mix(1.15, 0.56, cover);
  float m = smoothstep(threshold - 0.08, threshold + 0.08, n);
  vec3 cloud = mix(vec3(0.78, 0.82, 0.88), vec3(1.0), smoothstep(0.3, 0.8, n));
  rgb = mix(rgb, cloud, m);
#endif
  vec4 c = vec4(rgb * tint.a, tint.a);
  // Pictures must stay readable in any light, so the light only shades them a little.
  c.rgb = c.rgb * mix(vec3(1.0), vLight, 0.3) + (uLightColor * 0.3 + 0.08) * (vGloss * c.a);
  oColor = Veiled(c);
}
)";

const char* kGlyphFragment = R"(
uniform sampler2D uMainTex;
uniform sampler2D uGradientTex;
uniform float uHasGradient;
uniform vec4 uColor;
void main() {
  float s = texture(uMainTex, vUv).r;
  float w = max(fwidth(s) * 0.7, 1e-4);
  float coverage = smoothstep(0.5 - w, 0.5 + w, s);
  vec4 c = Premultiplied(uColor * vColor);
  if (uHasGradient > 0.5) c *= texture(uGradientTex, vUv2);
  oColor = Veiled(c * coverage);
}
)";

// Glyph corners carry 0..1 in the second uv channel, the effect copies (100, 100): the copies are drawn a little
// heavier than the glyph, so a ring of outline copies closes into one stroke and a shadow reads as a shape.
const char* kGlyphMeshFragment = R"(
uniform sampler2D uMainTex;
uniform sampler2D uGradientTex;
uniform float uHasGradient;
uniform vec4 uColor;
void main() {
  float s = texture(uMainTex, vUv).r;
  float glyph = step(vUv2.x, 50.0);
  float w = max(fwidth(s) * 0.7, 1e-4);
  float edge = mix(0.38, 0.5, glyph);
  float coverage = smoothstep(edge - w, edge + w, s);
  vec4 c = Premultiplied(uColor * vColor);
  if (uHasGradient > 0.5) c *= mix(vec4(1.0), texture(uGradientTex, clamp(vUv2, 0.0, 1.0)), glyph);
  oColor = Veiled(c * coverage);
}
)";

// Billboards from one record per particle, repeated at each corner. The corner comes from the vertex's number: its
// offset in uCorners (a triangle's three or an octagon's eight round the disc, or a quad's four), on the camera's
// right and up axes, or along the particle's motion across the view when it moves further in uStreakSeconds than
// its size (rain reads as rain, sparks as sparks). The colour is one a particle: flat, so the rasterizer sets up
// no gradients for it.
const char* kParticleVertex = R"(
layout(location = 0) in vec4 aCentre;
layout(location = 1) in vec3 aVelocity;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uTint;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uCorners[8];
uniform int uCornerCount;
uniform float uStreakSeconds;
out vec2 vUv;
flat out vec4 vColor;
void main() {
  vec2 corner = uCorners[gl_VertexID % uCornerCount];
  float r = 0.5 * aCentre.w;
  vec3 along = aVelocity - dot(aVelocity, uForward) * uForward;
  float speed = length(along);
  float streak = speed * uStreakSeconds;
  vec3 axisX = uRight * r;
  vec3 axisY = uUp * r;
  if (streak > aCentre.w) {
    vec3 dir = along / speed;
    axisY = dir * (0.5 * (aCentre.w + streak));
    axisX = normalize(cross(uForward, dir)) * r;
  }
  vUv = 0.5 + 0.5 * corner;
  // Tint times two, so a mid-grey tint leaves the colour as it is; premultiplied here, once a corner rather than
  // once a pixel.
  vColor = clamp(2.0 * uTint * aColor, 0.0, 1.0);
  vColor.rgb *= vColor.a;
  gl_Position = uViewProj * vec4(aCentre.xyz + corner.x * axisX + corner.y * axisY, 1.0);
}
)";

const char* kParticleFragment = R"(
precision highp float;
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uMainTex;
out vec4 oColor;
void main() {
  vec4 c = vColor;
#ifdef TEXTURED
  c *= texture(uMainTex, vUv);
#else
  c *= 1.0 - smoothstep(0.45, 1.0, length(vUv * 2.0 - 1.0));
#endif
  oColor = Veiled(c);
}
)";

// The sky's corners in clip space, with the overlay's uv and, in the second channel, the backdrop's.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aUv2;
layout(location = 4) in vec4 aColor;
out vec2 vUv;
out vec2 vUv2;
out vec4 vColor;
void main() {
  vUv = aUv;
  vUv2 = aUv2;
  vColor = aColor;
  gl_Position = vec4(aPosition, 1.0);
}
)";

// Opaque, one pass for the whole view: a blended full-screen layer over it would cost a software rasterizer a
// second pass over every pixel, reading the colour back. CLOUDED lays the overlay over the gradient; BACKDROP
// (always with CLOUDED, whose colour may be clear) lays a picture that fills the view over both, as the blended
// layer drawn first would (the lightning's flash).
const char* kSkyFragment = R"(
precision highp float;
in vec2 vUv;
in vec2 vUv2;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform sampler2D uBackdropTex;
uniform vec4 uColor;
uniform vec4 uTint;
out vec4 oColor;
void main() {
#ifdef CLOUDED
  vec4 c = texture(uMainTex, vUv) * vec4(uColor.rgb * uColor.a, uColor.a);
  c += vColor * (1.0 - c.a);
#ifdef BACKDROP
  vec4 b = texture(uBackdropTex, vUv2) * vec4(uTint.rgb * uTint.a, uTint.a);
  c = b + c * (1.0 - b.a);
#endif
  oColor = Veiled(c);
#else
  oColor = Veiled(vColor);
#endif
}
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vLocal = aLocal;
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The world drawn below the screen's size, stretched over the whole screen as two triangles that make one
// screen-aligned rectangle, with nothing but the texture read: a software rasterizer copies such a rectangle on a
// fast path of its own, at half the cost of a shaded pass. uMainST: the uv of the rectangle's corners (the centres of
// the used part's corner texels, so the filter never reads the unused rest of the texture).
const char* kStretchVertex = R"(
uniform vec4 uMainST;
out vec2 vUv;
void main() {
  int i = gl_VertexID;
  vec2 corner = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0);
  vUv = mix(uMainST.xy, uMainST.zw, corner);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() { fragColor = texture(uMainTex, vUv); }
)";

// One source, four programs: IMAGE (texture times colour), SHAPE (a rectangle rounded by uRadius, blurred by
// uSoftness, shaded top to bottom by uShade), FILL (a shape or image cut by uFill) and TEXT (the distance-field
// font atlas over a soft shadow).
const char* kUiFragment = R"(
precision highp float;
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec2 uHalfSize;
uniform float uRadius;
uniform float uSoftness;
uniform vec4 uFill;
uniform vec2 uShade;
uniform vec4 uShadowColor;
uniform vec2 uShadowUv;
uniform float uWeight;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
out vec4 oColor;
const float kTau = 6.2831853;
float RoundedBox(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + radius;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
float Filled(vec2 n) {
  int method = int(uFill.x + 0.5);
  int origin = int(uFill.y + 0.5);
  float amount = uFill.z;
  if (method == 1) return (origin == 0 ? n.x <= amount : n.x >= 1.0 - amount) ? 1.0 : 0.0;
  if (method == 2) return (origin == 0 ? n.y <= amount : n.y >= 1.0 - amount) ? 1.0 : 0.0;
  vec2 p = n - 0.5;
  float a = atan(p.y, p.x);
  float start = origin == 0 ? -0.25 * kTau : origin == 1 ? 0.0 : origin == 2 ? 0.25 * kTau : 0.5 * kTau;
  float turn = uFill.w > 0.5 ? start - a : a - start;
  return mod(turn, kTau) / kTau <= amount ? 1.0 : 0.0;
}
void main() {
  vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);
#if defined(TEXT)
  float s = texture(uMainTex, vUv).r;
  float w = max(fwidth(s) * 0.7, 1e-4);
  float edge = 0.5 - uWeight;
  float coverage = smoothstep(edge - w, edge + w, s);
  float shadow = smoothstep(edge - 0.16, edge + 0.12, texture(uMainTex, vUv - uShadowUv).r) * uShadowColor.a;
  vec4 under = vec4(uShadowColor.rgb * shadow, shadow) * vColor.a;
  // The outline: the same field read further out, between the glyph and its shadow.
  float ring = smoothstep(edge - uOutlineWidth - w, edge - uOutlineWidth + w, s) * uOutlineColor.a * vColor.a;
  vec4 outline = vec4(uOutlineColor.rgb * ring, ring);
  under = outline + under * (1.0 - ring);
  oColor = c * coverage + under * (1.0 - coverage * vColor.a);
#elif defined(IMAGE)
  oColor = texture(uMainTex, vUv) * c;
#else
  vec2 n = vLocal / (2.0 * uHalfSize) + 0.5;
  float d = RoundedBox(vLocal, uHalfSize, uRadius);
  float coverage = uSoftness > 0.0 ? 1.0 - smoothstep(-uSoftness, uSoftness, d) : clamp(0.5 - d, 0.0, 1.0);
#ifdef FILL
  coverage *= Filled(n);
#endif
  c.rgb *= mix(uShade.y, uShade.x, clamp(n.y, 0.0, 1.0));
  oColor = texture(uMainTex, vUv) * c * coverage;
#endif
}
)";

std::string Source(const char* pDefines, const char* pHead, const char* pBody) {
  return std::string("#version 300 es\n") + pDefines + pHead + pBody;
}

bool CompileShader(GLenum pType, const char* pSource, const char* pName, GLuint& pOut, std::string* pError) {
  GLuint shader = glCreateShader(pType);
  glShaderSource(shader, 1, &pSource, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (pError) {
      *pError = std::string("shader \"") + pName + "\" (" + (pType == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                ") failed to compile: " + log.data();
    }
    glDeleteShader(shader);
    return false;
  }
  pOut = shader;
  return true;
}

void FindUniforms(Program& p) {
  const auto at = [&](const char* pName) { return glGetUniformLocation(p.id, pName); };
  p.model = at("uModel");
  p.viewProj = at("uViewProj");
  p.normalMatrix = at("uNormalMatrix");
  p.mainST = at("uMainST");
  p.mainArea = at("uMainArea");
  p.color = at("uColor");
  p.tint = at("uTint");
  p.body = at("uBody");
  p.plate = at("uPlate");
  p.mainTex = at("uMainTex");
  p.gradientTex = at("uGradientTex");
  p.backdropTex = at("uBackdropTex");
  p.hasGradient = at("uHasGradient");
  p.outlineColor = at("uOutlineColor");
  p.outlineWidth = at("uOutlineWidth");
  p.cloud = at("uCloud");
  p.time = at("uTime");
  p.lightDir = at("uLightDir");
  p.lightColor = at("uLightColor");
  p.ambient = at("uAmbient");
  p.cameraPos = at("uCameraPos");
  p.screen = at("uScreen");
  p.halfSize = at("uHalfSize");
  p.radius = at("uRadius");
  p.softness = at("uSoftness");
  p.fill = at("uFill");
  p.shade = at("uShade");
  p.shadowColor = at("uShadowColor");
  p.shadowUv = at("uShadowUv");
  p.weight = at("uWeight");
  p.shininess = at("uShininess");
  p.right = at("uRight");
  p.up = at("uUp");
  p.forward = at("uForward");
  p.corners = at("uCorners");
  p.cornerCount = at("uCornerCount");
  p.streakSeconds = at("uStreakSeconds");
  p.veil = at("uVeil");
  // Samplers keep their units for good: the main texture on 0, the gradient or the backdrop on 1.
  glUseProgram(p.id);
  if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
  if (p.gradientTex >= 0) glUniform1i(p.gradientTex, 1);
  if (p.backdropTex >= 0) glUniform1i(p.backdropTex, 1);
  glUseProgram(0);
}

}  // namespace

bool CompileProgram(const char* pName, const char* pVertex, const char* pFragment, Program& pOut, std::string* pError) {
  GLuint vs = 0, fs = 0;
  if (!CompileShader(GL_VERTEX_SHADER, pVertex, pName, vs, pError)) return false;
  if (!CompileShader(GL_FRAGMENT_SHADER, pFragment, pName, fs, pError)) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (pError) *pError = std::string("shader \"") + pName + "\" failed to link: " + log.data();
    glDeleteProgram(program);
    return false;
  }
  pOut = Program{};
  pOut.id = program;
  FindUniforms(pOut);
  return true;
}

void DeleteProgram(Program& pProgram) {
  if (pProgram.id) glDeleteProgram(pProgram.id);
  pProgram = Program{};
}

namespace {

struct Job {
  const char* name;
  const char* defines;
  const char* vertex;
  const char* fragmentHead;
  const char* fragment;
  Program ProgramSet::*out;
  float shininess;
  bool world = true;  // drawn before the canvases: it has a veiled version
};

const Job kJobs[] = {
    {"Standard", "", kMeshVertex, kMeshFragmentHead, kStandardFragment, &ProgramSet::standard, 24.0f},
    {"Unlit", "", kMeshVertex, kMeshFragmentHead, kUnlitFragment, &ProgramSet::unlit, 0.0f},
    {"Tinted picture", "", kMeshVertex, kMeshFragmentHead, kDropFragment, &ProgramSet::drop, 30.0f},
    {"Tinted picture (clouded)", "#define CLOUDY 1\n", kMeshVertex, kMeshFragmentHead, kDropFragment,
     &ProgramSet::dropCloudy, 30.0f},
    {"GlyphText", "", kMeshVertex, kMeshFragmentHead, kGlyphFragment, &ProgramSet::glyph, 0.0f},
    {"Glyph mesh", "", kMeshVertex, kMeshFragmentHead, kGlyphMeshFragment, &ProgramSet::glyphMesh, 0.0f},
    {"Particle", "", kParticleVertex, "", kParticleFragment, &ProgramSet::particle, 0.0f},
    {"Particle (textured)", "#define TEXTURED 1\n", kParticleVertex, "", kParticleFragment,
     &ProgramSet::particleTextured, 0.0f},
    {"UI image", "#define IMAGE 1\n", kUiVertex, "", kUiFragment, &ProgramSet::uiImage, 0.0f, false},
    {"UI shape", "", kUiVertex, "", kUiFragment, &ProgramSet::uiShape, 0.0f, false},
    {"UI fill", "#define FILL 1\n", kUiVertex, "", kUiFragment, &ProgramSet::uiFill, 0.0f, false},
    {"UI text", "#define TEXT 1\n", kUiVertex, "", kUiFragment, &ProgramSet::uiText, 0.0f, false},
    {"Sky", "", kSkyVertex, "", kSkyFragment, &ProgramSet::sky, 0.0f},
    {"Sky (clouded)", "#define CLOUDED 1\n", kSkyVertex, "", kSkyFragment, &ProgramSet::skyClouded, 0.0f},
    {"Sky (clouded, backdrop)", "#define CLOUDED 1\n#define BACKDROP 1\n", kSkyVertex, "", kSkyFragment,
     &ProgramSet::skyBackdrop, 0.0f},
    {"World stretched", "", kStretchVertex, "", kStretchFragment, &ProgramSet::stretch, 0.0f, false},
};

// Without a veil a world program's colour goes out as it is: the veil's sum in every fragment of every frame cost
// the storm frame at 1080 x 1920 on two threads a tenth of its time.
constexpr const char* kNoVeil = "precision highp float;\nvec4 Veiled(vec4 c) { return c; }\n";

bool CompileJob(const Job& pJob, bool pVeiled, ProgramSet& pSet, std::string* pError) {
  const std::string vertex = Source(pJob.defines, "", pJob.vertex);
  const std::string head = std::string(pJob.world ? (pVeiled ? kVeil : kNoVeil) : "") + pJob.fragmentHead;
  const std::string fragment = Source(pJob.defines, head.c_str(), pJob.fragment);
  const std::string name = pVeiled ? std::string(pJob.name) + " (veiled)" : pJob.name;
  Program& out = pSet.*pJob.out;
  if (!CompileProgram(name.c_str(), vertex.c_str(), fragment.c_str(), out, pError)) return false;
  if (out.shininess >= 0) {
    glUseProgram(out.id);
    glUniform1f(out.shininess, pJob.shininess);
    glUseProgram(0);
  }
  return true;
}

}  // namespace

bool CompilePrograms(ProgramSet& pSet, std::string* pError) {
  for (const Job& job : kJobs) {
    if (!CompileJob(job, false, pSet, pError)) {
      DeletePrograms(pSet);
      return false;
    }
  }
  return true;
}

VeiledCompile CompileNextVeiled(ProgramSet& pSet, std::string* pError) {
  for (const Job& job : kJobs) {
    if (!job.world || (pSet.*job.out).id) continue;
    if (!CompileJob(job, true, pSet, pError)) {
      DeletePrograms(pSet);
      return VeiledCompile::FAILED;
    }
    return VeiledCompile::MORE;
  }
  return VeiledCompile::DONE;
}

void DeletePrograms(ProgramSet& pSet) {
  for (Program* p : pSet.all()) DeleteProgram(*p);
}

}  // namespace pebble::gl
