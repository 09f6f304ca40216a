// GPU copies of the scene's textures and meshes, re-uploaded only when their version moves, and streamed buffers.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pebble {
class Mesh;
class Texture;
}  // namespace pebble

namespace pebble::gl {

// Textures go up premultiplied (unless already so): straight alpha bleeds dark fringes under linear filtering.
class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache() { Release(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  void Create();
  void Release();
  // The texture's GL name, uploaded first if it changed; a plain white texel for none.
  GLuint Get(const std::shared_ptr<Texture>& pTexture);
  GLuint white() const { return _White; }
  // Whether every texel is fully opaque (uploading it first if it changed); none is plain white, so opaque.
  bool Opaque(const std::shared_ptr<Texture>& pTexture);
  // Frees the copies of textures nobody holds any more.
  void Collect();
  size_t size() const { return _Entries.size(); }
  uint64_t uploads() const { return _Uploads; }

 private:
  struct Entry {
    GLuint id = 0;
    uint64_t version = 0;
    int width = 0, height = 0;
    bool opaque = false;  // every alpha 255
    std::weak_ptr<Texture> source;
  };
  void Upload(Texture& pTexture, Entry& pEntry);

  std::unordered_map<const Texture*, Entry> _Entries;
  std::vector<uint8_t> _Scratch;
  GLuint _White = 0;
  uint64_t _Uploads = 0;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache() { Release(); }
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  void Release();
  // Null for a mesh with nothing to draw.
  const GpuMesh* Get(const std::shared_ptr<Mesh>& pMesh);
  void Collect();
  uint64_t uploads() const { return _Uploads; }

 private:
  struct Entry {
    GpuMesh gpu;
    uint64_t version = 0;
    std::weak_ptr<Mesh> source;
  };
  void Upload(const Mesh& pMesh, Entry& pEntry);
  static void Free(GpuMesh& pMesh);

  std::unordered_map<const Mesh*, Entry> _Entries;
  std::vector<float> _Scratch;
  uint64_t _Uploads = 0;
};

// One vertex layout for the geometry built each frame (particles, glyphs, UI): position, a second 2D value,
// uv and colour, all floats.
struct StreamVertex {
  float x, y, z;
  float lx, ly;  // the UI's rectangle-local position; the glyphs' second uv channel
  float u, v;
  float r, g, b, a;
};

class StreamBuffer {
 public:
  StreamBuffer() = default;
  ~StreamBuffer() { Release(); }
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  void Create();
  void Release();
  // Replaces the contents and leaves the buffer's vertex array bound.
  void Upload(const std::vector<StreamVertex>& pVertices);
  void Bind() const;

 private:
  GLuint _Vao = 0, _Vbo = 0;
  size_t _Capacity = 0;
};

}  // namespace pebble::gl
