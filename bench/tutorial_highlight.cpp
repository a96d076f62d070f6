// The area a highlighted button's copy gets while the tutorial step waits for its press: walked
// again each frame over the copy's graphics and sprite corners, so that the hints follow a button
// that moves or scrolls. A large button: 200 graphics and 50 sprites on a canvas.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "tutorial/QvTutorialChapterLogic.h"

static void BM_TutorialHighlightArea(benchmark::State& state) {
  engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* button = engine::GameObject::CreateUI("Button", canvas->transform());
  auto* ref = button->AddComponent<QvTutorialCUIButtonRef>();
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->rect = engine::Rect(0, 0, 32, 32);
  for (int i = 0; i < 200; ++i) {
    engine::GameObject* part = engine::GameObject::CreateUI("Graphic" + std::to_string(i), button->transform());
    static_cast<engine::RectTransform*>(part->transform())->anchoredPosition({float(i % 20) * 7.0f, float(i / 20) * 5.0f});
    part->AddComponent<engine::Image>()->raycastTarget(i % 3 == 0);
  }
  for (int i = 0; i < 50; ++i) {
    engine::GameObject* part = engine::GameObject::Create("Sprite" + std::to_string(i));
    part->transform()->SetParent(button->transform(), false);
    part->transform()->localPosition({float(i) * 3.0f, 0.0f, 0.0f});
    part->AddComponent<engine::SpriteRenderer>()->sprite(sprite);
  }
  for (auto _ : state) {
    QvTutorialBounds area = QvTutorialChapterLogic::findSmallestFullContainBoundOfButton(ref);
    area.Expand(100.0f);
    benchmark::DoNotOptimize(area);
  }
  engine::Object::DestroyImmediate(canvas);
}
// Target: under 0.2 ms a frame.
BENCHMARK(BM_TutorialHighlightArea)->Unit(benchmark::kMicrosecond);
