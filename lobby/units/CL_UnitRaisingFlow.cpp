/*
 * Runs the dialogs of a raise and works out how many experience items to spend. Confirm and
 * PickQuantity turn item ids into cost box lines and pass the box's result on through a callback
 * or a shared optional, which stays empty while the box is open. QuantityCap and AutoPick are
 * plain arithmetic on their arguments and touch neither the player nor the UI.
 */
#include "lobby/units/CL_UnitRaisingFlow.h"

#include <algorithm>
#include <cmath>

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// The raw pointer returned is backed by keep, so the caller must hold keep until the pointer has
// been used. Null means no player info or no such item held.
const CPlayerInfo::CInventory::Item* RaisingHeldItem(const std::string& itemId,
                                                    std::shared_ptr<CPlayerInfo::CInventory::Item>& keep) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return nullptr;
  using Inv = CPlayerInfo::CInventory;
  keep = info->Inventory()->GetAItemByItemId(itemId, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
  return keep.get();
}

}  // namespace

void CL_UnitRaisingFlow::Confirm(const std::string& textId, const std::vector<CostLine>& lines,
                                 const std::shared_ptr<std::optional<bool>>& answer) {
  // The shared pointer is captured by value, so the place for the answer still exists when the box
  // reports after the caller has returned. It must not be null.
  Confirm(textId, lines, [answer](bool yes) { *answer = yes; });
}

void CL_UnitRaisingFlow::Confirm(const std::string& textId, const std::vector<CostLine>& lines, std::function<void(bool)> onAnswer) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::vector<CUI_CostBox::ItemConsume> consume;
  for (const auto& line : lines) {
    // Lines for the same item are merged: 300 and 200 of one id become a single line of 500, at
    // the place of the first.
    auto existing = std::find_if(consume.begin(), consume.end(), [&](const auto& c) { return c.itemId == line.itemId; });
    if (existing != consume.end()) {
      existing->usage += line.usage;
      continue;
    }
    std::shared_ptr<CPlayerInfo::CInventory::Item> keep;
    consume.push_back(CUI_CostBox::ItemConsume::FromInvItem(RaisingHeldItem(line.itemId, keep), line.usage, line.itemId));
  }
  CUI_CostBox* box = ui ? ui->CostBox(CLocalizationManager::GetString(std::string_view(textId)), consume,
                                      [onAnswer](CUI_CostBox* b, CUI_CostBox::Result result, int32_t) {
                                        if (onAnswer) onAnswer(result == CUI_CostBox::Result::YES);
                                        if (b) b->Dismiss();
                                      })
                        : nullptr;
  // Without a box no callback would ever come, so the refusal is given at once and a waiting
  // caller can go on.
  if (!box && onAnswer) onAnswer(false);
}

// A YES is raised to at least 1, so 0 can only mean that nothing was chosen. The cap is handed to
// the box and not applied again to the amount it returns.
void CL_UnitRaisingFlow::PickQuantity(const std::string& itemId, int32_t cap,
                                      const std::shared_ptr<std::optional<int32_t>>& amount) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::shared_ptr<CPlayerInfo::CInventory::Item> keep;
  std::vector<CUI_CostBox::ItemConsume> line{CUI_CostBox::ItemConsume::FromInvItem(RaisingHeldItem(itemId, keep), 1, itemId)};
  CUI_CostBox* box =
      ui ? ui->CostBox(CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.UnitExp.ItemSelectPanel.SelectQuantity")),
                       line,
                       [amount](CUI_CostBox* b, CUI_CostBox::Result result, int32_t chosen) {
                         *amount = result == CUI_CostBox::Result::YES ? std::max(chosen, 1) : 0;
                         if (b) b->Dismiss();
                       },
                       cap)
         : nullptr;
  if (!box) *amount = 0;
}

void CL_UnitRaisingFlow::ErrorCode(const std::string& code) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(code);
}

// With a cap of 10000, a total of 7000, 500 already gained and items worth 1000, 2.5 items fit,
// which rounds up to 3 before the free count limits it. A total past the cap gives a negative
// number, clamped to 0. The free count must not be negative, as the clamp needs its bounds in
// order.
int32_t CL_UnitRaisingFlow::QuantityCap(int32_t capExp, int32_t totalExp, int32_t gain, int32_t expAmount, int32_t free) {
  if (expAmount <= 0) return 0;
  const float left = static_cast<float>(capExp - totalExp - gain) / static_cast<float>(expAmount);
  const auto fits = static_cast<int64_t>(std::ceil(left));
  return static_cast<int32_t>(std::clamp<int64_t>(fits, 0, free));
}

// The kinds must come best first; they are taken by value because their free counts are used up
// here. A need of 2300 with two items worth 1000 and fifty worth 100 takes 2, leaving 300, then 3
// of the second kind. With a third large item free, that one would cover the 300 instead.
std::vector<CL_UnitRaisingFlow::ItemUsage> CL_UnitRaisingFlow::AutoPick(int64_t need, std::vector<ExpKind> kinds,
                                                                        const std::vector<std::string>& chosenKinds) {
  constexpr size_t kMostKinds = 10;
  std::vector<ItemUsage> taken;
  // The kinds in the chosen list: each counts once, however often it is taken.
  std::vector<std::string> listed;
  auto list = [&listed](const std::string& id) {
    if (std::find(listed.begin(), listed.end(), id) == listed.end()) listed.push_back(id);
  };
  for (const std::string& id : chosenKinds) list(id);
  size_t index = 0;
  // The list is measured before each take, so the take that adds the tenth kind still counts in
  // full, but nothing follows it even if experience is missing.
  while (need >= 1 && index < kinds.size() && listed.size() < kMostKinds) {
    ExpKind& kind = kinds[index];
    // Skipping worthless kinds here also keeps the division below from dividing by zero.
    if (kind.free <= 0 || kind.expAmount <= 0) {
      ++index;
      continue;
    }
    auto entry = std::find_if(taken.begin(), taken.end(), [&](const ItemUsage& u) { return u.ItemId == kind.itemId; });
    const int64_t q = need / kind.expAmount;
    // At least one item is taken per round, so the free count keeps falling and the loop ends. The
    // limit is applied in 64 bits, before the narrowing.
    const int32_t n = q < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(q, kind.free));
    kind.free -= n;
    if (entry == taken.end()) taken.push_back({kind.itemId, n});
    else entry->Quantity += n;
    list(kind.itemId);
    need -= static_cast<int64_t>(n) * kind.expAmount;
  }
  return taken;
}
