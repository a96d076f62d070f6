/*
 * Drives the debugger's panels in a bare engine scene and checks what arrives in the managers,
 * renderers and quality settings behind them. Most tests add a manager and a panel by code, assign
 * the panel's controls, run a frame so that its Start can copy the running values into those
 * controls, then call the panel's operations directly and read the manager. That order matters: a
 * control assigned or a manager value set after the frame would miss the read-back. Where a
 * manager is absent, the captured log is checked for the warning. The last two tests open the
 * debug console instead, so the bindings between its controls and the panels are covered as well.
 */
#include "debug/tests/QvGraphicsDebugger.h"

#include <gtest/gtest.h>

#include <functional>

#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/OpenDebugConsole.h"
#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/loop/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleGroup.h"
#include "graphics/lights/QvVertexPointLightManager.h"
#include "graphics/postprocess/QvBloomDepthRTRenderer.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/vfx/QvDepthBlockRenderCommandBufferCaller.h"

namespace {

using engine::GameObject;
using engine::QualitySettings;

// Builds loose UI controls that a test hands to a panel. Their starting values are chosen to
// differ from what the manager or setting holds, so a panel that failed to read back would be
// noticed.
class GraphicsDebuggerTest : public engine::testing::EngineFixture {
 protected:
  // Makes a dropdown with the given number of entries. A caller expecting index n to be shown
  // needs at least n + 1 of them: the texture-quality case, which expects 3, asks for 4.
  static engine::Dropdown* DropdownWith(int options) {
    auto* d = GameObject::CreateUI("dropdown")->AddComponent<engine::Dropdown>();
    std::vector<std::string> names;
    for (int i = 0; i < options; ++i) names.push_back("option " + std::to_string(i));
    d->options(names);
    return d;
  }
  // The starting state is set without raising the value-changed event, so preparing a toggle can't
  // be mistaken for a user's choice.
  static engine::Toggle* NewToggle(bool on) {
    auto* t = GameObject::CreateUI("toggle")->AddComponent<engine::Toggle>();
    t->SetIsOnWithoutNotify(on);
    return t;
  }
};

// Three pages of two objects each are filled in order, so the object at index i belongs to page i
// / 2. Object 3, for example, is the second one of page 1.
TEST_F(GraphicsDebuggerTest, SwitchPageShowsOnePageAtATimeAndWraps) {
  auto* root = GameObject::Create("Debugger");
  auto* switcher = root->AddComponent<QvGraphicsDebugger_SwithcPage>();
  std::vector<GameObject*> objects;
  for (int p = 0; p < 3; ++p) {
    QvGraphicsDebugger_SwithcPage::Page page;
    for (int i = 0; i < 2; ++i) {
      auto* go = GameObject::Create("page" + std::to_string(p) + "_" + std::to_string(i));
      objects.push_back(go);
      page.pageContents.emplace_back(go);
    }
    switcher->pages.push_back(page);
  }
  // Gives one entry per active object, not per page. {1, 1} therefore means that both objects of
  // page 1 are on and nothing else is; a half-shown page would give a single 1.
  auto activePage = [&] {
    std::vector<int> on;
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->activeSelf()) on.push_back(static_cast<int>(i) / 2);
    return on;
  };
  // Before the first press the scene's own choice stands: here every page is active.
  EXPECT_EQ(activePage(), (std::vector<int>{0, 0, 1, 1, 2, 2}));
  // Starting from index 0, the third press wraps: (2 + 1) modulo 3 is 0. The fourth shows that
  // turning goes on normally after the wrap.
  for (int expected : {1, 2, 0, 1}) {
    switcher->SwitchPage();
    EXPECT_EQ(switcher->currentPageIndex, expected);
    EXPECT_EQ(activePage(), (std::vector<int>{expected, expected}));
  }

  // A single page goes off and comes straight back.
  switcher->pages.resize(1);
  // The loop above left the index at 1, which no longer exists once the list is cut to one page,
  // so it goes back to 0 before the next press.
  switcher->currentPageIndex = 0;
  // With one page the next page is the current one. Hiding has to come before showing here; in the
  // opposite order the page would end up switched off.
  switcher->SwitchPage();
  EXPECT_EQ(switcher->currentPageIndex, 0);
  EXPECT_TRUE(objects[0]->activeSelf());
  EXPECT_TRUE(objects[1]->activeSelf());
}

// Checks the button's place and its click handling together. At a width of 1280 the left edge is
// 1280 - 400 = 880, so the button covers x 880 to 1030 and y 30 to 80, counted from the top.
TEST_F(GraphicsDebuggerTest, TheSwitchPageButtonSitsTopRightAndAClickOnItTurnsThePage) {
  engine::Screen::SetResolution(1280, 720);
  auto* switcher = GameObject::Create("Debugger")->AddComponent<QvGraphicsDebugger_SwithcPage>();
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  switcher->pages.push_back({{engine::Ref<GameObject>(a)}});
  switcher->pages.push_back({{engine::Ref<GameObject>(b)}});
  // The button is drawn during a frame, so the list of drawn boxes is read only after one has run.
  Step();
  const auto& boxes = engine::GUI::drawnBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].content, "SwitchPage");
  EXPECT_FLOAT_EQ(boxes[0].position.x, 880.0f);
  EXPECT_FLOAT_EQ(boxes[0].position.y, 30.0f);
  EXPECT_FLOAT_EQ(boxes[0].position.width, 150.0f);
  EXPECT_FLOAT_EQ(boxes[0].position.height, 50.0f);

  engine::Mouse& mouse = engine::InputSystem::mouse();
  // Outside the button (the screen's y runs from the bottom): nothing turns.
  mouse.MoveTo({900.0f, 720.0f - 100.0f});
  // The pointer is at 100 from the top, 20 below the button's lower edge at 80, while its x of 900
  // is within the button. Only the height keeps this press from counting.
  mouse.Press("leftButton");
  Step();
  mouse.Release("leftButton");
  Step();
  EXPECT_EQ(switcher->currentPageIndex, 0);
  // Inside it: one page per click, not per frame held.
  mouse.MoveTo({900.0f, 720.0f - 50.0f});
  // The pointer is now at 50 from the top, inside 30 to 80. The button stays held for two frames:
  // with two pages, a turn on each frame would go 0, 1, 0 and leave the index at 0, so finding 1
  // shows that holding doesn't repeat.
  mouse.Press("leftButton");
  Step();
  Step();
  EXPECT_EQ(switcher->currentPageIndex, 1);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  // A release between the presses is what makes the second one a new click. It turns from page 1
  // past the end and back to page 0.
  mouse.Release("leftButton");
  Step();
  mouse.Press("leftButton");
  Step();
  EXPECT_EQ(switcher->currentPageIndex, 0);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
}

// Covers both directions: the manager's values reach the controls when the panel starts, and the
// panel's operations reach the manager afterwards.
TEST_F(GraphicsDebuggerTest, CharacterPanelReadsTheManagerBackAndWritesIntoIt) {
  auto* manager = GameObject::Create("Managers")->AddComponent<Qv_CharGraphicsManager>();
  manager->CurrentShadowType = QvCharShadowType::VertexPlanarStencil;
  manager->RenderOutline = false;
  // Counts the manager's spring-bone notifications. Subscribing before the panel exists means that
  // a Start which wrote the value back, instead of just showing it, would be counted too.
  int notified = 0;
  manager->OnEnableSpringBoneChanges.Add([&] { ++notified; });

  auto* panel = GameObject::Create("Panel")->AddComponent<Qv_SetCharacterSettingByUI>();
  // The option index is the shadow type's position: VertexPlanarStencil shows as 2 and option 0
  // gives None. The two toggles start opposite to the manager, whose spring bones are on without
  // the test setting them.
  panel->shadowType = engine::Ref<engine::Dropdown>(DropdownWith(3));
  panel->renderOutline = engine::Ref<engine::Toggle>(NewToggle(true));
  panel->useSpringBones = engine::Ref<engine::Toggle>(NewToggle(false));
  Step();
  EXPECT_EQ(panel->shadowType.Get()->value(), 2);
  EXPECT_FALSE(panel->renderOutline.Get()->isOn());
  EXPECT_TRUE(panel->useSpringBones.Get()->isOn());
  EXPECT_EQ(notified, 0) << "reading back changes nothing";

  panel->SetShadowType(0);
  EXPECT_EQ(manager->CurrentShadowType, QvCharShadowType::None);
  panel->SetRenderOutline(true);
  EXPECT_TRUE(manager->RenderOutline);
  // Spring bones were on, so the first call is a change and notifies. The second finds them
  // already off and must stay silent, which keeps listeners from redoing their work for nothing.
  panel->SetUseSpringBones(false);
  panel->SetUseSpringBones(false);
  EXPECT_FALSE(manager->EnableSpringBones());
  EXPECT_EQ(notified, 1) << "the same value twice notifies once";

  // A scene without the manager: the control says so and nothing breaks.
  engine::LogCapture logs;
  // Immediate destruction takes the manager away before the next line, with no frame in between.
  // The local pointer is dead from here on, so what follows looks at the log alone.
  GameObject::DestroyImmediate(manager->gameObject());
  panel->SetRenderOutline(false);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no Qv_CharGraphicsManager"), 1u);
}

// The controls for fog, the directional shadow and the screen masks are left unassigned, so this
// also requires the panel's Start to cope with empty references.
TEST_F(GraphicsDebuggerTest, EnvironmentPanelWritesTheManagerAndTheLegacySwitchesOnlyWarn) {
  auto* manager = GameObject::Create("Managers")->AddComponent<Qv_EnviromentGraphicsManager>();
  // ForcedOnlyUnlit has to appear as option 2, and the textured shadow is turned off against a
  // toggle that starts on. The outline is left at the manager's own default, which the read-back
  // below expects to be on.
  manager->_ShaderOption = QvEnviShaderOption::ForcedOnlyUnlit;
  manager->useTexturedShadow = false;
  auto* panel = GameObject::Create("Panel")->AddComponent<Qv_SetEnviromentSettingByUI>();
  panel->shaderOption = engine::Ref<engine::Dropdown>(DropdownWith(3));
  panel->renderOutline = engine::Ref<engine::Toggle>(NewToggle(false));
  panel->texturedShadow = engine::Ref<engine::Toggle>(NewToggle(true));
  Step();
  EXPECT_EQ(panel->shaderOption.Get()->value(), 2);
  EXPECT_TRUE(panel->renderOutline.Get()->isOn());
  EXPECT_FALSE(panel->texturedShadow.Get()->isOn());

  panel->SetShaderOption(1);
  panel->SetRenderOutline(false);
  panel->SetTexturedShadow(true);
  panel->SetPencilShadowTextureTiling(3.5f);
  EXPECT_EQ(manager->_ShaderOption, QvEnviShaderOption::ForcedOnlyLightmap);
  EXPECT_FALSE(manager->RenderEnviromentOutline);
  EXPECT_TRUE(manager->useTexturedShadow);
  EXPECT_FLOAT_EQ(manager->globalTextureShadowTilingMultipier, 3.5f);

  engine::LogCapture logs;
  // Fog is called with both values because the warning must not depend on the value passed. Three
  // calls give three warnings, and the manager has to keep what was written just before:
  // ForcedOnlyLightmap, no outline, textured shadow on.
  panel->SetFog(true);
  panel->SetFog(false);
  panel->SetDirectionalShadow(true);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "Legacy, do nth now"), 3u);
  EXPECT_EQ(manager->_ShaderOption, QvEnviShaderOption::ForcedOnlyLightmap);
  EXPECT_FALSE(manager->RenderEnviromentOutline);
  EXPECT_TRUE(manager->useTexturedShadow);
}

// Checks the mapping from option to setting first, then the reverse mapping with a second panel
// that starts on the values left behind.
TEST_F(GraphicsDebuggerTest, EngineQualityPanelMapsOptionsBothWays) {
  auto* msaa = GameObject::Create("Managers")->AddComponent<Qv_MSAA_Manager>();
  auto* panel = GameObject::Create("Panel")->AddComponent<Qv_SetEngineQualitySettingByUI>();

  // Anti-aliasing: options 0..3 are 1, 2, 4, 8 samples; others leave the setting alone.
  const struct {
    // The order is deliberate. Each of the first four rows expects a value other than the one
    // before it, so a call that did nothing would fail. The last two, 4 and -1, follow the row
    // that set X2 and must leave X2 in place.
    int32_t option;
    QvMSAAQuality expected;
  } aa[] = {{2, QvMSAAQuality::X4}, {0, QvMSAAQuality::Off}, {3, QvMSAAQuality::X8}, {1, QvMSAAQuality::X2},
            {4, QvMSAAQuality::X2}, {-1, QvMSAAQuality::X2}};
  for (const auto& c : aa) {
    panel->SetAntiAliasing(c.option);
    EXPECT_EQ(msaa->MSAAQualitySetting(), c.expected) << "option " << c.option;
  }

  // Texture quality: the last option is the limit of 100, not 3.
  panel->SetTextureQuality(1);
  EXPECT_EQ(QualitySettings::masterTextureLimit(), 1);
  panel->SetTextureQuality(3);
  EXPECT_EQ(QualitySettings::masterTextureLimit(), 100);

  const struct {
    int32_t option;
    QualitySettings::SkinWeights expected;
  } bones[] = {{0, QualitySettings::SkinWeights::OneBone},
               {1, QualitySettings::SkinWeights::TwoBones},
               {2, QualitySettings::SkinWeights::FourBones}};
  // The bone count is 2 to the power of the option, so 0, 1 and 2 give one, two and four bones.
  for (const auto& c : bones) {
    panel->SetBlendWeights(c.option);
    EXPECT_EQ(QualitySettings::skinWeights(), c.expected) << "option " << c.option;
  }
  panel->SetAnisotropicTexture(2);
  EXPECT_EQ(QualitySettings::anisotropicFiltering(), QualitySettings::AnisotropicFiltering::ForceEnable);
  panel->SetLodBias(0.25f);
  EXPECT_FLOAT_EQ(QualitySettings::lodBias(), 0.25f);
  // Leaves skin weights and multisampling on values that read back as options 1 and 3. Both differ
  // from 0, so a reopened panel that skipped its read-back would not pass by showing the first
  // entry.
  panel->SetBlendWeights(1);
  panel->SetAntiAliasing(3);

  // A panel opened now starts where the settings are.
  auto* reopened = GameObject::Create("Panel2")->AddComponent<Qv_SetEngineQualitySettingByUI>();
  reopened->textureQuality = engine::Ref<engine::Dropdown>(DropdownWith(4));
  reopened->anisotropicFiltering = engine::Ref<engine::Dropdown>(DropdownWith(3));
  reopened->antiAliasing = engine::Ref<engine::Dropdown>(DropdownWith(4));
  reopened->blendWeights = engine::Ref<engine::Dropdown>(DropdownWith(3));
  auto* slider = GameObject::CreateUI("slider")->AddComponent<engine::Slider>();
  // The range from -1 to 2 contains the LOD bias of 0.25, so the slider can show it without
  // cutting it to an end of the range.
  slider->minValue(-1.0f);
  slider->maxValue(2.0f);
  reopened->lodBias = engine::Ref<engine::Slider>(slider);
  Step();
  EXPECT_EQ(reopened->textureQuality.Get()->value(), 3);
  EXPECT_EQ(reopened->anisotropicFiltering.Get()->value(), 2);
  EXPECT_EQ(reopened->antiAliasing.Get()->value(), 3);
  EXPECT_EQ(reopened->blendWeights.Get()->value(), 1);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
}

// Moves the two switches at different times, so that one standing in for the other would show.
// Turning the 3D UI off must leave the characters on; then the two are set to opposite values, and
// at the end both are on again.
TEST_F(GraphicsDebuggerTest, TheThreeDimensionalSwitchesDriveTheCullingManagerApart) {
  auto* panel = GameObject::Create("Panel")->AddComponent<Qv_Debug2DUIByUI>();
  panel->SetToggleOnOff3DUI(false);
  EXPECT_FALSE(QvCameraCullingMaskManager::shouldMainCameraRender3DUI());
  EXPECT_TRUE(QvCameraCullingMaskManager::shouldMainCameraRender3DChar());
  panel->SetToggleOnOff3DChar(false);
  panel->SetToggleOnOff3DUI(true);
  EXPECT_TRUE(QvCameraCullingMaskManager::shouldMainCameraRender3DUI());
  EXPECT_FALSE(QvCameraCullingMaskManager::shouldMainCameraRender3DChar());
  panel->SetToggleOnOff3DChar(true);
  EXPECT_TRUE(QvCameraCullingMaskManager::shouldMainCameraRender3DChar());
}

// The depth-block choice is read through a static call and belongs to no manager in the scene.
// That is why a second panel, created later, can still find it.
TEST_F(GraphicsDebuggerTest, TheDepthBlockChoiceIsLoggedAndReadBackWithoutTheCharacterManager) {
  auto* panel = GameObject::Create("Panel")->AddComponent<Qv_SetCharacterSettingByUI>();
  engine::LogCapture logs;
  panel->SetRenderDepthBlock(2);
  panel->SetRenderDepthBlock(1);
  EXPECT_EQ(QvDepthBlockRenderCommandBufferCaller::DepthBlockRenderChoice(), QvDepthBlockRenderOption::ColorOnly);
  EXPECT_EQ(logs.Count(engine::LogType::Log, "DepthBlockRenderOption set to ColorAndEdge"), 1u);
  EXPECT_EQ(logs.Count(engine::LogType::Log, "DepthBlockRenderOption set to ColorOnly"), 1u);
  // Checked before the frame below runs the panels' Start, so the zero speaks for the two
  // SetRenderDepthBlock calls alone.
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no Qv_CharGraphicsManager"), 0u) << "the choice needs no manager";

  auto* reopened = GameObject::Create("Panel2")->AddComponent<Qv_SetCharacterSettingByUI>();
  // Option 1 is the last choice made above, ColorOnly. The other controls of this second panel
  // stay unassigned.
  reopened->renderDepthBlock = engine::Ref<engine::Dropdown>(DropdownWith(3));
  Step();
  EXPECT_EQ(reopened->renderDepthBlock.Get()->value(), 1);
}

// Each switch of the post-process panel reaches the one setting it names, and only that one.
TEST_F(GraphicsDebuggerTest, PostProcessPanelSwitchesReachTheirOwners) {
  // The framework, the material control and the manager share one object, and the manager is added
  // last. Its reference to the material control is already filled when it is asserted below,
  // without a frame in between.
  auto* scene = GameObject::Create("Camera");
  auto* framework = scene->AddComponent<QvGeneralPostProcessFramework>();
  scene->AddComponent<QvTKPostProcessMaterialControl>();
  auto* manager = scene->AddComponent<Qv_PostProcessManager>();
  auto* bloom = GameObject::Create("Bloom")->AddComponent<QvBloomDepthRTRenderer>();
  auto* planar = GameObject::Create("Planar")->AddComponent<QvPlanarReflectionRender>();
  auto* dynamic = GameObject::Create("Managers")->AddComponent<QvDynamicResolutionManager>();
  auto* panel = GameObject::Create("Panel")->AddComponent<Qv_SetPostProcessByUI>();
  using P = Qv_SetPostProcessByUI;
  ASSERT_NE(manager->postprocessMaterialScript.Get(), nullptr);
  auto& material = *manager->postprocessMaterialScript.Get();
  // Each row pairs a switch with a way to read the setting it should move. SetVertexShockWave has
  // two rows because it moves two settings: the plane used by the final blit and the material's
  // shock wave.
  const struct {
    const char* name;
    void (P::*op)(bool);
    std::function<bool()> read;
  } cases[] = {
      {"post-process", &P::SetPostProcess, [&] { return framework->togglePostProcess; }},
      {"colour correction", &P::SetColorCorrection, [&] { return material.allowColorCorrection; }},
      {"copy main", &P::SetCopyMainRT, [&] { return framework->allowRelyMainRTRendering; }},
      {"glow", &P::SetGlow, [&] { return bloom->allowBloomRender; }},
      {"final blit glow", &P::renderFinalBlitApplyBloom, [&] { return bloom->allowRenderBloomFinalBlitApply; }},
      {"glow objects", &P::BloomAdditionalRender, [&] { return bloom->allowRenderContributeToBloomBufferObjects; }},
      {"dynamic resolution", &P::SetDynamicResolution, [&] { return dynamic->shouldApplyAutoDynamicResolution; }},
      {"shock wave plane", &P::SetVertexShockWave, [&] { return framework->allowFinalBlitUseMxNPlane; }},
      {"shock wave material", &P::SetVertexShockWave, [&] { return material.toggleVertexShockWave; }},
      {"reflection", &P::SetPlanarReflection, [&] { return planar->allowRenderPlanarReflection; }},
      {"planar-only camera", &P::SetPlanarReflectionAllowAdditionalRender,
       [&] { return planar->planarReflectionAllowDirectAdditionalRender_PlanarOnly; }},
      {"chosen objects", &P::SetPlanarReflectionLimitedBySceneSelection,
       [&] { return planar->onlyRenderObjectWith_ContributeToPlanarReflectionBufferAlso; }},
      {"distortion", &P::SetDistortionRenderAfterFinalBlitIgnoreDepth, [&] { return framework->fastIgnoreDepthRenderLast; }},
      {"discard depth", &P::SetRTDiscardDepthWhenFinished, [&] { return framework->allRenderTexturesDiscardDepthWhenFinished; }},
      {"custom blit", &P::SetUseCustomBlitWithClear, [&] { return framework->useCustomBlitMethod; }},
  };
  // Both values are tried, and true again after false, so a switch that ignores its argument fails
  // in at least one round.
  for (bool value : {true, false, true}) {
    for (const auto& c : cases) {
      const bool others = !value;
      // Put every setting on the other value, then switch one.
      for (const auto& o : cases) (panel->*o.op)(others);
      (panel->*c.op)(value);
      // The tested switch was itself set to the other value a moment ago, so a match here means
      // that this call moved the setting.
      EXPECT_EQ(c.read(), value) << c.name;
      // Rows are skipped by operation, not by index, so the two shock-wave rows don't accuse each
      // other. All remaining settings must still hold the other value.
      for (const auto& o : cases)
        if (o.op != c.op) EXPECT_EQ(o.read(), others) << c.name << " also moved " << o.name;
    }
  }

  // The down-sample slider's value is cut toward zero.
  const struct {
    // 2.9 tells cutting from rounding, which would give 3. -1.7 tells cutting toward zero from
    // rounding down, which would give -2.
    float slider;
    int32_t expected;
  } downSamples[] = {{2.9f, 2}, {0.2f, 0}, {-1.7f, -1}, {3.0f, 3}};
  for (const auto& c : downSamples) {
    panel->SetPlanarReflectionBufferRTDownSample(c.slider);
    EXPECT_EQ(planar->planarReflectionDownSample, c.expected) << c.slider;
  }
}

// Takes the missing parts one layer at a time, and each warning names the part that is absent.
// First nothing exists, then there is a manager without a framework or a material control.
TEST_F(GraphicsDebuggerTest, PostProcessPanelWithoutItsManagersWarnsAndChangesNothing) {
  auto* panel = GameObject::Create("Panel")->AddComponent<Qv_SetPostProcessByUI>();
  engine::LogCapture logs;
  panel->SetPostProcess(false);
  panel->SetDistortionRenderAfterFinalBlitIgnoreDepth(false);
  panel->BloomAdditionalRender(false);
  panel->SetPlanarReflectionLimitedBySceneSelection(true);
  // Two of the four calls above go through the post-process manager: the main switch and the
  // distortion one. The bloom and reflection switches look for their own renderers and warn about
  // those.
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no Qv_PostProcessManager"), 2u);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no QvBloomDepthRTRenderer"), 1u);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no QvPlanarReflectionRender"), 1u);

  // A manager without a framework in the scene: the framework's switches say so.
  auto* manager = GameObject::Create("Managers")->AddComponent<Qv_PostProcessManager>();
  // The same panel now finds the manager added a line earlier, so it looks the manager up at each
  // call and does not remember that there was none.
  panel->SetCopyMainRT(false);
  panel->SetUseCustomBlitWithClear(true);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no QvGeneralPostProcessFramework"), 2u);
  // Without a camera there is no material control either: its switches say so too.
  panel->SetVertexShockWave(false);
  panel->SetColorCorrection(false);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "no QvTKPostProcessMaterialControl"), 2u);
  EXPECT_EQ(manager->postprocessMaterialScript.Get(), nullptr);
}

TEST_F(GraphicsDebuggerTest, TheFrameRateCounterIsAddedOnceAndShowsTheRateOfRecentFrames) {
  // 30 frames in 0.5 s are 60 per second at 500 / 30 = 16.7 ms each; 16 in 0.512 s are 31.25,
  // shown as 31, at 32.0 ms. With no frames or no time there is nothing to divide by, so a dash
  // stands in for the rate.
  const struct {
    int32_t frames;
    float seconds;
    const char* expected;
  } figures[] = {{30, 0.5f, "FPS: 60 (16.7 ms)"}, {16, 0.512f, "FPS: 31 (32.0 ms)"}, {0, 0.5f, "FPS: -"},
                 {5, 0.0f, "FPS: -"}};
  for (const auto& c : figures) EXPECT_EQ(QvAdvanceFPSCounter::Figures(c.frames, c.seconds), c.expected);

  auto* button = GameObject::Create("Panel")->AddComponent<Qv_AddAdvanceFPSCounterByUI>();
  button->AddAdvanceFPSCounterToScene();
  button->AddAdvanceFPSCounterToScene();
  EXPECT_EQ(GameObject::FindObjectsOfType<QvAdvanceFPSCounter>().size(), 1u);
  auto* counter = GameObject::FindObjectsOfType<QvAdvanceFPSCounter>().front();
  ASSERT_NE(counter->label.Get(), nullptr);
  EXPECT_EQ(counter->label.Get()->text(), "FPS: -") << "nothing measured yet";
  // Real time counts: a frozen battle still shows how fast frames come.
  engine::Time::timeScale(0.0f);
  // 40 frames of 0.02 s make 0.8 s, enough to pass the 0.5 s refresh once. The time scale is zero,
  // so a counter adding up scaled time would never get there and would keep its dash.
  StepFrames(40, 0.02f);
  // Tests only the start of the text: 1 / 0.02 is 50 frames per second. The space after 50 keeps a
  // figure such as 500 from matching, and the milliseconds are left open.
  EXPECT_EQ(counter->label.Get()->text().rfind("FPS: 50 ", 0), 0u) << counter->label.Get()->text();
}

// The console's graphics tab: its controls start from the running managers, a tap on a toggle
// reaches the manager, and the tab's own button turns its pages.
TEST_F(GraphicsDebuggerTest, TheConsoleGraphicsTabDrivesTheRunningManagers) {
  // The managers get their values before the console opens, because the tab's panels read them
  // when they start. Outline off and four samples are what the toggle and the dropdown must show
  // later.
  auto* managers = GameObject::Create("Managers");
  auto* chars = managers->AddComponent<Qv_CharGraphicsManager>();
  managers->AddComponent<Qv_MSAA_Manager>()->MSAAQualitySetting(QvMSAAQuality::X4);
  chars->RenderOutline = false;
  CDebugConsoleKit* kit = OpenDebugConsole();
  ASSERT_NE(kit, nullptr);
  kit->ShowTab("Graphics");
  StepFrames(2);
  GameObject* tab = kit->TabContent("Graphics");
  ASSERT_NE(tab, nullptr);
  auto* outline = tab->transform()->Find("ScenePage/CharOutline");
  ASSERT_NE(outline, nullptr);
  auto* toggle = outline->gameObject()->GetComponent<engine::Toggle>();
  EXPECT_FALSE(toggle->isOn()) << "read back from the manager";
  auto* events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  // The tap goes through the event system and the toggle's own event, so this fails if the console
  // builder forgot to bind the control, which the direct calls in the other tests can't reveal.
  ASSERT_TRUE(events->Tap(outline->gameObject()));
  EXPECT_TRUE(chars->RenderOutline);

  auto* scenePage = tab->transform()->Find("ScenePage")->gameObject();
  auto* qualityPage = tab->transform()->Find("QualityPage")->gameObject();
  EXPECT_TRUE(scenePage->activeSelf());
  EXPECT_FALSE(qualityPage->activeSelf());
  ASSERT_TRUE(events->Tap(tab->transform()->Find("SwitchPageButton")->gameObject()));
  StepFrames(1);
  EXPECT_FALSE(scenePage->activeSelf());
  EXPECT_TRUE(qualityPage->activeSelf());
  auto* aa = qualityPage->transform()->Find("AntiAliasing")->gameObject()->GetComponent<engine::Dropdown>();
  EXPECT_EQ(aa->value(), 2) << "4 samples";
  // This setter does raise the value-changed event, as a user's pick would, and so the choice of 8
  // samples reaches the manager.
  aa->value(3);
  EXPECT_EQ(managers->GetComponent<Qv_MSAA_Manager>()->MSAAQualitySetting(), QvMSAAQuality::X8);
  // The quality page's button puts the frame-rate counter over the scene.
  ASSERT_TRUE(events->Tap(qualityPage->transform()->Find("AddFPSCounter")->gameObject()));
  EXPECT_NE(GameObject::Find(Qv_AddAdvanceFPSCounterByUI::kCounterName), nullptr);

  // The third page's switches start on and reach the scene's post-process framework.
  auto* framework = managers->AddComponent<QvGeneralPostProcessFramework>();
  // These parts join the scene after the tab was built. That works because the post-process panel
  // reads nothing back and looks for its manager when a switch is used.
  managers->AddComponent<QvTKPostProcessMaterialControl>();
  managers->AddComponent<Qv_PostProcessManager>();
  ASSERT_TRUE(events->Tap(tab->transform()->Find("SwitchPageButton")->gameObject()));
  StepFrames(1);
  auto* postPage = tab->transform()->Find("PostProcessPage")->gameObject();
  EXPECT_TRUE(postPage->activeSelf());
  auto* postToggle = postPage->transform()->Find("PostProcess");
  ASSERT_NE(postToggle, nullptr);
  EXPECT_TRUE(postToggle->gameObject()->GetComponent<engine::Toggle>()->isOn());
  ASSERT_TRUE(events->Tap(postToggle->gameObject()));
  EXPECT_FALSE(framework->togglePostProcess);
  // And the pages wrap round to the first.
  ASSERT_TRUE(events->Tap(tab->transform()->Find("SwitchPageButton")->gameObject()));
  StepFrames(1);
  EXPECT_TRUE(scenePage->activeSelf());
  EXPECT_FALSE(postPage->activeSelf());
}

// The post-process view carries the scene's parts: placed by a template with paths, or by the
// console's post-process page from the scene it opens over. The material control goes with its
// camera.
TEST_F(GraphicsDebuggerTest, ThePostProcessViewCarriesTheScenesPartsAndLetsGoOfAControlThatIsGone) {
  constexpr const char* kScene =
      "name: Scene\n"
      "children:\n"
      "  - name: Eye\n"
      "    components: [{type: QvGeneralPostProcessFramework}, {type: QvTKPostProcessMaterialControl}, {type: Qv_PostProcessManager}]\n"
      "  - name: Lights\n"
      "    components: [{type: QvVertexPointLightManager}]\n"
      "  - name: Debug\n"
      "    components:\n"
      "      - {type: Qv_PostProcessOnOffVisualDebug, fields: {framework: Eye, materialControl: Eye, pointLightManager: Lights, shouldRender: true}}\n";
  std::string error;
  // The fields name objects by path, and the field's type picks the component: framework and
  // materialControl both say Eye yet hold different components. planarrRenderer and shouldShow are
  // left out, so they keep an empty reference and true.
  auto tpl = engine::ObjectTemplate::Parse("scene", kScene, "scene.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* scene = tpl->Instantiate();
  ASSERT_NE(scene, nullptr);
  Step();
  auto* placed = scene->GetComponentInChildren<Qv_PostProcessOnOffVisualDebug>();
  ASSERT_NE(placed, nullptr);
  engine::GameObject* eye = scene->transform()->Find("Eye")->gameObject();
  auto* control = eye->GetComponent<QvTKPostProcessMaterialControl>();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(placed->framework.Get(), eye->GetComponent<QvGeneralPostProcessFramework>());
  EXPECT_EQ(placed->materialControl.Get(), control);
  EXPECT_EQ(placed->pointLightManager.Get(), scene->transform()->Find("Lights")->gameObject()->GetComponent<QvVertexPointLightManager>());
  EXPECT_EQ(placed->planarrRenderer.Get(), nullptr);
  EXPECT_TRUE(placed->shouldShow) << "shown unless the scene says otherwise";
  EXPECT_TRUE(placed->shouldRender);

  CDebugConsoleKit* kit = OpenDebugConsole();
  ASSERT_NE(kit, nullptr);
  // The argument includes inactive objects in the search. It is needed because the tab opens on
  // its first page, and the post-process page is hidden at that point.
  auto* onPage = kit->TabContent("Graphics")->GetComponentInChildren<Qv_PostProcessOnOffVisualDebug>(true);
  ASSERT_NE(onPage, nullptr);
  EXPECT_EQ(onPage->materialControl.Get(), control);
  EXPECT_EQ(onPage->framework.Get(), placed->framework.Get());
  EXPECT_EQ(onPage->pointLightManager.Get(), placed->pointLightManager.Get());
  // Destroys just the component, so Eye and its manager live on and can still be asked below. The
  // view in the scene, the one on the console's page and the manager each hold their own
  // reference, and all three must read as empty at once.
  engine::Object::DestroyImmediate(control);
  EXPECT_EQ(placed->materialControl.Get(), nullptr);
  EXPECT_EQ(onPage->materialControl.Get(), nullptr);
  EXPECT_EQ(eye->GetComponent<Qv_PostProcessManager>()->postprocessMaterialScript.Get(), nullptr);
}

}  // namespace
