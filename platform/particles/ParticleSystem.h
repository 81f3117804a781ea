// A particle system: emits particles over time and in bursts while it plays, moves them under
// their start velocity and gravity, and lets each die at the end of its lifetime. The live
// particles are a flat array for the renderer to draw as they are.
//
// States: stopped, playing, paused. Play starts (or resumes) emission; Pause freezes emission and
// every particle; Stop ends emission, and the particles still alive live out their lifetime unless
// the stop clears them. A system that does not loop stops by itself once its duration has passed
// and its last particle died.
//
// Simulation: by the particle service in the animators phase of each frame (after the per-frame
// steps, timed invocations and tweens), by the scaled frame time; random draws come from the
// world's seedable source. Particles alive at the start of a frame move first, then the frame's
// new particles are emitted, so a particle of lifetime L emitted in frame n dies in frame
// n + L / step. The pool holds at most `maxParticles`; emission beyond it is dropped, and nothing
// is allocated per frame once the pool is reserved.
//
// Only the lifetimes are stepped each frame: positions and velocities are read by drawing alone.
// A new particle keeps its random draws (all drawn at emission, in their order) and, in world
// space, the pose it was emitted at; each step keeps its time and pull (up to `kPendingSteps` of
// them). When `particles()` is read, or a list is full, every particle is worked out from its draws
// and the steps are played over it: the same arithmetic in the same order gives the same positions
// as working everything out at once, and a run that never draws never pays for it.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Random.h"
#include "platform/object/Transform.h"

class Material;

struct Particle {
    Vector3 position;  // in the simulation space (see `simulationSpace`)
    Vector3 velocity;  // units per second, same space
    Color color;
    float size = 1;
    float remainingLifetime = 0;  // seconds
    float startLifetime = 0;
};

// A constant or a range to draw from evenly; read from content as a number or [min, max].
struct ParticleRange {
    float min = 0, max = 0;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    float Pick(RandomSource& random) const { return min == max ? min : random.Range(min, max); }
};

// `count` particles at `time` seconds into each loop, repeated `cycles` times `repeatInterval` apart.
struct ParticleBurst {
    SALON_STRUCT(ParticleBurst)
    float time = 0;
    int count = 30;
    int cycles = 1;
    float repeatInterval = 0.01f;
};

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Component {
    SALON_TYPE(ParticleSystem)
public:
    // Local: particles live in the system's own space and follow its transform. World: they are
    // emitted at the system's world pose and stay where they were put.
    enum class SimulationSpace { Local = 0, World = 1 };
    // Sphere: from a ball of `shapeRadius`, outwards. Cone: from a disc of `shapeRadius` facing
    // local +z, within `coneAngle` degrees of +z.
    enum class Shape { Sphere = 0, Cone = 1 };

    float duration = 5;  // seconds of one loop of emission
    bool loop = true;
    bool playOnAwake = true;  // plays when it becomes active while stopped
    float startDelay = 0;
    ParticleRange startLifetime{5};
    ParticleRange startSpeed{5};
    ParticleRange startSize{1};
    // Each particle takes this colour, tinted by the material it is drawn with: `material` when
    // set, otherwise the renderer's own material of the object; its "_TintColor" when it has one,
    // otherwise its main colour. The renderer draws the particle colour as it is.
    Color startColor = Color::White();
    Ref<Material> material;
    float gravityModifier = 0;  // times 9.81 units/s² downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    Shape shape = Shape::Cone;
    float shapeRadius = 1;
    float coneAngle = 25;

    // With children: the particle systems on the object's descendants too.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not (capped by the pool).
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    // Seconds into the current loop of emission.
    float time() const { return static_cast<float>(time_); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // The live particles as they stand now (the steps not yet played are played first).
    std::span<const Particle> particles() const;

    // One step of `dt` seconds; the particle service calls it in the animators phase.
    void Simulate(float dt);

    // Makes at load what the first play would (its particle buffer, its room in the world's
    // lists), for a system that is not active yet: playing it later allocates nothing.
    void Prepare();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleService;
    // Stopped with no particle: a step would change nothing.
    bool Idle() const { return state_ == State::Stopped && particles_.empty(); }
    // Tells the service that the system may have work again.
    void Wake();
    int serviceOrder_ = 0;  // creation order within its world's particle service
    bool running_ = false;  // listed by the service as active and enabled
    bool busy_ = false;     // listed by the service as having work
    bool expected_ = false;  // counted in the service's lists' room
    enum class State { Stopped, Playing, Paused };
    template <class F>
    void ForEachChildSystem(F&& fn);
    void Reserve();
    void Move(float dt);
    // Plays the kept steps over every particle: positions and velocities are current after it.
    void CatchUp() const;
    void Emission(float dt);
    Color Tint() const;
    void Truncate(size_t count);

    // What a particle is born with before its position and velocity are worked out: the draws
    // that place it and, in world space, the pose it was emitted at (into poses_).
    struct Birth {
        float phi;     // around the axis
        float spread;  // the sine of the angle off the axis
        float axial;   // along the axis: z on the sphere, the cosine in the cone
        float reach;   // the radius drawn: along the direction (sphere), in the disc (cone)
        float speed;
        uint32_t pose;
        uint32_t from;  // the first kept step not yet played over it
        bool sphere;
        bool unborn;  // not worked out yet
    };
    static constexpr uint32_t kLocalPose = ~0u;
    static constexpr size_t kPendingPoses = 64;
    // Works out a particle's position and velocity from its birth, as Emit would have.
    void Bear(Particle& p, const Birth& b) const;

    // One step not yet played over the particles: its time and its pull (gravity times time).
    struct PendingStep {
        float dt;
        Vector3 pull;
    };
    static constexpr size_t kPendingSteps = 256;

    State state_ = State::Stopped;
    bool emitting_ = false;
    double time_ = 0;
    double delayLeft_ = 0;
    double emitCarry_ = 0;  // fraction of a particle owed by the rate
    std::vector<int> burstCyclesDone_;
    // The pool: particles_[i] is current as of kept step births_[i].from; lives_[i] is its
    // remaining lifetime, stepped every frame (copied into the particle when it is read).
    mutable std::vector<Particle> particles_;
    std::vector<float> lives_;
    mutable std::vector<PendingStep> pending_;
    mutable std::vector<Birth> births_;
    mutable std::vector<Transform::Pose> poses_;
    mutable bool unborn_ = false;  // some particle is not worked out yet
};
