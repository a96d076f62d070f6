// The stage detail's skip: whether the shown stage can be skipped, the day's counters, the choice
// of what to pay, the request, and the presentation of what the server granted.
#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/CAssetResolver.h"
#include "core/app/CGlobalManager.h"
#include "battle/core/targets/IStageTarget.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/stages/CL_StageSelect_StageDetail.h"
#include "lobby/team/CL_UserLevelUpPage.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "publish/kits/CPublishManager.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/presentations/CL_StageQuickClearFullScreenUGUIMasterPrefabController.h"

namespace {
using Inventory = CPlayerInfo::CInventory;
using ESkipType = CGameServer::CStage::ESkipType;
using EMode = CPublishKitData::EStageSkipMode;

// The flag sits in the daily inventory, and its quantity is the number of skips used today.
// SkipCountToday reads it, and both the refusal and the paid panel's limit depend on it.
constexpr const char* kSkipCountFlag = "_Flag_SkipStage_Count";
// How long the reward presentations may take before the skip goes on without them.
constexpr float kPresentationBoundSeconds = 60.0f;

std::string Lz(const char* key) { return CLocalizationManager::GetString({"Lobby", "StageSelect", key}); }
std::string LzFormat(const char* key, std::vector<CompositeFormat::Value> args) {
  return CompositeFormat::FormatLenient(Lz(key), args);
}
void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (engine::Text* x = t.Get()) x->text(text);
}
// An absent item and a negative quantity both come back as 0, so callers can compare and take
// minimums without further checks.
int32_t TicketsHeld() {
  auto item = CPlayerInfo::CurrentInventory().GetAItemByItemId(CL_StageSelect_StageDetail_SkipOption::kSkipTicket,
                                                              Inventory::EItemType::item, Inventory::EInventoryType::REGULAR);
  return item ? std::max(0, item->Quantity) : 0;
}
// The pointer is borrowed from the player's data and is null without a player or an account. Fetch
// it again after a wait instead of keeping it, as ChooseWithStamina does on each pass of its loop.
CPlayerInfo::CAccountInfo_Self* Account() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player ? player->AccountInfo().get() : nullptr;
}
// Whether the player holds every crown of the stage's valid extra targets.
bool AllCrownsHeld(const CB_ChapterStageData& stage) {
  // The crown number counts valid targets only, not positions in the list. With targets valid,
  // invalid, valid, the flags looked up are "_Star1" and "_Star2". A stage without a valid target
  // returns true and so passes.
  int32_t n = 0;
  for (const auto& record : stage.m_extraTarget) {
    if (!record || !IStageTarget::GetStageTarget(record)) continue;
    ++n;
    if (!CPlayerInfo::CurrentInventory().ItemExist(stage.m_id + "_Star" + std::to_string(n), Inventory::EItemType::flag,
                                                   Inventory::EInventoryType::REGULAR))
      return false;
  }
  return true;
}
// Plays the stage allows today; INT_MAX without a daily limit (below 1 counts as none).
int32_t PlaysLeftToday(const CB_ChapterStageData& stage) {
  // A limit of 3 with 1 clear today leaves 2. The result is not clamped, so callers test for below
  // 1 and not for exactly 0.
  const int32_t limit = stage.GetDailyLimit();
  return limit >= 1 ? limit - stage.TodayClearCount() : INT_MAX;
}
// Waits for a nullable answer, one frame at a time.
template <class T>
engine::IEnumerator WaitFor(std::shared_ptr<std::optional<T>> answer) {
  while (!answer->has_value()) co_yield nullptr;
}
// Waits for a flag, but no longer than the bound of unscaled time, then logs what it waited for.
engine::IEnumerator WaitBounded(std::shared_ptr<bool> done, const char* what) {
  // Unscaled time keeps a slowed or stopped game clock from stretching the bound. A flag that is
  // already set ends the wait without giving up a frame.
  const float until = engine::Time::unscaledTime() + kPresentationBoundSeconds;
  while (!*done) {
    if (engine::Time::unscaledTime() > until) {
      CLog::Error(std::string("the stage skip stopped waiting for ") + what, "StageDetail");
      co_return;
    }
    co_yield nullptr;
  }
}
// The type of a granted thing as its reply names it; an unknown name reads as an item.
Inventory::EItemType ItemTypeOf(const std::string& text) {
  // The reply carries the type as text, so it is compared with the enum names of these four types.
  // Any other type needs adding here, or it is shown as an item.
  for (auto type : {Inventory::EItemType::item, Inventory::EItemType::unit, Inventory::EItemType::weapon, Inventory::EItemType::flag})
    if (enumnames::NameOf(type).value_or("") == text) return type;
  return Inventory::EItemType::item;
}
// The daily event keys that the skipped plays cost, asked for with a cost box (a stage without a
// daily limit costs none); answer is false when the player declines.
engine::IEnumerator CheckDailyKeys(std::shared_ptr<CB_ChapterStageData> stage, int32_t plays, std::shared_ptr<bool> answer) {
  *answer = true;
  // The answer is already true at this point, so the early exits below let the skip go on. Only a
  // box closed with something other than YES turns it false.
  auto cost = stage->GetDailyCost(plays);
  if (!cost || cost->Costs.empty()) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;  // without boxes nothing can be confirmed: the server decides
  std::vector<CUI_CostBox::ItemConsume> lines;
  for (const auto& line : cost->Costs) lines.push_back({line.ItemId, line.Possession, line.Usage});
  // The slot is shared between this coroutine and the box's callback, so it stays alive whichever
  // of the two ends first.
  auto result = std::make_shared<std::optional<CUI_CostBox::Result>>();
  CUI_CostBox* box = ui->CostBox(
      cost->Message, lines,
      [result](CUI_CostBox* b, CUI_CostBox::Result r, int32_t) {
        *result = r;
        if (b) b->Dismiss();
      },
      1, Lz("ItemConsumeConfirm"), false, std::nullopt, false, std::string(CB_ChapterStageData::DAILY_EVENT_KEY_GOLD_PRODUCT),
      std::string(CB_ChapterStageData::DAILY_EVENT_KEY_GOLD));
  if (!box) co_return;
  co_yield WaitFor(result);
  *answer = **result == CUI_CostBox::Result::YES;
}
}  // namespace

// Without a publish manager, a kit or its data the mode falls back to DAILY_FREE, so callers
// always get a usable mode.
CPublishKitData::EStageSkipMode CL_StageSelect_StageDetail::StageSkipMode() {
  CPublishManager* publish = CGlobalManager::Publish();
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  return kit && kit->PublishKitData ? kit->PublishKitData->StageSkipMode : EMode::DAILY_FREE;
}

CL_StageSelect_StageDetail::SkipSettings CL_StageSelect_StageDetail::SkipSettingsNow() {
  // The struct's own initial values serve as defaults, both when the "SkipStage" block is absent
  // and when a single key in it is.
  SkipSettings s;
  auto settings = CGameSetting::Get();
  if (settings && settings->GameConstant && settings->GameConstant->ContainsKey("SkipStage"))
    if (auto skip = settings->GameConstant->GetObject("SkipStage")) {
      s.dailyFree = skip->GetInt("DailyFreeSkipCount", s.dailyFree);
      s.dailyMax = skip->GetInt("DailyMaxSkipCount", s.dailyMax);
    }
  return s;
}

// No flag in the daily inventory means that no skip has been counted today, so the result is 0.
int32_t CL_StageSelect_StageDetail::SkipCountToday() {
  auto flag = CPlayerInfo::CurrentInventory().GetAItemByItemId(kSkipCountFlag, Inventory::EItemType::flag,
                                                              Inventory::EInventoryType::DAILY);
  return flag ? flag->Quantity : 0;
}

// Returns a text key, or an empty string when the skip is allowed. The first failing test wins:
// the stage's own setting, then the crowns, then the day's count. With used 10 and dailyMax 10 the
// answer is "Mess_NoSkipCount" in DAILY_FREE, while in another mode the count is not looked at.
std::string CL_StageSelect_StageDetail::SkipRefusalKey(const CB_ChapterStageData& stage, CPublishKitData::EStageSkipMode mode,
                                                       int32_t used, int32_t dailyMax) {
  // A stage without parameters, or without this key, counts as skippable.
  if (stage.m_param && !stage.m_param->GetBoolean("Skippable", true)) return "Mess_StageCannotSkip";
  if (!AllCrownsHeld(stage)) return "Mess_NeedAllCrownToSkip";
  if (mode == EMode::DAILY_FREE && used >= dailyMax) return "Mess_NoSkipCount";
  return std::string();
}

std::string CL_StageSelect_StageDetail::SkipRefusal() {
  if (!_chapterStageData) return Lz("Mess_StageCannotSkip");
  const std::string key = SkipRefusalKey(*_chapterStageData, StageSkipMode(), SkipCountToday(), SkipSettingsNow().dailyMax);
  // The empty key is returned as it is, not looked up, because SetSkipStageInformation takes an
  // empty string to mean that the skip is allowed.
  return key.empty() ? key : Lz(key.c_str());
}

// Shows one of two texts on the same labels: the free skips left or, when there are none, the time
// until the next game day.
void CL_StageSelect_StageDetail::RefreshFreeSkipTexts() {
  std::string text;
  if (_freeSkipCountRemaining >= 1) {
    text = LzFormat("FreeSkipCountRemaining", {static_cast<int64_t>(_freeSkipCountRemaining)});
  } else {
    // Both times come from the server's clock, so a wrong device clock does not shift the
    // countdown. Once the day has turned, the difference goes negative and is held at 0.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(CGameServer::ServerNextGameDay() - CGameServer::ServerTime());
    const int64_t seconds = std::max<int64_t>(0, left.count());
    // 3725 seconds give 1, 2 and 5 for hours, minutes and seconds.
    text = LzFormat("FreeSkipCountTimeRecover", {seconds / 3600, (seconds / 60) % 60, seconds % 60});
  }
  for (auto& t : FreeSkipCountTexts) SetText(t, text);
}

void CL_StageSelect_StageDetail::SetSkipStageInformation() {
  Bind();
  const int32_t used = SkipCountToday();
  const SkipSettings settings = SkipSettingsNow();
  // This must be set before RefreshFreeSkipTexts, which reads it. It can go below 0 once paid
  // skips are counted too: 3 free and 5 used give -2, which is treated like 0.
  _freeSkipCountRemaining = settings.dailyFree - used;
  RefreshFreeSkipTexts();
  for (auto& t : TotalSkipCountTexts) SetText(t, LzFormat("SkipCount", {static_cast<int64_t>(used), static_cast<int64_t>(settings.dailyMax)}));
  const std::string refusal = SkipRefusal();
  // The same refusal text drives both buttons, so just one of the pair is active: the skip button
  // when it is empty, the greyed one otherwise.
  skipFailError = refusal;
  if (IUI_Button* b = skipBtn.Get()) b->gameObject()->SetActive(refusal.empty());
  if (IUI_Button* b = skipFailBtn.Get()) {
    b->gameObject()->SetActive(!refusal.empty());
    // The greyed button says why beside it, not only when pressed.
    if (engine::Transform* reason = b->transform()->Find("Reason"))
      if (auto* text = reason->gameObject()->GetComponent<engine::Text>()) text->text(refusal);
  }
}

// Only the countdown changes by itself, so the texts are refreshed here only when no free skip is
// left. One frame in seven is enough for a text that counts in seconds, and it spares formatting
// on the others.
void CL_StageSelect_StageDetail::Update() {
  if (_freeSkipCountRemaining < 1 && engine::Time::frameCount() % 7 == 3 && StageSkipMode() == EMode::DAILY_FREE)
    RefreshFreeSkipTexts();
}

void CL_StageSelect_StageDetail::OnSkipButton() {
  if (!_chapterStageData || skipRunning_) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  // The coroutine runs on the UI utility and not on this page, so closing the page does not stop a
  // skip whose request is already on its way. The ids are passed by value for the same reason.
  ui->StartCoroutine(SkipStage(_chapterStageData->m_id, _levelId));
}

// Offers the free skips while there are any, and the paid panel only after that, so one press
// never mixes the two. The choice is written only for an accepted amount of at least 1; on the
// other exits it stays untouched and SkipStage ends.
engine::IEnumerator CL_StageSelect_StageDetail::ChooseDailyFree(std::shared_ptr<CB_ChapterStageData> stage,
                                                                std::shared_ptr<SkipChoice> choice) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  const int32_t used = SkipCountToday();
  const SkipSettings settings = SkipSettingsNow();
  const int32_t freeLeft = settings.dailyFree - used;
  const int32_t playsLeft = PlaysLeftToday(*stage);
  if (playsLeft < 1) {
    ui->MessageBoxErrorCode("ERROR_DAILY_EVENT_COUNT_EXPIRED");
    co_return;
  }
  if (freeLeft >= 1) {
    auto answer = std::make_shared<std::optional<std::pair<CUI_CostBox::Result, int32_t>>>();
    // The amount is bounded by the free skips and by the stage's own daily limit: 3 free skips
    // with 2 plays left allow 2. Without a daily limit playsLeft is INT_MAX, so the free skips
    // alone decide.
    CUI_CostBox* box = ui->CostBox(LzFormat("Mess_SkipFree", {static_cast<int64_t>(freeLeft)}), {},
                                   [answer](CUI_CostBox* b, CUI_CostBox::Result r, int32_t amount) {
                                     *answer = std::pair{r, amount};
                                     if (b) b->Dismiss();
                                   },
                                   std::min(freeLeft, playsLeft), "");
    if (!box) co_return;
    co_yield WaitFor(answer);
    if ((*answer)->first == CUI_CostBox::Result::YES && (*answer)->second >= 1)
      *choice = SkipChoice{true, (*answer)->second, ESkipType::FREE};
    co_return;
  }
  CL_StageSelect_StageDetail_SkipOption* panel = SkipOption.Get();
  if (!panel) {
    CLog::Error("the stage detail has no paid-skip panel", "StageDetail");
    co_return;
  }
  // Paid skips share the daily maximum with the free ones. With dailyMax 10 and used 4 the slider
  // ends at 6, or at 2 if the stage allows only 2 more plays today.
  int32_t sliderMax = settings.dailyMax - used;
  if (stage->GetDailyLimit() > 0) sliderMax = std::min(sliderMax, playsLeft);
  auto answer = std::make_shared<std::optional<std::pair<ESkipType, int32_t>>>();
  panel->Select(CPlayerInfo::GetStageStamina(*stage), settings.dailyMax, used, sliderMax,
                [answer](CL_StageSelect_StageDetail_SkipOption* p, ESkipType type, int32_t count) {
                  *answer = std::pair{type, count};
                  // The panel does not hide itself on an answer, so it is done here, for Yes and
                  // No alike.
                  if (p) p->Show(false, true);
                });
  engine::Ref<CL_StageSelect_StageDetail_SkipOption> held(panel);
  // The panel goes with the page: a page destroyed meanwhile declines.
  while (!answer->has_value() && held) co_yield nullptr;
  // The loop also ends when the panel is destroyed, so the answer may still be missing. A count of
  // 0 is how the panel reports No.
  if (answer->has_value() && (*answer)->second > 0) *choice = SkipChoice{true, (*answer)->second, (*answer)->first};
}

// Pays with a ticket and stamina together, so both bound the count. Interface, account and stamina
// are read again on each pass, because a refill changes the stamina and the wait may outlast the
// pointers.
engine::IEnumerator CL_StageSelect_StageDetail::ChooseWithStamina(std::shared_ptr<CB_ChapterStageData> stage,
                                                                  std::shared_ptr<SkipChoice> choice) {
  const int32_t cost = CPlayerInfo::GetStageStamina(*stage);
  while (true) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    CPlayerInfo::CAccountInfo_Self* account = Account();
    if (!ui || !account) co_return;
    const int32_t stamina = account->Stamina();
    // Not even one play can be paid. A successful refill starts the loop over, and the new stamina
    // is tested again since one refill may not cover the cost; a failed or declined one ends the
    // choice.
    if (stamina < cost) {
      auto refilled = std::make_shared<std::optional<bool>>();
      account->StaminaRefill(Lz("Mess_SkipPaidWithStamina_NoStamina"), [refilled](bool ok) { *refilled = ok; });
      co_yield WaitFor(refilled);
      if (**refilled) continue;
      co_return;
    }
    const int32_t tickets = TicketsHeld();
    auto ticket = CPlayerInfo::CurrentInventory().GetAItemByItemId(CL_StageSelect_StageDetail_SkipOption::kSkipTicket,
                                                                  Inventory::EItemType::item, Inventory::EInventoryType::REGULAR);
    const std::vector<CUI_CostBox::ItemConsume> line{
        CUI_CostBox::ItemConsume::FromInvItem(ticket.get(), 1, CL_StageSelect_StageDetail_SkipOption::kSkipTicket)};
    auto answer = std::make_shared<std::optional<std::pair<CUI_CostBox::Result, int32_t>>>();
    auto hear = [answer](CUI_CostBox* b, CUI_CostBox::Result r, int32_t amount) {
      *answer = std::pair{r, amount};
      if (b) b->Dismiss();
    };
    // Without a ticket the box turns into an offer to visit the store. YES opens the store and the
    // choice still ends here with nothing chosen, so the player has to press skip again
    // afterwards.
    if (tickets < 1) {
      CUI_CostBox* box = ui->CostBox(CLocalizationManager::GetString({"Lobby", "Common", "ItemNotEnough_Confirm"}), line, hear, 1, "");
      if (!box) co_return;
      box->ignoreAmountCheck = true;
      co_yield WaitFor(answer);
      if ((*answer)->first == CUI_CostBox::Result::YES) {
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        cson->SetInt("MenuIndex", 3);
        CUI_URL::Go("Lobby/Store", cson);
      }
      co_return;
    }
    // A stage that costs no stamina is bounded by the tickets alone.
    const int32_t staminaPlays = cost > 0 ? stamina / cost : tickets;
    // The first number goes into the message, the second caps the amount that can be picked.
    // Without a daily limit, stamina 50, cost 10 and 3 tickets give shown 5 and upTo 3.
    int32_t shown = 0, upTo = 0;
    if (stage->GetDailyLimit() < 1) {
      shown = staminaPlays;
      upTo = std::min(staminaPlays, tickets);
    } else {
      // Clears beyond the limit count as 0 plays left. With limit 4, 1 clear and 8 tickets n is 3;
      // if the stamina pays for 2 plays, the message says 3 and the box allows 2.
      const int32_t n = std::min(std::max(stage->GetDailyLimit() - stage->TodayClearCount(), 0), tickets);
      if (n < 1) {
        ui->MessageBoxOk(CLocalizationManager::GetString(std::vector<std::string>{"_ErrorCode", "ERROR_DAILY_EVENT_COUNT_EXPIRED"}));
        co_return;
      }
      shown = n;
      upTo = std::min(staminaPlays, n);
    }
    CUI_CostBox* box = ui->CostBox(LzFormat("Mess_SkipPaidWithStamina", {static_cast<int64_t>(shown)}), line, hear, upTo, "");
    if (!box) co_return;
    co_yield WaitFor(answer);
    if ((*answer)->first == CUI_CostBox::Result::YES && (*answer)->second >= 1)
      *choice = SkipChoice{true, (*answer)->second, ESkipType::TICKET_WITH_STAMINA};
    co_return;
  }
}

// Runs a skip from the choice to the last presentation. The request goes out only after the amount
// and the daily keys are confirmed, and the page may be destroyed during any of the waits.
engine::IEnumerator CL_StageSelect_StageDetail::SkipStage(std::string chapterStageId, std::string levelId) {
  if (skipRunning_) co_return;
  // Skips are one at a time: a second press waits for nothing and sends nothing.
  struct Running {
    // A local struct has no page object to write to, so the flag is not tied to one page and
    // blocks skips started from another one too. The destructor clears it on every exit, including
    // when the coroutine is destroyed while it waits.
    Running() { skipRunning_ = true; }
    ~Running() { skipRunning_ = false; }
  } running;
  // After a wait the page must be reached through this reference, which yields null once the page
  // is destroyed.
  engine::Ref<CL_StageSelect_StageDetail> self(this);
  auto stage = CDatabase::Chapter().GetChapterStageData(chapterStageId);
  if (!stage) {
    CLog::Error("no stage to skip: " + chapterStageId, "StageDetail");
    co_return;
  }
  auto choice = std::make_shared<SkipChoice>();
  if (StageSkipMode() == EMode::DAILY_FREE)
    co_yield ChooseDailyFree(stage, choice);
  else
    co_yield ChooseWithStamina(stage, choice);
  if (!choice->go || choice->count < 1) co_return;

  {
    // The key cost depends on the number of plays, so it is asked for only once the count is
    // chosen. Declining ends the skip before anything is sent.
    auto keys = std::make_shared<bool>(true);
    co_yield CB_Coroutine::StartSeamlessCoroutine(CheckDailyKeys(stage, choice->count, keys));
    if (!*keys) co_return;
  }

  CUI_Utility* ui = CGlobalManager::UIUtility();
  CGameServer* server = CGlobalManager::GameServer();
  if (!ui || !server) co_return;
  // The box has to be dismissed on the error path and on the success path alike; a new exit
  // between here and there must do the same.
  std::optional<int32_t> box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  CPlayerInfo::CAccountInfo_Self* account = Account();
  // Taken before the request, because the comparison at the end needs the level from before the
  // rewards.
  const int32_t levelBefore = account ? account->PlayerLevel() : 0;
  auto request = server->Stage()->API_SkipStage2();
  CGameServer::CStage::CAPI_SkipStage2::RequestParam param;
  param.LevelId = levelId;
  param.ChapterStageId = chapterStageId;
  param.SkipType = choice->type;
  param.Count = choice->count;
  co_yield request->Request(std::move(param));
  ui = CGlobalManager::UIUtility();
  // A request without an error but also without a reply is treated as failed and reported as
  // "ERROR_UNKNOWN". The counters are still refreshed, so the page shows the player's current
  // state.
  if (request->isError() || !request->Respond) {
    if (ui) {
      ui->MessageBoxErrorCode(request->isError() ? request->err : std::string("ERROR_UNKNOWN"));
      ui->DismissLoadingBox(box);
    }
    if (CL_StageSelect_StageDetail* page = self.Get()) page->SetSkipStageInformation();
    co_return;
  }
  // Items and units arrive in separate lists and are merged into one, items first, for the
  // presentations below.
  std::vector<CUI_Utility::CItemGetDisplay_ItemShow> acquired;
  for (const auto& item : request->Respond->items) {
    CUI_Utility::CItemGetDisplay_ItemShow show;
    show.ItemId = item.itemId;
    show.Type = ItemTypeOf(item.type);
    show.Quantity = item.quantity;
    acquired.push_back(show);
  }
  for (const auto& unit : request->Respond->units) {
    CUI_Utility::CItemGetDisplay_ItemShow show;
    show.ItemId = unit.unitId;
    show.Type = Inventory::EItemType::unit;
    // Each unit entry stands for one unit. The break levels travel along, so the display can tell
    // a unit's level before and after.
    show.Quantity = 1;
    show.Unit_BreakLevelFrom = unit.fromBreakLevel;
    show.Unit_BreakLevelTo = unit.toBreakLevel;
    acquired.push_back(show);
  }
  if (ui) ui->DismissLoadingBox(box);
  if (CL_StageSelect_StageDetail* page = self.Get()) page->SetSkipStageInformation();
  CLog::Log("stage " + chapterStageId + " skipped " + std::to_string(choice->count) + " time(s): " +
                std::to_string(acquired.size()) + " reward(s)",
            "StageDetail");

  if (!CL_GetNewItemPage::Instance()) co_yield CL_GetNewItemPage::CreateInstance();

  // Fetched after the wait above and used only up to the next one. The controller gets its own
  // reference further down for the same reason.
  CL_StageSelect_StageDetail* page = self.Get();
  CL_StageQuickClearFullScreenUGUIMasterPrefabController* quick = page ? page->StageQuickClearController.Get() : nullptr;
  if (quick) {
    CL_StageQuickClearFullScreenUGUIMasterPrefabController::AllData data;
    for (const auto& a : acquired) {
      // This presentation takes plain items only. Units and other types appear in the item display
      // that follows, which gets the whole list.
      if (a.Type != Inventory::EItemType::item) continue;
      auto row = CDatabase::Item().GetData(a.ItemId);
      // An item missing from the database falls back to its id as the icon and is not marked.
      // Rarity 4 sets the mark, rarity 3 does not.
      data.allItemsData.push_back({row ? row->m_iconId() : a.ItemId, row && row->m_rarity > 3});
    }
    const CPlayerInfo::CUnitInventory& units = CPlayerInfo::CurrentUnitInventory();
    data.shouldShowCorvale = units.GetUnitByUnitId("_Unit_c0006", false) != nullptr;
    int64_t chapterNumber = 1;
    if (auto chapter = stage->ChapterData(); chapter && chapter->m_param())
      chapterNumber = chapter->m_param()->GetInt("MainChapterNumber", 1);
    // The number is padded to two digits, so chapter 3 gives a name starting with "Stage03". A
    // stage without chapter data or number uses 1.
    data.chapterEnviID = "Stage" + CompositeFormat::Format("{0:00}", chapterNumber) + "_CL_StageQuickClearFullScreenUGUI_StageData";
    // An inactive controller is taken out of its parent, given a neutral transform and only then
    // activated. One that is already active is left where it is.
    if (!quick->gameObject()->activeSelf()) {
      engine::Transform* t = quick->transform();
      t->SetParent(nullptr, false);
      t->localPosition({0, 0, 0});
      t->localRotation(engine::Quaternion::identity());
      t->localScale({1, 1, 1});
      quick->gameObject()->SetActive(true);
    }
    auto finished = std::make_shared<bool>(false);
    engine::Ref<CL_StageQuickClearFullScreenUGUIMasterPrefabController> heldQuick(quick);
    // The closure must know its own handler id in order to remove itself, but Add returns that id
    // only after the closure is built. The shared int is filled in afterwards and bridges the gap.
    auto handler = std::make_shared<int>(0);
    *handler = quick->OnAllFinished.Add([finished, handler, heldQuick] {
      *finished = true;
      if (auto* q = heldQuick.Get()) q->OnAllFinished.Remove(*handler);
    });
    // Its sounds come in a bundle: in memory before it plays.
    std::vector<std::string> sounds{quick->sfxOnHitMonster.id, quick->sfxOnFinish.id};
    std::string user = "the quick-clear presentation";
    co_yield CAssetResolver::Preload(std::move(sounds), std::move(user));
    // Loading the sounds is a wait, so the controller may be gone by now. The raw pointer may be
    // used below only because this test passed.
    if (!heldQuick) co_return;
    quick->PlayNow(data);
    co_yield WaitBounded(finished, "the quick-clear presentation");
  }

  if (CUI_Utility* shows = CGlobalManager::UIUtility()) {
    auto shown = std::make_shared<bool>(false);
    shows->ShowItemGetDisplay(acquired, true, [shown](bool) { *shown = true; });
    co_yield WaitBounded(shown, "the items-got presentation");
  }

  // The account is fetched anew after the presentations. The announcement covers the whole rise at
  // once: from level 11 to 13 it plays one time, with both numbers.
  if (account = Account(); account && account->PlayerLevel() > levelBefore) {
    const int32_t levelAfter = account->PlayerLevel();
    CLog::Log("player level " + std::to_string(levelBefore) + " -> " + std::to_string(levelAfter) + " by a stage skip",
              "StageDetail");
    if (!CL_UserLevelUpPage::IsInstanceExist()) {
      CUI_Utility* ui = CGlobalManager::UIUtility();
      // A silent loading box covers the creation of the page. The interface is looked up again
      // before dismissing it, since the creation is a wait.
      const auto silent = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
      co_yield CL_UserLevelUpPage::CreateInstance();
      if (CUI_Utility* again = CGlobalManager::UIUtility()) again->DismissLoadingBox(silent);
    }
    // If the page could not be created, the announcement is left out and the skip still goes on to
    // its last step.
    if (CL_UserLevelUpPage* popup = CL_UserLevelUpPage::Instance()) {
      auto played = std::make_shared<bool>(false);
      popup->Play(levelBefore, levelAfter, [played] { *played = true; });
      co_yield WaitBounded(played, "the player level-up announcement");
    }
  }

  // The page, if it still exists, is set up again only after the presentations, with the id the
  // skip started with.
  if (CL_StageSelect_StageDetail* again = self.Get()) again->Set(chapterStageId);
}
