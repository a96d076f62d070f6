/*
 * Builds debug console tabs that each show a test scene of their own. AddDebugSceneTab
 * instantiates the scene's template away from the origin and points its camera at a texture, which
 * the tab displays as a picture. Showing the tab wakes the scene and remembers the current skybox;
 * hiding it puts the scene to sleep and restores that sky. Destroying the tab takes the scene and
 * the texture with it. The team and accessory tabs also get buttons that call methods of a
 * component found in their scene.
 */
#include "debug/tests/DebugSceneTab.h"

#include <utility>
#include <vector>

#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/ConsoleList.h"
#include "debug/tests/AccessoryTestManager.h"
#include "debug/tools/CB_TeamDataBehaviour.h"
#include "engine/app/Clipboard.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace {
// The picture's left and top edge within the tab; the hint, the summary and the button rows are
// placed from the same values.
constexpr float kSceneTabHeight = 940;
constexpr float kScenePictureX = 40, kScenePictureY = 70;
}  // namespace

// Defaulted here, where the render texture's full type is known, as its owning pointer needs that
// type to delete it.
DebugSceneTab::DebugSceneTab() = default;
DebugSceneTab::~DebugSceneTab() = default;

// The sky is saved before the world wakes, because a scene may set its own once it is active.
void DebugSceneTab::OnEnable() {
  sceneSky_ = engine::RenderSettings::skybox();
  if (engine::GameObject* w = world.Get()) w->SetActive(true);
}

// The world sleeps first, so a sky change made while it shuts down is still overwritten by the
// saved one. This relies on OnEnable having saved a sky beforehand.
void DebugSceneTab::OnDisable() {
  if (engine::GameObject* w = world.Get()) w->SetActive(false);
  engine::RenderSettings::skybox(std::move(sceneSky_));
  sceneSky_ = nullptr;
}

void DebugSceneTab::OnDestroy() {
  // The picture's users let go of the texture before it goes.
  if (engine::RawImage* image = display.Get()) image->renderTexture(nullptr);
  // The camera holds a plain pointer to the texture, which the reset below would leave dangling.
  if (engine::Camera* c = camera.Get()) c->targetTexture(nullptr);
  // The world is not a child of the tab and is kept across scene loads, so nothing else here would
  // remove it.
  if (engine::GameObject* w = world.Get()) engine::Object::Destroy(w);
  texture.reset();
}

// Returns null if the template cannot be loaded. A scene without a camera still gets its tab and
// hint, but no picture, and its camera, display and texture stay unset.
DebugSceneTab* AddDebugSceneTab(CDebugConsoleKit& kit, const std::string& tabName, const std::string& sceneTemplate,
                                const std::string& hint) {
  auto scene = engine::Resources::Load<engine::ObjectTemplate>(sceneTemplate);
  // Checked before anything is created, so a missing scene leaves no half-built tab behind.
  if (!scene) {
    engine::Debug::LogError("debug console: no test scene " + sceneTemplate);
    return nullptr;
  }
  engine::GameObject* tab = consoleui::Rect(tabName + "Tab", kit.TabArea(), 0, 0, CDebugConsoleKit::kWidth, kSceneTabHeight);
  // Switched off before the component is added, so OnEnable waits until the tab is first shown, by
  // which time the world is set.
  tab->SetActive(false);
  auto* sceneTab = tab->AddComponent<DebugSceneTab>();
  consoleui::Label("Hint", tab->transform(), kScenePictureX, kScenePictureY - 50, CDebugConsoleKit::kWidth - 2 * kScenePictureX,
                   36, 20)
      ->text(hint);

  engine::GameObject* world = scene->Instantiate();
  world->SetActive(false);
  engine::Object::DontDestroyOnLoad(world);
  // Moved along x so that the test scene does not stand among the objects around the origin.
  world->transform()->position({DebugSceneTab::kWorldOffsetX, 0, 0});
  sceneTab->world = engine::Ref<engine::GameObject>(world);
  // The world is already inactive, so the search has to include inactive objects.
  if (auto* cam = world->GetComponentInChildren<engine::Camera>(true)) {
    engine::GameObject* picture = consoleui::Rect("Picture", tab->transform(), kScenePictureX, kScenePictureY,
                                                  DebugSceneTab::kPictureSize, DebugSceneTab::kPictureSize);
    auto* image = picture->AddComponent<engine::RawImage>();
    // The tab owns the texture; the camera and the image only borrow it, which is why OnDestroy
    // clears both first.
    sceneTab->texture = std::make_unique<engine::RenderTexture>(DebugSceneTab::kPictureSize, DebugSceneTab::kPictureSize);
    cam->targetTexture(sceneTab->texture.get());
    sceneTab->camera = engine::Ref<engine::Camera>(cam);
    image->renderTexture(sceneTab->texture.get());
    sceneTab->display = engine::Ref<engine::RawImage>(image);
  }
  kit.AddTab(tabName, tab);
  return sceneTab;
}

namespace {
// What the team clipboard holds: the team, unit by unit with its cards, and the clipboard's text.
std::string TeamClipboardSummary(const CB_TeamData& team) {
  std::string text = "Team " + std::to_string(static_cast<int32_t>(team.m_teamName)) + ", " +
                     std::to_string(team.m_unit.size()) + " units";
  for (const CB_TeamUnitData& u : team.m_unit) {
    // A unit "A" of level 3 with one card "x" and one empty slot reads "A Lv3: x -".
    text += "\n" + (u.m_unitId.empty() ? std::string("(empty)") : u.m_unitId) + " Lv" + std::to_string(u.m_UnitLevel.UnitLevel()) + ":";
    for (const CB_TeamUnit_CardData& c : u.m_card) text += " " + (c.ActionId.empty() ? std::string("-") : c.ActionId);
  }
  std::string clip = engine::Clipboard::GetText();
  constexpr size_t kShown = 160;
  // A clipboard of 200 bytes shows its first 160 and three dots; one of 160 or fewer is shown
  // whole.
  if (clip.size() > kShown) clip = clip.substr(0, kShown) + "...";
  return text + "\n\nClipboard: " + clip;
}

// The tool is looked up on the scene's root object only. Without it the tab stays, with no summary
// or buttons.
void AddTeamClipboardTab(CDebugConsoleKit& kit) {
  DebugSceneTab* tab = AddDebugSceneTab(kit, "Team code", "_DebugScene_TeamClipboard",
                                        "Copy the team to the clipboard as JSON or as its code, and read it back");
  CB_TeamDataBehaviour* tool = tab && tab->world.Get() ? tab->world.Get()->GetComponent<CB_TeamDataBehaviour>() : nullptr;
  if (!tool) return;
  engine::Text* summary = consoleui::Label("Summary", tab->transform(), kScenePictureX, kScenePictureY,
                                           CDebugConsoleKit::kWidth - 2 * kScenePictureX, DebugSceneTab::kControlsY - kScenePictureY - 20, 18);
  summary->text(TeamClipboardSummary(tool->teamData));
  // The button handlers keep these references and check them at each press, since the scene or the
  // label may be gone by then.
  const engine::Ref<CB_TeamDataBehaviour> ref(tool);
  const engine::Ref<engine::Text> shown(summary);
  const std::vector<std::pair<const char*, void (CB_TeamDataBehaviour::*)()>> buttons = {
      {"Copy JSON", &CB_TeamDataBehaviour::SerializeAsJsonToClipboard},
      {"Read JSON", &CB_TeamDataBehaviour::DeserializedJsonFromClipboard},
      {"Copy code", &CB_TeamDataBehaviour::SerializeCodeToClipboard},
      {"Read code", &CB_TeamDataBehaviour::DeserializedCodeFromClipboard}};
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Copied into the handler, because the button table ends with this function while the button
    // lives on.
    auto method = buttons[i].second;
    // Two columns 270 apart and rows 70 apart, 10 more than a button's size each way: button 3
    // stands at x 310, one row down.
    consoleui::Button(std::string("Team") + std::to_string(i), tab->gameObject()->transform(),
                      kScenePictureX + static_cast<float>(i % 2) * 270.0f, DebugSceneTab::kControlsY + static_cast<float>(i / 2) * 70.0f,
                      260, 60, buttons[i].first, [ref, shown, method] {
                        CB_TeamDataBehaviour* t = ref.Get();
                        if (!t) return;
                        (t->*method)();
                        // Refreshed after each command, as reading changes the team and copying
                        // changes the clipboard, and the summary shows both.
                        if (engine::Text* s = shown.Get()) s->text(TeamClipboardSummary(t->teamData));
                      });
  }
}
}  // namespace

// A scene that fails to load costs only its own tab; the calls after it still run.
void AddDebugSceneTabs(CDebugConsoleKit& kit) {
  AddDebugSceneTab(kit, "Viewer", "_DebugScene_CharacterViewer",
                   "Every character: drag to turn, right drag to pan, wheel to zoom; the buttons pick a sky");
  AddDebugSceneTab(kit, "Effects", "_DebugScene_EffectTester",
                   "Release space to launch; the turret fires on its clip; the button switches the glows");
  AddTeamClipboardTab(kit);
  AddDebugSceneTab(kit, "Blur test", "_DebugScene_PauseBlurTest",
                   "Arrows start and fade the pause blur; A, B and C run the hand-over cases");
  AddDebugSceneTab(kit, "Load/store", "_DebugScene_LoadStoreActionTest",
                   "The camera draws into a 16-bit tiled texture; the buttons switch the logic, the hand-back and the clear");
  AddDebugSceneTab(kit, "Ragdoll", "_DebugScene_RagdollTest",
                   "Kill switches the character's animator off and throws the balls near it; unkill switches it on");
  DebugSceneTab* accessories = AddDebugSceneTab(kit, "Accessories", "_DebugScene_AccessoryTest",
                                                "Units of the inventory wearing accessories, a batch at a time");
  // Unlike the team tool, the manager may sit anywhere below the scene's root, on an inactive
  // object too.
  AccessoryTestManager* manager =
      accessories && accessories->world.Get() ? accessories->world.Get()->GetComponentInChildren<AccessoryTestManager>(true) : nullptr;
  // This leaves the whole function, so a tab that does not need the manager has to be added above
  // it.
  if (!manager) return;
  engine::Ref<AccessoryTestManager> ref(manager);
  const std::vector<std::pair<const char*, void (AccessoryTestManager::*)()>> buttons = {
      {"Spawn", &AccessoryTestManager::SpawnUnitWithAccessory},   {"Spawn all", &AccessoryTestManager::SpawnAllUnitWithAccessory},
      {"Next batch", &AccessoryTestManager::NextBatch},          {"Previous batch", &AccessoryTestManager::PreviousBatch},
      {"Next accessory", &AccessoryTestManager::NextAccessory}, {"Previous accessory", &AccessoryTestManager::PreviousAccessory}};
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto method = buttons[i].second;
    // Three columns here: button 4, "Next accessory", stands at x 40 + 180 = 220 in the second
    // row.
    consoleui::Button(std::string("Accessory") + std::to_string(i), accessories->gameObject()->transform(),
                      kScenePictureX + static_cast<float>(i % 3) * 180.0f, DebugSceneTab::kControlsY + static_cast<float>(i / 3) * 70.0f,
                      170, 60, buttons[i].first, [ref, method] {
                        if (AccessoryTestManager* m = ref.Get()) (m->*method)();
                      });
  }
}
