#pragma once
// One book of the bookshelf: its pages in reading order, the pages the player owns, its cover
// sprites and the reward for completing it.
#include <cstdint>
#include <string>
#include <vector>

struct BookData {
  std::string Id;
  std::string RewardItemId;
  int32_t RewardItemCount = 0;
  std::string BookSpriteId, PageSpriteId;
  std::vector<std::string> TotalBookPages;
  std::vector<std::string> OwnedBookPages;
};
