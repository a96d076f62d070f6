/*
 * Turns a buff type name into a new buff object. Create asks MakerOf, which looks in a small
 * per-thread table before it searches the registry. If no maker is found, or the maker returns
 * nothing, the name is logged once and an empty buff is handed out, so callers get an object for
 * every name. The set of logged names is shared by all threads under its mutex, and a registry
 * reset clears it.
 */
#include "battle/buffs/CB_BuffFactory.h"

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"

// Every buff class of the catalogue, so that linking the factory links their registrations.
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_Buff_Conditions.h"
#include "battle/buffs/CB_Buff_CustomEvent.h"
#include "battle/buffs/CB_Buff_Empty.h"
#include "battle/buffs/CB_Buff_EventSubscriber.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/buffs/CB_Buff_LiveEmpty.h"
#include "battle/buffs/CB_Buff_Loops.h"
#include "battle/buffs/CB_Buff_OnBeingDamageBonus.h"
#include "battle/buffs/CB_Buff_OnBeingDamageFraction.h"
#include "battle/buffs/CB_Buff_OnBeingDamagePosition.h"
#include "battle/buffs/CB_Buff_OnBuffAltered.h"
#include "battle/buffs/CB_Buff_OnChannel.h"
#include "battle/buffs/CB_Buff_OnCustomEvent.h"
#include "battle/buffs/CB_Buff_OnEvent.h"
#include "battle/buffs/CB_Buff_OnKnockBackHit.h"
#include "battle/buffs/CB_Buff_OnSummon.h"
#include "battle/buffs/CB_Buff_OnTrap.h"
#include "battle/buffs/CB_Buff_Random.h"
#include "battle/buffs/CB_Buff_Selectors.h"
#include "battle/buffs/CB_Buff_Timer.h"
#include "battle/buffs/actions/CB_Buff_ActionModifiers.h"
#include "battle/buffs/actions/CB_Buff_Aura.h"
#include "battle/buffs/actions/CB_Buff_ActionTagModifiers.h"
#include "battle/buffs/actions/CB_Buff_Channel.h"
#include "battle/buffs/actions/CB_Buff_DoAction.h"
#include "battle/buffs/actions/CB_Buff_Stance.h"
#include "battle/buffs/actions/CB_Buff_Trap.h"
#include "battle/buffs/cards/CB_Buff_Cards.h"
#include "battle/buffs/presentation/CB_Buff_Model.h"
#include "battle/buffs/presentation/CB_Buff_Story.h"
#include "battle/buffs/presentation/CB_Buff_Text.h"
#include "battle/buffs/presentation/CB_Buff_Voice.h"
#include "battle/buffs/movement/CB_Buff_ClearSpace.h"
#include "battle/buffs/movement/CB_Buff_Movement.h"
#include "battle/buffs/movement/CB_Buff_MovingPlatform.h"
#include "battle/buffs/movement/CB_Buff_Summon.h"
#include "battle/buffs/damage/CB_Buff_DamageModifiers.h"
#include "battle/buffs/damage/CB_Buff_DamageOverTime.h"
#include "battle/buffs/damage/CB_Buff_InstantDamage.h"
#include "battle/buffs/flow/CB_Buff_Flow.h"
#include "battle/buffs/flow/CB_Buff_Mission.h"
#include "battle/buffs/status/CB_Buff_EleShock.h"
#include "battle/buffs/status/CB_Buff_Erosion.h"
#include "battle/buffs/status/CB_Buff_Escape.h"
#include "battle/buffs/status/CB_Buff_Faint.h"
#include "battle/buffs/status/CB_Buff_Flame.h"
#include "battle/buffs/status/CB_Buff_Freeze.h"
#include "battle/buffs/status/CB_Buff_Level.h"
#include "battle/buffs/status/CB_Buff_Resources.h"
#include "battle/buffs/status/CB_Buff_SkillCharge.h"
#include "battle/buffs/status/CB_Buff_Stats.h"
#include "battle/buffs/status/CB_Buff_Targeting.h"
#include "battle/buffs/status/CB_Buff_Time.h"
#include "battle/buffs/status/CB_Buff_Toxin.h"
#include "battle/buffs/status/CB_Buff_Vanished.h"

CB_BuffFactoryRegistry& BuffFactory() {
  // Built on the first call, so a registration that runs during static initialisation finds the
  // registry ready whichever source file is initialised first.
  static CB_BuffFactoryRegistry registry("buff");
  return registry;
}

namespace {

// Names already reported: a battle asks for the same unknown name at every attach.
struct UnknownNames {
  std::mutex mutex;
  std::unordered_set<std::string> names;
};

UnknownNames& Unknown() {
  static UnknownNames unknown;
  return unknown;
}

void ForgetUnknownNames() {
  std::lock_guard lock(Unknown().mutex);
  Unknown().names.clear();
}

const engine::ResetRegistry::Registration kReset_CB_BuffFactory{"CB_Buff unknown names", &ForgetUnknownNames};

// The maker of a type name, kept once found: the registry only ever adds names and keeps the
// first maker of each, so a maker found stays its answer. Its own lookup is a locked search over
// every buff type's name, and a resumed battle makes all of its buffs at once.
CB_BuffFactoryRegistry::Maker MakerOf(std::string_view typeName) {
  struct Kept {
    std::string name;
    CB_BuffFactoryRegistry::Maker maker = nullptr;
  };
  // One table per thread, so a lookup here needs no lock. Each name has exactly one slot, by hash:
  // hashes 66 and 130 both leave 2 when divided by 64, so those two names take turns in slot 2.
  thread_local std::array<Kept, 64> kept;
  Kept& entry = kept[std::hash<std::string_view>{}(typeName) % kept.size()];
  // The whole name is compared because different names can share a slot. A null maker marks a slot
  // not filled yet.
  if (entry.maker && entry.name == typeName) return entry.maker;
  CB_BuffFactoryRegistry::Maker maker = BuffFactory().MakerOf(typeName);
  // A failed lookup is not kept, so a name registered later is found the next time it is asked
  // for, and the slot's present entry stays.
  if (maker) {
    entry.name.assign(typeName);
    entry.maker = maker;
  }
  return maker;
}

}  // namespace

std::shared_ptr<CB_Buff> CB_Buff::Create(std::string_view TypeName) {
  if (CB_BuffFactoryRegistry::Maker maker = MakerOf(TypeName))
    if (std::shared_ptr<CB_Buff> buff = maker()) return buff;
  bool first;
  {
    std::lock_guard lock(Unknown().mutex);
    // The second member is true only for the call that inserted the name, so when two threads ask
    // for the same unknown name at once, one of them logs it.
    first = Unknown().names.emplace(TypeName).second;
  }
  // Logged after the block above has released the mutex, so other threads do not wait on the log.
  if (first) CLog::Error("Buff Type Name not found: " + std::string(TypeName));
  return std::make_shared<CB_Buff_Empty>();
}
