#include "ui/widgets/CUI_ObjectOnOff_ByItemId.h"

#include <limits>

#include "core/app/CGlobalManager.h"
#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT(CUI_ObjectOnOff_ByItemId);

namespace {
int32_t Lower(int32_t v) { return v < 0 ? std::numeric_limits<int32_t>::min() : v; }
int32_t Upper(int32_t v) { return v < 0 ? std::numeric_limits<int32_t>::max() : v; }
}  // namespace

void CUI_ObjectOnOff_ByItemId::Update() {
  // A period of 0 would divide by zero; like a period of 1 (every remainder is 0) it never
  // matches, so the switch keeps what the start-up check decided.
  if (CheckPreFrame == 0) return;
  if (engine::Time::frameCount() % CheckPreFrame == 1) Check();
}

void CUI_ObjectOnOff_ByItemId::Check() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return;
  auto item = info->Inventory()->GetAItemByItemId(ItemId, ItemType, InventoryType);
  const int32_t count = item ? item->Quantity : 0;
  const bool inRange = Lower(MinQuantityIncluding) <= count && count <= Upper(MaxQuantityIncluding);
  const EAction action = inRange ? ActionInRange : ActionOutRange;
  engine::GameObject* target = TargetGameObject.Get();
  if (!target) return;
  if (action == EAction::SET_ACTIVE)
    target->SetActive(true);
  else if (action == EAction::SET_INACTIVE)
    target->SetActive(false);
}

std::string CUI_ObjectOnOff_ByItemId::RangeText() const {
  return "Range: [" + std::to_string(Lower(MinQuantityIncluding)) + "~" + std::to_string(Upper(MaxQuantityIncluding)) + "]";
}
