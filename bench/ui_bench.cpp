// Interface costs: rebuilding a glyph mesh when its text changes (the time bursts, the intro's lines).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "ui/MyDynamicFont.h"

namespace pebble {
namespace {

// A 12-character text with the default outline (12 copies): 624 vertices and 936 indices a rebuild.
void BM_GlyphMeshRebuild(benchmark::State& pState) {
  Log::SetPrintLevel(LogLevel::ERROR);
  Engine engine(std::make_unique<HeadlessBackend>());
  engine.LoadScene(nullptr);
  GameObject& o = engine.scene().CreateObject("label");
  o.AddComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>(Shading::GLYPH_MESH);
  MyDynamicFont& font = o.AddComponent<MyDynamicFont>();
  font._Text = "Score: 12345";
  engine.Frame(HeadlessBackend::kDefaultStep);
  bool flip = false;
  for (auto _ : pState) {
    font._Text = flip ? "Score: 12345" : "Streak: 6789";
    flip = !flip;
    font.UpdateMesh();
    benchmark::DoNotOptimize(font._Mesh->vertexCount());
  }
  pState.counters["vertices"] = static_cast<double>(font._Mesh->vertexCount());
}
BENCHMARK(BM_GlyphMeshRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pebble

BENCHMARK_MAIN();
