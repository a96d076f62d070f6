#pragma once
// The circle in team colours under a unit: a base ring, front and back marks and a shadow ring,
// sized to the unit and showing the team's part of the HUD atlas. The targeting previews draw the
// same circle at a move's destination.
#include <tuple>

#include "player/EB_Team.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/geo/CGeo2D_Cricle.h"

class CBFI_HUD_Circle : public engine::MonoBehaviour {
 public:
  engine::Ref<CGeo2D_Cricle> HudBase, HudBaseFront, HudBaseBack, HudBaseShadow;
  float _size = -1.0f;
  bool transparent = false;
  EB_Team team = EB_Team::NotSet;

  // Nothing when the size is the current one.
  void SetSize(float size);
  // Nothing when the team is the current one; every team but Player1 looks the same.
  void SetTeam(EB_Team value);
  void ShowFront(bool show);
  void SetTransparent(bool value);

  static constexpr auto Fields() {
    using C = CBFI_HUD_Circle;
    return record::FieldList{CLIENT_FIELD(C, HudBase), CLIENT_FIELD(C, HudBaseFront), CLIENT_FIELD(C, HudBaseBack),
                      CLIENT_FIELD(C, HudBaseShadow), CLIENT_FIELD(C, transparent)};
  }
};
