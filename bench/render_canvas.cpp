// The software picture: one pause-blur iteration on the cache a 0.5 MB budget gives at
// 1920 × 1080 (471 × 265; target well under 0.5 ms), and a camera drawing 500 sprite renderers
// into a 1920 × 1080 picture (target under 20 ms).
#include <benchmark/benchmark.h>

#include "engine/app/Screen.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "graphics/blur/QvCameraPauseBlurRenderer.h"

// Times two drawing paths on pixels in memory: a blur pass from one buffer to another, and a
// camera rendering a grid of sprites to the screen buffer. Both start by resetting the registry,
// so that state from an earlier benchmark does not carry over. Pictures, material and objects are
// made before the loop, and a PixelScope is held around the drawing.
static void BM_PauseBlurIteration(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  QvCameraPauseBlurRenderer::RegisterBlurShader();
  engine::Material mat("blur");
  mat.shaderName(QvCameraPauseBlurRenderer::kBlurShaderName);
  engine::PixelBuffer a(471, 265), b(471, 265);
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width(); ++x)
      a.Set(x, y, engine::Color32{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 255});
  engine::RenderPipeline::PixelScope pixels;
  for (auto _ : state) {
    engine::Graphics::Blit(&a, b, &mat, 0, true);
    benchmark::DoNotOptimize(b.pixels().data());
  }
}
BENCHMARK(BM_PauseBlurIteration)->Unit(benchmark::kMicrosecond);

static void BM_DrawFiveHundredSprites(benchmark::State& state) {
  engine::ResetRegistry::ResetAll();
  engine::Screen::SetResolution(1920, 1080);
  auto* cam = engine::GameObject::Create("Eye")->AddComponent<engine::Camera>();
  cam->orthographic(true);
  cam->clearFlags(engine::CameraClearFlags::SolidColor);
  cam->transform()->position({0, 0, -10});
  // The sprites form 25 columns and 20 rows. Sprite 26 is in column 1, row 1, at x -7.8, y -4.3
  // and depth 5. Rows are 0.5 apart but sprites are 0.6 high, so neighbouring rows overlap.
  for (int i = 0; i < 500; ++i) {
    auto* r = engine::GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
    r->transform()->position({static_cast<float>(i % 25) * 0.7f - 8.5f, static_cast<float>(i / 25) * 0.5f - 4.8f, static_cast<float>(i % 7)});
    r->size({0.6f, 0.6f});
    // An alpha of 0.9 makes the overlaps blend, and red rises from 0.2 to about 0.7 over the 500.
    r->color(engine::Color(0.2f + 0.001f * static_cast<float>(i), 0.5f, 0.8f, 0.9f));
  }
  engine::RenderPipeline::PixelScope pixels;
  for (auto _ : state) {
    engine::RenderPipeline::RenderCamera(*cam);
    benchmark::DoNotOptimize(engine::ScreenBuffer::Get().pixels().data());
  }
  // Resets once more, so that the camera's set-up and resolution are not left for whatever runs
  // next.
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_DrawFiveHundredSprites)->Unit(benchmark::kMillisecond);
