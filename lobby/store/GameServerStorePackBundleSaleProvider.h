#pragma once
// The store packs: the bundle sales the server sends inside its running "StorePack" game events,
// each with its window worked out again at every call, highest priority first (equal priorities
// in the order the server listed them).
#include "lobby/store/IBundleSaleProvider.h"

class GameServerStorePackBundleSaleProvider : public IBundleSaleProvider {
 public:
  void Init() override {}
  // Loads the "Event" catalogue, then fetches the game events (a fetch younger than 2 minutes is
  // reused).
  engine::IEnumerator SetUp() override;
  // A new list at every call; the sales in it belong to the cached game events.
  std::vector<std::shared_ptr<BundleSale>> GetAllBundleSales() override;

 private:
  std::vector<std::shared_ptr<BundleSale>> _bundleSales;
};
