#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CMailbox.h"
#include "player/CPlayerInfo_CForge.h"
#include "player/CPlayerInfo_CLoginEvent.h"

#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUserList.h"

#include <cmath>

#include "battle/core/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CB_ChapterData.h"
#include "data/CGameSetting.h"
#include "lobby/events/CGameEventManager.h"
#include "net/CGameServer.h"

namespace {

// The curves are computed as the server computes them: every step rounded to single precision,
// powers and roots taken in double and rounded back to float.
float Pow(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }
float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
constexpr float kThird = 1.0f / 3.0f;

int32_t FloorToInt(float v) { return static_cast<int32_t>(std::floor(v)); }
int32_t CeilToInt(float v) { return static_cast<int32_t>(std::ceil(v)); }

float ForgeConstant(const char* key, float fallback) {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return fallback;
  return setting->GameConstant->GetObject("UserForge")->GetFloat(key, fallback);
}

}  // namespace

std::string CPlayerInfo::CSelfAssetOwnership::Owner() const {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->AccountInfo()->PlayerId : std::string();
}

CSaveManager* CPlayerInfo::LocalSaveBase::CurrentSaveManager() { return CGlobalManager::SaveManager(); }

CPlayerInfo::CPlayerInfo() = default;
CPlayerInfo::~CPlayerInfo() = default;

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
  Inventory();
  TeamFormation();
  UnitInventory();
  WeaponInventory();
  Forge();
  for (LocalSaveBase* part : SavedParts()) {
    CGlobalManager* gm = CGlobalManager::Instance();
    if (gm)
      co_yield gm->StartCoroutine(part->Load());
    else
      co_yield part->Load();
  }
}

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

void CPlayerInfo::OnPlayerIdentified(const std::string& playerId) {
  CSaveManager* saves = CGlobalManager::SaveManager();
  if (!saves || !saves->ClaimFor(playerId)) return;
  for (LocalSaveBase* part : SavedParts()) part->ResetToDefault();
}

// ---- curves ----

int32_t CPlayerInfo::GetUnitLevelFromTotalExp(int32_t totalExp) {
  float x = static_cast<float>(totalExp) / 10000000.0f;
  float v = 99.0f * Pow(x, kThird);
  return FloorToInt(v + 1.0f);
}

int32_t CPlayerInfo::GetTotalExplFromLevel(int32_t level) {
  float x = static_cast<float>(level - 1) / 99.0f;
  return CeilToInt(Pow(x, 3.0f) * 10000000.0f);
}

int32_t CPlayerInfo::GetAccountLevelFromTotalExp(int32_t totalExp) {
  float x = static_cast<float>(totalExp) / 1000000.0f;
  float v = 99.0f * Pow(x, kThird);
  v = v * 0.5f;
  return FloorToInt(v + 1.0f);
}

int32_t CPlayerInfo::GetTotalExplFromAccountLevel(int32_t level) {
  float twice = 2.0f * static_cast<float>(level - 1);
  float x = twice / 99.0f;
  return CeilToInt(Pow(x, 3.0f) * 1000000.0f);
}

int32_t CPlayerInfo::GetFavorabilityLevelFromFavorability(int32_t points) {
  float x = static_cast<float>(points) / 345600.0f;
  return FloorToInt(9.0f * Sqrt(x) + 1.0f);
}

int32_t CPlayerInfo::GetFavorabilityFromFavorabilityLevel(int32_t level) {
  float x = static_cast<float>(level - 1) / 9.0f;
  return CeilToInt(Pow(x, 2.0f) * 345600.0f);
}

int32_t CPlayerInfo::GetForgeLevelFromTotalExp(int32_t totalExp) {
  const float a = ForgeConstant("ExpA", 5000.0f), b = ForgeConstant("ExpB", 2.0f), c = ForgeConstant("ExpC", 9.0f);
  float x = static_cast<float>(totalExp) / a;
  float v = Pow(x, 1.0f / b) * c;
  return FloorToInt(v + 1.0f);
}

int32_t CPlayerInfo::GetTotalExplFromForgeLevel(int32_t level) {
  const float a = ForgeConstant("ExpA", 5000.0f), b = ForgeConstant("ExpB", 2.0f), c = ForgeConstant("ExpC", 9.0f);
  float x = static_cast<float>(level - 1) / c;
  return CeilToInt(a * Pow(x, b));
}

int32_t CPlayerInfo::MaxAccountLevel() {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant) return 0;
  return setting->GameConstant->GetObject("User")->GetInt("MaxLevel", 0);
}

// ---- stage stamina ----

float CPlayerInfo::GetStageStaminaBonus(const CB_ChapterStageData& stage) {
  float factor = 1.0f;
  CGameEventManager* events = CGlobalManager::GameEvent();
  if (!events) return factor;
  const CGameServer::Instant now = CGameServer::ServerNow();
  for (const auto& entry : events->GameEventCache) {
    if (!entry.gameEvent || now < entry.start || entry.end < now) continue;
    const GameEvent& e = *entry.gameEvent;
    bool typed = false;
    for (const auto& t : e.Type) typed = typed || t == "StageStaminaBonus";
    if (!typed) continue;
    const auto& bonus = e.Param.StageStaminaBonus;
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
    factor = bonus.Bonus;
  }
  return factor;
}

int32_t CPlayerInfo::GetStageStamina(const CB_ChapterStageData& stage) {
  return CeilToInt(GetStageStaminaBonus(stage) * static_cast<float>(stage.m_stamina));
}

int32_t CPlayerInfo::GetStageUnitStamina(const CB_ChapterStageData& stage) {
  return CeilToInt(GetStageStaminaBonus(stage) * static_cast<float>(stage.m_unitStamina));
}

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
  return CPlayerInfo::CurrentInventory().ItemExist(stageId, CInventory::EItemType::flag, CInventory::EInventoryType::REGULAR);
}
