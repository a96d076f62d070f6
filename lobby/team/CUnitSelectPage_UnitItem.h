#pragma once
// One slot of the unit select page's grid: a unit's thumbnail with its caption and marks (in the
// team, out on exploration work, disabled with a message), or the empty slot that removes the
// place's unit. A tap reports the slot's unit to the page; holding a shown unit opens its detail.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/CB_UnitData.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class CUnitSelectPage;
class CUI_UGUIButton;
class CUnitSelectPage_UnitItem;

class CUnitSelectPage_UnitItem_Data : public BaseItemModel {
 public:
  // A model without a unit: true hides the item altogether, false makes it the empty slot.
  bool Empty = false;
  bool ShouldShowTeamFlag = false;
  bool ShouldShowExploreFlag = false;
  std::shared_ptr<CB_UnitData> UnitData;
  std::function<void(CUnitSelectPage_UnitItem*, std::shared_ptr<CB_UnitData>)> Callback;
  std::string Text;
  bool Disable = false;
  bool Grey = false;
  CUnitThumbView::CUnitThumbViewData UnitThumbViewData;
  engine::Ref<CUnitSelectPage> CUnitSelectPageRef;
  bool MysteryMode = false;
  std::optional<std::string> DisabledMessage;
};

class CUnitSelectPage_UnitItem
    : public engine::Cloneable<CUnitSelectPage_UnitItem, BaseScrollViewItem<CUnitSelectPage_UnitItem_Data>> {
 public:
  using UnitItemData = CUnitSelectPage_UnitItem_Data;

  CUnitSelectPage_UnitItem() = default;
  // A copy binds its own widgets by name when it wakes.
  CUnitSelectPage_UnitItem(const CUnitSelectPage_UnitItem& other) : Cloneable(other) {}

  engine::Ref<CUI_UGUIButton> Button;
  engine::Ref<engine::Text> DisabledMessage;
  engine::Ref<engine::GameObject> DisabledOverlay;
  engine::Ref<engine::Text> Empty;
  engine::Ref<engine::GameObject> InExpeditionFlag, InTeamFlag;
  engine::Ref<engine::Text> RemoveText;
  engine::Ref<CUnitThumbView> UnitThumbView;

  bool Disabled() const { return _disabled; }
  void Disabled(bool value);
  // True while the item is disabled or greyed.
  bool Grey() const { return _grey || _disabled; }
  void Grey(bool value);
  bool IsUnitInExpedition() const { return _isUnitInExpedition; }
  void IsUnitInExpedition(bool value);
  bool Dirty() const override { return _isDirty; }
  void Dirty(bool value) override { _isDirty = value; }
  const std::optional<std::string>& CurrentUnitId() const { return _currentUnitId; }
  // The id tutorials point at ("TeamUnitItem_<slot>").
  const std::string& TutorialRefId() const { return tutorialRefId_; }

  // What a tap does: the callback with the slot's unit (none for the empty slot).
  void Tap();
  // What a hold does: the unit's detail for a shown unit outside mystery mode; always handled.
  bool Hold();

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;
  void OnSetData(const std::shared_ptr<UnitItemData>& model, int32_t slotId) override;

 private:
  void Bind();
  void ApplyModel(const UnitItemData& model);
  void UpdateOverlay();

  engine::Ref<CUnitSelectPage> CUnitSelectPageRef;
  std::function<void(CUnitSelectPage_UnitItem*, std::shared_ptr<CB_UnitData>)> _callback;
  std::shared_ptr<CB_UnitData> _unitdata;
  bool _disabled = false;
  bool _grey = false;
  bool _isUnitInExpedition = false;
  bool _mysteryMode = false;
  std::optional<std::string> _currentUnitId;
  bool _isDirty = true;
  std::string tutorialRefId_;
  bool bound_ = false;
  int pressHandle_ = 0;
  int holdHandle_ = 0;
  int downHandle_ = 0;
  int upHandle_ = 0;
  int exitHandle_ = 0;
};

// The grid of the page: a virtualised scroll view of pooled items; it adds nothing to the layout.
class CUnitSelectPage_ScrollView
    : public engine::Cloneable<CUnitSelectPage_ScrollView,
                               CUI_ScrollViewLayout<CUnitSelectPage_UnitItem, CUnitSelectPage_UnitItem_Data>> {
 public:
  CUnitSelectPage_ScrollView() = default;
  CUnitSelectPage_ScrollView(const CUnitSelectPage_ScrollView& other) : Cloneable(other) {}
};
