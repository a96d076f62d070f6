#pragma once
// One dropped item as it flies out of a defeated unit: it drops into place beside the unit, grows
// and fades in, stays a second, then shrinks, fades and rises away, and the menu bar counts it.
// Pooled by the battle's object pool under POOL_ID.
#include <memory>
#include <string>

#include "battle/core/CB_Manager_DropBox.h"
#include "battle/core/CB_ObjectPool.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class CanvasGroup;
class Transform;
}  // namespace engine
class CItemView;

class CBUI_Drops : public CB_ObjectPoolComponent {
 public:
  static constexpr const char* POOL_ID = "_BattleSystem_Drops";

  // Fades the item.
  engine::Ref<engine::CanvasGroup> CanvasGroup;
  // The item's icon and rarity frame.
  engine::Ref<CItemView> ItemView;
  // Placed in the battle world at the drop; the item is drawn over the screen point of it.
  engine::Ref<engine::Transform> Follow;

  // Starts the item's flight from the world point pos, its view offset from there by
  // itemViewOffSet (canvas units), after delay seconds.
  void Setup(engine::Vector3 pos, engine::Vector3 itemViewOffSet, const CB_Manager_DropBox::DropsItem& drops, float delay);
  // Keeps the item over the screen point of Follow.
  void LateUpdate() override;
  // Whether the flight is still under way.
  bool Flying() const { return _flying; }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBUI_Drops, CanvasGroup), CLIENT_FIELD(CBUI_Drops, ItemView),
                             CLIENT_FIELD(CBUI_Drops, Follow)};
  }

 private:
  engine::IEnumerator Animation(engine::Vector3 pos, float delay);
  engine::Vector3 _itemViewOffSet;
  bool _flying = false;
};
