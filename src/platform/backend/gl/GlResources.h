// GPU copies of the scene's textures and meshes, re-uploaded only when their version moves, and streamed buffers.
#pragma once

#include <GLES3/gl3.h>

#include <chrono>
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
  using Clock = std::chrono::steady_clock;

  // The texture's GL name, uploaded first if it changed (or finished, if it went up in part); a plain white texel for
  // none.
  GLuint Get(const std::shared_ptr<Texture>& pTexture);
  // Uploads what it can of the texture until pUntil, in bands of rows, for a picture held for later: true once it is
  // all up. A big picture then never takes one frame's whole time.
  bool UploadPart(const std::shared_ptr<Texture>& pTexture, Clock::time_point pUntil);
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
    bool mipmaps = false;
    std::weak_ptr<Texture> source;
    // An upload under way across frames: the rows of the picture sent so far, and its next smaller copy so far.
    bool partial = false;
    int rowsSent = 0;
    std::vector<uint8_t> half;
  };
  // The texture's entry, uploaded (all of it, or with pUntil what fits before then) if it changed or is partly up.
  Entry& Bring(const std::shared_ptr<Texture>& pTexture, const Clock::time_point* pUntil);
  // The whole upload, or (pUntil given) what fits before then.
  void Upload(Texture& pTexture, Entry& pEntry, const Clock::time_point* pUntil);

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

// A particle's record for drawing, repeated at each of its corners: the vertex shader places the corner from the
// vertex's number, streaks it along its velocity and turns it to the camera, so the CPU writes no corner itself.
struct ParticleVertex {
  float x, y, z, size;  // the centre in the world, and the size
  float vx, vy, vz;     // the world velocity, drift included
  uint8_t r, g, b, a;   // the colour at the particle's age, straight
};

// Particles as triangles round their disc (3 corners each: half a quad's triangles and fewer corners, for small
// round ones, where the driver's work per particle outweighs the few pixels it covers), quads (4 corners, for
// textured ones) or octagons (8 corners, for big round ones, whose square's corners would be blended pixels for
// nothing), from one buffer of records. Indexed draws shade each corner once; on a software rasterizer they cost
// less than instancing the same records (Mesa's draw module runs its whole vertex pipeline once per instance).
class ParticleBuffer {
 public:
  static constexpr int kTriangleCorners = 3;
  static constexpr int kQuadCorners = 4;
  static constexpr int kOctagonCorners = 8;

  ParticleBuffer() = default;
  ~ParticleBuffer() { Release(); }
  ParticleBuffer(const ParticleBuffer&) = delete;
  ParticleBuffer& operator=(const ParticleBuffer&) = delete;

  void Create();
  void Release();
  // Replaces the records and makes the index buffers reach them; leaves the vertex array bound.
  void Upload(const std::vector<ParticleVertex>& pRecords);
  // Draws pCount particles of pCorners corners each whose records start at pFirst (a multiple of pCorners).
  void Draw(GLint pFirst, GLsizei pCount, int pCorners) const;

 private:
  void GrowIndices(size_t pRecords);
  GLuint _Vao = 0, _Vbo = 0, _QuadIndices = 0, _OctagonIndices = 0;
  size_t _Capacity = 0;        // bytes of the record buffer
  size_t _IndexedRecords = 0;  // records the index buffers reach
};

}  // namespace pebble::gl
