/*
 * Binds a scroll item to a model and keeps its rectangle at the size the model asks for. SetData
 * stores the model, hooks up its dirty signal and resets the size before the derived class fills
 * its widgets. UpdateTransformSize then applies the custom size and repeats the layout request for
 * as long as the item is dirty.
 */
#include "ui/widgets/BaseScrollViewItem.h"

#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"

bool BaseScrollViewItemCore::Dirty() const { return _itemData ? _itemData->Dirty() : _dirty; }

// Writes the item's own flag, which the getter reads just while no model is bound.
void BaseScrollViewItemCore::Dirty(bool value) {
  _dirty = value;
  if (value && OnMarkedDirty) OnMarkedDirty();
}

engine::RectTransform* BaseScrollViewItemCore::RectTransform() const {
  return dynamic_cast<engine::RectTransform*>(transform());
}

void BaseScrollViewItemCore::SetData(const std::shared_ptr<BaseItemModel>& model, int32_t slotId, HolderStatus slotStatus,
                                     engine::Rect defaultRect) {
  _itemData = model;
  if (model) {
    // The model outlives no item on purpose: it calls through the item's current handler.
    engine::Ref<BaseScrollViewItemCore> self(this);
    model->OnMarkedDirty = [self] {
      if (BaseScrollViewItemCore* item = self.Get())
        if (item->OnMarkedDirty) item->OnMarkedDirty();
    };
  }
  // The slot id and the rectangle are set before OnSetModel, so the derived class already sees the
  // new slot's values.
  _slotId = slotId;
  _originalRect = defaultRect;
  engine::RectTransform* rt = RectTransform();
  if (rt) rt->sizeDelta(defaultRect.size());
  ++bindCount_;
  OnSetModel(model, slotId);
  if (model) model->OnSetItem(rt, slotId, slotStatus);
}

void BaseScrollViewItemCore::UpdateTransformSize() {
  if (_itemData) {
    engine::RectTransform* rt = RectTransform();
    const engine::Vector2 defaultSize = _originalRect.size();
    switch (_itemData->SizeMode()) {
      case BaseItemModel::SlotSizeMode::CustomScale: {
        const engine::Vector2 custom = _itemData->CustomSlotSize(_slotId, defaultSize);
        // A custom size of 150 x 50 in a 100 x 100 slot gives a scale of 1.5 x 0.5, with z kept. A
        // zero side would mean dividing by zero, so the scale is then left alone.
        if (rt && defaultSize.x != 0.0f && defaultSize.y != 0.0f) {
          const engine::Vector3 cur = rt->localScale();
          const engine::Vector3 want{custom.x / defaultSize.x, custom.y / defaultSize.y, cur.z};
          const engine::Vector3 d = want - cur;
          // Compares the squared length, so changes shorter than 0.00001 are not written again on
          // each update.
          if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) rt->localScale(want);
        }
        break;
      }
      case BaseItemModel::SlotSizeMode::CustomRectSize: {
        const engine::Vector2 custom = _itemData->CustomSlotSize(_slotId, defaultSize);
        if (rt) {
          const engine::Vector2 d = custom - rt->sizeDelta();
          if (d.x * d.x + d.y * d.y >= 1e-10f) rt->sizeDelta(custom);
        }
        break;
      }
      default:
        break;
    }
  }
  if (Dirty() && OnMarkedDirty) OnMarkedDirty();
}
