/*
 * Checks that a click gets through only when the button is interactable, enabled and on an active
 * object. Each row builds its own button, turns off at most one of these conditions and calls
 * Click directly.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"

namespace engine {
namespace {

class ButtonTest : public testing::EngineFixture {};

TEST_F(ButtonTest, ClickRaisesOnClickOnlyWhenTheButtonTakesClicks) {
  struct Case {
    const char* what;
    bool interactable, enabled, active, raised;
  } cases[] = {
      {"ready", true, true, true, true},
      {"not interactable", false, true, true, false},
      {"disabled", true, false, true, false},
      {"inactive object", true, true, false, false},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("button");
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    button->interactable(c.interactable);
    button->enabled(c.enabled);
    go->SetActive(c.active);
    EXPECT_EQ(button->Click(), c.raised) << c.what;
    // Counted apart from the return value, so a refused click that still raised the event would
    // fail.
    EXPECT_EQ(clicks, c.raised ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace engine
