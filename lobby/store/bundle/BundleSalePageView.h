#pragma once
// The base of every sale page of the bundle store: made from the sale's template, prepared once
// (Init), filled with the sale's current data (SetUp, again after every refresh) and shown or
// hidden.
#include <memory>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "net/GameEvent.h"

class DefaultBundleStoreController;

class BundleSalePageView : public engine::MonoBehaviour {
 public:
  virtual engine::IEnumerator SetUp(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) = 0;
  virtual void Init(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) = 0;
  virtual void Show(bool show, bool animate) = 0;
};
