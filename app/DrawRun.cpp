/*
 * Drives one draw through the client's own UI as a state machine: Frame, called once a frame,
 * looks at the current step, and either returns to look again next frame, presses something, or
 * moves on. The path is lobby, lottery page, reveal, results, optionally one detail, exit button,
 * lobby. Steps change through Go, which restarts the frame count that the timeouts, pauses and tap
 * rhythm are measured by. Pages and scenes are looked up afresh on each call and not kept, since
 * they come and go between frames. Problems end in Fail, after which Frame does nothing more.
 */
#include "app/DrawRun.h"

#include <utility>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "engine/scene/SceneManager.h"
#include "engine/object/GameObject.h"
#include "lobby/CUI_URL.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "lobby/lottery/CGachaManager.h"
#include "lobby/lottery/CL_LotteryPage.h"
#include "net/GachaData.h"
#include "lobby/lottery/scene/CLotterySceneManager.h"
#include "lobby/lottery/scene/CLotteryScene_WeaponItem.h"
#include "lobby/lottery/scene/CLotteryScene_Unit_ItemList.h"
#include "lobby/units/CL_UnitDetailBox.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "engine/ui/PointerEventData.h"
#include "lobby/lottery/scene/QvCharacterLotteryMasterController.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayer.h"
#include "lobby/lottery/scene/QvWeaponLotteryMasterController.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

// Asked by the first step and the last one. A missing manager, a scene still loading or another
// current page all answer false, which the callers take as "ask again next frame", not as an
// error.
bool DrawRunLobbyReady() {
  CLobbyManager* lobby = CLobbyManager::Instance();
  CGlobalManager::CLobbyScene* scene = CGlobalManager::Lobby();
  return lobby && lobby->Ready() && scene && !scene->IsLoading() && CGlobalManager::IsInstanceExist() &&
         CGlobalManager::Instance()->page == CGlobalManager::Page::Lobby;
}

}  // namespace

// Step changes belong here: a step_ set without clearing frames_ would hand the new step the old
// one's used-up budget and pauses. The first Frame of the new step then sees frames_ at 1.
void DrawRun::Go(EStep step) {
  step_ = step;
  frames_ = 0;
}

namespace {

// The shown lottery page, once its pools are loaded and its draw buttons laid out.
CL_LotteryPage* DrawRunPage() {
  // Null means "not yet" to the caller, which polls again. A page that is reloading or has no
  // button views is passed over, because the button lookup needs those views.
  for (CL_LotteryPage* page : engine::GameObject::FindObjectsOfType<CL_LotteryPage>(false))
    if (page && page->gameObject()->activeInHierarchy() && !page->Reloading() && !page->lotteryButtonViews.empty())
      return page;
  return nullptr;
}

// The open cost box's yes button (the page asks before it spends a ticket or buys one).
IUI_Button* DrawRunCostBoxYes() {
  // Searches from the root of the UI utility's hierarchy, so the box is found wherever it hangs
  // below it. A box that is dismissed or cannot be pressed yet counts as no box.
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!ui) return nullptr;
  for (CUI_CostBox* box : ui->transform()->root()->gameObject()->GetComponentsInChildren<CUI_CostBox>(false))
    if (box && !box->isDismissed() && box->canPress() && box->Yes && box->Yes->gameObject()->activeInHierarchy())
      return box->Yes.Get();
  return nullptr;
}

}  // namespace

// Shared way out of ShowResults and ShowDetail. The exit button depends on the kind of draw:
// outcomeType 1 has the weapon side's button, any other value the character side's. With no scene
// or no button the run fails here, so callers just return afterwards.
void DrawRun::Leave() {
  CLotterySceneManager* scene = CLotterySceneManager::Instance();
  CUI_UGUIButton* exit = scene ? (scene->param.LotteryButtonData.outcomeType == 1 ? scene->Weapon.ExitBtn.Get()
                                                                                   : scene->Character.ExitBtn.Get())
                               : nullptr;
  if (!exit) {
    Fail("the lottery scene has no exit button");
    return;
  }
  CLog::Info("Draw: leaving the results", "DrawRun");
  exit->CallOnPressed();
  Go(EStep::BackToLobby);
}

// Only logs and sets the step; it does not stop the caller, so each call in Frame is followed by a
// return. Otherwise a later Go could overwrite Failed.
void DrawRun::Fail(const std::string& why) {
  CLog::Error("Draw: failed: " + why, "DrawRun");
  Go(EStep::Failed);
}

void DrawRun::Frame() {
  // Lets the caller keep calling after the end, and keeps Done and Failed from indexing the six
  // names below.
  if (Finished()) return;
  // Counts before comparing: with stepFrames at 3000, calls 1 to 3000 work and call 3001 fails.
  if (++frames_ > options_.stepFrames) {
    // Indexed by the value of EStep, so the order must match the enum; a new step before Done
    // needs its name at the same place.
    static const char* const names[] = {"waiting for the lobby", "waiting for the lottery page", "waiting for the results", "showing the results",
                                        "showing a detail", "going back to the lobby"};
    Fail(std::string(names[static_cast<int32_t>(step_)]) + " did not end within " + std::to_string(options_.stepFrames) +
         " frames");
    return;
  }
  switch (step_) {
    case EStep::WaitLobby: {
      if (!DrawRunLobbyReady()) return;
      CLog::Info("Draw: opening Lobby/Lottery at the pool " + options_.poolId, "DrawRun");
      // The pool travels as a page parameter. WaitPage compares the tab that actually opened with
      // it before anything is pressed.
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      cson->SetString("LotteryPoolId", options_.poolId);
      CUI_URL::Go("Lobby/Lottery", cson);
      Go(EStep::WaitPage);
      return;
    }
    case EStep::WaitPage: {
      CL_LotteryPage* page = DrawRunPage();
      if (!page) return;
      const int32_t tab = page->CurrentTab();
      // An index outside the lists is treated as a page still settling, so the step waits for it
      // within its frame budget.
      if (tab < 0 || tab >= static_cast<int32_t>(page->lotteryButtonDataLists.size())) return;
      const auto& pool = page->lotteryButtonDataLists[tab];
      // Fails at once instead of waiting, so that no draw is paid for in another pool.
      if (pool.poolId != options_.poolId) {
        Fail("the lottery page opened at the pool " + pool.poolId + ", not " + options_.poolId);
        return;
      }
      // The page is looked at for a moment once its buttons show, as a player would.
      if (++pageShownFrames_ < 30) return;
      // Takes the first button whose amount equals options_.draws, so despite the name it may be
      // the draw of ten. It stays -1 if none matches. The index serves both the data list and the
      // views, which therefore have to run in the same order; it is checked against each size.
      int32_t single = -1;
      for (size_t i = 0; i < pool.lotteryButtons.size() && single < 0; ++i)
        if (pool.lotteryButtons[i].outcomeAmount == options_.draws) single = static_cast<int32_t>(i);
      engine::GameObject* view =
          single >= 0 && single < static_cast<int32_t>(page->lotteryButtonViews.size()) ? page->lotteryButtonViews[single].Get() : nullptr;
      CUI_UGUIButton* button = view ? view->GetComponent<CUI_UGUIButton>() : nullptr;
      if (!button || !view->activeInHierarchy()) {
        Fail("the pool " + options_.poolId + " shows no button for a draw of " + std::to_string(options_.draws));
        return;
      }
      const CL_LotteryPage::LotteryButtonData& r = pool.lotteryButtons[single];
      CLog::Info("Draw: pressing the draw of " + std::to_string(r.outcomeAmount) + " of " + options_.poolId + " (" +
                     std::to_string(r.costAmount) + " " + r.costItemId +
                     (page->IsFreePress(tab, single) ? ", free today" : "") + ")",
                 "DrawRun");
      button->CallOnPressed();
      Go(EStep::WaitResults);
      return;
    }
    case EStep::WaitResults: {
      // The box is looked for only until it has been confirmed, so Yes is pressed at most once in
      // a run. A box open earlier than frame 30 of the step is left standing until then.
      if (IUI_Button* yes = costConfirmed_ ? nullptr : DrawRunCostBoxYes(); yes && frames_ >= 30) {
        CLog::Info("Draw: the cost is confirmed", "DrawRun");
        costConfirmed_ = true;
        yes->CallOnPressed();
      }
      // A refused draw (no tickets and nothing to buy them with, no draws left) says why in a box.
      if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
        for (CUI_MessageBox* box : ui->OpenBoxes())
          if (box) {
            // The first open message box ends the run, whatever it is about; its text becomes the
            // reason.
            Fail("the draw was refused: " + box->MessageText());
            return;
          }
      // Null until the lottery scene exists; the lookups below turn that into "nothing to tap",
      // and the step goes on waiting.
      CLotterySceneManager* scene = CLotterySceneManager::Instance();
      // The unit reveal waits for taps: the lever, then each sheet, as a player gives them.
      if (QvCharacterLotteryMasterController* reveal = scene ? scene->Character.Reveal.Get() : nullptr;
          reveal && reveal->isWaitingForUserClick && reveal->fullScreenClickReceiver && frames_ % 30 == 0) {
        // Taps fall on frames 30, 60, 90 and so on of the step, and only while the reveal asks for
        // one.
        CLog::Info("Draw: tapping the unit reveal (" + std::to_string(reveal->Ejected()) + " sheets out, " +
                       std::to_string(reveal->currentCharPlayIndex) + " opened)",
                   "DrawRun");
        reveal->fullScreenClickReceiver->CallOnPressed();
      }
      // The weapon show waits for a tap before each hammer strike.
      if (QvWeaponLotteryMasterController* show = scene ? scene->Weapon.Reveal.Get() : nullptr;
          show && show->isWaitingForUserClick && show->fullScreenClickReceiver && frames_ % 30 == 0) {
        CLog::Info("Draw: tapping the weapon show (" + std::to_string(show->WeaponsDone()) + " weapons done, " +
                       std::to_string(show->Strikes()) + " strikes)",
                   "DrawRun");
        show->fullScreenClickReceiver->CallOnPressed();
      }
      // A rare weapon's card stays until a press anywhere on the screen.
      if (revealPressed_) {
        // Lets go one frame after the press, so the button is down for a frame in between and the
        // input sees a press and a release, not both at once.
        engine::InputSystem::mouse().Release("leftButton");
        revealPressed_ = false;
      } else if (QvWeaponLotteryMasterController* show = scene ? scene->Weapon.Reveal.Get() : nullptr;
                 show && show->weaponCreateAnimationPlayer && show->weaponCreateAnimationPlayer->IsWaitingForTap() &&
                 ++cardShownFrames_ >= 60) {
        // The card is looked at for a second before the press, as a player would.
        cardShownFrames_ = 0;
        CLog::Info("Draw: tapping the weapon's card", "DrawRun");
        engine::InputSystem::mouse().Press("leftButton");
        revealPressed_ = true;
      }
      // The new-unit presentation waits for a tap at each of its steps.
      if (Qv_GetNewCharPrefabMasterController* shown = Qv_GetNewCharPrefabMasterController::Instance();
          shown && shown->isRunning && shown->blockClickToRealUI && !shown->blockClickToRealUI->activeSelf() &&
          shown->clickableBGDarkenAsButton && frames_ % 30 == 15) {
        // Remainder 15 puts these taps on frames 15, 45, 75, never on the same frame as the reveal
        // taps above.
        CLog::Info("Draw: tapping the new-unit presentation of " + shown->charIDCache, "DrawRun");
        shown->clickableBGDarkenAsButton->CallOnPressed();
      }
      // Comes after all the taps, so they are offered on each frame until the results show.
      if (!scene || !scene->ResultsShown()) return;
      std::string drawn;
      // Units and items share one list, and the separator is added only once something is in it: a
      // new A and a known B read "A (new), B".
      for (const auto& u : scene->param.Units) drawn += (drawn.empty() ? "" : ", ") + u.UnitId + (u.IsNew ? " (new)" : "");
      for (const auto& w : scene->param.Items) drawn += (drawn.empty() ? "" : ", ") + w.ItemId + (w.NewItem ? " (new)" : "");
      CLog::Info("Draw: the reveal ended; the results show " + (drawn.empty() ? std::string("nothing") : drawn), "DrawRun");
      Go(EStep::ShowResults);
      return;
    }
    case EStep::ShowResults: {
      // Must not exceed stepFrames, or the timeout at the top of Frame fires first. The same holds
      // for detailFrames.
      if (frames_ < options_.resultFrames) return;
      CLotterySceneManager* scene = CLotterySceneManager::Instance();
      if (!scene) {
        Fail("the lottery scene went away before its exit");
        return;
      }
      // A weapon's card is pressed as a player would, to read what it does.
      if (scene->param.LotteryButtonData.outcomeType == 1 && !scene->Weapon.UnitsItems.empty())
        if (CLotteryScene_WeaponItem* card = scene->Weapon.UnitsItems.front().Get(); card && !card->ActionId().empty()) {
          engine::PointerEventData press;
          card->OnPointerDown(press);
          CL_WeaponInventoryPage* page = scene->Weapon.WeaponInventoryPage.Get();
          // Checked right after the press, so the detail has to open within the call itself.
          if (!page || !page->DetailShown()) {
            Fail("the weapon card " + card->ActionId() + " opened no detail");
            return;
          }
          CLog::Info("Draw: the detail of " + card->ActionId() + " shows over the results", "DrawRun");
          Go(EStep::ShowDetail);
          return;
        }
      // A unit's thumbnail opens its detail once the results have settled.
      if (scene->param.LotteryButtonData.outcomeType != 1 && scene->Character.ItemList &&
          scene->Character.ItemList->ItemCount() > 0 && scene->Character.UnitDetailBox) {
        // Waits rather than fails: the thumbnail takes presses only once this flag is set.
        if (!scene->Character.unitThumbBtnEnabled) return;
        CLotteryScene_Unit_ItemListItem* item = scene->Character.ItemList->Items().front().Get();
        if (item && item->UnitThumbBtn) {
          item->UnitThumbBtn->CallOnPressed();
          if (!scene->Character.UnitDetailBox->gameObject()->activeSelf()) {
            Fail("the thumbnail of " + item->Data().unitId + " opened no detail");
            return;
          }
          CLog::Info("Draw: the unit detail of " + item->Data().unitId + " shows over the results", "DrawRun");
          Go(EStep::ShowDetail);
          return;
        }
      }
      // Reached when there is no card or thumbnail to open; the run then skips ShowDetail without
      // failing.
      Leave();
      return;
    }
    case EStep::ShowDetail: {
      if (frames_ < options_.detailFrames) return;
      CLotterySceneManager* scene = CLotterySceneManager::Instance();
      // Also false when the scene is gone; button then stays null and the run fails below.
      const bool weapon = scene && scene->param.LotteryButtonData.outcomeType == 1;
      IUI_Button* button = nullptr;
      if (weapon) {
        CL_WeaponInventoryPage* page = scene->Weapon.WeaponInventoryPage.Get();
        engine::Transform* close = page ? page->transform()->Find("Detail/FullScreenBtn") : nullptr;
        button = close ? close->gameObject()->GetComponent<CUI_UGUIButton>() : nullptr;
      } else if (scene && scene->Character.UnitDetailBox) {
        // The detail's title bar carries the button back to the results.
        button = scene->Character.TopMenuBackButton.Get();
      }
      // Guards the lines after it too: a button was found only if the scene and its weapon page or
      // unit detail box exist, so these can be read without further checks.
      if (!button) {
        Fail("the detail has no close button");
        return;
      }
      button->CallOnPressed();
      // Read straight after the press: a close that took effect only on a later frame would count
      // as not closed.
      const bool open = weapon ? scene->Weapon.WeaponInventoryPage->DetailShown()
                               : scene->Character.UnitDetailBox->gameObject()->activeSelf();
      if (open) {
        Fail("the detail did not close");
        return;
      }
      CLog::Info("Draw: the detail closed", "DrawRun");
      Leave();
      return;
    }
    case EStep::BackToLobby:
      if (!DrawRunLobbyReady()) return;
      CLog::Info("Draw: back in the lobby", "DrawRun");
      Go(EStep::Done);
      return;
    default:
      return;
  }
}
