// The UI pass: every canvas over the 3D scene, images (colour, fill), raw images and texts, with the pop-up
// that the "Brust" trigger plays.
#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/backend/gl/GlRendererImpl.h"
#include "platform/canvas/Animator.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Clickable.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

namespace pebble {

namespace {

// Looks, in reference pixels of the canvas: a phone's rounded buttons with a soft shadow under them.
constexpr float kCornerRadius = 30.0f;
constexpr float kShadowDrop = 7.0f;
constexpr float kShadowBlur = 9.0f;
constexpr float kShadowAlpha = 0.3f;
const Vector2 kButtonShade{1.1f, 0.9f};  // top, bottom
// Texts: a little heavier than the face's regular weight, over a soft shadow (they sit on the bright sky).
constexpr float kTextWeight = 0.035f;  // of the distance field's range
const Vector2 kTextShadowEm{0.035f, -0.06f};
constexpr Color kTextShadow{0.0f, 0.08f, 0.04f, 0.5f};
constexpr float kTextShadowReach = 0.16f;  // of the field's range past the face's edge (the text program's shadow)

// A text's outline in em at a size in reference pixels: the text's width up to kOutlineFullSize, thinner beyond as
// the square root of the size, so a title's ring is not four times a label's.
constexpr float kOutlineFullSize = 44;
float OutlineEm(float pWidth, float pSize) {
  return std::max(0.0f, pWidth) * (pSize > kOutlineFullSize ? std::sqrt(kOutlineFullSize / pSize) : 1.0f);
}

struct Pop {
  float scale = 1, alpha = 1;
};

float EaseOutBack(float t) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
  const float u = t - 1.0f;
  return 1.0f + c3 * u * u * u + c1 * u * u;
}

// "Brust": the label springs up from small, holds, then swells a little and fades out.
Pop BrustPop(const Animator& pAnimator) {
  if (!pAnimator.isActiveAndEnabled() || pAnimator.lastTrigger() != "Brust" || pAnimator.triggerTime() < 0.0f) {
    return {};
  }
  const float t = pAnimator.TimeSinceTrigger();
  constexpr float kGrow = 0.3f, kHold = 1.0f, kFade = 0.4f;
  if (t < 0.0f) return {0.0f, 0.0f};
  if (t < kGrow) return {0.3f + 0.7f * EaseOutBack(t / kGrow), std::min(1.0f, t / (0.25f * kGrow))};
  if (t < kHold) return {};
  if (t < kHold + kFade) {
    const float u = (t - kHold) / kFade;
    return {1.0f + 0.15f * u, 1.0f - u * u};
  }
  return {1.0f, 0.0f};
}

Color Faded(Color pColor, float pAlpha) { return {pColor.r, pColor.g, pColor.b, pColor.a * pAlpha}; }

// The largest rectangle of the sprite's aspect inside pRect, centred.
Rect FitAspect(const Rect& pRect, const Texture& pTexture) {
  const float aspect = static_cast<float>(pTexture.width()) / static_cast<float>(std::max(1, pTexture.height()));
  float w = pRect.width, h = pRect.height;
  if (w / h > aspect) {
    w = h * aspect;
  } else {
    h = w / aspect;
  }
  return {pRect.x + (pRect.width - w) * 0.5f, pRect.y + (pRect.height - h) * 0.5f, w, h};
}

}  // namespace

void GlRenderer::Impl::AddRect(const Rect& pRect, float pExpand, const Rect& pUv, Color pColor, UiCommand pCommand,
                               float pTurn, const Rect* pHole) {
  pCommand.first = static_cast<GLint>(uiVertices.size());
  pCommand.halfSize = {pRect.width * 0.5f, pRect.height * 0.5f};
  const Vector2 c{pRect.x + pRect.width * 0.5f, pRect.y + pRect.height * 0.5f};
  const Vector2 h = pCommand.halfSize + Vector2(pExpand);
  // The uv stretches with the expansion, so the texture still spans exactly pRect.
  const Vector2 uvPerPx{pUv.width / pRect.width, pUv.height / pRect.height};
  const float cs = std::cos(pTurn * kDeg2Rad), sn = std::sin(pTurn * kDeg2Rad);
  const auto vertex = [&](Vector2 pLocal) {
    const Vector2 uv = Vector2(pUv.x + pUv.width * 0.5f, pUv.y + pUv.height * 0.5f) + pLocal * uvPerPx;
    const Vector2 at{c.x + pLocal.x * cs - pLocal.y * sn, c.y + pLocal.x * sn + pLocal.y * cs};
    return gl::StreamVertex{at.x, at.y, 0, pLocal.x, pLocal.y, uv.x, uv.y, pColor.r, pColor.g, pColor.b, pColor.a};
  };
  // A piece of the rectangle, in local coordinates, with the whole rectangle's local position and uv.
  const auto piece = [&](Vector2 pLo, Vector2 pHi) {
    if (pHi.x <= pLo.x || pHi.y <= pLo.y) return;
    const gl::StreamVertex a = vertex(pLo), b = vertex({pHi.x, pLo.y}), cc = vertex(pHi), d = vertex({pLo.x, pHi.y});
    uiVertices.insert(uiVertices.end(), {a, b, cc, a, cc, d});
  };
  if (pHole && pTurn == 0.0f) {
    // A frame round the hole (unturned, inside): the bands above and below, then the sides between them.
    const Vector2 lo = glm::clamp(Vector2(pHole->x, pHole->y) - c, -h, h);
    const Vector2 hi = glm::clamp(Vector2(pHole->xMax(), pHole->yMax()) - c, -h, h);
    piece({-h.x, hi.y}, h);
    piece(-h, {h.x, lo.y});
    piece({-h.x, lo.y}, {lo.x, hi.y});
    piece({hi.x, lo.y}, {h.x, hi.y});
  } else {
    piece(-h, h);
  }
  pCommand.count = static_cast<GLsizei>(uiVertices.size()) - pCommand.first;
  if (pCommand.count > 0) uiCommands.push_back(pCommand);
}

void GlRenderer::Impl::AddGraphics(const GameObject& pObject, const UIFrame& pFrame, float pAlpha, Vector2 pScreen) {
  const Rect rect = pFrame.ScreenRect();
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  const float unit = std::abs(pFrame.scale.y);  // screen pixels per reference pixel
  pObject.ForEachComponentOf<Graphic>([&](const Graphic& pGraphic) {
    if (!pGraphic.enabled()) return;
    const Color color = Faded(pGraphic.color, pAlpha);
    if (color.a <= 0.0f) return;

    if (const auto* image = dynamic_cast<const Image*>(&pGraphic)) {
      if (image->fillAmount() <= 0.0f) return;
      UiCommand command{};
      command.texture = textures.Get(image->sprite);
      const bool filled = image->fillAmount() < 1.0f;
      command.program = filled ? &programs.uiFill : image->sprite ? &programs.uiImage : &programs.uiShape;
      if (filled) {
        const float method = image->fillMethod == FillMethod::HORIZONTAL ? 1.0f
                             : image->fillMethod == FillMethod::VERTICAL ? 2.0f
                                                                         : 3.0f;
        command.fill = {method, static_cast<float>(image->fillOrigin), image->fillAmount(),
                        image->fillClockwise ? 1.0f : 0.0f};
      }
      if (image->sprite) {
        const Rect r = image->preserveAspect ? FitAspect(rect, *image->sprite) : rect;
        AddRect(r, 0.0f, {0, 0, 1, 1}, color, command);
        return;
      }
      // A plain colour: full-screen backdrops stay square, everything smaller gets a phone's rounded corners.
      const bool backdrop = rect.width >= 0.98f * pScreen.x && rect.height >= 0.98f * pScreen.y;
      if (backdrop && !filled) {
        command.program = &programs.uiImage;
        command.wholeScreen = rect.x <= 0 && rect.y <= 0 && rect.xMax() >= pScreen.x && rect.yMax() >= pScreen.y;
        command.flat = color;
      }
      if (!backdrop) command.radius = std::min(0.5f * std::min(rect.width, rect.height), kCornerRadius * unit);
      // Inside this, a rounded shape is wholly covered, and it is drawn as a plain image: the shape's edge is worked
      // out only round it. (Filled shapes are cut anywhere.)
      const float inset = std::max(command.radius, 1.0f);
      const Rect inner(rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset);
      const bool split = !backdrop && !filled && inner.width > 0 && inner.height > 0;
      const Clickable* clickable = pObject.GetComponent<Clickable>();
      if (!backdrop && clickable && clickable->enabled()) {
        UiCommand shadow = command;
        shadow.program = &programs.uiShape;
        shadow.softness = kShadowBlur * unit;
        shadow.fill = {0, 0, 1, 1};
        Rect under = rect;
        under.y -= kShadowDrop * unit;
        // Under an opaque button its shadow never shows.
        AddRect(under, 2.0f * shadow.softness, {0, 0, 1, 1}, {0, 0, 0, kShadowAlpha * color.a}, shadow, 0.0f,
                split && color.a >= 1.0f ? &inner : nullptr);
        command.shade = kButtonShade;
      }
      if (!split) {
        AddRect(rect, 1.0f, {0, 0, 1, 1}, color, command);
        return;
      }
      AddRect(rect, 1.0f, {0, 0, 1, 1}, color, command, 0.0f, &inner);
      // The shading from top to bottom in the corners' colours, as the shape program has it.
      UiCommand plain{};
      plain.program = &programs.uiImage;
      plain.texture = command.texture;
      const auto shaded = [&](float pY) {
        const float t = std::clamp((pY - rect.y) / rect.height, 0.0f, 1.0f);
        const float f = command.shade.y + (command.shade.x - command.shade.y) * t;
        return Color{color.r * f, color.g * f, color.b * f, color.a};
      };
      const size_t at = uiVertices.size();
      AddRect(inner, 0.0f, {0, 0, 1, 1}, color, plain);
      for (size_t i = at; i < uiVertices.size(); ++i) {
        const Color c = shaded(uiVertices[i].y);
        uiVertices[i].r = c.r, uiVertices[i].g = c.g, uiVertices[i].b = c.b;
      }
      return;
    }

    if (const auto* raw = dynamic_cast<const RawImage*>(&pGraphic)) {
      UiCommand command{};
      command.program = &programs.uiImage;
      command.texture = textures.Get(raw->texture);
      // Only raw images turn (a wheel disc); everything else in the UI stays upright.
      AddRect(rect, 0.0f, raw->uvRect, color, command, pObject.transform().localEulerAngles().z);
      return;
    }

    if (const auto* text = dynamic_cast<const Text*>(&pGraphic)) {
      if (text->text().empty()) return;
      gl::TextStyle style;
      style.face = text->face;
      const float fontUnit = unit * pFrame.textScale;
      style.size = static_cast<float>(text->fontSize) * fontUnit;
      style.alignment = text->alignment;
      style.lineSpacing = text->lineSpacing;
      style.richText = text->richText;
      style.color = color;
      if (text->bestFit) {
        style.size = font.FitSize(text->text(), style, rect, static_cast<float>(text->minFontSize) * fontUnit,
                                  static_cast<float>(text->maxFontSize) * fontUnit);
      }
      glyphs.clear();
      font.Layout(text->text(), style, rect, glyphs);
      if (glyphs.empty()) return;
      UiCommand command{};
      command.program = &programs.uiText;
      command.texture = font.texture();
      command.first = static_cast<GLint>(uiVertices.size());
      command.weight = kTextWeight;
      command.shadow = kTextShadow;
      command.outline = Faded(text->outlineColor, pAlpha);
      // One em is bakeSize texels, and the field falls by 1 over twice its spread.
      command.outlineWidth =
          OutlineEm(text->outlineWidth, style.size / std::max(unit, 1e-6f)) * font.bakeSize() / (2.0f * font.spread());
      const Vector2 atlas = font.atlasSize();
      // The shadow is read from the atlas at an offset: one em is bakeSize texels at every size.
      command.shadowUv = {kTextShadowEm.x * font.bakeSize() / atlas.x, -kTextShadowEm.y * font.bakeSize() / atlas.y};
      // How far past a glyph's outline (in texels) anything of it shows: the face at its weight, the outline ring,
      // and towards +u and +v the shadow read that far back; each plus the edge's smoothing (under one field texel
      // per screen pixel), as much again for a smaller mipmap's blur, and a texel for the filtering. A glyph's quad is
      // cut to that from its cell's padding: beyond it every pixel would come out clear.
      const float fieldToTexels = 2.0f * font.spread();
      const float face = command.weight * fieldToTexels;
      const float ring = command.outline.a > 0.0f ? (command.weight + command.outlineWidth) * fieldToTexels : 0.0f;
      const float shadow = command.shadow.a > 0.0f ? (command.weight + kTextShadowReach) * fieldToTexels : 0.0f;
      const Vector2 shadowTexels = command.shadowUv * atlas;
      for (gl::GlyphQuad g : glyphs) {
        const Vector2 texels{std::abs(g.u1 - g.u0) * atlas.x, std::abs(g.v1 - g.v0) * atlas.y};
        const Vector2 pixels{g.x1 - g.x0, g.y1 - g.y0};
        if (pixels.x <= 0.0f || pixels.y <= 0.0f || texels.x <= 0.0f || texels.y <= 0.0f) continue;
        // The field changes by at most 1 / (2 spread) a texel, so its smoothing reaches one texel per pixel.
        const float margin = 2.0f * std::max(texels.x / pixels.x, texels.y / pixels.y) + 1.0f;
        const auto cut = [&](float pShadowShift) {
          return std::max(0.0f, font.padding() - std::max(face, std::max(ring, shadow + pShadowShift)) - margin);
        };
        // Texels cut from each side: the shadow lies towards +u and +v.
        const bool uUp = g.u1 > g.u0, vUp = g.v1 > g.v0;
        const float cutX0 = cut(uUp ? -shadowTexels.x : shadowTexels.x),
                    cutX1 = cut(uUp ? shadowTexels.x : -shadowTexels.x);
        const float cutY0 = cut(vUp ? -shadowTexels.y : shadowTexels.y),
                    cutY1 = cut(vUp ? shadowTexels.y : -shadowTexels.y);
        if (cutX0 + cutX1 < texels.x && cutY0 + cutY1 < texels.y) {
          const float du = (g.u1 - g.u0) / texels.x, dv = (g.v1 - g.v0) / texels.y;
          const float dx = pixels.x / texels.x, dy = pixels.y / texels.y;
          g.x0 += cutX0 * dx, g.u0 += cutX0 * du, g.x1 -= cutX1 * dx, g.u1 -= cutX1 * du;
          g.y0 += cutY0 * dy, g.v0 += cutY0 * dv, g.y1 -= cutY1 * dy, g.v1 -= cutY1 * dv;
        }
        const auto v = [&](float x, float y, float u, float vv) {
          return gl::StreamVertex{x, y, 0, 0, 0, u, vv, g.color.r, g.color.g, g.color.b, g.color.a};
        };
        const gl::StreamVertex a = v(g.x0, g.y0, g.u0, g.v0), b = v(g.x1, g.y0, g.u1, g.v0);
        const gl::StreamVertex c = v(g.x1, g.y1, g.u1, g.v1), d = v(g.x0, g.y1, g.u0, g.v1);
        uiVertices.insert(uiVertices.end(), {a, b, c, a, c, d});
      }
      command.count = static_cast<GLsizei>(uiVertices.size()) - command.first;
      uiCommands.push_back(command);
    }
  });
}

void GlRenderer::Impl::VisitUi(const GameObject& pObject, const UIFrame& pFrame, float pAlpha, Vector2 pScreen) {
  UIFrame frame = pFrame;
  float alpha = pAlpha;
  if (const Animator* animator = pObject.GetComponent<Animator>()) {
    // Scaling the frame scales around its origin, which is the object's pivot.
    const Pop pop = BrustPop(*animator);
    frame.scale *= pop.scale;
    alpha *= pop.alpha;
  }
  if (alpha <= 0.0f) return;
  AddGraphics(pObject, frame, alpha, pScreen);
  for (const GameObject* child : pObject.children()) {
    // A nested canvas is a tree of its own, drawn in its own turn.
    if (!child->activeSelf() || child->GetComponent<Canvas>()) continue;
    VisitUi(*child, UIFrame::OfChild(frame, *child), alpha, pScreen);
  }
}

void GlRenderer::Impl::BuildCanvases(Vector2 pScreen) {
  uiCommands.clear();
  uiVertices.clear();
  uiFirst = 0;
  for (const Canvas* canvas : canvases) {
    VisitUi(canvas->gameObject(), UIFrame::OfCanvas(*canvas, pScreen), 1.0f, pScreen);
  }
  if (!uiCommands.empty()) uiStream.Upload(uiVertices);
}

void GlRenderer::Impl::FoldVeils(bool pAllowed, Stats& pStats) {
  veil = Vector4(0);
  pAllowed = pAllowed && veiling == Veiling::READY;
  for (; pAllowed && uiFirst < uiCommands.size() && uiCommands[uiFirst].wholeScreen; ++uiFirst) {
    const Color c = uiCommands[uiFirst].flat;
    veil = Vector4(c.r * c.a, c.g * c.a, c.b * c.a, c.a) + veil * (1.0f - c.a);
    ++pStats.veils;
  }
  world = uiFirst > 0 ? &veiledPrograms : &programs;
  if (uiFirst == 0 || veil == veilSet) return;
  for (const gl::Program* p : veiledPrograms.all()) {
    if (p->veil < 0) continue;
    glUseProgram(p->id);
    glUniform4fv(p->veil, 1, glm::value_ptr(veil));
  }
  veilSet = veil;
}

Color GlRenderer::Impl::Veiled(Color pColor) const {
  const float keep = 1.0f - veil.w;
  return {pColor.r * keep + veil.x, pColor.g * keep + veil.y, pColor.b * keep + veil.z, pColor.a};
}

void GlRenderer::Impl::DrawCanvases(Vector2 pScreen, Stats& pStats) {
  if (uiFirst >= uiCommands.size()) return;
  uiStream.Bind();  // uploaded before the world drew from its own buffers

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (const gl::Program* p : {&programs.uiImage, &programs.uiShape, &programs.uiFill, &programs.uiText}) {
    glUseProgram(p->id);
    glUniform2f(p->screen, pScreen.x, pScreen.y);
  }
  const gl::Program* current = &programs.uiText;
  GLuint bound = 0;
  for (size_t i = uiFirst; i < uiCommands.size(); ++i) {
    const UiCommand& c = uiCommands[i];
    const gl::Program& p = *c.program;
    if (&p != current) {
      glUseProgram(p.id);
      current = &p;
    }
    if (c.texture != bound) {
      glBindTexture(GL_TEXTURE_2D, c.texture);
      bound = c.texture;
    }
    if (&p == &programs.uiText) {
      glUniform1f(p.weight, c.weight);
      glUniform4f(p.shadowColor, c.shadow.r, c.shadow.g, c.shadow.b, c.shadow.a);
      glUniform2f(p.shadowUv, c.shadowUv.x, c.shadowUv.y);
      glUniform4f(p.outlineColor, c.outline.r, c.outline.g, c.outline.b, c.outline.a);
      glUniform1f(p.outlineWidth, c.outlineWidth);
      ++pStats.textsDrawn;
    } else if (&p != &programs.uiImage) {
      glUniform2f(p.halfSize, c.halfSize.x, c.halfSize.y);
      glUniform1f(p.radius, c.radius);
      glUniform1f(p.softness, c.softness);
      if (p.fill >= 0) glUniform4fv(p.fill, 1, glm::value_ptr(c.fill));
      glUniform2f(p.shade, c.shade.x, c.shade.y);
    }
    glDrawArrays(GL_TRIANGLES, c.first, c.count);
    ++pStats.drawCalls;
  }
  glDepthMask(GL_TRUE);
}

}  // namespace pebble
