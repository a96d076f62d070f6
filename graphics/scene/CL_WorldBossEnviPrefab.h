#pragma once
// The environment of a wanted-boss view: the scene graphics the view is drawn with once it is in.
#include <memory>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

class CL_WorldBossEnviPrefab : public engine::MonoBehaviour {
 public:
  std::shared_ptr<QvPerSceneSettingScriptableObject> sceneSetting;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_WorldBossEnviPrefab, sceneSetting)}; }
};
