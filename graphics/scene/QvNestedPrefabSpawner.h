#pragma once
// Templates placed inside another template: each is copied under this object when it is created,
// in order.
#include <tuple>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvNestedPrefabSpawner : public engine::MonoBehaviour {
 public:
  std::vector<engine::AssetRef<engine::ObjectTemplate>> allNestedPrefabsToSpawn;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvNestedPrefabSpawner, allNestedPrefabsToSpawn)}; }

 protected:
  void Awake() override;
};
