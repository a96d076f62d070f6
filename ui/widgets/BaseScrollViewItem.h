#pragma once
// One live item of a virtualised scroll view: it shows the model of the slot that holds it, and
// follows the model's custom size each late update. Pages derive from BaseScrollViewItem<TModel>.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Math.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/BaseItemModel.h"

namespace engine {
class RectTransform;
}

// The model-independent half of the item, which the view and the pool manager work with.
class BaseScrollViewItemCore : public engine::MonoBehaviour {
 public:
  // A diagnostic serial (the size of the pool when the item joined it); used in log lines only.
  int32_t ItemId = 0;
  // The pool client id of the view that holds the item; -1 while it belongs to no view.
  int32_t OwnerId = -1;
  // Set by the view each time it positions the item: asks the view to lay out again.
  std::function<void()> OnMarkedDirty;

  // Called when the item's slot leaves the visible area.
  virtual void OnBecomeInvisible() {}
  // The bound model's flag; without a model, the item's own flag.
  virtual bool Dirty() const;
  virtual void Dirty(bool value);

  void SetData(const std::shared_ptr<BaseItemModel>& model, int32_t slotId, HolderStatus slotStatus, engine::Rect defaultRect);
  // Follows the model's custom scale or size; then asks for a layout when the item is dirty.
  void UpdateTransformSize();
  engine::RectTransform* RectTransform() const;
  const std::shared_ptr<BaseItemModel>& ItemDataBase() const { return _itemData; }
  int32_t SlotId() const { return _slotId; }
  // How many times a model's data was given to the item.
  int64_t BindCount() const { return bindCount_; }

 protected:
  void LateUpdate() override { UpdateTransformSize(); }
  virtual void OnSetModel(const std::shared_ptr<BaseItemModel>& model, int32_t slotId) = 0;

 private:
  std::shared_ptr<BaseItemModel> _itemData;
  bool _dirty = false;
  engine::Rect _originalRect;
  int32_t _slotId = 0;
  int64_t bindCount_ = 0;
};

template <class TModel>
class BaseScrollViewItem : public BaseScrollViewItemCore {
 public:
  std::shared_ptr<TModel> ItemData() const { return std::static_pointer_cast<TModel>(ItemDataBase()); }

 protected:
  // Fills the item's widgets from the model.
  virtual void OnSetData(const std::shared_ptr<TModel>& model, int32_t slotId) = 0;

 private:
  void OnSetModel(const std::shared_ptr<BaseItemModel>& model, int32_t slotId) final {
    OnSetData(std::static_pointer_cast<TModel>(model), slotId);
  }
};
