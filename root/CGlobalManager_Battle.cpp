// The battle controller: the player's entry into a stage with its checks, the entry itself, the
// load of the battle scene, the resume of a saved battle, and the stage-result and stage-state
// requests that end or test the saved battle.
#include <algorithm>
#include <cmath>

#include "assets/CAssetLoader.h"
#include "player/CB_TeamData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/views/CB_UnitView.h"
#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/crypto/Base64.h"
#include "core/device/CPlayerSetting.h"
#include "core/device/CPlayerPrefs.h"
#include "core/text/NumberText.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_ChapterData.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/ProtoRecordCodec.h"
#include "engine/app/CrashReportHandler.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneManager.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "data/AccessoryDataCache.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Stage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CBranch.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "boot/CTitleLoginHooks.h"
#include "data/CLocalizationManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

using BattleScene = CGlobalManager::CBattleScene;

namespace {

// How long the battle system may take to appear before the wait gives up (real frames).
constexpr int32_t kSystemWaitFrames = 600;

// Merges two cases into one null: no UI utility yet, and one whose message boxes are not ready.
// Callers test the pointer once and then choose their own way on without a box.
CUI_Utility* Boxes() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui && ui->IsMessageBoxReady() ? ui : nullptr;
}

// An error-code box; without the UI toolkit's boxes the code is logged.
void ErrorBox(const std::string& code) {
  // Logged before the box is tried, so the refusal leaves a trace even when Boxes() gives null.
  CLog::Warn("Stage entry refused: " + code, "CBattleScene");
  if (CUI_Utility* ui = Boxes()) ui->MessageBoxErrorCode(code);
}

// An OK box that sets *answered once dismissed (at once when no box can be shown).
std::shared_ptr<bool> OkBox(const std::string& text) {
  // The flag is shared between the box's callback and the routine that polls it, so it stays valid
  // whichever of the two ends first.
  auto answered = std::make_shared<bool>(false);
  CLog::Info("Stage entry: " + text, "CBattleScene");
  CUI_Utility* ui = Boxes();
  CUI_MessageBox* box =
      ui ? ui->MessageBoxOk(text, std::nullopt, [answered](CUI_MessageBox*, CUI_MessageBox::Result) { *answered = true; })
         : nullptr;
  // Callers loop on this flag once per frame. With no box there is no callback to set it, and they
  // would wait forever.
  if (!box) *answered = true;
  return answered;
}

std::string Text(std::vector<std::string> path) { return CLocalizationManager::GetString(path); }

std::string StageText(const char* id) { return Text({"Lobby", "StageSelect", id}); }

// Asks the given function for each filled slot's battle stamina. Slots with an empty unit id are
// skipped, and a nullopt leaves the value the team data already had.
void ApplyTeamStamina(CB_TeamData& team, const std::function<std::optional<int32_t>(const std::string&)>& stamina) {
  for (auto& unit : team.m_unit) {
    if (unit.m_unitId.empty()) continue;
    if (auto value = stamina(unit.m_unitId)) unit.m_stamina = *value;
  }
}

// Guarantees that teamData[0], the player's own team, exists and is not null, so callers can
// assign to it without a size check. Slots after the first are left as they are.
std::shared_ptr<CB_TeamData> PlayerTeamHolder(BattleScene::CBattleParam& param) {
  if (param.teamData.empty() || !param.teamData[0]) {
    if (param.teamData.empty()) param.teamData.push_back(nullptr);
    param.teamData[0] = std::make_shared<CB_TeamData>();
    param.teamData[0]->m_teamName = EB_Team::Player1;
  }
  return param.teamData[0];
}

}  // namespace

// ---- Enter state

std::string BattleScene::EnterState::GetSaveString() const {
  // The encoded message is binary and may hold zero bytes, so it is turned into Base64 to be kept
  // as text in the saved record. LoadSaveString undoes both steps in reverse order.
  const std::string bytes = protorecord::EncodeSparseMessage(*this);
  return base64::Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Reads what GetSaveString wrote. On true, Param and TeamData are both non-null, so the caller may
// dereference them. On false, nothing in out may be relied on, and reason, which may be null, says
// which step failed.
bool BattleScene::EnterState::LoadSaveString(const std::string& text, EnterState& out, std::string* reason) {
  out = EnterState();
  std::string bytes;
  try {
    const std::vector<uint8_t> decoded = base64::Decode(text);
    bytes.assign(decoded.begin(), decoded.end());
  } catch (const base64::FormatError&) {
    if (reason) *reason = "its enter text is not Base64";
    return false;
  }
  // Both pointers are cleared first, so that a null after decoding means the message did not carry
  // that field. Empty objects are then put in their place.
  out.Param = nullptr;
  out.TeamData = nullptr;
  if (!protorecord::DecodeMessage(bytes, out)) {
    if (reason) *reason = "its enter message does not parse";
    out = EnterState();
    return false;
  }
  if (!out.Param) out.Param = std::make_shared<CSON>();
  if (!out.TeamData) out.TeamData = std::make_shared<CB_TeamData>();
  return true;
}

// ---- The controller

BattleScene::CBattleScene() : BattleParam(std::make_shared<CBattleParam>()) { PlayerTeamHolder(*BattleParam); }

// Registers the callbacks through which the stage selection and the title reach this controller.
// Each callback looks the controller up when it runs instead of capturing it, so each has its own
// answer for the case that there is none.
void BattleScene::InstallHooks() {
  CL_StageSelect_StageEntry::SetOpenerWithUI([](CL_StageSelect_StageEntry::EnterWithUIParam p, std::function<void(bool)> cb) {
    BattleScene* battle = CGlobalManager::Battle();
    if (!battle) {
      CLog::Error("No battle controller: stage " + p.ChapterStageId + " cannot be entered");
      // The caller may be waiting for its answer, so a missing controller is reported as a refusal
      // and not passed over in silence.
      if (cb) cb(false);
      return;
    }
    EnterStageWithUIParam param;
    param.TeamIndex = p.TeamIndex;
    param.FriendUserId = p.FriendUserId;
    param.FriendReplaceIndex = p.FriendReplaceIndex;
    param.FriendSupportClass = p.FriendSupportClass;
    param.ChapterStageId = p.ChapterStageId;
    if (p.Param) param.Param = p.Param;
    // An arena entry asks for no stamina, weekly keys or boss ticket, but has its team compared
    // with the season's ban list. The explore check keeps its default setting.
    if (p.ArenaEntry) {
      param.HandleStamina = false;
      param.HandleWeeklyKeys = false;
      param.HandleWantedBossTicket = false;
      param.HandlePvpBanList = true;
    }
    if (p.TrialMode) {
      // A battle on the client alone costs nothing: no stamina and no ticket are asked for.
      param.TrialMode = true;
      // CheckExplore would collect or cancel the units' exploration work, so a trial battle leaves
      // it out and the work goes on.
      param.HandleExplore = false;
      param.HandleStamina = false;
      param.HandleWantedBossTicket = false;
    }
    battle->EnterStageWithUI(std::move(param), std::move(cb));
  });
  CL_StageSelect_StageEntry::SetOpener(
      [](CL_StageSelect_StageEntry::EnterParam p, std::shared_ptr<COperationResult> result) -> engine::IEnumerator {
        // This way in goes straight to EnterStage: none of the checks with boxes run, and a
        // refusal reaches the caller through result alone.
        BattleScene* battle = CGlobalManager::Battle();
        if (!battle) {
          if (result) result->err = ERROR_LEVEL_ERROR;
          co_return;
        }
        CEnterBattleParam param;
        param.ChapterStageId = p.ChapterStageId;
        param.LevelId = p.LevelId;
        param.TeamIndex = p.TeamIndex;
        param.FriendUserId = p.FriendUserId;
        param.FriendReplaceUnitIndex = p.FriendReplaceUnitIndex;
        param.FriendUnitData = p.FriendUnitData;
        // EnterStage writes to result without a null test, so a caller that passed none gets a
        // throwaway one here.
        co_yield battle->EnterStage(result ? result : std::make_shared<COperationResult>(), std::move(param));
      });

  CTitleLoginHooks::SavedBattle saved;
  saved.Query = [](std::shared_ptr<CTitleLoginHooks::EStageState> out) -> engine::IEnumerator {
    *out = CTitleLoginHooks::EStageState::NONE;
    BattleScene* battle = CGlobalManager::Battle();
    if (!battle) co_return;
    // The request object is held by this routine while it runs. Its answer is then converted by
    // number into the hook's own EStageState, so the two enums must keep equal values for equal
    // states.
    auto state = battle->GetStageState();
    co_yield state->Request();
    *out = static_cast<CTitleLoginHooks::EStageState>(static_cast<int32_t>(state->Result));
  };
  saved.Resume = [] {
    if (BattleScene* battle = CGlobalManager::Battle()) battle->ResumeBattle();
  };
  saved.Clear = [] {
    if (BattleScene* battle = CGlobalManager::Battle()) battle->ClearSavedGameState();
  };
  CTitleLoginHooks::SetSavedBattle(std::move(saved));
}

// Besides the record, this releases the loading flag; while that is set, EnterStage refuses each
// new entry.
void BattleScene::ClearSavedGameState() {
  CGameState::Clear();
  loading = false;
}

// Takes the ids of the attempt that BattleParam describes at the moment of the call.
// SendPendingResult builds the same object from a stored record instead, because BattleParam may
// by then describe another stage.
std::shared_ptr<BattleScene::CStageResult> BattleScene::StageResult() {
  return std::make_shared<CStageResult>(BattleParam->levelId, BattleParam->chapterStageId, BattleParam->stagePass);
}

std::shared_ptr<BattleScene::CGetStageState> BattleScene::GetStageState() { return std::make_shared<CGetStageState>(); }

// ---- Stage requests

engine::IEnumerator BattleScene::CStageResult::Request(CStageResultRequest req) {
  // With no server the request ends before any record is touched, so the saved battle and a
  // pending result are still there for another try.
  CGameServer* server = CGlobalManager::GameServer();
  if (!server || !server->Stage()) {
    err = "ERROR_NETWORK";
    co_return;
  }
  auto request = server->Stage()->API_Result();
  engine::IEnumerator inner =
      request->Request(_chapterStageId, _levelId, _stagePass, req.Stars, req.GameClear, req.BattleStatus);
  co_yield std::move(inner);
  // A request can end without an error and still bring no reply. That case gets ERROR_UNKNOWN, so
  // the caller never takes empty rewards for a success.
  if (request->isError() || !request->Respond) {
    err = request->isError() ? request->err : std::string("ERROR_UNKNOWN");
    CLog::Warn("The stage result was refused: " + err, "CBattleScene");
    co_return;
  }
  const auto& reply = *request->Respond;
  Items = reply.items;
  Units = reply.units;
  Exp = reply.exp;
  Favorability = reply.favorability;
  FieldBuffResult = reply.fieldBuffResult;
  // The saved battle of this attempt ends; a later stage's saved battle (while an older result is
  // sent again) stays.
  if (CGameState::Load().StagePass == _stagePass) CGameState::Clear();
  // A stored result is forgotten only if it belongs to this attempt; one kept for a different
  // stage pass still has to be sent.
  if (auto pending = CGameState::LoadPendingResult(); pending && pending->StagePass == _stagePass)
    CGameState::ClearPendingResult();
  // The attempt is over, so the controller is opened for the next entry.
  if (BattleScene* battle = CGlobalManager::Battle()) battle->ClearLoading();
}

namespace {
// Sends the stage result the server did not take before, if one is kept; sent hears whether the
// server took it now (it is then forgotten, else kept for the next start).
engine::IEnumerator SendPendingResult(std::shared_ptr<bool> sent) {
  *sent = false;
  // With nothing stored, sent stays false, the same answer as for a refusal. The caller therefore
  // looks for a pending result itself before it comes here.
  auto pending = BattleScene::CGameState::LoadPendingResult();
  if (!pending) co_return;
  auto result = std::make_shared<BattleScene::CStageResult>(pending->LevelId, pending->ChapterStageId, pending->StagePass);
  co_yield result->Request(pending->Request);
  if (result->isError()) {
    CLog::Warn("The unreported result of stage " + pending->ChapterStageId + " was refused again (" + result->err +
                   "); it is sent again at the next start",
               "CBattleScene");
    // Returning here skips the clearing below, which is what keeps the result stored for the next
    // try.
    co_return;
  }
  BattleScene::CGameState::ClearPendingResult();
  // Written out at once, so that a game closed right after this does not find the result still
  // stored and send it a second time.
  CPlayerPrefs::WriteToDisk();
  *sent = true;
  CLog::Info("The unreported result of stage " + pending->ChapterStageId + " was sent", "CBattleScene");
}
}  // namespace

engine::IEnumerator BattleScene::CGetStageState::Request() {
  // A result the server has not taken yet goes first: its battle has ended, so while the result
  // waits there is nothing to resume.
  if (auto pending = CGameState::LoadPendingResult()) {
    auto sent = std::make_shared<bool>(false);
    co_yield SendPendingResult(sent);
    // The pass decides whether the saved battle is the one whose result is waiting. With a waiting
    // result for pass A that is refused again, a saved battle of pass A is reported as NOT_EXIST,
    // while one of pass B goes on to the checks below.
    if (!*sent && CGameState::Load().StagePass == pending->StagePass) {
      Result = EStageState::NOT_EXIST;
      co_return;
    }
  }
  std::string reason;
  // The local check comes before the server is asked, so a record that cannot be resumed costs no
  // request. An empty reason is not logged.
  if (!CGameState::Valid(&reason)) {
    if (!reason.empty()) CLog::Info("The saved battle is not offered: " + reason, "CBattleScene");
    Result = EStageState::NOT_EXIST;
    co_return;
  }
  const CGameState record = CGameState::Load();
  CGameServer* server = CGlobalManager::GameServer();
  // Result is left at its starting value here and after a failed request, and the record is kept:
  // a connection problem says nothing about whether the attempt is still open.
  if (!server || !server->Stage()) co_return;
  auto request = server->Stage()->API_StageState();
  co_yield request->Request(record.LevelId, record.StagePass);
  if (request->isError() || !request->Respond) {
    CLog::Warn("The saved battle's stage state is unknown: " + request->err, "CBattleScene");
    co_return;
  }
  // ACTIVE alone lets the battle be resumed. INACTIVE and INVALID also delete the local record,
  // while a state not listed here hides the battle but keeps its record.
  switch (request->Respond->state) {
    case CGameServer::CStage::EStageState::ACTIVE:
      Result = EStageState::EXIST;
      break;
    case CGameServer::CStage::EStageState::INACTIVE:
    case CGameServer::CStage::EStageState::INVALID:
      CLog::Info("The saved battle's attempt is closed on the server; the record is cleared", "CBattleScene");
      CGameState::Clear();
      if (BattleScene* battle = CGlobalManager::Battle()) battle->ClearLoading();
      Result = EStageState::NOT_EXIST;
      break;
    default:
      Result = EStageState::NOT_EXIST;
      break;
  }
}

// ---- The player's entry

void BattleScene::EnterStageWithUI(EnterStageWithUIParam p, std::function<void(bool)> cb) {
  // The routine gets a copy of cb, because cb is still needed here if the routine cannot be
  // started. Once it runs, the routine answers through cb on each of its ways out.
  if (!StartOnGlobal(EnterStageWithUIRoutine(std::move(p), cb)) && cb) cb(false);
}

engine::IEnumerator BattleScene::EnterStageWithUIRoutine(EnterStageWithUIParam p, std::function<void(bool)> cb) {
  // Capturing by reference holds across the yields below, since cb is a parameter and lives in the
  // coroutine's own frame.
  auto answer = [&cb](bool ok) {
    if (cb) cb(ok);
  };
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto formation = player ? player->TeamFormation() : nullptr;
  const int32_t count = formation ? formation->GetTeamCount() : 0;
  // Wraps the index into the range of teams, negative values included. With 5 teams, 7 becomes 2
  // and -1 becomes 4. The test of count comes first, so the remainder is never taken by zero.
  auto team = count > 0 ? formation->GetTeam(((p.TeamIndex % count) + count) % count) : nullptr;
  if (!team) {
    ErrorBox("ERROR_DATA_NOT_FOUND");
    answer(false);
    co_return;
  }
  if (team->GetTeamMemberCount() == 0) {
    // The text depends on whether a friend's unit was chosen: a lent unit alone does not make a
    // team, and the second message says that one of the player's own is needed.
    const bool noFriend = p.FriendReplaceIndex < 0 || p.FriendUserId.empty();
    auto answered = OkBox(Text({"_Lobby_Error", noFriend ? "TeamEmpty" : "TeamMustHaveOneSelfOwnedUnit"}));
    while (!*answered) co_yield nullptr;
    answer(false);
    co_return;
  }
  // The checks below take the stage by reference and may wait many frames for the player. This
  // local keeps the data alive until they are done.
  auto stage = CDatabase::Chapter().GetChapterStageData(p.ChapterStageId);
  if (!stage) {
    ErrorBox("ERROR_DATA_NOT_FOUND");
    answer(false);
    co_return;
  }

  // The checks share this flag, and each one runs only while it is still true, so after one
  // refusal no further box opens. CheckExplore can end exploration work, so it stands after the
  // key, ticket and stamina questions: a No to any of those leaves the work running.
  auto passed = std::make_shared<bool>(true);
  if (p.HandleWeeklyKeys) co_yield CheckDailyKeys(*stage, passed);
  if (*passed && p.HandleWantedBossTicket) co_yield CheckWantedBossTicket(*stage, passed);
  if (*passed && p.HandleStamina) co_yield CheckStamina(*stage, passed);
  if (*passed && p.HandleExplore) co_yield CheckExplore(team, p.FriendReplaceIndex, passed);
  if (*passed && p.HandlePvpBanList) co_yield CheckPvpBanList(team, passed);
  if (!*passed) {
    answer(false);
    co_return;
  }

  CEnterBattleParam param;
  param.ChapterStageId = stage->m_id;
  param.LevelId = std::string(stage->m_levelId.view());
  param.TeamIndex = p.TeamIndex;
  param.FriendUserId = p.FriendUserId;
  param.FriendSupportClass = p.FriendSupportClass;
  param.TrialMode = p.TrialMode;
  param.Param = p.Param ? p.Param : std::make_shared<CSON>();
  param.FriendReplaceUnitIndex = p.FriendReplaceIndex;
  // The friend's lent unit goes with the request as the user cache knows it, as the direct start sends it.
  param.FriendUnitData = CL_StageSelect_StageEntry::FriendUnitOf(p.FriendUserId, p.FriendSupportClass);
  auto result = std::make_shared<COperationResult>();
  co_yield EnterStage(result, std::move(param));
  if (result->isError()) {
    ErrorBox(result->err);
    answer(false);
    co_return;
  }
  // True means that the entry was accepted and the scene load started. EnterStage does not wait
  // for LoadStage, so the battle scene need not be there yet.
  answer(true);
}

engine::IEnumerator BattleScene::CheckDailyKeys(const CB_ChapterStageData& stage, std::shared_ptr<bool> answer) {
  *answer = true;
  // Asks for the price of one entry. A stage without a daily cost passes with no question.
  auto cost = stage.GetDailyCost(1);
  if (!cost || cost->Costs.empty()) co_return;
  CUI_Utility* ui = Boxes();
  if (!ui) co_return;  // without boxes nothing can be confirmed: the server decides
  std::vector<CUI_CostBox::ItemConsume> lines;
  for (const auto& line : cost->Costs) lines.push_back({line.ItemId, line.Possession, line.Usage});
  // The empty optional means that the player has not answered yet, which a plain result value
  // could not express. The loop below waits until it is filled.
  auto result = std::make_shared<std::optional<CUI_CostBox::Result>>();
  CUI_CostBox* box = ui->CostBox(cost->Message, lines, [result](CUI_CostBox* b, CUI_CostBox::Result r, int32_t) {
    *result = r;
    if (b) b->Dismiss();
  }, 1, StageText("ItemConsumeConfirm"), false, std::nullopt, false,
                                 std::string(CB_ChapterStageData::DAILY_EVENT_KEY_GOLD_PRODUCT),
                                 std::string(CB_ChapterStageData::DAILY_EVENT_KEY_GOLD));
  // No box means no question was put, so the answer stays true, as it does when the boxes are not
  // ready.
  if (!box) co_return;
  while (!result->has_value()) co_yield nullptr;
  *answer = **result == CUI_CostBox::Result::YES;
}

engine::IEnumerator BattleScene::CheckWantedBossTicket(const CB_ChapterStageData& stage, std::shared_ptr<bool> answer) {
  *answer = true;
  const auto& param = stage.m_param.Object();
  // The stage's own parameters mark it as needing this ticket. Any other stage passes without a
  // question.
  if (!param || param->GetString("EntryTicketType", "") != "WantedBoss") co_return;
  // Two free entries a day apply unless the game settings hold another number.
  int32_t freeCount = 2;
  if (auto settings = CGameSetting::Get(); settings && settings->GameConstant)
    if (auto constants = settings->GameConstant->GetObject("WantedBoss")) freeCount = constants->GetInt("DailyFreeTicket", 2);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto inventory = player ? player->Inventory() : nullptr;
  using Inv = CPlayerInfo::CInventory;
  auto flag = inventory ? inventory->GetAItemByItemId("_Flag_DailyWantedBoss_Count", Inv::EItemType::flag,
                                                      Inv::EInventoryType::DAILY)
                        : nullptr;
  // The daily flag counts the entries used today. Without a flag none has been used, so the free
  // ticket is offered.
  const int32_t used = flag ? flag->Quantity : 0;
  std::vector<CUI_CostBox::ItemConsume> lines;
  std::string text;
  std::optional<std::string> product, item;
  // With 2 free entries, a count of 1 takes the free branch and shows 1 left, while a count of 2
  // asks for a paid ticket. A non-null flag also proves that inventory is not null, which the next
  // line relies on.
  if (flag && used >= freeCount) {
    auto paid = inventory->GetAItemByItemId(ItemWantedBossTicketPaid, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
    lines.push_back(CUI_CostBox::ItemConsume::FromInvItem(paid.get(), 1, ItemWantedBossTicketPaid));
    text = StageText("WantedBossTicketConsumeGold");
    product = "item_WantedBossTicketPaid";
    item = ItemWantedBossTicketPaid;
  } else {
    lines.push_back({ItemWantedBossTicketFree, flag ? freeCount - used : freeCount, 1});
    text = StageText("WantedBossTicketConsumeFree");
  }
  CUI_Utility* ui = Boxes();
  if (!ui) co_return;
  auto result = std::make_shared<std::optional<CUI_CostBox::Result>>();
  CUI_CostBox* box = ui->CostBox(text, lines, [result](CUI_CostBox* b, CUI_CostBox::Result r, int32_t) {
    *result = r;
    if (b) b->Dismiss();
  }, 1, StageText("ItemConsumeConfirm"), false, std::nullopt, false, product, item);
  if (!box) co_return;
  while (!result->has_value()) co_yield nullptr;
  *answer = **result == CUI_CostBox::Result::YES;
}

engine::IEnumerator BattleScene::CheckStamina(const CB_ChapterStageData& stage, std::shared_ptr<bool> answer) {
  *answer = true;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto account = player ? player->AccountInfo() : nullptr;
  // Without account data there is nothing to compare, and the entry goes on with the answer true.
  if (!account) co_return;
  const int32_t cost = CPlayerInfo::GetStageStamina(stage);
  // Exactly enough is enough: a cost of 10 with 10 stamina passes without a box. If there is less,
  // the outcome of the refill decides, and the amount is not compared again here.
  if (account->Stamina() >= cost) co_return;
  auto result = std::make_shared<std::optional<bool>>();
  account->StaminaRefill(StageText("UserStaminaWarning"), [result](bool ok) { *result = ok; });
  while (!result->has_value()) co_yield nullptr;
  *answer = **result;
}

engine::IEnumerator BattleScene::CheckExplore(std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team,
                                              int32_t friendReplaceIndex, std::shared_ptr<bool> answer) {
  *answer = true;
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  std::vector<std::shared_ptr<Unit>> exploring;
  for (size_t i = 0; i < team->Units.size(); ++i) {
    // The slot the friend's unit will take is left out, because the player's unit in it does not
    // go into this battle and may keep exploring.
    if (static_cast<int32_t>(i) == friendReplaceIndex || !team->Units[i]) continue;
    auto unit = team->Units[i]->GetInvUnit();
    if (unit && unit->ExploreMode() == Unit::EExploreMode::On) exploring.push_back(unit);
  }
  if (exploring.empty()) co_return;
  CUI_Utility* ui = Boxes();
  auto reply = std::make_shared<std::optional<CUI_MessageBox::Result>>();
  CUI_MessageBox* box = ui ? ui->MessageBox(StageText("ExploreWarning"), CUI_MessageBox::MessageBoxType::YES_NO,
                                            [reply](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                                              *reply = r;
                                              if (b) b->Dismiss();
                                            })
                           : nullptr;
  // Unlike the key and ticket checks, a missing box counts as No. Going on would end exploration
  // work that the player never agreed to give up.
  if (!box) *reply = CUI_MessageBox::Result::NO;
  while (!reply->has_value()) co_yield nullptr;
  if (**reply != CUI_MessageBox::Result::YES) {
    *answer = false;
    co_return;
  }
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto branch = player ? player->Branch() : nullptr;
  // Collects the rewards of all the units so they can be shown together at the end. The collect
  // callback refers to it, which holds because this routine waits for each collection before it
  // moves on.
  CPlayerInfo::CBranch::Items gained;
  for (const auto& unit : exploring) {
    auto work = branch ? branch->GetWorkSchemeDataByUnit(unit->InvId()) : std::nullopt;
    // A unit marked as exploring but without a work record has nothing to end, so it does not
    // block the entry.
    if (!work) continue;
    auto ok = std::make_shared<bool>(false);
    std::optional<int32_t> loadingBox = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    // Finished work is collected so its rewards are kept; work still running can only be
    // cancelled, and that adds nothing to gained.
    if (work->IsEnded()) {
      // Named before it is yielded: a callback that owns what it captures, built inside a yield's
      // operand, is destroyed once too often by the compiler, and its captures with it.
      auto collect = work->Collect(false, [ok, &gained](bool success, const CPlayerInfo::CBranch::Items& items) {
        *ok = success;
        for (const auto& item : items) gained.push_back(item);
      });
      co_yield collect;
    } else {
      // Named before it is yielded: a callback that owns what it captures, built inside a yield's
      // operand, is destroyed once too often by the compiler, and its captures with it.
      auto cancel = work->Cancel(false, [ok](bool success) { *ok = success; });
      co_yield cancel;
    }
    // Dismissed before the outcome is looked at, so that a failure does not leave the loading box
    // on the screen.
    if (ui) ui->DismissLoadingBox(loadingBox);
    // The first failure refuses the entry. Work that was collected or cancelled for earlier units
    // in this loop stays ended.
    if (!*ok) {
      *answer = false;
      co_return;
    }
  }
  // The entry waits until the player has closed the reward display, so the change of scene does
  // not cut it off.
  if (!gained.empty() && ui) {
    auto shown = std::make_shared<bool>(false);
    ui->ShowItemGetDisplay(gained, true, [shown](bool) { *shown = true; });
    while (!*shown) co_yield nullptr;
  }
}

engine::IEnumerator BattleScene::CheckPvpBanList(std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team,
                                                 std::shared_ptr<bool> answer) {
  *answer = true;
  CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
  if (!pvp || !team) co_return;
  // The seasons are loaded only if the latest one is not known yet. If it is still unknown
  // afterwards, there is no ban list to compare with and the team passes.
  if (!pvp->LatestSeasonId()) co_yield pvp->SeasonCache.LoadAll();
  if (!pvp->LatestSeasonId()) co_return;
  auto season = pvp->SeasonCache.Get(*pvp->LatestSeasonId(), true);
  if (!season) co_return;
  const std::vector<std::string> banned = season->GetAttackBanList();
  int32_t count = 0;
  for (const auto& member : team->Units) {
    auto unit = member ? member->GetInvUnit() : nullptr;
    if (unit && std::find(banned.begin(), banned.end(), unit->UnitId) != banned.end()) ++count;
  }
  if (count == 0) co_return;
  // The box only informs. Whatever the player does with it, a team with at least one banned unit
  // is refused once it is closed.
  auto answered = OkBox(Text({"Lobby", "UnitSelect", "TeamContainsUnitBannedInPVPSeason"}));
  while (!*answered) co_yield nullptr;
  *answer = false;
}

// ---- The entry

engine::IEnumerator BattleScene::EnterStage(std::shared_ptr<COperationResult> result, CEnterBattleParam param) {
  // What a crash report names of the entry, should the entry or the battle bring the game down.
  engine::CrashReportHandler::SetUserMetadata("CEnterBattleParam.LevelId", param.LevelId);
  engine::CrashReportHandler::SetUserMetadata("CEnterBattleParam.ChapterStageId", param.ChapterStageId);
  engine::CrashReportHandler::SetUserMetadata("CEnterBattleParam.TeamIndex", numbertext::Int(param.TeamIndex));
  engine::CrashReportHandler::SetUserMetadata("CEnterBattleParam.FriendUserId", param.FriendUserId);
  engine::CrashReportHandler::SetUserMetadata("CEnterBattleParam.FriendReplaceUnitIndex",
                                              numbertext::Int(param.FriendReplaceUnitIndex));
  engine::CrashReportHandler::SetUserMetadata("CEnterBattleParam.TrialMode", numbertext::Bool(param.TrialMode));
  // One entry at a time. The flag is left set on this refusal because it belongs to the entry
  // already under way, which releases it when it fails or when LoadStage ends.
  if (loading) {
    result->err = ERROR_LEVEL_ERROR;
    co_return;
  }
  loading = true;
  {
    const CGameState saved = CGameState::Load();
    // A saved battle of another level gives way to the new entry. A record of the same level stays
    // for now and is replaced further down if this level saves its state.
    if (!saved.LevelId.empty() && saved.LevelId != param.LevelId) CGameState::Clear();
  }
  // Releasing the flag is the essential part: without it each later entry would be refused as if
  // this one were still loading. The two server failures below release it themselves because they
  // report other codes.
  auto fail = [&](const char* what) {
    engine::Debug::LogError(what);
    loading = false;
    result->err = ERROR_LEVEL_ERROR;
  };
  auto level = CDatabase::Level().GetData(param.LevelId);
  if (!level) {
    fail("EnterStage: level data not exist");
    co_return;
  }
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto formation = player ? player->TeamFormation() : nullptr;
  auto team = formation ? formation->GetTeam(param.TeamIndex) : nullptr;
  if (!team) {
    fail("EnterStage: team data not exist");
    co_return;
  }
  std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData> friendUser;
  if (!param.FriendUserId.empty()) {
    // The player cannot be null here, since the team was reached through it.
    friendUser = player->UserList() ? player->UserList()->GetUserInCache(param.FriendUserId, false) : nullptr;
    if (!friendUser) {
      fail("EnterStage: friend data not exist");
      co_return;
    }
  }
  std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit> friendUnit;
  if (friendUser) friendUnit = friendUser->ToTeamUnit(team.get(), param.FriendReplaceUnitIndex, param.FriendSupportClass);

  // From here on the shared BattleParam describes the new attempt. The level, team and friend
  // checks stand above, so a failure in them leaves the earlier contents untouched.
  BattleParam->resume = false;
  BattleParam->canSave = true;
  BattleParam->loadscene = true;
  BattleParam->chapterStageId = param.ChapterStageId;
  BattleParam->levelId = param.LevelId;
  auto teamData = std::make_shared<CB_TeamData>(team->ToTeamData());
  teamData->m_teamName = EB_Team::Player1;
  PlayerTeamHolder(*BattleParam);
  // BattleParam and this routine now hold the same team object. The stamina values and the
  // friend's unit written below therefore reach the battle and the saved enter state without
  // another copy.
  BattleParam->teamData[0] = teamData;
  BattleParam->trialMode = param.TrialMode;

  if (param.TrialMode) {
    // A trial battle is not registered with the server, so a pass left from an earlier stage must
    // not stay attached to it.
    BattleParam->stagePass.clear();
    BattleParam->param = param.Param ? param.Param : std::make_shared<CSON>();
    auto units = player->UnitInventory();
    ApplyTeamStamina(*teamData, [&units](const std::string& unitId) -> std::optional<int32_t> {
      auto owned = units ? units->GetUnitByUnitId(unitId, true) : nullptr;
      if (!owned) return 0;
      const int32_t s = owned->Stamina();
      // Turns the owned unit's stamina into the battle's four steps, as the server does for a
      // normal entry. 10000 gives 1, 3000 to 9999 give 0, 1500 to 2999 give -1, and 1499 or less
      // gives -2.
      return s > 9999 ? 1 : s >= 3000 ? 0 : s >= 1500 ? -1 : -2;
    });
  } else {
    CGameServer* server = CGlobalManager::GameServer();
    if (!server || !server->Stage()) {
      loading = false;
      result->err = "ERROR_NETWORK";
      co_return;
    }
    auto request = server->Stage()->API_Enter();
    CGameServer::CStage::CAPI_Enter::RequestParam form;
    form.ChapterStageId = param.ChapterStageId;
    form.LevelId = param.LevelId;
    form.TeamId = std::to_string(param.TeamIndex);
    form.FriendId = param.FriendUserId;
    form.FriendReplaceIndex = param.FriendReplaceUnitIndex;
    form.Param = param.Param;
    form.FriendUnitData = param.FriendUnitData;
    co_yield request->Request(std::move(form));
    if (request->isError() || !request->Respond) {
      loading = false;
      result->err = request->isError() ? request->err : std::string("ERROR_UNKNOWN");
      co_return;
    }
    const auto& reply = *request->Respond;
    BattleParam->stagePass = reply.stagePass;
    try {
      // The stage parameters come from the text that goes with the reply. The server has already
      // accepted the entry and given its pass, so missing or unreadable text leads to an empty
      // object and not to a refusal.
      BattleParam->param = CSON::FromJSON(request->mess.value_or("{}"));
    } catch (const std::exception&) {
      BattleParam->param = nullptr;
    }
    if (!BattleParam->param) BattleParam->param = std::make_shared<CSON>();
    // Only steps from -2 to 1 are valid; any other value, such as 5, becomes 0. A unit the reply
    // does not name keeps the stamina from its team data.
    ApplyTeamStamina(*teamData, [&reply](const std::string& unitId) -> std::optional<int32_t> {
      for (const auto& status : reply.teamStatus)
        if (status.unitId == unitId) return status.stamina >= -2 && status.stamina <= 1 ? status.stamina : 0;
      return std::nullopt;
    });
  }

  // Done after the stamina pass, so the lent unit keeps its own value and does not get one looked
  // up for the player. In a team of 5, index 2 replaces the third unit, while -1 or 5 adds the
  // friend's unit at the end.
  if (friendUnit) {
    CB_TeamUnitData unit = friendUnit->ToTeamUnitData();
    if (param.FriendReplaceUnitIndex >= 0 && param.FriendReplaceUnitIndex < static_cast<int32_t>(teamData->m_unit.size()))
      teamData->m_unit[param.FriendReplaceUnitIndex] = std::move(unit);
    else
      teamData->m_unit.push_back(std::move(unit));
  }

  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    auto params = CSON::New();
    params->SetString("level_id", param.ChapterStageId.empty() ? param.LevelId : param.ChapterStageId);
    analytics->OnEvent(CAnalyticsEventType::LevelStart, params);
  }

  // A level saves its state unless its parameters say otherwise: a missing entry counts as TRUE,
  // and any other text turns saving off.
  if (level->m_param()->GetString("SaveGameState", "TRUE") == "TRUE") {
    EnterState enter;
    enter.Param = BattleParam->param;
    enter.TrialMode = BattleParam->trialMode;
    enter.TeamData = teamData;
    CGameState record;
    // An ENTER record holds the start of the battle, not its progress. ResumeBattleRoutine can
    // begin the stage again from it with the same team, parameters and pass, and without another
    // enter request.
    record.State = CGameState::EState::ENTER;
    record.EnterStateStr = enter.GetSaveString();
    record.LevelId = BattleParam->levelId;
    record.ChapterStageId = BattleParam->chapterStageId;
    record.StagePass = BattleParam->stagePass;
    record.Save();
    // Written to disk before the scene load starts, so a game that ends while loading can still
    // offer this attempt at the next start.
    CPlayerPrefs::WriteToDisk();
  }
  CLog::Info("Battle: entering stage " + param.ChapterStageId + " (level " + param.LevelId + ")", "CBattleScene");
  // Started on its own and not waited for, so the caller gets its result now. The loading flag
  // stays set until LoadStage clears it.
  StartOnGlobal(LoadStage(BattleParam->levelId));
}

// ---- The battle scene

engine::IEnumerator BattleScene::LoadStage(std::string levelId) {
  // The order matters: the loading screen covers everything before the old scene is cleaned up,
  // and the page changes only once the new scene is in. levelId is held by value because the
  // routine outlives its caller, and it serves the log line alone.
  CB_BGMControl::FadeOutCurrentBGM();
  co_yield FadeIn(CLoadingScreen::EMode::FULL);
  co_yield OnChangeSceneCleanUp(true);
  engine::Scene scene = engine::SceneManager::GetSceneByName(BattleLoaderScene);
  engine::Debug::Log("[LoadStage] " + levelId + ", sn:" + BattleLoaderScene + ", " +
                     (scene.isLoaded() ? "True" : "False") + ",");
  co_yield LoadBuiltIn(BattleLoaderScene, true);
  co_yield OnChangedScene();
  if (CGlobalManager* gm = GlobalManager()) gm->page = Page::Battle;
  co_yield nullptr;
  // Cleared one frame after the page change, and from then on EnterStage accepts a new entry.
  loading = false;
  ReportLoad(BattleLoaderScene, "Battle");
}

engine::IEnumerator BattleScene::GenerateSystem() {
  CB_Manager* current = BattleSystem.Get();
  // A battle system that is still alive is used again, so calling this twice does not make a
  // second one.
  if (current && current->gameObject()) co_return;
  if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(BattleSystemLoadId)) {
    tpl->Instantiate();
  } else {
    CLog::Error("The battle system " + BattleSystemLoadId + " could not be loaded", "CBattleScene");
    co_return;
  }
  // The manager is looked for before each wait, so one that is there at once costs no frame. At
  // the 60 frames per second set at start-up, 600 frames are about 10 seconds, and longer if the
  // game runs slower.
  for (int32_t frame = 0; frame < kSystemWaitFrames; ++frame) {
    if (CB_Manager::IsInstanceExist()) {
      BattleSystem = CB_Manager::Instance();
      // The battle's presentation: the unit views the battle manager makes through the view
      // room's factory, and the battle HUD, which becomes the battle manager's UI.
      CB_UnitView::InstallViewFactory();
      // A unit in a skin wears the model of that skin's accessory record.
      CB_UnitView::SkinPrefabLookup() = [](const std::string& skinId) -> std::optional<std::string> {
        ::AccessoryDataCache* catalogue = CGlobalManager::AccessoryDataCache();
        std::shared_ptr<AccessoryData> skin = catalogue ? catalogue->GetData(skinId) : nullptr;
        // No catalogue, no record and a record without an asset all give the same answer, that
        // this skin names no model of its own.
        if (!skin || skin->Asset.empty()) return std::nullopt;
        return skin->Asset;
      };
      if (!CBUI_Manager::IsInstanceExist()) co_yield CBUI_Manager::LoadBattleHUD(nullptr);
      co_return;
    }
    co_yield nullptr;
  }
  // Reached only when all the waiting frames have passed, since finding the manager returns from
  // inside the loop.
  CLog::Error("The battle system " + BattleSystemLoadId + " made no battle manager", "CBattleScene");
}

// ---- Resume

void BattleScene::ResumeBattle() { StartOnGlobal(ResumeBattleRoutine()); }

engine::IEnumerator BattleScene::ResumeBattleRoutine() {
  const CGameState record = CGameState::Load();
  // A GAME record was saved during the fight. Only its ids and the resume flag are set here; the
  // team and the stage parameters are not rebuilt, unlike in the ENTER case below.
  if (record.State == CGameState::EState::GAME) {
    BattleParam->levelId = record.LevelId;
    BattleParam->chapterStageId = record.ChapterStageId;
    BattleParam->stagePass = record.StagePass;
    BattleParam->resume = true;
    BattleParam->canSave = true;
  } else if (record.State == CGameState::EState::ENTER) {
    EnterState enter;
    std::string reason;
    const bool read = EnterState::LoadSaveString(record.EnterStateStr, enter, &reason);
    // An enter state can be read without fault and still hold no unit. LoadSaveString gives no
    // reason then, so one is set here for the log. The test of read comes first because TeamData
    // is only sure to be non-null after a success.
    if (read && enter.TeamData->m_unit.empty()) reason = "its enter state holds no team";
    if (!read || enter.TeamData->m_unit.empty()) {
      // A record that cannot be read sends the player to the lobby with a box, never into a
      // battle that cannot start.
      CLog::Error("The saved battle is cleared: " + reason, "CBattleScene");
      // Clearing the record keeps the next start from offering the same unreadable battle again.
      ClearSavedGameState();
      if (CUI_Utility* ui = Boxes()) ui->MessageBoxErrorCode("ERROR_UNKNOWN");
      if (CLobbyScene* lobby = CGlobalManager::Lobby()) lobby->load(false);
      co_return;
    }
    BattleParam->chapterStageId = record.ChapterStageId;
    BattleParam->levelId = record.LevelId;
    BattleParam->stagePass = record.StagePass;
    BattleParam->param = enter.Param;
    BattleParam->trialMode = enter.TrialMode;
    PlayerTeamHolder(*BattleParam);
    enter.TeamData->m_teamName = EB_Team::Player1;
    BattleParam->teamData[0] = enter.TeamData;
    BattleParam->loadscene = true;
    // The stage begins anew from its enter state, so resume stays false even though the player
    // came here by resuming.
    BattleParam->resume = false;
    BattleParam->canSave = true;
  } else {
    // Any other state has no battle to go back to, and neither BattleParam nor the scene is
    // changed.
    co_return;
  }
  // A resumed battle starts with the player's own hand, whatever auto play was last left at: a
  // restart in the middle of a fight must not play the player's turns unseen.
  CPlayerSetting::GameSetting::GameAutoMode(CPlayerSetting::GameSetting::EAutoMode::NON_AUTO);
  CLog::Info("Battle: resuming stage " + record.ChapterStageId + " (level " + record.LevelId + ")", "CBattleScene");
  co_yield LoadStage(record.LevelId);
}
