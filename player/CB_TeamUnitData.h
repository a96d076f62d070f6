#pragma once
// One unit of a battle team as the battle receives it: the unit's design id and levels, its place
// in the formation, its stamina tier, who owns it, and the cards and accessories it brings. Part
// of the saved battle: the member numbers are its stored layout.
#include <cstdint>
#include <string>
#include <vector>

#include "player/CB_TeamUnit_CardData.h"
#include "core/math/CGridVector.h"
#include "data/CUnitLevel.h"
#include "engine/base/RecordFields.h"
#include "player/CPlayerInfo.h"

struct CB_TeamUnitData {
  static constexpr size_t kNewCardCount = 10;

  std::string m_unitId;
  CUnitLevel m_UnitLevel;
  CGridVector FormationPos;
  // -2 to 1; the unit receives it as its "Stamina" parameter when spawned.
  int32_t m_stamina = 0;
  CPlayerInfo::EOwnership m_OwnerShip = CPlayerInfo::EOwnership::SELF;
  // The owning player's id, for units that are not the player's own.
  std::string m_Owner;
  bool IsOwnerGuildMember = false;
  // A new record brings 10 cards with no action and quality NORMAL; a stored record's cards
  // replace them.
  std::vector<CB_TeamUnit_CardData> m_card = std::vector<CB_TeamUnit_CardData>(kNewCardCount);
  std::vector<std::string> m_accessories;

  // Presets of the debug tools' pasted teams. Each looks the unit's rarity and classes up in the
  // unit table; a unit the table does not have is logged and left as it is.
  // Level 50, skills and passives 3, extra stars 5 - rarity for rarity 3 to 5, stamina 1.
  void Level50();
  // Level 70, skills and passives 4, extra stars 6 - rarity for rarity 3 to 5, stamina 1.
  void Level70();
  // Level 100, skills and passives 5, extra stars 7 - rarity for rarity 3 to 5, stamina 1.
  void MaxLevel();
  // Ten cards of the unit's class weapon ("Sword", "Bow", "Book", "Wand"; the last class that
  // matches wins), quality NORMAL.
  void AutoFillWeapon();
  // Every card's quality PREFECT.
  void AllPrefect();

  static constexpr auto Fields() {
    using T = CB_TeamUnitData;
    return record::FieldList{CLIENT_FIELD(T, m_unitId).Number(1),
                      CLIENT_FIELD(T, m_UnitLevel).Number(2),
                      CLIENT_FIELD(T, FormationPos).Number(3),
                      CLIENT_FIELD(T, m_stamina).Number(4),
                      CLIENT_FIELD(T, m_OwnerShip).Number(5),
                      CLIENT_FIELD(T, m_Owner).Number(6),
                      CLIENT_FIELD(T, m_card).Number(7).Mark(record::kNoReuse),
                      CLIENT_FIELD(T, m_accessories).Number(8).Mark(record::kNoReuse),
                      CLIENT_FIELD(T, IsOwnerGuildMember).Number(9)};
  }
};
