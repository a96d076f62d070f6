#pragma once
// The story background: a full-screen picture changed with a transition, darkened, panned and
// zoomed by the script, fitted to the screen, with eight mirrored copies round it so panning and
// zooming never show an edge. QvStory_CameraController shakes the story camera.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/CDatabaseRow.h"
#include "engine/app/Resources.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/tween/Tween.h"
#include "story/player/QvStory_PrefabMasterController.h"

namespace engine {
class Camera;
class Material;
class RawImage;
class RenderTexture;
class Texture2D;
}

// One background: its picture, the picture's aspect, and its resting zoom and position.
struct QvStory_BGDataSO {
  std::string bgImageId = "_bgData_XXX";
  float originalImageAspect = 1.7777778f;
  bool autoMinimumScaleFitToScreen = false;
  float defaultScale = 1.0f;
  engine::Vector2 defaultPos;
  static constexpr auto Fields() {
    using B = QvStory_BGDataSO;
    return record::FieldList{CLIENT_FIELD(B, bgImageId), CLIENT_FIELD(B, originalImageAspect),
                             CLIENT_FIELD(B, autoMinimumScaleFitToScreen), CLIENT_FIELD(B, defaultScale), CLIENT_FIELD(B, defaultPos)};
  }
  // Stored as a data asset whose part "bgdata" holds the record text.
  static std::shared_ptr<QvStory_BGDataSO> FromDataAsset(const engine::DataAsset& data);
};

// The transitions a switch may name.
struct QvStory_BGImageSwitchMethodListContainer {
  struct Method {
    std::string ID;
    std::string ShaderKeyword;
    std::string CrossFadeMap;  // texture asset id; asked for only by "MapCrossFade"
    bool isShaderKeywordNotEqualsMapCrossFade() const { return ShaderKeyword != "MapCrossFade"; }
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(Method, ID), CLIENT_FIELD(Method, ShaderKeyword), CLIENT_FIELD(Method, CrossFadeMap)};
    }
  };
  std::vector<Method> AllMethods;
  static const std::vector<std::string>& AllIds();
  static const std::vector<std::string>& AllShaderKeywords();
  std::shared_ptr<const engine::Texture2D> GetMap(const std::string& id) const;
  std::string GetKeyword(const std::string& id) const;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvStory_BGImageSwitchMethodListContainer, AllMethods)}; }
};

class QvStory_BGImageController : public engine::Cloneable<QvStory_BGImageController, engine::MonoBehaviour>,
                                  public QvStory_PrefabMasterController::IDialogUpdatable,
                                  public IAssetDependencyList {
 public:
  QvStory_BGImageController() = default;
  QvStory_BGImageController(const QvStory_BGImageController& other);

  engine::Ref<engine::RawImage> BGRenderer;
  engine::Ref<engine::Camera> storyMainCamera;
  engine::Ref<engine::GameObject> BGScalerTransform;
  QvStory_BGImageSwitchMethodListContainer switchMethodContainer;
  engine::Ref<engine::GameObject> BGCameraMovePosAndZoomTransform;
  static constexpr auto Fields() {
    using C = QvStory_BGImageController;
    return record::FieldList{CLIENT_FIELD(C, BGRenderer), CLIENT_FIELD(C, storyMainCamera), CLIENT_FIELD(C, BGScalerTransform),
                             CLIENT_FIELD(C, switchMethodContainer), CLIENT_FIELD(C, BGCameraMovePosAndZoomTransform)};
  }

  bool isUpdateBGImageFinished = true, isUpdateBGDarkenFinished = true, isCameraMoveOnceFinished = true;
  QvStory_PrefabMasterController::Lines allConcreteDialogsCache;
  bool firstBGImageSetFlag = false;
  engine::Ref<engine::GameObject> bleeding8ImageHolder;

  engine::Vector2 DefaultBGPos() const { return defaultBGPos_; }
  void DefaultBGPos(engine::Vector2 v) { defaultBGPos_ = v; ApplyPos(); }
  engine::Vector2 CurrentCameraMoveAmount() const { return cameraMove_; }
  void CurrentCameraMoveAmount(engine::Vector2 v) { cameraMove_ = v; ApplyPos(); }
  float DefaultBGZoom() const { return defaultZoom_; }
  void DefaultBGZoom(float v) { defaultZoom_ = v; ApplyZoom(); }
  float CurrentCameraZoom() const { return cameraZoom_; }
  void CurrentCameraZoom(float v) { cameraZoom_ = v; ApplyZoom(); }
  // The shader's inputs, as the background's material holds them.
  float FinalMul() const;
  bool KeywordOn(const std::string& keyword) const;

  void Init(const std::shared_ptr<CB_StoryData>& story, const QvStory_PrefabMasterController::Lines& lines) override;
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return isUpdateBGDarkenFinished && isUpdateBGImageFinished && isCameraMoveOnceFinished; }
  void EndAndCleanUp() override {}
  // Shows the frozen, blurred 3D scene as the whole background, over whatever the cameras below
  // drew (the battle and its HUD); null leaves the background as it is.
  void Set3DBlurImageAsBG(const engine::RenderTexture* blurred);
  void SetBGSize(float relativeSize);
  void SetToJustOutputMode(std::shared_ptr<const engine::Texture2D> texture);
  static void EnableSingleKeyword(engine::Material& material, const std::string& keyword);
  // The zoom a fitted background takes on a screen of that aspect.
  static float FittedZoom(float screenAspect);
  void UpdateCameraMoveAndZoom(const CB_StoryDialogData& line);

  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

 private:
  void UpdateBGImage(const CB_StoryDialogData& line, const std::string& method, float duration, engine::Ease ease);
  void UpdateBGDarken(const CB_StoryDialogData& line);
  void respawnBleeding8Holder();
  engine::IEnumerator TransitionTask(std::string method, std::shared_ptr<const engine::Texture2D> picture, float duration,
                                     engine::Ease ease);
  engine::IEnumerator DarkenTask(float to, float duration, engine::Ease ease);
  void ApplyPos();
  void ApplyZoom();
  engine::Material* Mat() const;

  engine::Vector2 defaultBGPos_;
  engine::Vector2 cameraMove_;
  float defaultZoom_ = 1.0f;
  float cameraZoom_ = 1.0f;
  std::shared_ptr<engine::Material> material_;
};

class QvStory_CameraController : public engine::Cloneable<QvStory_CameraController, engine::MonoBehaviour>,
                                 public QvStory_PrefabMasterController::IDialogUpdatable {
 public:
  engine::Ref<engine::Camera> cam, overlayCam;
  engine::Ref<engine::GameObject> camAnimTransform, camLoopAnimTransform;
  std::shared_ptr<engine::Tween> camShackOnceTween, cameraShackLoopTweener;
  static constexpr auto Fields() {
    using C = QvStory_CameraController;
    return record::FieldList{CLIENT_FIELD(C, cam), CLIENT_FIELD(C, overlayCam), CLIENT_FIELD(C, camAnimTransform),
                             CLIENT_FIELD(C, camLoopAnimTransform)};
  }
  QvStory_CameraController() = default;
  QvStory_CameraController(const QvStory_CameraController& other)
      : Cloneable(other), cam(other.cam), overlayCam(other.overlayCam), camAnimTransform(other.camAnimTransform),
        camLoopAnimTransform(other.camLoopAnimTransform), shakeSeed(other.shakeSeed) {}
  // The shakes draw their offsets from a generator seeded with this seed and the number of shakes
  // the story has started, so a story shakes the same way on every run.
  uint64_t shakeSeed = 0x5707A5EEDull;
  void Init(const std::shared_ptr<CB_StoryData>&, const QvStory_PrefabMasterController::Lines&) override { shakesStarted_ = 0; }
  void StartUpdateToDialog(const std::shared_ptr<CB_StoryDialogData>& line) override;
  bool IsUpdateFinished() const override { return true; }
  void EndAndCleanUp() override {}
  void setCameraEnable(bool enable);

 private:
  uint64_t NextShakeSeed() { return shakeSeed * 0x100000001B3ull + ++shakesStarted_; }
  uint64_t shakesStarted_ = 0;
};
