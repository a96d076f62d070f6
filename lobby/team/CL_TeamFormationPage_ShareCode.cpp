#include "lobby/team/CL_TeamFormationPage_ShareCode.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/crypto/Base64.h"
#include "core/crypto/CCompression.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"

namespace {

using Code = CL_TeamFormationPage_ShareCode;
using WeaponPtr = std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>;
constexpr const char* kEmpty = "ERROR_EMPTY_TEAM_CODE";
constexpr const char* kInvalid = "ERROR_INVALID_TEAM_CODE";

std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == at) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsBase64(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
}

// One place of a read code: its unit and its card groups (action id, count).
struct PlannedPlace {
  bool empty = true;
  std::string unitId;
  std::vector<std::pair<std::optional<std::string>, int32_t>> groups;
};

// The code text read into places. What names nothing reads as nothing: a unit that is not a
// number or not in the table leaves its place empty, an action that is not a number or not in the
// table stands for the unit's default weapon, places beyond the team's are ignored. Only a text
// without its four places, or a count beyond any deck, refuses the code.
std::optional<std::vector<PlannedPlace>> Plan(std::string_view text) {
  auto pieces = Split(text, 'T');
  // Four places end with "T"; the text after the last "T" is ignored.
  if (pieces.size() < 5) return std::nullopt;
  pieces.pop_back();
  pieces.resize(std::min(pieces.size(), static_cast<size_t>(CPlayerInfo::CTeamFormation::kUnitSlots)));
  std::vector<PlannedPlace> places;
  for (std::string_view piece : pieces) {
    PlannedPlace place;
    if (piece.empty() || piece == "N") {
      places.push_back(place);
      continue;
    }
    const size_t u = piece.find('U');
    const auto unitIndex = ParseInt(piece.substr(0, u));
    auto unitId = unitIndex ? CDatabase::Unit().GetUnitIdFromUnitIndexId(*unitIndex) : std::nullopt;
    if (!unitId) {
      places.push_back(place);
      continue;
    }
    place.empty = false;
    place.unitId = *unitId;
    if (u != std::string_view::npos) {
      std::string_view deck = piece.substr(u + 1);
      deck = deck.substr(0, deck.find('U'));
      auto groups = Split(deck, 'C');
      groups.pop_back();
      for (std::string_view group : groups) {
        auto parts = Split(group, 'x');
        const auto actionIndex = ParseInt(parts[0]);
        auto actionId = actionIndex ? CDatabase::Action().GetActionIdFromActionIndexId(*actionIndex) : std::nullopt;
        int32_t count = 1;
        if (parts.size() > 1)
          if (auto parsed = ParseInt(parts[1])) {
            if (*parsed > Code::kMaxGroupCount) return std::nullopt;
            count = *parsed;
          }
        place.groups.emplace_back(std::move(actionId), count);
      }
    }
    places.push_back(std::move(place));
  }
  return places;
}

std::vector<std::string> DefaultWeapons(const std::string& unitId) {
  std::vector<std::string> ids;
  auto row = CDatabase::Unit().GetData(unitId);
  if (!row || !row->m_param()) return ids;
  for (const auto& e : row->m_param()->GetArray("DefWeapons")->Elements())
    if (e && e->ElementType() == CSON::Element::EElementType::STRING) ids.emplace_back(e->RawString());
  return ids;
}

// The pool weapon of that action with the best quality (the first among equals).
std::vector<WeaponPtr>::iterator Best(std::vector<WeaponPtr>& pool, const std::string& actionId) {
  auto best = pool.end();
  for (auto it = pool.begin(); it != pool.end(); ++it)
    if (*it && (*it)->ActionId == actionId && (best == pool.end() || (*it)->WeaponQuality > (*best)->WeaponQuality)) best = it;
  return best;
}

bool Unlimited(const std::string& actionId) {
  auto action = CDatabase::Action().GetData(actionId);
  return action && CActionReader::ReadWeaponData(*action).UnlimitedStock;
}

// The index ids are built when a table is first read in full; a lookup by index id needs them.
void IndexTables() {
  CDatabase::Unit().Load();
  CDatabase::Action().Load();
}

}  // namespace

std::string Code::ToCodeText(const Team* team) {
  if (!team) return {};
  IndexTables();
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  std::string text;
  for (const auto& place : team->Units) {
    auto unit = info && place && !place->UnitInvId.empty() ? info->UnitInventory()->GetUnitByInvId(place->UnitInvId) : nullptr;
    if (!unit) {
      text += "NT";
      continue;
    }
    text += std::to_string(CDatabase::Unit().GetUnitIndexIdFromUnitId(unit->UnitId)) + "U";
    std::vector<std::pair<int32_t, int32_t>> groups;
    for (const auto& id : place->WeaponInvIds) {
      auto weapon = info->WeaponInventory()->GetWeaponByInvId(id, true);
      if (!weapon) continue;
      const int32_t action = CDatabase::Action().GetActionIndexIdFromActionId(weapon->ActionId);
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == action; });
      if (it == groups.end())
        groups.emplace_back(action, 1);
      else
        ++it->second;
    }
    for (const auto& [action, count] : groups)
      text += count == 1 ? std::to_string(action) + "C" : std::to_string(action) + "x" + std::to_string(count) + "C";
    text += "T";
  }
  return text;
}

std::string Code::Encode(std::string_view codeText) {
  if (codeText.empty()) return {};
  std::vector<uint8_t> packed = CCompression::Compress(std::vector<uint8_t>(codeText.begin(), codeText.end()));
  // The header's operating-system byte is written as 0x0A, which makes the Base64 text begin
  // with the fixed prefix that the code leaves out.
  if (packed.size() > 9) packed[9] = 0x0A;
  std::string code = base64::Encode(packed);
  return code.size() >= kPrefix.size() ? code.substr(kPrefix.size()) : code;
}

std::optional<std::string> Code::Decode(std::string_view code, std::string& errorCode) {
  if (code.empty()) {
    errorCode = kEmpty;
    return std::nullopt;
  }
  errorCode = kInvalid;
  if (code.size() > kMaxCodeLength || !std::all_of(code.begin(), code.end(), IsBase64)) return std::nullopt;
  std::string text;
  try {
    text = CCompression::GZipDecompressString(std::string(kPrefix) + std::string(code));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (text.size() > kMaxTextLength) return std::nullopt;
  errorCode.clear();
  return text;
}

std::optional<std::string> Code::Load(std::string_view code, Team& team) {
  std::string error;
  auto text = Decode(code, error);
  if (!text) return error;
  IndexTables();
  auto places = Plan(*text);
  if (!places) return std::string(kInvalid);
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return std::string(kInvalid);
  std::vector<WeaponPtr> pool = info->WeaponInventory()->GetAllWeapons(true);
  for (size_t i = 0; i < places->size() && i < team.Units.size(); ++i) {
    auto& target = *team.Units[i];
    const PlannedPlace& place = (*places)[i];
    target.UnitInvId.clear();
    target.WeaponInvIds.clear();
    if (place.empty) continue;
    auto unit = info->UnitInventory()->GetUnitByUnitId(place.unitId, true);
    if (!unit) continue;
    target.UnitInvId = unit->InvId();
    const auto defaults = DefaultWeapons(place.unitId);
    auto defaultAt = [&](size_t n) -> std::optional<std::string> {
      const size_t at = n == 0 ? 0 : n - 1;
      return at < defaults.size() ? std::optional<std::string>(defaults[at]) : std::nullopt;
    };
    auto& deck = target.WeaponInvIds;
    for (const auto& [actionId, count] : place.groups) {
      const std::optional<std::string> action = actionId ? actionId : defaultAt(deck.size());
      for (int32_t copy = 0; copy < count; ++copy) {
        auto it = action ? Best(pool, *action) : pool.end();
        if (it == pool.end())
          if (auto fallback = defaultAt(deck.size()))
            it = std::find_if(pool.begin(), pool.end(), [&](const WeaponPtr& w) { return w && w->ActionId == *fallback; });
        if (it == pool.end()) continue;
        deck.push_back((*it)->InvId());
        if (!Unlimited((*it)->ActionId)) pool.erase(it);
      }
    }
    // A short deck is filled with the unit's default weapons, which stay in the pool; writing
    // the team back settles what its limits do not allow.
    for (size_t missing = deck.size(); missing < static_cast<size_t>(kDeckSize); ++missing) {
      auto fallback = defaultAt(deck.size());
      auto it = fallback ? Best(pool, *fallback) : pool.end();
      if (it == pool.end()) continue;
      deck.push_back((*it)->InvId());
    }
  }
  return std::nullopt;
}
