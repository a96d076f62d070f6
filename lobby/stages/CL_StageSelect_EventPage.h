#pragma once
// The daily and weekly event chapters at "Lobby/StageSelect/Event": the stage list of the event
// chapter over the stage select page, the player's free and gold event keys with the time until
// the free ones come back, and the purchase of gold keys for an in-game price.
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "assets/loading/CAssetPackageReference_GameObject.h"
#include "core/cson/CSON.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/stages/CL_StageSelect_EventAirShipOnOff.h"
#include "lobby/stages/CL_StageSelect_EventPage_Overlay.h"
#include "lobby/stages/CL_StageSelect_EventTimeList.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "lobby/store/CPurchaseManager.h"
#include "ui/widgets/IUI_Button.h"
#include "engine/ui/Text.h"

class CL_StageSelect_EventPage : public IL_StageSelect_SubPageBase {
 public:
  static constexpr const char* CHAPTER_DAILY = "_Chapter_Event";
  static constexpr const char* CHAPTER_WEEKLY = "_Chapter_WeeklyEvent";
  static constexpr const char* GOLD_KEY_ITEM = "_Item_DailyEventKey_Gold";
  static constexpr const char* FREE_KEY_FLAG = "_Flag_DailyEvent_Count";
  static constexpr const char* GOLD_KEY_PRODUCT = "item_DailyEventKey_Gold";
  static constexpr int32_t DEFAULT_FREE_KEYS = 8;
  static constexpr int32_t MAX_PURCHASE = 99;

  struct URLParam {
    bool Animated = false;
    std::string Chapter;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, Chapter)};
    }
  };

  engine::Ref<CL_StageSelect_EventPage_Overlay> StageListOverlay;
  engine::Ref<engine::Text> GoldKeyCount;
  engine::Ref<engine::Text> FreeKeyCount;
  engine::Ref<engine::Text> RecoverTimeLeft;
  engine::Ref<IUI_Button> GoldKeyPurchaseBtn;
  engine::Ref<CAssetPackageReference_GameObject> AirShipLoader;
  engine::Ref<CL_StageSelect_EventAirShipOnOff> AirShipBG;
  engine::Ref<IUI_Button> _eventScheduleButton;
  engine::Ref<CL_StageSelect_EventTimeList> _eventTimeList;
  static constexpr auto Fields() {
    using P = CL_StageSelect_EventPage;
    return record::FieldList{CLIENT_FIELD(P, StageListOverlay), CLIENT_FIELD(P, GoldKeyCount),
                             CLIENT_FIELD(P, FreeKeyCount),     CLIENT_FIELD(P, RecoverTimeLeft),
                             CLIENT_FIELD(P, GoldKeyPurchaseBtn), CLIENT_FIELD(P, AirShipLoader),
                             CLIENT_FIELD(P, AirShipBG),
                             CLIENT_FIELD(P, _eventTimeList)};
  }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool anim) override;
  IL_StageSelect_StageListOverlay* GetStageListOverlay() override { return StageListOverlay.Get(); }
  void OnStageSelected(ListItem* item, ListItemModel* model) override;

  void SetUIState_Main(const std::string& chapterId, bool anim);
  void SetUIState_SubPage(bool anim);
  void UpdateKeys();
  engine::IEnumerator PurchaseGoldKey();
  // The schedule: shown over the page with the shell's back and menu buttons out of its way.
  void ShowEventTimeList(bool show, bool anim);
  static bool StageFilter(const CB_ChapterStageData& stage);

  // The daily chapter while it has at least two open stages, otherwise the weekly one.
  static std::string DefaultChapterId();
  // Free keys per day: the "Event" setting's "DailyFreeEventKey", 8 without it.
  static int32_t FreeKeysPerDay();
  // "left / n"; without a count of used keys every key is left.
  static std::string FreeKeyText(int32_t perDay, std::optional<int32_t> usedToday);
  // Hours (0 to 23), minutes and seconds of a span.
  static std::array<int32_t, 3> SpanParts(std::chrono::milliseconds span);
  // How many gold keys one purchase may take: 99 without a stock, otherwise what is left of it
  // (0: sold out).
  static int32_t MaxPurchaseAmount(const CPurchaseManager::ProductInfo& product);

  const std::string& ShownChapterId() const { return _shownChapterId; }
  const URLParam& Param() const { return _param; }

 private:
  std::shared_ptr<const CPurchaseManager::ProductInfo> _goldKeyProduct;
  URLParam _param;
  std::string _shownChapterId;
  bool _purchasing = false;
  int32_t purchaseHandle_ = 0;
  int32_t scheduleHandle_ = 0;
};
