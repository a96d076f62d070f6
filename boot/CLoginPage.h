#pragma once
// The login screen's page: the one current instance that the screen's boxes belong to. Its back
// action does nothing; the screen's own controls decide when its boxes open and close.
#include "core/base/CSingleton.h"
#include "ui/popups/IBackable.h"

class CLoginPage : public CSingleton<CLoginPage>, public IBackable {
 public:
  void Back() override {}
};
