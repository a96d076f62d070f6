// Cards of each side: the gauge that deals them, the deck built from the team's units, the hand,
// and the weighted draw (first a unit class the side needs, then a card of that class), all from
// the battle's seeded card random.
#include <algorithm>
#include <cmath>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_CardDrawWeights.h"
#include "battle/core/CB_Manager.h"
#include "core/math/CB_Setting.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"

namespace {
// Gives the classes named by the card's action, as owned strings. A card with no action data or no
// description gives an empty list, so it fits no unit.
std::vector<std::string> UnitClasses(const CB_ActionContainer& container) {
  std::vector<std::string> out;
  if (container.m_actionData && container.m_actionData->m_desc)
    for (const auto& c : container.m_actionData->m_desc->m_unitClass) out.emplace_back(c.view());
  return out;
}
// Empty when the unit has no data or no class. In RemoveRandomCardFromDeck an empty result leaves
// the choice to ChooseClassByWeight.
std::string FirstClass(const CB_UnitObject& unit) {
  if (!unit.unitData || unit.unitData->m_class.empty()) return {};
  return unit.unitData->m_class.front();
}
const std::string& ActionId(const CB_ActionContainer& container) {
  // Static, so that the returned reference still points at a live string after the call when the
  // card has no action data.
  static const std::string none;
  return container.m_actionData ? container.m_actionData->RowId() : none;
}
}  // namespace

CB_Manager::ContainerPtr CB_Manager::GetContainer(int32_t id) const {
  // A mock world looks among its own cards first and then falls back to the real ones, so it can
  // still read cards dealt before it. Outside that mode an id held only by _mockContainers gives
  // null.
  if (_worldMode == EWorldMode::MOCK)
    if (auto mock = _mockContainers.find(id); mock != _mockContainers.end()) return mock->second;
  auto it = m_actionContainers.find(id);
  return it == m_actionContainers.end() ? nullptr : it->second;
}

CB_Manager::ContainerPtr CB_Manager::BuildContainer(const std::string& actionId, EWeaponQuality quality, bool withId) {
  return CB_ActionContainer::Build(actionId, quality, withId);
}

int32_t CB_Manager::GetTeamHandCardMaxCount(EB_Team team) {
  return CB_Setting::MAX_CARD() + _trueWorldData->GetTeamStatus(team)->m_teamDiversity - 4;
}

// Does nothing without a battle UI, so card changes can run headless. The hand goes out with its
// emptied slots as null entries.
void CB_Manager::RefreshCardBar(EB_Team team) {
  if (!BattleUI) return;
  BattleUI->SetCardUI(WorldData() ? WorldData()->m_currentUnit() : nullptr, GetCardsInHand(team), false);
}

// Turns gauge points into cards, 100 points each. From a gauge of 80, adding 50 makes 130: one
// card is due and 30 points stay. The hand is compacted first, so slot indices taken before this
// call no longer hold.
void CB_Manager::FillGauge(EB_Team team, int32_t cardGauge, bool showInUI) {
  auto status = CardTeamStatus(team);
  std::erase(status->m_cardInHand, -1);

  int32_t handSize = GetTeamHandCardMaxCount(team);
  for (int32_t id : std::vector<int32_t>(status->m_units)) {
    auto unit = _trueWorldData->GetUnitObject(id);
    if (!unit || unit->GetStatusString("Health") != "Healthy") continue;
    // The cached answer is dropped because each unit must work from the size left by the unit
    // before it, passed in as the running value. The units' changes thus build on each other in
    // the order of m_units.
    unit->CleanCachedStatus("HandCount");
    auto running = CSON::Element::New("HandCount");
    running->Int(handSize);
    auto answer = unit->GetStatus("HandCount", nullptr, running.get());
    if (answer) handSize = answer->Int();
  }

  const int32_t total = status->m_cardGauge + cardGauge;
  // The remainder keeps the sign of total, so a debt is carried over: -30 stays -30. Under one
  // whole card in either direction, the method stops here with no draw and no refresh of the card
  // bar.
  status->m_cardGauge = total % 100;
  if (total >= -99 && total <= 99) return;

  int32_t target = static_cast<int32_t>(status->m_cardInHand.size()) + total / 100;
  // Points beyond a full hand are lost, the remainder included. With 4 cards, a limit of 5 and a
  // total of 250, target is 6, is cut to 5, and the 50 left in the gauge becomes 0.
  if (target >= handSize) {
    target = handSize;
    status->m_cardGauge = 0;
  }
  // The minimum is applied after the limit, so it wins over a smaller handSize. A negative total
  // lowers target but takes no card away, as the loop only adds.
  const int32_t upTo = std::max(CB_Setting::MIN_CARD(), target);
  for (int32_t count = static_cast<int32_t>(status->m_cardInHand.size()); count < upTo; ++count) {
    // Each pass is one attempt: a draw that finds the deck empty adds nothing but still counts, so
    // the loop ends.
    const int32_t id = RemoveRandomCardFromDeck(team, "", nullptr);
    if (id != -1) status->m_cardInHand.push_back(id);
  }
  if (showInUI) RefreshCardBar(team);
}

// Finds the team entry a unit was made from, using m_teamIndex as its position in the team data.
// The id check rejects a unit whose index happens to fall on another unit's entry. The result
// points into status.teamData and is valid only as long as those entries stay in place; unitOut is
// set only on success.
const CB_TeamUnitData* CB_Manager::DeckEntryOf(const CB_TeamStatus& status, int32_t unitId, UnitPtr* unitOut) {
  auto unit = WorldData() ? WorldData()->GetUnitObject(unitId) : nullptr;
  if (!unit || !unit->unitData || !status.teamData) return nullptr;
  const auto& entries = status.teamData->m_unit;
  if (unit->m_teamIndex < 0 || unit->m_teamIndex >= static_cast<int32_t>(entries.size())) return nullptr;
  const CB_TeamUnitData& entry = entries[unit->m_teamIndex];
  if (entry.m_unitId != unit->unitData->m_id) return nullptr;
  if (unitOut) *unitOut = std::move(unit);
  return &entry;
}

// Adds one full set of cards to whatever the deck already holds; nothing is cleared. Repeated
// cards stay separate: an entry listing Slash, SlashPlus and Slash gives three containers with
// their own ids, two of them sharing an action id.
void CB_Manager::BuildDeck(EB_Team team, CB_TeamStatus& status) {
  for (int32_t unitId : std::vector<int32_t>(status.m_units)) {
    UnitPtr unit;
    const CB_TeamUnitData* entry = DeckEntryOf(status, unitId, &unit);
    if (!entry) continue;
    const std::string className = unit->unitData->DefaultClass();
    for (const auto& card : entry->m_card) {
      if (card.ActionId.empty()) continue;
      auto row = CDatabase::Action().GetData(card.ActionId);
      if (!row) {
        // A card whose action row is missing is left out of the deck.
        engine::Debug::LogError("A card names no action row: " + card.ActionId);
        continue;
      }
      // The card's own quality is only the default here; a FixedQuality on the action row takes
      // its place.
      const EWeaponQuality quality = row->m_param()->GetEnum<EWeaponQuality>("FixedQuality", card.Quality);
      auto container = BuildContainer(card.ActionId, quality, true);
      if (!container) continue;
      container->m_ownerTeam = team;
      container->m_ownerTeamUnitIndex = unit->m_teamIndex;
      // Each id goes into the whole deck and into exactly one class list, and a draw has to remove
      // it from both. The list is keyed by the default class of the unit, not by the classes the
      // action names.
      status.m_cardInDeck.push_back(container->m_id);
      if (auto* list = status.m_cardInDeckByClass.Find(className)) list->push_back(container->m_id);
      else status.m_cardInDeckByClass.Set(className, {container->m_id});
      (_worldMode == EWorldMode::MOCK ? _mockContainers : m_actionContainers)[container->m_id] = container;
    }
  }
}

void CB_Manager::RefillDeck(EB_Team team, CB_TeamStatus& status) {
  // The default classes of the side's living units that bring at least one card.
  std::vector<std::string> living;
  for (int32_t unitId : status.m_units) {
    UnitPtr unit;
    const CB_TeamUnitData* entry = DeckEntryOf(status, unitId, &unit);
    if (!entry) continue;
    // This test must match the cards BuildDeck accepts. Were it looser, a class could count as
    // refillable while its list stays empty, and each draw would add another set for the others.
    const bool bringsCards = std::any_of(entry->m_card.begin(), entry->m_card.end(), [](const auto& card) {
      return !card.ActionId.empty() && CDatabase::Action().GetData(card.ActionId);
    });
    const std::string className = unit->unitData->DefaultClass();
    if (bringsCards && std::find(living.begin(), living.end(), className) == living.end()) living.push_back(className);
  }
  // Walked in map order: a class list found empty brings a whole new set of the side's cards (of
  // every living unit) into the deck, which also fills the lists after it that ran empty. A class
  // no living unit brings cards for is passed over: its list can never fill again, and a new set
  // at each draw would grow the deck without bound. A class the walk's own sets add to the map is
  // walked too, and is never empty.
  for (size_t i = 0; i < status.m_cardInDeckByClass.Size(); ++i) {
    const std::string className = status.m_cardInDeckByClass.At(i).first;
    // For example, two units of different classes bring three cards each. When the first list is
    // empty and the second still holds 2, the new set leaves them with 3 and 5.
    if (status.m_cardInDeckByClass.At(i).second.empty() &&
        std::find(living.begin(), living.end(), className) != living.end())
      BuildDeck(team, status);
  }
}

// Gathers what the class weights depend on: each unit's first class, whether it is acting or next
// in line, the phase of the turn, and the classes of the cards in hand. The result may have no
// list in the deck; the caller handles that.
std::string CB_Manager::ChooseClassByWeight(EB_Team team, CB_TeamStatus& status) {
  UnitPtr current = WorldData() ? WorldData()->m_currentUnit() : nullptr;
  const bool currentIsPlayer = current && current->m_team == EB_Team::Player1;
  IB_UnitView::EUnitPhase phase = IB_UnitView::EUnitPhase::NONE;
  if (currentIsPlayer)
    if (auto view = UnitView(current->m_id)) phase = view->unitPhase();
  // Only a Player1 unit counts as acting. On any other turn the id is -1 and the phase NONE, so no
  // unit is flagged.
  const int32_t actingId = currentIsPlayer ? current->m_id : -1;
  // The next unit is the first in the turn queue that belongs to this side; units of other sides
  // ahead of it are skipped.
  int32_t nextId = -1;
  if (WorldData())
    for (int32_t id : WorldData()->m_unitQueueId())
      if (std::find(status.m_units.begin(), status.m_units.end(), id) != status.m_units.end()) {
        nextId = id;
        break;
      }
  // Half of one less than the hand limit: a limit of 5 gives 2.0, and 6 gives 2.5, which is why
  // the product is taken in float.
  const float h = static_cast<float>(GetTeamHandCardMaxCount(team) - 1) * 0.5f;

  std::vector<CB_CardDrawWeights::ClassUnit> units;
  for (int32_t id : status.m_units) {
    auto unit = WorldData() ? WorldData()->GetUnitObject(id) : nullptr;
    if (!unit) continue;
    units.push_back({FirstClass(*unit), id == actingId, id == nextId});
  }
  std::vector<std::vector<std::string>> handClasses;
  for (int32_t cardId : status.m_cardInHand) {
    auto card = cardId == -1 ? nullptr : GetContainer(cardId);
    if (card) handClasses.push_back(UnitClasses(*card));
  }
  const auto weights = CB_CardDrawWeights::ClassWeights(units, phase, h, handClasses);
  // The number is drawn whatever the weights, so every draw takes the same numbers.
  const float r = static_cast<float>(CardRandom().NextDouble());
  return CB_CardDrawWeights::PickClass(weights, r);
}

// Takes one card out of the deck and returns its id, or -1 if the deck is empty; putting it in the
// hand is up to the caller. It settles on a class, then weighs the cards of that class, and falls
// back to an even draw over the whole deck when either step yields nothing.
int32_t CB_Manager::RemoveRandomCardFromDeck(EB_Team team, const std::string& classNameIn,
                                             const ContainerPtr& discardingCard) {
  auto statusPtr = CardTeamStatus(team);
  CB_TeamStatus& status = *statusPtr;
  // RefillDeck only walks classes already in the map, so the first set has to be built here.
  if (status.m_cardInDeckByClass.Empty()) BuildDeck(team, status);
  RefillDeck(team, status);

  std::string className = classNameIn;
  if (!status.m_cardInDeckByClass.Empty()) {
    if (className.empty()) {
      UnitPtr current = WorldData() ? WorldData()->m_currentUnit() : nullptr;
      UnitPtr reference = current;
      if (current && current->m_team == EB_Team::Player1) {
        auto view = UnitView(current->m_id);
        // Once a Player1 unit is ending its turn, the hand is judged for the side's next unit in
        // the queue instead, since that one will use the card.
        if (view && view->unitPhase() == IB_UnitView::EUnitPhase::TURN_END) {
          reference = nullptr;
          if (WorldData())
            for (int32_t id : WorldData()->m_unitQueueId())
              if (std::find(status.m_units.begin(), status.m_units.end(), id) != status.m_units.end()) {
                reference = WorldData()->GetUnitObject(id);
                break;
              }
        }
      }
      if (reference && reference->unitData) {
        // If nothing in the hand suits the reference unit, its first class is forced without
        // weighing. A Sword unit facing a hand of Bow cards gets a Sword draw; a single fitting
        // card is enough to leave the choice to the weights.
        bool fits = false;
        for (int32_t cardId : status.m_cardInHand) {
          auto card = cardId == -1 ? nullptr : GetContainer(cardId);
          if (card && reference->unitData->ContainClass(UnitClasses(*card))) {
            fits = true;
            break;
          }
        }
        if (!fits) className = FirstClass(*reference);
      }
    }
    if (className.empty()) className = ChooseClassByWeight(team, status);

    auto* list = className.empty() ? nullptr : status.m_cardInDeckByClass.Find(className);
    if (list && !list->empty()) {
      std::vector<std::string> listActions, handActions;
      for (int32_t id : *list)
        if (auto card = GetContainer(id)) listActions.push_back(ActionId(*card));
      for (int32_t cardId : status.m_cardInHand)
        if (auto card = cardId == -1 ? nullptr : GetContainer(cardId)) handActions.push_back(ActionId(*card));
      // The discarded card has already left the hand, so its action is handed to the weights
      // separately; a null pointer means that nothing is being discarded.
      const std::string discarding = discardingCard ? ActionId(*discardingCard) : std::string();
      const auto weights =
          CB_CardDrawWeights::CardWeights(listActions, handActions, discardingCard ? &discarding : nullptr);
      if (!weights.empty()) {
        const std::string chosen = CB_CardDrawWeights::PickCard(weights, CardRandom().NextDouble());
        // The pick names an action, not a container. Among copies of the same action, the one
        // earliest in the list is taken.
        for (auto it = list->begin(); it != list->end(); ++it) {
          auto card = GetContainer(*it);
          if (!card || ActionId(*card) != chosen) continue;
          // The id is saved first because the erase invalidates the iterator.
          const int32_t id = *it;
          list->erase(it);
          std::erase(status.m_cardInDeck, id);
          return id;
        }
      }
    }
  }

  if (status.m_cardInDeck.empty()) return -1;
  const int32_t index = CardRandom().NextInteger(0, static_cast<int32_t>(status.m_cardInDeck.size()));
  const int32_t id = status.m_cardInDeck[index];
  status.m_cardInDeck.erase(status.m_cardInDeck.begin() + index);
  // An id sits in one class list only, so the search stops at the first hit. Leaving it there
  // would let a later draw deal the same card twice.
  for (auto& [name, deck] : status.m_cardInDeckByClass) {
    auto it = std::find(deck.begin(), deck.end(), id);
    if (it == deck.end()) continue;
    deck.erase(it);
    break;
  }
  return id;
}

// An emptied slot comes back as null to hold its position, whereas an id with no container adds no
// entry at all.
std::vector<CB_Manager::ContainerPtr> CB_Manager::GetCardsInHand(EB_Team team) {
  std::vector<ContainerPtr> out;
  for (int32_t id : CardTeamStatus(team)->m_cardInHand) {
    if (id == -1) {
      out.push_back(nullptr);
      continue;
    }
    if (auto card = GetContainer(id)) out.push_back(card);
  }
  return out;
}

std::vector<CB_Manager::ContainerPtr> CB_Manager::GetCardsInHand(const UnitPtr& unitObject) {
  if (!unitObject) return {};
  std::vector<int32_t> custom;
  // A custom deck replaces the team's hand entirely, even when it is empty.
  if (unitObject->OnGetCustomDeck(custom)) {
    std::vector<ContainerPtr> out;
    for (int32_t id : custom) {
      if (id == -1) {
        out.push_back(nullptr);
        continue;
      }
      if (auto card = GetContainer(id)) out.push_back(card);
    }
    return out;
  }
  return GetCardsInHand(unitObject->m_team);
}

// Empties the slot instead of closing the gap, so the other cards keep their indices: removing 12
// from 10, 12, 15 leaves 10, -1, 15 and returns 1. The gap stays until FillGauge drops it or
// ReplaceCardInHard fills it. Returns -1 if the card is not in its owner's hand.
int32_t CB_Manager::RemoveCardInHand(int32_t id) {
  auto card = GetContainer(id);
  if (!card) return -1;
  const auto team = card->m_ownerTeam;
  auto status = CardTeamStatus(team);
  auto it = std::find(status->m_cardInHand.begin(), status->m_cardInHand.end(), id);
  if (it == status->m_cardInHand.end()) return -1;
  *it = -1;
  RefreshCardBar(team);
  return static_cast<int32_t>(it - status->m_cardInHand.begin());
}

// The slot is emptied before the draw, so the outgoing card counts neither as fitting the unit nor
// as part of the hand when the weights are worked out. It does not go back into the deck.
void CB_Manager::DiscardAndReplaceCardInHard(int32_t id) {
  auto card = GetContainer(id);
  if (!card) return;
  const auto team = card->m_ownerTeam;
  auto status = CardTeamStatus(team);
  auto it = std::find(status->m_cardInHand.begin(), status->m_cardInHand.end(), id);
  if (it == status->m_cardInHand.end()) return;
  *it = -1;
  const int32_t slot = static_cast<int32_t>(it - status->m_cardInHand.begin());
  // Clears what the units cached while the card was still in the hand, ahead of the draw.
  for (int32_t unitId : status->m_units)
    if (auto unit = _trueWorldData->GetUnitObject(unitId)) unit->CleanAllCachedStatus();
  ReplaceCardInHard(team, slot, "", card);
}

// An empty classToDraw lets the draw choose the class. handIndex must be a current slot, taken
// after the last FillGauge, which shifts the indices. With an empty deck the slot is set to -1 and
// stays empty.
void CB_Manager::ReplaceCardInHard(EB_Team team, int32_t handIndex, const std::string& classToDraw,
                                   const ContainerPtr& cardToDiscard) {
  const int32_t id = RemoveRandomCardFromDeck(team, classToDraw, cardToDiscard);
  auto status = CardTeamStatus(team);
  if (handIndex >= 0 && handIndex < static_cast<int32_t>(status->m_cardInHand.size()))
    status->m_cardInHand[handIndex] = id;
  RefreshCardBar(team);
}
