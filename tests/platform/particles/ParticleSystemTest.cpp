// Particle systems: emission by rate and bursts, stop, pause, the pool's cap, and lifetimes.
#include <gtest/gtest.h>

#include "platform/object/Reflect.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Material.h"
#include "support/Harness.h"

namespace {
// A system of ten particles a second that live one second; playOnAwake off so tests say when.
// Its fields are set before the object becomes active, as content loading does.
ParticleSystem* MakeSystem(Harness& h, const char* name = "Effect") {
    GameObject* go = h.world().CreateGameObject(name);
    // Switched off before the component is added, so that the system wakes at the SetActive(true)
    // below and sees the values set here instead of the defaults.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 10;
    ps->startLifetime = 1;
    ps->startSpeed = 2;
    go->SetActive(true);
    return ps;
}
}  // namespace

TEST(ParticleSystem, PlayEmitsAtTheRateAndParticlesDieAfterTheirLifetime) {
    Harness h;
    ParticleSystem* ps = MakeSystem(h);
    // Ten seconds outlast the two seconds played here, so no particle dies and the counts show
    // emission alone.
    ps->startLifetime = 10;
    // Frames passed before Play must not count towards emission, or the first particle would come
    // earlier than six frames after it.
    h.Frames(5);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    h.Frames(5);
    EXPECT_EQ(ps->particleCount(), 0) << "the first of ten a second is due at 0.1 s";
    h.Frames(1);
    EXPECT_EQ(ps->particleCount(), 1);
    h.Frames(54);
    EXPECT_EQ(ps->particleCount(), 10) << "one second of play";
    h.Frames(60);
    EXPECT_EQ(ps->particleCount(), 20);
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.Magnitude(), 2, 1e-4);
        // The oldest particle comes in frame 6 and is read after frame 120, so it has aged 114
        // frames, or 1.9 s, and has about 8.1 s left.
        EXPECT_GT(p.remainingLifetime, 8);
    }
}

TEST(ParticleSystem, StopEndsEmissionAndTheLivingParticlesRunOut) {
    Harness h;
    ParticleSystem* ps = MakeSystem(h);
    ps->Play();
    h.Frames(60);
    ASSERT_EQ(ps->particleCount(), 10);  // emitted in frames 6, 12, ..., 60
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->isEmitting());
    h.Frames(5);
    EXPECT_EQ(ps->particleCount(), 10);
    h.Frames(1);
    EXPECT_EQ(ps->particleCount(), 9) << "the first particle dies at 1 s of life, in frame 66";
    // Now at frame 119: the particles emitted in frames 6 to 54 have died one by one in frames 66
    // to 114, and the one from frame 60 is left.
    h.Frames(53);
    EXPECT_EQ(ps->particleCount(), 1);
    h.Frames(1);
    EXPECT_EQ(ps->particleCount(), 0) << "the last, emitted in frame 60, dies in frame 120";
    // A stop that clears empties the pool at once.
    ps->Play();
    h.Frames(30);
    ASSERT_GT(ps->particleCount(), 0);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    // Half a second would bring five new particles if the clearing stop had left emission running.
    h.Frames(30);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, PauseFreezesParticlesAndEmissionUntilPlay) {
    Harness h;
    ParticleSystem* ps = MakeSystem(h);
    ps->gravityModifier = 1;
    ps->Play();
    h.Frames(30);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    // A copy, since particles() shows the system's own pool, which changes as the system steps.
    std::vector<Particle> frozen(ps->particles().begin(), ps->particles().end());
    ASSERT_EQ(frozen.size(), 5u);
    // Two seconds are twice the particles' lifetime, so if time still ran for them none would be
    // left.
    h.Frames(120);
    ASSERT_EQ(ps->particleCount(), 5);
    for (size_t i = 0; i < frozen.size(); ++i) {
        EXPECT_EQ(ps->particles()[i].position, frozen[i].position);
        EXPECT_EQ(ps->particles()[i].remainingLifetime, frozen[i].remainingLifetime);
    }
    ps->Play();  // resumes where it was, not from the start
    // Thirty frames before the pause and thirty after make one second of play. The oldest particle
    // has then lived 54 frames, so none has died and index 0 is still the particle copied above.
    h.Frames(30);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_LT(ps->particles()[0].velocity.y, frozen[0].velocity.y) << "gravity pulls again";
}

TEST(ParticleSystem, BurstsAndRateNeverExceedMaxParticles) {
    Harness h;
    ParticleSystem* ps = MakeSystem(h);
    ps->maxParticles = 20;
    ps->startLifetime = 5;
    // By 0.5 s the two bursts and the rate ask for 15 + 15 + 5 = 35 particles, so the cap of 20
    // must cut them short. The lifetime of 5 s outlasts the 150 frames run, so deaths make no
    // room.
    ps->bursts = {ParticleBurst{0, 15, 1, 0.01f}, ParticleBurst{0.5f, 15, 1, 0.01f}};
    ps->Play();
    h.Frames(1);
    EXPECT_EQ(ps->particleCount(), 15) << "the burst at 0 s comes with the first frame";
    // The address is taken while the pool holds 15 of its 20; storage that grew later would
    // normally move and show up in the last check.
    const Particle* pool = ps->particles().data();
    h.Frames(29);
    EXPECT_EQ(ps->particleCount(), 20);
    h.Frames(120);
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_EQ(ps->particles().data(), pool) << "the pool was never reallocated";
}

TEST(ParticleSystem, OneShotStopsByItselfAndReplays) {
    Harness h;
    ParticleSystem* ps = MakeSystem(h);
    ps->loop = false;
    // The duration is 30 frames and the burst's particles live 15. Frame 20 therefore finds the
    // system empty but playing, and frame 35 finds it stopped.
    ps->duration = 0.5f;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, 8, 1, 0.01f}};
    ps->startLifetime = 0.25f;
    ps->Play();
    h.Frames(20);
    EXPECT_EQ(ps->particleCount(), 0) << "the burst's particles lived 0.25 s";
    EXPECT_TRUE(ps->isPlaying()) << "empty, but still within its duration";
    h.Frames(15);
    EXPECT_TRUE(ps->isStopped()) << "duration passed and the last particle died";
    // Playing after the end starts the clock from zero again, so the burst at 0 s fires a second
    // time.
    ps->Play();
    h.Frames(1);
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST(ParticleSystem, ChildrenFollowTheParentAndParticlesTakeTheMaterialTint) {
    Harness h;
    ParticleSystem* parent = MakeSystem(h, "Root");
    auto* child = parent->gameObject()->CreateChild("Sparks")->AddComponent<ParticleSystem>();
    child->playOnAwake = false;
    child->startColor = Color(1, 1, 1, 0.5f);
    Material tint;
    tint.SetColor("_TintColor", Color::Red());
    child->material = &tint;
    // The parent takes its tint from its renderer's own material, as a strand's cut effect does.
    Material white;
    auto* renderer = parent->gameObject()->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(&white);
    // The tint is set on the renderer's own material, not on the shared one, and the parent has no
    // material set on the system itself. Blue particles below show that the system looks at the
    // renderer's.
    renderer->material()->SetColor("_TintColor", Color::Blue());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    h.Frames(12);
    ASSERT_GT(child->particleCount(), 0);
    // Start colour times tint, channel by channel: (1, 1, 1, 0.5) by red gives (1, 0, 0, 0.5), so
    // the start colour's alpha survives.
    EXPECT_EQ(child->particles()[0].color, Color(1, 0, 0, 0.5f));
    ASSERT_GT(parent->particleCount(), 0);
    EXPECT_EQ(parent->particles()[0].color, Color::Blue());
    parent->Pause();
    EXPECT_TRUE(child->isPaused());
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child->isStopped());
    EXPECT_EQ(child->particleCount(), 0);
    // The argument says whether children take part: with false the parent plays and the child
    // stays stopped, while the plain Play above started both.
    parent->Play(false);
    EXPECT_TRUE(child->isStopped());
}

TEST(ParticleSystem, PlayOnAwakeStartsOnActivationAndASeededWorldRepeatsItsParticles) {
    // Each run builds a world of its own, so the seed is the only thing that differs between runs.
    // The particles are returned as a copy because the world is gone once the lambda ends.
    auto run = [](uint64_t seed) {
        Harness h;
        h.world().random().Seed(seed);
        GameObject* go = h.world().CreateGameObject("Cut");
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->startSpeed = ParticleRange(1, 3);
        ps->shape = ParticleSystem::Shape::Sphere;
        // While the object is inactive, playOnAwake does not start the system. These thirty frames
        // must leave no trace, or the count after activation would be more than five.
        h.Frames(30);
        EXPECT_EQ(ps->particleCount(), 0);
        go->SetActive(true);
        EXPECT_TRUE(ps->isPlaying());
        h.Frames(30);
        EXPECT_EQ(ps->particleCount(), 5);
        return std::vector<Particle>(ps->particles().begin(), ps->particles().end());
    };
    std::vector<Particle> a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_NE(a[0].velocity, c[0].velocity);
}

TEST(ParticleSystem, ReadsFromContentWithRangesAndNamedShapes) {
    Harness h;
    JsonValue v;
    std::string err;
    // The speed range is given the wrong way round on purpose: [3, 1] must load as min 1 and max
    // 3. The single number for startLifetime shows that a range may also be written as one value.
    ASSERT_TRUE(ParseJson(R"({"startSpeed": [3, 1], "startLifetime": 0.5, "shape": "Sphere", "simulationSpace": "World",
                              "bursts": [{"time": 0, "count": 12}]})", v, err)) << err;
    GameObject* go = h.world().CreateGameObject("Cut");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    LoadContext ctx;
    ctx.file = "Prefabs/CutEffect.json";
    ASSERT_TRUE(LoadFields(ParticleSystem::StaticType(), ps, v, ctx));
    EXPECT_EQ(ps->startSpeed.min, 1);
    EXPECT_EQ(ps->startSpeed.max, 3);
    EXPECT_EQ(ps->shape, ParticleSystem::Shape::Sphere);
    // Moved before activation, since the burst at 0 s comes out in the first frame, around
    // wherever the object then stands.
    go->transform()->SetPosition({0, 10, 0});
    go->SetActive(true);  // plays on awake
    h.Frames(1);
    ASSERT_EQ(ps->particleCount(), 12);
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR(p.position.y, 10, 1.0001) << "world space: emitted around the object";
        float speed = p.velocity.Magnitude();
        EXPECT_TRUE(speed >= 1 - 1e-4 && speed <= 3 + 1e-4) << speed;
    }

    JsonValue bad;
    ASSERT_TRUE(ParseJson(R"({"shape": "Box", "startSize": "big"})", bad, err));
    // Clears the capture so that the messages checked below come from this load. Both are
    // expected, so loading must go on past the first bad field and still return false.
    Log::ClearCapture();
    EXPECT_FALSE(LoadFields(ParticleSystem::StaticType(), ps, bad, ctx));
    EXPECT_TRUE(h.Logged("Prefabs/CutEffect.json: shape: expected one of Sphere, Cone"));
    EXPECT_TRUE(h.Logged("Prefabs/CutEffect.json: startSize: expected a number or a range [min, max]"));
    EXPECT_EQ(ps->shape, ParticleSystem::Shape::Sphere) << "a bad value leaves the field as it was";
}

TEST(ParticleSystem, ASystemWithNothingToDoStepsAgainOnceGivenParticlesOrPlayed) {
    // A stopped, empty system leaves the per-frame walk; emitting into it, playing it, or turning
    // it off and on must each bring it back.
    Harness h;
    ParticleSystem* ps = MakeSystem(h);
    // Idle frames first, so that the stopped, empty system has left the walk before Emit has to
    // bring it back.
    h.Frames(3);
    ps->Emit(3);
    ASSERT_EQ(ps->particleCount(), 3);
    const float life = ps->particles()[0].remainingLifetime;
    const Vector3 at = ps->particles()[0].position;
    h.Frames(1);
    // Exactly one step is taken off the lifetime; the idle frames before Emit are not charged to
    // the new particles.
    EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, life - h.step);
    EXPECT_GT(Vector3::Distance(ps->particles()[0].position, at), 0.f) << "emitted while stopped, moved all the same";
    h.Frames(59);
    EXPECT_EQ(ps->particleCount(), 0) << "one second of life";
    // Idle once more, this time before Play. The first particle still comes six frames after Play,
    // so the emission clock does not count the idle time.
    h.Frames(2);
    ps->Play();
    h.Frames(6);
    EXPECT_EQ(ps->particleCount(), 1);
    ps->gameObject()->SetActive(false);
    h.Frames(6);
    EXPECT_EQ(ps->particleCount(), 1) << "an inactive system is not stepped";
    ps->gameObject()->SetActive(true);
    // Six frames of play before the switch-off and six after it make 0.2 s, when the second
    // particle is due. The inactive frames add nothing to emission or to the first particle's age.
    h.Frames(6);
    EXPECT_EQ(ps->particleCount(), 2);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    // Emit adds particles without starting the system: these two live out their second and it
    // still reports stopped.
    ps->Emit(2);
    h.Frames(60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

// Positions are worked out only when read: a system read every frame and one read once at the end
// hold the same particles bit for bit, over more frames than the kept steps, more emissions than
// the kept poses, both shapes, under gravity in a turning local space and from a moving, turning
// emitter in world space, with particles dying and being emitted all along.
TEST(ParticleSystem, ParticlesReadLateAreTheSameAsParticlesReadEveryFrame) {
    using Space = ParticleSystem::SimulationSpace;
    using Shape = ParticleSystem::Shape;
    struct Case {
        const char* what;
        Space space;
        Shape shape;
        int frames;
        int burst;  // emitted at once every frame besides the rate (more emissions than poses kept)
    };
    const Case cases[] = {
        {"local space, a few frames", Space::Local, Shape::Cone, 20, 0},
        {"local space, beyond the kept steps", Space::Local, Shape::Sphere, 700, 0},
        {"world space, a cone beyond the kept steps", Space::World, Shape::Cone, 700, 0},
        {"world space, a sphere, many emissions a step", Space::World, Shape::Sphere, 150, 2},
    };
    for (const Case& c : cases) {
        // Both runs use the same seed and the same motion, so reading the particles each frame is
        // the one difference between them.
        auto run = [&](bool readEachFrame) {
            Harness h;
            h.world().random().Seed(3);
            ParticleSystem* ps = MakeSystem(h);
            ps->simulationSpace = c.space;
            ps->shape = c.shape;
            ps->shapeRadius = 0.5f;
            ps->gravityModifier = 0.5f;
            ps->rateOverTime = 40;
            // Lifetimes from 0.5 to 6 s against 700 frames, nearly 12 s, let many particles die
            // and be replaced, so late reading must also cope with a pool that has changed.
            ps->startLifetime = ParticleRange(0.5f, 6);
            ps->Play();
            for (int f = 0; f < c.frames; ++f) {
                // The emitter turns one degree and moves 0.01 each frame before the step, so a
                // particle worked out with a later frame's pose would land elsewhere.
                ps->transform()->SetLocalEulerAngles({0, 0, static_cast<float>(f)});
                ps->transform()->SetLocalPosition({0.01f * f, 0, 0});
                // Separate calls instead of one Emit(2), so each is an emission of its own: 150
                // frames make 300 of them besides those from the rate.
                for (int k = 0; k < c.burst; ++k) ps->Emit(1);
                h.Frames(1);
                // The result is dropped on purpose; the call itself makes the system work out its
                // positions now.
                if (readEachFrame) (void)ps->particles();
            }
            return std::vector<Particle>(ps->particles().begin(), ps->particles().end());
        };
        std::vector<Particle> eager = run(true), late = run(false);
        ASSERT_EQ(eager.size(), late.size()) << c.what;
        // Two empty lists would pass the comparison below without testing anything.
        ASSERT_FALSE(late.empty()) << c.what;
        for (size_t i = 0; i < late.size(); ++i) {
            // Exact equality, not a tolerance: working the steps out late must give the same
            // rounding as working them out frame by frame.
            EXPECT_EQ(eager[i].position, late[i].position) << c.what << ", particle " << i;
            EXPECT_EQ(eager[i].velocity, late[i].velocity) << c.what << ", particle " << i;
            EXPECT_EQ(eager[i].remainingLifetime, late[i].remainingLifetime) << c.what << ", particle " << i;
        }
    }
}
