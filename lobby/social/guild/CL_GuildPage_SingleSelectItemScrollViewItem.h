#pragma once
// One strip of the guild icon editor: a horizontal scroll view of options (colour swatches or
// sprites) of which one is chosen, with a marker on each side that shows while more than 25 units
// of options are hidden on that side.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

class IUI_Button;
template <class T>
class CLoadHelper;
namespace engine {
class Canvas;
class GameObject;
class Image;
class SpriteAsset;
}  // namespace engine

class CL_GuildPage_SingleSelectItemModel : public BaseItemModel {
 public:
  bool Selected = false;
  engine::Color Color{1.0f, 1.0f, 1.0f, 1.0f};
  std::string Id;
  std::string ImageAssetId;  // empty for a colour option
  std::function<void(IUI_Button*, const std::string&)> OnPressed;
};

class CL_GuildPage_SingleSelectItemScrollViewItem
    : public engine::Cloneable<CL_GuildPage_SingleSelectItemScrollViewItem, BaseScrollViewItem<CL_GuildPage_SingleSelectItemModel>> {
 public:
  CL_GuildPage_SingleSelectItemScrollViewItem() = default;
  // A pooled copy takes the views; its data, loader and button wiring are its own.
  CL_GuildPage_SingleSelectItemScrollViewItem(const CL_GuildPage_SingleSelectItemScrollViewItem& other)
      : Cloneable(other), _itemImage(other._itemImage), _selectedMarker(other._selectedMarker), _selectButton(other._selectButton) {}

  engine::Ref<engine::Image> _itemImage;
  engine::Ref<engine::GameObject> _selectedMarker;
  engine::Ref<IUI_Button> _selectButton;

  static constexpr auto Fields() {
    using F = CL_GuildPage_SingleSelectItemScrollViewItem;
    return record::FieldList{CLIENT_FIELD(F, _itemImage), CLIENT_FIELD(F, _selectedMarker), CLIENT_FIELD(F, _selectButton)};
  }

  const std::shared_ptr<CL_GuildPage_SingleSelectItemModel>& Data() const { return _data; }
  void Press();

 protected:
  void OnSetData(const std::shared_ptr<CL_GuildPage_SingleSelectItemModel>& model, int32_t slotId) override;
  void Start() override;
  void OnDestroy() override;

 private:
  void LoadImage(const std::string& assetId, engine::Color tint);
  std::shared_ptr<CL_GuildPage_SingleSelectItemModel> _data;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> imageLoader;
  int64_t loads_ = 0;
  bool bound_ = false;
  int64_t subscription_ = 0;
};

class CL_GuildPage_SingleSelectItemScrollViewLayout
    : public engine::Cloneable<CL_GuildPage_SingleSelectItemScrollViewLayout,
                               CUI_ScrollViewLayout<CL_GuildPage_SingleSelectItemScrollViewItem, CL_GuildPage_SingleSelectItemModel>> {
 public:
  engine::Ref<engine::GameObject> LeftScrollMarker, RightScrollMarker;
  engine::Ref<engine::Canvas> RootCanvas;

  static constexpr auto Fields() {
    using F = CL_GuildPage_SingleSelectItemScrollViewLayout;
    return record::FieldList{CLIENT_FIELD(F, LeftScrollMarker), CLIENT_FIELD(F, RightScrollMarker)};
  }

  // The markers for the content's and the viewport's left and right edges: a side shows its
  // marker when more than 25 units of options lie beyond it.
  struct Markers {
    bool left = false, right = false;
    bool operator==(const Markers&) const = default;
  };
  static Markers MarkersFor(float contentLeft, float contentRight, float viewportLeft, float viewportRight);

  // Marks exactly the model at the index as chosen (none outside the list) and shows the list.
  void SetDataAndSelect(std::vector<std::shared_ptr<CL_GuildPage_SingleSelectItemModel>> models, int32_t index);
  void UpdateSelected(int32_t index);
  const std::vector<std::shared_ptr<CL_GuildPage_SingleSelectItemModel>>& Models() const { return _models; }

 protected:
  void Start() override;
  void OnViewRefreshed() override;

 private:
  std::vector<std::shared_ptr<CL_GuildPage_SingleSelectItemModel>> _models;
};
