// One input frame with the client's whole actions asset switched on, and the PNG encoding of a
// phone-sized screen.
#include <benchmark/benchmark.h>

#include "core/device/CDefaultInputActions.h"
#include "engine/render/ImageConversion.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Texture2D.h"

// Times an input update after a burst of simulated device calls, and the PNG encoding of a
// texture. The input system is global, so the first case disables its asset and resets the system
// when done.
static void BM_InputFrameWithTwentyEvents(benchmark::State& state) {
  auto asset = CDefaultInputActions::Create();
  asset->Enable();
  auto& keyboard = engine::InputSystem::keyboard();
  auto& mouse = engine::InputSystem::mouse();
  float x = 0.0f;
  for (auto _ : state) {
    // Four rounds of five calls make the twenty events; the release after them comes on top.
    for (int i = 0; i < 4; ++i) {
      keyboard.Tap("w");
      keyboard.Tap("space");
      // x keeps growing across frames, so every move goes to a new position.
      mouse.MoveTo({x += 1.0f, 10.0f});
      mouse.Scroll({0.0f, 1.0f});
      mouse.Press("leftButton");
    }
    mouse.Release("leftButton");
    engine::InputSystem::Update();
    benchmark::DoNotOptimize(asset->FindAction("BattleControl/CameraPan")->ReadValue<engine::Vector2>());
  }
  asset->Disable();
  engine::InputSystem::ResetForTests();
}
BENCHMARK(BM_InputFrameWithTwentyEvents)->Unit(benchmark::kMicrosecond);

static void BM_EncodeScreenshot1080x2400(benchmark::State& state) {
  engine::Texture2D texture(1080, 2400, engine::TextureFormat::RGB24, false);
  // Sets 343 rows of 360 pixels, about 5% of the image, to a gradient that breaks up the even
  // areas.
  for (int y = 0; y < 2400; y += 7) {
    for (int x = 0; x < 1080; x += 3) texture.SetPixel(x, y, {x / 1080.0f, y / 2400.0f, 0.5f, 1.0f});
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::ImageConversion::EncodeToPNG(texture));
}
BENCHMARK(BM_EncodeScreenshot1080x2400)->Unit(benchmark::kMillisecond);
