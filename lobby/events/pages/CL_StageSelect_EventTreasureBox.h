#pragma once
// The contents of an event treasure box: one phase per page, each prize with how many of it are
// still in the box and a mark once a counted prize is gone. The owner page hands it the player's
// box, shows it and closes it from its exit callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_AnimatedElement.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_RectTrsActiveController.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

struct CL_StageSelect_EventTreasureBox_ListItemModel : BaseItemModel {
  std::string ItemId;
  int32_t Quantity = 0;
  int32_t Count = 0;
  int32_t Left = 0;
};

class CL_StageSelect_EventTreasureBox_ListItem
    : public engine::Cloneable<CL_StageSelect_EventTreasureBox_ListItem,
                               BaseScrollViewItem<CL_StageSelect_EventTreasureBox_ListItemModel>> {
 public:
  engine::Ref<engine::RectTransform> ItemLeftWrap;
  engine::Ref<engine::RectTransform> CompleteWrap;
  engine::Ref<engine::Text> ItemLeftText;
  engine::Ref<CItemView> ItemView;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventTreasureBox_ListItem;
    return record::FieldList{CLIENT_FIELD(C, ItemLeftWrap), CLIENT_FIELD(C, CompleteWrap), CLIENT_FIELD(C, ItemLeftText),
                             CLIENT_FIELD(C, ItemView)};
  }

  CL_StageSelect_EventTreasureBox_ListItem() = default;
  // A copy (a pooled item) records its own wraps' places.
  CL_StageSelect_EventTreasureBox_ListItem(const CL_StageSelect_EventTreasureBox_ListItem& other)
      : Cloneable(other),
        ItemLeftWrap(other.ItemLeftWrap),
        CompleteWrap(other.CompleteWrap),
        ItemLeftText(other.ItemLeftText),
        ItemView(other.ItemView) {}

  bool IsLeftShown() const { return leftShown_; }
  bool IsCompleteShown() const { return completeShown_; }

 protected:
  void Awake() override;
  void OnSetData(const std::shared_ptr<CL_StageSelect_EventTreasureBox_ListItemModel>& model, int32_t slotId) override;

 private:
  void EnsureController();

  CUI_RectTrsActiveController activeController;
  bool controllerReady_ = false;
  bool leftShown_ = false;
  bool completeShown_ = false;
};

class CL_StageSelect_EventTreasureBox_List
    : public engine::Cloneable<CL_StageSelect_EventTreasureBox_List,
                               CUI_ScrollViewLayout<CL_StageSelect_EventTreasureBox_ListItem,
                                                    CL_StageSelect_EventTreasureBox_ListItemModel>> {};

class CL_StageSelect_EventTreasureBox : public engine::MonoBehaviour, public IUI_AnimatedElement {
 public:
  using TreasureBox = CPlayerInfo::CTreasureBox::TreasureBox;
  using Model = CL_StageSelect_EventTreasureBox_ListItemModel;

  engine::Ref<CL_StageSelect_EventTreasureBox_List> BoxList;
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<IUI_Button> NextPageBtn;
  engine::Ref<IUI_Button> PreviousPageBtn;
  std::vector<engine::Ref<IUI_Button>> ExitBtn;
  std::function<void()> OnExit;

  static constexpr auto Fields() {
    using C = CL_StageSelect_EventTreasureBox;
    return record::FieldList{CLIENT_FIELD(C, BoxList), CLIENT_FIELD(C, Transition), CLIENT_FIELD(C, NextPageBtn),
                             CLIENT_FIELD(C, PreviousPageBtn), CLIENT_FIELD(C, ExitBtn)};
  }

  bool IsShow() const override { return shown_; }
  void Show(bool show, bool anim) override;
  // Shows the box at its current phase; no box, or one without phases, is logged and changes
  // nothing.
  void SetTreasureBox(std::shared_ptr<TreasureBox> box);
  // Shows the phase at that index, wrapping round at both ends.
  void SetPage(int32_t page);

  int32_t CurrentPage() const { return currentPage; }
  const std::vector<std::shared_ptr<Model>>& PageModels() const { return models_; }
  bool IsNextShown() const { return nextShown_; }
  bool IsPreviousShown() const { return previousShown_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  CUI_RectTrsActiveController activeController;
  std::shared_ptr<TreasureBox> _treasureBox;
  int32_t currentPage = 0;
  std::vector<std::shared_ptr<Model>> models_;
  bool shown_ = false;
  bool nextShown_ = false;
  bool previousShown_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int32_t>> subscriptions_;
};
