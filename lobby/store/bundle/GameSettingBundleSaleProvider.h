#pragma once
// The bundle store's sales as the game settings declare them ("Sales": "BundleSales" and the
// ids on offer, in order, in "BundleSalesList"); a sale whose game event runs takes the event's
// window.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lobby/store/IBundleSaleProvider.h"

class GameSettingBundleSaleProvider : public IBundleSaleProvider {
 public:
  void Init() override {}
  engine::IEnumerator SetUp() override;
  // The same list object, cleared and refilled at every call.
  std::vector<std::shared_ptr<BundleSale>> GetAllBundleSales() override;

 private:
  std::unordered_map<std::string, std::shared_ptr<BundleSale>> _bundleSaleMap;
  std::vector<std::shared_ptr<BundleSale>> _bundleSales;
};
