/*
 * Answers questions about PvP medals and seasons, writes defence houses as JSON and reads the
 * server's PvP replies. ReadReply works in two passes: jsonrecord::ReadWholeReply fills the
 * declared members, then Finish adds what the declarations leave out, namely the date-times of
 * matches and the users. A member of the wrong kind or an unreadable match date means no record at
 * all, not a partial one. The medal methods build their table from the game setting on each call
 * and keep no copy, and the season checks without an argument take their time from ServerTime.
 */
#include "net/PVP.h"

#include <nlohmann/json.hpp>

#include "data/CUnitLevel.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "net/CGameServer.h"
#include "net/Converter.h"
#include "net/JsonRecordReader.h"
#include "data/CGameSetting.h"
#include "data/CLocalizationManager.h"

namespace PVP {

// ---- medals ----

MedalInfo MedalInfo::FromGameSetting() {
  MedalInfo info;
  auto setting = CGameSetting::Get();
  // Without a setting the caller gets a default MedalInfo, so the users of the table have to cope
  // with a short or empty one.
  if (!setting || !setting->GameConstant) return info;
  if (auto node = setting->GameConstant->GetObject("PvPRank")) CSON::ToObject(*node, info);
  return info;
}

// Name and level must both match. The position counts from the front of the table, unlike
// MedalTierIndex, and -1 means not found.
int32_t MedalInfo::IndexOf(const std::string& medal, int32_t level) const {
  for (size_t i = 0; i < m_MedalInfo.size(); ++i)
    if (m_MedalInfo[i].m_MedalName == medal && m_MedalInfo[i].m_MedalLevel == level) return static_cast<int32_t>(i);
  return -1;
}

bool PvpMedal::IsTop() const {
  const auto table = MedalInfo::FromGameSetting().m_MedalInfo;
  // A table with a single entry has no top medal.
  if (table.size() < 2) return false;
  const std::string& last = table.back().m_MedalName;
  // Only the name is compared, not the level; a last row without a name stands for "top".
  return Medal == (last.empty() ? std::string("top") : last);
}

// Counts from the end: in a table of 5, the first row gives 4 and the last gives 0. A medal that
// is not found gets n - 1, the same as the first row, and an empty table gives -1.
int32_t PvpMedal::MedalTierIndex() const {
  const auto table = MedalInfo::FromGameSetting().m_MedalInfo;
  const int32_t n = static_cast<int32_t>(table.size());
  for (int32_t p = 0; p < n; ++p)
    if (table[p].m_MedalName == Medal && table[p].m_MedalLevel == MedalLevel) return n - 1 - p;
  return n - 1;
}

// ---- seasons ----

Instant PVPSeason::ServerTime() { return CGameServer::ServerNow() - std::chrono::seconds(1); }

// The start is inclusive and the end exclusive.
bool PVPSeason::Playable(Instant serverTime) const {
  return Status == PVP::Status::Running && TimeEnd > serverTime && TimeStart <= serverTime;
}
// ServerTime runs one second behind ServerNow, so both edges come a second late: with an end at
// 12:00:00 the season is still playable when ServerNow says 12:00:00, and no longer at 12:00:01.
bool PVPSeason::Playable() const { return Playable(ServerTime()); }

// Not the opposite of Playable: a season past its end is neither. Preparing wins even when the
// start time has passed.
bool PVPSeason::NotStartYet(Instant serverTime) const {
  return TimeStart > serverTime || Status == PVP::Status::Preparing;
}
bool PVPSeason::NotStartYet() const { return NotStartYet(ServerTime()); }

std::string PVPSeason::Title() const {
  if (!Param || !Param->ContainsKey("round")) return {};
  // A "round" that gives no integer is shown as 0; only a missing key yields an empty title.
  const int32_t round = Param->GetInt("round").value_or(0);
  const CompositeFormat::Value args[] = {CompositeFormat::Value(std::to_string(round))};
  return CompositeFormat::FormatLenient(CLocalizationManager::GetString(std::string_view("Lobby.ArenaPvP.Title")), args);
}

namespace {
// A missing parameter object or key means nothing is banned, and entries that are not texts are
// dropped.
std::vector<std::string> TextList(const std::shared_ptr<CSON>& param, const char* key) {
  std::vector<std::string> out;
  if (!param || !param->ContainsKey(key)) return out;
  const nlohmann::ordered_json list = CSON::ToJsonArray(*param->GetArray(key));
  for (const auto& v : list)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}
}  // namespace

std::vector<std::string> PVPSeason::GetAttackBanList() const { return TextList(Param, "attackBanList"); }
std::vector<std::string> PVPSeason::GetDefenseBanList() const { return TextList(Param, "defenseBanList"); }

// ---- units and defences ----

CUnitLevel PvpUnit::GetUnitLevel() const {
  CUnitLevel level;
  level.m_UnitLevel = UnitLevel;
  // The two types name this level differently.
  level.LevelBreak = BreakLevel;
  level.m_Passive1Level = Passive1Level;
  level.m_Passive2Level = Passive2Level;
  level.m_SkillLevel = SkillLevel;
  level.m_ExtraStarLevel = ExtraStarLevel;
  level.m_DefenseLevel = DefenseLevel;
  return level;
}

std::string PvpCard::ToJson() const {
  nlohmann::ordered_json j;
  j["Type"] = enumnames::Text(Type);
  // Unset values are left out instead of being written as null. The card's InvId is not written
  // here; HouseJson does that.
  if (ActionId) j["ActionId"] = *ActionId;
  if (Quality) j["Quality"] = *Quality;
  return j.dump();
}

// Keeps the order of Units, with duplicates, so an index is valid in both lists.
std::vector<std::string> PVPDefenseHouse::GetUnitInvIds() const {
  std::vector<std::string> ids;
  ids.reserve(Units.size());
  for (const auto& u : Units) ids.push_back(u.InvId);
  return ids;
}

namespace {
// Both ToJson and ToCSON build on this, which keeps the two forms the same.
nlohmann::ordered_json HouseJson(const PVPDefenseHouse& house) {
  nlohmann::ordered_json j;
  j["StrongHold"] = {{"Id", house.StrongHold.Id}};
  // Created as an array so that a house without units gives [] and not null; the cards below
  // likewise.
  auto units = nlohmann::ordered_json::array();
  for (const auto& u : house.Units) {
    nlohmann::ordered_json unit;
    unit["InvId"] = u.InvId;
    auto cards = nlohmann::ordered_json::array();
    for (const auto& c : u.Cards) {
      nlohmann::ordered_json card;
      card["Type"] = enumnames::Text(c.Type);
      card["InvId"] = c.InvId;
      cards.push_back(std::move(card));
    }
    unit["Cards"] = std::move(cards);
    unit["XOffset"] = u.XOffset;
    unit["YOffset"] = u.YOffset;
    units.push_back(std::move(unit));
  }
  j["Units"] = std::move(units);
  return j;
}
}  // namespace

std::string PVPDefenseHouse::ToJson() const { return HouseJson(*this).dump(); }
std::shared_ptr<CSON> PVPDefenseHouse::ToCSON() const { return CSON::FromJSON(HouseJson(*this)); }

// ---- reading replies ----

namespace {

// The ISO date-times of a match, which the declaration leaves to this reader.
bool ReadMatchDates(const nlohmann::json& j, Match& match, std::string* error) {
  // Nothing to read is no failure: a null match passes.
  if (!j.is_object()) return true;
  for (auto [key, target] : {std::pair{"createdAt", &match.CreatedAt}, std::pair{"updatedAt", &match.UpdatedAt}}) {
    const nlohmann::json* v = jsonrecord::FindKey(j, key);
    // A missing or null date keeps the current value, but any other value must be a readable text:
    // "createdAt":5 fails the reply.
    if (!v || v->is_null()) continue;
    std::optional<Instant> at = v->is_string() ? Converter::ParseDateTime(v->get<std::string>()) : std::nullopt;
    if (!at) {
      if (error) *error = std::string("The member \"") + key + "\" is no date-time";
      return false;
    }
    *target = at;
  }
  return true;
}

bool ReadMatch(const nlohmann::json& root, const std::shared_ptr<Match>& match, std::string* error) {
  // No match was read from the declaration, so there is no target for dates.
  if (!match) return true;
  const nlohmann::json* j = jsonrecord::FindKey(root, "match");
  return !j || ReadMatchDates(*j, *match, error);
}

// Users go through the user reply's reader, which also knows their table form.
std::vector<User> ReadUsers(const nlohmann::json& list) {
  CGameServer::CUser::CAPI_GetUser::APIRespond users;
  // The user reader takes the text of a whole reply, so the list is wrapped under "users" and
  // written out again.
  if (list.is_array()) CGameServer::CUser::CAPI_GetUser::ReadReply(nlohmann::json{{"users", list}}.dump(), users);
  return std::move(users.users);
}

void ReadOpponentUser(const nlohmann::json& root, std::optional<Opponent>& opponent) {
  if (!opponent) return;
  const nlohmann::json* o = jsonrecord::FindKey(root, "opponent");
  const nlohmann::json* u = o && o->is_object() ? jsonrecord::FindKey(*o, "user") : nullptr;
  if (!u || !u->is_object()) return;
  // Wrapped in a list of one to reuse ReadUsers; if that yields nothing, the opponent's User stays
  // as it was.
  auto users = ReadUsers(nlohmann::json::array({*u}));
  if (!users.empty()) opponent->User = std::move(users.front());
}

// The type picks the branch at compile time. ReadWholeReply calls this only after the declared
// members were read without a failure, so the matches and the opponent are already in place.
template <class T>
bool Finish(const nlohmann::json& root, T& out, std::string* error) {
  if constexpr (std::is_same_v<T, OpponentResult> || std::is_same_v<T, MatchOpponentResult>) {
    ReadOpponentUser(root, out.Opponent);
    return ReadMatch(root, out.Match, error);
  } else if constexpr (std::is_same_v<T, MatchResignResult>) {
    return ReadMatch(root, out.Match, error);
  } else if constexpr (std::is_same_v<T, MatchHistoryResult>) {
    // Pairs entries by position. This works because the list reader adds one item for each JSON
    // element: a null entry becomes an empty pointer at the same index and is skipped.
    const nlohmann::json* list = jsonrecord::FindKey(root, "matches");
    if (list && list->is_array())
      for (size_t i = 0; i < out.Matches.size() && i < list->size(); ++i)
        if (out.Matches[i] && !ReadMatchDates((*list)[i], *out.Matches[i], error)) return false;
    if (const nlohmann::json* users = jsonrecord::FindKey(root, "users")) out.Users = ReadUsers(*users);
    return true;
  } else if constexpr (std::is_same_v<T, Match>) {
    // Here the root itself is the match, not a member named "match".
    return ReadMatchDates(root, out, error);
  } else {
    (void)root, (void)out, (void)error;
    return true;
  }
}

}  // namespace

template <class T>
std::optional<T> ReadReply(std::string_view json, std::string* error) {
  return jsonrecord::ReadWholeReply<T>(json, error, Finish<T>);
}

// The template's body is in this .cpp, so a reply type used elsewhere needs its own line here or
// the program will not link.
template std::optional<PVPSeasonResult> ReadReply(std::string_view, std::string*);
template std::optional<PvpRankResult> ReadReply(std::string_view, std::string*);
template std::optional<MatchHistoryResult> ReadReply(std::string_view, std::string*);
template std::optional<MatchOpponentResult> ReadReply(std::string_view, std::string*);
template std::optional<MatchResignResult> ReadReply(std::string_view, std::string*);
template std::optional<OpponentResult> ReadReply(std::string_view, std::string*);
template std::optional<UpdateDefenseResult> ReadReply(std::string_view, std::string*);
template std::optional<PVPDefense> ReadReply(std::string_view, std::string*);
template std::optional<ConcreteDefenseHouse> ReadReply(std::string_view, std::string*);
template std::optional<PvpPlayerData> ReadReply(std::string_view, std::string*);
template std::optional<PVPDefenseHouse> ReadReply(std::string_view, std::string*);
template std::optional<Match> ReadReply(std::string_view, std::string*);
template std::optional<PvpDefenseUnit> ReadReply(std::string_view, std::string*);
template std::optional<PvpCard> ReadReply(std::string_view, std::string*);

}  // namespace PVP
