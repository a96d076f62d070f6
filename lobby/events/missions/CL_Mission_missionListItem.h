#pragma once
// A row of the plain mission list: one mission's name, description, time left, first reward,
// progress bar or full-progress text and its finished mark or claim button, filled as the
// scrolling rows are, but with no unfolding or reveal.
#include <memory>

#include "core/crypto/CTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/events/CMission.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_ItemListItem.h"
#include "ui/widgets/IUI_Button.h"

class CL_MissionPage;

class CL_Mission_missionListItem : public engine::Cloneable<CL_Mission_missionListItem, CUI_ItemListItem> {
 public:
  CL_Mission_missionListItem() = default;
  // A copy keeps the template's views and the page it claims through; its mission is its own.
  CL_Mission_missionListItem(const CL_Mission_missionListItem& other)
      : Cloneable(other),
        missionPage(other.missionPage),
        MissionName(other.MissionName),
        MissionDesc(other.MissionDesc),
        MissionRemainTime(other.MissionRemainTime),
        ProgressText(other.ProgressText),
        BaseSubmittable(other.BaseSubmittable),
        BaseFinished(other.BaseFinished),
        ProgressFull(other.ProgressFull),
        ProgressFill(other.ProgressFill),
        ProgressFillMinWidth(other.ProgressFillMinWidth),
        ProgressFillMinDisplayWidth(other.ProgressFillMinDisplayWidth),
        ProgressFillMaxWidth(other.ProgressFillMaxWidth),
        ItemView(other.ItemView) {}

  engine::Ref<CL_MissionPage> missionPage;
  engine::Ref<engine::Text> MissionName, MissionDesc, MissionRemainTime, ProgressText;
  engine::Ref<IUI_Button> BaseSubmittable;
  engine::Ref<engine::GameObject> BaseFinished;
  engine::Ref<engine::GameObject> ProgressFull;
  engine::Ref<engine::RectTransform> ProgressFill;
  float ProgressFillMinWidth = 0.0f;
  float ProgressFillMinDisplayWidth = 20.0f;
  float ProgressFillMaxWidth = 900.0f;
  engine::Ref<CItemView> ItemView;
  std::shared_ptr<CMission> Mission;

  static constexpr auto Fields() {
    using C = CL_Mission_missionListItem;
    return record::FieldList{CLIENT_FIELD(C, missionPage),          CLIENT_FIELD(C, MissionName),
                             CLIENT_FIELD(C, MissionDesc),          CLIENT_FIELD(C, MissionRemainTime),
                             CLIENT_FIELD(C, ProgressText),         CLIENT_FIELD(C, BaseSubmittable),
                             CLIENT_FIELD(C, BaseFinished),         CLIENT_FIELD(C, ProgressFull),
                             CLIENT_FIELD(C, ProgressFill),         CLIENT_FIELD(C, ProgressFillMinWidth),
                             CLIENT_FIELD(C, ProgressFillMinDisplayWidth), CLIENT_FIELD(C, ProgressFillMaxWidth),
                             CLIENT_FIELD(C, ItemView)};
  }

  // When the mission's category resets, seen at the server time: a daily one at the next 04:00
  // (today's when it is still ahead), a weekly one at the first Sunday 04:00 not before it, any
  // other at the mission's own end.
  static CTime::LocalDateTime ResetTimeOf(const std::string& category, CTime::LocalDateTime validBefore,
                                          CTime::LocalDateTime serverTime);

  // Shows the mission.
  void SetUp(std::shared_ptr<CMission> mission);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int pressSubscription_ = 0;
};
