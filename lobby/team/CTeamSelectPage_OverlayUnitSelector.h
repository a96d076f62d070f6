#pragma once
// A second team row drawn above the team list while a support unit's place is chosen: it shows the
// player's own team of the list's row (never the support already lent) and a press on one of its
// cards names that place. The row under it is hidden while the overlay shows.
#include <functional>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/team/CTeamSelectPage_TeamItem.h"
#include "player/CPlayerInfo_CTeamFormation.h"

class CTeamSelectPage_OverlayUnitSelector : public engine::MonoBehaviour {
 public:
  using TeamUnit = CPlayerInfo::CTeamFormation::TeamUnit;

  engine::Ref<CTeamSelectPage_TeamItem> Team;
  engine::Ref<engine::GameObject> UnitSelector;
  std::function<void(std::shared_ptr<TeamUnit>)> OnSelect;
  bool Showing = false;

  static constexpr auto Fields() {
    using R = CTeamSelectPage_OverlayUnitSelector;
    return record::FieldList{CLIENT_FIELD(R, Team), CLIENT_FIELD(R, UnitSelector)};
  }

  // Remembers the list's row and fills the overlay row with the player's team of that row. Without
  // a row of its own in the template, the overlay makes one as a copy of the list's row.
  void SetTeam(CTeamSelectPage_TeamItem* teamItem);
  void Show(bool show, bool anim);
  CTeamSelectPage_TeamItem* OriginTeam() const { return _originTeam.Get(); }

 protected:
  void Start() override;

 private:
  void WireTeam();
  void Fill();
  engine::Ref<CTeamSelectPage_TeamItem> _originTeam;
  bool wired_ = false;
};

// A place of the overlay row that holds a unit card moved under it.
class CTeamSelectPage_OverlayUnitSelectorItem : public engine::MonoBehaviour {
 public:
  engine::Ref<CTeamSelectPage_UnitItem> _unitItem;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CTeamSelectPage_OverlayUnitSelectorItem, _unitItem)}; }

  // Moves the card under this place, with its transform reset, drawn last among its siblings.
  void SetTeamUnit(CTeamSelectPage_UnitItem* unitItem);
};
