/*
 * Checks the components that accompany a button: the sounds of both button kinds, and the state
 * objects and sprites of the toolkit button. Input goes through the event system as taps and
 * pointer moves, and sounds are judged by the names in the audio manager's list of played effects.
 * That list only grows, so a test notes its size first and reads the names from there on.
 */
#include "ui/widgets/CUI_ButtonSound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/CAssetLoader.h"
#include "assets/CAssetPackage.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "services/audio/CAudioManager.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/CUI_UGUIButtonSound.h"
#include "ui/widgets/CUI_UGUIButtonSprite.h"
#include "ui/widgets/CUI_UGUIButtonState.h"
#include "ui/widgets/CUI_UGUIHitBox.h"

namespace {

using Clip = std::shared_ptr<const engine::AudioClip>;

class CompanionTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the audio manager and the canvas are obtained after it.
    PopupFixture::SetUp();
    audio = CGlobalManager::AudioManager();
    // One clip per id, named like the id, makes the board's random choice certain and lets the
    // expected lists be written as ids.
    for (const char* id : {"ButtonDown", "ButtonClick", "ButtonUp"})
      audio->DefaultSound.entries.push_back({id, std::make_shared<engine::AudioClip>(engine::AudioClip{id, 0.1f})});
    canvas = engine::GameObject::CreateUI("Canvas")->AddComponent<engine::Canvas>();
  }
  // Makes a 100 by 100 element under the canvas. Elements placed 300 apart, as in the first sound
  // test, do not overlap, so a tap at one centre cannot hit the other.
  engine::GameObject* Element(const char* name, engine::Vector2 pos) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, canvas->transform());
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    rt->sizeDelta({100, 100});
    rt->anchoredPosition(pos);
    return go;
  }
  std::vector<std::string> Played(size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < audio->PlayedEffects().size(); ++i) out.push_back(audio->PlayedEffects()[i].clip->name);
    return out;
  }
  CAudioManager* audio = nullptr;
  engine::Canvas* canvas = nullptr;
};

TEST_F(CompanionTest, ButtonSoundsFollowTheButtonsEvents) {
  engine::GameObject* go = Element("button", {0, 0});
  go->AddComponent<CUI_UGUIHitBox>();
  go->AddComponent<CUI_UGUIButton>();
  auto* sound = go->AddComponent<CUI_ButtonSound>();
  // Looks the button up on the same object, so the button has to be added before this call.
  sound->Reset();
  engine::GameObject* other = Element("other", {300, 0});
  other->AddComponent<engine::Image>();
  auto* b2 = other->AddComponent<CUI_UGUIButton>();
  auto* sound2 = other->AddComponent<CUI_ButtonSound>();
  sound2->Reset();
  sound2->ButtonClickSoundId = "NoSuchSound";
  // Gives Start time to run; until it has subscribed, a tap would play nothing.
  StepFrames(3);
  es->Tap(go);
  // The up sound precedes the click because the release is reported before the press counts as a
  // click.
  EXPECT_EQ(Played(), (std::vector<std::string>{"ButtonDown", "ButtonUp", "ButtonClick"}));
  // Moves on to later frames, since a clip repeated within one frame is played once and the next
  // down sound would otherwise risk being dropped.
  StepFrames(3);
  size_t mark = audio->PlayedEffects().size();
  es->PointerDown(0, engine::EventSystem::CenterOf(go));
  // Far outside the element, so the move raises the exit that plays the up sound; the release
  // there adds neither a second one nor a click.
  es->PointerMove(0, {640, 700});
  es->PointerUp(0, {640, 700});
  EXPECT_EQ(Played(mark), (std::vector<std::string>{"ButtonDown", "ButtonUp"})) << "one up sound for exit and release";
  StepFrames(3);
  mark = audio->PlayedEffects().size();
  // The empty list also shows that a simulated click brings no down or up sound, as those two ids
  // do have entries on the board.
  b2->SimulateClickOnce();
  EXPECT_TRUE(Played(mark).empty()) << "an id without an entry plays nothing";
  // The same clip twice in one frame sounds once.
  Clip click = std::make_shared<engine::AudioClip>(engine::AudioClip{"Click", 0.1f});
  audio->PlaySFX(click);
  audio->PlaySFX(click);
  EXPECT_EQ(Played(mark), std::vector<std::string>{"Click"});
  // The hit box takes hits but shows nothing and keeps its colour.
  auto* hit = go->GetComponent<CUI_UGUIHitBox>();
  hit->color(engine::Color::black());
  // The alpha of 0 is what keeps the box invisible; assigning black must not change it.
  EXPECT_EQ(hit->color(), engine::Color(1, 1, 1, 0));
}

TEST_F(CompanionTest, ToolkitButtonSoundsPlayTheBoardsSoundAndThenTheClipTheTemplateNames) {
  // Only this clip is written. The template also names sfx_absent, which has no asset, to cover a
  // clip that cannot be found.
  WriteAsset(CAssetPackage::ToDataAsset("sfx_press", engine::AssetKind::AudioClip, "length: 0.1\n"));
  const std::string body = R"(
name: SoundButton
rect: {sizeDelta: [100, 100]}
components:
  - {type: Image}
  - {type: CUI_UGUIButtonSound, fields: {ButtonDown: sfx_press, ButtonClick: sfx_absent, ButtonUpSoundId: ""}}
)";
  WriteAsset(engine::DataAsset{"tpl_sound_button", {std::make_shared<engine::TextAsset>(engine::TextAsset{"tpl_sound_button", body})}});
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>("tpl_sound_button");
  ASSERT_TRUE(tpl);
  engine::GameObject* go = tpl->Instantiate(canvas->transform());
  ASSERT_TRUE(go);
  ASSERT_TRUE(go->GetComponent<CUI_UGUIButtonSound>());
  StepFrames(3);
  // Capturing starts after the template has been built and stepped, so the error count below
  // covers the tap alone.
  engine::LogCapture log;
  es->Tap(go);
  // The down event yields two effects, the board's sound and then the template's clip, while the
  // click yields only the board's.
  EXPECT_EQ(Played(), (std::vector<std::string>{"ButtonDown", "sfx_press", "ButtonClick"}))
      << "no up sound with an empty id; a clip the content lacks plays nothing";
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(CompanionTest, StateAndSpriteCompanionsFollowTheToolkitButton) {
  engine::GameObject* go = Element("toolkit", {0, 0});
  go->AddComponent<engine::Image>();
  auto* button = go->AddComponent<engine::Button>();
  auto* state = go->AddComponent<CUI_UGUIButtonState>();
  state->Reset();
  state->NormalState = engine::GameObject::CreateUI("normal", go->transform());
  state->PressedState = engine::GameObject::CreateUI("pressed", go->transform());
  state->DisableState = engine::GameObject::CreateUI("disabled", go->transform());
  auto* sprite = go->AddComponent<CUI_UGUIButtonSprite>();
  sprite->TargetGraphic = go->GetComponent<engine::Image>();
  // The sprites carry just a name and no texture, which is enough to tell which one the image
  // shows.
  auto make = [](const char* n) { return std::make_shared<engine::Sprite>(engine::Sprite{n, {}, {}, nullptr}); };
  sprite->NormalSprite = make("normal");
  sprite->PressedSprite = make("pressed");
  sprite->HighlightedSprite = make("highlighted");
  StepFrames(2);
  auto shown = [&] {
    return std::vector<bool>{state->NormalState->activeSelf(), state->PressedState->activeSelf(),
                             state->DisableState->activeSelf()};
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, true})) << "at rest: normal and disabled together";
  es->PointerDown(0, engine::EventSystem::CenterOf(go));
  // No frame is stepped after the pointer goes down, so the states must switch within the event
  // itself.
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(sprite->TargetGraphic->sprite()->name, "pressed");
  es->PointerUp(0, engine::EventSystem::CenterOf(go));
  EXPECT_EQ(sprite->TargetGraphic->sprite()->name, "normal");
  button->interactable(false);
  // Unlike a press, the change of interactable is given frames to be noticed before the states are
  // checked.
  StepFrames(2);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(sprite->interactable) << "without a disabled sprite the flag is never refreshed";
}

}  // namespace
