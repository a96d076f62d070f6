// The player state's presenter: the box helper's text and cost boxes and item-get display, the
// lobby's top bar, the units' stamina refill page and the unit level-up popup; and the lobby's
// cached game events, which the stage stamina rules read.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Ref.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_TopPlayerInfo.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/team/CL_UnitLevelUp.h"
#include "lobby/units/CL_UnitStaminaRefill.h"
#include "net/GameEvent.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_IPresenter.h"
#include "root/PlayerHooks.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_TextBox.h"
#include "ui/popups/CUI_Utility.h"

namespace player_info_hooks {
namespace {

// The returned id belongs to the caller, who hands it to CloseLoadingBox; nullopt means that no
// box was opened.
std::optional<int32_t> OpenLoadingBox() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
}
// Accepts the empty id of a box that never opened, so callers can pair open and close without a
// check of their own.
void CloseLoadingBox(std::optional<int32_t> id) {
  if (!id) return;
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(id);
}

// The units a page-full at a time; each page waits until the player submits or closes it.
engine::IEnumerator RefillUnitStamina(std::vector<std::string> unitInvIds) {
  // If a page had 5 slots, 12 units would make pages of 5, 5 and 2; an empty list shows no page at
  // all.
  for (size_t from = 0; from < unitInvIds.size(); from += CL_UnitStaminaRefill::kSlotCount) {
    const size_t to = std::min(unitInvIds.size(), from + CL_UnitStaminaRefill::kSlotCount);
    CL_UnitStaminaRefill::Param param;
    param.UnitInvIds.assign(unitInvIds.begin() + static_cast<std::ptrdiff_t>(from),
                            unitInvIds.begin() + static_cast<std::ptrdiff_t>(to));
    // The counts run parallel to the ids, one entry for each unit on this page, and start at one
    // refill each.
    param.UnitRefillCount.assign(param.UnitInvIds.size(), 1);
    // The flag is shared rather than a captured local, because the page keeps the callbacks and
    // may still hold them after this coroutine's frame is gone.
    auto closed = std::make_shared<bool>(false);
    auto onSubmit = [closed](CL_UnitStaminaRefill* page, bool) {
      *closed = true;
      if (page) page->Show(false, true);
    };
    auto onCancel = [closed](CL_UnitStaminaRefill* page) {
      *closed = true;
      if (page) page->Show(false, true);
    };
    param.OnSubmitCallback = onSubmit;
    param.OnCancelCallback = onCancel;
    // The page is created once and reused for later batches, so the loading box appears only when
    // there is something to create.
    if (!CL_UnitStaminaRefill::IsInstanceExist()) {
      const auto making = OpenLoadingBox();
      co_yield CL_UnitStaminaRefill::CreateInstance();
      CloseLoadingBox(making);
    }
    // The reference is tested again after each suspension, since the page can be destroyed while
    // the coroutine waits and a plain pointer would not show it.
    engine::Ref<CL_UnitStaminaRefill> page(CL_UnitStaminaRefill::Instance());
    if (!page) co_return;
    // Setup runs to its end before the page is shown; only then does the wait for the player
    // begin.
    co_yield page->Setup(std::move(param));
    if (!page) co_return;
    page->Show(true, true);
    // A page destroyed on the way (a scene change) closes the offer too.
    while (!*closed && page) co_yield nullptr;
  }
}

// Ends on its first step, so a caller that waits for an animation goes straight on when there is
// none.
engine::IEnumerator NothingToPlay() { co_return; }

// The popup's template, held for the whole run of level-ups.
class UnitLevelUpPopup final : public CPlayerInfo::IPresenter::IUnitLevelUp {
 public:
  engine::IEnumerator Load() override { return loader_.GetAsset(CL_UnitLevelUp::kTemplateId, true); }
  engine::IEnumerator Play(std::string unitId, int32_t levelBefore, int32_t levelNow) override {
    // Play relies on Load having finished before it. If the template is absent the failure is
    // logged and an empty routine returned, so the level-up goes on without its popup.
    if (!loader_.obj) {
      CLog::Error(std::string("The unit level-up popup ") + CL_UnitLevelUp::kTemplateId + " could not be loaded",
                  "PlayerInfo");
      return NothingToPlay();
    }
    return CL_UnitLevelUp::PlayOnce(*loader_.obj, std::move(unitId), levelBefore, levelNow, nullptr, 1);
  }

 private:
  CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader_;
};

// Forwards the player state's requests to whichever UI exists at that moment. The methods that
// return bool answer false when nothing could be opened, and the caller must then not wait for its
// callback.
class PlayerInfoPresenter final : public CPlayerInfo::IPresenter {
 public:
  void RefreshPlayerInfo() override {
    CLobbyManager* lobby = CLobbyManager::Instance();
    CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
    // The lobby, its top menu and the panel may each be missing, for example outside the lobby;
    // the refresh is then skipped.
    if (CL_TopPlayerInfo* panel = top ? top->PlayerInfo.Get() : nullptr) panel->Refresh();
  }
  bool AskText(const std::string& text, const std::string& placeholder, TextEntered onText) override {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (!ui) return false;
    // Entering text does not close the box. The callback receives the text and a function that
    // dismisses the box, so the caller can keep it open while it checks the entry. That function
    // holds a reference, not a pointer, and does nothing once the box is gone.
    ui->TextBox(text, placeholder, "", CUI_TextBox::MessageBoxType::OK,
                [onText = std::move(onText)](CUI_TextBox* box, CUI_TextBox::Result, const std::string& entered) {
                  engine::Ref<CUI_TextBox> shown(box);
                  if (onText) onText(entered, [shown] {
                      if (CUI_TextBox* b = shown.Get()) b->Dismiss();
                    });
                });
    return true;
  }
  bool AskToSpend(const std::string& text, std::shared_ptr<CPlayerInfo::CInventory::Item> item, const std::string& itemId,
                  int32_t maxTrades, const std::string& productToBuy, SpendAnswer onAnswer) override {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (!ui) return false;
    // The box is dismissed before the answer is passed on, so a dialog opened by the answer does
    // not meet this one. Any result other than YES counts as a refusal, though the amount is still
    // handed over.
    CUI_CostBox::Callback answered = [onAnswer = std::move(onAnswer)](CUI_CostBox* box, CUI_CostBox::Result result,
                                                                       int32_t amount) {
      if (box) box->Dismiss();
      if (onAnswer) onAnswer(result == CUI_CostBox::Result::YES, amount);
    };
    // The cost is a single entry built from the item with a count of 1. A null box turns into
    // false, so the caller knows that no answer will come.
    return ui->CostBox(text, {CUI_CostBox::ItemConsume::FromInvItem(item.get(), 1, itemId)}, answered, maxTrades, "",
                       false, std::nullopt, false, productToBuy, itemId) != nullptr;
  }
  bool ShowItemGetDisplay(const std::vector<CGameServer::CGeneralServerItem>& items,
                          std::function<void()> onClosed) override {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (!ui) return false;
    // The flag the display passes on closing is ignored; the caller hears only that it closed.
    ui->ShowItemGetDisplay(items, true, [onClosed = std::move(onClosed)](bool) {
      if (onClosed) onClosed();
    });
    return true;
  }
  engine::IEnumerator RefillUnitStamina(std::vector<std::string> unitInvIds) override {
    // The namespace must be spelled out: the bare name would find this method first and call
    // itself without end.
    return player_info_hooks::RefillUnitStamina(std::move(unitInvIds));
  }
  // Each run of level-ups gets its own object, and the template stays held for as long as the
  // caller keeps it.
  std::shared_ptr<IUnitLevelUp> UnitLevelUp() override { return std::make_shared<UnitLevelUpPopup>(); }
};

}  // namespace
}  // namespace player_info_hooks

void PlayerHooks::InstallPlayerInfoPresenter() {
  CPlayerInfo::SetPresenter(std::make_shared<player_info_hooks::PlayerInfoPresenter>());
  // The source is asked for a given instant; without an event manager it returns an empty list,
  // which reads as no active event.
  CPlayerInfo::SetGameEventSource([](CGameServer::Instant at) {
    CGameEventManager* events = CGlobalManager::GameEvent();
    return events ? events->GetGameEventActive(at) : std::vector<std::shared_ptr<GameEvent>>();
  });
}
