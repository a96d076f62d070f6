#include "player/CPlayerInfo_CAccountInfo.h"

#include <cmath>
#include <regex>

#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CTextUtils.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_IPresenter.h"
#include "data/CLocalizationManager.h"

namespace {

using namespace std::chrono;

void ShowErrorCode(const std::string& code) {
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->TellErrorCode(code);
}

// The refill dialog's steps; the account lives as long as the player state that owns it.
engine::IEnumerator StaminaRefillDialog(CPlayerInfo::CAccountInfo_Self* self, std::string messText,
                                        std::function<void(bool)> cb) {
  using Self = CPlayerInfo::CAccountInfo_Self;
  auto finish = [&cb](bool ok) {
    if (cb) cb(ok);
  };
  if (self->Stamina() >= Self::STAMINA_REFILL_MAX) {
    ShowErrorCode("ERROR_USER_STAMINA_FULL");
    finish(false);
    co_return;
  }
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!boxes || !info) {
    CLog::Error("The stamina refill needs the UI and the player state", "PlayerInfo");
    finish(false);
    co_return;
  }
  auto potion = info->Inventory()->GetAItemByItemId(Self::kStaminaPotionId, CPlayerInfo::CInventory::EItemType::item,
                                                    CPlayerInfo::CInventory::EInventoryType::REGULAR);
  const std::string text = messText.empty() ? CLocalizationManager::GetString("Lobby.PlayerInfo.MESS_confirmStaminaRefill")
                                            : messText;
  struct Answer {
    std::optional<bool> yes;
    int32_t amount = 0;
  };
  auto answer = std::make_shared<Answer>();
  CPlayerInfo::IPresenter::SpendAnswer onAnswer = [answer](bool yes, int32_t amount) {
    answer->yes = yes;
    answer->amount = amount;
  };
  // A potion a trade; a player short of potions is offered the potion product.
  const bool shown = CPlayerInfo::Presenter().AskToSpend(text, potion, Self::kStaminaPotionId,
                                                         self->StaminaRefillMaxAmount(), "item_staminaPotion", onAnswer);
  // Without a box nobody can answer: the dialog ends as declined rather than waiting for ever.
  if (!shown) {
    CLog::Error("No cost box for the stamina refill", "PlayerInfo");
    finish(false);
    co_return;
  }
  while (!answer->yes) co_yield nullptr;
  if (!*answer->yes) {
    finish(false);
    co_return;
  }
  const auto loading = boxes->ShowLoadingBox(ELoadingBoxMode::Delayed);
  CGameServer* server = CGlobalManager::GameServer();
  auto request = server ? server->User()->API_StaminaRefill() : nullptr;
  if (request) co_yield server->StartCoroutine(request->Request(answer->amount));
  if (IMessageBoxes* still = CGlobalManager::MessageBoxes()) still->DismissLoadingBox(loading);
  if (!request || request->isError()) {
    ShowErrorCode(request ? request->err : std::string("ERROR_NETWORK"));
    finish(false);
    co_return;
  }
  finish(true);
}

// ASCII patterns over UTF-8 text: a tag's angle brackets and names are ASCII, so byte matching
// finds the same tags as matching over UTF-16.
const std::regex& AllTagsRegex() {
  static const std::regex re("<[^>]*>");
  return re;
}
const std::regex& DangerousTagsRegex() {
  static const std::regex re(R"((<size[^>]*>)|(</size>)|(<quad[^>]*>)|(</quad>))");
  return re;
}

// UTF-16 code units of a UTF-8 text: four-byte sequences count two.
int32_t Utf16Length(std::string_view text) {
  int32_t n = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

constexpr int64_t kSecondsFrom1ToUnix = 62135596800LL;

}  // namespace

// ---- CTitleData ----

std::shared_ptr<CItemData> CPlayerInfo::CTitleData::itemData() {
  const std::string id = TitleId.empty() ? std::string("_Item_Ttl_Default") : TitleId;
  if (!_itemData || _itemData->m_id != id) _itemData = CDatabase::Item().GetData(id);
  return _itemData;
}

std::string CPlayerInfo::CTitleData::TitleName() {
  auto row = itemData();
  return row ? row->m_name() : CLocalizationManager::GetString(std::vector<std::string>{"Item", "_Item_Ttl_Default", "Name"});
}

std::string CPlayerInfo::CTitleData::TitleDesc() {
  auto row = itemData();
  return row ? row->m_desc() : CLocalizationManager::GetString(std::vector<std::string>{"Item", "_Item_Ttl_Default", "Desc"});
}

CPlayerInfo::CTitleData::ETitleType CPlayerInfo::CTitleData::TitleType() {
  auto row = itemData();
  if (!row) return ETitleType::NONE;
  const std::string type = row->m_param()->GetString("Type", "");
  if (type == "None") return ETitleType::NONE;
  if (type == "Bronze") return ETitleType::BRONZE;
  if (type == "Silver") return ETitleType::SILVER;
  if (type == "Gold") return ETitleType::GOLD;
  if (type == "PVPDiamond") return ETitleType::PVP_DIAMOND;
  return ETitleType::NONE;
}

// ---- CAccountInfo ----

std::string CPlayerInfo::CAccountInfo::PlayerName() const {
  if (!_playerName.empty()) return _playerName;
  return CLocalizationManager::GetString(std::vector<std::string>{"UI", "DefaultPlayerName"});
}

std::string CPlayerInfo::CAccountInfo::FavoriteUnit() const {
  if (!_favUnit.empty() && CDatabase::Unit().IsLoaded() && CDatabase::Unit().GetData(_favUnit)) return _favUnit;
  return "_Unit_c0001";
}

CTime::LocalDateTime CPlayerInfo::CAccountInfo::LastOnlineTime() const {
  if (LastLoginTime > LastLogoutTime) {
    const LocalDateTime now = CGameServer::ServerTime();
    const auto diff = now > LastLoginTime ? now - LastLoginTime : LastLoginTime - now;
    return diff > hours(24) ? LastLoginTime : now;
  }
  return LastLogoutTime;
}

bool CPlayerInfo::CAccountInfo::NameValid(std::string_view name) {
  if (name.empty() || Utf16Length(name) > 15) return false;
  return !std::regex_search(name.begin(), name.end(), AllTagsRegex());
}

bool CPlayerInfo::CAccountInfo::MessageValid(std::string_view message) {
  if (message.empty() || Utf16Length(message) > 50) return false;
  return !std::regex_search(message.begin(), message.end(), DangerousTagsRegex());
}

int32_t CPlayerInfo::CAccountInfo::FindInFlag(std::string_view id) const {
  if (!flag) return 0;
  int32_t quantity = 0;
  for (const auto& f : *flag)
    if (f.itemId == id) quantity = f.quantity;
  return quantity;
}

bool CPlayerInfo::CAccountInfo::FlagExist(std::string_view id) const {
  if (!flag) return false;
  for (const auto& f : *flag)
    if (f.itemId == id) return true;
  return false;
}

// ---- CAccountInfo_Self ----

int64_t CPlayerInfo::CAccountInfo_Self::SecondsSinceYearOne(LocalDateTime time) {
  return floor<seconds>(time.time_since_epoch()).count() + kSecondsFrom1ToUnix;
}

CTime::LocalDateTime CPlayerInfo::CAccountInfo_Self::DeviceLocalNow() {
  const auto now = CGameServer::DeviceNow();
  return LocalDateTime(now.time_since_epoch() + CTime::LocalOffsetAt(now.time_since_epoch().count()));
}

int32_t CPlayerInfo::CAccountInfo_Self::StaminaMaxFromUserLevel(int32_t level) {
  int32_t base;
  if (level <= 4)
    base = 5 * level + 65;
  else if (level <= 9)
    base = 3 * level + 70;
  else if (level <= 14)
    base = level + 87;
  else
    base = level / 2 + 94;
  return base * 100;
}

int32_t CPlayerInfo::CAccountInfo_Self::Stamina() {
  const int32_t max = StaminaMax();
  const int64_t now = SecondsSinceYearOne(CGameServer::ServerTime());
  if (_Stamina < max) {
    const float elapsed = static_cast<float>(now - _StaminaSetTime);
    float value = std::max(elapsed * STAMINA_RECOVER_RATE, 0.0f) + static_cast<float>(_Stamina);
    if (value > static_cast<float>(max)) return max;
    return static_cast<int32_t>(std::floor(value));
  }
  _Stamina = std::max(_Stamina, 0);
  _StaminaSetTime = now;
  return _Stamina;
}

int32_t CPlayerInfo::CAccountInfo_Self::StaminaRefillMaxAmount() {
  const int32_t max = std::max(StaminaMax(), 1);
  return (STAMINA_REFILL_MAX - Stamina()) / max + 1;
}

void CPlayerInfo::CAccountInfo_Self::StaminaRefill(const std::string& messText, std::function<void(bool)> cb) {
  CGlobalManager* gm = CGlobalManager::Instance();
  if (!gm) {
    if (cb) cb(false);
    return;
  }
  gm->StartCoroutine(StaminaRefillDialog(this, messText, std::move(cb)));
}

std::chrono::milliseconds CPlayerInfo::CAccountInfo_Self::StaminaRecoverTimeLeft() {
  const int32_t max = StaminaMax();
  if (Stamina() >= max) return milliseconds(0);
  const int64_t now = SecondsSinceYearOne(CGameServer::ServerTime());
  float value = static_cast<float>(_Stamina) + static_cast<float>(now - _StaminaSetTime) * STAMINA_RECOVER_RATE;
  value = std::clamp(value, 0.0f, static_cast<float>(max));
  const float secondsLeft = (static_cast<float>(max) - value) / STAMINA_RECOVER_RATE;
  return milliseconds(static_cast<int64_t>(std::llround(static_cast<double>(secondsLeft) * 1000.0)));
}

bool CPlayerInfo::CAccountInfo_Self::IsMuted() const {
  const auto now = CGameServer::DeviceNow();
  for (const auto& s : Status)
    if (s.Type == UserStatusType::Muted && s.Expire >= now) return true;
  return false;
}

CPlayerInfo::CAccountInfo_Self::UserStatus CPlayerInfo::CAccountInfo_Self::MutedStatus() const {
  const auto now = CGameServer::DeviceNow();
  for (const auto& s : Status)
    if (s.Type == UserStatusType::Muted && s.Expire >= now) return s;
  return UserStatus{};
}

int32_t CPlayerInfo::CAccountInfo_Self::PendingGuildRequestCount() const {
  int32_t n = 0;
  for (const auto& r : GuildRequestList) n += r.Status == ERequestStatus::PENDING;
  return n;
}

bool CPlayerInfo::CAccountInfo_Self::HasPendingGuildRequestTo(int64_t guildId) const {
  for (const auto& r : GuildRequestList)
    if (r.GuildId == guildId && r.Status == ERequestStatus::PENDING) return true;
  return false;
}

bool CPlayerInfo::CAccountInfo_Self::HasPendingOrRejectedGuildRequestTo(int64_t guildId) const {
  for (const auto& r : GuildRequestList)
    if (r.GuildId == guildId && (r.Status == ERequestStatus::PENDING || r.Status == ERequestStatus::REJECTED)) return true;
  return false;
}

std::vector<CPlayerInfo::CAccountInfo_Self::GuildRequest> CPlayerInfo::CAccountInfo_Self::GetGuildRequestTo(int64_t guildId) const {
  std::vector<GuildRequest> out;
  for (const auto& r : GuildRequestList)
    if (r.GuildId == guildId) out.push_back(r);
  return out;
}

namespace {
constexpr auto k180Days = std::chrono::hours(24 * 180);
}

bool CPlayerInfo::CAccountInfo_Self::IsMonthCard() const { return DeviceLocalNow() < MonthCardExpireTime; }
bool CPlayerInfo::CAccountInfo_Self::IsMonthCardPurchasable() const {
  return CGameServer::ServerTime() + k180Days > MonthCardExpireTime;
}
CTime::LocalDateTime CPlayerInfo::CAccountInfo_Self::NextMonthCardPurchasableTime() const {
  return MonthCardExpireTime - k180Days;
}
bool CPlayerInfo::CAccountInfo_Self::IsMonthBattleCard() const { return DeviceLocalNow() < MonthBattleCardExpireTime; }
bool CPlayerInfo::CAccountInfo_Self::IsMonthBattleCardPurchasable() const {
  return CGameServer::ServerTime() + k180Days > MonthBattleCardExpireTime;
}
CTime::LocalDateTime CPlayerInfo::CAccountInfo_Self::NextMonthBattleCardPurchasableTime() const {
  return MonthBattleCardExpireTime - k180Days;
}
