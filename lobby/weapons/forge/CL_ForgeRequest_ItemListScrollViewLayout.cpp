/*
 * Finds a recipe in the two-level list and reaches the card object that shows it. The search runs
 * over the models, so it also finds recipes whose rows are out of view. The pair it returns is
 * what GetItem takes, but GetItem needs live row and card objects.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListScrollViewLayout.h"

#include "data/CRecipeData.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewLayout.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemListScrollViewLayout);

std::pair<int32_t, int32_t> CL_ForgeRequest_ItemListScrollViewLayout::ScrollToRecipe(const std::string& recipeId, bool animated) {
  std::pair<int32_t, int32_t> found{-1, -1};
  if (recipeId.empty()) return found;
  const auto& rows = ItemModelsBase();
  for (int32_t r = 0; r < static_cast<int32_t>(rows.size()); ++r) {
    auto row = ItemModel(r);
    if (!row) continue;
    for (int32_t c = 0; c < static_cast<int32_t>(row->SubItemDataList.size()); ++c) {
      const auto& card = row->SubItemDataList[static_cast<size_t>(c)];
      // No early exit, so a later row or card with the same id replaces the earlier find.
      if (card && card->Recipe && card->Recipe->m_id == recipeId) found = {r, c};
    }
  }
  if (found.first >= 0) ScrollToItem(found.first, animated);
  return found;
}

CL_ForgeRequest_ItemListSubScrollViewItem* CL_ForgeRequest_ItemListScrollViewLayout::GetItem(int32_t row, int32_t card) const {
  if (row < 0 || row >= static_cast<int32_t>(ItemModelsBase().size())) return nullptr;
  // A row inside the range may still have no object while it is scrolled out of view.
  CL_ForgeRequest_ItemListScrollViewItem* item = TryGetViewItem(row);
  if (!item) return nullptr;
  CL_ForgeRequest_ItemListSubScrollViewLayout* inner = item->SubScrollViewLayout.Get();
  return inner ? inner->GetItem(card) : nullptr;
}
