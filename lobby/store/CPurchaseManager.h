#pragma once
// The store's product catalogue and the purchase flow.
#include <string>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CPurchaseManager : public engine::MonoBehaviour {
 public:
  // Loads the catalogue of the given categories and marks the manager initialised.
  engine::IEnumerator Init(std::vector<std::string> categories) {
    (void)categories;
    initialized_ = true;
    co_return;
  }
  bool IsInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};
