/*
 * Keeps one factory slot for unit views, built on first use and emptied by a reset entry; Create
 * calls whatever is installed, or returns null when the slot is empty.
 */
#include "battle/core/IB_UnitView.h"

#include "engine/base/ResetRegistry.h"

IB_UnitView::Factory& IB_UnitView::ViewFactory() {
  static Factory factory;
  return factory;
}

namespace {
const engine::ResetRegistry::Registration kReset_IB_UnitView{"IB_UnitView::ViewFactory", [] { IB_UnitView::ViewFactory() = nullptr; }};
}  // namespace

std::shared_ptr<IB_UnitView> IB_UnitView::Create(int32_t unitId, EBehaviourType behaviour,
                                                 const std::shared_ptr<CSON>& param) {
  const Factory& factory = ViewFactory();
  return factory ? factory(unitId, behaviour, param) : nullptr;
}
