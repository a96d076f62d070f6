#pragma once
// One draw button of a lottery pool: what a press draws and what it costs. A plain record kept
// beside the scene controllers, since the lottery scene's parameters carry it; the lottery page
// names it CL_LotteryPage::LotteryButtonData.
#include <cstdint>
#include <string>

class CL_LotteryPage_LotteryButtonData {
 public:
  int32_t outcomeType = 0;  // 0 units, 1 weapons
  int32_t outcomeAmount = 1;
  std::string costItemId = "_Item_GachaTicketChar_001";
  int32_t costAmount = 1;
  bool canBuyPriceItem = true;
};
