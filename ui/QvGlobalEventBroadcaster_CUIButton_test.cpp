/*
 * Hands the shared broadcaster check a way to press a CUI_Button: the lambda invokes OnPressed
 * directly, so the test simulates no pointer input.
 */
#include "ui/QvGlobalEventBroadcaster_CUIButton.h"

#include <gtest/gtest.h>

#include "core/events/ButtonBroadcasterCheck.h"
#include "engine/testing/EngineFixture.h"
#include "ui/widgets/CUI_Button.h"

namespace {

class CUIButtonBroadcasterTest : public engine::testing::EngineFixture {};

TEST_F(CUIButtonBroadcasterTest, SendsOnEachPressWhileEnabled) {
  testsupport::CheckButtonBroadcaster<QvGlobalEventBroadcaster_CUIButton, CUI_Button>(
      [](CUI_Button* b) { b->OnPressed.Invoke(b); });
}

}  // namespace
