/*
 * Lets the player pick a unit for an explore work and then dispatches it. Go reads the scheme id,
 * shows the page and starts BuildPage, which sets up the shared CUnitSelectPage with its filters
 * and callbacks and places it on this page. A pick in that list starts SendWork, which carries
 * only the scheme id and the unit's inventory id and so does not depend on the page. Both
 * coroutines wait over many frames, so they look up pages, units and managers again after a wait.
 */
#include "lobby/stages/CL_StageSelect_Explore_SelectUnitPage.h"

#include <chrono>
#include <optional>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CDatabase.h"
#include "data/RecipeTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/units/CL_UnitStaminaRefill.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CBranch.h"
#include "player/CPlayerInfo_CBranch.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "services/device/CNotificationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_Explore_SelectUnitPage);

namespace {
using SelectUnitAnswer = std::shared_ptr<std::optional<bool>>;

// Asks a YES/NO question; the answer is filled in once the player taps (NO without a box).
SelectUnitAnswer SelectUnitAsk(const std::string& text) {
  // An empty optional means the player has not tapped yet. Callers yield while *answer is empty
  // and then read **answer; the shared pointer lets the box callback and the waiting coroutine
  // hold the same slot.
  auto answer = std::make_shared<std::optional<bool>>();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // When no box opens, no callback will ever fill the answer, so it is set here; otherwise the
  // callers' wait loops would not end.
  if (!ui || !ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO, {},
                             [answer](CUI_MessageBox* box, CUI_MessageBox::Result r) {
                               *answer = r == CUI_MessageBox::Result::YES;
                               if (box) box->Dismiss();
                             }))
    *answer = false;
  return answer;
}

std::string SelectUnitText(const std::string& key) {
  return CLocalizationManager::GetString("Lobby.StageSelect.Explore." + key);
}

// The device's local time, which a notification's delivery time is written in.
CTime::LocalDateTime SelectUnitDeviceNow() {
  const int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The clock counts from UTC and the offset is looked up for that same instant: with an offset of
  // two hours, 10:00 UTC becomes 12:00.
  return CTime::LocalDateTime(std::chrono::milliseconds(ms) + CTime::LocalOffsetAt(ms));
}

bool SelectUnitInAnyTeam(const std::string& invId) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Without player or formation data the unit counts as being in no team, so SendWork skips its
  // question.
  if (!player || !player->TeamFormation()) return false;
  for (const auto& team : player->TeamFormation()->GetAllTeam())
    if (team)
      for (const auto& place : team->Units)
        if (place && place->UnitInvId == invId) return true;
  return false;
}
}  // namespace

void CL_StageSelect_Explore_SelectUnitPage::Bind() {
  // Awake and Show both call this, in whichever order they come; only the first call looks up the
  // view.
  if (bound_) return;
  bound_ = true;
  TemplateViews::BindObject(UnitSelectTrs, transform(), "UnitSelectTrs");
}

engine::IEnumerator CL_StageSelect_Explore_SelectUnitPage::SetUp() { co_return; }

void CL_StageSelect_Explore_SelectUnitPage::Show(bool show, bool animated) {
  Bind();
  gameObject()->SetActive(show);
  // Hiding the page takes the shared list down with it. Showing the page leaves the list alone,
  // because BuildPage shows it only once it has been set up and placed.
  if (!show)
    if (CUnitSelectPage* list = CUnitSelectPage::Instance()) list->Show(false, animated);
}

void CL_StageSelect_Explore_SelectUnitPage::Go(const std::string& parent, const std::string& url,
                                               std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  URLParam param;
  // Without a cson the defaults of URLParam stand: DEFAULT_SCHEME and no animation. The next check
  // also replaces an id that was passed in empty.
  if (cson) CSON::ToObject(*cson, param);
  if (param.WorkSchemeId.empty()) param.WorkSchemeId = DEFAULT_SCHEME;
  workSchemeId_ = param.WorkSchemeId;
  // The page has to be active before BuildPage gets to its end, where an inactive page makes it
  // stop without showing the list.
  Show(true, param.Animated);
  auto task = BuildPage(param.WorkSchemeId, param.Animated);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(std::move(task));
  else
    StartCoroutine(std::move(task));
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(SelectUnitText("Explore"));
}

// The id is taken by value because the coroutine outlives the local param in Go. The self
// reference is there for the same reason: the page may be gone after a yield.
engine::IEnumerator CL_StageSelect_Explore_SelectUnitPage::BuildPage(std::string workSchemeId, bool anim) {
  engine::Ref<CL_StageSelect_Explore_SelectUnitPage> self(this);
  auto scheme = CDatabase::Branch().GetWorkSchemeData(workSchemeId);
  // A missing scheme does not stop the build. The filter below then rejects every unit, and the
  // list opens empty.
  if (!scheme) CLog::Error("Unit selection: no work scheme " + workSchemeId);
  CUnitSelectPage::SetUpParam param;
  param.showEmpty = false;
  param.teamIndex = -1;
  param.ShouldCheckExploreFlag = true;
  param.FilterFunc = [scheme](const CUnitSelectPage::UnitInventoryData& d) {
    return scheme && d.HasUnitInvData() && scheme->FitUnitRequirement(d.InvId());
  };
  param.UnitEnableFunc = [](const CUnitSelectPage::UnitInventoryData& d) {
    return d.ExploreMode() == CPlayerInfo::CUnitInventory::Unit::EExploreMode::Off;
  };
  // The team index passed in is ignored: the flag marks a unit that is in any team, the same test
  // that makes SendWork ask its first question.
  param.UnitShouldShowInTeamFlagFunc = [](int32_t, const CUnitSelectPage::UnitInventoryData& d) {
    return SelectUnitInAnyTeam(d.InvId());
  };
  // Captures the scheme id and not the page. The picked record is resolved through its unit id to
  // the inventory unit, whose InvId is what SendWork and the request work with.
  param.onUnitSelectItemSelected = [workSchemeId](CUnitSelectPage*, std::shared_ptr<CB_UnitData> picked) {
    if (!picked) return;
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    auto unit = player ? player->UnitInventory()->GetUnitByUnitId(picked->m_id, true) : nullptr;
    if (!unit) return;
    auto task = SendWork(workSchemeId, unit->InvId());
    // Run on the global manager because SendWork itself leaves this page on success and must still
    // schedule the reminder afterwards.
    if (CGlobalManager* g = CGlobalManager::Instance()) g->StartCoroutine(std::move(task));
  };
  param.blockInput = true;
  param.showBackground = true;

  // Only the first use pays for creating the list, under a loading box; later visits go straight
  // to SetUp.
  if (!CUnitSelectPage::IsInstanceExist()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    co_yield engine::WaitForSeconds(0.15f);
    auto create = CUnitSelectPage::CreateInstance();
    co_yield create;
    co_yield engine::WaitForSeconds(0.15f);
    if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
  }
  CUnitSelectPage* list = CUnitSelectPage::Instance();
  if (!list || !self) co_return;
  auto setUp = list->SetUp(std::move(param));
  co_yield setUp;
  co_yield nullptr;
  // Both are fetched again after the yields. If the player left the page in the meantime it is
  // inactive, and the list must not appear over whatever is open now.
  list = CUnitSelectPage::Instance();
  CL_StageSelect_Explore_SelectUnitPage* page = self.Get();
  if (!list || !page || !page->gameObject()->activeInHierarchy()) co_return;
  engine::Transform* at = page->UnitSelectTrs ? page->UnitSelectTrs->transform() : page->transform();
  // Moved before it is shown, so the shared list does not appear at the place of its last use.
  list->transform()->position(at->position());
  list->Show(true, anim);
}

// Settles one obstacle after another and then sends the request. NO to the team question or to the
// previous work question ends the dispatch, while NO to the refill goes on. Each wait yields frame
// by frame until the answer is filled.
engine::IEnumerator CL_StageSelect_Explore_SelectUnitPage::SendWork(std::string workSchemeId, std::string unitInvId) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto scheme = CDatabase::Branch().GetWorkSchemeData(workSchemeId);
  if (!player || !scheme) {
    CLog::Error("Explore dispatch: no player or no work scheme " + workSchemeId);
    co_return;
  }

  // A unit in a team leaves it: asked once, whatever the number of teams holding it.
  if (SelectUnitInAnyTeam(unitInvId)) {
    auto unit = player->UnitInventory()->GetUnitByInvId(unitInvId);
    // The inventory id stands in for the name when the unit is not found; the missing unit itself
    // is reported by the check after the question.
    const std::string name = unit ? CB_Database_UnitData::GetUnitName(unit->UnitId) : unitInvId;
    auto answer = SelectUnitAsk(
        CLocalizationManager::GetFormattedString("Lobby.StageSelect.Explore.Mess_ConfirmLeftTeam", {name}));
    while (!*answer) co_yield nullptr;
    if (!**answer) co_return;
  }

  // Looked up only now, since the inventory may have changed while the question was open.
  auto unit = player->UnitInventory()->GetUnitByInvId(unitInvId);
  if (!unit) {
    CLog::Error("Explore dispatch: no unit " + unitInvId);
    co_return;
  }

  // A unit out on a work of any base: collect an ended one, call back a running one.
  if (unit->ExploreMode() == CPlayerInfo::CUnitInventory::Unit::EExploreMode::On)
    if (auto running = player->Branch()->GetWorkSchemeDataByUnit(unitInvId)) {
      // Read once, so that the question and the action agree: a work that ends while the box is
      // open is still cancelled, as the text announced.
      const bool ended = running->IsEnded();
      auto answer = SelectUnitAsk(SelectUnitText(ended ? "Mess_ExploringEndWarning" : "Mess_ExploringWarning"));
      while (!*answer) co_yield nullptr;
      if (!**answer) co_return;
      // Stays false unless the callback reports success, so a failed collect or cancel stops the
      // dispatch before the unit is sent out again.
      auto ok = std::make_shared<bool>(false);
      if (ended) {
        auto task = running->Collect(true, [ok](bool success, const CPlayerInfo::CBranch::Items&) { *ok = success; });
        co_yield task;
      } else {
        auto task = running->Cancel(true, [ok](bool success) { *ok = success; });
        co_yield task;
      }
      if (!*ok) co_return;
    }

  // Too tired: YES offers the refill (its cancel ends the dispatch); NO sends anyway and lets the
  // server decide.
  unit = player->UnitInventory()->GetUnitByInvId(unitInvId);
  // Compared after the collect or cancel, on a fresh record. Stamina equal to the cost is enough:
  // with a cost of 5, a unit at 4 gets the question and a unit at 5 does not.
  if (unit && unit->Stamina() < scheme->Stamina) {
    auto answer = SelectUnitAsk(SelectUnitText("Mess_CanNotResend"));
    while (!*answer) co_yield nullptr;
    if (**answer) {
      if (!CL_UnitStaminaRefill::IsInstanceExist()) {
        CUI_Utility* ui = CGlobalManager::UIUtility();
        const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
        auto create = CL_UnitStaminaRefill::CreateInstance();
        co_yield create;
        if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
      }
      engine::Ref<CL_UnitStaminaRefill> refill(CL_UnitStaminaRefill::Instance());
      if (!refill) {
        CLog::Warn("Explore dispatch: the stamina refill page could not be made");
        co_return;
      }
      // Filled by either callback below. A submit that reports false ends the dispatch just as a
      // cancel does.
      auto submitted = std::make_shared<std::optional<bool>>();
      CL_UnitStaminaRefill::Param param;
      param.UnitInvIds = {unitInvId};
      param.UnitRefillCount = {1};
      param.OnSubmitCallback = [submitted](CL_UnitStaminaRefill* page, bool submit) {
        if (page) page->Show(false, true);
        *submitted = submit;
      };
      param.OnCancelCallback = [submitted](CL_UnitStaminaRefill* page) {
        if (page) page->Show(false, true);
        *submitted = false;
      };
      auto setUp = refill->Setup(std::move(param));
      co_yield setUp;
      if (CL_UnitStaminaRefill* p = refill.Get()) p->Show(true, true);
      while (!*submitted) {
        // If the refill page is destroyed while open, neither callback will come, so the wait has
        // to end here.
        if (!refill) co_return;
        co_yield nullptr;
      }
      if (!**submitted) co_return;
    }
  }

  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CGameServer* server = CGlobalManager::GameServer();
  // Stays null without a server or its branch part; the check below then reports ERROR_NETWORK
  // instead of an error code from the request.
  auto request = server && server->Branch() ? server->Branch()->API_Send() : nullptr;
  if (request) {
    auto task = request->Request(workSchemeId, unitInvId);
    co_yield server->StartCoroutine(std::move(task));
  }
  if (!request || request->isError()) {
    if (CUI_Utility* u = CGlobalManager::UIUtility()) u->MessageBoxErrorCode(request ? request->err : "ERROR_NETWORK");
  } else {
    if (CLobbyManager* lobby = CLobbyManager::Instance()) {
      // Two steps back: from the unit selection to the work list, and from there to the base.
      lobby->UrlBack();
      lobby->UrlBack();
    }
    // A time text that does not parse counts as zero, which sets the reminder for the present
    // moment.
    const auto duration = RecipeTime::Parse(scheme->Time.str()).value_or(std::chrono::milliseconds(0));
    std::optional<int32_t> id;
    if (CNotificationManager* n = CGlobalManager::Notification())
      id = n->SendNotification(
          CLocalizationManager::GetFormattedString("Lobby.StageSelect.Explore.FinishNotificationTitleFormat",
                                                   {scheme->Name()}),
          SelectUnitText("FinishNotificationBody"), SelectUnitDeviceNow() + duration, std::nullopt, true,
          CNotificationManager::BranchReminderChannelId, "Branch", "", "");
    // Stored per unit under REMINDER_GROUP. The entry is written even when no notification was
    // scheduled, so that the id of an earlier dispatch does not linger.
    CPlayerPrefs::SetPlayerPrefs(REMINDER_GROUP, unitInvId, id ? std::to_string(*id) : std::string());
  }
  // Reached on success and on error alike. An early co_return added after the box is opened would
  // leave it on screen.
  if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
}
