/*
 * Exercises the tab button and the questionnaire button with real button components on UI objects.
 * Each press test wires the references, steps once so that the components can start, and then
 * fires presses through CallOnPressed. That order matters, because the tab subscribes to its
 * button in Start.
 */
#include "lobby/shell/CL_TabButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CL_WebViewQuestionnaireButton.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

class TabButtonTest : public lobby_testing::LobbyShellFixture {};

TEST_F(TabButtonTest, ATabShowsItsStateAndAPressTellsThePageTheStateItHad) {
  engine::GameObject* go = engine::GameObject::CreateUI("Tab");
  auto* tab = go->AddComponent<CL_TabButton>();
  auto* pressable = go->AddComponent<CUI_UGUIButton>();
  // Start reads this reference once to subscribe, so it has to be set before the first Step.
  tab->button = engine::Ref<IUI_Button>(pressable);
  tab->On = engine::Ref<engine::GameObject>(engine::GameObject::CreateUI("On", go->transform()));
  tab->Off = engine::Ref<engine::GameObject>(engine::GameObject::CreateUI("Off", go->transform()));
  std::vector<bool> pressed;
  tab->OnPressed = [&](CL_TabButton* t, bool state) {
    EXPECT_EQ(t, tab);
    pressed.push_back(state);
    // The handler flips the tab itself, since a press leaves StateOn as it was.
    t->SetState(!state);
  };
  tab->SetState(false);
  EXPECT_FALSE(tab->On->activeSelf());
  EXPECT_TRUE(tab->Off->activeSelf());
  Step();
  pressable->CallOnPressed();
  EXPECT_TRUE(tab->StateOn);
  EXPECT_TRUE(tab->On->activeSelf());
  EXPECT_FALSE(tab->Off->activeSelf());
  pressable->CallOnPressed();
  // The first press reports false and turns the tab on; the second reports true and turns it off
  // again.
  EXPECT_EQ(pressed, (std::vector<bool>{false, true}));
  // Without a handler a press does nothing.
  tab->OnPressed = nullptr;
  pressable->CallOnPressed();
  EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(TabButtonTest, TheQuestionnaireOpensItsAddressWithTheAccountIdAsAnArgumentOnly) {
  EXPECT_EQ(CL_WebViewQuestionnaireButton::Address("https://localhost/q?aid={0}", "7781"), "https://localhost/q?aid=7781");
  // An id that looks like a format stays text.
  EXPECT_EQ(CL_WebViewQuestionnaireButton::Address("https://localhost/q?aid={0}", "{1}"), "https://localhost/q?aid={1}");

  CPublishManager* publish = CGlobalManager::Publish();
  ASSERT_TRUE(publish);
  publish->publishKit = CPublishKitFactory::Make(CPublisher::NoPublisher);
  ASSERT_TRUE(publish->GetPublishKit());
  engine::GameObject* go = engine::GameObject::CreateUI("Questionnaire");
  auto* button = go->AddComponent<CL_WebViewQuestionnaireButton>();
  auto* pressable = go->AddComponent<CUI_UGUIButton>();
  button->Button = engine::Ref<IUI_Button>(pressable);
  button->WebUrl = "https://localhost/survey?aid={0}";
  Step();
  // The list may already hold addresses opened earlier, so the test compares counts around the
  // press.
  const size_t before = engine::Application::OpenedURLs().size();
  pressable->CallOnPressed();
  ASSERT_EQ(engine::Application::OpenedURLs().size(), before + 1);
  // Searching backwards from position 0 makes this a prefix test; the account id after it is not
  // checked.
  EXPECT_EQ(engine::Application::OpenedURLs().back().rfind("https://localhost/survey?aid=", 0), 0u);
}

}  // namespace
