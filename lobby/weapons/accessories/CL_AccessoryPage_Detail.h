#pragma once
// The popup of the accessory page for an accessory the unit does not wear: the accessory's icon,
// name and description, one slot per held copy with the unit wearing it, and a preview of the
// page's unit in it. A free copy goes on at once when saved; a copy another unit wears moves
// after the player confirms it. Copies and wearers are read afresh from the inventory each time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/IUI_Button.h"

namespace engine {
class SpriteAsset;
}
template <class T>
class CLoadHelper;

struct AccessoryData;
class CL_UnitDetail_3DController;
class CL_Unit3DStageController;
class CUnitThumbView;

// One held copy of the accessory.
struct CL_AccessoryPage_Detail_ItemModel : BaseItemModel {
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  bool Selected = false;
  std::string _invUnitId;         // the copy's wearer, empty when free
  std::string _currentInvUnitId;  // the page's unit
  std::shared_ptr<::AccessoryData> AccessoryData;
  std::shared_ptr<CPlayerInfo::CInventory::Item> ItemData;
  std::function<void(const std::shared_ptr<CL_AccessoryPage_Detail_ItemModel>&)> OnItemSelected;
  int32_t Id = 0;

  std::shared_ptr<Unit> InvUnit() const;
  std::shared_ptr<Unit> CurrentInvUnit() const;
  // The page's unit's copies first, then the free ones, then those of other units.
  int32_t SortingScore() const;
};

class CL_AccessoryPage_Detail_Item
    : public engine::Cloneable<CL_AccessoryPage_Detail_Item, BaseScrollViewItem<CL_AccessoryPage_Detail_ItemModel>> {
 public:
  CL_AccessoryPage_Detail_Item() = default;
  CL_AccessoryPage_Detail_Item(const CL_AccessoryPage_Detail_Item& other)
      : Cloneable(other), _itemView(other._itemView), _equippedMarker(other._equippedMarker), _button(other._button),
        _unitIcon(other._unitIcon), _unitName(other._unitName), _grey(other._grey), _selected(other._selected) {}

  engine::Ref<CItemView> _itemView;
  engine::Ref<engine::GameObject> _equippedMarker;
  engine::Ref<IUI_Button> _button;
  engine::Ref<engine::Image> _unitIcon;
  engine::Ref<engine::Text> _unitName;
  engine::Ref<engine::GameObject> _grey;
  engine::Ref<engine::GameObject> _selected;
  bool _equipped = false;

  static constexpr auto Fields() {
    using C = CL_AccessoryPage_Detail_Item;
    return record::FieldList{CLIENT_FIELD(C, _itemView), CLIENT_FIELD(C, _equippedMarker), CLIENT_FIELD(C, _button),
                             CLIENT_FIELD(C, _unitIcon),  CLIENT_FIELD(C, _unitName),       CLIENT_FIELD(C, _grey),
                             CLIENT_FIELD(C, _selected)};
  }
  const std::shared_ptr<CL_AccessoryPage_Detail_ItemModel>& Data() const { return _data; }
  void Press();
  // The running load of the wearer's circular thumbnail.
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loader;

 protected:
  void OnSetData(const std::shared_ptr<CL_AccessoryPage_Detail_ItemModel>& model, int32_t slotId) override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ReleaseIcon();
  std::shared_ptr<CL_AccessoryPage_Detail_ItemModel> _data;
  bool bound_ = false;
};

class CL_AccessoryPage_Detail_ItemList
    : public engine::Cloneable<CL_AccessoryPage_Detail_ItemList,
                               CUI_ScrollViewLayout<CL_AccessoryPage_Detail_Item, CL_AccessoryPage_Detail_ItemModel>> {};

class CL_AccessoryPage_Detail : public engine::MonoBehaviour {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  using Model = CL_AccessoryPage_Detail_ItemModel;

  engine::Ref<CL_AccessoryPage_Detail_ItemList> _itemList;
  engine::Ref<IUI_Button> _exitButton, _tryButton;
  engine::Ref<CItemView> _itemView;
  engine::Ref<engine::Text> _name, _description;
  engine::Ref<CL_UnitDetail_3DController> _unit3DController;
  engine::Ref<CL_Unit3DStageController> _stageController;
  engine::Ref<engine::GameObject> _unit3DWrap, _questionMark, _unitThumbViewRoot;
  engine::Ref<CUnitThumbView> _unitThumbView;
  // Raised when the popup closes, for the page to read its unit again.
  engine::Event<> OnUpdated;

  void Setup(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory);
  void Show(bool show, bool animated);
  void Exit();
  void OnItemSelected(const std::shared_ptr<Model>& model);
  // What the exit and try buttons do.
  void PressExit();
  void PressTry();

  std::shared_ptr<Unit> InvUnit() const;
  const std::vector<std::shared_ptr<Model>>& Models() const { return _accessoryItemModels; }
  const std::shared_ptr<Unit>& DisplayingUnit() const { return _displayingUnit; }
  bool Modified() const { return _modified; }
  bool ThumbPreview() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Bind();
  void RefreshList();
  void SetPreview(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory);
  std::shared_ptr<Unit> PreviewUnit(const std::shared_ptr<AccessoryData>& accessory);
  void SaveChanges(const std::shared_ptr<AccessoryData>& accessory, const std::shared_ptr<Unit>& wearer);
  void Set3DUnit(const std::shared_ptr<Unit>& unit);
  std::shared_ptr<Unit> SelectedWearer() const;

  std::vector<std::shared_ptr<Model>> _accessoryItemModels;
  std::string _invUnitId;
  std::shared_ptr<AccessoryData> _accessoryData;
  std::shared_ptr<Unit> _displayingUnit;
  std::shared_ptr<Model> _selectedModel;
  bool _modified = false;
  engine::Coroutine _unit3DCoroutine;
  bool bound_ = false, buttons_ = false;
};
