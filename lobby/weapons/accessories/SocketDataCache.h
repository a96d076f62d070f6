#pragma once
// The accessory socket records.
#include <cstdint>

#include "core/cache/SimpleDataCacheBase.h"

class SocketDataCache : public SimpleDataCacheBase {
 public:
  int32_t LoadCount() const { return loads_; }

 protected:
  // The socket records come with the accessory feature's content; none is held yet.
  engine::IEnumerator LoadData() override {
    ++loads_;
    co_return;
  }

 private:
  int32_t loads_ = 0;
};
