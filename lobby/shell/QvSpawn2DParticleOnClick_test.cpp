#include "lobby/shell/QvSpawn2DParticleOnClick.h"

#include <gtest/gtest.h>

#include "battle/hud/CBUI_ScreenHelpers.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "debug/tests/EffectTesters.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/object/Transform.h"
#include "services/device/CShareManager.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

// Stands in for an open popup. Dismissing it only takes it out of the overlay stack and leaves its
// object alive.
class ClickEffectPopup : public CUI_OverlayItem {
 public:
  void Dismiss() override {
    if (auto* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  }
};

// The battle's UI camera, the click-effect camera with its trail, the tap effect of each layer
// (the battle's one destroys itself), and the layers' stand-ins.
class ClickEffectTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    engine::GameObject::Create("BattleUICamera")->AddComponent<CBUI_Camera>();
    engine::GameObject* root = engine::GameObject::Create("ClickEffect");
    auto* cam = engine::GameObject::Create("ClickCamera")->AddComponent<engine::Camera>();
    cam->orthographic(true);
    auto* trail = engine::GameObject::Create("Trail")->AddComponent<engine::ParticleSystem>();
    // Builds a tap template. It is made inactive, as the component expects, and the one that
    // destroys itself ends up in the lifetime list instead of the object list, which lets a test
    // tell which template was copied.
    auto tap = [](const char* name, bool selfDestroy) {
      engine::GameObject* go = engine::GameObject::Create(name);
      go->SetActive(false);
      if (selfDestroy) go->AddComponent<Debug_AutoDestroyGameObject>()->destroyAfterSeconds = 1.0f;
      return engine::Ref<engine::GameObject>(go);
    };
    auto dummy = [](const char* name, int32_t layer) {
      engine::GameObject* go = engine::GameObject::Create(name);
      go->layer(layer);
      return engine::Ref<engine::GameObject>(go);
    };
    engine::GameObject* holder = engine::GameObject::Create("Effects");
    holder->transform()->SetParent(root->transform());
    // The holder stays inactive while the fields are filled in, since Start reads the camera and
    // the trail and must not run before they are set.
    holder->SetActive(false);
    effect = holder->AddComponent<QvSpawn2DParticleOnClick>();
    effect->camera = engine::Ref<engine::Camera>(cam);
    effect->onHoldParticle = engine::Ref<engine::ParticleSystem>(trail);
    effect->onScreenParticlePrefab_UI = tap("TapBattle", true);
    effect->onScreenParticlePrefab_UIOverlay = tap("TapOverlay", false);
    effect->onScreenParticlePrefab_UIUpper = tap("TapLobby", false);
    effect->UIDummy = dummy("UIDummy", 5);
    effect->UIOverlayDummy = dummy("UIOverlayDummy", 6);
    effect->UIUpperDummy = dummy("UIUpperDummy", 7);
    // The trail's own multiplier is what drags restore.
    trail->rateOverDistanceMultiplier = 2.0f;
    trail->rateOverDistance = 50.0f;
    trail->rateOverTime(0.0f);
    // Activated only after the trail's multiplier is 2: Start stores that value as the original
    // and sets the trail to 0.
    holder->SetActive(true);
    Step();
  }
  engine::Touchscreen& Touch() { return engine::InputSystem::touchscreen(); }
  QvSpawn2DParticleOnClick* effect = nullptr;
};

TEST_F(ClickEffectTest, TheTrailEmitsFromTheSecondDragFrameOfATouchAndNeverAcrossANewTouch) {
  EXPECT_EQ(QvSpawn2DParticleOnClick::Instance(), effect);
  EXPECT_FALSE(effect->camera->enabled()) << "the effects' camera draws through the composition only";
  EXPECT_EQ(effect->originalEmmisionRateOverDistanceMul, 2.0f);
  EXPECT_EQ(effect->onHoldParticle->transform()->parent(), effect->camera->transform());
  Touch().BeginTouch(0, {100, 100});
  Step();
  EXPECT_EQ(effect->emissionRateOverDistanceMul, 0.0f);
  // The first moved frame only places the trail, so it gives 0; from the second on the authored 2
  // is back.
  const float expected[] = {0.0f, 2.0f, 2.0f};
  float x = 100.0f;
  for (float e : expected) {
    x += 20.0f;
    Touch().MoveTouch(0, {x, 100});
    Step();
    EXPECT_EQ(effect->emissionRateOverDistanceMul, e);
    EXPECT_EQ(effect->onHoldParticle->rateOverDistanceMultiplier, e);
  }
  EXPECT_FALSE(effect->onHoldParticle->particles().empty()) << "the drag leaves particles along its way";
  Touch().EndTouch(0);
  Step();
  EXPECT_EQ(effect->emissionRateOverDistanceMul, 0.0f);
  // The new touch begins 140 units or more from the last drag point; emitting in its first drag
  // frame would draw a line between the two.
  Touch().BeginTouch(1, {300, 300});
  Step();
  Touch().MoveTouch(1, {320, 300});
  Step();
  EXPECT_EQ(effect->emissionRateOverDistanceMul, 0.0f) << "a new touch's first drag frame";
}

// On a desktop the mouse is the finger: a press is a tap, a move with the button held is a drag,
// and a move without it draws nothing.
TEST_F(ClickEffectTest, TheMouseTapsAndDragsAsAFingerDoes) {
  engine::Mouse& mouse = engine::InputSystem::mouse();
  mouse.MoveTo({50, 50});
  Step();
  // The mouse moves from 50 to 80 with no button down, so neither a tap nor a drag may come of it.
  mouse.MoveTo({80, 50});
  Step();
  EXPECT_TRUE(effect->spawnedGOs.empty() && effect->spawnedGOLifeTime.empty()) << "a hovering mouse taps nothing";
  EXPECT_EQ(effect->emissionRateOverDistanceMul, 0.0f);
  mouse.Press("leftButton");
  Step();
  // The two lists are added up because the template in use decides which of them gets the entry.
  EXPECT_EQ(effect->spawnedGOs.size() + effect->spawnedGOLifeTime.size(), 1u) << "the press is a tap";
  Step();
  EXPECT_EQ(effect->spawnedGOs.size() + effect->spawnedGOLifeTime.size(), 1u) << "holding the button taps once";
  const float expected[] = {0.0f, 2.0f, 2.0f};
  float x = 80.0f;
  for (float e : expected) {
    // The mouse goes to 100, 120 and 140, one move for each expected value; x keeps the last
    // position for the checks below.
    mouse.MoveTo({x += 20.0f, 50});
    Step();
    EXPECT_EQ(effect->emissionRateOverDistanceMul, e);
  }
  // The tolerance allows for rounding in the conversion from screen to world. Only x is compared,
  // the axis along which the mouse moved.
  EXPECT_NEAR(effect->onHoldParticle->transform()->position().x, effect->camera->ScreenToWorldPoint({x, 50, 0}).x, 1e-3f)
      << "the trail follows the mouse";
  mouse.Release("leftButton");
  Step();
  EXPECT_EQ(effect->emissionRateOverDistanceMul, 0.0f);
  mouse.MoveTo({x + 20.0f, 50});
  Step();
  EXPECT_EQ(effect->emissionRateOverDistanceMul, 0.0f) << "a move after the release is no drag";
}

TEST_F(ClickEffectTest, ATapSpawnsTheLayersEffectUnlessTheLoadingScreenShows) {
  // The layer is chosen once something is drawn: the first tap still uses the starting one.
  Touch().BeginTouch(0, {100, 100});
  Step();
  // The starting layer is UIUpper, whose template does not destroy itself, so the first tap is in
  // the object list although the layer is already UI by the end of the same step.
  ASSERT_EQ(effect->spawnedGOs.size(), 1u);
  EXPECT_EQ(effect->spawnedGOs.front()->transform()->parent(), effect->camera->transform());
  EXPECT_TRUE(effect->spawnedGOs.front()->activeSelf());
  EXPECT_EQ(effect->renderLayer, QvSpawn2DParticleOnClick::RenderLayer::UI);
  Touch().EndTouch(0);
  Step();
  Touch().BeginTouch(1, {100, 100});
  Step();
  // The second tap uses the UI layer chosen after the first one, so its entry is an end time,
  // while the first tap stays in the object list.
  EXPECT_EQ(effect->spawnedGOLifeTime.size(), 1u) << "the battle's tap effect destroys itself";
  EXPECT_EQ(effect->spawnedGOs.size(), 1u);
  Touch().EndTouch(1);
  Step();
  CLoadingScreen* loading = CGlobalManager::Loading();
  ASSERT_NE(loading, nullptr);
  // The screen object is hidden until it fades in: the fade runs on an active object.
  effect->StartCoroutine(loading->FadeIn(CLoadingScreen::EMode::FULL));
  // The fade needs several frames; the limit of 30 makes a screen that never shows fail the next
  // check instead of hanging the test.
  for (int i = 0; i < 30 && !loading->IsShowing(); ++i) Step();
  ASSERT_TRUE(loading->IsShowing());
  Touch().BeginTouch(2, {200, 200});
  Step();
  // Still the two earlier taps, one in each list. The count holds only while the battle effect's
  // one second has not run out.
  EXPECT_EQ(effect->spawnedGOLifeTime.size() + effect->spawnedGOs.size(), 2u) << "no tap effect over the loading screen";
  Touch().MoveTouch(2, {220, 200});
  Step();
  // Two moves are needed: the first drag frame gives 0 in any case, so only the second shows that
  // the loading screen holds the trail back.
  Touch().MoveTouch(2, {240, 200});
  Step();
  EXPECT_EQ(effect->emissionRateOverDistanceMul, 0.0f) << "nor a trail";
}

TEST_F(ClickEffectTest, APopupPutsTheEffectsOnTheOverlayLayerAndTheyComeBackWhenItCloses) {
  auto* popup = engine::GameObject::CreateUI("Popup")->AddComponent<ClickEffectPopup>();
  overlay->AddOverlayItem(popup);
  Touch().BeginTouch(0, {100, 100});
  Step();
  // The popup makes the stack hold an item that is not the effect, so the effect is not alone and
  // joins it.
  EXPECT_TRUE(overlay->IsItemInManage(effect)) << "drawn among the popups";
  EXPECT_EQ(effect->onHoldParticle->gameObject()->layer(), 6);
  Touch().EndTouch(0);
  overlay->RemoveOverlayItem(popup);
  Touch().BeginTouch(1, {100, 100});
  Step();
  Step();
  EXPECT_EQ(effect->renderLayer, QvSpawn2DParticleOnClick::RenderLayer::UI)
      << "alone in the overlay, the effect goes back to the battle's layer";
  EXPECT_FALSE(overlay->IsItemInManage(effect));
  EXPECT_EQ(effect->onHoldParticle->gameObject()->layer(), 5);
}

// A screenshot share keeps the tap effect out of the picture: off while the picture is taken,
// then back as it was, on or off.
TEST_F(ClickEffectTest, AScreenshotShareSwitchesTheEffectOffForThePictureAndBackAsItWas) {
  CShareManager* share = CGlobalManager::Share();
  ASSERT_NE(share, nullptr);
  // Both starting states are tried, since switching the effect on at the end would pass for the
  // first and be wrong for the second.
  for (const bool wasOn : {true, false}) {
    SCOPED_TRACE(wasOn);
    effect->EnableClickEffect(wasOn);
    bool restoredAtCompletion = false;
    engine::Coroutine task =
        share->ShareScreenshot("t", "d", "x", [&] { restoredAtCompletion = effect->EnableClickEffect() == wasOn; });
    // The steps let the share begin and switch the effect off before the check.
    StepFrames(2);
    EXPECT_FALSE(effect->EnableClickEffect()) << "off while the picture is waited for";
    for (int i = 0; i < 400 && !task.IsDone(); ++i) Step();
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(restoredAtCompletion) << "back before the caller restores its own changes";
    EXPECT_EQ(effect->EnableClickEffect(), wasOn);
  }
}

}  // namespace
