// Particle systems: emission, a CPU simulation in a flat array, and what a renderer needs to draw them as billboards.
//
// Settings are plain fields grouped by module, read at every step, so the game may change them while the system
// plays (the rain fade changes the rate every frame, the storm swings the x velocity multiplier).
//
// Play and stop:
//   Play()       starts emitting from the start of a cycle; the particles already alive stay.
//   Stop()       stops emitting; alive particles live out their life. Stop(true) also clears them.
//   isPlaying()  true from Play until emission has ended (Stop, or the end of a non-looping cycle) and the last
//                particle has died.
//   Deactivating the object stops and clears it. Play on an inactive object takes effect once it is active.
//   playOnAwake plays at the system's first update after it became active, unless Play or Stop came first, so a
//   scene may set it after adding the component.
//
// The simulation runs on scaled time (the clock's deltaTime in Update): time scale 0 freezes the particles.
// Each system draws from its own generator, never the game's, so effects cannot shift the game's random draws.
//
// Shapes emit along the object's +z (the way the camera looks), in the object's local frame:
//   POINT   from the origin in a random direction
//   SPHERE  from a random point inside the radius, outwards from the centre
//   BOX     from a random point inside the box (size, centred on the origin), along +z
//   CONE    from a random point on a disc of the radius in the xy plane, along +z tilted outwards by up to
//           the angle at the rim (any direction within the angle when the radius is 0)
//
// Spaces: with LOCAL simulation particle positions and velocities are in the object's local frame (a renderer draws
// them through the object's LocalToWorldMatrix, so they follow it); with WORLD they are world values fixed at
// emission and the object can move away from them (the crop duster's dust). WorldPosition() gives either as world.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace pebble {

// A value drawn uniformly between two constants for each particle (min == max for a constant).
struct ParticleRange {
  float min = 0, max = 0;
  constexpr ParticleRange() = default;
  constexpr ParticleRange(float pValue) : min(pValue), max(pValue) {}  // NOLINT: a constant reads as a range
  constexpr ParticleRange(float pMin, float pMax) : min(pMin), max(pMax) {}
};

// A random blend of two colours for each particle.
struct ParticleColorRange {
  Color min = Color::White(), max = Color::White();
  constexpr ParticleColorRange() = default;
  constexpr ParticleColorRange(Color pColor) : min(pColor), max(pColor) {}  // NOLINT
  constexpr ParticleColorRange(Color pMin, Color pMax) : min(pMin), max(pMax) {}
};

enum class ParticleSimulationSpace { LOCAL, WORLD };
enum class ParticleShapeType { POINT, SPHERE, BOX, CONE };

// One particle, as particle(i) hands it out: a copy put together from the system's arrays, its looks worked out
// for its age.
struct Particle {
  Vector3 position{0, 0, 0};  // in the simulation space
  Vector3 velocity{0, 0, 0};  // start speed along the shape's direction plus gravity; drift is added on top
  Color startColor;
  Color color;  // startColor times the colour over lifetime
  float startSize = 1;
  float size = 1;  // startSize times the size over lifetime
  float age = 0;   // seconds since emission
  float lifetime = 1;
  uint32_t randomSeed = 0;  // per particle, for a renderer's own variation (rotation, frame)

  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

// The live particles, one array per field: a step reads and writes only the ages and the motion, in loops the
// compiler turns into vector code; the looks are worked out only by whoever reads them (a renderer), so a system
// nobody draws never pays for them. The order carries no meaning: a particle that dies takes the last one's place.
struct ParticleData {
  std::vector<float> age, lifetime;
  std::vector<float> x, y, z;     // position
  std::vector<float> vx, vy, vz;  // velocity
  std::vector<Color> startColor;
  std::vector<float> startSize;
  std::vector<uint32_t> randomSeed;

  size_t size() const { return age.size(); }
  bool empty() const { return age.empty(); }
  void Clear();
  void Push(const Particle& pParticle);
  void RemoveAt(size_t pIndex);  // moves the last particle into pIndex
  Vector3 Position(size_t pIndex) const { return {x[pIndex], y[pIndex], z[pIndex]}; }
  Vector3 Velocity(size_t pIndex) const { return {vx[pIndex], vy[pIndex], vz[pIndex]}; }
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 0;
};

class ParticleSystem : public Component {
 public:
  struct MainModule {
    float duration = 5;  // one cycle, in seconds; bursts repeat each cycle when looping
    bool looping = true;
    ParticleRange startLifetime{5};
    ParticleRange startSpeed{5};
    ParticleRange startSize{1};
    ParticleColorRange startColor;
    float gravityModifier = 0;  // times 9.81 m/s^2, down the world's -y
    int maxParticles = 1000;    // emission beyond this is dropped
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::LOCAL;
    bool playOnAwake = true;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second, a constant; fractions carry from frame to frame
    std::vector<ParticleBurst> bursts;
  };
  struct ShapeModule {
    bool enabled = true;  // off: every particle starts at the origin along +z
    ParticleShapeType shapeType = ParticleShapeType::CONE;
    float angle = 25;       // cone, degrees
    float radius = 1;       // cone and sphere
    Vector3 size{1, 1, 1};  // box
  };
  // Added to each particle's own velocity while it moves, in the simulation space: (x * xMultiplier, y * yMultiplier,
  // z * zMultiplier). The storm swings xMultiplier over a scene-set x.
  struct VelocityOverLifetimeModule {
    bool enabled = false;
    float x = 0, y = 0, z = 0;
    float xMultiplier = 1, yMultiplier = 1, zMultiplier = 1;
    Vector3 velocity() const { return {x * xMultiplier, y * yMultiplier, z * zMultiplier}; }
  };
  // Multiplies the start colour by a blend from start to end over the particle's life. fadeIn and fadeOut (shares of
  // the life) also take its alpha up from nothing after birth and down to nothing before death, so a big faint
  // particle can hold its look for most of its life rather than spend half of it nearly clear, still covering
  // its pixels.
  struct ColorOverLifetimeModule {
    bool enabled = false;
    Color start = Color::White();
    Color end = Color::White();
    float fadeIn = 0, fadeOut = 0;
  };
  // Multiplies the start size by a factor from start to end over the particle's life.
  struct SizeOverLifetimeModule {
    bool enabled = false;
    float start = 1;
    float end = 1;
  };

  ParticleSystem();
  ~ParticleSystem() override;

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  VelocityOverLifetimeModule velocityOverLifetime;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;

  // What draws the particles; the game tints it ("_TintColor"). Higher sorting orders draw later.
  std::shared_ptr<Material> material;
  int sortingOrder = 0;
  // Set on effects that still read with fewer particles (weather): a renderer short of time may draw only a share
  // of them, picked by each particle's seed. The simulation is never thinned.
  bool budgeted = false;

  void Play();
  void Stop(bool pClear = false);
  void Clear();
  void Emit(int pCount);  // at once, whether or not the system plays
  void Simulate(float pDelta);

  bool isPlaying() const { return _Playing; }
  bool isEmitting() const { return _Emitting; }
  int particleCount() const { return static_cast<int>(_Particles.size()); }
  Particle particle(int pIndex) const;
  const ParticleData& particles() const { return _Particles; }
  float time() const { return static_cast<float>(_CycleTime); }  // seconds into the current cycle
  Vector3 WorldPosition(const Particle& pParticle) const;
  // A particle's looks at a normalized age (0 at birth, 1 at death), from its start values and the modules.
  Color ColorAt(Color pStart, float pNormalizedAge) const;
  float SizeAt(float pStart, float pNormalizedAge) const;

  // Seeds come from a counter of systems made, so a run that builds the same scene repeats; a set seed wins.
  void SetSeed(uint32_t pSeed);
  uint32_t seed() const { return _Seed; }

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Spawn {
    Vector3 position, velocity;
  };
  // What every particle emitted in one step shares, worked out once.
  struct EmitFrame {
    bool world = false;
    Matrix4 toWorld{1.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 gravity{0, 0, 0};
    Vector3 drift{0, 0, 0};
  };
  EmitFrame MakeEmitFrame() const;
  void AgeAndMove(float pDelta);
  void EmitOverCycle(float pDelta);
  void EmitOne(float pAge, const EmitFrame& pFrame);
  Spawn ShapeSpawn();
  Vector3 GravityInSpace() const;
  void EndIfDone();

  ParticleData _Particles;
  Random _Random;
  uint32_t _Seed = 0;
  double _CycleTime = 0;          // seconds into the cycle
  double _RateCarry = 0;          // fraction of a particle owed to the next step
  std::vector<bool> _BurstFired;  // per burst, this cycle
  bool _Playing = false;
  bool _Emitting = false;
  bool _AwakePending = false;
};

}  // namespace pebble
