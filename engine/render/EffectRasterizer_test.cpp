/*
 * Checks the software device's bands and dots by reading single pixels back from small pictures.
 * One test calls the polyline fill directly; the others build a scene, step a frame so that
 * objects update and particles are born, then read the screen buffer or a buffer painted by the
 * canvases or by a camera drawing over them. With the fixture's 100 x 100 screen and a
 * ten-unit-high view, world (x, y) lands at pixel (50 + 10x, 50 + 10y), and the expected places
 * follow from that.
 */
#include "engine/render/EffectRasterizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

// Pixels of a column (or row) that are not black.
int32_t LitInColumn(const PixelBuffer& px, int32_t x) {
  // Each comparison adds 1 or 0, so a pixel counts once however many channels are lit. Alpha is
  // left out because the cleared background is opaque black.
  int32_t n = 0;
  for (int32_t y = 0; y < px.height(); ++y) n += px.Get(x, y).r > 0 || px.Get(x, y).g > 0 || px.Get(x, y).b > 0;
  return n;
}

// Fixture that fixes the screen size for each test and builds the usual camera and line. The
// resolution is set after the base set-up and put back before the base tear-down, so that it does
// not leak into other tests.
class EffectRasterizerTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(100, 100);
  }
  void TearDown() override {
    Screen::ResetForTests();
    EngineFixture::TearDown();
  }
  // An orthographic camera showing ten units of height (ten pixels a unit), clearing to black.
  Camera* MakeCamera(const char* name = "Eye") {
    auto* cam = GameObject::Create(name)->AddComponent<Camera>();
    // Ten units back from the plane z = 0 where most effects lie, so that a wall at z = -2 is
    // nearer to the camera than they are. The square screen makes the view ten units wide as well.
    cam->transform()->position({0, 0, -10});
    cam->orthographic(true);
    cam->orthographicSize(5.0f);
    cam->clearFlags(CameraClearFlags::SolidColor);
    cam->backgroundColor(Color(0, 0, 0, 1));
    return cam;
  }
  LineRenderer* MakeLine(Vector3 a, Vector3 b, float width, Color color) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    // The line's object is never moved, so these points mean the same place in its own space and
    // in the world.
    line->positions = {a, b};
    line->widthMultiplier = width;
    line->color(color);
    return line;
  }
  const PixelBuffer& Draw() {
    // The request has to come before the step: a frame whose pixels nobody asked for is not
    // filled. The returned reference is to the shared screen buffer, so the next Draw changes what
    // it shows.
    RenderPipeline::RequestPixels();
    Step();
    return ScreenBuffer::Get();
  }
};

TEST_F(EffectRasterizerTest, APolylineFillsItsBandOnceWhereverSegmentsMeet) {
  PixelBuffer px(40, 40);
  px.Fill(Color32{0, 0, 0, 255});
  const Rect all(0, 0, 40, 40);
  // An L through (5, 20), (30, 20), (30, 35), 6 pixels wide, half see-through.
  const int32_t written = EffectRasterizer::DrawPolyline(px, all, {{5, 20}, {30, 20}, {30, 35}}, {6, 6, 6}, Color(1, 1, 1, 0.5f));
  EXPECT_GT(written, 0);
  // Pixels are judged at their centres against a half width of 3. Row 22 has its centre at 22.5,
  // which is 2.5 from the line at 20 and lit; row 23 is 3.5 away and dark. The band also reaches
  // past its ends by the half width: column 2 is lit before the start at 5, column 1 is not.
  struct Probe {
    int32_t x, y;
    bool lit;
  } probes[] = {{15, 20}, {15, 22}, {15, 17, true}, {15, 23, false}, {15, 16, false}, {30, 28, true}, {33, 28, false},
                {30, 20, true}, {2, 20, true}, {1, 20, false}};
  // The first two probes were listed without an expectation, which leaves it false, so it is
  // filled in here.
  probes[0].lit = probes[1].lit = true;
  for (const Probe& p : probes) EXPECT_EQ(px.Get(p.x, p.y).r > 0, p.lit) << p.x << "," << p.y;
  // White at half alpha over black would be brighter where two segments each blended it, so equal
  // colours show a single blend.
  EXPECT_EQ(px.Get(30, 20), px.Get(15, 20)) << "the corner is blended once, as the middle of a segment";
  // The band stays inside its clip.
  PixelBuffer cut(40, 40);
  // The line runs on to x = 30 but the clip ends at 20. The buffer is fresh, so alpha alone tells
  // written pixels from untouched ones.
  EffectRasterizer::DrawPolyline(cut, Rect(0, 0, 20, 40), {{5, 20}, {30, 20}}, {6, 6}, Color(1, 1, 1, 1));
  EXPECT_GT(cut.Get(19, 20).a, 0);
  EXPECT_EQ(cut.Get(21, 20).a, 0);
}

// A camera draws a world-space line its width multiplier wide; a line in the see-through queue
// stays behind a nearer opaque mesh, one queued past it draws over everything.
TEST_F(EffectRasterizerTest, CamerasDrawLinesTheirWidthWideAndByTheirMaterialsQueue) {
  MakeCamera();
  LineRenderer* line = MakeLine({-3, 0, 0}, {3, 0, 0}, 1.0f, Color(0, 1, 0, 1));
  // Column 30 lies on the line, which spans columns 20 to 80, and away from the ends, so the count
  // is the band's width alone.
  EXPECT_EQ(LitInColumn(Draw(), 30), 10) << "one unit is ten pixels";
  line->widthMultiplier = 2.0f;
  EXPECT_EQ(LitInColumn(Draw(), 30), 20);
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->position({0, 0, -2});
  wall->AddComponent<MeshFilter>()->primitive = "Cube";
  wall->AddComponent<MeshRenderer>()->color(Color(1, 0, 0, 1));
  // The wall is red, so any green at the centre would come from the line.
  EXPECT_EQ(Draw().Get(50, 50).g, 0) << "the line behind the wall";
  auto material = std::make_shared<Material>();
  material->renderQueue(5000);
  line->sharedMaterial(material);
  EXPECT_EQ(Draw().Get(50, 50), (Color32{0, 255, 0, 255})) << "queued over everything";
  line->enabled(false);
  // Column 30 is clear of the unit cube at the centre, so nothing but the line could put green
  // there.
  EXPECT_EQ(Draw().Get(30, 50).g, 0);
}

TEST_F(EffectRasterizerTest, CamerasDrawLivingParticlesAsDotsOfTheirSizeInTheirColour) {
  MakeCamera();
  auto* ps = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
  // No steady emission, one burst of one particle at time 0 and no speed: a single dot that stays
  // where its system is. The other particle tests use the same recipe.
  ps->rateOverTime(0.0f);
  ps->bursts = {{0.0f, 1}};
  ps->startSpeed = 0.0f;
  ps->startSize(2.0f);
  ps->startLifetime(0.5f);
  ps->startColor(ParticleSystem::MinMaxGradient(Color(0, 0, 1, 1)));
  ps->transform()->position({1, 1, 0});
  const PixelBuffer& px = Draw();
  // World (1, 1) is pixel (60, 60), and a size of 2 units gives a radius of 10 pixels. Row 68 is
  // about 8.5 from the centre and inside; row 71 is about 11.5 away, beyond even the softened
  // edge.
  EXPECT_EQ(px.Get(60, 60), (Color32{0, 0, 255, 255})) << "the dot's centre";
  EXPECT_GT(px.Get(60, 68).b, 0) << "two units wide";
  EXPECT_EQ(px.Get(60, 71).b, 0);
  EXPECT_EQ(px.Get(50, 50).b, 0);
  // Forty frames have to outlast the half-second life, which needs a frame step of about 12.5 ms
  // or more.
  StepFrames(40);
  EXPECT_EQ(Draw().Get(60, 60).b, 0) << "its life is over";
}

// Effects placed among a canvas's elements are drawn by the canvas, in its units at the element's
// place, between the elements before and after them; the camera leaves them to it.
TEST_F(EffectRasterizerTest, CanvasesDrawTheEffectsAmongTheirElements) {
  auto* canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
  GameObject* back = GameObject::CreateUI("Back", canvas->transform());
  auto* backRect = dynamic_cast<RectTransform*>(back->transform());
  // Anchors at opposite corners with no extra size stretch the black image over the whole canvas.
  // It gives the fresh buffer an opaque background, so the dark probes can expect alpha 255.
  backRect->anchorMin({0, 0});
  backRect->anchorMax({1, 1});
  backRect->sizeDelta({0, 0});
  back->AddComponent<Image>()->color(Color(0, 0, 0, 1));
  GameObject* holder = GameObject::CreateUI("Line", canvas->transform());
  dynamic_cast<RectTransform*>(holder->transform())->anchoredPosition({10, 0});
  auto* line = holder->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->positions = {{-20, 0, 0}, {20, 0, 0}};
  line->widthMultiplier = 6.0f;
  line->color(Color(1, 1, 0, 1));
  GameObject* fx = GameObject::CreateUI("Fx", canvas->transform());
  dynamic_cast<RectTransform*>(fx->transform())->anchoredPosition({0, -30});
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->rateOverTime(0.0f);
  ps->bursts = {{0.0f, 1}};
  ps->startSpeed = 0.0f;
  ps->startSize(8.0f);
  MakeCamera();
  // This step lets the particle be born before the canvases are painted into a separate buffer.
  // The screen buffer keeps the camera's own picture for the last check.
  Draw();
  PixelBuffer px(100, 100);
  Canvas::ForceUpdateCanvases();
  UIPainter::PaintCanvases(px);
  // The points at -20 and 20 about x = 60 span columns 40 to 80, and a width of 6 covers rows 47
  // to 52, so row 54 shows the background. The particle's element is 30 below the centre, at (50,
  // 20).
  EXPECT_EQ(px.Get(40, 50), (Color32{255, 255, 0, 255})) << "the line about the element's place (60, 50)";
  EXPECT_EQ(px.Get(79, 50), (Color32{255, 255, 0, 255}));
  EXPECT_EQ(px.Get(85, 50), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(px.Get(60, 54), (Color32{0, 0, 0, 255})) << "six units wide";
  EXPECT_EQ(px.Get(50, 20), (Color32{255, 255, 255, 255})) << "the particle under its element";
  EXPECT_EQ(ScreenBuffer::Get().Get(60, 50), (Color32{0, 0, 0, 255})) << "the camera left them to the canvas";
}

// A line meant for places on the screen lands on them through its element's layout, whatever the
// canvas's scale and the offsets and scales of the elements above it.
TEST_F(EffectRasterizerTest, ALineGivenScreenPointsThroughItsElementLandsOnThem) {
  auto* canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
  canvas->scaleFactor(2.0f);
  GameObject* panel = GameObject::CreateUI("Panel", canvas->transform());
  auto* panelRect = dynamic_cast<RectTransform*>(panel->transform());
  panelRect->anchoredPosition({6, -9});
  panelRect->localScale({0.5f, 0.5f, 1.0f});
  GameObject* holder = GameObject::CreateUI("Line", panel->transform());
  auto* holderRect = dynamic_cast<RectTransform*>(holder->transform());
  holderRect->anchoredPosition({14, 4});
  auto* line = holder->AddComponent<LineRenderer>();
  line->useWorldSpace = true;
  line->widthMultiplier = 4.0f;
  line->color(Color(1, 1, 0, 1));
  MakeCamera();
  Draw();
  Canvas::ForceUpdateCanvases();
  // The points are worked out after the layout has been updated, since the conversion depends on
  // where the element and its parents ended up.
  line->positions = {CanvasLayout::ScreenPointToEffectWorld(holderRect, {20, 30}),
                     CanvasLayout::ScreenPointToEffectWorld(holderRect, {80, 30})};
  PixelBuffer px(100, 100);
  UIPainter::PaintCanvases(px);
  for (int32_t x : {22, 50, 78}) EXPECT_GT(px.Get(x, 30).r, 0) << "on the line at " << x;
  // The first two probes lie beyond the ends at 20 and 80, the other two ten rows above and below
  // the line.
  for (auto [x, y] : {std::pair{10, 30}, {90, 30}, {50, 40}, {50, 20}}) EXPECT_EQ(px.Get(x, y).r, 0) << x << ", " << y;
}

// A camera switched off but registered to draw over the canvases puts its effects over the
// finished picture while its object is active.
TEST_F(EffectRasterizerTest, ACameraOverTheCanvasesDrawsOverTheFinishedPicture) {
  Camera* fxCamera = MakeCamera("EffectsEye");
  fxCamera->clearFlags(CameraClearFlags::Nothing);
  fxCamera->cullingMask(1 << 21);
  fxCamera->enabled(false);
  RenderPipeline::DrawOverCanvases(fxCamera);
  // Registering the same camera again must not draw its effects twice. Half-transparent red
  // blended once gives about 128, twice about 191.
  RenderPipeline::DrawOverCanvases(fxCamera);
  auto* ps = GameObject::Create("Tap")->AddComponent<ParticleSystem>();
  ps->gameObject()->layer(21);
  ps->transform()->SetParent(fxCamera->transform(), false);
  // One unit in front of the camera on its axis, so the dot lands at the centre pixel (50, 50).
  ps->transform()->localPosition({0, 0, 1});
  ps->rateOverTime(0.0f);
  ps->bursts = {{0.0f, 1}};
  ps->startSpeed = 0.0f;
  ps->startColor(ParticleSystem::MinMaxGradient(Color(1, 0, 0, 0.5f)));
  Step();
  PixelBuffer px(100, 100);
  px.Fill(Color32{0, 0, 255, 255});
  RenderPipeline::RenderOverCanvases(px);
  EXPECT_NEAR(px.Get(50, 50).r, 128, 1) << "blended once over the picture";
  EXPECT_EQ(px.Get(5, 5), (Color32{0, 0, 255, 255})) << "a camera that clears nothing keeps the picture";
  fxCamera->gameObject()->SetActive(false);
  px.Fill(Color32{0, 0, 255, 255});
  RenderPipeline::RenderOverCanvases(px);
  EXPECT_EQ(px.Get(50, 50), (Color32{0, 0, 255, 255}));
}

}  // namespace
}  // namespace engine
