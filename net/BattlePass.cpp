/*
 * Answers how far a player has come in a battle pass and runs its redeem and boost requests. The
 * queries keep no state: they look up the player's held items afresh (a progress item for points,
 * flag items for purchase and redemption) and compare them with the reward table and the clock.
 * The coroutines send a request through a common wrapper that handles the boxes, and go on to the
 * callback only when a reply was read. Received items go to one presenter shared by all passes,
 * which does nothing until it is installed.
 */
#include "net/BattlePass.h"

#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "engine/base/ResetRegistry.h"
#include "net/CGameServer_BattlePass.h"

namespace BattlePass {
namespace {

using EItemType = HeldItem::EItemType;
using EInventoryType = HeldItem::EInventoryType;

// The server's clock as the pass compares it: one second behind, as the server time reads.
Instant Now() { return CGameServer::ServerNow() - std::chrono::seconds(1); }

// The result can be null, so callers test it before reading Quantity and take null as none held.
std::shared_ptr<HeldItem> Held(const std::string& itemId, EItemType type) {
  return HeldItem::Find(itemId, type, EInventoryType::REGULAR);
}

// A local static is built on first use, so installing or resetting the presenter does not depend
// on the order in which files initialise their globals.
BattlePass::ReceivedItemsPresenter& ThePresenter() {
  static BattlePass::ReceivedItemsPresenter presenter;
  return presenter;
}
// The reset empties the presenter, which also releases whatever the installed function captured.
const engine::ResetRegistry::Registration kResetPresenter{"BattlePass.ReceivedItemsPresenter", [] { ThePresenter() = nullptr; }};

// Shows what a redeem gave through the acquisition presentations, equal items merged.
void PresentReceivedItems(const std::vector<CGameServer::CPurchase::CPurchasedItem>& items) {
  // An empty std::function must be tested first, as calling one throws.
  if (const auto& present = ThePresenter()) present(items);
}

// Both parameters are taken by value because a coroutine outlives the call: its frame keeps the
// request alive until the error is read after the wait.
engine::IEnumerator RunWithBoxes(std::shared_ptr<CGameServer::ServerRespond> request, engine::IEnumerator routine) {
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  // Without message boxes the id stays empty and the request still runs, only silently.
  std::optional<int32_t> box = boxes ? boxes->ShowLoadingBox(ELoadingBoxMode::Delayed) : std::nullopt;
  co_yield CGlobalManager::Instance()->StartCoroutine(std::move(routine));
  // The loading box goes before the error box is raised, so the two do not overlap.
  if (boxes) boxes->DismissLoadingBox(box);
  if (request->isError() && boxes) boxes->TellErrorCode(request->err);
}

}  // namespace

void BattlePass::SetReceivedItemsPresenter(ReceivedItemsPresenter presenter) { ThePresenter() = std::move(presenter); }

// The start is included and the end is not. As Now runs one second behind, a pass starting at
// 10:00:00 becomes active when ServerNow reads 10:00:01.
bool BattlePass::IsActive() const {
  const Instant now = Now();
  return TimeStart <= now && now < TimeEnd;
}

// Same start as IsActive but measured to GraceTimeEnd, so points already collected can still be
// redeemed after TimeEnd.
bool BattlePass::IsRewardRedeemable() const {
  const Instant now = Now();
  return TimeStart <= now && now < GraceTimeEnd;
}

std::shared_ptr<BattlePass::Item> BattlePass::GetPlayerOwnedPointItem() const {
  return Held(ProgressItem.ItemId, ProgressItem.Type);
}

int32_t BattlePass::GetPlayerOwnedPoint() const {
  auto item = GetPlayerOwnedPointItem();
  return item ? item->Quantity : 0;
}

std::shared_ptr<BattlePass::Item> BattlePass::GetPlayerBattlePassItem() const {
  return Held("_flag_" + BattlePassId, EItemType::flag);
}

bool BattlePass::IsPurchasedByPlayer() const {
  auto item = GetPlayerBattlePassItem();
  return item && item->Quantity > 0;
}

// The rewards must be in rising order of PointNeeded, because the loop stops at the first one out
// of reach. With 0, 100, 250 and 120 points, levels 0 and 1 pass, 250 breaks the loop, and the
// result is 1.
int32_t BattlePass::GetPlayerBattlePassLevel() const {
  const int32_t points = GetPlayerOwnedPoint();
  int32_t level = 0;
  for (size_t i = 0; i < Rewards.size(); ++i) {
    if (Rewards[i].PointNeeded > points) break;
    level = static_cast<int32_t>(i);
  }
  return level;
}

int32_t BattlePass::GetPointNeededForLevel(int32_t level) const {
  // The range is checked on the signed value, since a negative level cast to size_t would become a
  // huge index.
  if (level < 0 || level >= LevelCount()) return -1;
  return Rewards[static_cast<size_t>(level)].PointNeeded;
}

// With 250 needed and 120 held the result is 130; without a progress item it is the full 250.
int32_t BattlePass::GetPointNeededToBoostToLevel(int32_t targetLevel) const {
  const int32_t needed = GetPointNeededForLevel(targetLevel);
  auto item = GetPlayerOwnedPointItem();
  return item ? needed - item->Quantity : needed;
}

// At 5 per point, 130 missing points cost 650.
int32_t BattlePass::GetMagicBarNeededToBoostToLevel(int32_t targetLevel) const {
  return Param.MagicBarPerPoint * GetPointNeededToBoostToLevel(targetLevel);
}

// The id is how a redemption is recognised, so its parts and their order must stay as the server
// writes them. Pass "s1", index 3 and the paid track give "_flag_s1_3_paid".
std::string BattlePass::RedeemedFlagId(const Reward& reward, BattlePassRewardType track) const {
  return "_flag_" + BattlePassId + "_" + std::to_string(reward.Index) + "_" + enumnames::Text(track);
}

bool BattlePass::IsRedeemed(const Reward& reward, BattlePassRewardType track) const {
  auto item = Held(RedeemedFlagId(reward, track), EItemType::flag);
  return item && item->Quantity > 0;
}

bool BattlePass::IsRedeemable(const Reward& reward, BattlePassRewardType track) const {
  // The window is tested first, so outside it no items are looked up; exactly the needed points
  // are enough.
  return IsRewardRedeemable() && !IsRedeemed(reward, track) && GetPlayerOwnedPoint() >= reward.PointNeeded;
}

// Only redeemed flags count here, not points, so the reward returned may already be within reach.
// Once the pass is bought the paid track alone is searched, starting again from the first level.
// The pointer leads into Rewards and holds only while that vector is unchanged.
const Reward* BattlePass::GetNextLockedReward() const {
  const BattlePassRewardType track = IsPurchasedByPlayer() ? BattlePassRewardType::Paid : BattlePassRewardType::Free;
  for (const auto& reward : Rewards)
    if (!IsRedeemed(reward, track)) return &reward;
  return nullptr;
}

// Without a game server, or when the request fails, the coroutine ends without calling the
// callback, so callers must not rely on it to learn that the work is over.
engine::IEnumerator BattlePass::CoRedeemAllBattlePassRewards(std::function<void(const RedeemRespond&)> callback) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->BattlePass()->API_RedeemAllBattlePassRewards();
  // The id is copied into the coroutine's frame, and from here on nothing reads the pass itself,
  // so the wait does not depend on the pass staying alive.
  const std::string id = BattlePassId;
  engine::IEnumerator routine = request->Request(id);
  co_yield CGlobalManager::Instance()->StartCoroutine(RunWithBoxes(request, std::move(routine)));
  // Respond is tested as well as the error, because it is dereferenced below.
  if (request->isError() || !request->Respond) co_return;
  if (callback) callback(*request->Respond);
  PresentReceivedItems(request->Respond->itemAdded);
}

// The level is sent as given, without a check against LevelCount or IsRedeemable; otherwise this
// runs like CoRedeemAllBattlePassRewards.
engine::IEnumerator BattlePass::CoRedeemBattlePassItem(BattlePassRewardType track, int32_t level,
                                                       std::function<void(const RedeemRespond&)> callback) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->BattlePass()->API_RedeemBattlePassItem();
  const std::string id = BattlePassId;
  engine::IEnumerator routine = request->Request(id, track, level);
  co_yield CGlobalManager::Instance()->StartCoroutine(RunWithBoxes(request, std::move(routine)));
  if (request->isError() || !request->Respond) co_return;
  if (callback) callback(*request->Respond);
  PresentReceivedItems(request->Respond->itemAdded);
}

// The callback gets no data and nothing is presented; a caller reads the new level from the held
// items again.
engine::IEnumerator BattlePass::CoBoostBattlePassLevel(int32_t targetLevel, std::function<void()> callback) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->BattlePass()->API_BoostBattlePassLevel();
  const std::string id = BattlePassId;
  engine::IEnumerator routine = request->Request(id, targetLevel);
  co_yield CGlobalManager::Instance()->StartCoroutine(RunWithBoxes(request, std::move(routine)));
  if (request->isError() || !request->Respond) co_return;
  if (callback) callback();
}

}  // namespace BattlePass
