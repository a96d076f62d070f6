/*
 * Gives the view's coroutine hooks one form for the caller: each Base method calls its hook at
 * once, and PassThrough steps the task it returned to the end, with a null task ending without a
 * step.
 */
#include "battle/modes/CB_FieldBuffView.h"

#include "battle/modes/CB_FieldBuff_General.h"
#include "core/tasks/CB_Coroutine.h"

namespace {
engine::IEnumerator PassThrough(engine::IEnumerator hook) {
  if (!hook) co_return;
  for (engine::IEnumerator task = CB_Coroutine::StartSeamlessCoroutine(std::move(hook)); task.MoveNext();)
    co_yield task.Current();
}
}  // namespace

// Does nothing until BaseOnAttach has set _fieldBuff.
void CB_FieldBuffView::Detech() {
  if (_fieldBuff) _fieldBuff->RemoveFieldBuffView(this);
}

engine::IEnumerator CB_FieldBuffView::BaseOnTick() { return PassThrough(OnTick()); }
engine::IEnumerator CB_FieldBuffView::BaseOnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  return PassThrough(OnBeforeAnyUnitAction(unit, node));
}
engine::IEnumerator CB_FieldBuffView::BaseOnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  return PassThrough(OnAfterAnyUnitAction(unit, node));
}
engine::IEnumerator CB_FieldBuffView::BaseOnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  return PassThrough(OnCustomEvent(eventName, param));
}
