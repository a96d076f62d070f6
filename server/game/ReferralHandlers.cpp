// The "UserReferralCode" module of the local game server. Every player of the campaign gets a
// code of their own; a player enters one other player's code once, and the code takes at most
// the campaign's number of players. Each referee who reached the required level gives the
// referrer the campaign's points; a milestone's rewards are claimed once, when the points reach it.
// A code is refused when it is the player's own, when the player has entered one already, when it
// is not of the codes' form (eight letters and digits of the code alphabet) or names no player.
#include <chrono>
#include <cstring>

#include <nlohmann/json.hpp>

#include "player/CPlayerInfo.h"
#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"
#include "server/game/SampleEvents.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;

// The primary key gives a player one row for each event, and so room for one referrer. The unique
// code lets a lookup by code find at most one owner. Both referral columns stay null until the
// player enters a code.
SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS referral_codes (
  event_id TEXT NOT NULL, player_id INTEGER NOT NULL REFERENCES players(id), code TEXT NOT NULL,
  referrer_id INTEGER, referral_ms INTEGER, PRIMARY KEY (event_id, player_id), UNIQUE (event_id, code));
)");

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A player's code: their id spread over base 32 letters and digits, so that codes differ by more
// than a digit.
constexpr const char* kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr size_t kCodeLength = 8;

// Only capitals and digits of the alphabet pass, so lower case is refused, as are I, O, 0 and 1.
// The test for a zero character is needed because strchr also finds the terminator of kAlphabet
// and would accept it.
bool IsCodeForm(const std::string& code) {
  if (code.size() != kCodeLength) return false;
  for (char c : code)
    if (c == '\0' || !std::strchr(kAlphabet, c)) return false;
  return true;
}

// Writes the low 40 bits of the product as eight base 32 digits, lowest first. The multiplier is
// odd, so ids below 2^40 get different codes, which the table's unique constraint relies on.
// Player 1 gives 2654435858, whose digits 18, 16, 30, 14, 3, 15, 2, 0 spell US8QDRCA.
std::string CodeOf(int64_t playerId) {
  uint64_t v = static_cast<uint64_t>(playerId) * 2654435761u + 97;
  std::string code;
  for (size_t i = 0; i < kCodeLength; ++i, v /= 32) code += kAlphabet[v % 32];
  return code;
}

// Both optionals are empty until a code is accepted, and Apply sets them together.
struct Entry {
  int64_t playerId = 0;
  std::string code;
  std::optional<int64_t> referrerId, referralMs;
};

// Reads the player's row or creates it on first contact, so it needs a writing transaction. A code
// can be found by others only once its owner's row exists, which is why each handler calls this
// for its player.
Entry LoadEntry(GameDatabase::Transaction& t, int64_t pid) {
  auto q = t.Prepare("SELECT code, referrer_id, referral_ms FROM referral_codes WHERE event_id = ? AND player_id = ?");
  q.Bind(1, std::string(SampleEvents::kReferralEventId)).Bind(2, pid);
  Entry e{pid, CodeOf(pid), std::nullopt, std::nullopt};
  if (q.Step()) {
    // The stored code wins over the computed one, so a code already given out stays valid even if
    // CodeOf changes.
    e.code = q.Text(0);
    if (!q.IsNull(1)) e.referrerId = q.Int(1);
    if (!q.IsNull(2)) e.referralMs = q.Int(2);
    return e;
  }
  t.Prepare("INSERT INTO referral_codes (event_id, player_id, code) VALUES (?, ?, ?)")
      .Bind(1, std::string(SampleEvents::kReferralEventId))
      .Bind(2, pid)
      .Bind(3, e.code)
      .Run();
  return e;
}

// The player id goes out twice, as a number in id and as text in userId. The referrer's keys are
// left out, not sent as null, while no code has been entered.
nlohmann::json EntryJson(const Entry& e) {
  nlohmann::json j = {{"id", e.playerId},
                      {"userId", std::to_string(e.playerId)},
                      {"eventId", SampleEvents::kReferralEventId},
                      {"code", e.code},
                      {"bonusScore", 0},
                      {"param", nlohmann::json::object()},
                      {"availability", true}};
  if (e.referrerId) j["referrerUserId"] = std::to_string(*e.referrerId);
  if (e.referralMs) j["referralTime"] = *e.referralMs;
  return j;
}

// The referees of the player, and the points the ones of the required level give.
std::pair<int32_t, int32_t> Referees(GameDatabase::Transaction& t, int64_t pid) {
  const auto& campaign = SampleEvents::ReferralCampaign();
  auto q = t.Prepare("SELECT player_id FROM referral_codes WHERE event_id = ? AND referrer_id = ?");
  q.Bind(1, std::string(SampleEvents::kReferralEventId)).Bind(2, pid);
  std::vector<int64_t> ids;
  while (q.Step()) ids.push_back(q.Int(0));
  // Points are not stored but counted from the referees' present levels on each call. With three
  // referees of whom two have the required level, the pair is 3 and twice pointPerReferee. A
  // referee whose account is not found still counts in the first number.
  int32_t points = 0;
  for (int64_t id : ids) {
    auto account = PlayerStore::Find(t, id);
    if (account && CPlayerInfo::GetAccountLevelFromTotalExp(account->exp) >= campaign.requiredUserLevel)
      points += campaign.pointPerReferee;
  }
  return {static_cast<int32_t>(ids.size()), points};
}

// Two lists come out of one grant: the returned one names each reward with the quantity given,
// while changed collects the item rows AddItem filled in. It appends to changed, so a caller can
// gather several grants in one list.
nlohmann::json Give(GameDatabase::Transaction& t, int64_t pid, const std::vector<SampleEvents::Item>& items,
                    std::vector<PlayerStore::Item>& changed) {
  nlohmann::json added = nlohmann::json::array();
  for (const auto& i : items) {
    PlayerStore::Item item;
    if (PlayerStore::AddItem(t, pid, i.itemId, i.type, i.quantity, &item)) changed.push_back(item);
    added.push_back({{"itemId", i.itemId}, {"type", i.type}, {"quantity", i.quantity}});
  }
  return added;
}

bool KnownEvent(const Request& request) { return request.Text("eventId") == SampleEvents::kReferralEventId; }

Reply Status(const Request& request) {
  if (!KnownEvent(request)) return Reply::Error("ERROR_EVENT_NOT_FOUND");
  nlohmann::json mess;
  // A write transaction although the call only asks for the status, since LoadEntry may insert the
  // player's row.
  request.Write([&](GameDatabase::Transaction& t) {
    const Entry self = LoadEntry(t, request.PlayerId());
    const auto [count, points] = Referees(t, request.PlayerId());
    mess = {{"self", EntryJson(self)}, {"refereeCount", count}, {"referralPoint", points}};
  });
  return Reply::Ok(nlohmann::json{{"mess", mess}}.dump());
}

Reply Apply(const Request& request) {
  if (!KnownEvent(request)) return Reply::Error("ERROR_EVENT_NOT_FOUND");
  const std::string code = request.Text("code");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    Entry self = LoadEntry(t, pid);
    // Checked before the code itself, so a player who has entered one gets this answer whatever
    // the new text is.
    if (self.referrerId) {
      reply = Reply::Error("ERROR_REFERRAL_CODE_ALREADY_APPLIED");
      return;
    }
    // An empty code passes this test on purpose of the next one, which answers it as not found
    // instead of invalid.
    if (!code.empty() && !IsCodeForm(code)) {
      reply = Reply::Error("ERROR_REFERRAL_CODE_INVALID");
      return;
    }
    auto q = t.Prepare("SELECT player_id FROM referral_codes WHERE event_id = ? AND code = ?");
    q.Bind(1, std::string(SampleEvents::kReferralEventId)).Bind(2, code);
    if (code.empty() || !q.Step()) {
      reply = Reply::Error("ERROR_REFERRAL_CODE_NOT_FOUND");
      return;
    }
    const int64_t referrer = q.Int(0);
    // LoadEntry has already made sure of the player's own row, so their own code is found above
    // and gets this error, not the one for an unknown code.
    if (referrer == pid) {
      reply = Reply::Error("ERROR_REFERRAL_CODE_SELF");
      return;
    }
    // Counts referees of every level, not just those that give points. The count is taken in the
    // transaction that stores the new referral; with one place left the code is accepted, and the
    // next player is refused.
    if (Referees(t, referrer).first >= SampleEvents::ReferralCampaign().maxRefereeCount) {
      reply = Reply::Error("ERROR_REFERRAL_CODE_FULL");
      return;
    }
    // The copy in memory is changed along with the row, because the reply is written from it.
    self.referrerId = referrer;
    self.referralMs = NowMs();
    t.Prepare("UPDATE referral_codes SET referrer_id = ?, referral_ms = ? WHERE event_id = ? AND player_id = ?")
        .Bind(1, referrer)
        .Bind(2, *self.referralMs)
        .Bind(3, std::string(SampleEvents::kReferralEventId))
        .Bind(4, pid)
        .Run();
    std::vector<PlayerStore::Item> changed;
    nlohmann::json added = Give(t, pid, SampleEvents::ReferralCampaign().refereeRewards, changed);
    nlohmann::json out = {{"mess", {{"result", EntryJson(self)}, {"itemAdded", std::move(added)}}}};
    // InventorySection answers JSON text; parsing it puts an object into the reply instead of a
    // quoted string.
    out["_inventory"] = nlohmann::json::parse(PlayerStore::InventorySection(changed, -1, -1, false));
    reply = Reply::Ok(out.dump());
  });
  return reply;
}

// Grants every reached and unclaimed milestone in one call. Points are compared, not spent, so one
// total can reach several milestones. With nothing to claim the reply is still Ok, with empty
// lists.
Reply Claim(const Request& request) {
  if (!KnownEvent(request)) return Reply::Error("ERROR_EVENT_NOT_FOUND");
  Reply reply;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    // Called only for the row it may create; the entry itself is not needed.
    LoadEntry(t, pid);
    const int32_t points = Referees(t, pid).second;
    std::vector<PlayerStore::Item> changed;
    nlohmann::json ids = nlohmann::json::array(), added = nlohmann::json::array();
    for (const auto& m : SampleEvents::ReferralCampaign().milestones) {
      // The claim is remembered as an inventory item of type flag, named by the event and the
      // milestone's id, such as the event id followed by _m0.
      const std::string flag = std::string(SampleEvents::kReferralEventId) + "_m" + std::to_string(m.id);
      // Reaching the count exactly is enough: a milestone of 10 points is skipped at 9 and granted
      // at 10.
      if (m.pointCount > points || PlayerStore::FindItem(t, pid, flag, "flag")) continue;
      for (auto& a : Give(t, pid, m.rewards, changed)) added.push_back(std::move(a));
      // The flag is added in the same transaction as the rewards, and is what makes the next claim
      // skip this milestone.
      PlayerStore::Item item;
      if (PlayerStore::AddItem(t, pid, flag, "flag", 1, &item)) changed.push_back(item);
      ids.push_back(std::to_string(m.id));
    }
    nlohmann::json out = {{"mess", {{"achievedMilestoneIds", std::move(ids)}, {"itemAdded", std::move(added)}}}};
    out["_inventory"] = nlohmann::json::parse(PlayerStore::InventorySection(changed, -1, -1, false));
    reply = Reply::Ok(out.dump());
  });
  return reply;
}

}  // namespace

SERVER_GAME_HANDLER("UserReferralCode/API_getReferralStatus", Status);
SERVER_GAME_HANDLER("UserReferralCode/API_applyReferralCode", Apply);
SERVER_GAME_HANDLER("UserReferralCode/API_claimRewards", Claim);

}  // namespace server
