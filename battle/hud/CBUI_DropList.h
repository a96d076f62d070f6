#pragma once
// The list of items dropped so far in the battle, opened from the menu bar's drop button, shown
// with the lobby's simple item list. While shown it is an overlay item of the battle UI manager:
// the back key closes it first and the battle controls are masked. An item pressed shows its name
// and description as a tooltip.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/core/CB_Manager_DropBox.h"
#include "battle/hud/CBUI_Manager.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class GameObject;
}  // namespace engine
class CL_ItemInventoryPage_ItemList;
class CL_ItemInventoryPage_ItemListItem;

class CBUI_DropList : public engine::MonoBehaviour, public CBUI_Manager::IBattleOverlayItem {
 public:
  void Awake() override;
  void OnDestroy() override;
  // Switches the list's mask back on once the frame's updates have laid the new rows out.
  void LateUpdate() override;

  // Fills the list with the drops in order; a drop whose item the item table lacks is left out.
  void SetUp(const std::vector<CB_Manager_DropBox::DropsItem>& drops);
  void Show(bool show, bool anim);
  bool IsShow() const { return _isShow; }
  bool Dismiss() override;
  bool StopAutoMode() override { return true; }

  engine::Ref<CL_ItemInventoryPage_ItemList> itemList;
  // The item-pressed handler: the item view's tooltip with the item's name and description.
  static void OnItemPressed(CL_ItemInventoryPage_ItemListItem* item);

 private:
  void Wire();
  engine::GameObject* ListObject() const;
  bool _isShow = false;
  bool enableMask = false;
  bool m_wired = false;
};
