/*
 * Routes each search through one replaceable function shared by the process; after a reset, Find
 * returns null.
 */
#include "net/HeldItem.h"

#include "engine/base/ResetRegistry.h"

namespace {

// A function-local static is built on first use, whatever the order of static initialisation.
HeldItem::Lookup& TheLookup() {
  static HeldItem::Lookup lookup;
  return lookup;
}
const engine::ResetRegistry::Registration kResetLookup{"HeldItem.Lookup", [] { TheLookup() = nullptr; }};

}  // namespace

std::shared_ptr<HeldItem> HeldItem::Find(std::string_view itemId, EItemType type, EInventoryType period) {
  const Lookup& lookup = TheLookup();
  return lookup ? lookup(itemId, type, period) : nullptr;
}

void HeldItem::SetLookup(Lookup lookup) { TheLookup() = std::move(lookup); }
