#pragma once
// The store's product catalogue and the purchase flow.
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CPurchaseManager : public engine::MonoBehaviour {
 public:
  // Marks the manager initialised. The categories are taken but no catalogue is read: no page of
  // the client asks the store for its products yet.
  engine::IEnumerator Init(std::vector<std::string> categories) {
    (void)categories;
    initialized_ = true;
    co_return;
  }
  bool IsInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};
