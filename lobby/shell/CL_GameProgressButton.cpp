/*
 * Lets a button press set one progress flag for a player who owns another, then run the progress
 * check. The press and the static entry point both end in SetFlagTask, but only the press also
 * requires that the flag to set is not owned yet. The task runs on CB_Coroutine rather than on
 * this component and uses no instance fields, so it does not depend on the button that started it.
 */
#include "lobby/shell/CL_GameProgressButton.h"

#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ComponentRegistry.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_GameProgressButton);

namespace {

int32_t FlagCount(const std::string& flag) {
  return CPlayerInfo::CurrentInventory().ItemCount(flag, CPlayerInfo::CInventory::EItemType::flag,
                                                   CPlayerInfo::CInventory::EInventoryType::REGULAR);
}

}  // namespace

void CL_GameProgressButton::Start() {
  if (IUI_Button* b = Button.Get()) pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) { OnPressed(); });
}

void CL_GameProgressButton::OnDestroy() {
  if (IUI_Button* b = Button.Get()) b->OnPressed.Remove(pressSubscription_);
}

// Looks at the first flag only: a player who already owns setFlag still gets a new task and true.
bool CL_GameProgressButton::DoGameProgress(const std::string& whenFlagExist, const std::string& setFlag) {
  if (!CPlayerInfo::CurrentInventory().ItemExist(whenFlagExist, CPlayerInfo::CInventory::EItemType::flag,
                                                 CPlayerInfo::CInventory::EInventoryType::REGULAR))
    return false;
  CB_Coroutine::StartNewCoroutine(SetFlagTask(setFlag));
  return true;
}

void CL_GameProgressButton::OnPressed() {
  if (FlagCount(WhenFlagExist) > 0 && FlagCount(SetFlag) < 1) CB_Coroutine::StartNewCoroutine(SetFlagTask(SetFlag));
}

// The flag is taken by value because the coroutine outlives the call; a reference could dangle
// after the first wait.
engine::IEnumerator CL_GameProgressButton::SetFlagTask(std::string flag) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box;
  if (ui) box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  if (CGameProgressManager* progress = CGlobalManager::GameProgress()) {
    co_yield progress->SetFlag(flag, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX);
    // Each manager is looked up again after a wait, since a pointer fetched before it may no
    // longer be valid.
    if ((progress = CGlobalManager::GameProgress())) {
      std::function<void()> none = [] {};
      co_yield progress->CheckFlag(none, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX);
    }
  }
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
}
