/*
 * Holds the player's state as separate parts that are created on first use, and adds the rename
 * dialog, the experience curves and the stage stamina rules on top. Load and Save first create the
 * five stored parts, then run them one after another; an account change resets whichever of them
 * exist. Anything that needs a page goes through an installed presenter, and running events come
 * from an installed source. Until those are set, fallbacks answer instead, so the code also works
 * without a UI. The static Current accessors likewise fall back to empty inventories when there is
 * no player.
 */
#include "player/CPlayerInfo.h"

#include <algorithm>

#include "player/CPlayerInfo_CMailbox.h"
#include "player/CPlayerInfo_CBranch.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "player/CPlayerInfo_CForge.h"
#include "player/CPlayerInfo_CLoginEvent.h"

#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUserList.h"

#include <cmath>
#include <unordered_set>
#include "data/CDatabase.h"

#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/cson/CSON.h"
#include "data/CB_ChapterData.h"
#include "data/CGameSetting.h"
#include "core/app/IMessageBoxes.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "net/GameEvent.h"
#include "player/CPlayerInfo_IPresenter.h"
#include "publish/kits/CPublishManager.h"
#include "data/CLocalizationManager.h"
#include "services/analytics/CAnalyticsManager.h"

namespace {

// The curves are computed as the server computes them: every step rounded to single precision,
// powers and roots taken in double and rounded back to float.
float Pow(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }
float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
// Single precision on purpose, as the level curves must round like the server's; a double third
// could move a total that lies right on a level border.
constexpr float kThird = 1.0f / 3.0f;

// Levels are rounded down and the experience a level needs is rounded up, so that a threshold put
// back into its curve reaches that level instead of ending just short of it.
int32_t FloorToInt(float v) { return static_cast<int32_t>(std::floor(v)); }
int32_t CeilToInt(float v) { return static_cast<int32_t>(std::ceil(v)); }

// The fallback serves both when the settings are not loaded and when the key is absent, so the
// forge curve has usable constants at any time.
float ForgeConstant(const char* key, float fallback) {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return fallback;
  return setting->GameConstant->GetObject("UserForge")->GetFloat(key, fallback);
}

// The presenter until the composition root installs its own: no box or page can be shown.
class AbsentPlayerInfoPresenter final : public CPlayerInfo::IPresenter {
 public:
  // Ends both routines at once, so a caller that waits on them goes on in the same way as after a
  // real popup; only Play leaves a log line.
  class NoUnitLevelUp final : public IUnitLevelUp {
   public:
    engine::IEnumerator Load() override { co_return; }
    engine::IEnumerator Play(std::string unitId, int32_t, int32_t) override {
      CLog::Error("The unit level-up popup cannot be shown for " + unitId, "PlayerInfo");
      co_return;
    }
  };

  void RefreshPlayerInfo() override {}
  // False tells the caller that no box exists and the callback will not come. RenameAccountName
  // relies on it to end instead of waiting for an answer nobody can give.
  bool AskText(const std::string&, const std::string&, TextEntered) override { return false; }
  bool AskToSpend(const std::string&, std::shared_ptr<CPlayerInfo::CInventory::Item>, const std::string&, int32_t,
                  const std::string&, SpendAnswer) override {
    return false;
  }
  bool ShowItemGetDisplay(const std::vector<CGameServer::CGeneralServerItem>&, std::function<void()>) override {
    return false;
  }
  engine::IEnumerator RefillUnitStamina(std::vector<std::string>) override { co_return; }
  std::shared_ptr<IUnitLevelUp> UnitLevelUp() override { return std::make_shared<NoUnitLevelUp>(); }
};

// A function-local static is built on first use, so an install during start-up does not depend on
// the initialisation order of other source files.
std::shared_ptr<CPlayerInfo::IPresenter>& InstalledPlayerInfoPresenter() {
  static std::shared_ptr<CPlayerInfo::IPresenter> presenter;
  return presenter;
}

CPlayerInfo::GameEventSource& InstalledGameEventSource() {
  static CPlayerInfo::GameEventSource source;
  return source;
}

}  // namespace

// Passing null goes back to the absent presenter. The previous presenter is released here, so a
// reference taken from Presenter() earlier must not be used after this call.
void CPlayerInfo::SetPresenter(std::shared_ptr<IPresenter> presenter) {
  InstalledPlayerInfoPresenter() = std::move(presenter);
}

// Looked up on each call, so a presenter installed later takes effect at once. Call it again after
// a coroutine has waited, instead of keeping the reference.
CPlayerInfo::IPresenter& CPlayerInfo::Presenter() {
  static AbsentPlayerInfoPresenter absent;
  if (IPresenter* installed = InstalledPlayerInfoPresenter().get()) return *installed;
  return absent;
}

void CPlayerInfo::SetGameEventSource(GameEventSource source) { InstalledGameEventSource() = std::move(source); }

// Empty while there is no global player; otherwise the id is read at the time of the call, so it
// follows a change of account.
std::string CPlayerInfo::CSelfAssetOwnership::Owner() const {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->AccountInfo()->PlayerId : std::string();
}

CSaveManager* CPlayerInfo::LocalSaveBase::CurrentSaveManager() { return CGlobalManager::SaveManager(); }

CPlayerInfo::CPlayerInfo() = default;
CPlayerInfo::~CPlayerInfo() = default;

// Created on first use, as are the other parts below, so the returned pointer is not null. Asking
// for a part therefore changes state: a stored part that has been asked for once is included in
// SavedParts from then on.
const std::shared_ptr<CPlayerInfo::CAccountInfo_Self>& CPlayerInfo::AccountInfo() {
  if (!_AccountInfo) _AccountInfo = std::make_shared<CAccountInfo_Self>();
  return _AccountInfo;
}

const std::shared_ptr<CPlayerInfo::CInventory>& CPlayerInfo::Inventory() {
  if (!_Inventroy) _Inventroy = std::make_shared<CInventory>(this);
  return _Inventroy;
}

const std::shared_ptr<CPlayerInfo::CUnitInventory>& CPlayerInfo::UnitInventory() {
  if (!_UnitInventory) _UnitInventory = std::make_shared<CUnitInventory>(this);
  return _UnitInventory;
}

const std::shared_ptr<CPlayerInfo::CWeaponInventory>& CPlayerInfo::WeaponInventory() {
  if (!_WeaponInventory) _WeaponInventory = std::make_shared<CWeaponInventory>(this);
  return _WeaponInventory;
}

const std::shared_ptr<CPlayerInfo::CTeamFormation>& CPlayerInfo::TeamFormation() {
  if (!_TeamFormation) _TeamFormation = std::make_shared<CTeamFormation>(this);
  return _TeamFormation;
}

const std::shared_ptr<CPlayerInfo::CLoginEvent>& CPlayerInfo::LoginEvent() {
  if (!_LoginEvent) _LoginEvent = std::make_shared<CLoginEvent>();
  return _LoginEvent;
}

const std::shared_ptr<CPlayerInfo::CBranch>& CPlayerInfo::Branch() {
  if (!_branch) _branch = std::make_shared<CBranch>();
  return _branch;
}

const std::shared_ptr<CPlayerInfo::CTreasureBox>& CPlayerInfo::TreasureBox() {
  if (!_TreasureBox) _TreasureBox = std::make_shared<CTreasureBox>(this);
  return _TreasureBox;
}

const std::shared_ptr<CPlayerInfo::CForge>& CPlayerInfo::Forge() {
  if (!_Forge) _Forge = std::make_shared<CForge>(this);
  return _Forge;
}

const std::shared_ptr<CPlayerInfo::CMailbox>& CPlayerInfo::Mailbox() {
  if (!_Mailbox) _Mailbox = std::make_shared<CMailbox>();
  return _Mailbox;
}

const std::shared_ptr<CPlayerInfo::CPlayerStageInfo>& CPlayerInfo::StageInfo() {
  if (!_playerStageInfo) _playerStageInfo = std::make_shared<CPlayerStageInfo>();
  return _playerStageInfo;
}

const std::shared_ptr<CPlayerInfo::CFriendList>& CPlayerInfo::FriendList() {
  if (!_FriendList) _FriendList = std::make_shared<CFriendList>();
  return _FriendList;
}

const std::shared_ptr<CPlayerInfo::CUserList>& CPlayerInfo::UserList() {
  if (!_UserList) _UserList = std::make_shared<CUserList>();
  return _UserList;
}

// Lists the stored parts that exist, without creating any, in the order Load and Save run them.
// The pointers are borrowed from this object, which must outlive any coroutine walking the list. A
// new stored part has to be added here and to the creating calls in both Load and Save.
std::vector<CPlayerInfo::LocalSaveBase*> CPlayerInfo::SavedParts() const {
  std::vector<LocalSaveBase*> parts;
  if (_Inventroy) parts.push_back(_Inventroy.get());
  if (_TeamFormation) parts.push_back(_TeamFormation.get());
  if (_UnitInventory) parts.push_back(_UnitInventory.get());
  if (_WeaponInventory) parts.push_back(_WeaponInventory.get());
  if (_Forge) parts.push_back(_Forge.get());
  return parts;
}

engine::IEnumerator CPlayerInfo::Load() {
  // Called for their side effect: SavedParts skips parts not yet created, so without these calls
  // they would not be loaded.
  Inventory();
  TeamFormation();
  UnitInventory();
  WeaponInventory();
  Forge();
  for (LocalSaveBase* part : SavedParts()) {
    CGlobalManager* gm = CGlobalManager::Instance();
    if (gm) {
      // A part already in memory ends its load at once: waiting on the ended task would only
      // cost a frame.
      engine::Coroutine load = gm->StartCoroutine(part->Load());
      if (!load.IsDone()) co_yield load;
    } else {
      // Without a global manager there is nothing to start a coroutine on, so the part's routine
      // is handed to whoever drives this one.
      co_yield part->Load();
    }
  }
}

// Parts are saved one at a time, each finished before the next starts. A part that was never used
// is created here and saved as well.
engine::IEnumerator CPlayerInfo::Save() {
  Inventory();
  TeamFormation();
  UnitInventory();
  WeaponInventory();
  Forge();
  for (LocalSaveBase* part : SavedParts()) {
    CGlobalManager* gm = CGlobalManager::Instance();
    if (gm)
      co_yield gm->StartCoroutine(part->Save());
    else
      co_yield part->Save();
  }
}

// Only a true answer from ClaimFor resets the parts in memory; without a save manager nothing
// changes. Parts not created yet hold nothing in memory to reset.
void CPlayerInfo::OnPlayerIdentified(const std::string& playerId) {
  CSaveManager* saves = CGlobalManager::SaveManager();
  if (!saves || !saves->ClaimFor(playerId)) return;
  for (LocalSaveBase* part : SavedParts()) part->ResetToDefault();
}

// ---- rename dialog ----

std::vector<std::string> CPlayerInfo::GetUserAssetIdList() {
  // The set drops ids shared by several units or weapons. Its order is unspecified, so the result
  // is sorted below to give the same list for the same assets.
  std::unordered_set<std::string> ids;
  if (const auto& units = UnitInventory())
    for (const auto& unit : units->GetAllUnit(true))
      if (unit)
        if (auto row = CDatabase::Unit().GetData(unit->UnitId)) row->GetAssetIds(EDependencyMode::PREVIEW, ids);
  if (const auto& weapons = WeaponInventory())
    for (const auto& weapon : weapons->GetAllWeapons(true))
      if (weapon)
        if (auto row = CDatabase::Action().GetData(weapon->ActionId)) row->GetAssetIds(EDependencyMode::PREVIEW, ids);
  std::vector<std::string> out(ids.begin(), ids.end());
  std::sort(out.begin(), out.end());
  return out;
}

void CPlayerInfo::RenameAccountNameWithUI(std::function<void(bool)> callback) {
  CB_Coroutine::StartNewCoroutine(RenameAccountName(std::move(callback)));
}

// Asks for a name and repeats until one is accepted or the server reports too little material. The
// box's callback only records the entry in a shared Dialog; this loop picks it up on a later
// frame, checks it, sends it and reports. The callback gets false only when there was no way to
// ask.
engine::IEnumerator CPlayerInfo::RenameAccountName(std::function<void(bool)> callback) {
  // Read before the request, since the analytics event needs the old name after the server has
  // accepted the new one.
  const std::string beforeName = AccountInfo()->PlayerName();
  if (!CGlobalManager::MessageBoxes()) {
    CLog::Error("The rename dialog needs the UI", "PlayerInfo");
    if (callback) callback(false);
    co_return;
  }
  CPublishManager* publish = CGlobalManager::Publish();
  std::shared_ptr<IPublishKit> kit = publish ? publish->GetPublishKit() : nullptr;
  const bool freeRename = kit && kit->PublishKitData && kit->PublishKitData->FreeRename;

  // Shared between this coroutine and the box's callbacks, so it stays valid whichever of them
  // finishes last. The pending flag is set only after the word check has allowed the text.
  struct Dialog {
    std::function<void()> dismiss;
    std::string newName;
    bool pending = false;
  };
  auto dialog = std::make_shared<Dialog>();
  // Fetches the message boxes at each call, because it can run long after the dialog opened, when
  // they may be gone.
  auto showError = [](const std::string& code) {
    if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->TellErrorCode(code);
  };
  // The kit's word check answers true when the text may be used (its own contract); a text it
  // refuses keeps the box open.
  IPresenter::TextEntered onText = [dialog, kit, showError](const std::string& text, std::function<void()> dismiss) {
    dialog->dismiss = std::move(dismiss);
    dialog->newName = text;
    auto checked = [dialog, showError](bool allowed) {
      if (allowed)
        dialog->pending = true;
      else
        showError("ERROR_TEXT_NOT_ALLOWED");
    };
    // The kit may answer later through the callback; without a kit the text counts as allowed at
    // once.
    if (kit)
      kit->ReviewWordsDetailedCheckCallback(text, checked);
    else
      checked(true);
  };
  const bool asked = Presenter().AskText(
      CLocalizationManager::GetString(freeRename ? "Lobby.PlayerInfo.Mess_Rename" : "Lobby.PlayerInfo.Mess_PaidRename"),
      CLocalizationManager::GetString("Lobby.PlayerInfo.PlaceHolder"), onText);
  // Nobody could answer a box that is not there.
  if (!asked) {
    CLog::Error("The rename dialog has no box to ask with", "PlayerInfo");
    if (callback) callback(false);
    co_return;
  }

  while (true) {
    co_yield nullptr;
    if (!dialog->pending) continue;
    // Cleared before the checks, so a refused name waits for a new entry instead of being tried
    // again every frame.
    dialog->pending = false;
    // Copied because the player could enter another text while the request is under way; the name
    // sent and the name logged must be the same.
    const std::string name = dialog->newName;
    if (!CAccountInfo::NameValid(name)) {
      showError("ERROR_PLAYER_NAME_NOT_ALLOWED");
      continue;
    }
    if (kit && !kit->ReviewNickname(name, "user name", AccountInfo()->PlayerName())) {
      showError("ERROR_TEXT_NOT_ALLOWED");
      continue;
    }
    IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
    const auto loading = boxes ? boxes->ShowLoadingBox(ELoadingBoxMode::Delayed) : std::nullopt;
    CGameServer* server = CGlobalManager::GameServer();
    auto request = server ? server->User()->API_Modify() : nullptr;
    if (request) co_yield server->StartCoroutine(request->Request(name, "", "", ""));
    // Fetched again, since the boxes seen before the wait may no longer exist.
    if (IMessageBoxes* still = CGlobalManager::MessageBoxes()) still->DismissLoadingBox(loading);
    // An empty err means success, so a request that could not be made needs a code of its own to
    // avoid passing for one.
    const std::string err = request ? request->err : std::string("ERROR_NETWORK");
    // Too little material is the one error that does not keep the dialog open: it ends the loop
    // without a message from here, without the Rename event and without a refresh.
    if (!err.empty() && err != "ERROR_MATERIAL_NOT_ENOUGH") {
      showError(err);
      continue;
    }
    if (err.empty()) {
      if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
        CSON::CSONPtr fields = CSON::New();
        fields->SetString("role_name", name);
        fields->SetString("before_name", beforeName);
        fields->SetString("reason", std::string("user name"));
        analytics->OnEvent(CAnalyticsEventType::Rename, fields);
      }
      Presenter().RefreshPlayerInfo();
    }
    break;
  }
  if (dialog->dismiss) dialog->dismiss();
  // True means the dialog ran to its end, which includes the case of too little material; it does
  // not prove that the name changed.
  if (callback) callback(true);
}

// ---- curves ----

int32_t CPlayerInfo::GetUnitLevelFromTotalExp(int32_t totalExp) {
  // A negative total (as a reply may carry) counts as none, level 1: the cube root of a negative
  // share is NaN, which converts to no level at all.
  float x = static_cast<float>(std::max(totalExp, 0)) / 10000000.0f;
  // Level 1 at 0 experience and level 100 at 10,000,000. For 1,250,000 the share is 0.125, its
  // cube root 0.5, and 49.5 + 1 rounds down to level 50.
  float v = 99.0f * Pow(x, kThird);
  return FloorToInt(v + 1.0f);
}

// Inverse of the unit curve: the least total for a level. Level 2 gives (1/99)^3 * 10,000,000 =
// 10.3, rounded up to 11; a total of 10 is still level 1.
int32_t CPlayerInfo::GetTotalExplFromLevel(int32_t level) {
  float x = static_cast<float>(level - 1) / 99.0f;
  return CeilToInt(Pow(x, 3.0f) * 10000000.0f);
}

int32_t CPlayerInfo::GetAccountLevelFromTotalExp(int32_t totalExp) {
  float x = static_cast<float>(std::max(totalExp, 0)) / 1000000.0f;
  float v = 99.0f * Pow(x, kThird);
  // Halving makes the account curve climb half as far as the unit curve: 1,000,000 experience
  // gives 49.5 + 1, so level 50.
  v = v * 0.5f;
  return FloorToInt(v + 1.0f);
}

int32_t CPlayerInfo::GetTotalExplFromAccountLevel(int32_t level) {
  // The doubling undoes the halving in the account curve. Level 2 needs (2/99)^3 * 1,000,000 =
  // 8.2, rounded up to 9.
  float twice = 2.0f * static_cast<float>(level - 1);
  float x = twice / 99.0f;
  return CeilToInt(Pow(x, 3.0f) * 1000000.0f);
}

// A square-root curve from level 1 at 0 points to level 10 at 345,600. Its inverse below asks
// 4,267 points for level 2, as 345,600 / 81 is 4,266.7.
int32_t CPlayerInfo::GetFavorabilityLevelFromFavorability(int32_t points) {
  float x = static_cast<float>(points) / 345600.0f;
  return FloorToInt(9.0f * Sqrt(x) + 1.0f);
}

int32_t CPlayerInfo::GetFavorabilityFromFavorabilityLevel(int32_t level) {
  float x = static_cast<float>(level - 1) / 9.0f;
  return CeilToInt(Pow(x, 2.0f) * 345600.0f);
}

int32_t CPlayerInfo::GetForgeLevelFromTotalExp(int32_t totalExp) {
  return GetForgeLevelFromTotalExp(totalExp, ForgeConstant("ExpA", 5000.0f), ForgeConstant("ExpB", 2.0f),
                                   ForgeConstant("ExpC", 9.0f));
}

// Here a is the experience at which the root reaches 1, b the exponent and c the levels gained by
// then. With the fallbacks 5000, 2 and 9, a total of 5000 gives level 10.
int32_t CPlayerInfo::GetForgeLevelFromTotalExp(int32_t totalExp, float a, float b, float c) {
  float x = static_cast<float>(totalExp) / a;
  float v = Pow(x, 1.0f / b) * c;
  return FloorToInt(v + 1.0f);
}

// Must read the same constants as the forward curve, or the two disagree. With the fallbacks,
// level 4 needs 5000 * (3/9)^2 = 555.6, rounded up to 556.
int32_t CPlayerInfo::GetTotalExplFromForgeLevel(int32_t level) {
  const float a = ForgeConstant("ExpA", 5000.0f), b = ForgeConstant("ExpB", 2.0f), c = ForgeConstant("ExpC", 9.0f);
  float x = static_cast<float>(level - 1) / c;
  return CeilToInt(a * Pow(x, b));
}

// 0 stands for settings that are not loaded or a missing MaxLevel, not for a real limit.
int32_t CPlayerInfo::MaxAccountLevel() {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return 0;
  return setting->GameConstant->GetObject("User")->GetInt("MaxLevel", 0);
}

// ---- stage stamina ----

float CPlayerInfo::GetStageStaminaBonus(const CB_ChapterStageData& stage) {
  // 1 leaves the cost as it is, which is also the answer without an event source or a matching
  // event.
  float factor = 1.0f;
  const GameEventSource& events = InstalledGameEventSource();
  if (!events) return factor;
  for (const auto& running : events(CGameServer::ServerNow())) {
    if (!running) continue;
    const GameEvent& e = *running;
    bool typed = false;
    for (const auto& t : e.Type) typed = typed || t == "StageStaminaBonus";
    if (!typed) continue;
    const auto& bonus = e.Param.StageStaminaBonus;
    // An empty filter matches every stage. When both filters are filled the stage must pass both:
    // its level name has to be listed, and at least one of its tags has to be shared.
    if (!bonus.LevelName.empty()) {
      bool found = false;
      for (auto level : bonus.LevelName) found = found || level == stage.m_stageLevelName;
      if (!found) continue;
    }
    if (!bonus.StageTag.empty()) {
      bool shared = false;
      for (const auto& tag : stage.m_tag)
        for (const auto& t : bonus.StageTag) shared = shared || tag == t;
      if (!shared) continue;
    }
    // Assigned, not multiplied: when several running events match, the last one in the source's
    // order decides. Factors 0.5 and then 0.8 give 0.8.
    factor = bonus.Bonus;
  }
  return factor;
}

int32_t CPlayerInfo::GetStageStamina(const CB_ChapterStageData& stage) {
  // Rounded up, so a reduced cost keeps its fraction as a whole point: 15 stamina at a factor of
  // 0.5 is 7.5 and costs 8.
  return CeilToInt(GetStageStaminaBonus(stage) * static_cast<float>(stage.m_stamina));
}

int32_t CPlayerInfo::GetStageUnitStamina(const CB_ChapterStageData& stage) {
  return CeilToInt(GetStageStaminaBonus(stage) * static_cast<float>(stage.m_unitStamina));
}

// Lets callers query without checking for a player first. The reference belongs to the current
// player info or to the shared empty inventory, so it should be used at once and not stored.
const CPlayerInfo::CInventory& CPlayerInfo::CurrentInventory() {
  static const CInventory none;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? *info->Inventory() : none;
}

const CPlayerInfo::CUnitInventory& CPlayerInfo::CurrentUnitInventory() {
  static const CUnitInventory none;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? *info->UnitInventory() : none;
}

bool CPlayerInfo::CPlayerStageInfo::IsStageCompleted(std::string_view stageId) const {
  // Completion is not kept in this class: a stage counts as completed when the regular inventory
  // holds a flag item with the stage's own id. Without a player the empty inventory is asked.
  return CPlayerInfo::CurrentInventory().ItemExist(stageId, CInventory::EItemType::flag, CInventory::EInventoryType::REGULAR);
}
