#pragma once
// One unit slot of the stamina refill popup: the unit's thumbnail, whether it is chosen for a
// lunch box, its mood icon and the marks of a unit away on an expedition. A press asks the page
// for the opposite of the slot's current choice; the page decides.
#include <functional>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_ItemListItem.h"
#include "ui/widgets/IUI_Button.h"

class CL_UnitStaminaRefill_UnitItem : public CUI_ItemListItem {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  using BtnCallback = std::function<void(std::shared_ptr<Unit> unit, bool selected)>;

  // The mood icon's states.
  static constexpr const char* kIconIdle = "UnitHappinessIconAnim_Idle";
  static constexpr const char* kIconIsMax = "UnitHappinessIconAnim_IsMax";
  static constexpr const char* kIconRefill = "UnitHappinessIconAnim_Refill";

  engine::Ref<CUnitThumbView> UnitThumb;
  engine::Ref<IUI_Button> IconBtn;
  engine::Ref<engine::GameObject> SelectedIndicator;
  engine::Ref<engine::Transform> HappinessPos;
  engine::Ref<engine::Animator> HappinessIconAnimator;
  engine::Ref<engine::GameObject> ExpeditionFlag;
  engine::Ref<engine::GameObject> Black;

  void Setup(std::shared_ptr<Unit> unit, bool selected, BtnCallback btnCallback);
  void SetUnit(std::shared_ptr<Unit> unit);
  // A slot without a unit keeps the flag but never shows the indicator.
  void SetSelected(bool selected);
  // What the icon button does.
  void Press();

  bool Selected() const { return _selected; }
  const std::shared_ptr<Unit>& InvUnit() const { return _unit; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();

  bool _selected = false;
  BtnCallback _btnCallback;
  std::shared_ptr<Unit> _unit;
  int32_t pressHandle_ = 0;
  bool bound_ = false;
};
