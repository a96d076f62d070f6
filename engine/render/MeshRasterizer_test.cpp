/*
 * Checks how triangles end up in a picture, mostly by building a small scene, running one frame
 * and reading single pixels back. The fixture sets a 100 by 100 screen and offers a camera ten
 * units before the origin, and the expected pixel positions follow from those two choices. Drawing
 * goes through one helper that requests pixels, steps the engine and hands back the shared screen
 * buffer, so a scene has to be complete before it is called. Some checks go around the pipeline
 * and call the rasterizer directly or inspect meshes and templates. The face tests extend the
 * fixture with an orthographic camera and one material that they reset per case.
 */
#include "engine/render/MeshRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/CameraProjectionMatrix.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureLookup.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/object/RectTransform.h"

namespace engine {
namespace {

class MeshRasterizerTest : public testing::EngineFixture {
 protected:
  // The base fixture is set up first, so the engine is ready before the screen is given its size.
  void SetUp() override {
    EngineFixture::SetUp();
    // A square picture gives an aspect of 1, so a world unit spans as many pixels across as up.
    // The pixel numbers in the tests are worked out for this size and would move with another one.
    Screen::SetResolution(100, 100);
  }
  // A perspective camera ten units in front of the origin, looking along +z, clearing to black.
  Camera* MakeCamera() {
    auto* cam = GameObject::Create("Eye")->AddComponent<Camera>();
    // With a half-angle tangent of 0.577, the default in CameraView, half the picture spans 5.77
    // units at z = 0. One unit is then about 8.7 pixels there, and more on surfaces nearer to the
    // eye.
    cam->transform()->position({0, 0, -10});
    cam->clearFlags(CameraClearFlags::SolidColor);
    // The alpha of 1 matters: tests compare untouched pixels exactly with {0, 0, 0, 255}.
    cam->backgroundColor(Color(0, 0, 0, 1));
    return cam;
  }
  // Names a built-in shape on the filter instead of handing it a mesh. The scale multiplies the
  // shape's own size: a Cube at scale 2 reaches 1 unit from its centre, a Plane at scale 10
  // reaches 50.
  MeshRenderer* MakeShape(const char* name, const char* shape, Vector3 at, Vector3 scale, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    go->transform()->localScale(scale);
    go->AddComponent<MeshFilter>()->primitive = shape;
    auto* r = go->AddComponent<MeshRenderer>();
    r->color(color);
    return r;
  }
  // At zero angles the light shines along +z, so it meets a face that looks towards -z head on; a
  // turn of 180 degrees about y makes it shine on the back of that face.
  Light* MakeLight(Vector3 euler, float intensity = 1.0f) {
    GameObject* go = GameObject::Create("Sun");
    go->transform()->eulerAngles(euler);
    auto* light = go->AddComponent<Light>();
    light->intensity(intensity);
    return light;
  }
  // Pixels have to be requested before the step, since a frame nobody asked to read leaves the
  // picture unfilled. The result refers to the one screen buffer, which the next call draws over;
  // a test that compares two frames must copy the first.
  const PixelBuffer& Draw() {
    RenderPipeline::RequestPixels();
    Step();
    return ScreenBuffer::Get();
  }
};

// The near cube's front face is 9 units away and covers about pixels 40 to 60; the far cube's is
// 11 away and covers about 26 to 74. Pixel (50, 50) therefore lies on both and (50, 68) on the far
// one alone, whichever was drawn last.
TEST_F(MeshRasterizerTest, TheNearerSurfaceCoversTheFartherWhicheverDrawsFirst) {
  MakeCamera();
  // Made in both orders: the renderers are drawn in the order they are found.
  for (bool nearFirst : {true, false}) {
    // Both cubes hang under one parent, so destroying it removes the pair. The step after that
    // completes the removal before the other order is built; otherwise the first pair could still
    // be in the picture.
    GameObject* scene = GameObject::Create("Scene");
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    if (nearFirst) {
      a = MakeShape("Near", "Cube", {0, 0, 0}, {2, 2, 2}, Color(1, 0, 0, 1));
      b = MakeShape("Far", "Cube", {0, 0, 4}, {6, 6, 6}, Color(0, 1, 0, 1));
    } else {
      b = MakeShape("Far", "Cube", {0, 0, 4}, {6, 6, 6}, Color(0, 1, 0, 1));
      a = MakeShape("Near", "Cube", {0, 0, 0}, {2, 2, 2}, Color(1, 0, 0, 1));
    }
    a->transform()->SetParent(scene->transform());
    b->transform()->SetParent(scene->transform());
    const PixelBuffer& px = Draw();
    const Color32 centre = px.Get(50, 50), edge = px.Get(50, 68);
    EXPECT_GT(centre.r, 0) << "near first " << nearFirst;
    EXPECT_EQ(centre.g, 0) << "the far cube stays hidden behind the near one";
    EXPECT_GT(edge.g, 0) << "the far cube shows around the near one";
    EXPECT_EQ(edge.r, 0);
    EXPECT_EQ(px.Get(2, 2), (Color32{0, 0, 0, 255})) << "outside both the clear stays";
    GameObject::Destroy(scene);
    Step();
  }
}

// The wall is white, so the red channel reads the shade directly as a share of 255, and equal red
// and blue show that the light adds no tint of its own.
TEST_F(MeshRasterizerTest, EachTriangleIsShadedByTheMainLight) {
  MakeCamera();
  // A quad facing the camera: its side towards the eye faces -z.
  MakeShape("Wall", "Quad", {0, 0, 0}, {4, 4, 1}, Color(1, 1, 1, 1));
  struct Case {
    const char* what;
    bool light;
    Vector3 euler;
    float intensity;
    // Inclusive bounds of the red channel, wide enough to absorb rounding.
    int lo, hi;
  };
  // The ranges fit an ambient share of 0.35 with the remaining 0.65 scaled by intensity and the
  // cosine of the angle. From behind that leaves 0.35 × 255 = 89. At 60 degrees the cosine is 0.5,
  // giving 0.35 + 0.325 = 0.675, or 172; half the intensity head on gives the same number.
  const Case cases[] = {
      {"no light: lit from the eye", false, {}, 1.0f, 254, 255},
      {"a light shining straight at the face", true, {0, 0, 0}, 1.0f, 254, 255},
      {"a light from behind leaves the ambient share", true, {0, 180, 0}, 1.0f, 88, 90},
      {"a light at 60 degrees gives half its share", true, {0, 60, 0}, 1.0f, 170, 173},
      {"a dim light", true, {0, 0, 0}, 0.5f, 170, 173},
  };
  // A light made for one case is destroyed and a frame is run before the next, because a leftover
  // light could be taken as the main one and shade the following case.
  for (const Case& c : cases) {
    GameObject* lightObject = nullptr;
    if (c.light) lightObject = MakeLight(c.euler, c.intensity)->gameObject();
    const Color32 p = Draw().Get(50, 50);
    EXPECT_GE(p.r, c.lo) << c.what;
    EXPECT_LE(p.r, c.hi) << c.what;
    EXPECT_EQ(p.r, p.b) << c.what;
    if (lightObject) GameObject::Destroy(lightObject);
    Step();
  }
}

// The floor reaches 50 units both ahead of and behind an eye 2 units above it, so its triangles
// cross the camera's plane, where dividing by the distance breaks down. Row 40 looks down by about
// 0.11 units per unit ahead and meets the floor some 18 units away; row 50 has its centre just
// above the horizon and meets nothing.
TEST_F(MeshRasterizerTest, AGroundReachingBehindTheCameraIsCutAtTheNearPlane) {
  Camera* cam = MakeCamera();
  cam->transform()->position({0, 2, 0});
  // A floor from far behind the eye to far ahead of it.
  MakeShape("Floor", "Plane", {0, 0, 0}, {10, 1, 10}, Color(0, 1, 0, 1));
  const PixelBuffer& px = Draw();
  EXPECT_GT(px.Get(50, 5).g, 0) << "the floor fills the bottom of the picture";
  EXPECT_EQ(px.Get(50, 95), (Color32{0, 0, 0, 255})) << "the sky above the horizon stays clear";
  EXPECT_EQ(px.Get(50, 50).g, 0) << "the horizon is at the picture's middle row";
  EXPECT_GT(px.Get(50, 40).g, 0);
}

// An oblique projection cuts the picture at its plane (a mirror's floor) and keeps the lens's
// framing; the lens's own projection cuts nothing but the near distance. Its near plane is the
// plane given (up to scale), the lens's lies at the near clip distance.
TEST_F(MeshRasterizerTest, AnObliqueProjectionCutsAtItsPlaneAndKeepsTheFraming) {
  // The plane tests use ratios because a plane keeps its meaning when all four numbers are scaled.
  // The lens's plane is z - near >= 0 in camera space, so w / z is minus the near distance.
  Camera* cam = MakeCamera();
  MakeShape("Block", "Cube", {0, 0, 0}, {4, 4, 4}, Color(0, 1, 0, 1));
  const Vector4 lensNear = CameraProjectionMatrix::NearPlane(CameraProjectionMatrix::Get(*cam));
  EXPECT_NEAR(lensNear.w / lensNear.z, -cam->nearClipPlane(), 1e-4f);
  EXPECT_FLOAT_EQ(lensNear.x, 0.0f);
  EXPECT_FLOAT_EQ(lensNear.y, 0.0f);

  const Vector4 above{0.0f, 1.0f, 0.0f, -0.5f};  // kept where camera-space y >= 0.5
  // The oblique matrix is worked out while the camera still has its own projection, which is then
  // read again for the comparison. Rows 0 and 1 place a point across and up the picture, so they
  // must match for the framing to stay the same.
  const Matrix4x4 oblique = CameraProjectionMatrix::CalculateObliqueMatrix(*cam, above);
  const Matrix4x4 lens = CameraProjectionMatrix::Get(*cam);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(oblique(row, col), lens(row, col)) << "the framing stays";
  CameraProjectionMatrix::Set(*cam, oblique);
  // The near plane is read back out of the stored matrix. It is dereferenced without a check,
  // which relies on Set having just given the camera a custom projection. A positive y comes
  // first, since dividing by a negative one would hide a plane facing the wrong way.
  const Vector4 cut = *CameraProjectionMatrix::CustomNearPlane(*cam);
  ASSERT_GT(cut.y, 0.0f);
  EXPECT_NEAR(cut.x / cut.y, 0.0f, 1e-5f);
  EXPECT_NEAR(cut.z / cut.y, 0.0f, 1e-5f);
  EXPECT_NEAR(cut.w / cut.y, -0.5f, 1e-5f);

  // The block's front face is 8 units away, where the height 0.5 lands near row 55. Row 60 is
  // about 0.97 units up and is kept, while row 40 lies below the eye and is cut.
  const PixelBuffer& px = Draw();
  EXPECT_GT(px.Get(50, 60).g, 0) << "above the plane the block shows";
  EXPECT_EQ(px.Get(50, 40), (Color32{0, 0, 0, 255})) << "below it nothing is drawn";

  // Row 40 is read again after the reset, so the same pixel shows both the cut and its absence.
  CameraProjectionMatrix::Reset(*cam);
  EXPECT_FALSE(CameraProjectionMatrix::HasCustom(*cam));
  EXPECT_GT(Draw().Get(50, 40).g, 0) << "the lens's projection cuts nothing there";
}

// Goes through what a renderer can have to draw, in turn: nothing at all, a box set by hand, and a
// mesh, which takes the place of the box as soon as it has triangles.
TEST_F(MeshRasterizerTest, APlaceholderWithoutTrianglesIsDrawnAsItsBoxAndBadIndicesAreSkipped) {
  MakeCamera();
  GameObject* model = GameObject::Create("Model");
  auto* body = model->AddComponent<MeshRenderer>();
  body->color(Color(0, 0, 1, 1));
  EXPECT_EQ(Draw().Get(50, 50), (Color32{0, 0, 0, 255})) << "no mesh and no box: nothing";
  // A box of size 2 has its front face 9 units away and reaches about 10 pixels from the middle,
  // so row 80 stays clear.
  body->localBounds({{0, 0, 0}, {2, 2, 2}});
  EXPECT_GT(Draw().Get(50, 50).b, 0) << "the box stands for the model";
  EXPECT_EQ(Draw().Get(50, 80), (Color32{0, 0, 0, 255})) << "and only as large as it is";
  // A mesh whose triangles point past its vertices draws only its good ones, instead of the box.
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-3, -3, 0}, {3, -3, 0}, {0, 3, 0}});
  // With three vertices the valid indices are 0 to 2. The first triangle names 7 and the last
  // names -1, and the good one sits between them, so skipping a bad triangle must neither stop the
  // drawing nor shift the groups of three.
  mesh->SetTriangles({0, 1, 7, 0, 1, 2, -1, 0, 1});
  model->AddComponent<MeshFilter>()->mesh = mesh;
  const PixelBuffer& px = Draw();
  EXPECT_GT(px.Get(50, 30).b, 0) << "the good triangle is drawn";
  EXPECT_EQ(px.Get(50, 75), (Color32{0, 0, 0, 255})) << "above its tip nothing";
}

// Blended surfaces leave the depth alone, so nothing but their drawing order decides which colour
// dominates. The sorting order is compared first, and the distance settles equal orders.
TEST_F(MeshRasterizerTest, SeeThroughMeshesBlendByTheirSortingOrdersThenFromTheFarthest) {
  MakeCamera();
  // Two half-transparent panels over each other: the last drawn shows the more.
  MeshRenderer* nearPanel = MakeShape("Near", "Cube", {0, 0, 0}, {8, 8, 0.1f}, Color(1, 0, 0, 0.5f));
  MeshRenderer* farPanel = MakeShape("Far", "Cube", {0, 0, 3}, {8, 8, 0.1f}, Color(0, 1, 0, 0.5f));
  struct Case {
    // The second case puts the farther panel last against its distance. In the third the order and
    // the distance agree.
    int32_t nearOrder, farOrder;
    bool nearOnTop;
    const char* what;
  };
  for (const Case& c : {Case{0, 0, true, "one order: the farther first"}, Case{0, 1, false, "the higher order last"},
                        Case{2, 1, true, "the higher order last, nearer too"}}) {
    nearPanel->sortingOrder(c.nearOrder);
    farPanel->sortingOrder(c.farOrder);
    const Color32 p = Draw().Get(50, 50);
    // Just the stronger channel is compared, since which panel came last is the point and not the
    // exact mix.
    EXPECT_EQ(p.r > p.g, c.nearOnTop) << c.what << ": " << int{p.r} << " " << int{p.g};
  }
  // Opaque meshes keep to the depth test whatever their orders.
  nearPanel->color(Color(1, 0, 0, 1));
  // The last case left the near panel at order 2, so order 5 would put the far one on top if
  // orders counted for opaque surfaces. No green at all shows that the depth test decides.
  farPanel->color(Color(0, 1, 0, 1));
  farPanel->sortingOrder(5);
  const Color32 opaque = Draw().Get(50, 50);
  EXPECT_GT(opaque.r, 0);
  EXPECT_EQ(opaque.g, 0);
}

// With no light in the scene the panel is lit fully from the eye, so the product can be read
// straight from the pixel: red 1 × 0.5 × 1 and green 0.5 × 1 × 1 both give about 128, and blue 1 ×
// 1 × 0 gives 0.
TEST_F(MeshRasterizerTest, ColourIsTheRenderersTimesTheMaterialsAndTheVertexColours) {
  MakeCamera();
  GameObject* go = GameObject::Create("Panel");
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-4, -4, 0}, {-4, 4, 0}, {4, 4, 0}, {4, -4, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  mesh->SetColors({Color(1, 1, 0, 1), Color(1, 1, 0, 1), Color(1, 1, 0, 1), Color(1, 1, 0, 1)});
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto* r = go->AddComponent<MeshRenderer>();
  r->color(Color(1, 0.5f, 1, 1));
  auto material = std::make_shared<Material>("Tint");
  material->SetColor(Material::PropertyToID("_Color"), Color(0.5f, 1, 1, 1));
  r->sharedMaterial(material);
  const Color32 p = Draw().Get(50, 50);
  EXPECT_NEAR(p.r, 128, 1);
  EXPECT_NEAR(p.g, 128, 1);
  EXPECT_EQ(p.b, 0) << "the vertex colour has no blue";
  // Half transparent: blended over the clear and leaving the depth, so what lies behind still shows.
  r->color(Color(1, 1, 1, 0.5f));
  // The panel's vertex colours hold no blue, so blue at this pixel can come from the cube behind
  // alone. It would be missing if the half-transparent panel had written its depth and been drawn
  // first.
  MakeShape("Behind", "Cube", {0, 0, 6}, {20, 20, 1}, Color(0, 0, 1, 1));
  const Color32 q = Draw().Get(50, 50);
  EXPECT_GT(q.b, 0) << "the surface behind shows through";
  EXPECT_GT(q.r, 0);
}

// Asks for the tint directly, so neither a camera nor a mesh is needed. The colour's channels stay
// below 0.5, which keeps the doubled brightness at the trigger's peak under 1.
TEST_F(MeshRasterizerTest, AShieldAppearsFlaresAtATriggerAndFadesByItsProgressValues) {
  GameObject* go = GameObject::Create("Shield");
  auto* r = go->AddComponent<MeshRenderer>();
  r->color(Color(0.4f, 0.2f, 0.3f, 0.5f));
  auto material = std::make_shared<Material>("Shield");
  material->shaderName(MeshRasterizer::kShieldBlockShader);
  r->sharedMaterial(material);
  struct Case {
    float fadeIn, trigger, fadeOut;
    float brightness, alpha;  // of the renderer's colour
  };
  // Alpha is 0.5 × fade-in × (1 - fade-out), so {1, 0, 0.5} gives 0.25 and a finished fade-out
  // gives 0. The trigger changes brightness alone: at 0.5 red goes from 0.4 to 0.8, and at 1 it is
  // back at 0.4.
  for (const Case c : {Case{0, 0, 0, 1, 0}, Case{1, 0, 0, 1, 0.5f}, Case{0.5f, 0, 0, 1, 0.25f}, Case{1, 0.5f, 0, 2, 0.5f},
                       Case{1, 1, 0, 1, 0.5f}, Case{1, 0, 0.5f, 1, 0.25f}, Case{1, 0, 1, 1, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.fadeIn << " " << c.trigger << " " << c.fadeOut);
    // The renderer shares this material, so new values show in the next tint without assigning it
    // again.
    material->SetFloat("_FadeInT01", c.fadeIn);
    material->SetFloat("_TriggerT01", c.trigger);
    material->SetFloat("_FadeOutT01", c.fadeOut);
    const Color tint = MeshRasterizer::TintOf(*r);
    EXPECT_NEAR(tint.r, 0.4f * c.brightness, 1e-4f);
    EXPECT_NEAR(tint.g, 0.2f * c.brightness, 1e-4f);
    EXPECT_NEAR(tint.a, c.alpha, 1e-4f);
  }
}

// The panels lie edge to edge from x = -6 to 6, four units each. Pixels 27, 50 and 73 are about x
// = -2.6, 0.06 and 2.7, one on each panel.
TEST_F(MeshRasterizerTest, EachSubmeshDrawsWithItsMaterialSlotAndTheLastSlotServesTheRest) {
  MakeCamera();
  GameObject* go = GameObject::Create("Panels");
  // Three panels side by side, one submesh each.
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-6, -2, 0}, {-6, 2, 0}, {-2, 2, 0}, {-2, -2, 0}, {-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0},
                     {2, -2, 0}, {2, 2, 0}, {6, 2, 0}, {6, -2, 0}});
  for (int32_t s = 0; s < 3; ++s) {
    // The panels share no vertices: panel s owns the four starting at s × 4, so submesh 2 uses 8
    // to 11. Its indices count from the start of the whole mesh, not from the submesh.
    const int32_t b = s * 4;
    mesh->SetTriangles({b, b + 1, b + 2, b, b + 2, b + 3}, s);
  }
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto* r = go->AddComponent<MeshRenderer>();
  const auto tinted = [](Color c) {
    auto m = std::make_shared<Material>();
    m->SetColor(Material::PropertyToID("_Color"), c);
    return m;
  };
  struct Case {
    std::vector<std::shared_ptr<Material>> slots;
    Color32 left, middle, right;
  };
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, white{255, 255, 255, 255};
  // The first case has two slots for three submeshes, so submesh 2 falls back to slot 1 and comes
  // out green. An empty slot still counts as a slot: the last case ends in a null one, and submesh
  // 2 draws in the renderer's plain white instead of borrowing the green.
  const std::vector<Case> cases = {
      {{tinted(Color(1, 0, 0, 1)), tinted(Color(0, 1, 0, 1))}, red, green, green},
      {{tinted(Color(1, 0, 0, 1))}, red, red, red},
      {{}, white, white, white},
      {{nullptr, tinted(Color(0, 1, 0, 1)), nullptr}, white, green, white},
  };
  // No light: the camera's own direction lights the panels fully, so the colours come out as set.
  for (size_t i = 0; i < cases.size(); ++i) {
    r->sharedMaterials(cases[i].slots);
    const PixelBuffer& px = Draw();
    EXPECT_EQ(px.Get(27, 50), cases[i].left) << "case " << i;
    EXPECT_EQ(px.Get(50, 50), cases[i].middle) << "case " << i;
    EXPECT_EQ(px.Get(73, 50), cases[i].right) << "case " << i;
  }
}

// With two submeshes, slots 0 and 1 go to their own parts, and slots 2 and up draw submesh 1
// again. Such a pass lies at the same depth as the surface already there, so equal depth must not
// reject it, while the nearer bar must.
TEST_F(MeshRasterizerTest, MaterialsPastTheLastSubmeshDrawItAgainOverWhatItDrew) {
  MakeCamera();
  GameObject* go = GameObject::Create("Panels");
  // Two panels side by side, one submesh each.
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-4, -2, 0}, {-4, 2, 0}, {0, 2, 0}, {0, -2, 0}, {0, -2, 0}, {0, 2, 0}, {4, 2, 0}, {4, -2, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  mesh->SetTriangles({4, 5, 6, 4, 6, 7}, 1);
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto* r = go->AddComponent<MeshRenderer>();
  const auto tinted = [](Color c) {
    auto m = std::make_shared<Material>();
    m->SetColor(Material::PropertyToID("_Color"), c);
    return m;
  };
  // A blue bar standing in front of the right panel: a further pass stays behind it.
  MakeShape("Front", "Cube", {2, 0, -1}, {1, 10, 1}, Color(0, 0, 1, 1));
  struct Case {
    std::vector<std::shared_ptr<Material>> slots;
    Color32 left, right;
  };
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, white{255, 255, 255, 255}, pink{255, 127, 127, 255};
  // Pink is half-transparent red over white: red stays 255, and green and blue fall to half, 127.
  // In the last case the parts draw white and red, then green covers the right one and red covers
  // it again.
  const std::vector<Case> cases = {
      // An opaque further material covers the last part entirely, the first part is left alone.
      {{tinted(Color(1, 0, 0, 1)), nullptr, tinted(Color(0, 1, 0, 1))}, red, green},
      // A see-through one blends over the part's own colour.
      {{nullptr, nullptr, tinted(Color(1, 0, 0, 0.5f))}, white, pink},
      // Each further material draws in turn, the last on top.
      {{nullptr, tinted(Color(1, 0, 0, 1)), tinted(Color(0, 1, 0, 1)), tinted(Color(1, 0, 0, 1))}, white, red},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    r->sharedMaterials(cases[i].slots);
    const PixelBuffer& px = Draw();
    EXPECT_EQ(px.Get(30, 50), cases[i].left) << "case " << i;
    const Color32 right = px.Get(80, 50);
    EXPECT_NEAR(right.r, cases[i].right.r, 1) << "case " << i;
    EXPECT_NEAR(right.g, cases[i].right.g, 1) << "case " << i;
    EXPECT_NEAR(right.b, cases[i].right.b, 1) << "case " << i;
    const Color32 front = px.Get(70, 50);
    EXPECT_GT(front.b, 200) << "case " << i << ": the nearer bar stays over the further pass";
    EXPECT_EQ(front.r, 0) << "case " << i;
    EXPECT_EQ(front.g, 0) << "case " << i;
  }
}

// The cube covers about pixels 40 to 60. The canvas and the sprite are not meshes, so this checks
// that their drawing respects the cube's place in the scene both ways.
TEST_F(MeshRasterizerTest, MeshesCoverCanvasesAndSpritesBehindThemButNotThoseInFront) {
  Camera* cam = MakeCamera();
  MakeShape("Unit", "Cube", {0, 0, 0}, {2, 2, 2}, Color(1, 0, 0, 1));
  // A backdrop canvas of the camera over the whole screen.
  GameObject* backdrop = GameObject::CreateUI("Backdrop");
  auto* canvas = backdrop->AddComponent<Canvas>();
  canvas->renderMode(RenderMode::ScreenSpaceCamera);
  canvas->worldCamera(cam);
  GameObject* square = GameObject::CreateUI("Square", backdrop->transform());
  auto* rt = dynamic_cast<RectTransform*>(square->transform());
  ASSERT_TRUE(rt);
  // Anchors at opposite corners with no extra size stretch the square over its whole parent, so
  // the backdrop also reaches the corner pixel (5, 5).
  rt->anchorMin({0, 0});
  rt->anchorMax({1, 1});
  rt->sizeDelta({0, 0});
  square->AddComponent<Image>()->color(Color(0, 0, 1, 1));
  auto* behind = GameObject::Create("Behind")->AddComponent<SpriteRenderer>();
  // The sprite spans x = 0 to 2 at 13 units from the eye, about pixels 50 to 63. Pixel 50 is just
  // inside it, so an absence of green there means that the cube covered it.
  behind->transform()->position({1, 0, 3});
  behind->size({2, 2});
  behind->color(Color(0, 1, 0, 1));
  const PixelBuffer& px = Draw();
  EXPECT_GT(px.Get(50, 50).r, 0) << "the cube stays over the backdrop and the sprite behind it";
  EXPECT_EQ(px.Get(50, 50).g, 0);
  EXPECT_EQ(px.Get(50, 50).b, 0);
  EXPECT_EQ(px.Get(5, 5), (Color32{0, 0, 255, 255})) << "elsewhere the backdrop";
  behind->transform()->position({0, 0, -3});
  EXPECT_EQ(Draw().Get(50, 50), (Color32{0, 255, 0, 255})) << "a sprite in front of the cube covers it";
}

// A material's listed main texture shows over the mesh's coordinates, tinted by the mesh's
// colour, moved by the texture's offset; a see-through texel lets the background through, and a
// texture nobody listed leaves the flat colour.
TEST_F(MeshRasterizerTest, ADepthTargetKeepsTheDepthAColourPictureDrawsAndNoColour) {
  Camera* cam = MakeCamera();
  // Opaque cubes over each other, a half-transparent panel in front (it writes no depth) and a
  // quad whose lower half is see-through texels (only its upper half writes depth).
  MeshRenderer* nearCube = MakeShape("Near", "Cube", {0, 0, 0}, {2, 2, 2}, Color(1, 0, 0, 1));
  MeshRenderer* farCube = MakeShape("Far", "Cube", {1, 0, 4}, {6, 6, 6}, Color(0, 1, 0, 1));
  MeshRenderer* panel = MakeShape("Panel", "Cube", {-1, 0, -2}, {3, 3, 0.1f}, Color(0, 0, 1, 0.5f));
  auto texture = std::make_shared<Texture2D>(2, 2);
  texture->name("half");
  for (int32_t x = 0; x < 2; ++x) {
    // Row 1 is the upper half of the texture, as v runs upwards, and the mesh maps v from 0 at its
    // bottom to 1 at its top.
    texture->SetPixel(x, 1, Color(1, 1, 1, 1));
    texture->SetPixel(x, 0, Color(1, 1, 1, 0));
  }
  TextureLookup::Register(texture);
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  mesh->SetUVs(std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  GameObject* quadObject = GameObject::Create("Quad");
  quadObject->transform()->position({-3, 1, -1});
  quadObject->transform()->localScale({2, 2, 1});
  quadObject->AddComponent<MeshFilter>()->mesh = mesh;
  auto* quad = quadObject->AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>();
  material->SetTexture(Material::kMainTex, "half");
  quad->sharedMaterial(material);

  RenderTexture* rt = RenderTexture::GetTemporary(40, 30, 16, RenderTextureFormat::Depth);
  cam->targetTexture(rt);
  ASSERT_NE(rt->depthPlane(), nullptr);
  // This step runs without a request for pixels, so the target's depth plane exists but has not
  // been given a size.
  Step();
  EXPECT_EQ(rt->depthPlane()->width(), 0) << "nothing is kept until a picture is drawn";
  // The second position moves the near cube while the comparison buffer starts empty again, so
  // depth left in the target from the first frame would count as mismatches.
  for (const Vector3 nearAt : {Vector3{0, 0, 0}, Vector3{-2, -1, 1}}) {
    nearCube->transform()->position(nearAt);
    Draw();
    // The same renderers drawn in colour, opaque first, as the pipeline orders them.
    PixelBuffer colour(40, 30);
    DepthBuffer expected;
    // A new depth buffer has no rows until it is fitted, so this must come before any drawing into
    // it.
    expected.Fit(40, 30);
    const CameraView view = CameraView::Of(*cam, Rect(0, 0, 40, 30));
    // No light is passed, which changes the shade and not the depth. The panel comes last, as a
    // see-through surface is tested against the depth of the opaque ones.
    for (MeshRenderer* r : {nearCube, farCube, quad, panel}) MeshRasterizer::DrawRenderer(view, colour, expected, *r, nullptr);
    const DepthBuffer& drawn = *rt->depthPlane();
    ASSERT_EQ(drawn.width(), 40);
    ASSERT_EQ(drawn.height(), 30);
    int32_t covered = 0, mismatched = 0;
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        covered += drawn.At(x, y) > 0.0f;
        // An exact comparison holds because both sides should take the same arithmetic to the same
        // value; a tolerance would hide a difference between the two ways of drawing.
        mismatched += drawn.At(x, y) != expected.At(x, y);
      }
    EXPECT_EQ(mismatched, 0) << "near cube at " << nearAt.x;
    // Two empty buffers, or two completely filled ones, would also match. The count of covered
    // pixels rules out both.
    EXPECT_GT(covered, 100);
    EXPECT_LT(covered, 40 * 30) << "the clear shows where nothing is";
  }
  EXPECT_EQ(rt->width(), 40);
  EXPECT_EQ(rt->height(), 30);
  EXPECT_EQ(rt->buffer().pixels().size(), 0u) << "a depth target keeps no colour";
  // The camera lets go of the target before it is given back, so it does not keep pointing at a
  // released texture.
  cam->targetTexture(nullptr);
  RenderTexture::ReleaseTemporary(rt);
}

// Ten units over 100 pixels make 10 pixels a unit, so the quad covers pixels 10 to 89. Pixel 15
// has u = (15.5 - 10) / 80 = 0.069 and falls in texel column 0; pixel 85 has u = 0.944 and falls
// in column 7. The same shares in height pick the rows.
TEST_F(MeshRasterizerTest, AMaterialsMainTextureShowsOverTheMeshsCoordinates) {
  Camera* cam = MakeCamera();
  cam->orthographic(true);
  cam->orthographicSize(5.0f);
  // Left half red, right half green over the top row; the bottom row see-through blue.
  auto texture = std::make_shared<Texture2D>(8, 2);
  texture->name("checks");
  for (int32_t x = 0; x < 8; ++x) {
    texture->SetPixel(x, 1, x < 4 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
    texture->SetPixel(x, 0, Color(0, 0, 1, 0));
  }
  texture->Apply();
  TextureLookup::Register(texture);
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}});
  mesh->SetUVs(std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  GameObject* go = GameObject::Create("Quad");
  go->AddComponent<MeshFilter>()->mesh = mesh;
  auto* r = go->AddComponent<MeshRenderer>();
  auto material = std::make_shared<Material>();
  material->SetTexture(Material::kMainTex, "checks");
  r->sharedMaterial(material);
  const PixelBuffer& px = Draw();
  EXPECT_EQ(px.Get(15, 85), (Color32{255, 0, 0, 255})) << "top left";
  EXPECT_EQ(px.Get(85, 85), (Color32{0, 255, 0, 255})) << "top right";
  EXPECT_EQ(px.Get(15, 15), (Color32{0, 0, 0, 255})) << "a see-through texel shows the background";
  // The offset moves u from 0.069 to 0.569, which is column 4 and the first green one.
  material->SetTextureOffset(Material::kMainTex, {0.5f, 0.0f});
  EXPECT_EQ(Draw().Get(15, 85), (Color32{0, 255, 0, 255})) << "moved by half a repeat";
  r->color(Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_NEAR(Draw().Get(15, 85).g, 128, 1) << "tinted by the mesh's colour";
  // A second texture fades in by the two shares (the offset moved back first).
  r->color(Color(1, 1, 1, 1));
  material->SetTextureOffset(Material::kMainTex, {0.0f, 0.0f});
  auto blue = std::make_shared<Texture2D>(2, 2);
  blue->name("blue");
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) blue->SetPixel(x, y, Color(0, 0, 1, 1));
  blue->Apply();
  TextureLookup::Register(blue);
  // Setting the second texture alone changes nothing, since its share starts at 0 while the main
  // one's starts at 1.
  material->SetTexture("_SecondAlphaAddTex", "blue");
  EXPECT_EQ(Draw().Get(15, 85), (Color32{255, 0, 0, 255})) << "no share set: the main texture alone";
  // The shares weight the two colours: red 0.25 × 255 is 64 and blue 0.75 × 255 is 191.
  material->SetFloat("_MainTexIntensity", 0.25f);
  material->SetFloat("_SecondAlphaAddIntensity", 0.75f);
  const Color32 mixed = Draw().Get(15, 85);
  EXPECT_NEAR(mixed.r, 64, 1);
  EXPECT_NEAR(mixed.b, 191, 1);
  material->SetTexture("_SecondAlphaAddTex", "");
  material->SetTexture(Material::kMainTex, "nobody");
  // With the listed texture these two pixels differed, one see-through and one green, so equal
  // colours show that no texture is read.
  EXPECT_EQ(Draw().Get(15, 15), Draw().Get(85, 85)) << "an unlisted texture leaves the flat colour";
}

// A face material over an 8 × 8 quad seen by an orthographic camera, one screen pixel per face
// texel: the quad covers pixels 10..89, face coordinate (x + 0.5 - 10) / 80.
class MeshFaceTest : public MeshRasterizerTest {
 protected:
  // A square texture of one colour, so that where it is read does not matter and a pixel tells
  // simply whether it was used.
  static std::shared_ptr<Texture2D> Filled(const char* name, int32_t side, Color c) {
    auto t = std::make_shared<Texture2D>(side, side);
    t->name(name);
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x) t->SetPixel(x, y, c);
    t->Apply();
    return t;
  }
  void SetUp() override {
    // The camera is made after the parent's set-up, which gives the screen the size that the
    // pixel-to-texel match depends on.
    MeshRasterizerTest::SetUp();
    Camera* cam = MakeCamera();
    cam->orthographic(true);
    cam->orthographicSize(5.0f);
    // White skin with a blue left eye and a black mouth; see-through on its left tenth.
    face_ = Filled("face", 80, Color(1, 1, 1, 1));
    for (int32_t y = 0; y < 80; ++y)
      for (int32_t x = 0; x < 80; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / 80.0f, v = (static_cast<float>(y) + 0.5f) / 80.0f;
        // The eye covers texels 22 to 28 across and 42 to 47 up, which are pixels 32 to 38 and 52
        // to 57. No right eye is painted, so that side of the face reads white.
        if (std::abs(u - 0.32f) < 0.04f && std::abs(v - 0.56f) < 0.04f) face_->SetPixel(x, y, Color(0, 0, 1, 1));
        if (std::abs(u - 0.5f) < 0.1f && std::abs(v - 0.28f) < 0.05f) face_->SetPixel(x, y, Color(0, 0, 0, 1));
        // Comes last, so the left edge is see-through whatever was painted there before.
        if (u < 0.1f) face_->SetPixel(x, y, Color(0, 0, 0, 0));
      }
    face_->Apply();
    skin_ = Filled("skin", 80, Color(1, 1, 1, 1));
    closed_ = Filled("closed", 4, Color(0, 1, 0, 1));
    mouth_ = Filled("mouth", 4, Color(1, 0, 0, 1));
    hidden_ = Filled("hidden", 4, Color(1, 1, 0, 1));
    // An eye mask narrower than the fixed eye boxes: the left eye (red) within 0.06 of u 0.32 and
    // between v 0.52 and 0.64 (its middle above the face's eye), the right eye (green) around 0.68.
    mask_ = Filled("mask", 80, Color(0, 0, 0, 1));
    for (int32_t y = 0; y < 80; ++y)
      for (int32_t x = 0; x < 80; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / 80.0f, v = (static_cast<float>(y) + 0.5f) / 80.0f;
        // The mask's rows are texels 42 to 50, so the middle of the left eye's box is about v
        // 0.581, above the 0.56 that the fixed region uses. The squash cases depend on that gap.
        if (v < 0.52f || v > 0.64f) continue;
        if (std::abs(u - 0.32f) < 0.06f) mask_->SetPixel(x, y, Color(1, 0, 0, 1));
        if (std::abs(u - 0.68f) < 0.06f) mask_->SetPixel(x, y, Color(0, 1, 0, 1));
      }
    mask_->Apply();
    for (const auto& t : {face_, skin_, closed_, mouth_, hidden_, mask_}) TextureLookup::Register(t);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}});
    mesh->SetUVs(std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    GameObject* go = GameObject::Create("Head");
    go->AddComponent<MeshFilter>()->mesh = mesh;
    auto* r = go->AddComponent<MeshRenderer>();
    // The body is red, so red at a pixel tells that the face drew nothing there, except in the
    // mouth cases, whose texture is red too.
    r->color(Color(1, 0, 0, 1));
    material_ = std::make_shared<Material>();
    material_->EnableKeyword("useFaceTex_ON");
    material_->SetTexture("_FaceTex", "face");
    material_->SetTexture("_RemoveFaceTex", "skin");
    r->sharedMaterial(material_);
  }
  std::shared_ptr<Texture2D> face_, skin_, closed_, mouth_, hidden_, mask_;
  std::shared_ptr<Material> material_;
};

// Each row sets one variation on a plain face and reads one pixel, and neighbouring rows often
// differ in a single keyword or value to show that it is what made the change.
TEST_F(MeshFaceTest, TheFaceShowsItsEyesAndMouthAsTheMaterialSays) {
  const Color32 blue{0, 0, 255, 255}, white{255, 255, 255, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255},
      green{0, 255, 0, 255};
  // Pixels: the left eye's middle (35, 54) and a little above it (35, 56), right of it (41, 54),
  // the right eye (62, 54), the mouth's middle (49, 32) and its side (56, 32), the see-through edge (12, 50).
  struct Case {
    const char* what;
    // Changes a material that already has the face keyword, the face texture and the skin texture.
    std::function<void(Material&)> set;
    // Pixel x becomes face u as (x + 0.5 - 10) / 80, and y becomes v the same way, counted from
    // the bottom: (35, 54) is u 0.319, v 0.556.
    int32_t x, y;
    Color32 expected;
  };
  // Row 56 is v 0.581. A squash of 3 about 0.56 reads the face at 0.56 + 0.021 × 3 = 0.624, above
  // the painted eye, which ends at 0.60, so the pixel turns white. A look of 0.08 makes column 41
  // (u 0.394) read at 0.314, inside the eye, and column 35 read at 0.239, beside it. With the face
  // scaled by 2 and offset by -0.5, column 20 maps to -0.24, outside the face.
  const Case cases[] = {
      {"the face's own eye", [](Material&) {}, 35, 54, blue},
      {"the face's own mouth", [](Material&) {}, 56, 32, black},
      {"the body through the face's see-through texels", [](Material&) {}, 12, 50, red},
      {"no face without the keyword", [](Material& m) { m.DisableKeyword("useFaceTex_ON"); }, 35, 54, red},
      {"the face only where its scale and offset put it",
       [](Material& m) { m.SetTextureScale("_FaceTex", {2, 2}); m.SetTextureOffset("_FaceTex", {-0.5f, -0.5f}); }, 20, 50, red},
      {"an override replaces the left eye",
       [](Material& m) { m.EnableKeyword("LeftEyeOverride"); m.SetTexture("_LeftEyeTex", "closed"); }, 35, 54, green},
      {"the override's texture is unused without its keyword", [](Material& m) { m.SetTexture("_LeftEyeTex", "closed"); }, 35,
       54, blue},
      {"the left override leaves the right eye", [](Material& m) { m.EnableKeyword("LeftEyeOverride"); m.SetTexture("_LeftEyeTex", "closed"); }, 62, 54, white},
      {"an open eye reaches above its middle", [](Material&) {}, 35, 56, blue},
      {"a half-shut eye is squashed toward its middle",
       [](Material& m) { m.SetVector("_CloseEyeUVScaleTransform", Vector4(3, 1, 0, 0)); }, 35, 56, white},
      {"the right eye's squash leaves the left",
       [](Material& m) { m.SetVector("_CloseEyeUVScaleTransform", Vector4(1, 3, 0, 0)); }, 35, 56, blue},
      {"an eye looking aside moves",
       [](Material& m) { m.EnableKeyword("faceEyeDynamic_ON"); m.SetVector("_LeftEyePosScale", Vector4(0.08f, 0, 0, 0)); }, 41,
       54, blue},
      {"and leaves skin where it was",
       [](Material& m) { m.EnableKeyword("faceEyeDynamic_ON"); m.SetVector("_LeftEyePosScale", Vector4(0.08f, 0, 0, 0)); }, 35,
       54, white},
      {"the look is kept off without its keyword", [](Material& m) { m.SetVector("_LeftEyePosScale", Vector4(0.08f, 0, 0, 0)); },
       35, 54, blue},
      {"a set mouth shows its texture",
       [](Material& m) {
         // The scale and offset place the mouth texture over u 0.45 to 0.55 and v 0.23 to 0.33.
         // Column 49 is u 0.494, and 0.494 × 10 - 4.5 = 0.44 falls inside the texture.
         m.EnableKeyword("MouthOverride");
         m.SetTexture("_MouthTex", "mouth");
         m.SetTextureScale("_MouthTex", {10, 10});
         m.SetTextureOffset("_MouthTex", {-4.5f, -2.3f});
       },
       49, 32, red},
      {"over the skin where the face's own mouth was",
       [](Material& m) {
         // Column 56 is u 0.581, which maps to 1.31, past the texture's edge. It is still in the
         // mouth region, so the skin shows there instead of the face's own black mouth.
         m.EnableKeyword("MouthOverride");
         m.SetTexture("_MouthTex", "mouth");
         m.SetTextureScale("_MouthTex", {10, 10});
         m.SetTextureOffset("_MouthTex", {-4.5f, -2.3f});
       },
       56, 32, white},
      {"moved sideways by the mouth shift",
       [](Material& m) {
         // A shift of 0.1 is a whole texture width at scale 10, so column 49 leaves the texture
         // and shows the skin.
         m.EnableKeyword("MouthOverride");
         m.SetTexture("_MouthTex", "mouth");
         m.SetTextureScale("_MouthTex", {10, 10});
         m.SetTextureOffset("_MouthTex", {-4.5f, -2.3f});
         m.SetFloat("_MouthUV_X_Offset", 0.1f);
       },
       49, 32, white},
      {"with a mask an override fills only the mask's eye",
       [](Material& m) {
         // Column 42 is u 0.406: inside the fixed eye box, which reaches 0.44, but outside the
         // mask, which ends at 0.38. White shows that the mask replaces the box instead of adding
         // to it.
         m.SetTexture("_EyeMaskTex", "mask");
         m.EnableKeyword("LeftEyeOverride");
         m.SetTexture("_LeftEyeTex", "closed");
       },
       42, 54, white},
      {"inside the mask the override shows",
       [](Material& m) {
         m.SetTexture("_EyeMaskTex", "mask");
         m.EnableKeyword("LeftEyeOverride");
         m.SetTexture("_LeftEyeTex", "closed");
       },
       36, 54, green},
      {"the mask's green channel is the right eye",
       [](Material& m) {
         // Column 62 is u 0.656, within the mask's green patch from 0.62 to 0.74.
         m.SetTexture("_EyeMaskTex", "mask");
         m.EnableKeyword("RightEyeOverride");
         m.SetTexture("_RightEyeTex", "closed");
       },
       62, 54, green},
      {"a squashed eye is pulled toward the mask's middle, not the fixed one",
       [](Material& m) {
         // The same pixel and squash give white without the mask. Here v 0.581 is already the
         // middle of the mask's eye, so it reads itself and stays on the blue.
         m.SetTexture("_EyeMaskTex", "mask");
         m.SetVector("_CloseEyeUVScaleTransform", Vector4(3, 1, 0, 0));
       },
       35, 56, blue},
      {"an eye looking out of its mask leaves the hidden colour",
       [](Material& m) {
         // Column 35 is inside the mask but reads the face at u 0.239, left of the mask's edge at
         // 0.26, so the yellow hidden colour fills it.
         m.SetTexture("_EyeMaskTex", "mask");
         m.SetTexture("_EyeHiddenColor", "hidden");
         m.EnableKeyword("faceEyeDynamic_ON");
         m.SetVector("_LeftEyePosScale", Vector4(0.08f, 0, 0, 0));
       },
       35, 54, Color32{255, 255, 0, 255}},
      {"and is cut off where it passes the mask's edge",
       [](Material& m) {
         // Column 41 would read the blue eye at u 0.314, but the pixel itself, at 0.394, is
         // outside the mask, so the face's own white stays.
         m.SetTexture("_EyeMaskTex", "mask");
         m.SetTexture("_EyeHiddenColor", "hidden");
         m.EnableKeyword("faceEyeDynamic_ON");
         m.SetVector("_LeftEyePosScale", Vector4(0.08f, 0, 0, 0));
       },
       41, 54, white},
  };
  for (const Case& c : cases) {
    // Each case starts from a new material copied over the shared one. That drops the keywords,
    // textures and values of the case before, while the renderer keeps the same material object.
    Material fresh;
    fresh.EnableKeyword("useFaceTex_ON");
    fresh.SetTexture("_FaceTex", "face");
    fresh.SetTexture("_RemoveFaceTex", "skin");
    *material_ = fresh;
    c.set(*material_);
    EXPECT_EQ(Draw().Get(c.x, c.y), c.expected) << c.what;
  }
}

// A haze over the middle of the screen shows the copy of the picture behind it, moved by its
// distortion texture; without a copy it draws nothing.
TEST_F(MeshRasterizerTest, AHazeShowsTheCopyOfThePictureBehindItMovedByItsDistortion) {
  Camera* cam = MakeCamera();
  cam->orthographic(true);
  cam->orthographicSize(5.0f);
  // The copy: green on its left half, blue on its right, half the screen's size.
  RenderTexture copy(50, 50);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 50; ++x) copy.buffer().Set(x, y, x < 25 ? Color32{0, 255, 0, 255} : Color32{0, 0, 255, 255});
  MeshRenderer* haze = MakeShape("Haze", "Quad", {0, 0, 0}, {6, 6, 1}, Color(1, 1, 1, 1));
  auto material = std::make_shared<Material>("haze");
  material->shaderName(MeshRasterizer::kHeatHazeShader);
  haze->sharedMaterial(material);
  // A distortion of full red moves every read right by half the strength.
  auto right = std::make_shared<Texture2D>(2, 2);
  right->name("haze_right");
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) right->SetPixel(x, y, Color(1, 0.5f, 0, 1));
  right->Apply();
  TextureLookup::Register(right);
  struct Case {
    const char* what;
    bool copied;
    const char* distortion;
    float strength;
    int32_t x;
    Color32 expected;
  } cases[] = {
      {"nothing without a copy", false, "", 0.0f, 45, Color32{0, 0, 0, 255}},
      {"the copy where the haze lies", true, "", 0.0f, 45, Color32{0, 255, 0, 255}},
      {"and only there", true, "", 0.0f, 10, Color32{0, 0, 0, 255}},
      {"moved by its distortion", true, "haze_right", 0.2f, 45, Color32{0, 0, 255, 255}},
      {"a weak distortion moves it less", true, "haze_right", 0.02f, 45, Color32{0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    Shader::SetGlobalTexture("_QvScreenTexture", c.copied ? &copy : nullptr);
    material->SetTexture(Material::kMainTex, c.distortion);
    material->SetFloat("_DistortStrength", c.strength);
    EXPECT_EQ(Draw().Get(c.x, 50), c.expected) << c.what;
  }
  // The global texture points at a copy that lives in this function, so it is cleared before the
  // copy goes away.
  Shader::SetGlobalTexture("_QvScreenTexture", nullptr);
}

// Moves bones one at a time and follows the square's edges: a vertex lands where its bone's
// transform puts its bind-pose position, so each edge goes with its own bone.
TEST_F(MeshRasterizerTest, ASkinnedMeshIsDrawnWhereItsBonesPutIt) {
  Camera* cam = MakeCamera();
  cam->orthographic(true);
  cam->orthographicSize(5.0f);
  // A 2 × 2 square whose left edge follows the first bone and right edge the second.
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  // Each vertex gives its full weight to one bone. The left edge names no index and counts on the
  // default being bone 0.
  BoneWeight left, right;
  left.weight = {1, 0, 0, 0};
  right.boneIndex = {1, 0, 0, 0};
  right.weight = {1, 0, 0, 0};
  mesh->SetBoneWeights({left, right, right, left});
  // The order of the bind poses must match that of the renderer's bones, as a vertex's bone index
  // picks from both lists. Identity poses make a bone's movement carry over to its vertices
  // unchanged.
  mesh->SetBindposes({Matrix4x4::identity(), Matrix4x4::identity()});
  GameObject* go = GameObject::Create("Body");
  auto* r = go->AddComponent<SkinnedMeshRenderer>();
  r->sharedMesh = mesh;
  r->color(Color(1, 0, 0, 1));
  Transform* a = GameObject::Create("BoneA")->transform();
  Transform* b = GameObject::Create("BoneB")->transform();
  r->bones = {Ref<Transform>(a), Ref<Transform>(b)};
  // Pixel x of world x: 10 px a unit, 0 at pixel 50.
  EXPECT_GT(Draw().Get(58, 50).r, 0) << "bones at rest draw the square as made";
  EXPECT_EQ(Draw().Get(75, 50).r, 0);
  // The right edge goes from x = 1 to 3, so the square now ends at pixel 80 instead of 60 and
  // covers pixel 75.
  b->position({2, 0, 0});
  EXPECT_GT(Draw().Get(75, 50).r, 0) << "the second bone stretches the right edge";
  EXPECT_GT(Draw().Get(45, 50).r, 0) << "the left edge stays";
  // The left edge goes from x = -1 to 3, where the right edge already is, so the square has no
  // width left and pixel 45 is empty.
  a->position({4, 0, 0});
  EXPECT_EQ(Draw().Get(45, 50).r, 0) << "the first bone moves the left edge past the right";
  a->position({0, 0, 0});
  b->position({0, 0, 0});
  // The bind pose says where the mesh sat in the bone's space: a bone bound one unit to the left
  // of the mesh, now at the origin, carries its edge one unit right.
  Matrix4x4 shifted = Matrix4x4::identity();
  // Row 0, column 3 holds the shift along x. The left edge goes from -1 to 0, which is pixel 50,
  // so pixel 55 stays covered and 45 does not.
  shifted(0, 3) = 1.0f;
  mesh->SetBindposes({shifted, Matrix4x4::identity()});
  EXPECT_GT(Draw().Get(55, 50).r, 0);
  EXPECT_EQ(Draw().Get(45, 50).r, 0) << "the left edge now at x = 0";
  // A bone that is gone leaves the vertex to the renderer's own transform.
  mesh->SetBindposes({Matrix4x4::identity(), Matrix4x4::identity()});
  // The bone is moved away before it is destroyed, so using its last position would still cover
  // pixel 75. The immediate destroy makes it gone by the next draw, while the bones list keeps its
  // entry.
  b->position({2, 0, 0});
  Object::DestroyImmediate(b->gameObject());
  EXPECT_EQ(Draw().Get(75, 50).r, 0);
  EXPECT_GT(Draw().Get(58, 50).r, 0);
}

// The screen is first cleared to alpha 0, while the camera would clear it to alpha 1. An alpha
// still at 0 after a plain step therefore shows that not even the background was drawn.
TEST_F(MeshRasterizerTest, MeshesFillPixelsOnlyInFramesWhosePictureIsRead) {
  MakeCamera();
  MakeShape("Unit", "Cube", {0, 0, 0}, {2, 2, 2}, Color(1, 0, 0, 1));
  ScreenBuffer::Clear(Color::clear());
  Step();
  EXPECT_EQ(ScreenBuffer::Get().Get(50, 50).a, 0) << "nobody read the picture";
  EXPECT_GT(Draw().Get(50, 50).r, 0);
}

// Scenes and templates give sizes as multiples of these shapes, so a changed primitive would
// resize whatever uses it. The flat shapes have zero thickness: the plane along y, the quad along
// z.
TEST_F(MeshRasterizerTest, BuiltInShapesHaveTheirUsualSizesAndTemplatesNameThem) {
  struct Case {
    const char* name;
    Vector3 size;
  };
  const Case cases[] = {{"Cube", {1, 1, 1}},     {"Plane", {10, 0, 10}},  {"Quad", {1, 1, 0}},
                        {"Cylinder", {1, 2, 1}}, {"Capsule", {1, 2, 1}}, {"Sphere", {1, 1, 1}}};
  for (const Case& c : cases) {
    auto mesh = Mesh::CreatePrimitive(c.name);
    ASSERT_TRUE(mesh) << c.name;
    const Bounds b = mesh->bounds();
    EXPECT_NEAR(b.size.x, c.size.x, 1e-4f) << c.name;
    EXPECT_NEAR(b.size.y, c.size.y, 1e-4f) << c.name;
    EXPECT_NEAR(b.size.z, c.size.z, 1e-4f) << c.name;
    EXPECT_NEAR(b.center.magnitude(), 0.0f, 1e-4f) << c.name;
    EXPECT_GE(mesh->triangles().size(), 6u) << c.name;
    EXPECT_EQ(mesh->triangles().size() % 3, 0u) << c.name;
    // The cast turns a negative index into a huge number, so this one comparison catches indices
    // below zero as well as those past the end.
    for (int32_t i : mesh->triangles()) ASSERT_LT(static_cast<size_t>(i), mesh->vertices().size()) << c.name;
    // Textures and faces need coordinates on every vertex, inside the texture.
    ASSERT_EQ(mesh->uv().size(), mesh->vertices().size()) << c.name;
    for (const Vector2& uv : mesh->uv()) {
      EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f) << c.name;
    }
  }
  // An unknown name yields no mesh rather than a substitute shape.
  EXPECT_FALSE(Mesh::CreatePrimitive("Teapot"));

  std::string error;
  // The template names the mesh as text, and the height of 2 checked below shows that it became
  // the capsule. The numbers used are exact in binary, so they can be compared without a
  // tolerance.
  auto tpl = ObjectTemplate::Parse("unit", R"(
name: Unit
components:
  - {type: MeshFilter, fields: {mesh: Capsule}}
  - {type: MeshRenderer, fields: {color: [0.5, 0.25, 1, 1], bounds: {center: [0, 1, 0], size: [1, 2, 1]}}}
  - {type: Light, fields: {type: Directional, intensity: 0.75}}
)",
                                   "unit.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* unit = tpl->Instantiate();
  auto* filter = unit->GetComponent<MeshFilter>();
  ASSERT_TRUE(filter && filter->sharedMesh());
  EXPECT_EQ(filter->sharedMesh()->bounds().size.y, 2.0f);
  auto* r = unit->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->color(), Color(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(r->localBounds().center, Vector3(0, 1, 0));
  // The template's light is the one light this test makes, so the main light must be the one on
  // the new object.
  EXPECT_EQ(Light::MainLight(), unit->GetComponent<Light>());
  EXPECT_EQ(Light::MainLight()->intensity(), 0.75f);
}

// A camera's extra draw whose material tests depth "greater" shows its renderer where a nearer
// surface hides it, in the material's colour, and nowhere the renderer shows itself; a material
// without that test draws nothing more.
TEST_F(MeshRasterizerTest, AnExtraDrawTestingDepthGreaterShowsTheRendererOnlyWhereANearerSurfaceHidesIt) {
  struct Case {
    const char* what;
    bool hasTest;
    float test;
    bool shows;
  };
  const Case cases[] = {
      {"depth test greater", true, kDepthTestGreater, true},
      {"another depth test", true, 4.0f, false},
      {"no depth test", false, 0.0f, false},
  };
  Camera* cam = MakeCamera();
  // The far cube sticks out on the right of the near one that covers its left part.
  MakeShape("Near", "Cube", {-1, 0, 0}, {2, 2, 2}, Color(1, 0, 0, 1));
  MeshRenderer* hidden = MakeShape("Far", "Cube", {1, 0, 4}, {4, 2, 2}, Color(0, 1, 0, 1));
  // Copied rather than held by reference, because later draws write over the same screen buffer.
  const PixelBuffer before = Draw();
  for (const Case& c : cases) {
    auto material = std::make_shared<Material>("mat_Silhouette");
    if (c.hasTest) material->SetFloat("_ZTest", c.test);
    material->SetColor(Material::PropertyToID("_Color"), Color(0, 0, 1, 1));
    auto buffer = std::make_shared<CommandBuffer>();
    buffer->DrawRenderer(hidden, material, 0);
    // Buffers stay attached to the camera between frames, so the previous case's is taken off
    // first; left there, its silhouette would show in the cases that expect none.
    CameraCommandBuffers::RemoveAllCommandBuffers(*cam);
    // The extra draw runs after the opaque surfaces, when the depth buffer already holds the near
    // cube that hides part of the far one.
    CameraCommandBuffers::AddCommandBuffer(*cam, CameraEvent::AfterForwardOpaque, buffer);
    const PixelBuffer& after = Draw();
    // Down the middle row: the near cube's face, then the far cube's own part, then the ground.
    int32_t silhouette = 0, changedElsewhere = 0, farShown = 0;
    for (int32_t x = 0; x < after.width(); ++x) {
      const Color32 was = before.Get(x, 50), now = after.Get(x, 50);
      // A silhouette pixel was the near cube's red and is now blue. Other differences go into the
      // second count, which has to stay 0.
      if (was.r > 200 && now.b > 200 && now.r < 50) ++silhouette;
      else if (!(was == now)) ++changedElsewhere;
      // Pixels that were green and did not change. Without them the test could pass with the far
      // cube wholly hidden, and would say nothing about the part that shows itself.
      if (was.g > 100 && now == was) ++farShown;
    }
    EXPECT_EQ(silhouette > 0, c.shows) << c.what;
    EXPECT_EQ(changedElsewhere, 0) << c.what << ": only the hidden part is drawn over";
    EXPECT_GT(farShown, 0) << c.what << ": where the far cube shows itself it keeps its own colour";
  }
}

}  // namespace
}  // namespace engine
