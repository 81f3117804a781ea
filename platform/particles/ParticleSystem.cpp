#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/anim/NamedEnumCodec.h"
#include "platform/anim/RendererMaterial.h"
#include "platform/object/Random.h"
#include "platform/object/Reflect.h"
#include "platform/object/Time.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/particles/ParticleService.h"
#include "platform/scene/Material.h"

namespace {
constexpr float kGravity = 9.81f;
// Remaining lifetimes are single-precision sums of frame times: a particle of 1 s stepped 60 times
// by 1/60 s ends a few ulps off zero either way, and must die on that 60th step.
constexpr float kLifeEpsilon = 1e-5f;
// A looping system shorter than this is treated as this long, so a frame never wraps it endlessly.
constexpr double kMinLoop = 1e-3;

constexpr std::array<const char*, 2> kSpaceNames{"Local", "World"};
constexpr std::array<const char*, 2> kShapeNames{"Sphere", "Cone"};
}  // namespace

template <>
struct FieldCodec<ParticleRange> : PlainCopy<ParticleRange> {
    // A single number gives a constant range, and a pair may come in either order: [3, 1] loads as
    // 1 to 3.
    static bool Load(ParticleRange& f, const JsonValue& v, LoadContext& ctx) {
        if (v.IsNumber()) {
            f = ParticleRange(static_cast<float>(v.AsNumber()));
            return true;
        }
        float n[2];
        size_t count = 0;
        if (ReadNumbers(v, n, 2, 2, count)) {
            f = ParticleRange(std::min(n[0], n[1]), std::max(n[0], n[1]));
            return true;
        }
        ctx.Expected("a number or a range [min, max]", v);
        return false;
    }
    static JsonValue Save(const ParticleRange& f) {
        if (f.min == f.max) return JsonValue::MakeNumber(f.min);
        // Reads two floats starting at min, so max must stay declared right after it.
        return WriteNumbers(&f.min, 2);
    }
};
template <>
struct FieldCodec<ParticleSystem::SimulationSpace> : NamedEnumCodec<ParticleSystem::SimulationSpace, kSpaceNames> {};
template <>
struct FieldCodec<ParticleSystem::Shape> : NamedEnumCodec<ParticleSystem::Shape, kShapeNames> {};

SALON_REGISTER(ParticleBurst, void) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
    t.Field("cycles", &ParticleBurst::cycles);
    t.Field("repeatInterval", &ParticleBurst::repeatInterval);
}

SALON_REGISTER(ParticleSystem, Component) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startDelay", &ParticleSystem::startDelay);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("material", &ParticleSystem::material);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("coneAngle", &ParticleSystem::coneAngle);
}

void ParticleSystem::Awake() {
    // Gives the system its order number, which OnEnable's SetRunning needs to place it in the
    // lists.
    if (World* w = world()) w->Service<ParticleService>().Add(this);
    Reserve();
}

void ParticleSystem::OnEnable() {
    // Reported before Play, whose Wake does nothing for a system that is not running. A system
    // disabled while playing or paused keeps that state and carries on from it.
    if (World* w = world()) w->Service<ParticleService>().SetRunning(this, true);
    if (playOnAwake && state_ == State::Stopped) Play(false);
}

void ParticleSystem::OnDisable() {
    if (World* w = world()) w->Service<ParticleService>().SetRunning(this, false);
}

void ParticleSystem::Wake() {
    if (busy_ || !running_) return;
    if (World* w = world()) w->Service<ParticleService>().Wake(this);
}

void ParticleSystem::Reserve() {
    size_t cap = static_cast<size_t>(std::max(0, maxParticles));
    if (particles_.capacity() < cap) {
        particles_.reserve(cap);
        births_.reserve(cap);
        lives_.reserve(cap);
    }
    if (cap > 0 && pending_.capacity() < kPendingSteps) pending_.reserve(kPendingSteps);
    if (cap > 0 && poses_.capacity() < kPendingPoses) poses_.reserve(kPendingPoses);
}

void ParticleSystem::Truncate(size_t count) {
    if (count >= particles_.size()) return;
    particles_.resize(count);  // only ever shorter: nothing is allocated
    lives_.resize(count);
    births_.resize(count);
    if (count == 0) {  // no particle is owed a step or a birth
        pending_.clear();
        poses_.clear();
        unborn_ = false;
    }
}

void ParticleSystem::Bear(Particle& p, const Birth& b) const {
    // Emit's own arithmetic on its draws, in its order.
    float sinPhi, cosPhi;
    // One call for both: glibc's sincosf gives exactly sinf's and cosf's values (every float
    // from 0 to 2 pi was compared).
    ::sincosf(b.phi, &sinPhi, &cosPhi);
    Vector3 dir{b.spread * cosPhi, b.spread * sinPhi, b.axial};
    Vector3 pos = b.sphere ? dir * b.reach : Vector3{b.reach * cosPhi, b.reach * sinPhi, 0};
    if (b.pose != kLocalPose) {
        const Transform::Pose& pose = poses_[b.pose];
        pos = pose.TransformPoint(pos);
        dir = pose.rotation * dir;
    }
    p.position = pos;
    p.velocity = dir * b.speed;
}

void ParticleSystem::CatchUp() const {
    if (pending_.empty() && !unborn_) return;
    if (unborn_) {
        for (size_t i = 0; i < particles_.size(); ++i)
            if (births_[i].unborn) {
                Bear(particles_[i], births_[i]);
                births_[i].unborn = false;
            }
        poses_.clear();
        unborn_ = false;
    }
    if (pending_.empty()) return;
    const PendingStep* const steps = pending_.data();
    const uint32_t count = static_cast<uint32_t>(pending_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        // The step's own arithmetic, step by step: the sums come out as they would have each frame.
        for (uint32_t k = births_[i].from; k < count; ++k) {
            p.velocity = p.velocity + steps[k].pull;
            p.position = p.position + p.velocity * steps[k].dt;
        }
        births_[i].from = 0;
    }
    pending_.clear();
}

std::span<const Particle> ParticleSystem::particles() const {
    CatchUp();
    for (size_t i = 0; i < particles_.size(); ++i) particles_[i].remainingLifetime = lives_[i];
    return particles_;
}

void ParticleSystem::Prepare() {
    Reserve();
    if (burstCyclesDone_.capacity() < bursts.size()) burstCyclesDone_.reserve(bursts.size());
    // Only a service that exists already: making it here would place its step among the frame's
    // steps earlier than the first system's activation does (it starts with room of its own).
    if (World* w = world())
        if (ParticleService* service = w->FindService<ParticleService>()) service->Expect(this);
}

// Visits the systems on descendants at every depth, but not those on this object. Callers pass
// false to each one found, since letting every system walk its own subtree would reach deep ones
// repeatedly.
template <class F>
void ParticleSystem::ForEachChildSystem(F&& fn) {
    struct Walk {
        static void Down(Transform* t, F& fn) {
            for (Transform* child : t->children()) {
                for (const auto& c : child->gameObject()->components())
                    if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) fn(*ps);
                Down(child, fn);
            }
        }
    };
    Walk::Down(transform(), fn);
}

void ParticleSystem::Play(bool withChildren) {
    // Resuming keeps the clock, the delay left and the burst counts. Play on a system already
    // playing restarts nothing.
    if (state_ == State::Paused) {
        state_ = State::Playing;
    } else if (state_ == State::Stopped) {
        Reserve();
        state_ = State::Playing;
        emitting_ = true;
        time_ = 0;
        delayLeft_ = std::max(0.f, startDelay);
        emitCarry_ = 0;
        burstCyclesDone_.assign(bursts.size(), 0);
    }
    // Comes after the state change, because the service ignores a system that is still idle.
    Wake();
    if (withChildren) ForEachChildSystem([](ParticleSystem& ps) { ps.Play(false); });
}

void ParticleSystem::Pause(bool withChildren) {
    if (state_ == State::Playing) state_ = State::Paused;
    if (withChildren) ForEachChildSystem([](ParticleSystem& ps) { ps.Pause(false); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    state_ = State::Stopped;
    emitting_ = false;
    time_ = 0;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Truncate(0);
    if (withChildren) ForEachChildSystem([behavior](ParticleSystem& ps) { ps.Stop(false, behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    Truncate(0);
    if (withChildren) ForEachChildSystem([](ParticleSystem& ps) { ps.Clear(false); });
}

Color ParticleSystem::Tint() const {
    const Material* m = material.Get();
    if (!m) m = RendererMaterial::Of(gameObject());
    if (!m) return Color::White();
    return m->HasProperty("_TintColor") ? m->GetColor("_TintColor") : m->color();
}

void ParticleSystem::Emit(int count) {
    World* w = world();
    if (!w || count <= 0) return;
    Reserve();
    RandomSource& random = w->random();
    const Color tint = Tint();
    const Color color{startColor.r * tint.r, startColor.g * tint.g, startColor.b * tint.b, startColor.a * tint.a};
    Transform* tr = transform();
    const size_t cap = static_cast<size_t>(std::max(0, maxParticles));
    // The pose the particles are emitted at, kept until they are worked out (all of them are
    // worked out when the list is full).
    uint32_t pose = kLocalPose;
    if (simulationSpace == SimulationSpace::World && particles_.size() < cap) {
        if (poses_.size() == kPendingPoses) CatchUp();
        pose = static_cast<uint32_t>(poses_.size());
        poses_.push_back(tr->WorldPose());
    }
    const float cosMax = std::cos(Mathf::Clamp(coneAngle, 0.f, 180.f) * Mathf::Deg2Rad);
    const uint32_t caughtUpTo = static_cast<uint32_t>(pending_.size());  // a new particle is owed no step
    const bool sphere = shape == Shape::Sphere;
    for (int i = 0; i < count && particles_.size() < cap; ++i) {
        // The draws, in their order; what they give is worked out when it is read (see Bear).
        Birth b{};
        b.phi = random.Range(0.f, 2 * Mathf::PI);
        b.sphere = sphere;
        b.pose = pose;
        b.unborn = true;
        b.from = caughtUpTo;
        if (sphere) {
            b.axial = random.Range(-1.f, 1.f);
            b.spread = std::sqrt(std::max(0.f, 1 - b.axial * b.axial));
            b.reach = random.Range(0.f, shapeRadius);
        } else {
            b.axial = random.Range(cosMax, 1.f);
            b.spread = std::sqrt(std::max(0.f, 1 - b.axial * b.axial));
            b.reach = shapeRadius * std::sqrt(random.Value());
        }
        float life = startLifetime.Pick(random);
        b.speed = startSpeed.Pick(random);
        float size = startSize.Pick(random);
        particles_.push_back(Particle{{}, {}, color, size, life, life});
        births_.push_back(b);
        lives_.push_back(life);
    }
    unborn_ = true;
    Wake();
}

void ParticleSystem::Move(float dt) {
    size_t live = lives_.size();
    if (live == 0) return;  // no world rotation to fetch for a pool with nothing in it
    // The lifetimes first, over the array itself; the dead are taken out only when there are any.
    float* const lives = lives_.data();
    bool died = false;
    // Four at a time (the compiler's vector types: one instruction a four on any target with
    // vector registers, plain code elsewhere), the rest one by one: the same subtraction either way.
    using Four = float __attribute__((vector_size(16)));
    using FourMask = int __attribute__((vector_size(16)));
    size_t i = 0;
    if (live >= 4) {
        FourMask anyDead{};
        for (; i + 4 <= live; i += 4) {
            Four v;
            std::memcpy(&v, lives + i, sizeof v);
            v -= dt;
            std::memcpy(lives + i, &v, sizeof v);
            anyDead |= v <= kLifeEpsilon;
        }
        died = (anyDead[0] | anyDead[1] | anyDead[2] | anyDead[3]) != 0;
    }
    for (; i < live; ++i) {
        lives[i] -= dt;
        died |= lives[i] <= kLifeEpsilon;
    }
    if (died) {
        Particle* const pool = particles_.data();
        for (size_t i = 0; i < live;) {
            if (lives[i] <= kLifeEpsilon) {
                // order is not kept: the last takes the dead one's slot, so the pool stays packed
                --live;
                pool[i] = pool[live];
                lives[i] = lives[live];
                births_[i] = births_[live];
                continue;
            }
            ++i;
        }
        Truncate(live);
        if (live == 0) return;
    }
    Vector3 g{0, -kGravity * gravityModifier * dt, 0};
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0) g = transform()->rotation().Inverse() * g;
    if (pending_.size() == kPendingSteps) CatchUp();
    pending_.push_back(PendingStep{dt, g});
}

void ParticleSystem::Emission(float dt) {
    double left = dt;
    if (delayLeft_ > 0) {
        delayLeft_ -= left;
        if (delayLeft_ > TimeEpsilon) return;
        // What the delay does not use goes to emission: a delay of 0.05 under steps of 0.02 ends
        // in the third step with 0.01 left over.
        left = std::max(0.0, -delayLeft_);
        delayLeft_ = 0;
    }
    const double length = loop ? std::max(kMinLoop, static_cast<double>(duration)) : std::max(0.0, static_cast<double>(duration));
    // The rate's share: the part of this step inside the emission (every part, when looping).
    double emitting = loop ? left : std::max(0.0, std::min(left, length - time_));
    // Fractions carry over between steps: at 10 per second and steps of 0.05, each adds 0.5, so
    // one particle comes every second step. A negative rate counts as 0.
    emitCarry_ += static_cast<double>(std::max(0.f, rateOverTime)) * emitting;
    // 60 steps of 1/60 s at 10 per second owe 9.9999999 particles: the tenth is due.
    int n = static_cast<int>(std::floor(emitCarry_ + 1e-6));
    if (n > 0) {
        // The tolerance above can leave this slightly below zero, so a particle given early is
        // paid back by later steps.
        emitCarry_ -= n;
        Emit(n);
    }
    if (burstCyclesDone_.size() != bursts.size()) burstCyclesDone_.resize(bursts.size(), 0);  // bursts edited while playing
    double end = time_ + left;
    // Each round covers one loop of the emission. With a duration of 1, time_ at 0.9 and 0.2 left,
    // the first round fires bursts up to 1.0, then end becomes 0.1 and the second fires those up
    // to 0.1. A long frame may take several rounds.
    for (;;) {
        double upTo = std::min(end, length);
        for (size_t b = 0; b < bursts.size(); ++b) {
            const ParticleBurst& burst = bursts[b];
            int& done = burstCyclesDone_[b];
            while (done < burst.cycles) {
                // Repeats count from the burst's own time: time 0.5 and interval 0.25 put the
                // third cycle, done = 2, at 1.0.
                double at = burst.time + static_cast<double>(done) * std::max(0.f, burst.repeatInterval);
                // Cycles at or past the loop's end never fire, so that third cycle is lost with a
                // duration of 1. The test for at <= 0 lets a burst at time 0 fire even when the
                // duration is 0.
                if (!(at < length || at <= 0) || !Time::Reached(upTo, at)) break;
                // Counted whether or not the pool has room, so a burst cut short is not made up
                // later.
                ++done;
                Emit(burst.count);
            }
        }
        if (!Time::Reached(end, length)) break;
        if (!loop) {
            // The state stays Playing until the last particle has died; Simulate then stops the
            // system.
            emitting_ = false;
            break;
        }
        end -= length;
        // The new loop owes all its bursts again.
        std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
    }
    time_ = std::max(0.0, end);
}

void ParticleSystem::Simulate(float dt) {
    if (state_ == State::Paused || !(dt > 0)) return;
    if (const size_t cap = static_cast<size_t>(std::max(0, maxParticles)); particles_.size() > cap) Truncate(cap);
    Move(dt);
    if (state_ == State::Playing && emitting_) Emission(dt);
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}
