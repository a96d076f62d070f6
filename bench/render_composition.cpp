// The scene's composition and sprites in software: composing a 1920 × 1080 frame from a
// 1536 × 864 main texture with the bloom (extraction and pyramid), the tint, brightness and
// vignette, both colour lookups (the special one blended at half) and a radial blur (target under
// 80 ms), and a camera drawing 500
// textured, partly see-through sprite renderers of about 56 pixels a side, overlapping in rows,
// into a 1920 × 1080 picture (target under 20 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/app/Screen.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/Qv_3DLUTUtil.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

// The effects and source picture are set up once, outside the timed loop. Each iteration then
// builds the bloom, composes one frame and releases the bloom's textures, so repeated frames do
// the same work.
static void BM_ComposeFrameWithBloomTintLookupsAndRadialBlur(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Screen::SetResolution(1920, 1080);
  QvTKPostProcessMaterialControl::RegisterCompositionShader();
  QvTKPostProcessMaterialControl control;
  std::shared_ptr<engine::Texture2D> scene = Qv_3DLUTUtil::MakeIdentityStrip(32);
  scene->name("bench_scene_lookup");
  control.constantSceneLUT2D = scene;
  std::shared_ptr<engine::Texture2D> flash = Qv_3DLUTUtil::MakeIdentityStrip(32);
  flash->name("bench_flash_lookup");
  // The flat curve gives 0.5 at whatever time it is read, so the blend stays at half. The 100
  // second duration keeps the effect running after the 0.1 second advance below.
  control.Create3DLUTCall(flash, engine::AnimationCurve::Constant(0.0f, 1.0f, 0.5f), 100.0f, false);
  QvTKPostProcessMaterialControl::ColorTintBrightnessVignetteDataSet tint;
  tint.duration = 100.0f;
  tint.brightness = 1.2f;
  tint.colorTintCurve = engine::Gradient::Constant({1.0f, 0.9f, 0.8f, 1.0f});
  tint.normalizedBrightnessCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  tint.effectStrength = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  tint.vignetteDarknessCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 50.0f);
  tint.useVignetteCenter = false;
  control.CreateColorTintBrightnessVignette(tint, true);
  QvTKPostProcessMaterialControl::RadialBlurDataSet blur;
  blur.duration = 100.0f;
  blur.intensityCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  control.CreateRadialBlur(blur, {0.0f, 0.0f, 10.0f});
  // The effects must exist before this step, and WriteMaterial follows it so that the material
  // gets their values at 0.1 seconds. Neither call is in the loop, so evaluating the curves is not
  // part of the measured time.
  control.Advance(0.1f);
  control.WriteMaterial();

  auto* bloom = engine::GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  bloom->sceneNeedExtractFromMainRTIntoBloomBuffer = true;
  bloom->extractFromLDRBloomThreshold = 0.8f;
  bloom->extractFromLDRBloomIntensity = 1.0f;
  engine::RenderTexture* source = engine::RenderTexture::GetTemporary(1536, 864);
  // The casts keep the low 8 bits, so the pattern repeats every 256 pixels: at x = 300, y = 5 the
  // colour is (44, 5, 41). This spreads values on both sides of the 0.8 bloom threshold, which is
  // 204 of 255.
  for (int32_t y = 0; y < source->height(); ++y)
    for (int32_t x = 0; x < source->width(); ++x)
      source->buffer().Set(x, y, engine::Color32{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 255});
  engine::RenderTexture* target = engine::RenderTexture::GetTemporary(1920, 1080);
  engine::Material& composition = control.CompositionMaterial();
  engine::RenderPipeline::PixelScope pixels;
  for (auto _ : state) {
    // The order matters: the bloom is rendered from the source first, the composition then reads
    // it through kGlowTextureKey, and its textures are released only after the blit. Releasing
    // them in the loop also makes every iteration pay for getting them again.
    bloom->RenderBloomRT(source);
    composition.EnableKeyword("_ScreenBlendBloom");
    composition.SetTexture("_BlurryGlowTex", QvBloomDepthRTRenderer::kGlowTextureKey);
    engine::Graphics::Blit(source, target, &composition);
    bloom->ReleaseAllBloomRelatedRT();
    benchmark::DoNotOptimize(target->buffer().pixels().data());
  }
  engine::RenderTexture::ReleaseTemporary(source);
  engine::RenderTexture::ReleaseTemporary(target);
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_ComposeFrameWithBloomTintLookupsAndRadialBlur)->Unit(benchmark::kMillisecond);

static void BM_DrawFiveHundredSpriteRenderers(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Screen::SetResolution(1920, 1080);
  auto* cam = engine::GameObject::Create("Eye")->AddComponent<engine::Camera>();
  cam->clearFlags(engine::CameraClearFlags::SolidColor);
  cam->transform()->position({0, 0, -10});
  auto texture = std::make_shared<engine::Texture2D>(64, 64, engine::TextureFormat::RGBA32, false);
  // Dividing by 63 makes the last texel reach exactly 1. About a third of the texels, those where
  // x + y is a multiple of 3, have alpha 0.5 and need blending with what lies behind.
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) texture->SetPixel(x, y, engine::Color(x / 63.0f, y / 63.0f, 0.5f, (x + y) % 3 == 0 ? 0.5f : 1.0f));
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "bench_sprite";
  sprite->rect = engine::Rect(0, 0, 64, 64);
  sprite->texture = texture;
  for (int i = 0; i < 500; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Sprite");
    // The grid has 25 columns and 20 rows: i = 0 lands at (-8.5, -4.5, 0) and i = 499 at (8.3,
    // 4.05, 0.2). Sprites 0.6 wide leave gaps at a column step of 0.7, but overlap by 0.15 at a
    // row step of 0.45.
    go->transform()->position({static_cast<float>(i % 25) * 0.7f - 8.5f, static_cast<float>(i / 25) * 0.45f - 4.5f,
                               static_cast<float>(i % 7) * 0.1f});
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite(sprite);
    r->size({0.6f, 0.6f});
    // Overlapping neighbours in a column are 25 apart, so they get the same sorting order. Their
    // depths still differ, because 25 % 7 is 4.
    r->sortingOrder(i % 5);
    r->color(engine::Color(1.0f, 1.0f - 0.001f * static_cast<float>(i), 1.0f, 1.0f));
  }
  engine::RenderPipeline::PixelScope pixels;
  for (auto _ : state) {
    engine::RenderPipeline::RenderCamera(*cam);
    benchmark::DoNotOptimize(engine::ScreenBuffer::Get().pixels().data());
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DrawFiveHundredSpriteRenderers)->Unit(benchmark::kMillisecond);
