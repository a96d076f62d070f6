#pragma once
// The accessory page at "Lobby/Team/Accessory", a sub page of the team hub: one unit in 3D on its
// stage beside the accessories the player holds. An accessory the unit wears is marked; pressing
// it takes it off, pressing one it may wear opens the popup of its copies, and one it may not
// wear only tells so. Every change goes through the game server, and the list is read again from the
// inventory after each reply.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"
#include "ui/widgets/IUI_Button.h"

struct AccessoryData;
class CL_UnitDetail_3DController;
class CL_Unit3DStageController;
class CUI_MultiSelectToggleGroup;
class CL_AccessoryPage_Detail;

// One held accessory, seen for the page's unit.
struct CL_AccessoryPage_ItemModel : BaseItemModel {
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  std::string _invUnitId;
  std::shared_ptr<::AccessoryData> AccessoryData;
  std::shared_ptr<CPlayerInfo::CInventory::Item> ItemData;
  std::function<void(const std::shared_ptr<CL_AccessoryPage_ItemModel>&)> OnItemSelected;
  // The unit as the inventory holds it now.
  std::shared_ptr<Unit> InvUnit() const;
  // The unit is on the accessory's blacklist, or off its whitelist.
  bool IsDisabled() const;
};

class CL_AccessoryPage_Item
    : public engine::Cloneable<CL_AccessoryPage_Item, BaseScrollViewItem<CL_AccessoryPage_ItemModel>> {
 public:
  CL_AccessoryPage_Item() = default;
  // A copy keeps the template's views; what the original was given is its own.
  CL_AccessoryPage_Item(const CL_AccessoryPage_Item& other)
      : Cloneable(other), _itemView(other._itemView), _equippedMarker(other._equippedMarker), _button(other._button),
        _grey(other._grey) {}

  // The worn mark: the sprite "UI_Lobby_Accessory_Icon_" and the accessory's category.
  static constexpr const char* kEquippedMarkerPrefix = "UI_Lobby_Accessory_Icon_";
  engine::Ref<CItemView> _itemView;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> _equippedMarker;
  engine::Ref<IUI_Button> _button;
  engine::Ref<engine::GameObject> _grey;
  bool _equipped = false;

  static constexpr auto Fields() {
    using C = CL_AccessoryPage_Item;
    return record::FieldList{CLIENT_FIELD(C, _itemView), CLIENT_FIELD(C, _equippedMarker), CLIENT_FIELD(C, _button),
                             CLIENT_FIELD(C, _grey)};
  }
  const std::shared_ptr<CL_AccessoryPage_ItemModel>& Data() const { return _data; }
  void Press();

 protected:
  void OnSetData(const std::shared_ptr<CL_AccessoryPage_ItemModel>& model, int32_t slotId) override;
  void Start() override;

 private:
  std::shared_ptr<CL_AccessoryPage_ItemModel> _data;
  bool bound_ = false;
};

class CL_AccessoryPage_ItemList
    : public engine::Cloneable<CL_AccessoryPage_ItemList, CUI_ScrollViewLayout<CL_AccessoryPage_Item, CL_AccessoryPage_ItemModel>> {};

class CL_AccessoryPage : public CLobbyPageBase {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  static constexpr const char* URL = "Accessory";

  class URLParam : public BaseURLParam {
   public:
    bool Animated = false;
    std::string InvId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, _referer), CLIENT_FIELD(URLParam, _navigationType),
                               CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, InvId)};
    }
  };

  engine::Ref<CUI_MultiSelectToggleGroup> _toggleGroup;
  engine::Ref<CL_AccessoryPage_ItemList> _itemList;
  engine::Ref<CL_AccessoryPage_Detail> _detailPopUp;
  engine::Ref<CL_UnitDetail_3DController> _unit3DController;
  engine::Ref<CL_Unit3DStageController> _stageController;
  engine::Ref<engine::GameObject> _unit3DWrap, _questionMark, _emptyMarker;
  engine::Ref<engine::Text> _unitName;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  // The unit as the inventory holds it now; none without a unit or when the inventory lacks it.
  std::shared_ptr<Unit> InvUnit() const;
  void SetData(const std::shared_ptr<Unit>& unit);
  void SetFilter(const std::vector<std::string>& categories);
  void OnItemSelected(const std::shared_ptr<CL_AccessoryPage_ItemModel>& model);
  void AccessoryUpdatedCallback();
  void ShowAccessoryDetailPopUp(const std::shared_ptr<Unit>& unit, const std::shared_ptr<AccessoryData>& accessory);
  void Set3DUnit(const std::shared_ptr<Unit>& unit);

  const std::vector<std::shared_ptr<CL_AccessoryPage_ItemModel>>& FilteredModels() const { return _filteredAccessoryItemModels; }

 protected:
  void Start() override;

 private:
  void Bind();
  std::vector<std::shared_ptr<CL_AccessoryPage_ItemModel>> _filteredAccessoryItemModels, _accessoryItemModels;
  std::string _invUnitId;
  engine::Coroutine _unit3DCoroutine;
  bool bound_ = false, subscribed_ = false;
};
