// The "UserGameProgress" module of the local game server. A submit grants the pending step of a
// modifier of the progress script (its first step whose flag the player lacks) and carries out
// that step's server operations ("_AddItem": "<item id>,<count>"); a flag request grants only
// what the script allows at the player's position (see ProgressFlag). A request that breaks a rule changes nothing: an unknown modifier, a
// complete one, a step that waits for a flag of its own (it has no operations), a flag the
// script does not allow now, a malformed operation.
#include <charconv>
#include <chrono>
#include <random>

#include <nlohmann/json.hpp>

#include "core/base/CLog.h"
#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"
#include "server/game/ProgressScript.h"
#include "server/game/StageDesign.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Item = PlayerStore::Item;

constexpr int32_t kMaxGrantCount = 1000000;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool Owns(GameDatabase::Transaction& t, int64_t playerId, const std::string& flag) {
  auto f = PlayerStore::FindItem(t, playerId, flag, "flag");
  return f && f->quantity > 0;
}

// Grants a flag the player lacks; the stored entry, or none when it was held.
std::optional<Item> GrantFlag(GameDatabase::Transaction& t, int64_t playerId, const std::string& flag) {
  auto found = PlayerStore::FindItem(t, playerId, flag, "flag");
  if (found && found->quantity > 0) return std::nullopt;
  Item item = found.value_or(Item{"", flag, "flag", 0, 0, std::nullopt});
  item.quantity = 1;
  return PlayerStore::Put(t, playerId, item);
}

struct Grant {
  std::string itemId;
  int32_t count = 0;
  bool flag = false;
};

// A server operation's grant; none (with the reason) when the object is malformed. Objects
// without "_AddItem" grant nothing.
std::optional<Grant> ReadGrant(const std::string& operationJson, std::string& why) {
  auto j = nlohmann::json::parse(operationJson, nullptr, false);
  auto add = j.find("_AddItem");
  if (add == j.end()) return Grant{};
  if (!add->is_string()) {
    why = "_AddItem is no text";
    return std::nullopt;
  }
  const std::string text = add->get<std::string>();
  const auto comma = text.find(',');
  Grant g;
  g.itemId = text.substr(0, comma);
  g.count = 1;
  if (comma != std::string::npos) {
    const char* first = text.data() + comma + 1;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, g.count);
    if (ec != std::errc() || end != last) {
      why = "_AddItem count is no number: " + text;
      return std::nullopt;
    }
  }
  if (g.itemId.empty() || g.count <= 0 || g.count > kMaxGrantCount) {
    why = "_AddItem names no item or a count out of range: " + text;
    return std::nullopt;
  }
  g.flag = g.itemId.rfind("_Flag_", 0) == 0;
  return g;
}

std::string InventoryReply(const std::vector<Item>& changed) {
  return R"({"mess":{},"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false) + "}";
}

// The first step of the modifier whose flag the player lacks; none when every step is owned.
const ProgressScript::Step* PendingStep(GameDatabase::Transaction& t, int64_t playerId, const ProgressScript::Modifier& m) {
  for (const auto& step : m.steps)
    if (!Owns(t, playerId, step.flag)) return &step;
  return nullptr;
}

// Grants a step: its flag and what its server operations add. Fails (err set, nothing granted)
// on a malformed operation.
bool GrantStep(GameDatabase::Transaction& t, int64_t playerId, const ProgressScript::Modifier& modifier,
               const ProgressScript::Step& step, std::vector<Item>& changed, std::string& err) {
  std::vector<Grant> grants;
  for (const auto& op : step.operations) {
    if (ProgressScript::IsClientOperation(op)) continue;
    std::string why;
    auto g = ReadGrant(op, why);
    if (!g) {
      CLog::Error("Progress " + modifier.id + " step " + step.flag + ": " + why);
      err = "ERROR_PROGRESS_SCRIPT";
      return false;
    }
    if (!g->itemId.empty()) grants.push_back(*g);
  }
  if (auto f = GrantFlag(t, playerId, step.flag)) changed.push_back(*f);
  for (const auto& g : grants) {
    if (g.flag) {
      if (auto f = GrantFlag(t, playerId, g.itemId)) changed.push_back(*f);
      continue;
    }
    Item item = PlayerStore::FindItem(t, playerId, g.itemId, "item").value_or(Item{"", g.itemId, "item", 0, 0, std::nullopt});
    item.quantity = static_cast<int32_t>(std::min<int64_t>(int64_t{item.quantity} + g.count, INT32_MAX));
    changed.push_back(PlayerStore::Put(t, playerId, item));
  }
  return true;
}

// Whether a step's server operations add the flag (an "_AddItem" of a flag, never of an item).
bool StepAddsFlag(const ProgressScript::Step& step, const std::string& flag) {
  for (const auto& op : step.operations) {
    if (ProgressScript::IsClientOperation(op)) continue;
    std::string why;
    auto g = ReadGrant(op, why);
    if (g && g->flag && g->itemId == flag) return true;
  }
  return false;
}

Reply Submit(const Request& request) {
  const std::string id = request.Text("gameProgress");
  auto script = ProgressScript::Get();
  const ProgressScript::Modifier* modifier = ProgressScript::Find(*script, id);
  if (!modifier) return Reply::Error("ERROR_PROGRESS_NOT_FOUND");

  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    PlayerStore::Load(t, request.PlayerId(), NowMs());
    if (Owns(t, request.PlayerId(), modifier->id)) {
      err = "ERROR_PROGRESS_COMPLETE";
      return;
    }
    const ProgressScript::Step* pending = PendingStep(t, request.PlayerId(), *modifier);
    if (!pending) {
      err = "ERROR_PROGRESS_COMPLETE";
      return;
    }
    // A step without operations waits until its flag is granted by whoever finishes it.
    if (pending->operations.empty() || pending->flag.empty()) {
      err = "ERROR_PROGRESS_WAITING";
      return;
    }
    std::vector<Item> changed;
    if (!GrantStep(t, request.PlayerId(), *modifier, *pending, changed, err)) return;
    json = InventoryReply(changed);
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

// A story stage is cleared by reading it: its flag is granted once, while the stage is open for
// the player, with the stage's first-time reward. A repeat answers the inventory unchanged.
Reply GrantStoryStage(const Request& request, const StageDesign& design, const StageDesign::Stage& stage) {
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    const int64_t now = NowMs();
    PlayerStore::Load(t, pid, now);
    std::vector<Item> changed;
    if (Owns(t, pid, stage.id)) {
      json = InventoryReply(changed);
      return;
    }
    if (!design.Open(t, pid, stage, now)) {
      err = "ERROR_FLAG_NOT_ALLOWED";
      return;
    }
    if (auto f = GrantFlag(t, pid, stage.id)) changed.push_back(*f);
    std::mt19937 random = StageDesign::DrawGenerator();
    for (const auto& drop : StageDesign::Draw(stage.firstTimeReward, random)) {
      Item item;
      if (PlayerStore::AddItem(t, pid, drop.itemId, "item", drop.count, &item)) changed.push_back(item);
    }
    json = InventoryReply(changed);
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

// The prologue's closing battle ends in its story, not in a result: its stage is recorded by a
// flag request, granted only while the player's battle of that stage is open (entered through
// the stage start request, not yet ended), once. The grant ends that battle, as a result would,
// with the stage's first-clear reward.
constexpr const char* kStoryClosedStage = "_Stage_c00s02n";
constexpr int32_t kAttemptActive = 1, kAttemptEnded = 2;

Reply GrantStoryClosedStage(const Request& request, const StageDesign::Stage& stage) {
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    PlayerStore::Load(t, pid, NowMs());
    auto open = t.Prepare("SELECT pass FROM user_stage_passes WHERE player_id = ? AND chapter_stage_id = ? AND state = ?");
    open.Bind(1, pid).Bind(2, stage.id).Bind(3, int64_t{kAttemptActive});
    if (!open.Step()) {
      err = "ERROR_FLAG_NOT_ALLOWED";
      return;
    }
    const std::string pass = open.Text(0);
    std::vector<Item> changed;
    if (Owns(t, pid, stage.id)) {
      err = "ERROR_FLAG_NOT_ALLOWED";
      return;
    }
    t.Prepare("UPDATE user_stage_passes SET state = ? WHERE player_id = ? AND pass = ?")
        .Bind(1, int64_t{kAttemptEnded})
        .Bind(2, pid)
        .Bind(3, pass)
        .Run();
    t.Prepare("DELETE FROM user_stage_battle_status WHERE player_id = ? AND pass = ?").Bind(1, pid).Bind(2, pass).Run();
    if (auto f = GrantFlag(t, pid, stage.id)) changed.push_back(*f);
    std::mt19937 random = StageDesign::DrawGenerator();
    for (const auto& drop : StageDesign::Draw(stage.firstTimeReward, random)) {
      Item item;
      if (PlayerStore::AddItem(t, pid, drop.itemId, "item", drop.count, &item)) changed.push_back(item);
    }
    json = InventoryReply(changed);
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

// A flag request moves the script on at the player's position only: the pending step of a
// modifier (granted with what its operations add), a modifier whose steps are all owned, or a
// flag that a step the player has passed adds; or it clears a story stage, or records the
// prologue's closing battle from that open battle (above). Any other battle stage's clear flag is
// the stage result's to grant, never this request's.
Reply ProgressFlag(const Request& request) {
  const std::string flag = request.Text("flag");
  auto design = StageDesign::Get();
  if (const StageDesign::Stage* stage = design->Find(flag, "")) {
    if (stage->type == "Story" && stage->id == flag && !stage->mode) return GrantStoryStage(request, *design, *stage);
    if (stage->id == flag && flag == kStoryClosedStage && !stage->mode) return GrantStoryClosedStage(request, *stage);
    return Reply::Error("ERROR_FLAG_NOT_ALLOWED");
  }
  auto script = ProgressScript::Get();
  if (!ProgressScript::Names(*script, flag)) return Reply::Error("ERROR_FLAG_NOT_ALLOWED");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t pid = request.PlayerId();
    PlayerStore::Load(t, pid, NowMs());
    std::vector<Item> changed;
    if (Owns(t, pid, flag)) {
      json = InventoryReply(changed);
      return;
    }
    for (const auto& modifier : *script) {
      if (Owns(t, pid, modifier.id)) continue;
      const ProgressScript::Step* pending = PendingStep(t, pid, modifier);
      if (!pending) {
        if (modifier.id != flag) continue;
        if (auto f = GrantFlag(t, pid, flag)) changed.push_back(*f);
        json = InventoryReply(changed);
        return;
      }
      if (pending->flag == flag) {
        if (GrantStep(t, pid, modifier, *pending, changed, err)) json = InventoryReply(changed);
        return;
      }
      for (const auto& step : modifier.steps) {
        if (&step == pending) break;
        if (StepAddsFlag(step, flag)) {
          if (auto f = GrantFlag(t, pid, flag)) changed.push_back(*f);
          json = InventoryReply(changed);
          return;
        }
      }
    }
    err = "ERROR_FLAG_NOT_ALLOWED";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("UserGameProgress/API_submit", Submit);
SERVER_GAME_HANDLER("UserGameProgress/API_progressFlag", ProgressFlag);

}  // namespace server
