/*
 * Works on two stores of the battle manager: the card table m_actionContainers, keyed by card id,
 * and a side's m_cardInHand, whose slots hold such ids. Cards made here pass through NewCard,
 * which registers them before their id reaches a hand or a fixed deck. The two refilling buffs
 * each find a slot in their own way and meet in FillSlot. The ids of a fixed deck, the remembered
 * slot and the wait flag are written to the buff's record so that they can be read back.
 * PlayerEndTurn touches no cards and only holds up the turn end.
 */
#include "battle/buffs/cards/CB_Buff_Cards.h"

#include "battle/core/CB_BattleClock.h"

#include <algorithm>
#include <memory>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/loop/Time.h"

// Runs a base routine inside a coroutine and passes on each value it yields. The co_yield makes
// the method using it a coroutine, so such a method must leave early with co_return.
#define CARDS_INLINE(routine)                                       \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {

using UnitPtr = CB_Buff::UnitPtr;
using NodePtr = CB_Buff::NodePtr;
using ContainerPtr = std::shared_ptr<CB_ActionContainer>;

// The node's card when it is a card of category CARD.
ContainerPtr CardOf(const NodePtr& node) {
  if (!node || !node->actionContainer || !node->actionContainer->m_actionData) return nullptr;
  return node->actionContainer->m_actionData->m_category == EActionCategory::CARD ? node->actionContainer : nullptr;
}

// The slot of the card id in the hand of the unit's side, or -1.
int32_t SlotOf(CB_Manager& manager, const CB_UnitObject& unit, int32_t cardId) {
  std::shared_ptr<CB_TeamStatus> status = manager.CardTeamStatus(unit.m_team);
  if (!status) return -1;
  auto it = std::find(status->m_cardInHand.begin(), status->m_cardInHand.end(), cardId);
  return it == status->m_cardInHand.end() ? -1 : static_cast<int32_t>(it - status->m_cardInHand.begin());
}

void RefreshCardBar(CB_Manager& manager, const UnitPtr& unit) {
  if (manager.BattleUI && unit) manager.BattleUI->SetCardUI(unit, manager.GetCardsInHand(unit), false);
}

// A new card of the row for the unit, registered in the card table; none when the table lacks the
// row (the card would have no action).
ContainerPtr NewCard(CB_Manager& manager, const CB_UnitObject& owner, const std::string& actionId,
                     EWeaponQuality quality) {
  ContainerPtr card = CB_Manager::BuildContainer(actionId, quality, true);
  if (!card || !card->m_actionData) return nullptr;
  card->SetOwner(owner);
  manager.m_actionContainers[card->m_id] = card;
  return card;
}

// Skips empty ids and rows already listed, so a deck naming the same action three times adds one
// row.
void AddActionRow(std::vector<CDatabaseRow>& rows, const std::string& id) {
  const CDatabaseRow row{EDatabaseType::ACTION, id};
  if (!id.empty() && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
}

}  // namespace

// ---- Refilling a slot ----

std::optional<std::vector<CDatabaseRow>> CB_Buff_CardSlotFiller::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows = CB_Buff_General::GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>{});
  AddActionRow(rows, ParamString("ActionId", ""));
  return rows;
}

void CB_Buff_CardSlotFiller::FillSlot(int32_t slot, EWeaponQuality quality) {
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  if (!manager || !owner) return;
  const std::string actionId = ParamString("ActionId", "");
  // The two sources exclude each other: "ClassToDraw" is read only when there is no "ActionId",
  // and the quality has no effect on a drawn card.
  if (actionId.empty()) {
    manager->ReplaceCardInHard(owner->m_team, slot, ParamString("ClassToDraw", ""), nullptr);
  } else if (std::shared_ptr<CB_TeamStatus> status = manager->CardTeamStatus(owner->m_team)) {
    ContainerPtr card = NewCard(*manager, *owner, actionId, quality);
    if (slot >= 0 && slot < static_cast<int32_t>(status->m_cardInHand.size()))
      status->m_cardInHand[static_cast<size_t>(slot)] = card ? card->m_id : -1;
  }
  // Comes after the change to the hand, because the bar is built from the cards the hand holds at
  // this moment.
  RefreshCardBar(*manager, owner);
  Triggered(true, nullptr, true);
}

void CB_Buff_DrawCardOfDiscard::OnDiscard(const std::shared_ptr<CB_ActionContainer>& container) {
  CB_Buff_General::OnDiscard(container);
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !container) return;
  const int32_t slot = manager->RemoveCardInHand(container->m_id);
  if (slot < 0) return;
  FillSlot(slot, EWeaponQuality::NONE);
}

// A node that is not a card leaves handindex as it was. A card that is not in the hand sets it to
// -1, which makes OnAfterSelfAction skip the refill.
void CB_Buff_DrawCardOfUsed::RememberSlot(const NodePtr& node) {
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  ContainerPtr card = CardOf(node);
  if (manager && owner && card) handindex = SlotOf(*manager, *owner, card->m_id);
}

void CB_Buff_DrawCardOfUsed::OnAttach() {
  CB_Buff_General::OnAttach();
  // A buff attached in the middle of a card's action has missed the before hook of that action, so
  // the slot is taken from the giving node here.
  RememberSlot(ActionNode());
}

engine::IEnumerator CB_Buff_DrawCardOfUsed::OnBeforeSelfAction(const NodePtr& node) {
  CARDS_INLINE(CB_Buff_General::OnBeforeSelfAction(node));
  // Looked up before the action because the slot is found by the card's id, which may have left
  // the hand by the time the after hook runs.
  RememberSlot(node);
}

engine::IEnumerator CB_Buff_DrawCardOfUsed::OnAfterSelfAction(const NodePtr& node) {
  CARDS_INLINE(CB_Buff_General::OnAfterSelfAction(node));
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  ContainerPtr card = CardOf(node);
  if (!manager || !owner || !card) co_return;
  std::shared_ptr<CB_TeamStatus> status = manager->CardTeamStatus(owner->m_team);
  // The index was taken earlier, so it is checked against the hand's present size before it is
  // used.
  if (!status || handindex < 0 || handindex >= static_cast<int32_t>(status->m_cardInHand.size())) co_return;
  FillSlot(handindex, ParamBool("WithWeaponQuality", false) ? card->m_quality : EWeaponQuality::NONE);
}

void CB_Buff_DrawCardOfUsed::OnGetState() {
  CB_Buff_General::OnGetState();
  // Saved so that a battle stored between the two hooks still refills the slot the card came from.
  if (BuffDataPtr record = buffData()) record->ChangeParam([this](CSON& p) { p.SetInt("_handindex", handindex); });
}

void CB_Buff_DrawCardOfUsed::OnResumeState() {
  CB_Buff_General::OnResumeState();
  handindex = ParamInt("_handindex", -1);
}

// ---- A fixed hand ----

void CB_Buff_FixedDeck::OnSetup() {
  CB_Buff_General::OnSetup();
  cards = ParamStrings("Cards");
  // Ids already present in the parameters are taken over, so a deck whose cards exist needs no new
  // ones. Elements that are not integers are skipped.
  acId.clear();
  if (std::shared_ptr<CSON> ids = ParamArray("AcIds"))
    for (int32_t i = 0; i < ids->Count(); ++i)
      if (CSON::ElementPtr e = ids->Item(i); e && e->ElementType() == CSON::Element::EElementType::INTEGER)
        acId.push_back(e->RawInt());
}

void CB_Buff_FixedDeck::OnAttach() {
  CB_Buff_General::OnAttach();
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  if (IsDead() || !manager || !owner) return;
  // A fresh attach makes its own cards, so ids read by OnSetup are dropped first. Rows the table
  // lacks add nothing: three names with one unknown give two ids.
  acId.clear();
  for (const std::string& id : cards)
    if (ContainerPtr card = NewCard(*manager, *owner, id, EWeaponQuality::NONE)) acId.push_back(card->m_id);
  // Written back to the record, which is where OnSetup looks for them.
  if (BuffDataPtr record = buffData())
    record->ChangeParam([this](CSON& p) { p.SetArray("AcIds", CB_ActionNode::IdArray(acId)); });
}

bool CB_Buff_FixedDeck::OnGetCustomDeck(std::vector<int32_t>& cardsListToFill) {
  // Appends to the caller's list without clearing it, and reports a custom deck even when acId is
  // empty.
  cardsListToFill.insert(cardsListToFill.end(), acId.begin(), acId.end());
  return true;
}

std::optional<std::vector<CDatabaseRow>> CB_Buff_FixedDeck::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows = CB_Buff_General::GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>{});
  // Reads the parameter and not the cards field, so the answer does not depend on OnSetup having
  // run.
  for (const std::string& id : ParamStrings("Cards")) AddActionRow(rows, id);
  return rows;
}

// ---- Removing cards ----

void CB_Buff_RemoveCard::OnAttach() {
  CB_Buff_General::OnAttach();
  CB_Manager* manager = CB_Manager::Instance();
  // Erasing by id does nothing when the table no longer has the card. Slots of the hand are not
  // changed here.
  if (ContainerPtr card = CardOf(ActionNode()); card && manager) manager->m_actionContainers.erase(card->m_id);
}

void CB_Buff_RemoveHandCard::OnAttach() {
  CB_Buff_General::OnAttach();
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  const std::string actionId = ParamString("ActionId", "");
  const std::string tag = ParamString("ActionTag", "");
  // With neither an action nor a tag given, no card matches, rather than every card.
  if (manager && owner && (!actionId.empty() || !tag.empty())) {
    if (std::shared_ptr<CB_TeamStatus> status = manager->CardTeamStatus(owner->m_team)) {
      // Iterates by reference so that matches are blanked in place and the other cards keep their
      // slots: with 12 matching, 11, 12, 13 becomes 11, -1, 13. The loop goes on after a match, so
      // every matching card is removed.
      for (int32_t& id : status->m_cardInHand) {
        ContainerPtr card = id == -1 ? nullptr : manager->GetContainer(id);
        if (!card || !card->m_actionData) continue;
        // "ActionId" takes precedence: when it is given, the tag is not looked at.
        const bool match = !actionId.empty() ? card->m_actionData->RowId() == actionId
                                             : card->m_actionData->m_bakedData && card->m_actionData->m_bakedData->ContainTag(tag);
        if (match) id = -1;
      }
    }
    RefreshCardBar(*manager, owner);
  }
  // The buff does its work once and leaves at once, whether or not a card matched.
  Detach();
}

// ---- Ending the player's turn ----

void CB_Buff_PlayerEndTurn::OnAttach() {
  CB_Buff_General::OnAttach();
  CB_Manager* manager = CB_Manager::Instance();
  // The target is the unit acting now, which need not be the owner; the owner is only passed along
  // as the giver of "UnitInactive".
  UnitPtr current = manager ? manager->m_currentUnit() : nullptr;
  if (IsDead() || !current || current->m_team != EB_Team::Player1) return;
  auto param = std::make_shared<CSON>();
  param->SetInt("Turn", 1);
  current->AttachBuff(unitObject(), "UnitInactive", param);
}

engine::IEnumerator CB_Buff_PlayerEndTurn::OnTurnEnd() {
  CARDS_INLINE(CB_Buff_General::OnTurnEnd());
  // The queued callback holds only a weak pointer, so it does not keep the buff alive and does
  // nothing if the buff is gone when it runs.
  std::weak_ptr<CB_Buff> self = weak_from_this();
  CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([self] {
    if (auto buff = std::static_pointer_cast<CB_Buff_PlayerEndTurn>(self.lock())) buff->wait = false;
  }));
  // Counted in the battle's frames: a slow machine, whose frames are long, waits as many.
  for (int32_t frame = 0; wait; ++frame) {
    // Bounds the wait, so a callback that never comes cannot hold the turn end for good. If Frames
    // gives N, the loop yields N times, then warns, and the buff still detaches.
    if (frame >= CB_BattleClock::Frames(kMaxWaitSeconds)) {
      CLog::Warn("PlayerEndTurn: the presentations before it did not run within 10 s; the buff leaves");
      break;
    }
    co_yield nullptr;
  }
  Detach();
}

void CB_Buff_PlayerEndTurn::OnGetState() {
  CB_Buff_General::OnGetState();
  // Saves whether the wait is already over; a buff resumed with false skips the loop in OnTurnEnd
  // and detaches without yielding there.
  if (BuffDataPtr record = buffData()) record->ChangeParam([this](CSON& p) { p.SetBoolean("_wait", wait); });
}

void CB_Buff_PlayerEndTurn::OnResumeState() {
  CB_Buff_General::OnResumeState();
  wait = ParamBool("_wait", true);
}
