#pragma once
// What the event shop pages share for a draw or a trade: the cost box's lines from the player's
// inventory, its answer handed from the box's callback to the waiting task, and a delayed loading
// box for the length of a request.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_Utility.h"

namespace eventshop {

inline std::string L(const std::vector<std::string>& path) { return CLocalizationManager::GetString(path); }

inline CUI_CostBox::ItemConsume CostLine(const std::string& itemId, int32_t usage) {
  using Inv = CPlayerInfo::CInventory;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto held = player ? player->Inventory()->GetAItemByItemId(itemId, Inv::EItemType::item, Inv::EInventoryType::REGULAR)
                     : nullptr;
  return CUI_CostBox::ItemConsume::FromInvItem(held.get(), usage, itemId);
}

// The answer of a cost box, handed from its callback to the waiting task.
struct CostAnswer {
  std::optional<CUI_CostBox::Result> result;
  int32_t count = 0;
};

inline void AskCost(const std::string& text, const std::vector<CUI_CostBox::ItemConsume>& lines, int32_t maxCount,
                    const std::shared_ptr<CostAnswer>& answer) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) {
    answer->result = CUI_CostBox::Result::NO;
    return;
  }
  ui->CostBox(text, lines,
              [answer](CUI_CostBox* box, CUI_CostBox::Result result, int32_t count) {
                answer->result = result;
                answer->count = count;
                if (box) box->Dismiss();
              },
              maxCount);
}

// A delayed loading box for the length of a request.
struct LoadingBox {
  std::optional<int32_t> id;
  LoadingBox() {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) id = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  }
  LoadingBox(const LoadingBox&) = delete;
  LoadingBox& operator=(const LoadingBox&) = delete;
  void Close() {
    if (CUI_Utility* ui = CGlobalManager::UIUtility(); ui && id) ui->DismissLoadingBox(id);
    id.reset();
  }
  ~LoadingBox() { Close(); }
};

}  // namespace eventshop
