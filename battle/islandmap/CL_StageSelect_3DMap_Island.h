#pragma once
// The model of an island on the 3D island map: where a unit and the pointer stand, the size of its
// tap area, the effect played when it appears, and its colour.
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "ui/widgets/IUI_AnimatedElement.h"

class IL_StageSelect_3DMap_IslandRoot;

class CL_StageSelect_3DMap_Island : public engine::MonoBehaviour, public IUI_AnimatedElement {
 public:
  static constexpr float kHiddenScale = 0.025f;
  static constexpr float kGrowSeconds = 1.0f;
  static constexpr float kEffectSeconds = 3.0f;

  engine::Ref<IL_StageSelect_3DMap_IslandRoot> IslandRoot;
  engine::Ref<engine::Transform> EnemySpawnPos;
  engine::Ref<engine::Transform> PlayerSpawnPos;
  engine::Ref<engine::Transform> PointerPos;
  float ColliderRadius = 1.7f;
  float ColliderHeight = 5.0f;
  engine::Ref<engine::GameObject> OnShowEffect;
  static constexpr auto Fields() {
    using I = CL_StageSelect_3DMap_Island;
    return record::FieldList{CLIENT_FIELD(I, EnemySpawnPos), CLIENT_FIELD(I, PlayerSpawnPos),
                             CLIENT_FIELD(I, PointerPos),    CLIENT_FIELD(I, ColliderRadius),
                             CLIENT_FIELD(I, ColliderHeight), CLIENT_FIELD(I, OnShowEffect)};
  }

  void SetUp(IL_StageSelect_3DMap_IslandRoot* islandRoot) { IslandRoot = engine::Ref(islandRoot); }
  bool IsShow() const override { return true; }
  void Show(bool show, bool anim) override;
  // Sets the "_MainColor" of every mesh renderer's material under the model.
  void SetColor(engine::Color colour);

 protected:
  void OnDestroy() override;

 private:
  std::vector<engine::Ref<engine::Renderer>> allRenderers;
  bool renderersCollected_ = false;
  std::shared_ptr<engine::Tween> animationTween;
};
