#pragma once
// Where a screen's bundle sales come from: set up once (a step task), then asked for the sales.
#include <memory>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "net/GameEvent.h"

class IBundleSaleProvider {
 public:
  virtual ~IBundleSaleProvider() = default;
  virtual void Init() = 0;
  virtual engine::IEnumerator SetUp() = 0;
  virtual std::vector<std::shared_ptr<BundleSale>> GetAllBundleSales() = 0;
};
