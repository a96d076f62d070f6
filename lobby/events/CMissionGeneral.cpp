/*
 * Holds the state and server submission that the mission kinds share. SetUp copies the definition
 * and picks the inventory period whose flags then decide isDone and isAvailable, while Progress
 * keeps the first count a kind's RawProgress gives. Submit passes its own id to the static
 * SubmitMissions, which also serves the battle through an object installed when the program
 * starts.
 */
#include "lobby/events/CMissionGeneral.h"

#include <algorithm>

#include "battle/buffs/flow/CB_Buff_Mission.h"
#include "core/app/CGlobalManager.h"
#include "net/CGameServer_CMission.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using Inventory = CPlayerInfo::CInventory;

// Flags are kept per period, so a daily mission's flag is not found among the regular ones.
bool HoldsFlag(const std::string& id, Inventory::EInventoryType period) {
  return CPlayerInfo::CurrentInventory().ItemCount(id, Inventory::EItemType::flag, period) > 0;
}

// The battle's pick-up buffs submit their missions through this module: the battle does not reach
// the lobby, so the lobby installs its answer for them.
class BattleMissionSubmission : public IB_MissionSubmission {
 public:
  void SubmitMissions(std::vector<std::string> ids, bool showUI, Callback callback) override {
    CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr;
    if (!global) {
      // No coroutine can run without the global manager, so the caller gets its failure at once
      // instead of waiting for an answer that would not come.
      if (callback) callback(false, {});
      return;
    }
    global->StartCoroutine(CMissionGeneral::SubmitMissions(
        std::move(ids), showUI,
        [callback](bool success, const std::optional<std::vector<CGameServer::CGeneralServerItem>>& items) {
          // The battle's callback takes a plain list, so a failure's missing items become an empty
          // one.
          if (callback) callback(success, items.value_or(std::vector<CGameServer::CGeneralServerItem>{}));
        }));
  }
};

BattleMissionSubmission gBattleMissionSubmission;
// The constant exists for its initializer: the comma expression installs the object during static
// initialization and then yields true.
const bool kBattleMissionSubmissionInstalled = (IB_MissionSubmission::Install(&gBattleMissionSubmission), true);

}  // namespace

void CMissionGeneral::SetUp(CSON& definition) {
  // Starting from blank data keeps a second SetUp from appending its rewards and unlock conditions
  // to the earlier ones.
  GeneralMissionData = {};
  GeneralMissionData.Id = definition.GetString("Id", "");
  GeneralMissionData.Category = definition.GetString("Category", "");
  // A date that cannot be read counts as no deadline.
  if (auto text = definition.GetString("ValidBeforeDateTime"))
    GeneralMissionData.ValidBeforeDateTime = CGameServer::CUser::ParseDateTimeText(*text).value_or(CTime::MinValue);
  if (auto unlock = definition.GetArray("Unlock"))
    for (const auto& e : unlock->Elements())
      if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) GeneralMissionData.Unlock.push_back(e->Object());
  if (auto reward = definition.GetArray("Reward"))
    for (const auto& e : reward->Elements()) {
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      ItemData item;
      CSON::ToObject(*e->Object(), item);
      GeneralMissionData.Reward.push_back(std::move(item));
    }
  const std::string& category = GeneralMissionData.Category;
  _invType = category == "DAILY"    ? Inventory::EInventoryType::DAILY
             : category == "WEEKLY" ? Inventory::EInventoryType::WEEKLY
                                    : Inventory::EInventoryType::REGULAR;
}

// The first count stays until CleanCachedProgress: if it found 0 and the player then gains 2
// items, this still gives 0 while RawProgress gives 2.
int32_t CMissionGeneral::Progress() {
  if (!_progressCached) {
    _progress = RawProgress();
    _progressCached = true;
  }
  return _progress;
}

bool CMissionGeneral::isDone() {
  // Tests whether the optional holds a value, which is enough because only true is ever stored in
  // it.
  if (_isDone) return true;
  if (!HoldsFlag(Id(), _invType)) return false;
  _isDone = true;
  return true;
}

// Every condition with a "Clear" id must have its flag, looked up in this mission's own period;
// conditions without "Clear" do not count, so an empty list means available.
bool CMissionGeneral::isAvailable() {
  if (_isAvailable) return true;
  for (const auto& condition : GeneralMissionData.Unlock) {
    if (!condition || !condition->ContainsKey("Clear")) continue;
    if (!HoldsFlag(condition->GetString("Clear", ""), _invType)) return false;
  }
  _isAvailable = true;
  return true;
}

engine::IEnumerator CMissionGeneral::Submit(bool showUI, SubmitCallback callback) {
  engine::IEnumerator submit = SubmitMissions({Id()}, showUI, std::move(callback));
  co_yield std::move(submit);
}

engine::IEnumerator CMissionGeneral::SubmitMissions(std::vector<std::string> ids, bool showUI, SubmitCallback callback) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = showUI && ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CGameServer* server = CGlobalManager::GameServer();
  std::shared_ptr<CGameServer::CMission::CAPI_Submit> request;
  if (server) {
    request = server->Mission()->API_Submit();
    co_yield request->Request(std::move(ids));
  }
  if (showUI)
    if (CUI_Utility* still = CGlobalManager::UIUtility()) still->DismissLoadingBox(box);
  // Covers a missing server, a reported error and a missing answer. Only a reported error has its
  // own code; the others show the general network one.
  if (!request || request->isError() || !request->Respond) {
    const std::string err = request && request->isError() ? request->err : CWebBase::ERROR_NETWORK;
    if (CUI_Utility* still = CGlobalManager::UIUtility()) still->MessageBoxErrorCode(err);
    if (callback) callback(false, std::nullopt);
    co_return;
  }
  if (showUI)
    if (CUI_Utility* still = CGlobalManager::UIUtility()) {
      // Shared with the display's callback, so that either this coroutine or the display may end
      // first.
      auto finished = std::make_shared<bool>(false);
      still->ShowItemGetDisplay(request->Respond->itemGets, true, [finished](bool) { *finished = true; });
      // The display ends with the UI utility when that goes first.
      while (!*finished && CGlobalManager::UIUtility()) co_yield nullptr;
    }
  // With showUI the caller hears of success only after the item display has ended.
  if (callback) callback(true, request->Respond->itemGets);
}
