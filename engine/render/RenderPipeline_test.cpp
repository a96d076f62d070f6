#include "engine/render/RenderPipeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

class RenderPipelineTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(100, 50);
  }
  // An orthographic camera ten units in front of the origin, half its height five units.
  Camera* MakeCamera(const char* name, float depth, Color clear) {
    auto* cam = GameObject::Create(name)->AddComponent<Camera>();
    cam->orthographic(true);
    cam->transform()->position({0, 0, -10});
    cam->depth(depth);
    cam->clearFlags(CameraClearFlags::SolidColor);
    cam->backgroundColor(clear);
    return cam;
  }
  SpriteRenderer* MakeSprite(const char* name, Vector3 at, Vector2 size, Color tint, int32_t order = 0) {
    auto* r = GameObject::Create(name)->AddComponent<SpriteRenderer>();
    r->transform()->position(at);
    r->size(size);
    r->color(tint);
    r->sortingOrder(order);
    return r;
  }
  const PixelBuffer& Draw() {
    RenderPipeline::RequestPixels();
    Step();
    return ScreenBuffer::Get();
  }
};

TEST_F(RenderPipelineTest, CamerasClearAndDrawInDepthOrderThroughTheirViewports) {
  Camera* back = MakeCamera("Back", 0, Color(0, 0, 1, 1));
  Camera* front = MakeCamera("Front", 1, Color(1, 0, 0, 1));
  front->rect({0.5f, 0.0f, 0.5f, 1.0f});
  const PixelBuffer& px = Draw();
  EXPECT_EQ(px.Get(10, 25), (Color32{0, 0, 255, 255})) << "the deeper camera's clear shows left";
  EXPECT_EQ(px.Get(90, 25), (Color32{255, 0, 0, 255})) << "the later camera cleared only its viewport";
  front->clearFlags(CameraClearFlags::Depth);
  EXPECT_EQ(Draw().Get(90, 25), (Color32{0, 0, 255, 255})) << "a depth-only clear keeps the picture under it";
  back->enabled(false);
  ScreenBuffer::Clear(Color::clear());
  // The camera left clears only its half and keeps what lies under it: the rest is the empty
  // screen's black.
  EXPECT_EQ(Draw().Get(10, 25), (Color32{0, 0, 0, 255})) << "a disabled camera draws nothing";
}

// A camera that clears to the sky draws the scene's sky material down its viewport, its exposed
// sky tint at the top edge to its ground colour at the bottom edge; without a sky material, with
// one that names neither colour, or with another clear, it fills its background colour.
TEST_F(RenderPipelineTest, ACameraClearingToTheSkyDrawsTheSkyMaterialsGradientDownItsViewport) {
  const std::shared_ptr<Material> before = RenderSettings::skybox();
  auto evening = std::make_shared<Material>("Evening");
  evening->SetColor(Material::PropertyToID("_SkyTint"), Color(0.4f, 0.2f, 0.8f, 1));
  evening->SetColor(Material::PropertyToID("_GroundColor"), Color(0.2f, 0.1f, 0.0f, 1));
  evening->SetFloat("_Exposure", 2.0f);
  auto blank = std::make_shared<Material>("Blank");
  blank->SetFloat("_Exposure", 2.0f);
  const Color bg(0, 0.5f, 0, 1);
  const Color32 bg32 = Color32::From(bg);
  struct Case {
    const char* name;
    CameraClearFlags flags;
    std::shared_ptr<Material> sky;
    Color32 top, bottom;
  };
  const Case cases[] = {
      {"sky", CameraClearFlags::Skybox, evening, Color32::From(Color(0.8f, 0.4f, 1.0f, 1)), Color32::From(Color(0.4f, 0.2f, 0.0f, 1))},
      {"no sky material", CameraClearFlags::Skybox, nullptr, bg32, bg32},
      {"a sky of no colour", CameraClearFlags::Skybox, blank, bg32, bg32},
      {"solid colour", CameraClearFlags::SolidColor, evening, bg32, bg32},
  };
  for (const Case& c : cases) {
    RenderSettings::skybox(c.sky);
    Camera* cam = MakeCamera("Sky", 0, bg);
    cam->clearFlags(c.flags);
    // The upper half of the screen: the gradient spans the viewport, not the picture.
    cam->rect({0.0f, 0.5f, 1.0f, 0.5f});
    const PixelBuffer& px = Draw();
    EXPECT_EQ(px.Get(50, 49), c.top) << c.name << ": the viewport's top row";
    EXPECT_EQ(px.Get(50, 25), c.bottom) << c.name << ": the viewport's bottom row";
    const Color32 mid = px.Get(50, 37);
    if (c.top.r != c.bottom.r) {
      EXPECT_GT(mid.r, c.bottom.r) << c.name;
      EXPECT_LT(mid.r, c.top.r) << c.name;
    } else {
      EXPECT_EQ(mid, c.top) << c.name;
    }
    Object::DestroyImmediate(cam->gameObject());
  }
  RenderSettings::skybox(before);
}

TEST_F(RenderPipelineTest, SpritesDrawBySortingOrderThenNearestLastTintedByTheirTexture) {
  MakeCamera("Eye", 0, Color(0, 0, 0, 1));
  // The camera sees 20 × 10 units over 100 × 50 pixels: five pixels a unit.
  MakeSprite("Far", {0, 0, 5}, {4, 4}, Color(1, 0, 0, 1));
  MakeSprite("Near", {1, 0, 0}, {4, 4}, Color(0, 1, 0, 1));
  MakeSprite("Under", {-1, 0, -5}, {4, 4}, Color(0, 0, 1, 1), -1);
  auto tex = std::make_shared<Texture2D>(2, 1);
  tex->SetPixel(0, 0, Color(1, 1, 1, 1));
  tex->SetPixel(1, 0, Color(0.5f, 0.5f, 0.5f, 1));
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  SpriteRenderer* textured = MakeSprite("Textured", {-7, 3, 0}, {2, 2}, Color(1, 1, 0, 1));
  textured->sprite(sprite);
  const PixelBuffer& px = Draw();
  EXPECT_EQ(px.Get(50, 25), (Color32{0, 255, 0, 255})) << "the nearer sprite of the same order is over the farther";
  EXPECT_EQ(px.Get(42, 25), (Color32{255, 0, 0, 255})) << "the far one shows where the near one is not";
  EXPECT_EQ(px.Get(39, 25), (Color32{0, 0, 255, 255})) << "the lower order is under, near as it is";
  EXPECT_EQ(px.Get(90, 25), (Color32{0, 0, 0, 255})) << "the clear colour outside every sprite";
  // The textured sprite covers x 10..20, y 35..45: its left texel white, its right one grey.
  EXPECT_EQ(px.Get(11, 40), (Color32{255, 255, 0, 255}));
  EXPECT_EQ(px.Get(19, 40), (Color32{128, 128, 0, 255}));
}

TEST_F(RenderPipelineTest, ASpritesMaterialMovesAndRepeatsItsTextureByTheMainTextureOffsetAndScale) {
  MakeCamera("Eye", 0, Color(0, 0, 0, 1));
  // Four texels across: red, green, blue, white. The sprite covers x 10.5..90.5, so pixel x reads
  // u = (x − 10) / 80 and the texel centres fall on whole pixels (20, 40, 60, 80).
  auto tex = std::make_shared<Texture2D>(4, 1);
  const Color texels[4] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)};
  for (int32_t i = 0; i < 4; ++i) tex->SetPixel(i, 0, texels[i]);
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  SpriteRenderer* r = MakeSprite("Strip", {0.1f, 0, 0}, {16, 4}, Color(1, 1, 1, 1));
  r->sprite(sprite);
  auto material = std::make_shared<Material>("Scroll");
  r->sharedMaterial(material);
  struct Case {
    Vector2 offset, scale;
    int32_t x1, texel1, x2, texel2;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, {1.0f, 1.0f}, 20, 0, 40, 1},
      {{0.25f, 0.0f}, {1.0f, 1.0f}, 20, 1, 40, 2},
      {{0.75f, 0.0f}, {1.0f, 1.0f}, 20, 3, 40, 0},   // past the edge the texture repeats
      {{-0.25f, 0.0f}, {1.0f, 1.0f}, 20, 3, 40, 0},  // a negative offset too
      {{0.0f, 0.0f}, {2.0f, 1.0f}, 25, 1, 55, 0},    // twice over the sprite
  };
  for (const Case& c : cases) {
    material->mainTextureOffset(c.offset);
    material->mainTextureScale(c.scale);
    const PixelBuffer& px = Draw();
    EXPECT_EQ(px.Get(c.x1, 25), Color32::From(texels[c.texel1])) << c.offset.x << " x" << c.scale.x;
    EXPECT_EQ(px.Get(c.x2, 25), Color32::From(texels[c.texel2])) << c.offset.x << " x" << c.scale.x;
  }
}

// A sliced sprite renderer on a canvas keeps its border edges at a texture pixel per canvas unit
// and stretches only the middle; edges wider than the rectangle shrink alike to fit it.
TEST_F(RenderPipelineTest, ASlicedSpriteRendererOnACanvasStretchesOnlyItsMiddle) {
  MakeCamera("Eye", 0, Color(0, 0, 0, 1));
  GameObject* root = GameObject::CreateUI("Layer");
  root->AddComponent<Canvas>();
  GameObject* box = GameObject::CreateUI("Box", root->transform());
  auto* rect = dynamic_cast<RectTransform*>(box->transform());
  ASSERT_TRUE(rect);
  // Red left edge, green middle, blue right edge, each 4 texels wide.
  auto tex = std::make_shared<Texture2D>(12, 1);
  for (int x = 0; x < 12; ++x) tex->SetPixel(x, 0, x < 4 ? Color(1, 0, 0, 1) : x < 8 ? Color(0, 1, 0, 1) : Color(0, 0, 1, 1));
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  auto* renderer = box->AddComponent<SpriteRenderer>();
  renderer->sprite(sprite);
  renderer->border({4, 0, 4, 0});
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  struct Case {
    const char* name;
    SpriteDrawMode mode;
    float width;  // centred on the canvas's middle, x = 50
    struct At {
      int x;
      Color32 colour;
    } at[3];
  } cases[] = {
      // 40 wide (x 30..70): edges 30..34 and 66..70.
      {"sliced", SpriteDrawMode::Sliced, 40, {{32, red}, {40, green}, {68, blue}}},
      {"simple stretches the edges too", SpriteDrawMode::Simple, 40, {{32, red}, {40, red}, {60, blue}}},
      // 4 wide (x 48..52): the two 4-unit edges shrink to 2 each, no middle.
      {"sliced narrower than its edges", SpriteDrawMode::Sliced, 4, {{48, red}, {49, red}, {51, blue}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer->drawMode(c.mode);
    rect->sizeDelta({c.width, 10});
    PixelBuffer px = Draw();
    Canvas::ForceUpdateCanvases();
    UIPainter::PaintCanvases(px);
    for (const auto& at : c.at) EXPECT_EQ(px.Get(at.x, 25), at.colour) << "at x " << at.x;
  }
}

// A sprite renderer held by a screen canvas is drawn by the canvas over its object's laid-out
// rectangle, tinted by its colour and the groups' alpha (a block of its colour without pixels),
// and not again by a camera that sees its layer at its place in the world.
TEST_F(RenderPipelineTest, ASpriteRendererOnACanvasIsDrawnOverItsLaidOutRectangleOnce) {
  Camera* eye = MakeCamera("Eye", 0, Color(0, 0, 0, 1));
  GameObject* root = GameObject::CreateUI("Layer");
  root->AddComponent<Canvas>();
  GameObject* holder = GameObject::CreateUI("Holder", root->transform());
  CanvasGroup* group = holder->AddComponent<CanvasGroup>();
  GameObject* face = GameObject::CreateUI("Face", holder->transform());
  auto* rect = dynamic_cast<RectTransform*>(face->transform());
  ASSERT_TRUE(rect);
  rect->sizeDelta({40, 20});
  rect->anchoredPosition({-20, 0});  // the canvas's middle is (50, 25): the face spans x 10..50
  auto tex = std::make_shared<Texture2D>(2, 1);
  tex->SetPixel(0, 0, Color(1, 0, 0, 1));
  tex->SetPixel(1, 0, Color(0, 1, 0, 1));
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = tex;
  auto* renderer = face->AddComponent<SpriteRenderer>();
  renderer->sprite(sprite);
  renderer->size({4, 4});  // what a camera would draw in the world, were it to draw it
  // The screen as a capture shows it: what the cameras drew, the overlay canvases over it.
  auto shot = [this] {
    PixelBuffer px = Draw();
    Canvas::ForceUpdateCanvases();
    UIPainter::PaintCanvases(px);
    return px;
  };
  struct Case {
    const char* name;
    Color tint;
    float alpha;
    Color32 left, right;
  } cases[] = {
      {"as it is", Color(1, 1, 1, 1), 1.0f, {255, 0, 0, 255}, {0, 255, 0, 255}},
      {"tinted", Color(0.5f, 0.5f, 0.5f, 1), 1.0f, {128, 0, 0, 255}, {0, 128, 0, 255}},
      {"under a half-faded group", Color(1, 1, 1, 1), 0.5f, {128, 0, 0, 255}, {0, 128, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer->color(c.tint);
    group->alpha(c.alpha);
    const PixelBuffer px = shot();
    const Color32 left = px.Get(15, 25), right = px.Get(45, 25);
    EXPECT_NEAR(left.r, c.left.r, 1);
    EXPECT_NEAR(left.g, c.left.g, 1);
    EXPECT_NEAR(right.r, c.right.r, 1);
    EXPECT_NEAR(right.g, c.right.g, 1);
    EXPECT_EQ(px.Get(70, 25), (Color32{0, 0, 0, 255})) << "nothing right of the rectangle";
    EXPECT_EQ(px.Get(30, 5), (Color32{0, 0, 0, 255})) << "nor above it";
  }
  // Without pixels of its own it shows as a block of its colour, as a camera shows one.
  renderer->sprite(nullptr);
  renderer->color(Color(0, 0, 1, 1));
  group->alpha(1.0f);
  {
    const PixelBuffer px = shot();
    EXPECT_EQ(px.Get(15, 25), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(px.Get(45, 25), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(px.Get(70, 25), (Color32{0, 0, 0, 255}));
  }
  renderer->sprite(sprite);
  // A camera looking at the object's world place would draw it there, four units (20 pixels)
  // wide, reaching right of the rectangle.
  renderer->color(Color(1, 1, 1, 1));
  group->alpha(1.0f);
  const Vector3 place = face->transform()->position();
  eye->transform()->position({place.x, place.y, -10});
  const PixelBuffer px = shot();
  EXPECT_EQ(px.Get(56, 30), (Color32{0, 0, 0, 255})) << "the camera leaves a canvas's sprite renderer to the canvas";
  EXPECT_EQ(px.Get(45, 25), (Color32{0, 255, 0, 255})) << "which still draws it";
}

TEST_F(RenderPipelineTest, ACameraWithATargetTextureDrawsIntoIt) {
  Camera* cam = MakeCamera("Eye", 0, Color(0, 1, 0, 1));
  RenderTexture* rt = RenderTexture::GetTemporary(20, 10);
  cam->targetTexture(rt);
  ScreenBuffer::Clear(Color(0, 0, 0, 1));
  const PixelBuffer& px = Draw();
  EXPECT_EQ(rt->buffer().Get(5, 5), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(px.Get(5, 5), (Color32{0, 0, 0, 255})) << "the screen is left alone";
  cam->targetTexture(nullptr);
  RenderTexture::ReleaseTemporary(rt);
}

// A drawn frame starts from an empty screen: once the cameras that filled it are gone, switched off
// or cleared only a part of it, what no camera clears this frame shows black, not the picture the
// last frame left there. A camera that draws into a texture only, or one that keeps what lies
// under it (an overlay's camera), leaves that black in place.
TEST_F(RenderPipelineTest, WhatNoCameraClearsThisFrameIsBlackNotThePictureTheLastFrameLeft) {
  const Color32 black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  Camera* eye = MakeCamera("Eye", 0, Color(1, 0, 0, 1));
  ASSERT_EQ(Draw().Get(10, 10), red);
  Camera* other = MakeCamera("Other", 0, Color(0, 1, 0, 1));
  RenderTexture* rt = RenderTexture::GetTemporary(20, 10);
  other->targetTexture(rt);
  Camera* overlay = MakeCamera("Overlay", 1, Color(0, 0, 1, 1));
  overlay->clearFlags(CameraClearFlags::Depth);
  EXPECT_EQ(Draw().Get(10, 10), red) << "the overlay keeps the picture drawn under it this frame";
  eye->enabled(false);
  EXPECT_EQ(Draw().Get(10, 10), black) << "a disabled camera's picture stays under the overlay";
  EXPECT_EQ(rt->buffer().Get(5, 5), green) << "the texture's camera still draws";
  overlay->enabled(false);
  EXPECT_EQ(Draw().Get(10, 10), black) << "with no camera over the screen";
  // A camera clearing only a band of the screen: the rest is black, not the last full picture.
  eye->enabled(true);
  EXPECT_EQ(Draw().Get(10, 10), red);
  eye->rect({0.0f, 0.4f, 1.0f, 0.2f});
  eye->backgroundColor(Color(0, 0, 1, 1));
  const PixelBuffer& band = Draw();
  EXPECT_EQ(band.Get(50, 25), blue);
  EXPECT_EQ(band.Get(10, 5), black) << "the last picture shows outside the band";
  Object::DestroyImmediate(eye->gameObject());
  EXPECT_EQ(Draw().Get(50, 25), black) << "a destroyed camera's picture stays on the screen";
  other->targetTexture(nullptr);
  RenderTexture::ReleaseTemporary(rt);
}

TEST_F(RenderPipelineTest, AFrameNobodyReadsRunsTheCamerasButFillsNoPixels) {
  MakeCamera("Eye", 0, Color(1, 1, 1, 1));
  int preCull = 0, postRender = 0;
  RenderPipeline::onPreCull().Add([&](Camera*) { ++preCull; });
  RenderPipeline::onPostRender().Add([&](Camera*) { ++postRender; });
  ScreenBuffer::Clear(Color::clear());
  const int64_t pixelFrames = RenderPipeline::pixelFramesRendered();
  StepFrames(3);
  EXPECT_EQ(preCull, 3);
  EXPECT_EQ(postRender, 3);
  EXPECT_EQ(RenderPipeline::pixelFramesRendered(), pixelFrames);
  EXPECT_EQ(ScreenBuffer::Get().Get(1, 1).a, 0);
  EXPECT_EQ(Draw().Get(1, 1), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(RenderPipeline::pixelFramesRendered(), pixelFrames + 1);
}

TEST_F(RenderPipelineTest, TemporariesAreCountedReusedAndReleasedOnce) {
  RenderTexture* a = RenderTexture::GetTemporary(8, 4);
  RenderTexture* b = RenderTexture::GetTemporary(8, 4);
  EXPECT_NE(a, b);
  EXPECT_EQ(RenderTexture::temporaryCount(), 2);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(nullptr);
  EXPECT_EQ(RenderTexture::temporaryCount(), 1) << "a second release and a null one change nothing";
  EXPECT_EQ(RenderTexture::GetTemporary(8, 4), a) << "a released texture of the size serves again";
  RenderTexture* tiny = RenderTexture::GetTemporary(0, -3);
  EXPECT_EQ(tiny->width(), 1);
  EXPECT_EQ(tiny->height(), 1);
  for (RenderTexture* t : {a, b, tiny}) RenderTexture::ReleaseTemporary(t);
  EXPECT_EQ(RenderTexture::temporaryCount(), 0);
}

TEST_F(RenderPipelineTest, AnUnknownShaderCopiesWithOneWarning) {
  LogCapture log;
  PixelBuffer src(2, 2), dst(2, 2);
  src.Fill(Color32{10, 20, 30, 255});
  Material mat("m");
  mat.shaderName("Test/NoSuchShader");
  RenderPipeline::RequestPixels();
  Graphics::Blit(&src, dst, &mat, 0, true);
  EXPECT_EQ(dst.Get(1, 1), (Color32{0, 0, 0, 0})) << "outside a rendered frame nothing is filled";
  // Inside a frame's rendering the blit draws.
  auto* cam = MakeCamera("Eye", 0, Color(0, 0, 0, 1));
  const int id = RenderPipeline::onPostRender().Add([&](Camera*) {
    Graphics::Blit(&src, dst, &mat, 0, true);
    Graphics::Blit(&src, dst, &mat, 1, true);
  });
  Draw();
  RenderPipeline::onPostRender().Remove(id);
  EXPECT_EQ(dst.Get(1, 1), (Color32{10, 20, 30, 255}));
  EXPECT_EQ(log.Count(LogType::Warning, "Test/NoSuchShader"), 1u);
  (void)cam;
}

// The copy takes shortcuts for a target of the source's size and for a stretched one; each must
// give the bytes the per-pixel sampling gives, upright and flipped, grown, shrunk or both.
TEST(GraphicsCopyTest, ASameSizeCopyMatchesTheSampledCopyUprightAndFlipped) {
  PixelBuffer src(5, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 5; ++x)
      src.Set(x, y, Color32{static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 90), static_cast<uint8_t>(x + y), 255});
  for (const bool flip : {false, true}) {
    for (const auto& size : {std::pair{5, 3}, std::pair{10, 6}, std::pair{3, 2}, std::pair{7, 11}, std::pair{1, 1}}) {
      PixelBuffer fast(size.first, size.second), slow(size.first, size.second);
      Graphics::Copy(BlitPass{&src, &fast}, flip);
      Graphics::ForEachTargetPixel(BlitPass{&src, &slow}, [&](Color c, float u, float v) {
        return flip ? Graphics::Sample(src, u, 1.0f - v) : c;
      });
      EXPECT_EQ(fast.pixels(), slow.pixels()) << "flip " << flip << " width " << size.first;
    }
  }
  PixelBuffer flipped(5, 3);
  Graphics::Copy(BlitPass{&src, &flipped}, true);
  EXPECT_EQ(flipped.Get(4, 0), src.Get(4, 2));
  flipped.CopyFrom(flipped, true);
  EXPECT_EQ(flipped.pixels(), src.pixels()) << "flipping a picture onto itself turns it back";
}

}  // namespace
}  // namespace engine
