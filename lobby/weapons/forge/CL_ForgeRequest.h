#pragma once
// The forge's request page ("Lobby/Forge/ForgeRequest"): the furnace level panel (level, the
// experience towards the next level) and the slot list (one row per forge slot, and below them a
// row that buys another slot while the store sells one). An empty row opens the recipe list, the
// sub page "ForgeItemList"; a running row shows its time left and finishes at once for magic
// bars; a finished row is redeemed. Every outcome is the server's: the rows are rebuilt from the
// player state its replies fill.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "player/CPlayerInfo_CForge.h"

class CL_ForgeRequest_FurnaceLevel;
class CL_ForgeRequest_FurnaceHistory;
class CL_ForgeRequest_ItemList;
class CL_ForgeRequest_RequestList;
class QvForgeNewLevelUnlockedPrefab;

class CL_ForgeRequest : public CLobbyPageBase {
 public:
  static constexpr const char* kItemListUrl = "ForgeItemList";
  // One weapon a redeem produced, with the forge experience of each of its events.
  struct ForgeCompleteInfo {
    struct ExpInfo {
      std::string Event;
      int32_t Exp = 0;
    };
    std::string WeaponInvId;
    std::vector<ExpInfo> Exp;
  };
  static std::vector<ForgeCompleteInfo> CompleteInfos(const std::vector<CPlayerInfo::CForge::RedeemRespond>& records);
  // The remaining time's text: whole hours (which may pass 23), minutes and seconds.
  static std::string RemainingText(CTime::TimeSpan remaining);
  // A request is finished once the server time has passed its end.
  static bool Finished(const CPlayerInfo::CForge::ForgeRequest& request);
  // How far the request has run at the server's time, 0 to 1; a request without a duration is done.
  static float Progress(const CPlayerInfo::CForge::ForgeRequest& request);

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // Rebuilds the slot rows from the player state, and the furnace level panel.
  void SetRequestList();
  void SetForgeLevel();
  // The rows' presses.
  void AddForgeRequest(int32_t slotIndex);
  void RedeemForgeRequest(const std::shared_ptr<CPlayerInfo::CForge::ForgeRequest>& request);
  // Redeems several requests in one server request.
  void RedeemForgeRequestList(const std::vector<std::shared_ptr<CPlayerInfo::CForge::ForgeRequest>>& requests);
  // The collect-all button: every shown request that has finished.
  void RedeemAllForgeRequests();
  bool CanRedeemAny() const;
  void BoostForgeRequest(const std::shared_ptr<CPlayerInfo::CForge::ForgeRequest>& request);
  // A press on the locked row: buys one slot, the lock taking no press until the store answers.
  void PurchaseSlot();
  // True while a redeem, boost or slot purchase waits for the server; the rows ignore presses then.
  bool Busy() const { return busy_; }
  // Hands the redeemed weapons one by one to the history panel, a pause apart, while the page
  // still shows the requests; leaving for another address skips the rest.
  void PlayForgeHistory(std::vector<ForgeCompleteInfo> completed);
  // The furnace's new level: the announcement (when the page holds one) with the new slot, the
  // furnace recipes the level opens, and the analytics event.
  void OnForgeOnOnForgeLevelUp(int32_t prevLevel, int32_t newLevel, int32_t prevSlots, int32_t newSlots);
  bool ShowHistory() const { return _showHistory; }
  float ShowHistoryDelay() const { return _showHistoryDelay; }
  CL_ForgeRequest_FurnaceHistory* FurnaceHistory() const;
  QvForgeNewLevelUnlockedPrefab* ForgeNewLevelUnlockedPrefab() const;
  // The furnace recipes of exactly that level, their products in table order.
  static std::vector<std::string> FurnaceProductsOfLevel(int32_t level);

  engine::Ref<engine::GameObject> Block;
  engine::Ref<CL_ForgeRequest_ItemList> ItemList;
  engine::Ref<CL_ForgeRequest_RequestList> RequestList;
  // The redeemed weapons' inventory ids of the last redeem, for the weapon reveal.
  const std::vector<std::string>& LastRedeemed() const { return lastRedeemed_; }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void BindViews();
  CL_ForgeRequest_RequestList* PreparedList();
  void ShowPanels(bool show, bool animated);
  CL_ForgeRequest_FurnaceLevel* FurnaceLevelPanel();
  // Switches the page off once the hides of its panels have played, unless it is shown again.
  engine::IEnumerator SwitchOffAfterPanels(int32_t shows);
  int32_t shows_ = 0;
  void CancelNotification(const std::string& requestId);
  static engine::IEnumerator RedeemCor(engine::Ref<CL_ForgeRequest> self, std::vector<std::string> ids);
  static engine::IEnumerator BoostCor(engine::Ref<CL_ForgeRequest> self, std::string id, int32_t bars);
  static engine::IEnumerator CoPlayForgeHistory(engine::Ref<CL_ForgeRequest> self, std::vector<ForgeCompleteInfo> completed);
  void WatchPageChange();
  void ReleaseLevelUpPlayback();

  std::vector<std::string> lastRedeemed_;
  bool busy_ = false;
  engine::Ref<CL_ForgeRequest_FurnaceHistory> furnaceHistory_;
  engine::Ref<QvForgeNewLevelUnlockedPrefab> levelUnlocked_;
  bool _showHistory = true;
  float _showHistoryDelay = 1.0f;
  // The playback that waits for the level-up announcement to end, and its subscription.
  std::function<void()> _onLevelUpAnimationFinished;
  int levelUpSub_ = -1;
  int forgeLevelUpSub_ = -1;
  int32_t pageChangeSub_ = -1;
  std::vector<ForgeCompleteInfo> pendingHistory_;

};
