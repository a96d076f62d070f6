#pragma once
// The buffs that change the cards of a side's hand, and the one that ends the player's turn.
// Cards are action containers in the battle manager's card table; a side's hand is a list of card
// ids in its side record, -1 marking an empty slot.
//
//   "DrawCardOfDiscard"  a card its owner discards is replaced in its slot by a given card or a
//                        card drawn from a given class
//   "DrawCardOfUsed"     the same for a card its owner has used
//   "FixedDeck"          its owner plays a fixed hand of its own cards instead of its side's hand
//   "RemoveCard"         takes the card whose action attached it out of the card table
//   "RemoveHandCard"     empties the slots of the owner's side that hold cards of an action or tag
//   "PlayerEndTurn"      makes the acting player unit inactive for one turn and goes after the
//                        next turn end, once the presentations queued before it have run
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

// What the two refilling buffs share: filling one slot of the owner's side's hand.
class CB_Buff_CardSlotFiller : public CB_Buff_General {
 public:
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode == EUnitCloneMode::NORMAL || (cloneMode == EUnitCloneMode::ANIMATION && IsBuffCategory());
  }

 protected:
  // A new card of "ActionId" (with the quality; a row the table lacks leaves the slot empty), or
  // one drawn from "ClassToDraw" by the battle manager; then the card bar and one trigger.
  void FillSlot(int32_t slot, EWeaponQuality quality);
};

class CB_Buff_DrawCardOfDiscard : public CB_Buff_CardSlotFiller {
 public:
  std::string GetBuffClassName() const override { return "DrawCardOfDiscard"; }
  void OnDiscard(const std::shared_ptr<CB_ActionContainer>& container) override;
};

class CB_Buff_DrawCardOfUsed : public CB_Buff_CardSlotFiller {
 public:
  std::string GetBuffClassName() const override { return "DrawCardOfUsed"; }
  void OnAttach() override;
  engine::IEnumerator OnBeforeSelfAction(const NodePtr& node) override;
  engine::IEnumerator OnAfterSelfAction(const NodePtr& node) override;
  void OnGetState() override;
  void OnResumeState() override;

  int32_t handindex = -1;

 private:
  void RememberSlot(const NodePtr& node);
};

class CB_Buff_FixedDeck : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "FixedDeck"; }
  void OnSetup() override;
  void OnAttach() override;
  bool OnGetCustomDeck(std::vector<int32_t>& cardsListToFill) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }

  std::vector<std::string> cards;
  std::vector<int32_t> acId;
};

class CB_Buff_RemoveCard : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "RemoveCard"; }
  void OnAttach() override;
};

class CB_Buff_RemoveHandCard : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "RemoveHandCard"; }
  void OnAttach() override;
};

class CB_Buff_PlayerEndTurn : public CB_Buff_General {
 public:
  // How long the buff waits for the presentations queued before it, in seconds of game time.
  static constexpr float kMaxWaitSeconds = 10.0f;

  std::string GetBuffClassName() const override { return "PlayerEndTurn"; }
  void OnAttach() override;
  engine::IEnumerator OnTurnEnd() override;
  void OnGetState() override;
  void OnResumeState() override;

  bool wait = true;
};

CLIENT_REGISTER_BUFF(CB_Buff_DrawCardOfDiscard, "DrawCardOfDiscard");
CLIENT_REGISTER_BUFF(CB_Buff_DrawCardOfUsed, "DrawCardOfUsed");
CLIENT_REGISTER_BUFF(CB_Buff_FixedDeck, "FixedDeck");
CLIENT_REGISTER_BUFF(CB_Buff_RemoveCard, "RemoveCard");
CLIENT_REGISTER_BUFF(CB_Buff_RemoveHandCard, "RemoveHandCard");
CLIENT_REGISTER_BUFF(CB_Buff_PlayerEndTurn, "PlayerEndTurn");
