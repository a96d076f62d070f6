#pragma once
// The forge's slots as a scrolling column of rows: one per slot the player holds (3, one more per
// two furnace levels, and the bought ones), then, while the store still sells slots, a locked row
// that buys one. The line above tells the running requests against the slots; the collect-all
// button redeems every finished row. Rows are copies of the template row, made once and set up
// again on each rebuild, so a row's cover, fade and unlock run on across rebuilds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/weapons/forge/ForgePanelClip.h"

class CL_ForgeRequest;
class CL_ForgeRequest_RequestListItem;
class CUI_UGUIButton;
namespace engine {
class ScrollRect;
class Text;
}  // namespace engine

class CL_ForgeRequest_RequestList : public engine::MonoBehaviour {
 public:
  // The list's show and hide clip.
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Text> forgeNumber;
  engine::Ref<CUI_UGUIButton> collectAllButton;
  engine::Ref<engine::GameObject> disabledCollectAllButton;
  // The slot rows; the first is the template row the others are copied from.
  std::vector<engine::Ref<CL_ForgeRequest_RequestListItem>> Requests;
  float ITEM_HEIGHT = 200.0f;
  engine::Ref<engine::ScrollRect> ScrollView;

  static constexpr auto Fields() {
    using L = CL_ForgeRequest_RequestList;
    return record::FieldList{CLIENT_FIELD(L, forgeNumber), CLIENT_FIELD(L, collectAllButton),
                             CLIENT_FIELD(L, disabledCollectAllButton), CLIENT_FIELD(L, ITEM_HEIGHT)};
  }

  // The set-up as a step task (it ends in one step), and the same done at once.
  engine::IEnumerator SetUp(CL_ForgeRequest* page);
  void Prepare(CL_ForgeRequest* page);
  bool Prepared() const { return prepared_; }
  // Showing rebuilds the rows first.
  void Show(bool show, bool animated);
  void SetRequestList();
  void AddForgeRequest(CL_ForgeRequest_RequestListItem* row);
  void RedeemForgeRequest(CL_ForgeRequest_RequestListItem* row);
  void RedeemForgeRequestList(const std::vector<CL_ForgeRequest_RequestListItem*>& rows);
  void RedeemAllForgeRequests();
  void BoostForgeRequest(CL_ForgeRequest_RequestListItem* row);
  engine::IEnumerator TryScrollToBottom();
  // Buys one slot for the locked row; callback(true) once bought.
  engine::IEnumerator PurchaseSlot(CL_ForgeRequest_RequestListItem* lockedRow, std::function<void(bool)> callback);
  void OnSlotUnlockAnimationCompleted();
  bool CanRedeemAny() const;

  CL_ForgeRequest_RequestListItem* LockedItem() const;
  CL_ForgeRequest* Page() const;
  bool ShouldScrollToBottom() const { return _shouldScrollToBottom; }
  const std::string& ForgeSlotProductId() const { return _forgeSlotProductId; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Bind();
  CL_ForgeRequest_RequestListItem* CopyTemplateRow();

  bool bound_ = false;
  bool prepared_ = false;
  ForgePanelClip clip_;
  engine::Ref<CL_ForgeRequest> _ForgeRequest;
  std::vector<std::string> _nonNewForgeRequestIds;
  engine::Ref<CL_ForgeRequest_RequestListItem> _lockedItem;
  bool _shouldScrollToBottom = false;
  std::string _forgeSlotProductId = "service_ForgeSlotStore";
};
