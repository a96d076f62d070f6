#pragma once
// An item reward in a daily login slot: the item view with its count, greyed out once received.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/presentations/Qv_DailyLoginSingleObjectRenderer.h"
#include "ui/views/CItemView.h"

class Qv_DailyLoginSingleItemRenderer : public Qv_DailyLoginSingleObjectRenderer {
 public:
  engine::Ref<CItemView> itemViewPrefab;

  static constexpr auto Fields() {
    using T = Qv_DailyLoginSingleItemRenderer;
    return record::FieldList{CLIENT_FIELD(T, stampImageRenderer), CLIENT_FIELD(T, itemViewPrefab)};
  }

  void Set(const Qv_DailyLoginPrefabMasterController::SingleItemRewardData& reward);
  void Set(const Qv_DailyLoginPrefabMasterController::SingleItemRewardData& reward, bool received);
  void SetReceived(bool received) override;
};
