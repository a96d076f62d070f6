#pragma once
// The item detail popup's choice of where an item can be obtained: of the chapter stages that drop
// the item, the ones the player has opened and cleared (starting on the one with the highest team
// level), else the open ones, else the first one with its jump off; and the paging through them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/MonoBehaviour.h"

class CL_ItemInventoryPage_ItemDetail : public engine::MonoBehaviour {
 public:
  // A stage that drops the item, as the choice sees it.
  struct DropStage {
    std::string id;
    bool exists = true;   // the stage row was found
    bool open = false;    // its chapter and the stage are available
    bool cleared = false; // the player holds the stage's clear flag
    int32_t teamLevel = 0;
  };
  struct Choice {
    std::vector<DropStage> levels;
    std::vector<bool> levelUnlocked;
    int32_t startPage = 0;
  };

  static Choice ChooseDropStages(const std::vector<DropStage>& dropping);
  // The page shown for a request: below 0 wraps to the last, past the last wraps to 0.
  static int32_t WrapPage(int32_t page, int32_t count);

  // Sets the stages offered and shows the starting page.
  void SetStages(const std::vector<DropStage>& dropping);
  void setPagingCurrentPage(int32_t page);
  void PageLeft() { setPagingCurrentPage(currentStagePage - 1); }
  void PageRight() { setPagingCurrentPage(currentStagePage + 1); }

  const std::vector<DropStage>& Levels() const { return levels; }
  int32_t CurrentStagePage() const { return currentStagePage; }
  // The jump to the shown stage is offered (else its disabled twin shows).
  bool CanGoToStage() const;
  bool DropPanelShown() const { return dropPanelShown_; }

 private:
  std::vector<DropStage> levels;
  std::vector<bool> levelUnlocked;
  int32_t currentStagePage = 0;
  bool dropPanelShown_ = false;
};
