#pragma once
// One row of a mission list: the mission's name, description, time left, first reward, progress
// bar or full-progress text, and its finished mark or claim button. A mission that has just become
// available is presented: its row folds to zero height, unfolds with a size tween and plays its
// reveal. The presentation state lives in the row model, so it survives scrolling and the reuse
// of pooled row views.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/crypto/CTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Text.h"
#include "lobby/events/CMission.h"
#include "lobby/events/missions/IMissionController.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/IUI_Button.h"

namespace engine {
class Animator;
class Tween;
}  // namespace engine

class CL_MissionPage_MissionItem;

// The row model.
class CL_MissionPage_MissionItemData : public BaseItemModel, public std::enable_shared_from_this<CL_MissionPage_MissionItemData> {
 public:
  std::shared_ptr<CMission> Mission;
  IMissionController* MissionController = nullptr;
  bool IsNew = false;
  float ScaleFrom = 0.0f;
  float ScaleTo = 1.0f;
  float Duration = 1.0f;
  float Delay = 0.2f;
  engine::Ease Easing = engine::Ease::OutCirc;
  float StartDelay = 1.0f;
  std::function<void(int32_t, float)> OnStart;
  std::function<void(int32_t)> OnEnd;

  CL_MissionPage_MissionItemData() { _slotSizeMode = SlotSizeMode::CustomRectSize; }
  ~CL_MissionPage_MissionItemData() override;

  engine::Vector2 CustomSlotSize(int32_t index, engine::Vector2 templateSize) const override;
  SlotSizeMode SizeMode() const override { return SlotSizeMode::CustomRectSize; }
  void OnSetItem(engine::RectTransform* itemRect, int32_t slotId, HolderStatus status) override;

  // Starts this row's presentation: the unfolding after Delay and the reveal StartDelay later.
  void OnStartAnimation(int32_t index, int32_t startAnimationTabIndex);
  void TryRunOnStart(int32_t index);
  // A new row bound to a view after its start was tried: the reveal follows it to that view.
  void RestartAnimation(CL_MissionPage_MissionItem* row);

  float SizeFactor() const { return _sizeFactor; }
  void SizeFactor(float value) { _sizeFactor = value; }
  bool AlreadyTryRunOnStart() const { return _alreadyTryRunOnStart; }
  bool IsUnfolding() const;
  engine::Ref<CL_MissionPage_MissionItem> OnStartItem;

 private:
  mutable int32_t _index = -1;
  mutable engine::Vector2 _customSlotSize{};
  float _sizeFactor = 1.0f;
  std::shared_ptr<engine::Tween> _tweener;
  int32_t _startAnimationTabIndex = 0;
  int32_t _startAnimationIndex = 0;
  bool _alreadyTryRunOnStart = false;
  engine::Coroutine _coWaitForSetData;
};

class CL_MissionPage_MissionItem
    : public engine::Cloneable<CL_MissionPage_MissionItem, BaseScrollViewItem<CL_MissionPage_MissionItemData>> {
 public:
  using MissionItemData = CL_MissionPage_MissionItemData;

  CL_MissionPage_MissionItem() = default;
  // A copy keeps the template's views; what the original was bound to is its own.
  CL_MissionPage_MissionItem(const CL_MissionPage_MissionItem& other)
      : Cloneable(other),
        MissionName(other.MissionName),
        MissionDesc(other.MissionDesc),
        MissionRemainTime(other.MissionRemainTime),
        ProgressText(other.ProgressText),
        ItemAnimator(other.ItemAnimator),
        BaseSubmittable(other.BaseSubmittable),
        BaseFinished(other.BaseFinished),
        ProgressFill(other.ProgressFill),
        ProgressFillMinWidth(other.ProgressFillMinWidth),
        ProgressFillMinDisplayWidth(other.ProgressFillMinDisplayWidth),
        ProgressFillMaxWidth(other.ProgressFillMaxWidth),
        ProgressFull(other.ProgressFull),
        ItemView(other.ItemView) {}

  engine::Ref<engine::Text> MissionName, MissionDesc, MissionRemainTime, ProgressText;
  engine::Ref<engine::Animator> ItemAnimator;
  engine::Ref<IUI_Button> BaseSubmittable;
  engine::Ref<engine::GameObject> BaseFinished;
  engine::Ref<engine::RectTransform> ProgressFill;
  float ProgressFillMinWidth = 0.0f;
  float ProgressFillMinDisplayWidth = 20.0f;
  float ProgressFillMaxWidth = 900.0f;
  engine::Ref<engine::GameObject> ProgressFull;
  engine::Ref<CItemView> ItemView;
  std::shared_ptr<CMission> Mission;

  static constexpr auto Fields() {
    using C = CL_MissionPage_MissionItem;
    return record::FieldList{CLIENT_FIELD(C, MissionName),          CLIENT_FIELD(C, MissionDesc),
                             CLIENT_FIELD(C, MissionRemainTime),    CLIENT_FIELD(C, ProgressText),
                             CLIENT_FIELD(C, ItemAnimator),         CLIENT_FIELD(C, BaseSubmittable),
                             CLIENT_FIELD(C, BaseFinished),         CLIENT_FIELD(C, ProgressFill),
                             CLIENT_FIELD(C, ProgressFillMinWidth), CLIENT_FIELD(C, ProgressFillMinDisplayWidth),
                             CLIENT_FIELD(C, ProgressFillMaxWidth), CLIENT_FIELD(C, ProgressFull),
                             CLIENT_FIELD(C, ItemView)};
  }

  // The texts and marks of a mission, shared with the other mission lists.
  struct RowTexts {
    std::string name, desc, remainTime, progress;
    float fillWidth = 0.0f;
    bool showFill = false, showFull = false, showFinished = false, showSubmit = false;
  };
  static RowTexts TextsOf(CMission& mission, float minWidth, float minDisplayWidth, float maxWidth);
  // The time-left text of a reset time seen at now: empty for a mission without expiry; a time
  // already past counts as 0.
  static std::string RemainTimeText(const std::string& category, CTime::LocalDateTime validBefore,
                                    CTime::LocalDateTime nextDay, CTime::LocalDateTime nextWeek, CTime::LocalDateTime now);
  // The fill width of raw of total: raised to the display minimum when above 0 and below it.
  static float FillWidth(int32_t raw, int32_t total, float minWidth, float minDisplayWidth, float maxWidth);

  // Fills the row from its mission again (after a claim or a refresh).
  void Refresh();
  void OnAnimationStart(int32_t index, float delay, const std::shared_ptr<MissionItemData>& model);
  void StopShowItem();
  const std::shared_ptr<MissionItemData>& Data() const { return _data; }

 protected:
  void OnSetData(const std::shared_ptr<MissionItemData>& model, int32_t slotId) override;
  void Start() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator ShowItem(engine::Ref<CL_MissionPage_MissionItem> self, float delay, std::shared_ptr<MissionItemData> model);
  static engine::IEnumerator DelayPlay(engine::Ref<CL_MissionPage_MissionItem> self, std::string state);
  void PlayState(const std::string& state);

  IMissionController* _missionController = nullptr;
  int32_t _itemIndex = 0;
  std::shared_ptr<MissionItemData> _data;
  engine::Coroutine _showItemCo;
  int32_t _lastAnimatorSetStateFrame = -1;
  std::string _lastAnimatorSetState;
  int pressSubscription_ = 0;
};

class CL_MissionPage_ScrollView
    : public engine::Cloneable<CL_MissionPage_ScrollView, CUI_ScrollViewLayout<CL_MissionPage_MissionItem, CL_MissionPage_MissionItemData>> {};
