#pragma once
// The publish kit of the edition without publisher: the player confirms the exit; logging out
// needs nothing of a publisher.
#include "publish/kits/IPublishKit.h"

class CPublishKit_None : public IPublishKit {
 public:
  static constexpr const char* kExitText = "确定要退出游戏吗？";

  std::string BuildVersion() override;
  std::shared_ptr<ISimpleOperation> Exit() override;
  std::shared_ptr<ISimpleOperation> Logout() override;
};
