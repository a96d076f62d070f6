/*
 * Puts off the tick, turn, custom-event and action events to the first step of a coroutine. Each
 * hook hands one helper a strong pointer to the subscriber and a closure that raises the matching
 * event, and returns the resulting task. Calling a hook therefore reaches no listener by itself:
 * the task has to be stepped, and its single step raises the event and finishes.
 */
#include "battle/buffs/CB_Buff_EventSubscriber.h"

#include <functional>

namespace {

// Raises at the first step and ends; keep holds the subscriber while the task waits to be stepped.
engine::IEnumerator RaiseOnFirstStep(std::shared_ptr<CB_Buff> keep, std::function<void()> raise) {
  (void)keep;
  // Both parameters are taken by value, so the coroutine frame owns them; references would dangle
  // once the hook has returned.
  raise();
  co_return;
}

// The subscriber must be owned by a shared_ptr: otherwise lock() gives null and the task keeps
// nothing alive.
std::shared_ptr<CB_Buff> Keep(CB_Buff& buff) { return buff.weak_from_this().lock(); }

}  // namespace

engine::IEnumerator CB_Buff_EventSubscriber::OnTick() {
  return RaiseOnFirstStep(Keep(*this), [this] { OnTickEvent.Raise(); });
}
engine::IEnumerator CB_Buff_EventSubscriber::OnSelfTurnStart() {
  return RaiseOnFirstStep(Keep(*this), [this] { OnSelfTurnStartEvent.Raise(); });
}
engine::IEnumerator CB_Buff_EventSubscriber::OnSelfTurnEnd() {
  return RaiseOnFirstStep(Keep(*this), [this] { OnSelfTurnEndEvent.Raise(); });
}
engine::IEnumerator CB_Buff_EventSubscriber::OnTurnStart() {
  return RaiseOnFirstStep(Keep(*this), [this] { OnTurnStartEvent.Raise(); });
}
engine::IEnumerator CB_Buff_EventSubscriber::OnTurnEnd() {
  return RaiseOnFirstStep(Keep(*this), [this] { OnTurnEndEvent.Raise(); });
}
engine::IEnumerator CB_Buff_EventSubscriber::OnCustomEvent(const std::string& eventname,
                                                          const std::shared_ptr<CSON>& param) {
  // Name and parameter are captured as copies, because the caller's references may be gone when
  // the task is stepped.
  return RaiseOnFirstStep(Keep(*this), [this, eventname, param] { OnCustomEventEvent.Raise(eventname, param); });
}
engine::IEnumerator CB_Buff_EventSubscriber::OnBeforeSelfAction(const NodePtr& node) {
  return RaiseOnFirstStep(Keep(*this), [this, node] { OnBeforeSelfActionEvent.Raise(node); });
}
engine::IEnumerator CB_Buff_EventSubscriber::OnAfterSelfAction(const NodePtr& node) {
  return RaiseOnFirstStep(Keep(*this), [this, node] { OnAfterSelfActionEvent.Raise(node); });
}
engine::IEnumerator CB_Buff_EventSubscriber::OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  return RaiseOnFirstStep(Keep(*this), [this, unit, node] { OnBeforeAnyUnitActionEvent.Raise(unit, node); });
}
engine::IEnumerator CB_Buff_EventSubscriber::OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  return RaiseOnFirstStep(Keep(*this), [this, unit, node] { OnAfterAnyUnitActionEvent.Raise(unit, node); });
}
