#pragma once
// The experience tab of the raising page: the chosen list of experience items with its coin cost,
// the level it reaches (in orange) and the unit's stats at that level, and the level-up itself.
// A press on the chosen list opens the item panel in the model's place: the experience items the
// player holds, the experience they add, an auto-pick that fills the level up to the cap, and a
// button that closes it again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/units/CL_UnitBredPage.h"
#include "lobby/units/CL_UnitExp_ItemList.h"
#include "lobby/units/CL_UnitExp_ItemSelectPanel_ScrollView.h"
#include "engine/object/RectTransform.h"
#include "lobby/units/CL_UnitRaisingFlow.h"
#include "ui/widgets/IUI_Button.h"

class CL_StatusBox;

class CL_UnitBredPage_UnitExp : public CL_UnitBredPage::UnitBredSubPage {
 public:
  using ItemUsage = CPlayerInfo::CUnitInventory::Unit::ItemUsage;
  static constexpr int32_t kMaxKinds = 10;

  engine::Ref<CL_StatusBox> StatusBox;
  engine::Ref<engine::GameObject> StatusBoxEmpty, errorGO, submitBtnDisabled, afterLevelGO;
  engine::Ref<engine::Text> beforeLevelText, afterLevelText, costNeededText, chosenText, errorText, expGainText;
  engine::Ref<IUI_Button> submitBtn, clearBtn, shortcutBtn, itemListBtn;
  // The item panel, its cover while no item may be added, and its auto-pick and close buttons
  // with their covers.
  engine::Ref<engine::GameObject> itemSelectPanel, itemSelectPanelDarkOverlay, itemSelectAutoBtnDisabled,
      itemSelectConfirmBtnDisabled;
  engine::Ref<IUI_Button> itemSelectAutoBtn, itemSelectConfirmBtn;
  // The chosen list's view, the size of one of its cells (five to a row) and the marker on the
  // next free cell.
  engine::Ref<CL_UnitExp_ItemList> ItemList;
  engine::Vector2 itemListItemSize{96.0f, -96.0f};
  engine::Ref<engine::RectTransform> itemListCursor;
  // The panel's scroll view: a cell for every experience item held.
  engine::Ref<CL_UnitExp_ItemSelectPanel_ScrollView> itemSelectScrollView;
  // The panel's cells, one per panel entry in the same order.
  std::vector<std::shared_ptr<CL_UnitExp_ItemSelectPanelItemData>> _invSelectablePotions;

  void SetUnit(const std::string& unitInvId) override;
  void Show(bool show) override;
  void Setup() override;
  void UnitStatusUpdate(bool isPreviewingUnit) override;

  // The chosen items, in the order they were chosen.
  const std::vector<ItemUsage>& Chosen() const { return chosen_; }
  const std::vector<CL_UnitRaisingFlow::ExpKind>& Panel() const { return panel_; }
  // Auto-pick's order: the panel's entries by the experience their whole free stock gives, most first.
  std::vector<CL_UnitRaisingFlow::ExpKind> PotionPriorities() const;
  // Takes items of a panel entry as a tap does: a quantity box above one, else one at once.
  void ChooseItem(size_t panelIndex);
  // A tap on the panel's cell of the item, and a hold, which opens the item's detail.
  void SelectItem(const std::string& itemId);
  void HoldItem(const std::string& itemId);
  // Whether the item shows the double tag for the unit: its class multiplier is 2, or it is one of
  // the "_Item_Exp_a" items.
  bool IsDouble(const std::string& itemId) const;
  void AutoPick();
  // Takes the chosen entry at the index out whole, its items free again.
  void RemoveItem(int32_t index);
  void ClearChosen();
  // Opening a closed panel rebuilds its entries from the holdings and gives it the model's place;
  // closing clears the page's raise effects and gives the model back.
  void ShowItemSelectPanel(bool show);
  bool ItemSelectPanelShown() const;
  engine::IEnumerator Submit();
  // The wait between two levels of the preview's move from start to target: 0.05 s while fewer
  // than ten levels are to be moved, else half a second over the distance from the unit's level.
  static float PreviewStepSeconds(int32_t start, int32_t target, int32_t unitLevel);
  // The level the status box's preview stands at (0 before any).
  int32_t PreviewedLevel() const { return _previewedLevel; }

 private:
  void Bind();
  void RebuildPanel();
  void Refresh();
  int32_t ExpGain() const;
  bool Selectable() const;
  void Take(size_t panelIndex, int32_t amount);
  engine::IEnumerator ChooseWithBox(size_t panelIndex, int32_t cap);
  engine::IEnumerator LevelUpPopup(std::string unitId, int32_t before, int32_t after);
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  engine::IEnumerator LevelChangeAnim(std::shared_ptr<Unit> unit, int32_t gain, bool previewing);
  void DrawPreview(const std::shared_ptr<Unit>& unit, int32_t previewLevel, float barSeconds);
  void BindScrollView();
  void ShowPanelCells();

  bool bound_ = false;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> unit_;
  std::vector<CL_UnitRaisingFlow::ExpKind> panel_;
  // Item ids in auto-pick order, set each time the panel is rebuilt.
  std::vector<std::string> _potionPriorities;
  std::vector<ItemUsage> chosen_;
  engine::Coroutine _levelChangeAnim;
  int32_t _lastExpDifference = 0;
  int32_t _previewedLevel = 0;
  std::optional<engine::Vector2> cursorOrigin_;
};
