#pragma once
// The unit view of an arena opponent: the smart AI, offered in each of its turns only the next
// cards of its ordered card list (its skill and its weapons, in the order of the opponent's
// defence formation). The window of "MaxActionCount" cards moves on by that many cards at the end
// of each of the unit's own turns and wraps around the list.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/views/ai/CB_UnitView_AI_Smart.h"

class CB_UnitView_AI_ArenaPVP : public CB_UnitView_AI_Smart {
 public:
  enum class EActionOrderType : int32_t { WEAPON = 0, SKILL = 1 };
  // A card as read; a key a card lacks keeps the previous card's value.
  struct CActionOrderData {
    EActionOrderType Type = EActionOrderType::WEAPON;
    std::string ActionId;
    EWeaponQuality Quality = EWeaponQuality::NORMAL;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(CActionOrderData, Type), CLIENT_FIELD(CActionOrderData, ActionId),
                        CLIENT_FIELD(CActionOrderData, Quality)};
    }
  };
  static constexpr const char* SHOW_ACTION_NAME_BUFF = "_Buff_ShowActionNameArenaPvP";

  CActionOrderData ard;

  void OnCreate() override;
  engine::IEnumerator OnUnitTurnEnd(TurnPtr turnData) override;
  std::vector<SkillPtr> GetPossibleSkills(const std::string& skillTag) override;
  std::vector<SkillPtr> GetAllSkills(std::vector<SkillPtr>* listToFill = nullptr) override;

  // The indexes into "Cards" offered in this turn: (M × t + k) mod n for k below M, with M the
  // status "MaxActionCount" and t "PassingTurn"; none without cards or for M of 0 or less.
  static std::vector<int32_t> TurnCardIndexes(int32_t maxActionCount, int32_t passingTurn, int32_t cardCount);
};

CLIENT_ENUM(CB_UnitView_AI_ArenaPVP::EActionOrderType, WEAPON, SKILL);
