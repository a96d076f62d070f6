/*
 * Turns a debug team record into clipboard text and back, in two forms. The JSON form keeps
 * levels, positions, owners, cards and accessories; the short code holds only database index
 * numbers for units and actions, compressed and with a fixed prefix cut off. Reading a code
 * therefore looks the numbers up again and fills in maximum levels and normal quality itself. JSON
 * that cannot be read empties the team, while a bad code logs an error and leaves the team as it
 * was. The remaining components are small independent debugging aids.
 */
#include "debug/tools/CB_TeamDataBehaviour.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/crypto/CCompression.h"
#include "data/CDatabase.h"
#include "debug/commands/CGameCommands.h"
#include "engine/app/Clipboard.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Camera.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Purchase.h"
#include "data/CLocalizationManager.h"

namespace {

constexpr const char* kInvalidTeamCode = "Team code is not valid";

// Keeps empty parts and returns at least one part. A text that ends in the separator yields a last
// empty part: "12C7x2C" split at C gives "12", "7x2" and "". FromCode relies on this when its
// loops stop one part short of the end.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Screens single characters only; the position of the padding sign and the length of the text are
// not looked at here.
bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
}

// Gives an empty list for an unknown unit or one without parameters, and passes over entries that
// are not strings. FromCode uses just the first id.
std::vector<std::string> TeamDefaultWeapons(const std::string& unitId) {
  std::vector<std::string> ids;
  auto row = CDatabase::Unit().GetData(unitId);
  if (!row || !row->m_param()) return ids;
  for (const auto& e : row->m_param()->GetArray("DefWeapons")->Elements())
    if (e && e->ElementType() == CSON::Element::EElementType::STRING) ids.emplace_back(e->RawString());
  return ids;
}

// A missing key and a value of another type both give the fallback, so "5" in quotes counts as
// absent. A fraction read as an integer loses its decimals: 3.7 becomes 3.
template <class T>
T JsonNumber(const nlohmann::json& object, const char* key, T fallback) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<T>() : fallback;
}

std::string JsonText(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// FromJson reads the same key names, so a key renamed here must be renamed there, or its value
// silently falls back to a default. Enums are written as their numbers.
std::string CB_TeamDataBehaviour::ToJson(const CB_TeamData& team) {
  // ordered_json writes keys in the order they are added; the plain json type would sort them by
  // name.
  nlohmann::ordered_json units = nlohmann::ordered_json::array();
  for (const CB_TeamUnitData& u : team.m_unit) {
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    for (const CB_TeamUnit_CardData& c : u.m_card)
      cards.push_back({{"ActionId", c.ActionId}, {"Quality", static_cast<int32_t>(c.Quality)}});
    const CUnitLevel& l = u.m_UnitLevel;
    units.push_back({{"m_unitId", u.m_unitId},
                     {"m_UnitLevel",
                      {{"UnitLevel", l.UnitLevel()}, {"SkillLevel", l.SkillLevel()}, {"Passive1Level", l.Passive1Level()},
                       {"Passive2Level", l.Passive2Level()}, {"BreakLevel", l.BreakLevel()},
                       {"ExtraStarLevel", l.ExtraStarLevel()}, {"FavorabilityLevel", l.FavorabilityLevel()},
                       {"DefenseLevel", l.DefenseLevel()}}},
                     {"FormationPos", {{"x", u.FormationPos.x.unit}, {"y", u.FormationPos.y.unit}}},
                     {"m_stamina", u.m_stamina},
                     {"m_OwnerShip", static_cast<int32_t>(u.m_OwnerShip)},
                     {"m_Owner", u.m_Owner},
                     {"IsOwnerGuildMember", u.IsOwnerGuildMember},
                     {"m_card", cards},
                     {"m_accessories", u.m_accessories}});
  }
  nlohmann::ordered_json out = {{"m_teamName", static_cast<int32_t>(team.m_teamName)}, {"m_unit", units}};
  return out.dump(2);
}

// Returns nothing only when the text is not a JSON object, malformed text included. Inside an
// object, missing or mistyped values take defaults, so "{}" gives a team without units and with
// the side NotSet.
std::optional<CB_TeamData> CB_TeamDataBehaviour::FromJson(std::string_view text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  CB_TeamData team;
  const int32_t side = JsonNumber<int32_t>(json, "m_teamName", static_cast<int32_t>(EB_Team::NotSet));
  // The number is checked before the cast, so a side of 7 becomes NotSet instead of a value
  // outside the accepted range.
  team.m_teamName = side >= 0 && side <= 4 ? static_cast<EB_Team>(side) : EB_Team::NotSet;
  const auto units = json.find("m_unit");
  if (units != json.end() && units->is_array()) {
    for (const auto& u : *units) {
      if (!u.is_object()) continue;
      CB_TeamUnitData unit;
      unit.m_unitId = JsonText(u, "m_unitId");
      // Without a level object the unit keeps the levels it was constructed with; the fallbacks
      // below apply only to keys missing inside one.
      if (const auto l = u.find("m_UnitLevel"); l != u.end() && l->is_object()) {
        unit.m_UnitLevel.UnitLevel(JsonNumber<int32_t>(*l, "UnitLevel", 1));
        unit.m_UnitLevel.SkillLevel(JsonNumber<int32_t>(*l, "SkillLevel", 1));
        unit.m_UnitLevel.Passive1Level(JsonNumber<int32_t>(*l, "Passive1Level", 1));
        unit.m_UnitLevel.Passive2Level(JsonNumber<int32_t>(*l, "Passive2Level", 1));
        unit.m_UnitLevel.BreakLevel(JsonNumber<int32_t>(*l, "BreakLevel", 0));
        unit.m_UnitLevel.ExtraStarLevel(JsonNumber<int32_t>(*l, "ExtraStarLevel", 0));
        unit.m_UnitLevel.FavorabilityLevel(JsonNumber<int32_t>(*l, "FavorabilityLevel", 1));
        unit.m_UnitLevel.DefenseLevel(JsonNumber<int32_t>(*l, "DefenseLevel", 1));
      }
      if (const auto p = u.find("FormationPos"); p != u.end() && p->is_object())
        unit.FormationPos = CGridVector(JsonNumber<float>(*p, "x", 0.0f), JsonNumber<float>(*p, "y", 0.0f));
      unit.m_stamina = JsonNumber<int32_t>(u, "m_stamina", 0);
      // A pasted record is untrusted text: an ownership outside the enum reads as the player's own unit.
      const int32_t owner = JsonNumber<int32_t>(u, "m_OwnerShip", 0);
      unit.m_OwnerShip = owner >= static_cast<int32_t>(CPlayerInfo::EOwnership::SELF) &&
                                 owner <= static_cast<int32_t>(CPlayerInfo::EOwnership::NPC)
                             ? static_cast<CPlayerInfo::EOwnership>(owner)
                             : CPlayerInfo::EOwnership::SELF;
      unit.m_Owner = JsonText(u, "m_Owner");
      if (const auto g = u.find("IsOwnerGuildMember"); g != u.end() && g->is_boolean()) unit.IsOwnerGuildMember = g->get<bool>();
      // Drops the cards a new unit record may start with, so that only cards from the text remain.
      unit.m_card.clear();
      if (const auto cards = u.find("m_card"); cards != u.end() && cards->is_array())
        for (const auto& c : *cards) {
          if (!c.is_object()) continue;
          CB_TeamUnit_CardData card;
          card.ActionId = JsonText(c, "ActionId");
          const int32_t q = JsonNumber<int32_t>(c, "Quality", 1);
          // Quality accepts 0 to 5; 9, for example, becomes NORMAL.
          card.Quality = q >= 0 && q <= 5 ? static_cast<EWeaponQuality>(q) : EWeaponQuality::NORMAL;
          // Blank cards are left out: the record keeps only the real ones.
          if (!card.ActionId.empty()) unit.m_card.push_back(std::move(card));
        }
      if (const auto acc = u.find("m_accessories"); acc != u.end() && acc->is_array())
        for (const auto& a : *acc)
          if (a.is_string()) unit.m_accessories.push_back(a.get<std::string>());
      team.m_unit.push_back(std::move(unit));
    }
  }
  return team;
}

// Writes each unit as its index and U, then each action as its index and C, then T to close the
// slot. A unit with index 12 and the actions 5, 7, 5 becomes "12U5x2C7CT"; reading that back gives
// 5, 5, 7, so the counts survive but the mixed order does not.
std::string CB_TeamDataBehaviour::ToCodeText(const CB_TeamData& team) {
  std::string code;
  for (const CB_TeamUnitData& u : team.m_unit) {
    if (u.m_unitId.empty()) {
      // An empty slot still gets its T, because FromCode counts the slots by that letter.
      code += "NT";
      continue;
    }
    // A negative index from the lookup is written as 0, since a minus sign has no place in the
    // format.
    code += std::to_string(std::max(0, CDatabase::Unit().GetUnitIndexIdFromUnitId(u.m_unitId))) + "U";
    // Each distinct action once, in the order it first appears, with its count when it repeats.
    std::vector<int32_t> order;
    // The map sorts by index, so the separate list is what preserves the order of first
    // appearance.
    std::map<int32_t, int32_t> counts;
    for (const CB_TeamUnit_CardData& c : u.m_card) {
      const int32_t iid = c.ActionId.empty() ? 0 : std::max(0, CDatabase::Action().GetActionIndexIdFromActionId(c.ActionId));
      // Looking up a new index creates a count of 0, so the test is true exactly once for each
      // index.
      if (counts[iid]++ == 0) order.push_back(iid);
    }
    for (int32_t iid : order)
      code += counts[iid] > 1 ? std::to_string(iid) + "x" + std::to_string(counts[iid]) + "C" : std::to_string(iid) + "C";
    code += "T";
  }
  return code;
}

// Checks the text in stages, from the cheapest test to the database lookups, and builds the team
// only from numbers the unit table knows. Every refusal goes through the same lambda, which logs
// one message and returns nothing.
std::optional<CB_TeamData> CB_TeamDataBehaviour::FromCode(std::string_view code) {
  auto invalid = [] {
    engine::Debug::LogError(kInvalidTeamCode);
    return std::nullopt;
  };
  // Length and characters are tested before decompression, so arbitrary clipboard text is turned
  // away early.
  if (code.empty() || code.size() > kMaxCode || !std::all_of(code.begin(), code.end(), IsBase64Char)) return invalid();
  std::string text;
  try {
    // SerializeCodeToClipboard cuts this prefix off, so it must be put back before the text can be
    // decompressed.
    text = CCompression::GZipDecompressString(std::string(kCodePrefix) + std::string(code));
  } catch (const std::exception&) {
    return invalid();
  }
  // A short code can expand to a very long text, so the size is limited again after decompression.
  if (text.empty() || text.size() > kMaxCodeText) return invalid();
  const auto parts = SplitAt(text, 'T');
  // Five parts mean at least four closed slots: "12U5CTNTNTNT" splits into "12U5C", "N", "N", "N"
  // and an empty rest.
  if (parts.size() < 5) return invalid();
  // Both tables are loaded before the index lookups below.
  CDatabase::Action().Load();
  CDatabase::Unit().Load();
  CB_TeamData team;
  // The code carries no side, so a team read from it is set to Player1.
  team.m_teamName = EB_Team::Player1;
  // Stops before the last part, which is whatever follows the final T.
  for (size_t p = 0; p + 1 < parts.size(); ++p) {
    const std::string& part = parts[p];
    // Empty slots add no unit, so the units after them move up in m_unit.
    if (part.empty() || part == "N") continue;
    const auto words = SplitAt(part, 'U');
    if (words.size() < 2) return invalid();
    const auto index = gamecommand::ParseInt32(words[0]);
    const std::optional<std::string> unitId = index ? CDatabase::Unit().GetUnitIdFromUnitIndexId(*index) : std::nullopt;
    // A unit the table does not know could not be raised to its levels: the code is refused.
    if (!unitId || unitId->empty()) return invalid();
    CB_TeamUnitData unit;
    unit.m_unitId = *unitId;
    // The code holds no levels, so the unit is raised to its maximum.
    unit.MaxLevel();
    unit.m_card.clear();
    const auto defaults = TeamDefaultWeapons(*unitId);
    const std::string defaultCard = defaults.empty() ? std::string() : defaults.front();
    const auto pieces = SplitAt(words[1], 'C');
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
      const auto piece = SplitAt(pieces[i], 'x');
      int32_t count = 1;
      // The count is optional: "5" means one card and "5x2" two. A count that is not a number
      // stays 1, and zero or a negative count adds no card.
      if (piece.size() > 1)
        if (const auto n = gamecommand::ParseInt32(piece[1])) count = *n;
      // No deck holds more than a few dozen cards: a larger count is not a team.
      if (count > 100) return invalid();
      // The unit's first default weapon stands in when the action number cannot be read or the
      // table does not know it.
      std::string action = defaultCard;
      if (const auto iid = gamecommand::ParseInt32(piece[0]))
        if (auto found = CDatabase::Action().GetActionIdFromActionIndexId(*iid); found && !found->empty()) action = *found;
      for (int32_t k = 0; k < count; ++k) unit.m_card.push_back(CB_TeamUnit_CardData{action, EWeaponQuality::NORMAL});
    }
    // Fills a short deck up to kNewCardCount with the default card; a longer deck is kept at its
    // length.
    while (unit.m_card.size() < CB_TeamUnitData::kNewCardCount)
      unit.m_card.push_back(CB_TeamUnit_CardData{defaultCard, EWeaponQuality::NORMAL});
    team.m_unit.push_back(std::move(unit));
  }
  return team;
}

void CB_TeamDataBehaviour::SerializeAsJsonToClipboard() { engine::Clipboard::SetText(ToJson(teamData)); }

void CB_TeamDataBehaviour::DeserializedJsonFromClipboard() {
  // A text that gives no record leaves the team empty.
  teamData = FromJson(engine::Clipboard::GetText()).value_or(CB_TeamData{});
}

void CB_TeamDataBehaviour::SerializeCodeToClipboard() {
  const std::string text = ToCodeText(teamData);
  if (text.empty()) {
    engine::Clipboard::SetText("");
    return;
  }
  const std::string encoded = CCompression::GZipCompressString(text);
  // Cuts by length without comparing characters, so kCodePrefix has to match the start of what the
  // compressor writes. A result no longer than the prefix leaves the clipboard empty.
  engine::Clipboard::SetText(encoded.size() > kCodePrefix.size() ? encoded.substr(kCodePrefix.size()) : std::string());
}

void CB_TeamDataBehaviour::DeserializedCodeFromClipboard() {
  // A refused code leaves teamData untouched.
  if (auto team = FromCode(engine::Clipboard::GetText())) teamData = std::move(*team);
}

void CCameraControl_EnableCamera::Update() {
  engine::InputControl* key = engine::InputSystem::keyboard().TryGetControl("capsLock");
  // The test is true only in the frame the key goes down, so holding it does not switch the camera
  // back and forth.
  if (Camera && key && key->wasPressedThisFrame()) Camera->enabled(!Camera->enabled());
}

void CDownloadBox_Debug::Start() {
  engine::Debug::Log("========================= Here are the font debug =========================");
  // Looks up each id under UI and DownloadBox and logs the localized text, so that the strings can
  // be read together in one block.
  for (const char* id : {"Title", "DownloadMessage", "RecommendMessage", "ConfirmDownload", "CancelDownload"})
    engine::Debug::Log(CLocalizationManager::GetString(std::vector<std::string>{"UI", "DownloadBox", id}));
  engine::Debug::Log("===========================================================================");
}

void CGameServerTest::Start() { StartCoroutine(FetchProducts()); }

// Ends quietly when the server, its purchase part or the request is missing. Otherwise it waits
// for the request and does not look at the answer here.
engine::IEnumerator CGameServerTest::FetchProducts() {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server || !server->Purchase()) co_return;
  auto request = server->Purchase()->API_fetchProduct();
  if (!request) co_return;
  co_yield request->Request(std::nullopt);
}

// Returns two horizontal and two vertical lines through the edges of the scaled rectangle, each
// running half a side beyond the corners. A 100 by 40 rect at scale 2 gives w = 200 and h = 80:
// horizontals at y = 40 and -40 from x = 200 to -200, verticals at x = 100 and -100 from y = 80 to
// -80. The lines are centred on zero; the rectangle's position is not added.
std::vector<CUIEditScene_GizmosHelper::Line> CUIEditScene_GizmosHelper::OnDrawGizmos() const {
  if (!rectTrs) return {};
  const engine::Vector3 scale = rectTrs->lossyScale();
  const float w = rectTrs->rect().width * scale.x;
  const float h = rectTrs->rect().height * scale.y;
  return {{{w, h / 2, 0}, {-w, h / 2, 0}},
          {{w, -h / 2, 0}, {-w, -h / 2, 0}},
          {{w / 2, h, 0}, {w / 2, -h, 0}},
          {{-w / 2, h, 0}, {-w / 2, -h, 0}}};
}

// The UI toolkit here rebuilds layouts and graphics in place and keeps no queues to look into.
void CCanvasRebuildCauseChecker::Awake() { hasQueues_ = false; }

// With no queues to look into, there is nothing to do in a frame.
void CCanvasRebuildCauseChecker::Update() {}

CLIENT_REGISTER_COMPONENT(CB_TeamDataBehaviour);
CLIENT_REGISTER_COMPONENT(CCameraControl_EnableCamera);
CLIENT_REGISTER_COMPONENT(CDownloadBox_Debug);
CLIENT_REGISTER_COMPONENT(CGameServerTest);
CLIENT_REGISTER_COMPONENT(CUIEditScene_GizmosHelper);
CLIENT_REGISTER_COMPONENT(CCanvasRebuildCauseChecker);
