#pragma once
// The stage detail's enemy list, five enemies a page, and its drop list: the first-clear rewards
// (marked, and marked again once the stage is fully cleared) followed by the regular drops.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CB_Database_UnitData.h"
#include "data/CItemData.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_ItemListBasic.h"
#include "ui/widgets/CUI_ItemListItemBasic.h"
#include "ui/widgets/IUI_Button.h"

namespace engine {
class SpriteAsset;
}
template <class T>
class CLoadHelper;
class CUI_TooltipHolder;

// One enemy of the list: the unit's circular thumbnail on both faces of its button; a press tells
// the unit's name and description in the small tooltip.
class CL_StageSelect_StageDetail_MonsterItem : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Image> iconOn;
  engine::Ref<engine::Image> iconOff;
  engine::Ref<IUI_Button> button;
  engine::Ref<CUI_TooltipHolder> tooltipHolder;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> loader;
  std::shared_ptr<CB_Database_UnitData> unitData;
  // Shows the unit; an unknown id is logged and leaves the slot as it was.
  void Setup(const std::string& unitId);
  void OnPressed();

 protected:
  void Awake() override { Bind(); }
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Bind();
  void Release();
  bool bound_ = false;
  bool enabledOnce_ = false;
  int32_t pressHandle_ = 0;
};

class CL_StageSelect_StageDetail_MonsterList : public engine::MonoBehaviour {
 public:
  static constexpr int32_t kPageSize = 5;
  std::vector<engine::Ref<CL_StageSelect_StageDetail_MonsterItem>> monsterItems;
  engine::Ref<IUI_Button> prevBtn;
  engine::Ref<IUI_Button> nextBtn;

  void SetUp(const std::string& levelId);
  void PrevPage();
  void NextPage();
  const std::vector<std::string>& MonsterList() const { return monsterList; }
  int32_t PageIndex() const { return pageIndex; }
  // The level's enemies, each once, in the order the waves name them.
  static std::vector<std::string> EnemyUnits(const std::string& levelId);

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;

 private:
  void Bind();
  void Refresh();
  std::string levelId;
  std::vector<std::string> monsterList;
  int32_t pageIndex = 0;
  bool bound_ = false;
  int32_t prevHandle_ = 0, nextHandle_ = 0;
};

class CItemView;

class CL_StageSelect_StageDetail_ItemDropList_Item
    : public engine::Cloneable<CL_StageSelect_StageDetail_ItemDropList_Item, CUI_ItemListItemBasic> {
 public:
  // Exactly one of item and unit is set.
  struct ItemData {
    std::shared_ptr<CItemData> item;
    std::optional<CUnitThumbView::CUnitThumbViewData> unit;
    bool firstTime = false;
    bool firstTimeCleared = false;
    // How many of it the stage's own reward record gives; 0 where no record names a count (a
    // wave's drop, a choice among several).
    int32_t amount = 0;
  };
  // A dropped unit's thumbnail record: the unit at its default star, named, with its classes and
  // its quad thumbnail, in a small frame with a sprite cache of its own.
  static CUnitThumbView::CUnitThumbViewData UnitThumb(CB_Database_UnitData& unit);
  CL_StageSelect_StageDetail_ItemDropList_Item() = default;
  CL_StageSelect_StageDetail_ItemDropList_Item(const CL_StageSelect_StageDetail_ItemDropList_Item& other) : Cloneable(other) {}

  engine::Ref<engine::GameObject> ItemGO;
  engine::Ref<CItemView> ItemView;
  engine::Ref<engine::GameObject> UnitGO;
  engine::Ref<CUnitThumbView> UnitThumbView;
  // The button over the unit's thumbnail: a press names the unit in the small tooltip.
  engine::Ref<IUI_Button> UnitThumbViewBtn;
  engine::Ref<engine::RectTransform> UnitThumbViewBtnRect;
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::GameObject> FirstTimeGO;
  engine::Ref<engine::GameObject> FirstTimeClearedGO;

  void SetUp(const ItemData& data);
  const ItemData& Data() const { return _itemData; }
  // The unit thumbnail's press: the unit's name in the small tooltip at the button.
  void OnUnitThumbPressed();

 protected:
  void Awake() override { Bind(); }
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Bind();
  ItemData _itemData;
  bool bound_ = false;
  bool enabledOnce_ = false;
  int32_t unitPressHandle_ = 0;
};

class CL_StageSelect_StageDetail_ItemDropList : public CUI_ItemListBasic<CL_StageSelect_StageDetail_ItemDropList_Item> {
 public:
  using ItemData = CL_StageSelect_StageDetail_ItemDropList_Item::ItemData;
  static constexpr float kItemStep = 220.0f;
  void SetUp(const std::string& chapterStageId, const std::string& levelId);
  const std::vector<ItemData>& ListItemDatas() const { return listItemDatas; }
  // The entries of a stage's drops: first-clear rewards, then regular drops, ids in order.
  static std::vector<ItemData> Entries(const std::string& chapterStageId);

 protected:
  void Awake() override;

 private:
  std::string _levelId;
  std::string _chapterStageId;
  std::vector<ItemData> listItemDatas;
};
