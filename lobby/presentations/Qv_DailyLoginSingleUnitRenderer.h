#pragma once
// A unit reward in a daily login slot: the unit's thumbnail, darkened once received; a press on it
// opens the detail of the unit's item.
#include <functional>
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"

#include "engine/base/Ref.h"
#include "engine/ui/Image.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/presentations/Qv_DailyLoginSingleObjectRenderer.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/IUI_Button.h"

class Qv_DailyLoginSingleUnitRenderer : public Qv_DailyLoginSingleObjectRenderer {
 public:
  engine::Ref<CUnitThumbView> unitViewPrefab;
  engine::Ref<engine::Image> DarkenImageRenderer;
  engine::Ref<IUI_Button> invisibleButton;

  static constexpr auto Fields() {
    using T = Qv_DailyLoginSingleUnitRenderer;
    return record::FieldList{CLIENT_FIELD(T, stampImageRenderer), CLIENT_FIELD(T, unitViewPrefab),
                      CLIENT_FIELD(T, DarkenImageRenderer), CLIENT_FIELD(T, invisibleButton)};
  }

  void Set(const Qv_DailyLoginPrefabMasterController::SingleUnitRewardData& reward);
  void Set(const Qv_DailyLoginPrefabMasterController::SingleUnitRewardData& reward, bool received);
  void SetReceived(bool received) override;

  // Opens the item detail popup of the item; the item inventory's detail fills it in.
  static std::function<void(const std::string& itemId)>& ShowItemDetail();

 protected:
  void OnDestroy() override;

 private:
  int32_t pressHandle_ = 0;
};
