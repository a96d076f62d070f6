#pragma once
// A unit's stamina as a simple bar drawn with a cut-out material, a line at the fill's edge, a
// number and a recovery clock. Stamina is stored 0..10000 and shown as points (100 is full).
#include <cstdint>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CUnitInventory.h"

class CStaminaView : public engine::Cloneable<CStaminaView, engine::MonoBehaviour> {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;

  float _Stamina = 0.0f;
  engine::Ref<engine::GameObject> UnderStamina;
  engine::Ref<engine::Renderer> Bar;
  engine::Ref<engine::Transform> Line;
  engine::Ref<engine::GameObject> OverStamina;
  engine::Ref<engine::Text> StaminaNumber;
  engine::Ref<engine::Text> StaminaLeftTime;
  engine::Ref<engine::Transform> StaminaTextWrap;
  engine::Ref<engine::GameObject> GoldParts, SilverParts, BronzeParts;
  // The bar's cut-out at 0 and at 100 points, and the line's y at 0 and at 100 points.
  engine::Vector2 BarMaterialCutOutRange{0.0f, 1.0f};
  engine::Vector2 LinePositionRange{0.0f, 0.0f};

  static constexpr auto Fields() {
    using V = CStaminaView;
    return record::FieldList{CLIENT_FIELD(V, _Stamina),          CLIENT_FIELD(V, UnderStamina),
                             CLIENT_FIELD(V, Bar),               CLIENT_FIELD(V, Line),
                             CLIENT_FIELD(V, OverStamina),       CLIENT_FIELD(V, StaminaNumber),
                             CLIENT_FIELD(V, StaminaLeftTime),   CLIENT_FIELD(V, StaminaTextWrap),
                             CLIENT_FIELD(V, GoldParts),         CLIENT_FIELD(V, SilverParts),
                             CLIENT_FIELD(V, BronzeParts),       CLIENT_FIELD(V, BarMaterialCutOutRange),
                             CLIENT_FIELD(V, LinePositionRange)};
  }

  // Shows the unit's stamina and, below full, the time left to full recovery; none only clears.
  void SetUnit(std::shared_ptr<Unit> unit);
  void SetStamina(float stamina);
  void SetStaminaColor(engine::Color color);
  // Gold parts only for rarity 5, silver only for 4, bronze only for 3.
  void SetRarity(int32_t rarity);

 protected:
  void Update() override;

 private:
  std::shared_ptr<Unit> _InvUnit;
};
