/*
 * Builds the console's viewer tab and ties it to a separate world that is drawn into a texture.
 * The world's camera renders into that texture and the tab's image shows it, so the two sides
 * share nothing else. Showing or hiding the tab switches the world on or off and swaps the sky,
 * and destroying the tab takes the world with it.
 */
#include "debug/tests/CharacterViewerTab.h"

#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/ConsoleList.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kViewerTabHeight = 940;
constexpr float kViewerPictureX = 40, kViewerPictureY = 70;
}  // namespace

CharacterViewerTab::CharacterViewerTab() = default;
CharacterViewerTab::~CharacterViewerTab() = default;

// The sky is remembered before the world wakes, because the world may set its own as soon as it is
// active.
void CharacterViewerTab::OnEnable() {
  sceneSky_ = engine::RenderSettings::skybox();
  if (engine::GameObject* w = world.Get()) w->SetActive(true);
}

// The world goes to sleep first and the remembered sky is put back after it, so the scene's sky is
// the last one set.
void CharacterViewerTab::OnDisable() {
  if (engine::GameObject* w = world.Get()) w->SetActive(false);
  engine::RenderSettings::skybox(std::move(sceneSky_));
  sceneSky_ = nullptr;
}

void CharacterViewerTab::OnDestroy() {
  // The picture's users let go of the texture before it goes.
  if (engine::RawImage* image = display.Get()) image->renderTexture(nullptr);
  if (engine::Camera* c = camera.Get()) c->targetTexture(nullptr);
  // The world is no child of the tab and survives scene loads, so nothing else here would remove
  // it.
  if (engine::GameObject* w = world.Get()) engine::Object::Destroy(w);
  texture.reset();
}

CharacterViewerTab* AddCharacterViewerTab(CDebugConsoleKit& kit) {
  // Loaded before anything is built, so a missing template leaves no half-made tab behind.
  auto scene = engine::Resources::Load<engine::ObjectTemplate>(CharacterViewerTab::kSceneTemplate);
  if (!scene) {
    engine::Debug::LogError(std::string("character viewer: no template ") + CharacterViewerTab::kSceneTemplate);
    return nullptr;
  }
  engine::GameObject* tab = consoleui::Rect("ViewerTab", kit.TabArea(), 0, 0, CDebugConsoleKit::kWidth, kViewerTabHeight);
  // Switched off before the viewer is added, so OnEnable waits until the tab is shown and the
  // world below has been assigned.
  tab->SetActive(false);
  auto* viewer = tab->AddComponent<CharacterViewerTab>();
  engine::GameObject* picture = consoleui::Rect("Picture", tab->transform(), kViewerPictureX, kViewerPictureY,
                                                CharacterViewerTab::kPictureSize, CharacterViewerTab::kPictureSize);
  auto* image = picture->AddComponent<engine::RawImage>();
  consoleui::Label("Hint", tab->transform(), kViewerPictureX, kViewerPictureY - 50, CharacterViewerTab::kPictureSize, 36,
                   20)
      ->text("Drag to turn, right drag to pan, wheel to zoom");

  engine::GameObject* world = scene->Instantiate();
  world->SetActive(false);
  engine::Object::DontDestroyOnLoad(world);
  world->transform()->position({CharacterViewerTab::kWorldOffsetX, 0, 0});
  viewer->world = engine::Ref<engine::GameObject>(world);
  viewer->texture = std::make_unique<engine::RenderTexture>(CharacterViewerTab::kPictureSize, CharacterViewerTab::kPictureSize);
  // The search must include inactive objects, as the world has just been switched off.
  if (auto* cam = world->GetComponentInChildren<engine::Camera>(true)) {
    cam->targetTexture(viewer->texture.get());
    viewer->camera = engine::Ref<engine::Camera>(cam);
  }
  image->renderTexture(viewer->texture.get());
  viewer->display = engine::Ref<engine::RawImage>(image);
  kit.AddTab("Viewer", tab);
  return viewer;
}
