/*
 * Builds the console's "Graphics" tab: three pages of toggles, dropdowns, sliders and buttons that
 * act on settings components placed on the same page. PanelRows creates the controls from the top
 * down, and Bind ties a control's change to a member function of its component. Many controls are
 * also stored in their component's fields; others get a starting value without notification, so
 * that building the tab does not change the settings they show. The switcher receives the pages in
 * the order they are made, and only the first is left active.
 */
#include "debug/tests/GraphicsDebuggerTab.h"

#include <functional>
#include <string>
#include <vector>

#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/ConsoleList.h"
#include "debug/tests/QvGraphicsDebugger.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "graphics/lights/QvVertexPointLightManager.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"

namespace {
constexpr float kRowHeight = 52;
constexpr float kLabelWidth = 520;
constexpr float kControlX = 560;
constexpr float kControlWidth = 420;

// Lays the rows of one panel out from the top, under a heading.
struct PanelRows {
  // Not owned: the page's transform, under which the rows are created.
  engine::Transform* parent;
  // Top of the next row. The calls that make a heading or a control move it down by kRowHeight, so
  // their order is the order on screen.
  float y;

  void Heading(const std::string& text) {
    consoleui::Label("Heading", parent, 24, y + 8, kControlX + kControlWidth, 40, 28)->text(text);
    y += kRowHeight;
  }
  // Leaves y alone, because the control that shares the row is placed next and moves it on.
  void Label(const std::string& name, const std::string& text) {
    consoleui::Label(name + "Label", parent, 48, y + 10, kLabelWidth, 36, 22)->text(text);
  }

  // Builds a 40 by 40 box with a 24 by 24 mark centred in it (8 + 24 + 8). The listener is added
  // last, so nothing done here reaches it, and the toggle is returned for the caller to keep or to
  // give a starting state.
  engine::Toggle* Toggle(const std::string& name, const std::string& text, std::function<void(bool)> onChange) {
    Label(name, text);
    engine::GameObject* go = consoleui::Rect(name, parent, kControlX, y + 6, 40, 40);
    go->AddComponent<engine::Image>()->color(engine::Color(0.15f, 0.16f, 0.2f, 1));
    engine::GameObject* mark = consoleui::Rect("Checkmark", go->transform(), 8, 8, 24, 24);
    auto* markImage = mark->AddComponent<engine::Image>();
    markImage->color(engine::Color(0.45f, 0.8f, 0.45f, 1));
    // The mark lies over the box, so it must not catch the pointer; a click on it then goes to the
    // toggle's own image.
    markImage->raycastTarget(false);
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->graphic = engine::Ref<engine::GameObject>(mark);
    // The toggle showed its state before it had a mark; the mark starts as the toggle is.
    mark->SetActive(toggle->isOn());
    toggle->onValueChanged.Add(std::move(onChange));
    y += kRowHeight;
    return toggle;
  }

  engine::Dropdown* Dropdown(const std::string& name, const std::string& text, std::vector<std::string> options,
                             std::function<void(int32_t)> onChange) {
    Label(name, text);
    engine::GameObject* go = consoleui::Rect(name, parent, kControlX, y + 4, kControlWidth, 44);
    go->AddComponent<engine::Image>()->color(engine::Color(0.15f, 0.16f, 0.2f, 1));
    auto* dropdown = go->AddComponent<engine::Dropdown>();
    dropdown->captionText(consoleui::Label("Label", go->transform(), 10, 8, kControlWidth - 20, 32, 22));
    // The options are filled in before the listener is added, so a change caused by filling them
    // is not reported. Their order fixes the index that the listener gets.
    dropdown->options(std::move(options));
    dropdown->onValueChanged.Add(std::move(onChange));
    y += kRowHeight;
    return dropdown;
  }

  engine::GameObject* Button(const std::string& name, const std::string& text, std::function<void()> onClick) {
    // Starts at 48 and is 980 - 48 = 932 wide, so it ends at the same right edge as the controls,
    // 560 + 420.
    engine::GameObject* go = consoleui::Button(name, parent, 48, y + 4, kControlX + kControlWidth - 48, 44, text,
                                               std::move(onClick));
    y += kRowHeight;
    return go;
  }

  engine::Slider* Slider(const std::string& name, const std::string& text, float min, float max,
                         std::function<void(float)> onChange) {
    Label(name, text);
    engine::GameObject* go = consoleui::Rect(name, parent, kControlX, y + 16, kControlWidth, 20);
    go->AddComponent<engine::Image>()->color(engine::Color(0.15f, 0.16f, 0.2f, 1));
    // Created with no size of its own, since the anchors below stretch it over the track.
    engine::GameObject* fill = consoleui::Rect("Fill", go->transform(), 0, 0, 0, 0);
    // The slider moves the fill's right anchor; the fill itself spans its anchors.
    auto* fillRect = fill->GetComponent<engine::RectTransform>();
    // Anchors from (0, 0) to (1, 1) cover the whole track. The slider then pulls the right one in:
    // at 10 on a range of 1 to 30 it stands at 9/29, about 0.31 of the width.
    fillRect->anchorMin(engine::Vector2(0, 0));
    fillRect->anchorMax(engine::Vector2(1, 1));
    fillRect->anchoredPosition(engine::Vector2(0, 0));
    auto* fillImage = fill->AddComponent<engine::Image>();
    fillImage->color(engine::Color(0.35f, 0.55f, 0.85f, 1));
    fillImage->raycastTarget(false);
    auto* slider = go->AddComponent<engine::Slider>();
    slider->fillRect = engine::Ref<engine::RectTransform>(fillRect);
    // The range is set before the listener is added, so a value pushed into the range here, such
    // as 0 up to a minimum of 1, is not reported.
    slider->minValue(min);
    slider->maxValue(max);
    slider->onValueChanged.Add(std::move(onChange));
    y += kRowHeight;
    return slider;
  }
};

// Binds a control's value to one operation of a panel that may go with the tab.
template <class Panel, class Value>
std::function<void(Value)> Bind(Panel* panel, void (Panel::*op)(Value)) {
  // The control's callback can outlive the panel, so it keeps a Ref and looks it up on every
  // change; once the panel is gone the change does nothing. Value is deduced from the method, bool
  // for a toggle's setter for example.
  engine::Ref<Panel> ref(panel);
  return [ref, op](Value v) {
    if (Panel* p = ref.Get()) (p->*op)(v);
  };
}
}  // namespace

// Builds the whole tab and returns the switcher, which belongs to the tab's object and lives as
// long as it does. Panels are added to a page before its rows, because the rows' callbacks refer
// to them.
QvGraphicsDebugger_SwithcPage* AddGraphicsDebuggerTab(CDebugConsoleKit& kit) {
  const float width = CDebugConsoleKit::kWidth;
  const float height = 940;
  engine::GameObject* tab = consoleui::Rect("GraphicsTab", kit.TabArea(), 0, 0, width, height);
  tab->AddComponent<engine::Canvas>();
  auto* switcher = tab->AddComponent<QvGraphicsDebugger_SwithcPage>();

  auto newPage = [&](const std::string& name) {
    // Pages start 70 below the tab's top and are 940 - 70 = 870 high. The strip above them holds
    // the page button, which ends at 12 + 48 = 60.
    engine::GameObject* page = consoleui::Rect(name, tab->transform(), 0, 70, width, height - 70);
    // Pages join the switcher in the order of the newPage calls, so a new page takes its place by
    // where it is created.
    switcher->pages.push_back({{engine::Ref<engine::GameObject>(page)}});
    return page;
  };

  // Page 1: the characters, the scenery and what the cameras draw.
  engine::GameObject* scenePage = newPage("ScenePage");
  {
    PanelRows rows{scenePage->transform(), 0};
    auto* chars = scenePage->AddComponent<Qv_SetCharacterSettingByUI>();
    rows.Heading("Characters");
    // The dropdown hands SetShadowType the index of the chosen name, so the names must stay in the
    // order the setter expects. The same holds for the other dropdowns.
    chars->shadowType = engine::Ref<engine::Dropdown>(
        rows.Dropdown("ShadowType", "Shadow type", {"None", "CircularAlphaPlane", "VertexPlanarStencil"},
                      Bind(chars, &Qv_SetCharacterSettingByUI::SetShadowType)));
    chars->renderOutline = engine::Ref<engine::Toggle>(
        rows.Toggle("CharOutline", "Outline", Bind(chars, &Qv_SetCharacterSettingByUI::SetRenderOutline)));
    chars->useSpringBones = engine::Ref<engine::Toggle>(
        rows.Toggle("SpringBones", "Spring bones", Bind(chars, &Qv_SetCharacterSettingByUI::SetUseSpringBones)));
    chars->renderDepthBlock = engine::Ref<engine::Dropdown>(
        rows.Dropdown("DepthBlock", "Depth block", {"Off", "ColorOnly", "ColorAndEdge"},
                      Bind(chars, &Qv_SetCharacterSettingByUI::SetRenderDepthBlock)));

    // A second panel on the same page goes on with the same rows, so its controls follow below the
    // first one's. Together they make 13 rows, 13 x 52 = 676 of the page's 870.
    auto* envi = scenePage->AddComponent<Qv_SetEnviromentSettingByUI>();
    rows.Heading("Environment");
    envi->shaderOption = engine::Ref<engine::Dropdown>(
        rows.Dropdown("ShaderOption", "Shader", {"Normal", "ForcedOnlyLightmap", "ForcedOnlyUnlit"},
                      Bind(envi, &Qv_SetEnviromentSettingByUI::SetShaderOption)));
    envi->renderOutline = engine::Ref<engine::Toggle>(
        rows.Toggle("EnviOutline", "Outline", Bind(envi, &Qv_SetEnviromentSettingByUI::SetRenderOutline)));
    envi->texturedShadow = engine::Ref<engine::Toggle>(
        rows.Toggle("TexturedShadow", "Textured shadow", Bind(envi, &Qv_SetEnviromentSettingByUI::SetTexturedShadow)));
    envi->fog = engine::Ref<engine::Toggle>(rows.Toggle("Fog", "Fog", Bind(envi, &Qv_SetEnviromentSettingByUI::SetFog)));
    envi->directionalShadow = engine::Ref<engine::Toggle>(rows.Toggle(
        "DirectionalShadow", "Directional shadow", Bind(envi, &Qv_SetEnviromentSettingByUI::SetDirectionalShadow)));
    envi->screenMaskTextureSpriteRenderer = engine::Ref<engine::Toggle>(
        rows.Toggle("ScreenMask", "Screen-space sprite mask",
                    Bind(envi, &Qv_SetEnviromentSettingByUI::SetScreenMaskTextureSpriteRenderer)));
    // This slider is not stored in a field of the panel, so its starting value is given here.
    // Setting it without notification leaves the tiling itself alone until someone moves the
    // slider.
    engine::Slider* tiling = rows.Slider("ShadowTiling", "Pencil shadow tiling", 1, 30,
                                         Bind(envi, &Qv_SetEnviromentSettingByUI::SetPencilShadowTextureTiling));
    tiling->SetValueWithoutNotify(10);

  }

  // Page 2: the engine's quality settings.
  engine::GameObject* qualityPage = newPage("QualityPage");
  {
    PanelRows rows{qualityPage->transform(), 0};
    auto* quality = qualityPage->AddComponent<Qv_SetEngineQualitySettingByUI>();
    rows.Heading("Engine quality");
    quality->textureQuality = engine::Ref<engine::Dropdown>(
        rows.Dropdown("TextureQuality", "Texture quality", {"Full", "Half", "Quarter", "Lowest"},
                      Bind(quality, &Qv_SetEngineQualitySettingByUI::SetTextureQuality)));
    quality->anisotropicFiltering = engine::Ref<engine::Dropdown>(
        rows.Dropdown("Anisotropic", "Anisotropic filtering", {"Disable", "Enable", "ForceEnable"},
                      Bind(quality, &Qv_SetEngineQualitySettingByUI::SetAnisotropicTexture)));
    // The setter gets the position in the list and not the number shown: "4x" arrives as 2, and in
    // the list below "4" bones also arrives as 2.
    quality->antiAliasing = engine::Ref<engine::Dropdown>(
        rows.Dropdown("AntiAliasing", "Anti-aliasing", {"Off", "2x", "4x", "8x"},
                      Bind(quality, &Qv_SetEngineQualitySettingByUI::SetAntiAliasing)));
    quality->blendWeights = engine::Ref<engine::Dropdown>(
        rows.Dropdown("BlendWeights", "Bones per vertex", {"1", "2", "4"},
                      Bind(quality, &Qv_SetEngineQualitySettingByUI::SetBlendWeights)));
    quality->lodBias = engine::Ref<engine::Slider>(
        rows.Slider("LodBias", "Level-of-detail bias", 0, 4, Bind(quality, &Qv_SetEngineQualitySettingByUI::SetLodBias)));

    auto* cameras = qualityPage->AddComponent<Qv_Debug2DUIByUI>();
    rows.Heading("Cameras");
    // The camera toggles are not kept in fields, so their starting state is set here. Their
    // listeners are already connected, and a notifying setter would call the camera operations
    // while the tab is being built.
    rows.Toggle("UICamera", "2D UI camera", Bind(cameras, &Qv_Debug2DUIByUI::SetToggleOnOffUI))->SetIsOnWithoutNotify(true);
    rows.Toggle("MainCamera3DUI", "Main camera: 3D UI", Bind(cameras, &Qv_Debug2DUIByUI::SetToggleOnOff3DUI))
        ->SetIsOnWithoutNotify(true);
    rows.Toggle("MainCamera3DChar", "Main camera: 3D characters",
                Bind(cameras, &Qv_Debug2DUIByUI::SetToggleOnOff3DChar))
        ->SetIsOnWithoutNotify(true);
    auto* fps = qualityPage->AddComponent<Qv_AddAdvanceFPSCounterByUI>();
    // Bind fits methods that take one value, so this click captures its own Ref and makes the same
    // check before the call.
    rows.Button("AddFPSCounter", "Add frame-rate counter",
                [ref = engine::Ref<Qv_AddAdvanceFPSCounterByUI>(fps)] {
                  if (auto* f = ref.Get()) f->AddAdvanceFPSCounterToScene();
                });
  }

  // Page 3: the post-process switches. They start as a fresh scene has them; nothing reads back.
  engine::GameObject* postPage = newPage("PostProcessPage");
  {
    PanelRows rows{postPage->transform(), 0};
    auto* post = postPage->AddComponent<Qv_SetPostProcessByUI>();
    // The page's view of the scene's post-process parts, as they stand when the console opens.
    auto* view = postPage->AddComponent<Qv_PostProcessOnOffVisualDebug>();
    // A scene may have no post-process manager; the view's material and framework then stay unset.
    if (Qv_PostProcessManager* manager = Qv_PostProcessManager::Instance()) {
      view->materialControl = manager->postprocessMaterialScript;
      view->framework = engine::Ref<QvGeneralPostProcessFramework>(manager->postprocesFrameworkScript());
    }
    // Both instances are taken once, while the tab is built; nothing here refreshes them if the
    // scene changes.
    view->planarrRenderer = engine::Ref<QvPlanarReflectionRender>(QvPlanarReflectionRender::Instance());
    view->pointLightManager = engine::Ref<QvVertexPointLightManager>(QvVertexPointLightManager::Instance());
    rows.Heading("Post-process");
    using P = Qv_SetPostProcessByUI;
    // One entry is one row: the object's name, its label, the operation and the state shown at
    // first. The last value sets only the toggle's look and is not sent to the operation, so a
    // wrong one would show a state the scene does not have.
    const struct {
      const char* name;
      const char* text;
      void (P::*op)(bool);
      bool on;
    } switches[] = {
        {"PostProcess", "Post-process", &P::SetPostProcess, true},
        {"ColorCorrection", "3D colour correction", &P::SetColorCorrection, true},
        {"CopyMainRT", "Copy of the main picture", &P::SetCopyMainRT, true},
        {"Glow", "Glow", &P::SetGlow, true},
        {"FinalBlitBloom", "Glow in the final blit", &P::renderFinalBlitApplyBloom, true},
        {"BloomAdditional", "Objects drawing into the glow", &P::BloomAdditionalRender, true},
        {"DynamicResolution", "Dynamic resolution", &P::SetDynamicResolution, true},
        {"VertexShockWave", "Vertex shock wave", &P::SetVertexShockWave, true},
        {"PlanarReflection", "Planar reflection", &P::SetPlanarReflection, true},
        {"PlanarAdditional", "Reflection: planar-only camera", &P::SetPlanarReflectionAllowAdditionalRender, true},
        {"PlanarBySelection", "Reflection: chosen objects only", &P::SetPlanarReflectionLimitedBySceneSelection, false},
        {"DistortionIgnoreDepth", "Distortion after the final blit", &P::SetDistortionRenderAfterFinalBlitIgnoreDepth, true},
        {"DiscardDepth", "Discard depth when finished", &P::SetRTDiscardDepthWhenFinished, true},
        {"CustomBlit", "Custom blit with clear", &P::SetUseCustomBlitWithClear, false},
    };
    // Rows follow the table's order. With the heading and the slider below, the 14 switches fill
    // 16 rows, 832 of the page's 870; one more row would end at 884, past the bottom.
    for (const auto& sw : switches) rows.Toggle(sw.name, sw.text, Bind(post, sw.op))->SetIsOnWithoutNotify(sw.on);
    engine::Slider* downSample = rows.Slider("PlanarDownSample", "Reflection down-sample", 0, 4,
                                             Bind(post, &P::SetPlanarReflectionBufferRTDownSample));
    // Whole numbers leave the five settings 0 to 4. The starting 2 is set without notification, as
    // the listener is already connected.
    downSample->wholeNumbers(true);
    downSample->SetValueWithoutNotify(2);
  }

  // The first page shows first; the console's own button turns the pages as the overlay's does.
  qualityPage->SetActive(false);
  // The later pages are hidden only after they are filled, so their components and controls were
  // added while the page itself was active.
  postPage->SetActive(false);
  // Placed on the tab and not on a page, so it stays when the pages change. At width - 216 and 200
  // wide it leaves 16 to the right edge.
  consoleui::Button("SwitchPageButton", tab->transform(), width - 216, 12, 200, 48,
                    QvGraphicsDebugger_SwithcPage::kButtonLabel, [ref = engine::Ref<QvGraphicsDebugger_SwithcPage>(switcher)] {
                      if (auto* s = ref.Get()) s->SwitchPage();
                    });
  // Handed to the console last, when the pages are complete and only the first one is active.
  kit.AddTab("Graphics", tab);
  return switcher;
}
