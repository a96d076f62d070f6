/*
 * Carries a pooled preview through one use: leaving the pool arms firstTimeSetup, SetUp ties it to
 * an action and area, and the first SetView runs InitView before SetViewInner, while later ones
 * run SetViewInner alone.
 */
#include "battle/actions/CB_ActionNodeView.h"

#include "battle/actions/CB_Action.h"

std::shared_ptr<CB_ActionData> CB_ActionNodeView::actionInfo() const {
  return _action ? _action->actionData() : nullptr;
}

void CB_ActionNodeView::SetUp(std::shared_ptr<CB_Action> action, int32_t areaIndex) {
  _action = std::move(action);
  _areaIndex = areaIndex;
  OnSetUp();
}

void CB_ActionNodeView::SetView(const UnitPtr& unit, const NodePtr& node, bool showControl) {
  if (firstTimeSetup) {
    InitView(unit, node, showControl);
    firstTimeSetup = false;
  }
  SetViewInner(unit, node, showControl);
}

void CB_ActionNodeView::OnSpawnedByFromPool(const CB_ObjectPool::CPoolObjectIdentity& poolIdentity) {
  CB_ObjectPoolComponent::OnSpawnedByFromPool(poolIdentity);
  firstTimeSetup = true;
  Show(true);
}

// OnParked goes first, so listeners let go before the base class parks the object.
void CB_ActionNodeView::OnReturnedToPool(CB_ObjectPool* pool) {
  OnParked.Invoke();
  CB_ObjectPoolComponent::OnReturnedToPool(pool);
}

void CB_ActionNodeView::Show(bool show) {
  if (gameObject()) gameObject()->SetActive(show);
}
