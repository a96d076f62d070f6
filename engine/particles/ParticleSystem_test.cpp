/*
 * Steps particle systems by set amounts of time and checks how many particles live, where they are
 * and what colour they have. Most tests call Simulate on one system, which moves that system alone
 * by a known time; others go through the fixture's Step, which also runs the pass over the live
 * systems and the clearing of those switched off. The expected numbers rest on one rule: a
 * particle is born with age 0 at the end of its step and first ages and flies in the next one. A
 * new system already emits 10 particles a second, so tests that count bursts or trails set that
 * rate to 0 first.
 */
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

class ParticleSystemTest : public testing::EngineFixture {
 protected:
  // The object owns the component, so the pointer holds only until the object or the component is
  // destroyed.
  ParticleSystem* Make(const char* name = "Fx") { return GameObject::Create(name)->AddComponent<ParticleSystem>(); }
};

// How many particles live after a number of 1/20 s frames, for the emission's parts alone and
// together: a burst fires once per cycle (again each cycle when looping), the steady rate owes its
// fractions to later frames, and particles past their life go.
TEST_F(ParticleSystemTest, EmitsItsRateAndBurstsAndDropsParticlesPastTheirLife) {
  // Each case gets a fresh system and runs `frames` steps of 0.05 s; `alive` counts the particles
  // left after the last one.
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleSystem::Burst> bursts;
    bool looping;
    float duration, lifetime;
    int32_t frames;
    size_t alive;
  };
  // The looping burst runs 50 frames, 2.5 s, so cycles begin at 0, 1 and 2 s and give 3 x 4 = 12.
  // At 10 a second each frame owes half a particle, so 3 frames owe 1.5 and emit 1. In the last
  // case one is born every second frame; after frame 40 the ages are 0, 0.1, 0.2, 0.3 and 0.4 s,
  // and the next, at 0.5 s, is past its 0.45 s life, which leaves 5. The late burst is checked at
  // 0.45 s and 0.55 s, clear of rounding at exactly 0.5 s.
  const Case cases[] = {
      {"a burst at the start", 0.0f, {{0.0f, 16}}, false, 1.0f, 5.0f, 1, 16},
      {"the burst fires once without looping", 0.0f, {{0.0f, 16}}, false, 1.0f, 5.0f, 60, 16},
      {"a looping burst fires every cycle", 0.0f, {{0.0f, 4}}, true, 1.0f, 5.0f, 50, 12},
      {"a burst later in the cycle waits for its time", 0.0f, {{0.5f, 3}}, false, 1.0f, 5.0f, 9, 0},
      {"... and fires when it comes", 0.0f, {{0.5f, 3}}, false, 1.0f, 5.0f, 11, 3},
      {"ten a second over a second", 10.0f, {}, true, 5.0f, 5.0f, 20, 10},
      {"a fraction waits for the next whole particle", 10.0f, {}, true, 5.0f, 5.0f, 3, 1},
      {"the rate stops with a cycle that does not loop", 10.0f, {}, false, 1.0f, 5.0f, 40, 10},
      {"particles past their life go", 10.0f, {}, true, 5.0f, 0.45f, 40, 5},
  };
  for (const Case& c : cases) {
    ParticleSystem* ps = Make(c.name);
    ps->rateOverTime(c.rate);
    ps->bursts = c.bursts;
    ps->looping = c.looping;
    ps->duration = c.duration;
    ps->startLifetime(c.lifetime);
    // The steps are added one by one, as frames are, so that the owed fractions carry over from
    // step to step.
    for (int32_t i = 0; i < c.frames; ++i) ps->Simulate(0.05f);
    EXPECT_EQ(ps->particles().size(), c.alive) << c.name;
  }
}

TEST_F(ParticleSystemTest, PlayStartsAStoppedOrFinishedCycleAgainAndAnObjectSwitchedOffShowsNothing) {
  ParticleSystem* ps = Make();
  // With this off and no Play yet, isPlaying is false, so the burst at time 0 must not fire during
  // the first frames.
  ps->playOnAwake = false;
  ps->looping = false;
  ps->duration = 1.0f;
  ps->rateOverTime(0.0f);
  // The burst's particles live 0.2 s of a 1 s cycle, so they are gone well before the cycle ends,
  // and the five seen after the second Play can only be new ones.
  ps->startLifetime(0.2f);
  ps->bursts = {{0.0f, 5}};
  StepFrames(5);
  EXPECT_TRUE(ps->particles().empty()) << "nothing before Play";
  ps->Play();
  Step();
  EXPECT_EQ(ps->particles().size(), 5u);
  StepFrames(80);
  EXPECT_TRUE(ps->particles().empty()) << "the cycle ended and its particles died";
  ps->Play();
  Step();
  EXPECT_EQ(ps->particles().size(), 5u) << "a second Play bursts again";
  // Particles are not cleared by SetActive itself but by the next frame's pass, so a Step must
  // follow before the check.
  ps->gameObject()->SetActive(false);
  Step();
  EXPECT_TRUE(ps->particles().empty());
}

// The frame's step finds the systems without a walk of the scenes: every one on an object of a
// scene, made or cloned, children too, whatever was made and destroyed around them; never one
// that was destroyed (with its object or alone) nor one on no object.
TEST_F(ParticleSystemTest, TheFramesStepMovesEverySystemOnAnObjectAndNoneThatWentAway) {
  // One burst, no steady rate, no loop and a 5 s life: a system that was stepped holds exactly 3
  // particles, and still 3 after a second step.
  auto burstOfThree = [](ParticleSystem* ps) {
    ps->rateOverTime(0.0f);
    ps->bursts = {{0.0f, 3}};
    ps->looping = false;
    ps->duration = 1.0f;
    ps->startLifetime(5.0f);
    return ps;
  };
  std::vector<ParticleSystem*> kept;
  // Systems 0 and 3 stay, 1 and 4 go with their object, and 2 and 5 go alone while their object
  // stays. Each one goes before the next is made, so system 3 joins a list that has already lost
  // two entries.
  for (int i = 0; i < 6; ++i) {
    ParticleSystem* ps = burstOfThree(Make(("Fx" + std::to_string(i)).c_str()));
    if (i % 3 == 1)
      Object::DestroyImmediate(ps->gameObject());
    else if (i % 3 == 2)
      Object::DestroyImmediate(ps);
    else
      kept.push_back(ps);
  }
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetParent(parent->transform(), false);
  kept.push_back(burstOfThree(child->AddComponent<ParticleSystem>()));
  // Built on the stack, it joins the live list through its base class but has no object, so the
  // pass must skip it.
  ParticleSystem loose;
  burstOfThree(&loose);

  Step(0.05f);
  for (ParticleSystem* ps : kept) ASSERT_EQ(ps->particles().size(), 3u) << ps->gameObject()->name();
  // Cloned after the first step, so the copy has to get onto the live list by itself to be stepped
  // with the rest.
  ParticleSystem* copy = Object::Instantiate(parent)->GetComponentInChildren<ParticleSystem>();
  ASSERT_NE(copy, nullptr);
  // This is the oldest system in the test, so its removal leaves younger ones behind it that must
  // still be stepped.
  Object::DestroyImmediate(kept.front()->gameObject());
  // The pointer is dropped because its system is gone and the loop below reads through every
  // entry.
  kept.erase(kept.begin());
  Step(0.05f);
  for (ParticleSystem* ps : kept) {
    ASSERT_EQ(ps->particles().size(), 3u) << ps->gameObject()->name();
    // Born at age 0 in the first step, a particle is exactly 0.05 s old if the second step moved
    // its system once; a system stepped twice would show 0.1 s.
    EXPECT_FLOAT_EQ(ps->particles().front().age, 0.05f) << ps->gameObject()->name();
  }
  EXPECT_EQ(copy->particles().size(), 3u);
  EXPECT_TRUE(loose.particles().empty());
}

// A trail emits by the way its emitter moved, spread along it; its multiplier at 0 stops it, and
// world-space particles stay where they were born when the emitter moves on.
TEST_F(ParticleSystemTest, ATrailEmitsAlongTheWayItsEmitterMoved) {
  ParticleSystem* ps = Make();
  ps->rateOverTime(0.0f);
  ps->rateOverDistance = 5.0f;
  // Without speed the particles stay where they were born, so their positions show the spacing of
  // the trail.
  ps->startSpeed = 0.0f;
  ps->simulationSpace = ParticleSystem::SimulationSpace::World;
  // This step runs with the emitter at the origin, which gives the next one a place to measure the
  // move from.
  ps->Simulate(0.016f);
  ps->transform()->position({2, 0, 0});
  ps->Simulate(0.016f);
  // Two units at 5 particles a unit make 10, one every 0.2 units: the first at x = 0.2, the last
  // at the emitter's new place, x = 2.
  ASSERT_EQ(ps->particles().size(), 10u);
  EXPECT_NEAR(ps->particles().front().position.x, 0.2f, 1e-4f);
  EXPECT_NEAR(ps->particles().back().position.x, 2.0f, 1e-4f);
  ps->rateOverDistanceMultiplier = 0.0f;
  ps->transform()->position({4, 0, 0});
  ps->Simulate(0.016f);
  // The emitter moved another 2 units, but 5 x 0 owes nothing, so the count stays at 10.
  EXPECT_EQ(ps->particles().size(), 10u);
  EXPECT_NEAR(ps->WorldPositionOf(ps->particles().back()).x, 2.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, ParticlesFlyOutAtTheStartSpeedTheSameWayEveryRun) {
  // Every run makes a new system, which starts from the same seed; running one system twice would
  // go on with its random sequence and give other particles.
  auto run = [this] {
    ParticleSystem* ps = Make();
    ps->rateOverTime(0.0f);
    ps->bursts = {{0.0f, 6}};
    ps->startSpeed = 2.0f;
    ps->startColor(ParticleSystem::MinMaxGradient(Color(1, 0, 0, 1), Color(0, 0, 1, 1)));
    // The first step only fires the burst; the second carries the particles 0.5 s x 2 units a
    // second = 1 unit from the centre.
    ps->Simulate(0.5f);
    ps->Simulate(0.5f);
    // A copy is needed, as particles() returns a reference to the system's own list.
    std::vector<ParticleSystem::Particle> out = ps->particles();
    ps->gameObject()->SetActive(false);
    return out;
  };
  const auto first = run(), second = run();
  ASSERT_EQ(first.size(), 6u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_NEAR(first[i].position.magnitude(), 1.0f, 1e-4f) << "half a second at 2 units a second";
    EXPECT_EQ(first[i].position, second[i].position);
    EXPECT_EQ(first[i].color, second[i].color);
    // Going from red to blue, r falls by as much as b rises, so every mix of the two sums to 1.
    EXPECT_NEAR(first[i].color.r + first[i].color.b, 1.0f, 1e-5f) << "a pick between the two colours";
  }
  // The start speed's multiplier scales the speed particles are born with.
  ParticleSystem* faster = Make();
  faster->rateOverTime(0.0f);
  faster->bursts = {{0.0f, 3}};
  faster->startSpeed = 2.0f;
  faster->startSpeedMultiplier = 1.5f;
  faster->Simulate(0.5f);
  faster->Simulate(0.5f);
  ASSERT_EQ(faster->particles().size(), 3u);
  // 2 x 1.5 = 3 units a second over the 0.5 s of the second step gives 1.5 units.
  for (const auto& p : faster->particles()) EXPECT_NEAR(p.position.magnitude(), 1.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, ColourOverLifetimeFadesAParticleTimesTheMaterialColour) {
  ParticleSystem* ps = Make();
  ps->materialColor(Color(1, 0.5f, 1, 1));
  ps->colorOverLifetimeEnabled = true;
  ps->colorOverLifetime.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
  // The particle is made by hand, as ColorOf needs only its colour, age and lifetime and no
  // emission.
  ParticleSystem::Particle p;
  p.lifetime = 2.0f;
  p.age = 0.5f;
  const Color c = ps->ColorOf(p);
  // An age of 0.5 s in a life of 2 s is a quarter of the way, where alpha falling from 1 to 0
  // stands at 0.75. Green is the white particle's 1 times the material's 0.5.
  EXPECT_FLOAT_EQ(c.a, 0.75f);
  EXPECT_FLOAT_EQ(c.g, 0.5f);
}

// The values checked below all differ from the defaults of a new system, so a field the template
// failed to set would show.
TEST_F(ParticleSystemTest, TemplatesSetTheEmission) {
  std::string error;
  auto tpl = ObjectTemplate::Parse("fx", R"(
name: Fx
components:
  - type: ParticleSystem
    fields:
      playOnAwake: false
      looping: false
      duration: 1
      rateOverTime: 0
      rateOverDistance: 12
      bursts: [{time: 0, count: 16}]
      startSpeed: 150
      startSize: 14
      startLifetime: 0.45
      simulationSpace: World
      startColor: {mode: TwoColors, colorMin: [1, 0.9, 0.5, 1], colorMax: [1, 1, 1, 0.8]}
      colorOverLifetimeEnabled: true
      colorOverLifetime: {alphaKeys: [{alpha: 1, time: 0}, {alpha: 0, time: 1}]}
)",
                                   "fx.yaml", error);
  ASSERT_TRUE(tpl) << error;
  auto* ps = tpl->Instantiate()->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_FALSE(ps->playOnAwake);
  EXPECT_FALSE(ps->looping);
  // Asserted rather than expected, because the next line indexes the list.
  ASSERT_EQ(ps->bursts.size(), 1u);
  EXPECT_EQ(ps->bursts[0].count, 16);
  EXPECT_EQ(ps->rateOverDistance, 12.0f);
  EXPECT_EQ(ps->startSpeed, 150.0f);
  EXPECT_EQ(ps->startSize(), 14.0f);
  EXPECT_EQ(ps->startLifetime(), 0.45f);
  EXPECT_EQ(ps->simulationSpace, ParticleSystem::SimulationSpace::World);
  EXPECT_EQ(ps->startColor().mode, ParticleSystem::MinMaxGradient::Mode::TwoColors);
  EXPECT_EQ(ps->startColor().colorMax, Color(1, 1, 1, 0.8f));
  EXPECT_TRUE(ps->colorOverLifetimeEnabled);
  EXPECT_EQ(ps->colorOverLifetime.alphaKeys.size(), 2u);
}

// A system shaped by a renderer's mesh starts each particle on that mesh where the renderer
// draws it: at a vertex, or on a triangle of it; without a mesh it keeps its own shape.
TEST_F(ParticleSystemTest, ARenderersMeshShapesWhereParticlesStart) {
  GameObject* weapon = GameObject::Create("Weapon");
  weapon->transform()->position(Vector3(10.0f, 0.0f, 0.0f));
  auto* renderer = weapon->AddComponent<MeshRenderer>();
  auto mesh = std::make_shared<Mesh>();
  // A right triangle in the x-y plane with its corners at (0, 0), (2, 0) and (0, 2), so a point
  // lies on it when x and y are not negative and x + y is at most 2.
  mesh->SetVertices({Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0)});
  mesh->SetTriangles({0, 1, 2});
  struct Case {
    const char* what;
    ParticleSystem::MeshShapeType type;
    bool withMesh;
  };
  for (const Case& c : {Case{"vertices", ParticleSystem::MeshShapeType::Vertex, true},
                        Case{"triangles", ParticleSystem::MeshShapeType::Triangle, true},
                        Case{"no mesh", ParticleSystem::MeshShapeType::Vertex, false}}) {
    SCOPED_TRACE(c.what);
    ParticleSystem* ps = Make(c.what);
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->bursts = {{0.0f, 12}};
    ps->startLifetime(5.0f);
    ps->shape.shapeType = ParticleSystem::ShapeType::MeshRenderer;
    ps->shape.renderer = Ref<Renderer>(renderer);
    ps->shape.meshShapeType = c.type;
    if (c.withMesh) ps->shape.mesh = mesh;
    // A step of no length still fires the burst at time 0, while the default steady rate adds
    // nothing and no particle has flown from its start.
    ps->Simulate(0.0f);
    ASSERT_EQ(ps->particles().size(), 12u);
    for (const auto& p : ps->particles()) {
      const Vector3 at = ps->WorldPositionOf(p);
      if (!c.withMesh) {
        // The system stands at the origin and the renderer at x = 10, so x tells which of the two
        // places was used.
        EXPECT_LT(std::abs(at.x), 1e-3f) << "at the system's own place";
        continue;
      }
      // The weapon is only moved, not turned or scaled, so taking off its position gives the
      // mesh's own coordinates.
      const Vector3 local = at - Vector3(10.0f, 0.0f, 0.0f);
      EXPECT_NEAR(local.z, 0.0f, 1e-4f);
      EXPECT_GE(local.x, -1e-4f);
      EXPECT_GE(local.y, -1e-4f);
      EXPECT_LE(local.x + local.y, 2.0f + 1e-4f) << "on the triangle";
      if (c.type == ParticleSystem::MeshShapeType::Vertex) {
        // This alone would also accept (2, 2), which is no vertex; the sum check above rules that
        // point out.
        const bool corner = (std::abs(local.x) < 1e-4f || std::abs(local.x - 2.0f) < 1e-4f) &&
                            (std::abs(local.y) < 1e-4f || std::abs(local.y - 2.0f) < 1e-4f);
        EXPECT_TRUE(corner) << local.x << ", " << local.y;
      }
    }
  }
}

}  // namespace
}  // namespace engine
