#pragma once
// The kit of the desktop store edition: the studio account kit with its own start-up line; the
// player logs in through the studio's account service.
#include "publish/kits/CPublishKit_Velmora.h"

class CPublishKit_Steam : public CPublishKit_Velmora {
 public:
  static constexpr const char* kCategory = "CPublishKit_Steam";
  engine::IEnumerator Init() override;
};
