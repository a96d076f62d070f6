#pragma once
// Test scenes as tabs of the debug console: each tab stands the world of one template far off the
// game's scene, active only while the tab is shown, and shows the picture of the world's camera
// when it has one. The sky a world picks is the scene's only while its tab is shown.
#include <functional>
#include <memory>
#include <string>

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

class DebugSceneTab : public engine::MonoBehaviour {
 public:
  // Far enough from the game's scene that neither camera sees the other's objects.
  static constexpr float kWorldOffsetX = 5000.0f;
  static constexpr int32_t kPictureSize = 540;
  // Where the tab's own controls start, below the picture.
  static constexpr float kControlsY = 630.0f;

  engine::Ref<engine::GameObject> world;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::RawImage> display;
  std::unique_ptr<engine::RenderTexture> texture;

  DebugSceneTab();
  ~DebugSceneTab() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::Material> sceneSky_;
};

// Adds a tab that shows the template's world with a line of help above; null when the template is
// missing (logged).
DebugSceneTab* AddDebugSceneTab(CDebugConsoleKit& kit, const std::string& tabName, const std::string& sceneTemplate,
                                const std::string& hint);

// The sample's test scenes: "Viewer" (every character template and the sky switcher), "Effects"
// (the projectile launcher, the turret, the gate and the effect switch), "Team code" (the team
// clipboard's four buttons and what it holds), "Accessories" (the accessory test with its six
// buttons) and "Blur test" (the pause-blur stress keys).
void AddDebugSceneTabs(CDebugConsoleKit& kit);
