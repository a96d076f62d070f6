#pragma once
// The last successful publisher SDK login, written by the publisher kit's SDK login and read by
// its login.
#include <memory>

#include "core/base/CSingletonBase.h"
#include "publish/kits/SDKModels.h"

class CPublishKit_Data : public CSingletonBase<CPublishKit_Data> {
 public:
  std::shared_ptr<LoginModel> loginModel;
};
