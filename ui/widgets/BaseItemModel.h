#pragma once
// The page's data for one entry of a virtualised scroll view: the size of its slot and whether the
// item that shows it must be given its data again.
#include <cstdint>
#include <functional>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"

namespace engine {
class RectTransform;
}

// A slot's hold on its item.
enum class HolderStatus : int32_t { NotUsed = 0, CanBeReused = 1, Using = 2 };
CLIENT_ENUM(HolderStatus, NotUsed, CanBeReused, Using);

class BaseItemModel {
 public:
  enum class SlotSizeMode : int32_t { FixedPrefabSize = 0, CustomScale = 1, CustomRectSize = 2 };

  virtual ~BaseItemModel() = default;

  virtual engine::Vector2 SlotSize() const { return _slotSize; }
  // The slot's size for the custom size modes; the base ignores both arguments.
  virtual engine::Vector2 CustomSlotSize(int32_t /*index*/, engine::Vector2 /*templateSize*/) const { return SlotSize(); }
  virtual SlotSizeMode SizeMode() const { return _slotSizeMode; }
  // Told each time an item is given this model's data.
  virtual void OnSetItem(engine::RectTransform* /*itemRect*/, int32_t /*slotId*/, HolderStatus /*slotStatus*/) {}
  virtual bool Dirty() const { return _dirty; }
  // Marking the model dirty tells the item that shows it.
  virtual void Dirty(bool value) {
    _dirty = value;
    if (value && OnMarkedDirty) OnMarkedDirty();
  }

  void SetSlotSize(engine::Vector2 size) { _slotSize = size; }
  void SetSizeMode(SlotSizeMode mode) { _slotSizeMode = mode; }

  // Set by the item that shows the model.
  std::function<void()> OnMarkedDirty;

 protected:
  engine::Vector2 _slotSize{100.0f, 100.0f};
  SlotSizeMode _slotSizeMode = SlotSizeMode::FixedPrefabSize;
  bool _dirty = false;
};
CLIENT_ENUM(BaseItemModel::SlotSizeMode, FixedPrefabSize, CustomScale, CustomRectSize);
