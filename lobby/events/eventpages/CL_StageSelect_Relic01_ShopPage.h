#pragma once
// The relic event's shop, opened from the relic map as its "EventShop" sub page. Tab 0 draws from
// the event's treasure box with the event's currency and opens the box's contents; tab 1 trades
// the store's products of this event for items. Each tab has its own character, who speaks idle
// lines every few seconds, and the draw tab's character comments on what a draw brought.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/events/eventpages/CL_StageSelect_EventShopPageGeneral.h"
#include "lobby/events/pages/CL_StageSelect_EventShopCharItem.h"
#include "lobby/events/pages/CL_StageSelect_EventShopList.h"
#include "lobby/events/pages/CL_StageSelect_EventTreasureBox.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/widgets/CUI_Dialog.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_Relic01_ShopPage : public CL_StageSelect_EventShopPageGeneral {
 public:
  static constexpr const char* URL = "EventShop";
  static constexpr const char* kChapterId = "_Chapter_evRelic01_01";
  static constexpr const char* kBoxId = "box_evRelic01_01";
  static constexpr const char* kBannerId = "_evShopBanner_Relic01";
  static constexpr const char* kCurrencyId = "_Item_evRelic01_01";
  static constexpr const char* kDrawUnitId = "_Unit_c0090";
  static constexpr const char* kTradeUnitId = "_Unit_c0042";
  // The most prizes one draw asks for.
  static constexpr int32_t kMaxDraws = 50;

  CL_StageSelect_Relic01_ShopPage() : CL_StageSelect_EventShopPageGeneral(kMaxDraws) {}

  struct URLParam {
    bool Animated = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(URLParam, Animated)}; }
  };

  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CUI_Tab> Tab;
  engine::Ref<CL_StageSelect_EventShopCharItem> CharItem;
  engine::Ref<IUI_Button> BtnLeft;
  engine::Ref<IUI_Button> BtnRight;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> P1_BannerAssigner;
  engine::Ref<IUI_Button> P1_MainButton;
  engine::Ref<IUI_Button> P1_InfoButton;
  engine::Ref<IUI_Button> P1_ListButton;
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> P1_GachaItemIcon;
  engine::Ref<CL_StageSelect_EventTreasureBox> TreasureBox;
  engine::Ref<CL_StageSelect_EventShopList> P2_EventShopList;
  float DialogWaitTime = 6.0f;
  float DialogStayTime = 4.0f;
  engine::Ref<IUI_Button> PlayDialogBtn;
  engine::Ref<CUI_Dialog> Dialog;
  std::string thisEventId = "Event01_Relic01_01";

  static constexpr auto Fields() {
    using C = CL_StageSelect_Relic01_ShopPage;
    return record::FieldList{CLIENT_FIELD(C, Transition),       CLIENT_FIELD(C, Tab),
                             CLIENT_FIELD(C, CharItem),         CLIENT_FIELD(C, BtnLeft),
                             CLIENT_FIELD(C, BtnRight),         CLIENT_FIELD(C, P1_BannerAssigner),
                             CLIENT_FIELD(C, P1_MainButton),    CLIENT_FIELD(C, P1_InfoButton),
                             CLIENT_FIELD(C, P1_ListButton),    CLIENT_FIELD(C, P1_GachaItemIcon),
                             CLIENT_FIELD(C, TreasureBox),      CLIENT_FIELD(C, P2_EventShopList),
                             CLIENT_FIELD(C, DialogWaitTime),   CLIENT_FIELD(C, DialogStayTime),
                             CLIENT_FIELD(C, PlayDialogBtn),    CLIENT_FIELD(C, Dialog),
                             CLIENT_FIELD(C, thisEventId)};
  }

  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool anim) override;

  void IdleDialog();
  void GachaDialog(bool rare);
  engine::IEnumerator AutoDialog(bool showFirstDialog);
  engine::IEnumerator ReceiveTreasureBoxItem();

  // Whether any received item is of a rarity above 3 in the item table.
  static bool IsRareDraw(const std::vector<CGameServer::CGeneralServerItem>& items);
  // The products this event trades: category "Event" with the event's "Event" parameter, in
  // catalogue order.
  static std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> EventProducts(const std::string& eventId);

  bool IsSetUpDone() const { return setUpDone_; }

 protected:
  void OnDestroy() override;
  std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>> PageProducts() const override { return EventProducts(thisEventId); }
  CL_StageSelect_EventShopList* ProductList() const override { return P2_EventShopList.Get(); }

 private:
  void SetTabView(int32_t index);
  void ShowShell(bool show);
  void RestartDialog(bool showFirstDialog);

  URLParam _param;
  engine::Coroutine dialogTask_;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> bannerLoader_;
  int32_t tabHandler_ = -1;
  bool setUpDone_ = false;
};
