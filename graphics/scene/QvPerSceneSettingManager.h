#pragma once
// The graphics settings of the scene in view, and whether the scene fades out when it is left.
// A scene's own view (an event map, say) swaps its settings in while it shows and puts the
// previous ones back when it goes.
#include <memory>
#include <string>
#include <vector>

#include "core/base/CScriptableObject.h"
#include "engine/object/MonoBehaviour.h"

// One scene's graphics settings, a data asset.
class QvPerSceneSettingScriptableObject : public CScriptableObject {
 public:
  explicit QvPerSceneSettingScriptableObject(std::string name = "") : name(std::move(name)) {}
  std::string name;
  // The far clipping plane of the scene's cameras.
  float sceneFarPlaneSetting = 1000.0f;
  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }
};

class QvPerSceneSettingManager : public engine::MonoBehaviour {
 public:
  // The live manager, or null.
  static QvPerSceneSettingManager* Instance();

  std::shared_ptr<QvPerSceneSettingScriptableObject> sceneSetting;
  bool shouldEnableSceneFadeout = true;

 protected:
  void Awake() override;
  void OnDestroy() override;
};
