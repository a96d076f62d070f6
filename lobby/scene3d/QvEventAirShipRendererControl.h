#pragma once
// A character model of the airship event: hidden when the player does not own the unit it
// stands for, and always drawn in flat colour (no light probes or vertex lights, multiplied by
// one colour).
#include <string>
#include <tuple>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/characters/Qv_CharGraphicsController.h"

class QvEventAirShipRendererControl : public engine::MonoBehaviour {
 public:
  engine::Color mulColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Ref<Qv_CharGraphicsController> controller;
  bool shouldDoHideCheck = false;
  std::string hideCheckUnitID;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvEventAirShipRendererControl, mulColor),
                      CLIENT_FIELD(QvEventAirShipRendererControl, shouldDoHideCheck),
                      CLIENT_FIELD(QvEventAirShipRendererControl, hideCheckUnitID)};
  }

 protected:
  void Start() override;
  void Update() override;
};
