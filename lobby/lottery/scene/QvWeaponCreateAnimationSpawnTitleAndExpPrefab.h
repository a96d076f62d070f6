#pragma once
// Builds the forge view's reveal set from its templates: the reveal player, the queue that feeds
// it, and the overlays that go with each reveal.
#include "engine/object/MonoBehaviour.h"

class QvWeaponCreateAnimationSpawnTitleAndExpPrefab : public engine::MonoBehaviour {
 public:
  void Start() override;
};
