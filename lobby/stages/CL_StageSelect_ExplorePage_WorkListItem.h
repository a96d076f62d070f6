#pragma once
// One work slot of the explore page: locked, available (a press adds a work) or working, with
// the unit sent, the scheme's name, the time left and its progress, or once ended the items the
// work yielded with collect and collect-and-send-again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/CBranchData.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CBranch.h"
#include "ui/widgets/CUI_ItemListItemBasic.h"
#include "ui/widgets/IUI_Button.h"

class CItemView;
class CUnitThumbView;

class CL_StageSelect_ExplorePage_WorkListItem
    : public engine::Cloneable<CL_StageSelect_ExplorePage_WorkListItem, CUI_ItemListItemBasic> {
 public:
  using Work = CPlayerInfo::CBranch::CWorkSchemeData;
  enum class EMode : int32_t { LOCKED = 0, AVAILABLE = 1, WORKING = 2 };
  enum class EEvent : int32_t { AddWork = 0, Boost = 1, Cancel = 2, Locked = 3, Collect = 4, CollectAndReSend = 5 };
  using Callback = std::function<void(EEvent, const std::optional<Work>&)>;

  CL_StageSelect_ExplorePage_WorkListItem() = default;
  CL_StageSelect_ExplorePage_WorkListItem(const CL_StageSelect_ExplorePage_WorkListItem& other) : Cloneable(other) {}

  // The unit sent, in the small frame; its name beside it.
  engine::Ref<CUnitThumbView> UnitThumb;
  engine::Ref<engine::Text> UnitName;
  engine::Ref<engine::GameObject> LockedMode;
  engine::Ref<IUI_Button> LockedBtn;
  engine::Ref<engine::GameObject> AvailableMode;
  engine::Ref<IUI_Button> AvailableBtn;
  engine::Ref<engine::GameObject> InProgressMode;
  engine::Ref<IUI_Button> CancelBtn;
  engine::Ref<IUI_Button> BoostBtn;
  engine::Ref<engine::Text> TimeLeft;
  engine::Ref<engine::Text> inProgressWorkNameText;
  engine::Ref<engine::Image> inProgressProgressBar;
  engine::Ref<engine::GameObject> FinishedMode;
  engine::Ref<IUI_Button> CollectBtn;
  engine::Ref<IUI_Button> CollectReSendBtn;
  engine::Ref<IUI_Button> CollectReSendFailBtn;
  engine::Ref<engine::Text> finishedNameText;
  // The work's yield: each item's icon with its quantity.
  std::vector<engine::Ref<CItemView>> ItemViews;

  void SetWork(EMode mode, const std::optional<Work>& work, Callback callback);
  void updateWork();
  EMode Mode() const { return mode_; }
  const std::optional<Work>& userWorkSchemeData() const { return userWorkSchemeData_; }
  // Presses a slot's button as the player does (tests and scripted runs).
  void Raise(EEvent e);

  // "{0:00}:{1:00}:{2:00}" of whole hours (all of them), minutes and seconds; 0 below zero.
  static std::string FormatTimeLeft(CTime::TimeSpan left);

 protected:
  void Awake() override { Bind(); }
  void Update() override;

 private:
  void Bind();
  bool bound_ = false;
  EMode mode_ = EMode::LOCKED;
  Callback callback_;
  std::optional<Work> userWorkSchemeData_;
  std::shared_ptr<CBranchData::CBranchWorkScheme> workSchemeData_;
};

CLIENT_ENUM(CL_StageSelect_ExplorePage_WorkListItem::EMode, LOCKED, AVAILABLE, WORKING);
