/*
 * Turns the status array "Cards" into a rotating choice of skills. OnCreate resolves each card
 * object to a place in the unit's skill list and stores it in the card as "SkillIndex". During a
 * turn GetAllSkills takes the current window of cards and follows those indexes, and
 * GetPossibleSkills narrows the result to charged skills. OnUnitTurnEnd raises "PassingTurn", the
 * counter from which the next window is worked out.
 */
#include "battle/views/ai/CB_UnitView_AI_ArenaPVP.h"

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Manager.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_ViewRoutine.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"

namespace {

// The initialiser does the work: it registers the factory during static initialisation, and
// nothing here reads the value.
[[maybe_unused]] const bool kRegistered = CB_UnitView::RegisterBehaviour(
    IB_UnitView::EBehaviourType::AI_ARENA_PVP,
    [](engine::GameObject& root) -> CB_UnitView* { return root.AddComponent<CB_UnitView_AI_ArenaPVP>(); });

}  // namespace

std::vector<int32_t> CB_UnitView_AI_ArenaPVP::TurnCardIndexes(int32_t m, int32_t t, int32_t n) {
  std::vector<int32_t> out;
  // An empty card list has nothing to rotate: the unit is offered nothing and passes.
  if (m <= 0 || n <= 0) return out;
  // The product is taken in 64 bits so that a long battle cannot overflow it. With m = 2 and n =
  // 3, turn 0 gives 0 and 1, turn 1 starts at 2 and gives 2 and 0, and turn 2 starts at 4 and
  // gives 1 and 2. If m exceeds n, indexes repeat within one turn.
  const int64_t start = static_cast<int64_t>(m) * static_cast<int64_t>(t);
  for (int32_t k = 0; k < m; ++k) out.push_back(static_cast<int32_t>(((start + k) % n + n) % n));
  return out;
}

void CB_UnitView_AI_ArenaPVP::OnCreate() {
  CB_UnitView_AI_Smart::OnCreate();
  UnitPtr unit = unitObject();
  if (!unit) return;
  if (unit->m_status->ContainsKey("Cards")) {
    auto cards = unit->m_status->GetArray("Cards");
    for (const auto& e : cards->Elements()) {
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      auto card = e->Object();
      CSON::ToObject(*card, ard);
      if (ard.Type == EActionOrderType::SKILL) {
        // The -1 stays when the unit has no skill whose action is of category SKILL, and
        // GetAllSkills then passes over the card. Otherwise the first such skill is taken.
        card->SetInt("SkillIndex", -1);
        for (size_t i = 0; i < unit->m_skill.size(); ++i) {
          auto row = unit->m_skill[i] ? CDatabase::Action().GetData(unit->m_skill[i]->Actionid) : nullptr;
          if (row && row->m_category == EActionCategory::SKILL) {
            card->SetInt("SkillIndex", static_cast<int32_t>(i));
            break;
          }
        }
      } else {
        // A weapon card brings its own action: its start buff goes to the manager, and the skill
        // added to the unit supplies the index for the card.
        auto container = CB_ActionContainer::Build(ard.ActionId, ard.Quality, false);
        if (CB_Manager* manager = CB_Manager::Instance(); manager && container)
          manager->AddGameStartBuff(container, unit);
        CSON empty;
        card->SetInt("SkillIndex", unit->AddSkill(ard.ActionId, ard.Quality, 1, 1, 1, &empty));
      }
    }
  }
  auto row = CDatabase::Buff().GetData(SHOW_ACTION_NAME_BUFF);
  // The row's data is cloned, so reading the description works on a copy and not on the shared
  // table.
  std::shared_ptr<CSON> data = row && row->m_buffData ? row->m_buffData->Clone() : nullptr;
  if (!data) {
    engine::Debug::LogWarning(std::string("The buff row ") + SHOW_ACTION_NAME_BUFF + " is missing");
    return;
  }
  CBuffDescData desc = CActionReader::ReadBuffDescData(*data);
  if (desc.type && !desc.type->empty()) unit->AttachBuff(unit, *desc.type, desc.param);
}

engine::IEnumerator CB_UnitView_AI_ArenaPVP::OnUnitTurnEnd(TurnPtr turnData) {
  // The counter rises after the base has finished, so whatever the base does at the turn's end
  // still sees the window of that turn.
  CB_VIEW_RUN(CB_UnitView_AI_Smart::OnUnitTurnEnd(turnData));
  if (UnitPtr unit = unitObject()) unit->m_status->SetInt("PassingTurn", unit->m_status->GetInt("PassingTurn", 0) + 1);
}

std::vector<CB_UnitView::SkillPtr> CB_UnitView_AI_ArenaPVP::GetAllSkills(std::vector<SkillPtr>* listToFill) {
  std::vector<SkillPtr> list = listToFill ? *listToFill : std::vector<SkillPtr>{};
  UnitPtr unit = unitObject();
  if (unit && unit->m_status->ContainsKey("Cards")) {
    auto cards = unit->m_status->GetArray("Cards");
    std::vector<CSON::CSONPtr> objects;
    for (const auto& e : cards->Elements())
      if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) objects.push_back(e->Object());
    for (int32_t i : TurnCardIndexes(unit->GetStatusInt("MaxActionCount", 1), unit->m_status->GetInt("PassingTurn", 0),
                                     static_cast<int32_t>(objects.size()))) {
      // A card without a usable index is dropped and not replaced by a later one, so a turn can
      // offer fewer skills than "MaxActionCount".
      const int32_t index = objects[static_cast<size_t>(i)]->GetInt("SkillIndex", -1);
      if (index >= 0 && index < static_cast<int32_t>(unit->m_skill.size())) list.push_back(unit->m_skill[static_cast<size_t>(index)]);
    }
  }
  if (listToFill) *listToFill = list;
  return list;
}

// The tag is ignored; the window and the charge alone decide.
std::vector<CB_UnitView::SkillPtr> CB_UnitView_AI_ArenaPVP::GetPossibleSkills(const std::string&) {
  std::vector<SkillPtr> list;
  for (const auto& s : GetAllSkills())
    if (s && s->ChargeComplete()) list.push_back(s);
  return list;
}
