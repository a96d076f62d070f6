#pragma once
// Builds the forge view's reveal set from its templates: the reveal player, the queue that feeds
// it, and the overlays that go with each reveal.
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CUI_iPhoneX_SafeAreaHelper;

class QvWeaponCreateAnimationSpawnTitleAndExpPrefab : public engine::MonoBehaviour {
 public:
  // The forge view's safe-area adapter, handed to the reveal player; where the scene sets none,
  // the one on the set's "SafeArea" child.
  engine::Ref<CUI_iPhoneX_SafeAreaHelper> safeAreaRef;
  void Start() override;
};
