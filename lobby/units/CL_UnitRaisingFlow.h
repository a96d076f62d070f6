#pragma once
// The steps every raise goes through, shared by the raising tabs and the skill upgrade page: the
// cost lines and the confirmation box, the error-code box, and the experience-item arithmetic of
// the experience tab (the quantity cap of one pick and the auto-pick).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/CPlayerInfo_CUnitInventory.h"

struct CL_UnitRaisingFlow {
  using ItemUsage = CPlayerInfo::CUnitInventory::Unit::ItemUsage;
  struct CostLine {
    std::string itemId;
    int32_t usage = 0;
  };
  // Opens the cost box with the text of the id and one line per cost (the coin first when given);
  // *answer becomes true for YES and false otherwise. Without the box it becomes false at once.
  static void Confirm(const std::string& textId, const std::vector<CostLine>& lines,
                      const std::shared_ptr<std::optional<bool>>& answer);
  // The same with the answer handed to a callback (NO, a closed box or no box at all: false).
  static void Confirm(const std::string& textId, const std::vector<CostLine>& lines, std::function<void(bool)> onAnswer);
  // Opens the cost box as a quantity picker from 1 to cap for one item; *amount becomes the
  // amount chosen, or 0 for NO.
  static void PickQuantity(const std::string& itemId, int32_t cap, const std::shared_ptr<std::optional<int32_t>>& amount);
  static void ErrorCode(const std::string& code);

  // One experience kind of the item panel.
  struct ExpKind {
    std::string itemId;
    int32_t expAmount = 0;
    int32_t free = 0;
  };
  // The most items of one kind a pick may take: the free count, at most what still fits below the
  // cap (the division in single precision, rounded up).
  static int32_t QuantityCap(int32_t capExp, int32_t totalExp, int32_t gain, int32_t expAmount, int32_t free);
  // The auto-pick: best kind first, the largest whole number of items that does not overshoot
  // the need, then one more while experience is still missing; a kind that runs out hands over to
  // the next. The chosen list holds ten kinds at most: chosenKinds are the kinds it holds already,
  // and the pick ends as soon as the list (with what it took) holds ten.
  static std::vector<ItemUsage> AutoPick(int64_t need, std::vector<ExpKind> kinds,
                                         const std::vector<std::string>& chosenKinds = {});
};
