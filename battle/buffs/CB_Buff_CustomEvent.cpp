/*
 * Sends a named event with parameters to a chosen set of units the moment the buff is attached,
 * then detaches, so the buff does its work once. OnAttach takes the settings from ReadInfo, picks
 * the units and starts the event as coroutines. The owner and the caster are picked directly,
 * teams and summons by a walk over the world's units, and delivery to the whole world is left to
 * the battle manager.
 */
#include "battle/buffs/CB_Buff_CustomEvent.h"

#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"

namespace {

using EType = CSON::Element::EElementType;

// Serves the units one after the other, each to the end of its event.
engine::IEnumerator Deliver(std::vector<CB_Buff::UnitPtr> units, std::string eventname, std::shared_ptr<CSON> param) {
  // The coroutine owns its copies of the list, the name and the pointer, so they outlast the call
  // that started it.
  for (const auto& unit : units) {
    engine::IEnumerator task = CB_Coroutine::StartSeamlessCoroutine(unit->OnCustomEvent(eventname, param));
    while (task.MoveNext()) co_yield task.Current();
  }
}

}  // namespace

CB_Buff_CustomEvent::BuffInfo CB_Buff_CustomEvent::ReadInfo() const {
  BuffInfo info;
  BuffDataPtr record = buffData();
  std::shared_ptr<CSON> params = record ? record->m_param : nullptr;
  const std::string name = params ? params->GetString("Id", GetBuffClassName()) : GetBuffClassName();
  const auto wrong = [&name](const char* key) {
    CLog::Warn("Buff " + name + ": parameter \"" + key + "\" is of the wrong kind; its default is used");
  };
  if (!params) {
    info.Param = std::make_shared<CSON>();
    return info;
  }
  // A number is taken as it is: one outside the enum matches no case in Receivers and reaches
  // nobody. An unknown name falls back to WORLD without a warning.
  if (int32_t i = params->IndexOfKey("EventTarget"); i >= 0) {
    const CSON::Element& e = *params->Elements()[static_cast<size_t>(i)];
    if (e.ElementType() == EType::INTEGER) info.EventTarget = static_cast<EEventTarget>(e.RawInt());
    else if (e.ElementType() == EType::STRING)
      info.EventTarget = enumnames::Parse<EEventTarget>(e.RawString()).value_or(EEventTarget::WORLD);
    else if (e.ElementType() != EType::NONE) wrong("EventTarget");
  }
  if (int32_t i = params->IndexOfKey("Event"); i >= 0) {
    const CSON::Element& e = *params->Elements()[static_cast<size_t>(i)];
    if (e.ElementType() == EType::STRING) info.Event = e.String();
    else if (e.ElementType() != EType::NONE) wrong("Event");
  }
  if (int32_t i = params->IndexOfKey("Param"); i >= 0) {
    const CSON::Element& e = *params->Elements()[static_cast<size_t>(i)];
    if (e.ElementType() == EType::OBJECT) info.Param = params->GetObject("Param");
    else if (e.ElementType() != EType::NONE) wrong("Param");
  }
  // Param is non-null on return, also when the key is missing, empty or of the wrong kind.
  if (!info.Param) info.Param = std::make_shared<CSON>();
  return info;
}

// Serves the group targets. SELF and CASTER match no case here and would give an empty list, so
// OnAttach resolves them itself.
std::vector<CB_Buff::UnitPtr> CB_Buff_CustomEvent::Receivers(EEventTarget target, const CB_UnitObject& owner) {
  std::vector<UnitPtr> out;
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  if (!world) return out;
  std::vector<UnitPtr> all;
  world->GetAllUnits(all);
  for (const UnitPtr& unit : all) {
    if (!unit) continue;
    bool member = false;
    switch (target) {
      case EEventTarget::WORLD: member = true; break;
      case EEventTarget::ENEMY: member = unit->m_team != owner.m_team; break;
      // Includes the owner, which shares its own team.
      case EEventTarget::ALLY: member = unit->m_team == owner.m_team; break;
      case EEventTarget::SUMMONS_OF_SELF: {
        UnitPtr spawner = unit->Spawner();
        member = spawner && spawner->m_id == owner.m_id;
        break;
      }
      // The spawner's team counts, not the summon's, so the owner's own summons are included. A
      // unit without a spawner is left out.
      case EEventTarget::SUMMONS_OF_ALLY: {
        UnitPtr spawner = unit->Spawner();
        member = spawner && spawner->m_team == owner.m_team;
        break;
      }
      default: break;
    }
    if (member) out.push_back(unit);
  }
  return out;
}

void CB_Buff_CustomEvent::OnAttach() {
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  // In a mock world nothing is sent, but the buff still detaches below. A missing manager does not
  // count as mock.
  if (owner && !(manager && manager->WorldMode() == CB_Manager::EWorldMode::MOCK)) {
    const BuffInfo info = ReadInfo();
    const std::string eventname = info.Event.value_or(std::string());
    std::vector<UnitPtr> receivers;
    switch (info.EventTarget) {
      case EEventTarget::SELF: receivers.push_back(owner); break;
      case EEventTarget::CASTER:
        if (BuffDataPtr record = buffData())
          if (UnitPtr caster = record->CasterUnitObject()) receivers.push_back(caster);
        break;
      default: receivers = Receivers(info.EventTarget, *owner); break;
    }
    if (info.EventTarget == EEventTarget::WORLD && manager) {
      // The battle manager's own delivery: every unit, one after the other, then every field buff.
      CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(eventname, info.Param, std::nullopt));
    } else if (info.EventTarget == EEventTarget::WORLD) {
      if (!receivers.empty()) CB_Coroutine::StartNewCoroutine(Deliver(std::move(receivers), eventname, info.Param));
    } else {
      // Each receiver gets a coroutine of its own, and all are handed the same Param object.
      for (const UnitPtr& unit : receivers) CB_Coroutine::StartNewCoroutine(unit->OnCustomEvent(eventname, info.Param));
    }
  }
  Detach();
}
