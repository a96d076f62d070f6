#pragma once
// The drops of a defeated unit, shown flying out of it: one pooled CBUI_Drops per item, fanned out
// in a parabola around the unit and appearing 0.2 s apart. Part of the battle HUD; the battle UI
// hands it each defeated unit's drops.
#include <memory>
#include <vector>

#include "battle/core/CB_Manager_DropBox.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitObject;

class CBUI_DropsManager : public engine::MonoBehaviour {
 public:
  // The HUD's drops manager while one exists.
  static CBUI_DropsManager* Instance();
  void Awake() override;
  void OnDestroy() override;

  // Queues the flight of the drops on the battle's step queue, from the unit's place.
  void AddDrops(const std::shared_ptr<CB_UnitObject>& obj, const std::vector<CB_Manager_DropBox::DropsItem>& drops);

  static constexpr auto Fields() { return record::FieldList{}; }
};
