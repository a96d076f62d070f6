#pragma once
// One planned or performed action of one unit: where it starts, ends and aims, whom it targets and
// hits, the card it plays and the free parameters of this one performance. Buffs receive it in its
// data form (the public fields under their own names).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionContainer.h"
#include "core/math/CGridVector.h"
#include "core/cson/CSON.h"

class CB_UnitObject;

class CB_ActionNode {
 public:
  int32_t m_unitId = -1;
  CGridVector m_posUnitStart;
  CGridVector m_posUnitEnd;
  CGridVector m_direction;
  CGridVector m_actionPosition;
  std::shared_ptr<CSON> m_param = std::make_shared<CSON>();
  std::shared_ptr<CB_ActionContainer> actionContainer;
  std::vector<int32_t> m_TargetUnitIds;
  // Absent until a hit fills it; completing a node clears it again.
  std::optional<std::vector<int32_t>> m_HitUnitIds;

  // A node playing a new card of the action row; with a unit the card's owner is the unit and all
  // three positions are its position. The unit id stays -1.
  static std::shared_ptr<CB_ActionNode> Build(const std::string& actionId, const CB_UnitObject* unit,
                                              EWeaponQuality quality, bool withId);
  // The same with a card of the given data; here the unit id is the unit's.
  static std::shared_ptr<CB_ActionNode> Build(const std::shared_ptr<CB_ActionData>& actionData,
                                              const CB_UnitObject* unit, EWeaponQuality quality, bool withId);
  // A node sharing the card, for the unit (required): positions and id from the unit.
  static std::shared_ptr<CB_ActionNode> Build(const std::shared_ptr<CB_ActionContainer>& container,
                                              const CB_UnitObject& unit);

  // A copy with its own parameters and id lists; the card is shared.
  std::shared_ptr<CB_ActionNode> Clone() const;

  // The data form: every field under its name ("m_HitUnitIds" only while there is a hit list,
  // "actionContainer" only with a card).
  std::shared_ptr<CSON> ToCSON() const;
  // Reads the fields a data form holds back into a node; keys that are absent leave the fields
  // at their initial values. The card comes back as a card of its own.
  static std::shared_ptr<CB_ActionNode> FromCSON(const CSON& data);

  // Writes the node into a data object: the id lists and the card are written fresh, other keys
  // merge (keys of an older "m_param" that this node lacks survive).
  void ReplaceElement(CSON& data) const;
  // Removes every key of the data form but "m_unitId".
  static void RemoveActionNodeFromCSON(CSON& data);

  static std::shared_ptr<CSON> IdArray(const std::vector<int32_t>& ids);
  static std::vector<int32_t> ReadIdArray(const CSON& array);
};
