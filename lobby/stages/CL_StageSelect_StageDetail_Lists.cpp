/*
 * Turns level and stage ids into the rows shown for enemies and for drops. A list's SetUp collects
 * plain data from the database tables, then hands one record to each visible slot or tile, which
 * loads or draws it. Slots, tiles and the enemy list find their children in a Bind that runs once,
 * from Awake or from the first setup, whichever comes first, so an object that is still inactive
 * can already be filled. Button handlers hold a Ref to their owner and test it on each press, and
 * the handles kept at subscription are given back in OnDestroy.
 */
#include "lobby/stages/CL_StageSelect_StageDetail_Lists.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/base/CLog.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "assets/loading/CLoadHelper.h"
#include "data/CB_UnitAsset.h"
#include "engine/assets/Asset.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/views/CItemView.h"
#include "core/app/CGlobalManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageDetail_MonsterList);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageDetail_MonsterItem);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageDetail_ItemDropList);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_StageDetail_ItemDropList_Item);

// Enemies ------------------------------------------------------------------------------------

void CL_StageSelect_StageDetail_MonsterItem::Bind() {
  // Reached from Awake, OnEnable and Setup; the flag keeps the press handler from being added
  // twice, which would run OnPressed twice for one press.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  // A face already assigned is kept, and a missing child leaves its Ref empty; the code that uses
  // the faces tests for null.
  if (!iconOff && root->Find("IconOff")) TemplateViews::Bind(iconOff, root, "IconOff");
  if (!iconOn && root->Find("IconOn")) TemplateViews::Bind(iconOn, root, "IconOn");
  if (!button) button = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "."));
  if (!tooltipHolder) tooltipHolder = engine::Ref<CUI_TooltipHolder>(TemplateViews::On<CUI_TooltipHolder>(root, "."));
  engine::Ref<CL_StageSelect_StageDetail_MonsterItem> self(this);
  if (IUI_Button* b = button.Get())
    pressHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (auto* item = self.Get()) item->OnPressed();
    });
}

void CL_StageSelect_StageDetail_MonsterItem::OnEnable() {
  Bind();
  // Only the first enable blanks the faces; paging switches slots off and on again, and later
  // enables must leave a loaded picture alone.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  // Until a thumbnail arrives the faces show nothing.
  for (engine::Image* icon : {iconOn.Get(), iconOff.Get()})
    if (icon && !icon->sprite()) icon->color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
}

// Gives up the thumbnail load held by this slot. Runs before a new unit's load and on destroy, and
// does nothing when no loader is held.
void CL_StageSelect_StageDetail_MonsterItem::Release() {
  if (loader) loader->Unload();
  loader.reset();
}

void CL_StageSelect_StageDetail_MonsterItem::OnDestroy() {
  if (IUI_Button* b = button.Get(); b && pressHandle_) b->OnPressed.Remove(pressHandle_);
  pressHandle_ = 0;
  Release();
}

// The list calls this before it activates the slot, so it binds for itself. The new unit is
// recorded first, then the old loader is released, and only then is the next thumbnail requested.
void CL_StageSelect_StageDetail_MonsterItem::Setup(const std::string& unitId) {
  Bind();
  auto unit = CDatabase::Unit().GetData(unitId);
  // This return stands before any change, so an unknown id leaves the former unit, its loader and
  // its tooltip text in place.
  if (!unit) {
    CLog::Error("Unit Not Found: " + unitId);
    return;
  }
  unitData = unit;
  Release();
  std::shared_ptr<CB_UnitAsset> asset = unit->UnitAsset();
  if (!asset || asset->CircleThumbId.empty()) return;
  engine::Ref<CL_StageSelect_StageDetail_MonsterItem> self(this);
  // The helper is kept in the member before Load starts, so Release can unload it at any later
  // point. The callback may find the slot gone or the sprite empty, and then changes nothing.
  loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(asset->CircleThumbId, [self](std::shared_ptr<engine::SpriteAsset> sprite) {
    CL_StageSelect_StageDetail_MonsterItem* item = self.Get();
    if (!item || !sprite || !sprite->sprite()) return;
    for (engine::Image* icon : {item->iconOn.Get(), item->iconOff.Get()})
      if (icon) {
        icon->sprite(sprite->sprite());
        // Full white undoes the transparent tint set on the first enable; without it the picture
        // would stay invisible.
        icon->color(engine::Color::white());
      }
  });
  loader->Load();
}

void CL_StageSelect_StageDetail_MonsterItem::OnPressed() {
  // No unit is known until a Setup has found one, so an unfilled slot ignores the press.
  if (!unitData) return;
  if (CUI_TooltipHolder* holder = tooltipHolder.Get())
    holder->ShowTooltip(unitData->m_name(), unitData->m_desc(), CUI_TooltipHolder::ToolTipType::Small);
}

// Walks the level's parameters: the object "Wave", the array "Wave" inside it, each wave's
// "Units", each unit's "Id". A missing level or a missing key on the way to the array gives an
// empty list.
std::vector<std::string> CL_StageSelect_StageDetail_MonsterList::EnemyUnits(const std::string& levelId) {
  std::vector<std::string> ids;
  auto level = CDatabase::Level().GetData(levelId);
  if (!level) return ids;
  const auto& param = level->m_param();
  CSON::CSONPtr waves = param && param->ContainsKey("Wave") ? param->GetObject("Wave") : nullptr;
  CSON::CSONPtr list = waves && waves->ContainsKey("Wave") ? waves->GetArray("Wave") : nullptr;
  if (!list) return ids;
  std::unordered_set<std::string> seen;
  for (int32_t w = 0; w < list->Count(); ++w) {
    CSON::CSONPtr wave = list->Item(w) ? list->Item(w)->Object() : nullptr;
    CSON::CSONPtr units = wave && wave->ContainsKey("Units") ? wave->GetArray("Units") : nullptr;
    // A wave without units is passed over and the later waves still count.
    if (!units) continue;
    for (int32_t u = 0; u < units->Count(); ++u) {
      CSON::CSONPtr unit = units->Item(u) ? units->Item(u)->Object() : nullptr;
      const std::string id = unit ? unit->GetString("Id", "") : std::string();
      // The set only answers whether an id was met; the vector keeps the order. Waves naming A, B
      // and then B, C, A give A, B, C.
      if (!id.empty() && seen.insert(id).second) ids.push_back(id);
    }
  }
  return ids;
}

void CL_StageSelect_StageDetail_MonsterList::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  // Slots assigned beforehand are kept; otherwise children Slot0 to Slot4 are looked up and absent
  // ones passed over.
  if (monsterItems.empty())
    for (int32_t i = 0; i < kPageSize; ++i)
      if (root->Find("Slot" + std::to_string(i)))
        monsterItems.emplace_back(TemplateViews::On<CL_StageSelect_StageDetail_MonsterItem>(root, "Slot" + std::to_string(i)));
  if (!prevBtn && root->Find("Prev")) prevBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Prev"));
  if (!nextBtn && root->Find("Next")) nextBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Next"));
  engine::Ref<CL_StageSelect_StageDetail_MonsterList> self(this);
  if (IUI_Button* b = prevBtn.Get())
    prevHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (auto* l = self.Get()) l->PrevPage();
    });
  if (IUI_Button* b = nextBtn.Get())
    nextHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (auto* l = self.Get()) l->NextPage();
    });
}

void CL_StageSelect_StageDetail_MonsterList::OnDestroy() {
  if (IUI_Button* b = prevBtn.Get()) b->OnPressed.Remove(prevHandle_);
  if (IUI_Button* b = nextBtn.Get()) b->OnPressed.Remove(nextHandle_);
}

void CL_StageSelect_StageDetail_MonsterList::SetUp(const std::string& id) {
  Bind();
  // The same level again keeps the page the player is on. An empty id is let through, since it
  // equals the initial levelId and the first call must still reach Refresh to hide the slots.
  if (id == levelId && !id.empty()) return;
  levelId = id;
  monsterList = EnemyUnits(id);
  // Back to the first page before drawing, as the old index could lie beyond the end of a shorter
  // list.
  pageIndex = 0;
  Refresh();
}

// Redraws the current page from monsterList and pageIndex; whoever changes either one calls this
// afterwards.
void CL_StageSelect_StageDetail_MonsterList::Refresh() {
  const int32_t count = static_cast<int32_t>(monsterList.size());
  for (int32_t i = 0; i < static_cast<int32_t>(monsterItems.size()); ++i) {
    CL_StageSelect_StageDetail_MonsterItem* slot = monsterItems[static_cast<size_t>(i)].Get();
    if (!slot) continue;
    // With 12 enemies on page index 2, slots 0 and 1 take entries 10 and 11, and slots 2 to 4 fall
    // past the count and are hidden.
    const int32_t n = kPageSize * pageIndex + i;
    const bool shown = n < count;
    if (shown) slot->Setup(monsterList[static_cast<size_t>(n)]);
    slot->gameObject()->SetActive(shown);
  }
  if (IUI_Button* b = prevBtn.Get()) b->gameObject()->SetActive(pageIndex > 0);
  // Shown while entries remain beyond this page: 12 enemies give 2.4, which is above 2 on page
  // index 1 but not above 3 on page index 2. Exactly 10 give 2.0, so page index 1 is the last.
  if (IUI_Button* b = nextBtn.Get())
    b->gameObject()->SetActive(static_cast<float>(count) / static_cast<float>(kPageSize) > static_cast<float>(pageIndex + 1));
}

void CL_StageSelect_StageDetail_MonsterList::PrevPage() {
  if (pageIndex - 1 < 0) return;
  --pageIndex;
  Refresh();
}

void CL_StageSelect_StageDetail_MonsterList::NextPage() {
  // Rounds up: 12 enemies make (12 + 4) / 5 = 3 pages, and none make 0, so the test below also
  // stops an empty list from moving.
  const int32_t pages = (static_cast<int32_t>(monsterList.size()) + kPageSize - 1) / kPageSize;
  if (pageIndex + 1 >= pages) return;
  ++pageIndex;
  Refresh();
}

// Drops ---------------------------------------------------------------------------------------

void CL_StageSelect_StageDetail_ItemDropList_Item::Bind() {
  // The copy constructor passes on only the base, so a cloned tile starts unbound with empty Refs
  // and finds its own children here instead of the template's.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::BindObject(ItemGO, root, "Item");
  if (root->Find("Item") && root->Find("Item")->gameObject()->GetComponent<CItemView>())
    ItemView = engine::Ref<CItemView>(root->Find("Item")->gameObject()->GetComponent<CItemView>());
  TemplateViews::BindObject(UnitGO, root, "Unit");
  if (!UnitThumbView)
    if (engine::Transform* t = root->Find("Unit/Thumb"))
      if (auto* view = t->gameObject()->GetComponent<CUnitThumbView>()) UnitThumbView = engine::Ref<CUnitThumbView>(view);
  if (!UnitThumbViewBtn)
    if (engine::Transform* t = root->Find("Unit/Button"))
      if (auto* button = t->gameObject()->GetComponent<CUI_UGUIButton>()) UnitThumbViewBtn = engine::Ref<IUI_Button>(button);
  // Taken from the button found just above, so the order matters. The cast gives null when the
  // transform is not a RectTransform, and a press then shows no tooltip.
  if (!UnitThumbViewBtnRect)
    if (IUI_Button* button = UnitThumbViewBtn.Get())
      UnitThumbViewBtnRect = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(button->transform()));
  TemplateViews::Bind(Name, root, "Name");
  TemplateViews::BindObject(FirstTimeGO, root, "FirstTime");
  TemplateViews::BindObject(FirstTimeClearedGO, root, "FirstTimeCleared");
}

// Sets every part on each call, since a tile may have shown another entry before: the parts not
// wanted are switched off and the caption is rewritten even when empty.
void CL_StageSelect_StageDetail_ItemDropList_Item::SetUp(const ItemData& data) {
  Bind();
  _itemData = data;
  if (engine::GameObject* g = ItemGO.Get()) g->SetActive(data.item != nullptr);
  if (engine::GameObject* g = UnitGO.Get()) g->SetActive(data.unit.has_value());
  if (engine::GameObject* g = FirstTimeGO.Get()) g->SetActive(data.firstTime);
  if (engine::GameObject* g = FirstTimeClearedGO.Get()) g->SetActive(data.firstTime && data.firstTimeCleared);
  // An item shows its picture (its tooltip tells the owned amount unless the item hides it); a
  // unit its name.
  CItemView* view = ItemView.Get();
  if (view && data.item) {
    // The owned amount is shown by default, also when the item has no parameters; only a true
    // "HideOwnedCount" turns it off.
    view->ShowTooltipWithAmount(!(data.item->m_param() && data.item->m_param()->GetBoolean("HideOwnedCount", false)));
    view->Set(data.item);
    // The view's own text is blanked after Set, because the count goes into the caption below.
    view->SetText("");
  }
  // A unit shows its thumbnail (a press on it names the unit); without one its name stands alone.
  CUnitThumbView* thumb = UnitThumbView.Get();
  if (thumb && data.unit) thumb->SetUnitData(*data.unit);
  // An item's caption under its tile names it, with the count the stage gives; a unit's
  // thumbnail carries its own name.
  std::string caption;
  if (data.item) {
    caption = data.item->m_name();
    // An amount of 3 adds " x3"; 1 and 0 leave the name alone, 0 meaning that no plain count was
    // found.
    if (data.amount > 1) caption += " x" + std::to_string(data.amount);
  } else if (data.unit && !thumb) {
    caption = data.unit->Text;
  }
  if (engine::Text* t = Name.Get()) t->text(caption);
}

void CL_StageSelect_StageDetail_ItemDropList_Item::OnEnable() {
  Bind();
  // Settings and the press subscription are made on the first enable only; a second subscription
  // would overwrite the handle and leave the first one impossible to remove.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  // The views draw in the list's canvas; the item view tells about its item on a hold.
  if (CItemView* view = ItemView.Get()) {
    view->UseSelfCanvas(false);
    view->ShowTooltipOnHold(true);
  }
  if (CUnitThumbView* thumb = UnitThumbView.Get()) thumb->UseSelfCanvas(false);
  if (IUI_Button* button = UnitThumbViewBtn.Get()) {
    engine::Ref<CL_StageSelect_StageDetail_ItemDropList_Item> self(this);
    unitPressHandle_ = button->OnPressed.Add([self](IUI_Button*) {
      if (CL_StageSelect_StageDetail_ItemDropList_Item* entry = self.Get()) entry->OnUnitThumbPressed();
    });
  }
}

void CL_StageSelect_StageDetail_ItemDropList_Item::OnDestroy() {
  if (IUI_Button* button = UnitThumbViewBtn.Get(); button && unitPressHandle_) button->OnPressed.Remove(unitPressHandle_);
  unitPressHandle_ = 0;
}

void CL_StageSelect_StageDetail_ItemDropList_Item::OnUnitThumbPressed() {
  // The button belongs to the unit part, so a tile holding an item, or nothing yet, has no name to
  // tell.
  if (!_itemData.unit) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CUI_Tooltip* panel = ui ? ui->TooltipSmall.Get() : nullptr;
  engine::RectTransform* rect = UnitThumbViewBtnRect.Get();
  if (!panel || !rect) return;
  // The name alone, the panel kept clear of the button by half its height on the screen.
  panel->SetText(_itemData.unit->Text, std::string());
  // Converts half the height by the world scale: a rect 100 high at scale 0.5 gives 100 * 0.5 *
  // 0.5 = 25. Text and distance are set before Show.
  panel->SetWrapY(rect->rect().height * 0.5f * rect->lossyScale().y);
  panel->Show(rect->position());
}

CUnitThumbView::CUnitThumbViewData CL_StageSelect_StageDetail_ItemDropList_Item::UnitThumb(CB_Database_UnitData& unit) {
  CUnitThumbView::CUnitThumbViewData d;
  d.Rarity = unit.m_rarity;
  d.Star = unit.DefualtStar();
  d.Text = unit.m_name();
  for (const auto& c : unit.m_class) d.Class.emplace_back(std::string(c.view()));
  d.FrameSize = CUnitThumbView::EFrameSize::SMALL;
  // A unit without an asset record keeps the default thumbnail id; the other fields are filled all
  // the same.
  if (auto asset = unit.UnitAsset()) d.QuadThumbId = asset->QuadThumbId;
  d.SpriteCache = std::make_shared<std::unordered_map<std::string, CUnitThumbView::SpritePtr>>();
  return d;
}

void CL_StageSelect_StageDetail_ItemDropList::Awake() {
  // Tiles already assigned win; otherwise the direct children that carry the tile component are
  // taken in child order.
  if (!items.empty()) return;
  engine::Transform* root = transform();
  for (int32_t i = 0; i < root->childCount(); ++i)
    if (auto* item = root->GetChild(i)->gameObject()->GetComponent<CL_StageSelect_StageDetail_ItemDropList_Item>())
      items.emplace_back(item);
}

namespace {

// The item table's row of the id, or null without a word: a drop names a unit as often as an item,
// and a unit is no fault of the item table.
std::shared_ptr<CItemData> ItemRowOf(const std::string& id) {
  // A walk over the table rows for each id, ended by the first match.
  for (const auto& row : CDatabase::Item().GetAllData())
    if (row && row->RowId() == id) return row;
  return nullptr;
}

// The count a stage's reward records give the id directly ("Item" with its "Count"), 0 when none
// of them names one: the records nested in a choice or a bundle are not the stage's plain amount.
int32_t DropAmountOf(const ParamList& records, const std::string& id) {
  // The first visible record naming the id decides and counts are not summed: 3 and then 2 of the
  // same item give 3. Hidden records are passed over, and a missing or negative count becomes 0.
  for (const auto& record : records)
    if (record && !record->GetBoolean("Hidden", false) && record->GetString("Item").value_or("") == id)
      return std::max(0, record->GetInt("Count").value_or(0));
  return 0;
}

}  // namespace

// Builds the entries without touching any tile. An id found among both the first-clear and the
// regular drops gives two entries, one from each pass, each with the count from its own reward
// records.
std::vector<CL_StageSelect_StageDetail_ItemDropList::ItemData> CL_StageSelect_StageDetail_ItemDropList::Entries(
    const std::string& chapterStageId) {
  std::vector<ItemData> entries;
  auto stage = CDatabase::Chapter().GetChapterStageData(chapterStageId);
  if (!stage) return entries;
  const bool fullCleared = stage->IsFullCleared();
  auto add = [&entries](const std::unordered_set<std::string>& found, bool firstTime, bool cleared,
                        const ParamList& records) {
    // The table's sets keep no order: ids are listed sorted, so the page reads the same each time.
    std::vector<std::string> ids(found.begin(), found.end());
    // The order is that of plain string comparison, so "10" comes before "9".
    std::sort(ids.begin(), ids.end());
    for (const auto& id : ids) {
      ItemData data;
      data.firstTime = firstTime;
      data.firstTimeCleared = cleared;
      data.amount = DropAmountOf(records, id);
      // The item table is asked first, so an id present in both tables is listed as an item.
      if (auto item = ItemRowOf(id)) {
        data.item = item;
      } else if (auto unit = CDatabase::Unit().GetData(id)) {
        data.unit = CL_StageSelect_StageDetail_ItemDropList_Item::UnitThumb(*unit);
      } else {
        // An id that is neither an item nor a unit gets no tile and no log entry.
        continue;
      }
      entries.push_back(std::move(data));
    }
  };
  std::unordered_set<std::string> dropList;
  stage->GetItemDropsFirstTime(dropList, false);
  add(dropList, true, fullCleared, stage->m_firstTimeReward);
  // Both passes share the set; emptied here, it cannot carry first-clear ids into the regular
  // drops.
  dropList.clear();
  stage->GetItemDrops(dropList, false);
  add(dropList, false, false, stage->m_reward);
  return entries;
}

void CL_StageSelect_StageDetail_ItemDropList::SetUp(const std::string& chapterStageId, const std::string& levelId) {
  // The same stage and level keep the tiles as they are; an empty stage id is always worked
  // through, so the first call with one still sets the tile count to zero.
  if (chapterStageId == _chapterStageId && levelId == _levelId && !chapterStageId.empty()) return;
  _chapterStageId = chapterStageId;
  _levelId = levelId;
  listItemDatas = Entries(chapterStageId);
  std::vector<CL_StageSelect_StageDetail_ItemDropList_Item*> shown = SetItemListCount(static_cast<int32_t>(listItemDatas.size()));
  // The entries stand in a row from the first one's place.
  const engine::Vector3 origin = shown.empty() ? engine::Vector3() : shown.front()->transform()->localPosition();
  for (size_t i = 0; i < shown.size() && i < listItemDatas.size(); ++i) {
    // Places are counted from the origin read before the loop: x = 10 gives 10, 230, 450. The
    // first tile gets its own place back, so repeated calls do not make the row drift.
    shown[i]->transform()->localPosition({origin.x + kItemStep * static_cast<float>(i), origin.y, origin.z});
    shown[i]->SetUp(listItemDatas[i]);
  }
}
