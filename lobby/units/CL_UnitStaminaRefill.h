#pragma once
// The popup on which the player feeds lunch boxes to up to four units: one lunch box per unit,
// each refilling that unit's stamina fully. It shows the units, a food icon per lunch box about to
// be spent and the lunch boxes left, and plays the feeding while the refill goes to the server.
// One page serves every caller; each opening is a Setup with the caller's Param, then Show.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/anim/Animator.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/units/CL_UnitStaminaRefill_UnitItem.h"
#include "lobby/units/CL_UnitStaminaRefill_UnitList.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/CUI_AnimatorController.h"
#include "ui/widgets/IUI_Button.h"

class CL_UnitStaminaRefill : public CSingleton<CL_UnitStaminaRefill> {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;

  static constexpr const char* kTemplateId = "_LobbyPrefab_UnitStaminaRefill";
  static constexpr const char* kLunchBoxItem = "_Item_LunchBox";
  static constexpr int32_t kSlotCount = 4;
  // The food icons' states.
  static constexpr const char* kFoodHidden = "UnitHappinessFoodAnim_Hidden";
  static constexpr const char* kFoodEnter = "UnitHappinessFoodAnim_Enter";
  static constexpr const char* kFoodIdle = "UnitHappinessFoodAnim_Idle";
  static constexpr const char* kFoodConsume = "UnitHappinessFoodAnim_Consume";
  static constexpr float kConsumeInterval = 0.22f;
  static constexpr float kRefillEffectSeconds = 1.1f;
  static constexpr float kAfterRefillSeconds = 1.0f;

  struct Param {
    // One per slot; an empty id leaves the slot empty.
    std::vector<std::string> UnitInvIds;
    // Parallel to UnitInvIds: lunch boxes preselected for the unit (0 or 1).
    std::vector<int32_t> UnitRefillCount;
    std::function<void(CL_UnitStaminaRefill*)> OnCancelCallback;
    std::function<void(CL_UnitStaminaRefill*, bool)> OnSubmitCallback;
    // Below 0 the page reads the count from the inventory.
    int32_t lunchBoxCount = -1;
  };
  struct StaminaData {
    int32_t Refill = 0;
    std::shared_ptr<Unit> InvUnit;
    std::string UnitInvId;
    engine::Ref<CL_UnitStaminaRefill_UnitItem> UIItem;
  };

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Text> PotionToText;
  engine::Ref<IUI_Button> ExitBtn, BgExitBtn, SubmitBtn;
  engine::Ref<engine::GameObject> SubmitBtnDisabled;
  engine::Ref<CL_UnitStaminaRefill_UnitList> UnitList;
  std::vector<engine::Ref<engine::Animator>> FoodAnimators;

  // Makes the page under the lobby canvas, hidden, unless one exists; parallel calls make one.
  static engine::IEnumerator CreateInstance();

  engine::IEnumerator Setup(Param param);
  void Show(bool show, bool anim);
  void UpdateUnitSelection(std::shared_ptr<Unit> unit, bool selected);
  void UpdatePanel();
  engine::IEnumerator SubmitRefill();
  // What the exit and background buttons do: hide, then tell the caller.
  void Cancel();

  bool Shown() const { return shown_; }
  bool Submitting() const { return submitting_; }
  int32_t LunchBoxCount() const { return _param.lunchBoxCount; }
  // The entries of the filled slots, in slot order.
  const std::vector<StaminaData>& Entries() const { return _staminaData; }
  const StaminaData* Entry(const std::string& unitInvId) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  void CollectSlots();
  StaminaData* Find(const std::string& unitInvId);
  int32_t TotalRefill() const;
  CUI_AnimatorController* Anim();

  Param _param;
  std::vector<StaminaData> _staminaData;
  std::optional<CUI_AnimatorController> _anim;
  bool shown_ = false;
  bool submitting_ = false;
  bool bound_ = false;
  int32_t pageChangeHandle_ = 0;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
};
