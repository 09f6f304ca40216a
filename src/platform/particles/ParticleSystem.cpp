/*
 * Simulates and emits particles on the CPU. Update hands the clock's delta to Simulate, which
 * ages, removes and moves the living, then emits for the same step, then checks whether play has
 * ended. Emission comes last because EmitOne already advances a newborn by its age within the
 * step; moving it afterwards would count that time twice. _CycleTime, _RateCarry and _BurstFired
 * carry the cycle from step to step, and Play resets them.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace pebble {

namespace {

constexpr float kGravity = 9.81f;
// A rate step whose sum lands a hair under a whole particle (ten steps of 1/37 s in float) still emits it.
constexpr double kRateEpsilon = 1e-4;
// A zero-length cycle would loop forever on one step.
constexpr double kMinDuration = 1e-3;

uint32_t g_SystemsMade = 0;

uint32_t SeedFromCounter(uint32_t pCounter) {
  // Spreads consecutive counters far apart so neighbouring systems don't start from similar states.
  uint32_t x = pCounter * 0x9E3779B9u + 0x7F4A7C15u;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  return x;
}

Color Multiply(const Color& pA, const Color& pB) { return {pA.r * pB.r, pA.g * pB.g, pA.b * pB.b, pA.a * pB.a}; }

Color Lerp(const Color& pA, const Color& pB, float pT) {
  return {pA.r + (pB.r - pA.r) * pT, pA.g + (pB.g - pA.g) * pT, pA.b + (pB.b - pA.b) * pT, pA.a + (pB.a - pA.a) * pT};
}

}  // namespace

// Each array has to be handled here, in Push and in RemoveAt: size() reads only age, and one index
// must name the same particle in all of them.
void ParticleData::Clear() {
  for (auto* v : {&age, &lifetime, &x, &y, &z, &vx, &vy, &vz, &startSize}) v->clear();
  startColor.clear();
  randomSeed.clear();
}

void ParticleData::Push(const Particle& pParticle) {
  age.push_back(pParticle.age);
  lifetime.push_back(pParticle.lifetime);
  x.push_back(pParticle.position.x);
  y.push_back(pParticle.position.y);
  z.push_back(pParticle.position.z);
  vx.push_back(pParticle.velocity.x);
  vy.push_back(pParticle.velocity.y);
  vz.push_back(pParticle.velocity.z);
  startColor.push_back(pParticle.startColor);
  startSize.push_back(pParticle.startSize);
  randomSeed.push_back(pParticle.randomSeed);
}

// Needs pIndex below size(). Removing 1 from a, b, c, d leaves a, d, c; removing the last index
// just drops it.
void ParticleData::RemoveAt(size_t pIndex) {
  const auto take = [pIndex](auto& pValues) {
    pValues[pIndex] = pValues.back();
    pValues.pop_back();
  };
  for (auto* v : {&age, &lifetime, &x, &y, &z, &vx, &vy, &vz, &startSize}) take(*v);
  take(startColor);
  take(randomSeed);
}

ParticleSystem::ParticleSystem() { SetSeed(SeedFromCounter(g_SystemsMade++)); }

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::SetSeed(uint32_t pSeed) {
  _Seed = pSeed;
  _Random.Seed(pSeed);
}

void ParticleSystem::Play() {
  _AwakePending = false;
  // While emission runs, a second Play does not restart the cycle. After Stop it does, even with
  // old particles still alive.
  if (_Emitting) return;
  _Playing = true;
  _Emitting = true;
  _CycleTime = 0;
  _RateCarry = 0;
  _BurstFired.assign(emission.bursts.size(), false);
}

void ParticleSystem::Stop(bool pClear) {
  // A Stop before the first update thus wins over playOnAwake.
  _AwakePending = false;
  _Emitting = false;
  if (pClear) _Particles.Clear();
  EndIfDone();
}

void ParticleSystem::Clear() {
  _Particles.Clear();
  EndIfDone();
}

void ParticleSystem::EndIfDone() {
  if (!_Emitting && _Particles.empty()) _Playing = false;
}

// Works on a stopped system too: Simulate does not ask whether the system plays, so these
// particles still age and move. A count of 0 or less emits nothing.
void ParticleSystem::Emit(int pCount) {
  const EmitFrame frame = MakeEmitFrame();
  for (int i = 0; i < pCount; ++i) EmitOne(0.0f, frame);
}

ParticleSystem::EmitFrame ParticleSystem::MakeEmitFrame() const {
  EmitFrame f;
  f.world = main.simulationSpace == ParticleSimulationSpace::WORLD;
  // In LOCAL space the matrix and rotation keep their identity defaults, and EmitOne does not use
  // them.
  if (f.world) {
    f.toWorld = transform().LocalToWorldMatrix();
    f.rotation = transform().rotation();
  }
  f.gravity = GravityInSpace();
  if (velocityOverLifetime.enabled) f.drift = velocityOverLifetime.velocity();
  return f;
}

void ParticleSystem::Update() {
  if (_AwakePending) {
    // Used up even when playOnAwake is off, so setting playOnAwake after this update starts
    // nothing until the next OnEnable.
    _AwakePending = false;
    if (main.playOnAwake && !_Playing) Play();
  }
  Simulate(engine().clock().deltaTime());
}

void ParticleSystem::OnEnable() { _AwakePending = true; }

void ParticleSystem::OnDisable() {
  Stop(true);
  _AwakePending = false;
}

void ParticleSystem::Simulate(float pDelta) {
  // Written as a negation so that NaN is turned away along with zero and negative deltas.
  if (!(pDelta > 0)) return;  // time scale 0 freezes everything, emission included
  AgeAndMove(pDelta);
  EmitOverCycle(pDelta);
  EndIfDone();
}

Vector3 ParticleSystem::GravityInSpace() const {
  const Vector3 down{0, -kGravity * main.gravityModifier, 0};
  if (main.gravityModifier == 0 || main.simulationSpace == ParticleSimulationSpace::WORLD) return down;
  // Turns the world's down into the object's frame. For an object whose +z points at the ground,
  // the pull runs along local +z.
  return glm::inverse(transform().rotation()) * down;
}

void ParticleSystem::AgeAndMove(float pDelta) {
  if (_Particles.empty()) return;
  size_t alive = _Particles.size();
  float* age = _Particles.age.data();
  const float* lifetime = _Particles.lifetime.data();
  for (size_t i = 0; i < alive; ++i) age[i] += pDelta;
  // The dead are few in a step; the particle swapped in from the end is checked in turn (removal leaves the arrays
  // where they are).
  for (size_t i = 0; i < alive;) {
    // A particle exactly as old as its lifetime is dead; EmitOne applies the same limit to
    // newborns.
    if (age[i] >= lifetime[i]) {
      _Particles.RemoveAt(i);
      --alive;
    } else {
      ++i;
    }
  }
  // Velocity changes before position, so the step moves at its new speed: from rest, a pull of
  // -0.981 over 0.1 s moves a particle by -0.0981. Drift goes into the position only; added to the
  // velocity it would pile up step after step.
  const auto move = [alive, pDelta](float* pPosition, float* pVelocity, float pPull, float pDrift) {
    for (size_t i = 0; i < alive; ++i) {
      pVelocity[i] += pPull;
      pPosition[i] += (pVelocity[i] + pDrift) * pDelta;
    }
  };
  const Vector3 pull = GravityInSpace() * pDelta;
  const Vector3 drift = velocityOverLifetime.enabled ? velocityOverLifetime.velocity() : Vector3(0);
  move(_Particles.x.data(), _Particles.vx.data(), pull.x, drift.x);
  move(_Particles.y.data(), _Particles.vy.data(), pull.y, drift.y);
  move(_Particles.z.data(), _Particles.vz.data(), pull.z, drift.z);
}

void ParticleSystem::EmitOverCycle(float pDelta) {
  if (!_Emitting) return;
  // Worked out at the first particle of the step: most steps of a slow rate emit nothing.
  EmitFrame frame;
  bool framed = false;
  const auto emitFrame = [&]() -> const EmitFrame& {
    if (!framed) frame = MakeEmitFrame();
    framed = true;
    return frame;
  };
  const double duration = std::max(static_cast<double>(main.duration), kMinDuration);
  // Flags go by index. A burst appended in mid-cycle starts unfired, and if its time has already
  // passed it fires in this step.
  if (_BurstFired.size() != emission.bursts.size()) _BurstFired.resize(emission.bursts.size(), false);

  // Walks the step cycle by cycle, so a long step (or a short loop) fires every burst it passes.
  double remaining = pDelta;
  while (remaining > 0 && _Emitting) {
    // The duration may have been shortened below the current time; the cycle then ends in a piece
    // of zero length rather than a negative one.
    const double cycleLeft = std::max(duration - _CycleTime, 0.0);
    // With a duration of 1, a time of 0.9 and a delta of 0.3, the first piece is 0.1 long with 0.2
    // after it, and the second runs from 0 to 0.2 in the next cycle.
    const bool cycleEnds = remaining >= cycleLeft;
    const double step = cycleEnds ? cycleLeft : remaining;
    const double start = _CycleTime;
    const double end = start + step;
    // Seconds of this frame still to come after this piece: particles born in it are that much older.
    const double after = remaining - step;

    if (emission.enabled && emission.rateOverTime > 0) {
      const double rate = emission.rateOverTime;
      const double before = _RateCarry;
      // At rate 10 with 0.5 carried, a step of 0.1 owes 1.5: one particle is born at (1 - 0.5) /
      // 10 = 0.05 s, and 0.5 is carried on. The epsilon can leave the carry slightly below zero,
      // which keeps the long-run count right, and can put a birth just past the step, hence the
      // clamp.
      const double owed = before + rate * step;
      const int count = static_cast<int>(std::floor(owed + kRateEpsilon));
      for (int k = 1; k <= count; ++k) {
        const double born = std::clamp((k - before) / rate, 0.0, step);
        EmitOne(static_cast<float>(step - born + after), emitFrame());
      }
      _RateCarry = owed - count;
    }
    if (emission.enabled) {
      for (size_t b = 0; b < emission.bursts.size(); ++b) {
        const ParticleBurst& burst = emission.bursts[b];
        if (_BurstFired[b] || burst.time > end) continue;
        _BurstFired[b] = true;
        const float age = static_cast<float>(std::max(end - burst.time, 0.0) + after);
        for (int k = 0; k < burst.count; ++k) EmitOne(age, emitFrame());
      }
    }

    remaining = after;
    _CycleTime = end;
    if (cycleEnds) {
      if (main.looping) {
        _CycleTime = 0;
        // Without this the bursts would fire in the first cycle only.
        std::fill(_BurstFired.begin(), _BurstFired.end(), false);
      } else {
        _CycleTime = duration;
        // Ends the walk and drops the rest of the step. _Playing stays true until EndIfDone finds
        // no particle left.
        _Emitting = false;
      }
    }
  }
}

void ParticleSystem::EmitOne(float pAge, const EmitFrame& pFrame) {
  // Checked before any draw, so a particle dropped by the cap uses no random numbers.
  if (particleCount() >= main.maxParticles) return;
  // A fixed order of draws per particle, so the same seed and the same settings give the same particles.
  Particle p;
  p.lifetime = _Random.Range(main.startLifetime.min, main.startLifetime.max);
  const float speed = _Random.Range(main.startSpeed.min, main.startSpeed.max);
  p.startSize = _Random.Range(main.startSize.min, main.startSize.max);
  // One draw blends all four channels, so the colour lies on the line between the two.
  p.startColor = Lerp(main.startColor.min, main.startColor.max, _Random.value());
  p.randomSeed = _Random.NextU32();
  Spawn spawn = ShapeSpawn();
  if (pFrame.world) {
    // The position takes the object's scale, but the direction is only rotated, so startSpeed
    // stays in world units.
    spawn.position = Vector3(pFrame.toWorld * Vector4(spawn.position, 1.0f));
    spawn.velocity = pFrame.rotation * spawn.velocity;
  }
  p.position = spawn.position;
  p.velocity = spawn.velocity * speed;
  // Also drops a lifetime of 0, even at age 0. The draws are already spent here, so later
  // particles come out the same.
  if (pAge >= p.lifetime) return;  // born and gone within the step
  // Catches up the part of the step since birth in one move, in AgeAndMove's order: gravity, then
  // position with drift.
  if (pAge > 0) {
    p.age = pAge;
    p.velocity += pFrame.gravity * pAge;
    p.position += (p.velocity + pFrame.drift) * pAge;
  }
  _Particles.Push(p);
}

ParticleSystem::Spawn ParticleSystem::ShapeSpawn() {
  const Vector3 forward{0, 0, 1};
  if (!shape.enabled) return {Vector3(0), forward};
  // An even z with an even angle around it spreads directions evenly over the sphere. The max
  // keeps rounding from giving the square root a negative.
  auto randomDirection = [this] {
    const float z = _Random.Range(-1.0f, 1.0f);
    const float phi = _Random.Range(0.0f, 2 * kPi);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return Vector3(r * std::cos(phi), r * std::sin(phi), z);
  };
  switch (shape.shapeType) {
    case ParticleShapeType::POINT:
      return {Vector3(0), randomDirection()};
    case ParticleShapeType::SPHERE: {
      const Vector3 out = randomDirection();
      // The cube root spreads the points evenly through the volume rather than crowding the centre.
      return {out * (shape.radius * std::cbrt(_Random.value())), out};
    }
    case ParticleShapeType::BOX: {
      const Vector3 at{_Random.Range(-0.5f, 0.5f) * shape.size.x, _Random.Range(-0.5f, 0.5f) * shape.size.y,
                       _Random.Range(-0.5f, 0.5f) * shape.size.z};
      return {at, forward};
    }
    case ParticleShapeType::CONE: {
      const float angle = std::clamp(shape.angle, 0.0f, 90.0f) * kDeg2Rad;
      const float phi = _Random.Range(0.0f, 2 * kPi);
      float tilt;
      Vector3 at(0);
      if (shape.radius > 0) {
        const float along = std::sqrt(_Random.value());  // even over the disc's area
        at = Vector3(std::cos(phi), std::sin(phi), 0) * (shape.radius * along);
        // Tilt grows with distance from the centre: at an angle of 25, a point halfway out leans
        // 12.5 degrees. Sharing phi with the position makes it lean straight outwards.
        tilt = angle * along;
      } else {
        // Even over the cap's solid angle.
        tilt = std::acos(1 - _Random.value() * (1 - std::cos(angle)));
      }
      const float s = std::sin(tilt);
      return {at, Vector3(s * std::cos(phi), s * std::sin(phi), std::cos(tilt))};
    }
  }
  return {Vector3(0), forward};
}

Color ParticleSystem::ColorAt(Color pStart, float pNormalizedAge) const {
  if (!colorOverLifetime.enabled) return pStart;
  const float t = std::clamp(pNormalizedAge, 0.0f, 1.0f);
  Color c = Multiply(pStart, Lerp(colorOverLifetime.start, colorOverLifetime.end, t));
  // With a fadeIn of 0.2, an age of 0.05 has a quarter of the alpha. Where the two fades overlap,
  // both factors apply.
  if (colorOverLifetime.fadeIn > 0 && t < colorOverLifetime.fadeIn) c.a *= t / colorOverLifetime.fadeIn;
  if (colorOverLifetime.fadeOut > 0 && 1 - t < colorOverLifetime.fadeOut) c.a *= (1 - t) / colorOverLifetime.fadeOut;
  return c;
}

float ParticleSystem::SizeAt(float pStart, float pNormalizedAge) const {
  if (!sizeOverLifetime.enabled) return pStart;
  const float t = std::clamp(pNormalizedAge, 0.0f, 1.0f);
  return pStart * (sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * t);
}

// Needs pIndex in 0 to particleCount() - 1. An index may name another particle after the next
// step, since removal reorders the arrays.
Particle ParticleSystem::particle(int pIndex) const {
  const auto i = static_cast<size_t>(pIndex);
  Particle p;
  p.position = _Particles.Position(i);
  p.velocity = _Particles.Velocity(i);
  p.startColor = _Particles.startColor[i];
  p.startSize = _Particles.startSize[i];
  p.age = _Particles.age[i];
  p.lifetime = _Particles.lifetime[i];
  p.randomSeed = _Particles.randomSeed[i];
  p.color = ColorAt(p.startColor, p.normalizedAge());
  p.size = SizeAt(p.startSize, p.normalizedAge());
  return p;
}

Vector3 ParticleSystem::WorldPosition(const Particle& pParticle) const {
  if (main.simulationSpace == ParticleSimulationSpace::WORLD) return pParticle.position;
  // Uses the transform as it is now, so a local particle's world position changes when the object
  // moves.
  return transform().TransformPoint(pParticle.position);
}

}  // namespace pebble
