#pragma once
// The character viewer as a tab of the debug console: every character template of the built-in
// assets stands in rows before an orbit camera, whose picture the tab shows. The viewer's world
// stands far off the game's scene and is only active while the tab is shown; the sky it picks is
// the scene's only while it is shown.
#include <memory>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

class CDebugConsoleKit;
namespace engine {
class Camera;
class Material;
class RawImage;
class RenderTexture;
}  // namespace engine

class CharacterViewerTab : public engine::MonoBehaviour {
 public:
  static constexpr const char* kSceneTemplate = "_DebugScene_CharacterViewer";
  // Far enough from the game's scene that neither camera sees the other's objects.
  static constexpr float kWorldOffsetX = 5000.0f;
  static constexpr int32_t kPictureSize = 540;

  engine::Ref<engine::GameObject> world;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::RawImage> display;
  std::unique_ptr<engine::RenderTexture> texture;

  CharacterViewerTab();
  ~CharacterViewerTab() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::Material> sceneSky_;
};

// Adds the "Viewer" tab; null when the viewer's template is missing (logged).
CharacterViewerTab* AddCharacterViewerTab(CDebugConsoleKit& kit);
