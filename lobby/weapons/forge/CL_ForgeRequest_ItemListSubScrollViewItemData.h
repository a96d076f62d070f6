#pragma once
// The model of one recipe card in a furnace level's grid: the page, the recipe, and whether the
// card shows its locked face.
#include <memory>

#include "engine/base/Ref.h"
#include "ui/widgets/BaseItemModel.h"

class CL_ForgeRequest_ItemList;
class CRecipeData;

class CL_ForgeRequest_ItemListSubScrollViewItemData : public BaseItemModel {
 public:
  engine::Ref<CL_ForgeRequest_ItemList> ItemList;
  std::shared_ptr<CRecipeData> Recipe;
  bool ShouldBeLocked = false;
};
