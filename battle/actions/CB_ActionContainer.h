#pragma once
// A card: one copy of an action's design data with its owner and the weapon quality its effect is
// read at. Cards are part of the battle's saved state (a protocol-buffer message, fields 1 to 5).
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "player/EB_Team.h"
#include "core/cson/CSON.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/base/RecordFields.h"

class CB_UnitObject;

class CB_ActionContainer {
 public:
  int32_t m_id = 0;
  EB_Team m_ownerTeam = EB_Team::World;
  int32_t m_ownerTeamUnitIndex = -1;
  EWeaponQuality m_quality = EWeaponQuality::NORMAL;
  std::shared_ptr<CB_ActionData> m_actionData;
  RecordExtension extensionObject;

  // A card of its own deep copy of the data: owner index -1, a fresh global id with withId, else -1.
  static std::shared_ptr<CB_ActionContainer> Build(const std::shared_ptr<CB_ActionData>& actionData,
                                                   EWeaponQuality quality, bool withId);
  // The same for the action table's row of that id; an id that names no row logs "Null ? " with the
  // id and yields none.
  static std::shared_ptr<CB_ActionContainer> Build(const std::string& actionId, EWeaponQuality quality, bool withId);

  // Owner team and owner index from the unit.
  void SetOwner(const CB_UnitObject& unit);
  // Same id, owner and quality, with its own deep copy of the data.
  std::shared_ptr<CB_ActionContainer> Clone() const;

  // The card's data form, as it stands inside a node's data form under "actionContainer".
  std::shared_ptr<CSON> ToCSON() const;
  // Reads a data form back: id, owner, quality and the card's action data.
  void ReadCSON(const CSON& data);

  static constexpr auto Fields() {
    using C = CB_ActionContainer;
    return record::FieldList{CLIENT_FIELD(C, m_id).Number(1), CLIENT_FIELD(C, m_ownerTeam).Number(2),
                      CLIENT_FIELD(C, m_ownerTeamUnitIndex).Number(3), CLIENT_FIELD(C, m_quality).Number(4),
                      CLIENT_FIELD(C, m_actionData).Number(5)};
  }
};
