#include "platform/backend/gl/GlResources.h"

#include <algorithm>
#include <cstddef>
#include <glm/geometric.hpp>

#include "platform/backend/gl/GlShaders.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureLoader.h"

namespace pebble::gl {

// ---- Textures

namespace {

// The next smaller copy of premultiplied RGBA texels: each texel the rounded mean of the 2x2 block under it (an odd
// last row or column is folded in by clamping). Made here rather than by the driver, which renders the copies and
// leaves the texture marked as drawn into: sampling it then flushes the frame half-drawn, on a software rasterizer
// a wait for every tile drawn so far.
void HalveRow(const uint8_t* pRow0, const uint8_t* pRow1, int pWidth, uint8_t* pOut) {
  const int w = std::max(1, pWidth / 2);
  for (int x = 0; x < w; ++x) {
    const int x0 = std::min(2 * x, pWidth - 1) * 4, x1 = std::min(2 * x + 1, pWidth - 1) * 4;
    for (int c = 0; c < 4; ++c) {
      pOut[x * 4 + c] = static_cast<uint8_t>((pRow0[x0 + c] + pRow0[x1 + c] + pRow1[x0 + c] + pRow1[x1 + c] + 2) / 4);
    }
  }
}

void Halve(const uint8_t* pFrom, int pWidth, int pHeight, uint8_t* pTo) {
  const int w = std::max(1, pWidth / 2), h = std::max(1, pHeight / 2);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row0 = pFrom + static_cast<size_t>(std::min(2 * y, pHeight - 1)) * pWidth * 4;
    const uint8_t* row1 = pFrom + static_cast<size_t>(std::min(2 * y + 1, pHeight - 1)) * pWidth * 4;
    HalveRow(row0, row1, pWidth, pTo + static_cast<size_t>(y) * w * 4);
  }
}

// Rows go up in bands of about this many texels: a big picture is sent over several warming frames, and the staging
// copy stays small.
constexpr size_t kBandTexels = size_t{1} << 16;

}  // namespace

void TextureCache::Create() {
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_White);
  glBindTexture(GL_TEXTURE_2D, _White);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void TextureCache::Release() {
  for (auto& [key, entry] : _Entries) glDeleteTextures(1, &entry.id);
  _Entries.clear();
  if (_White) glDeleteTextures(1, &_White);
  _White = 0;
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& pTexture) {
  if (!pTexture || pTexture->width() <= 0 || pTexture->height() <= 0) return _White;
  return Bring(pTexture, nullptr).id;
}

bool TextureCache::UploadPart(const std::shared_ptr<Texture>& pTexture, Clock::time_point pUntil) {
  if (!pTexture || pTexture->width() <= 0 || pTexture->height() <= 0) return true;
  return !Bring(pTexture, &pUntil).partial;
}

TextureCache::Entry& TextureCache::Bring(const std::shared_ptr<Texture>& pTexture, const Clock::time_point* pUntil) {
  Entry& entry = _Entries[pTexture.get()];
  // A texture freed and another made at the same address is a new texture.
  if (entry.id != 0 && entry.source.expired()) {
    glDeleteTextures(1, &entry.id);
    entry = Entry{};
  }
  if (entry.id == 0 || entry.version != pTexture->version() || entry.partial) {
    entry.source = pTexture;
    Upload(*pTexture, entry, pUntil);
  }
  return entry;
}

bool TextureCache::Opaque(const std::shared_ptr<Texture>& pTexture) {
  if (Get(pTexture) == _White) return true;
  const auto found = _Entries.find(pTexture.get());
  return found != _Entries.end() && found->second.id != 0 && found->second.opaque;
}

void TextureCache::Upload(Texture& pTexture, Entry& pEntry, const Clock::time_point* pUntil) {
  const int w = pTexture.width(), h = pTexture.height();
  const bool point = pTexture.filter == TextureFilter::POINT;
  const bool mipmaps = !point && pTexture.mipmaps;
  const int halfWidth = std::max(1, w / 2), halfHeight = std::max(1, h / 2);
  // Another renderer of this process may have finished the same picture meanwhile and given its pixels back.
  if (!pEntry.partial || pEntry.version != pTexture.version() || !pTexture.HasPixels()) {
    // A picture drawn before by another renderer of this process has given its pixels back.
    if (!pTexture.HasPixels() && !RestoreTexturePixels(pTexture) && !pTexture.HasPixels()) return;
    ++_Uploads;
    // Storage for every copy at once, fixed: given level by level, the driver would hold each apart until the
    // first draw gathered them (at start-up, megabytes twice over). A change of size or of copies takes a new
    // texture.
    if (pEntry.id != 0 && (pEntry.width != w || pEntry.height != h || pEntry.mipmaps != mipmaps)) {
      glDeleteTextures(1, &pEntry.id);
      pEntry.id = 0;
    }
    const bool fresh = pEntry.id == 0;
    if (fresh) glGenTextures(1, &pEntry.id);
    glBindTexture(GL_TEXTURE_2D, pEntry.id);
    if (fresh) {
      int levels = 1;
      if (mipmaps) {
        for (int side = std::max(w, h); side > 1; side /= 2) ++levels;
      }
      glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h);
    }
    pEntry.width = w;
    pEntry.height = h;
    pEntry.mipmaps = mipmaps;
    pEntry.version = pTexture.version();
    pEntry.partial = true;
    pEntry.rowsSent = 0;
    pEntry.opaque = true;
    pEntry.half.assign(mipmaps ? static_cast<size_t>(halfWidth) * static_cast<size_t>(halfHeight) * 4 : 0, 0);
  } else {
    glBindTexture(GL_TEXTURE_2D, pEntry.id);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const auto level = [&](int pLevel, int pY, int pWidth, int pHeight, const uint8_t* pTexels) {
    // Rows go up bottom first, as the texture holds them: v = 0 is the bottom row in both.
    glTexSubImage2D(GL_TEXTURE_2D, pLevel, 0, pY, pWidth, pHeight, GL_RGBA, GL_UNSIGNED_BYTE, pTexels);
  };

  // Level 0 band by band, premultiplied into the staging copy; the next smaller copy is made from each band as it
  // passes (bands start on even rows, so each of its rows finds both rows under it in one band).
  const std::vector<Color32>& pixels = pTexture.pixels();
  const int band = std::max(2, static_cast<int>(kBandTexels / static_cast<size_t>(w)) & ~1);
  while (pEntry.rowsSent < h) {
    const int y0 = pEntry.rowsSent, y1 = std::min(h, y0 + band);
    const size_t first = static_cast<size_t>(y0) * static_cast<size_t>(w);
    const size_t count = static_cast<size_t>(y1 - y0) * static_cast<size_t>(w);
    _Scratch.resize(count * 4);
    bool opaque = true;
    for (size_t i = 0; i < count; ++i) {
      const Color32 p = pixels[first + i];
      uint8_t* out = &_Scratch[i * 4];
      if (pTexture.premultiplied || p.a == 255) {
        out[0] = p.r, out[1] = p.g, out[2] = p.b;
      } else {
        // Rounded, so an opaque-looking edge does not darken by a step.
        out[0] = static_cast<uint8_t>((p.r * p.a + 127) / 255);
        out[1] = static_cast<uint8_t>((p.g * p.a + 127) / 255);
        out[2] = static_cast<uint8_t>((p.b * p.a + 127) / 255);
      }
      out[3] = p.a;
      opaque &= p.a == 255;
    }
    pEntry.opaque = pEntry.opaque && opaque;
    level(0, y0, w, y1 - y0, _Scratch.data());
    if (mipmaps) {
      const size_t rowBytes = static_cast<size_t>(w) * 4;
      for (int y = y0 / 2; y < halfHeight && std::min(2 * y + 1, h - 1) < y1; ++y) {
        HalveRow(&_Scratch[static_cast<size_t>(2 * y - y0) * rowBytes],
                 &_Scratch[static_cast<size_t>(std::min(2 * y + 1, h - 1) - y0) * rowBytes], w,
                 &pEntry.half[static_cast<size_t>(y) * static_cast<size_t>(halfWidth) * 4]);
      }
    }
    pEntry.rowsSent = y1;
    if (pUntil && y1 < h && Clock::now() >= *pUntil) return;  // the rest in a later frame
  }
  if (mipmaps) {
    level(1, 0, halfWidth, halfHeight, pEntry.half.data());
    std::vector<uint8_t> copy = std::move(pEntry.half), next;
    for (int n = 2, lw = halfWidth, lh = halfHeight; lw > 1 || lh > 1; ++n) {
      next.resize(static_cast<size_t>(std::max(1, lw / 2)) * std::max(1, lh / 2) * 4);
      Halve(copy.data(), lw, lh, next.data());
      lw = std::max(1, lw / 2), lh = std::max(1, lh / 2);
      level(n, 0, lw, lh, next.data());
      copy.swap(next);
    }
  }
  std::vector<uint8_t>().swap(pEntry.half);
  pEntry.partial = false;
  // A big staging copy is given back rather than kept for a next upload that may never come.
  constexpr size_t kKeptScratchBytes = kBandTexels * 4;
  if (_Scratch.capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(_Scratch);
  if (!pTexture.readable) pTexture.ReleasePixels();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  point     ? GL_NEAREST
                  : mipmaps ? GL_LINEAR_MIPMAP_NEAREST
                            : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = pTexture.wrap == TextureWrap::CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void TextureCache::Collect() {
  for (auto it = _Entries.begin(); it != _Entries.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = _Entries.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- Meshes

namespace {
constexpr int kMeshFloats = 14;  // position 3, normal 3, uv 2, uv2 2, colour 4
}

void MeshCache::Free(GpuMesh& pMesh) {
  if (pMesh.vao) glDeleteVertexArrays(1, &pMesh.vao);
  if (pMesh.vbo) glDeleteBuffers(1, &pMesh.vbo);
  if (pMesh.ebo) glDeleteBuffers(1, &pMesh.ebo);
  pMesh = GpuMesh{};
}

void MeshCache::Release() {
  for (auto& [key, entry] : _Entries) Free(entry.gpu);
  _Entries.clear();
}

const GpuMesh* MeshCache::Get(const std::shared_ptr<Mesh>& pMesh) {
  if (!pMesh || pMesh->triangles().empty()) return nullptr;
  Entry& entry = _Entries[pMesh.get()];
  if (entry.gpu.vao != 0 && entry.source.expired()) {
    Free(entry.gpu);
    entry = Entry{};
  }
  if (entry.gpu.vao == 0 || entry.version != pMesh->version()) {
    entry.source = pMesh;
    Upload(*pMesh, entry);
  }
  return &entry.gpu;
}

void MeshCache::Upload(const Mesh& pMesh, Entry& pEntry) {
  ++_Uploads;
  const auto& vertices = pMesh.vertices();
  const auto& triangles = pMesh.triangles();
  // A mesh without normals gets smooth ones here, so every lit shader has something to shade with.
  std::vector<Vector3> normals = pMesh.normals();
  if (normals.empty()) {
    normals.assign(vertices.size(), Vector3(0.0f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const Vector3& a = vertices[triangles[t]];
      const Vector3 n = glm::cross(vertices[triangles[t + 1]] - a, vertices[triangles[t + 2]] - a);
      for (size_t k = 0; k < 3; ++k) normals[triangles[t + k]] += n;
    }
  }
  const auto& uv = pMesh.uv();
  const auto& uv2 = pMesh.uv2();
  const auto& colors = pMesh.colors();
  _Scratch.resize(vertices.size() * kMeshFloats);
  for (size_t i = 0; i < vertices.size(); ++i) {
    float* f = &_Scratch[i * kMeshFloats];
    const Vector3 p = vertices[i], n = normals[i];
    const Vector2 t = uv.empty() ? Vector2(0.0f) : uv[i];
    const Vector2 t2 = uv2.empty() ? Vector2(0.0f) : uv2[i];
    const Color c = colors.empty() ? Color::White() : colors[i];
    const float values[kMeshFloats] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, t2.x, t2.y, c.r, c.g, c.b, c.a};
    for (int k = 0; k < kMeshFloats; ++k) f[k] = values[k];
  }
  GpuMesh& g = pEntry.gpu;
  if (g.vao == 0) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_Scratch.size() * sizeof(float)), _Scratch.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(uint32_t)), triangles.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = kMeshFloats * sizeof(float);
  const auto attribute = [&](GLuint pSlot, GLint pSize, int pOffset) {
    glEnableVertexAttribArray(pSlot);
    glVertexAttribPointer(pSlot, pSize, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(pOffset) * sizeof(float)));
  };
  attribute(kAttrPosition, 3, 0);
  attribute(kAttrNormal, 3, 3);
  attribute(kAttrUv, 2, 6);
  attribute(kAttrUv2, 2, 8);
  attribute(kAttrColor, 4, 10);
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(triangles.size());
  pEntry.version = pMesh.version();
}

void MeshCache::Collect() {
  for (auto it = _Entries.begin(); it != _Entries.end();) {
    if (it->second.source.expired()) {
      Free(it->second.gpu);
      it = _Entries.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- Streamed geometry

void StreamBuffer::Create() {
  glGenVertexArrays(1, &_Vao);
  glGenBuffers(1, &_Vbo);
  glBindVertexArray(_Vao);
  glBindBuffer(GL_ARRAY_BUFFER, _Vbo);
  const GLsizei stride = sizeof(StreamVertex);
  const auto attribute = [&](GLuint pSlot, GLint pSize, size_t pOffset) {
    glEnableVertexAttribArray(pSlot);
    glVertexAttribPointer(pSlot, pSize, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(pOffset));
  };
  attribute(kAttrPosition, 3, offsetof(StreamVertex, x));
  // The second value feeds both the UI's local position and the meshes' second uv channel.
  attribute(kAttrNormal, 2, offsetof(StreamVertex, lx));
  attribute(kAttrUv2, 2, offsetof(StreamVertex, lx));
  attribute(kAttrUv, 2, offsetof(StreamVertex, u));
  attribute(kAttrColor, 4, offsetof(StreamVertex, r));
  glBindVertexArray(0);
}

void StreamBuffer::Release() {
  if (_Vao) glDeleteVertexArrays(1, &_Vao);
  if (_Vbo) glDeleteBuffers(1, &_Vbo);
  _Vao = _Vbo = 0;
  _Capacity = 0;
}

namespace {

// Into the vertex array's buffer, bound; orphaning the old store lets the driver keep drawing from it while the new
// data goes up.
void StreamInto(GLuint pVao, GLuint pVbo, size_t& pCapacity, const void* pData, size_t pBytes) {
  glBindVertexArray(pVao);
  glBindBuffer(GL_ARRAY_BUFFER, pVbo);
  if (pBytes > pCapacity) pCapacity = std::max<size_t>(pBytes, 64 * 1024);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pCapacity), nullptr, GL_STREAM_DRAW);
  if (pBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(pBytes), pData);
}

}  // namespace

void StreamBuffer::Upload(const std::vector<StreamVertex>& pVertices) {
  StreamInto(_Vao, _Vbo, _Capacity, pVertices.data(), pVertices.size() * sizeof(StreamVertex));
}

void StreamBuffer::Bind() const { glBindVertexArray(_Vao); }

// ---- Particles

void ParticleBuffer::Create() {
  glGenVertexArrays(1, &_Vao);
  glGenBuffers(1, &_Vbo);
  glGenBuffers(1, &_QuadIndices);
  glGenBuffers(1, &_OctagonIndices);
  glBindVertexArray(_Vao);
  glBindBuffer(GL_ARRAY_BUFFER, _Vbo);
  const GLsizei stride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, x)));
  glEnableVertexAttribArray(kAttrNormal);
  glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, vx)));
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, r)));
  glBindVertexArray(0);
}

void ParticleBuffer::Release() {
  if (_Vao) glDeleteVertexArrays(1, &_Vao);
  for (GLuint* b : {&_Vbo, &_QuadIndices, &_OctagonIndices}) {
    if (*b) glDeleteBuffers(1, b);
    *b = 0;
  }
  _Vao = 0;
  _Capacity = 0;
  _IndexedRecords = 0;
}

void ParticleBuffer::GrowIndices(size_t pRecords) {
  if (pRecords <= _IndexedRecords) return;
  // Doubling, so a growing storm regenerates them a few times at most.
  const size_t records = std::max<size_t>(std::max(pRecords, 2 * _IndexedRecords), 4096);
  std::vector<uint32_t> indices;
  const auto fill = [&](GLuint pBuffer, uint32_t pCorners) {
    indices.clear();
    indices.reserve(records / pCorners * 3 * (pCorners - 2));
    for (uint32_t first = 0; first + pCorners <= records; first += pCorners) {
      for (uint32_t k = 1; k + 1 < pCorners; ++k) indices.insert(indices.end(), {first, first + k, first + k + 1});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  };
  fill(_OctagonIndices, kOctagonCorners);
  fill(_QuadIndices, kQuadCorners);  // bound last: the vertex array keeps the quads' indices by default
  _IndexedRecords = records;
}

void ParticleBuffer::Upload(const std::vector<ParticleVertex>& pRecords) {
  StreamInto(_Vao, _Vbo, _Capacity, pRecords.data(), pRecords.size() * sizeof(ParticleVertex));
  GrowIndices(pRecords.size());
}

void ParticleBuffer::Draw(GLint pFirst, GLsizei pCount, int pCorners) const {
  glBindVertexArray(_Vao);
  if (pCorners == kTriangleCorners) {
    glDrawArrays(GL_TRIANGLES, pFirst, kTriangleCorners * pCount);
    return;
  }
  const bool octagons = pCorners == kOctagonCorners;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, octagons ? _OctagonIndices : _QuadIndices);
  const size_t perParticle = 3 * static_cast<size_t>(pCorners - 2);
  const size_t firstIndex = static_cast<size_t>(pFirst) / static_cast<size_t>(pCorners) * perParticle;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(perParticle * static_cast<size_t>(pCount)), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)));
}

}  // namespace pebble::gl
