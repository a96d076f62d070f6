// The software device's triangles: a camera drawing a battle-sized scene (a 24 × 16 ground and
// twelve units with their weapons, shaded by a sun) into a 1920 × 1080 picture (target under
// 20 ms), a crowd of 500 lit cubes into the same picture (target under 40 ms), and the
// see-through effects over a battle: 40 line renderers and 2000 particles (target under 10 ms),
// a ground of 800 textured triangles read through its material's main texture (target under
// 20 ms), and twelve skinned unit bodies seen close up, each wearing a face with a shut eye, an
// eye looking aside and a mouth shape over it (target under 20 ms).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextureLookup.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace {

// Gives the mesh benchmarks one view and one light. Callers reset the engine first, then add their
// own shapes, and may move the returned camera.
engine::Camera* BenchMeshCamera() {
  engine::Screen::SetResolution(1920, 1080);
  auto* cam = engine::GameObject::Create("Eye")->AddComponent<engine::Camera>();
  cam->clearFlags(engine::CameraClearFlags::SolidColor);
  // Standing 11 up and 11 back with a 45 degree downward pitch aims the camera at the origin,
  // where the scenes are centred.
  cam->transform()->position({0, 11, -11});
  cam->transform()->eulerAngles({45, 0, 0});
  auto* sun = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
  sun->transform()->eulerAngles({50, -30, 0});
  return cam;
}

// The one string both names the object and selects the primitive its filter draws, so it has to be
// a primitive's name such as "Cube". Every call makes a separate object with its own filter and
// renderer.
void BenchMeshShape(const char* shape, engine::Vector3 at, engine::Vector3 scale, engine::Color color) {
  engine::GameObject* go = engine::GameObject::Create(shape);
  go->transform()->position(at);
  go->transform()->localScale(scale);
  go->AddComponent<engine::MeshFilter>()->primitive = shape;
  go->AddComponent<engine::MeshRenderer>()->color(color);
}

}  // namespace

// Draws 25 renderers: the ground, twelve bodies and twelve weapons. Building them is outside the
// loop, so only the camera's rendering is timed.
static void BM_DrawBattleScene(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Camera* cam = BenchMeshCamera();
  // The plane primitive is 10 units a side, so these scales give the 24 by 16 ground.
  BenchMeshShape("Plane", {0, 0, 0}, {2.4f, 1, 1.6f}, engine::Color(0.45f, 0.62f, 0.33f, 1));
  for (int i = 0; i < 12; ++i) {
    // Two rows of six: i = 7 gives x = -3 and z = 3, while i = 1 has the same x at z = -2.
    const float x = static_cast<float>(i % 6) * 2.0f - 5.0f, z = i < 6 ? -2.0f : 3.0f;
    // A capsule is 2 units tall, so a scale of 0.9 with its centre at 0.9 stands it on the ground.
    // Its radius becomes 0.4, which leaves the weapon at 0.55 just clear of the body.
    BenchMeshShape("Capsule", {x, 0.9f, z}, {0.8f, 0.9f, 0.8f}, engine::Color(0.8f, 0.3f, 0.2f, 1));
    BenchMeshShape("Cube", {x + 0.55f, 0.95f, z}, {0.08f, 1.0f, 0.16f}, engine::Color(0.76f, 0.78f, 0.82f, 1));
  }
  engine::RenderPipeline::PixelScope pixels;
  for (auto _ : state) {
    engine::RenderPipeline::RenderCamera(*cam);
    benchmark::DoNotOptimize(engine::ScreenBuffer::Get().pixels().data());
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DrawBattleScene)->Unit(benchmark::kMillisecond);

static void BM_DrawFiveHundredCubes(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Camera* cam = BenchMeshCamera();
  // The cubes stand in 25 columns and 20 rows, from (-10, -8) to (9.2, 7.2) in x and z. A step of
  // 0.8 leaves gaps of 0.2 between them, and a height of 0.3, half a side, rests them on y = 0.
  // Red rises from 0.2 to 0.699, so no two cubes share a colour.
  for (int i = 0; i < 500; ++i)
    BenchMeshShape("Cube", {static_cast<float>(i % 25) * 0.8f - 10.0f, 0.3f, static_cast<float>(i / 25) * 0.8f - 8.0f},
                   {0.6f, 0.6f, 0.6f}, engine::Color(0.2f + 0.001f * static_cast<float>(i), 0.5f, 0.8f, 1));
  engine::RenderPipeline::PixelScope pixels;
  for (auto _ : state) {
    engine::RenderPipeline::RenderCamera(*cam);
    benchmark::DoNotOptimize(engine::ScreenBuffer::Get().pixels().data());
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DrawFiveHundredCubes)->Unit(benchmark::kMillisecond);

static void BM_DrawLinesAndParticles(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Camera* cam = BenchMeshCamera();
  BenchMeshShape("Plane", {0, 0, 0}, {2.4f, 1, 1.6f}, engine::Color(0.45f, 0.62f, 0.33f, 1));
  // Lines run across the ground from z = -8 to z = 7.6. Four points make three segments each, 120
  // in all, and an alpha of 0.7 makes them blend over the ground.
  for (int i = 0; i < 40; ++i) {
    auto* line = engine::GameObject::Create("Line")->AddComponent<engine::LineRenderer>();
    const float z = static_cast<float>(i) * 0.4f - 8.0f;
    line->positions = {{-10, 0.2f, z}, {-3, 1.0f, z + 0.5f}, {3, 1.0f, z - 0.5f}, {10, 0.2f, z}};
    line->widthMultiplier = 0.15f;
    line->color(engine::Color(1, 0.95f, 0.5f, 0.7f));
  }
  for (int i = 0; i < 10; ++i) {
    auto* ps = engine::GameObject::Create("Burst")->AddComponent<engine::ParticleSystem>();
    ps->transform()->position({static_cast<float>(i) * 2.0f - 9.0f, 1.0f, 0.0f});
    // With no steady rate, only the burst at time 0 emits: 200 particles from each of the ten
    // systems.
    ps->rateOverTime(0.0f);
    ps->bursts = {{0.0f, 200}};
    ps->startSpeed = 1.5f;
    ps->startSize(0.2f);
    ps->startColor(engine::ParticleSystem::MinMaxGradient(engine::Color(1, 1, 1, 0.8f)));
    // Runs after the settings above so that the burst uses them. At speed 1.5 the particles have
    // spread about 0.45 units by 0.3 seconds. The loop makes no further Simulate call, so this
    // cost stays out of the timing.
    ps->Simulate(0.3f);
  }
  engine::RenderPipeline::PixelScope pixels;
  for (auto _ : state) {
    engine::RenderPipeline::RenderCamera(*cam);
    benchmark::DoNotOptimize(engine::ScreenBuffer::Get().pixels().data());
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DrawLinesAndParticles)->Unit(benchmark::kMillisecond);

static void BM_DrawTexturedGround(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Camera* cam = BenchMeshCamera();
  auto texture = std::make_shared<engine::Texture2D>(256, 256);
  // This name is the link between texture and material: the texture is registered under it, and
  // the material below stores only the string. Change both together.
  texture->name("bench_ground");
  // Integer division makes 32-texel squares, eight each way. Texel (40, 10) gives 1 + 0, which is
  // odd, so it takes the darker green.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      texture->SetPixel(x, y, ((x / 32 + y / 32) % 2) ? engine::Color(0.4f, 0.6f, 0.3f, 1) : engine::Color(0.5f, 0.7f, 0.35f, 1));
  texture->Apply();
  engine::TextureLookup::Register(texture);
  auto mesh = std::make_shared<engine::Mesh>();
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<int32_t> triangles;
  constexpr int kCells = 20;
  // Both loops include kCells because 20 cells need 21 vertices along a side, 441 in all. They
  // span x from -12 to 12 and z from -8 to 8.
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) {
      vertices.push_back({static_cast<float>(i) * 1.2f - 12.0f, 0.0f, static_cast<float>(j) * 0.8f - 8.0f});
      // Coordinates run from 0 to 4, so the texture repeats four times each way. The cast comes
      // before the division, as integers would give 0 for every i below 20.
      uv.push_back({static_cast<float>(i) / kCells * 4.0f, static_cast<float>(j) / kCells * 4.0f});
    }
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      // A row holds kCells + 1 vertices, so that is the stride. For j = 1, i = 2, a is 23 and the
      // triangles are 23, 24, 45 and 23, 45, 44, sharing the diagonal from 23 to 45.
      const int a = j * (kCells + 1) + i;
      triangles.insert(triangles.end(), {a, a + 1, a + kCells + 2, a, a + kCells + 2, a + kCells + 1});
    }
  mesh->SetVertices(vertices);
  mesh->SetUVs(uv);
  mesh->SetTriangles(triangles);
  engine::GameObject* ground = engine::GameObject::Create("Ground");
  ground->AddComponent<engine::MeshFilter>()->mesh = mesh;
  auto material = std::make_shared<engine::Material>();
  material->SetTexture(engine::Material::kMainTex, "bench_ground");
  ground->AddComponent<engine::MeshRenderer>()->sharedMaterial(material);
  engine::RenderPipeline::PixelScope pixels;
  for (auto _ : state) {
    engine::RenderPipeline::RenderCamera(*cam);
    benchmark::DoNotOptimize(engine::ScreenBuffer::Get().pixels().data());
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DrawTexturedGround)->Unit(benchmark::kMillisecond);

static void BM_DrawSkinnedFaces(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Camera* cam = BenchMeshCamera();
  // Replaces the helper's high view with a close one; its resolution, clear mode and sun still
  // apply.
  cam->transform()->position({0, 1.5f, -4});
  cam->transform()->eulerAngles({10, 0, 0});
  // Builds a named checker of 8-texel squares, where the even squares have their red halved. The
  // face colour's 0.98 becomes 0.49 there, so the texture is not one flat colour.
  auto filled = [](const char* name, int side, engine::Color c) {
    auto t = std::make_shared<engine::Texture2D>(side, side);
    t->name(name);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) t->SetPixel(x, y, (x / 8 + y / 8) % 2 ? c : engine::Color(c.r * 0.5f, c.g, c.b, c.a));
    t->Apply();
    return std::shared_ptr<const engine::Texture2D>(t);
  };
  const std::shared_ptr<const engine::Texture2D> textures[] = {
      filled("bench_face", 128, engine::Color(0.98f, 0.84f, 0.72f, 1)), filled("bench_skin", 128, engine::Color(0.98f, 0.84f, 0.72f, 1)),
      filled("bench_shut", 128, engine::Color(0.2f, 0.2f, 0.3f, 1)), filled("bench_mouth", 64, engine::Color(0.7f, 0.3f, 0.3f, 1))};
  // The materials below refer to these textures by name, so they are registered before anything is
  // drawn.
  for (const auto& t : textures) engine::TextureLookup::Register(t);
  // A capsule bound to two bones, its upper half following the second.
  auto mesh = engine::Mesh::CreatePrimitive("Capsule");
  std::vector<engine::BoneWeight> weights;
  // Weights are pushed in vertex order, since entry n belongs to vertex n. The capsule's y runs
  // from -1 to 1, which maps to 0 to 1: at y = 0.5 the second bone gets 0.75 and the first 0.25.
  // Each pair sums to 1, and the last two slots carry no weight.
  for (const engine::Vector3& v : mesh->vertices()) {
    engine::BoneWeight w;
    w.boneIndex = {0, 1, 0, 0};
    const float up = std::clamp(v.y * 0.5f + 0.5f, 0.0f, 1.0f);
    w.weight = {1.0f - up, up, 0.0f, 0.0f};
    weights.push_back(w);
  }
  mesh->SetBoneWeights(weights);
  // One bind pose per bone, in the order of the bones list. Being identity, they leave vertices in
  // mesh space, so the bones' own transforms place and scale each body.
  mesh->SetBindposes({engine::Matrix4x4::identity(), engine::Matrix4x4::identity()});
  for (int i = 0; i < 12; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Unit");
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    r->color(engine::Color(0.8f, 0.3f, 0.25f, 1));
    engine::Transform* root = engine::GameObject::Create("Root")->transform();
    engine::Transform* head = engine::GameObject::Create("Head")->transform();
    // Units stand in two rows of six: i = 8 gives x = -0.55 and y = 2.2. The root is placed before
    // the head, whose position is computed from it.
    root->position({static_cast<float>(i % 6) * 1.1f - 2.75f, static_cast<float>(i / 6) * 2.2f, 0.0f});
    root->localScale({0.8f, 0.9f, 0.8f});
    // Both bones have the same scale, so this sideways shift is all that bends the body: the top
    // moves by the full 0.05, a vertex weighted half and half by 0.025.
    head->position(root->position() + engine::Vector3{0.05f, 0.0f, 0.0f});
    head->localScale({0.8f, 0.9f, 0.8f});
    r->bones = {engine::Ref<engine::Transform>(root), engine::Ref<engine::Transform>(head)};
    // Each unit gets its own material, while the mesh and the registered textures are shared by
    // all twelve.
    auto m = std::make_shared<engine::Material>();
    m->EnableKeyword("useFaceTex_ON");
    m->SetTexture("_FaceTex", "bench_face");
    // With coordinates taken as uv times scale plus offset, the face texture's 0 to 1 range covers
    // u from about 0.64 to 0.86 and v from about 0.58 to 0.92, a small patch of the body.
    m->SetTextureScale("_FaceTex", {4.545f, 2.941f});
    m->SetTextureOffset("_FaceTex", {-2.909f, -1.706f});
    m->SetTexture("_RemoveFaceTex", "bench_skin");
    m->EnableKeyword("LeftEyeOverride");
    m->SetTexture("_LeftEyeTex", "bench_shut");
    m->EnableKeyword("faceEyeDynamic_ON");
    m->SetVector("_RightEyePosScale", engine::Vector4(0.03f, 0.01f, 0, 0));
    m->SetVector("_CloseEyeUVScaleTransform", engine::Vector4(1, 1.4f, 0, 0));
    m->EnableKeyword("MouthOverride");
    m->SetTexture("_MouthTex", "bench_mouth");
    // By the same sum the mouth texture fills about 0.44 to 0.56 across and 0.245 to 0.295 up.
    // Scale and offset have to change together, or the patch moves as well as resizing.
    m->SetTextureScale("_MouthTex", {8.3f, 20});
    m->SetTextureOffset("_MouthTex", {-3.65f, -4.9f});
    m->SetFloat("_MouthUV_X_Offset", 0.02f);
    r->sharedMaterial(m);
  }
  engine::RenderPipeline::PixelScope pixels;
  for (auto _ : state) {
    engine::RenderPipeline::RenderCamera(*cam);
    benchmark::DoNotOptimize(engine::ScreenBuffer::Get().pixels().data());
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DrawSkinnedFaces)->Unit(benchmark::kMillisecond);
