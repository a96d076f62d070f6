/*
 * Turns pool tables into tier headers and rows stacked in one column, or shows one plain text
 * instead. Each SetRowList walks its tables in order, lets Row reuse or clone an object, has that
 * object's component fill it, hides the surplus and ends with LayOut. Headers and both kinds of
 * rows share one parent, so the order of the calls to Row becomes the order on screen. The methods
 * that fill the panel or a row call Awake themselves before they touch a binding.
 */
#include "lobby/lottery/CL_Lottery_GachaList.h"

#include <algorithm>
#include <cmath>

#include "assets/loading/CLoadHelper.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "lobby/lottery/CL_Lottery_HistoryItem.h"
#include "data/CB_UnitAsset.h"
#include "data/CB_Database_UnitData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "lobby/pages/TemplateViews.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_Lottery_GachaList);
CLIENT_REGISTER_COMPONENT(CL_Lottery_GachaList_ListTab);
CLIENT_REGISTER_COMPONENT(CL_Lottery_GachaList_ListItemChar);
CLIENT_REGISTER_COMPONENT(CL_Lottery_GachaList_ListItemWeapon);

namespace {

// A paragraph is never measured past this height, so one huge text cannot make rows without end.
constexpr int32_t kParagraphHeightCap = 3924;

void Activate(engine::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

}  // namespace

// Can run many times. Everything below the bound_ check must happen once, as a second pass would
// add another press handler and call onExit twice for one press.
void CL_Lottery_GachaList::Awake() {
  engine::Transform* root = transform();
  TemplateViews::BindObject(RowList, root, "RowList");
  TemplateViews::BindObject(PlainTextList, root, "PlainTextList");
  TemplateViews::Bind(Text, root, "PlainTextList/Text");
  TemplateViews::Bind(title, root, "Title");
  TemplateViews::BindObject(RowParent, root, "RowList/Rows");
  TemplateViews::BindObject(TabPrefab, root, "RowList/Rows/Tab");
  TemplateViews::BindObject(CharPrefab, root, "RowList/Rows/Char");
  TemplateViews::BindObject(WeaponPrefab, root, "RowList/Rows/Weapon");
  if (!ExitBtn) ExitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Exit"));
  if (!BgExitBtn) BgExitBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Background"));
  if (bound_) return;
  bound_ = true;
  // The templates sit under the same parent as their clones; left active, LayOut would give them a
  // place in the column.
  for (auto* prefab : {TabPrefab.Get(), CharPrefab.Get(), WeaponPrefab.Get()}) Activate(prefab, false);
  engine::Ref<CL_Lottery_GachaList> self(this);
  for (IUI_Button* b : {ExitBtn.Get(), BgExitBtn.Get()})
    if (b)
      b->OnPressed.Add([self](IUI_Button*) {
        if (CL_Lottery_GachaList* p = self.Get()) {
          p->Show(false, true);
          // Looked up at the press, so onExit may be set or replaced after the binding.
          if (p->onExit) p->onExit();
        }
      });
}

void CL_Lottery_GachaList::Show(bool show, bool) {
  Awake();
  Activate(gameObject(), show);
  showing_ = show;
}

// Filling a view does not switch to it, so SetRowList and SetPlainTextList need this call to bring
// their result into sight.
void CL_Lottery_GachaList::SetListMode(bool rowList) {
  Awake();
  Activate(RowList.Get(), rowList);
  Activate(PlainTextList.Get(), !rowList);
}

void CL_Lottery_GachaList::SetPlainTextList(const std::string& text) {
  Awake();
  if (engine::Text* t = Text.Get()) t->text(text);
}

// Counts steps from the first line's height up to the paragraph's. With 124 and 190, a height of
// 500 passes 124 and 314 and stops at 504, giving 2 rows; 124 or less gives 0, and the cap gives
// 20.
int32_t CL_Lottery_GachaList::SpacerRows(float preferredHeight, float singleLineY, float extraLineY) {
  const int32_t h = std::min(static_cast<int32_t>(preferredHeight), kParagraphHeightCap);
  const int32_t step = static_cast<int32_t>(extraLineY);
  int32_t rows = 0;
  // A step below one unit would never reach the height.
  if (step <= 0) return 0;
  for (int32_t y = static_cast<int32_t>(singleLineY); y < h; y += step) ++rows;
  return rows;
}

// Clones the template until the list reaches the index. Null means that the template, the parent
// or the stored object is missing, and the callers then skip filling that row.
engine::GameObject* CL_Lottery_GachaList::Row(std::vector<engine::Ref<engine::GameObject>>& list, size_t index,
                                              engine::GameObject* prefab) {
  while (list.size() <= index) {
    if (!prefab || !RowParent) return nullptr;
    list.emplace_back(engine::Object::Instantiate(prefab, RowParent->transform()));
  }
  engine::GameObject* row = list[index].Get();
  if (!row) return nullptr;
  // A reused row keeps its old place among the siblings, so each one moves to the end, which puts
  // a header before its own entries.
  row->transform()->SetAsLastSibling();
  row->SetActive(true);
  return row;
}

// Surplus rows are kept for a later, longer list: after 12 rows, a list of 8 hides slots 8 to 11.
void CL_Lottery_GachaList::HideFrom(std::vector<engine::Ref<engine::GameObject>>& list, size_t from) {
  for (size_t i = from; i < list.size(); ++i) Activate(list[i].Get(), false);
}

void CL_Lottery_GachaList::SetRowList(std::vector<CharPoolTable>& tables) {
  Awake();
  if (engine::Text* t = title.Get()) t->text(CLocalizationManager::GetString("Lobby.Lottery.GachaList.CharList"));
  // Unit rows used by the tiers so far, as all tiers share CharInstances. With tiers of 3 and 5
  // entries the second takes slots 3 to 7, and r ends at 8, the first slot to hide.
  size_t r = 0;
  for (size_t k = 0; k < tables.size(); ++k) {
    CharPoolTable& table = tables[k];
    if (engine::GameObject* tab = Row(TabInstances, k, TabPrefab.Get()))
      if (auto* view = tab->GetComponent<CL_Lottery_GachaList_ListTab>()) view->SetUpChar(table.percentage, table.rarity);
    // Reorders the caller's table. The sort is not stable, so pick-up units come first but the
    // order within each group is not fixed.
    std::sort(table.entries.begin(), table.entries.end(), &SortByPickup);
    for (size_t j = 0; j < table.entries.size(); ++j) {
      const CharEntry& entry = table.entries[j];
      if (engine::GameObject* row = Row(CharInstances, r + j, CharPrefab.Get()))
        if (auto* view = row->GetComponent<CL_Lottery_GachaList_ListItemChar>())
          view->SetUp(entry.unit, entry.percentage, entry.isPickUp);
    }
    r += table.entries.size();
  }
  HideFrom(TabInstances, tables.size());
  HideFrom(CharInstances, r);
  // Rows of the other kind may be left from an earlier showing and would be stacked among these.
  HideFrom(WeaponInstances, 0);
  LayOut();
}

void CL_Lottery_GachaList::SetRowList(std::vector<WeaponPoolTable>& tables) {
  Awake();
  if (engine::Text* t = title.Get()) t->text(CLocalizationManager::GetString("Lobby.Lottery.GachaList.WeaponList"));
  // Entries with neither class nor names are spacers from an earlier showing of the same tables.
  // Left in, they would add to the new ones and lengthen the column each time.
  for (WeaponPoolTable& table : tables)
    std::erase_if(table.entries, [](const WeaponEntry& e) { return e.className.empty() && e.nameParagraph.empty(); });
  size_t r = 0;
  for (size_t k = 0; k < tables.size(); ++k) {
    WeaponPoolTable& table = tables[k];
    if (engine::GameObject* tab = Row(TabInstances, k, TabPrefab.Get()))
      if (auto* view = tab->GetComponent<CL_Lottery_GachaList_ListTab>()) view->SetUpWeapon(table.percentage, table.rarity);
    // The list grows by the spacers inserted while it is walked.
    for (size_t i = 0; i < table.entries.size(); ++i, ++r) {
      engine::GameObject* row = Row(WeaponInstances, r, WeaponPrefab.Get());
      auto* view = row ? row->GetComponent<CL_Lottery_GachaList_ListItemWeapon>() : nullptr;
      if (!view) continue;
      const WeaponEntry entry = table.entries[i];
      // The text has to be set before preferredHeight is read, as the height depends on it.
      view->SetUp(entry.className, entry.nameParagraph);
      // A spacer met in the walk ends here, so only entries with content add spacers.
      if (entry.className.empty() && entry.nameParagraph.empty()) continue;
      engine::Text* paragraph = view->NameParagraph.Get();
      const float height = paragraph ? paragraph->preferredHeight() : 0.0f;
      const int32_t spacers = SpacerRows(height, view->NameParagraphSingleLineY, view->NameParagraphExtraLineY);
      // The next turns of the loop give each spacer an empty row of its own. Two spacers for the
      // entry at index 0 land at 1 and 2 and push the next entry to 3. Inserting can move the
      // storage, so hold no reference into entries across this line.
      table.entries.insert(table.entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, static_cast<size_t>(spacers), WeaponEntry{});
    }
  }
  HideFrom(TabInstances, tables.size());
  HideFrom(WeaponInstances, r);
  HideFrom(CharInstances, 0);
  LayOut();
}

// Must run after rows are shown and hidden, since inactive children take no space. Heights of 100,
// 190 and 190 give positions 0, -100 and -290, and the parent becomes 480 high.
void CL_Lottery_GachaList::LayOut() {
  engine::Transform* parent = RowParent ? RowParent->transform() : nullptr;
  if (!parent) return;
  float y = 0.0f;
  for (int32_t i = 0; i < parent->childCount(); ++i) {
    auto* rect = dynamic_cast<engine::RectTransform*>(parent->GetChild(i));
    if (!rect || !rect->gameObject()->activeSelf()) continue;
    rect->anchoredPosition(engine::Vector2(rect->anchoredPosition().x, -y));
    y += rect->sizeDelta().y;
  }
  if (auto* rect = dynamic_cast<engine::RectTransform*>(parent)) rect->sizeDelta(engine::Vector2(rect->sizeDelta().x, y));
}

void CL_Lottery_GachaList_ListTab::Awake() {
  engine::Transform* root = transform();
  if (!RarityCardAtlas) RarityCardAtlas = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(TemplateViews::On<CUI_UGUIAtlasSpriteAssigner>(root, "Card"));
  if (!RarityAtlas) RarityAtlas = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(TemplateViews::On<CUI_UGUIAtlasSpriteAssigner>(root, "Badge"));
  // The unit tiers' badges are the lottery's rarity badges of the common atlas.
  if (CUI_UGUIAtlasSpriteAssigner* badge = RarityAtlas.Get(); badge && !badge->AtlasCache)
    badge->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(CL_Lottery_HistoryItem::kRarityBadgeAtlas));
  TemplateViews::Bind(PercentageText, root, "Percentage");
  TemplateViews::Bind(RarityText, root, "RarityName");
  // Index 0 belongs to rarity 1, so these defaults cover rarities 1 to 5. A list that already
  // holds colours is kept.
  if (RarityColor.empty())
    RarityColor = {engine::Color{0.55f, 0.55f, 0.55f, 1.0f}, engine::Color{0.3f, 0.65f, 0.35f, 1.0f},
                   engine::Color{0.25f, 0.5f, 0.9f, 1.0f}, engine::Color{0.65f, 0.35f, 0.85f, 1.0f},
                   engine::Color{0.95f, 0.65f, 0.15f, 1.0f}};
}

// The same tab object may have served a weapon tier before, so the card and the rarity name that
// SetUpWeapon switches on must be switched off here.
void CL_Lottery_GachaList_ListTab::SetUpChar(const std::string& percentage, int32_t rarity) {
  Awake();
  if (RarityCardAtlas) Activate(RarityCardAtlas->gameObject(), false);
  if (engine::Text* t = PercentageText.Get()) t->text(percentage);
  if (CUI_UGUIAtlasSpriteAssigner* badge = RarityAtlas.Get()) {
    Activate(badge->gameObject(), true);
    badge->SetSpriteByName(kUnitBadgePrefix + std::to_string(rarity));
  }
  if (RarityText) Activate(RarityText->gameObject(), false);
}

void CL_Lottery_GachaList_ListTab::SetUpWeapon(const std::string& percentage, int32_t rarity) {
  Awake();
  if (CUI_UGUIAtlasSpriteAssigner* card = RarityCardAtlas.Get()) {
    Activate(card->gameObject(), true);
    card->SetSpriteByName(kWeaponCardPrefix + std::to_string(rarity));
  }
  if (engine::Text* t = PercentageText.Get()) t->text(percentage);
  if (RarityAtlas) Activate(RarityAtlas->gameObject(), false);
  if (engine::Text* t = RarityText.Get()) {
    Activate(t->gameObject(), true);
    t->text(CLocalizationManager::GetString("WeaponSelect.WeaponFilter.Rarity." + std::string(kRarityKeyPrefix) +
                                            std::to_string(rarity)));
    // A rarity outside the colour list keeps the text's colour.
    if (rarity >= 1 && static_cast<size_t>(rarity) <= RarityColor.size()) t->color(RarityColor[static_cast<size_t>(rarity) - 1]);
  }
}

void CL_Lottery_GachaList_ListItemChar::Awake() {
  engine::Transform* root = transform();
  TemplateViews::Bind(ClassIcon, root, "Class");
  TemplateViews::Bind(CircleIcon, root, "Icon");
  TemplateViews::Bind(NameText, root, "Name");
  TemplateViews::Bind(PercentageText, root, "Percentage");
  TemplateViews::BindObject(PickUpGO, root, "PickUp");
}

// Unloads the current thumbnail loader, if there is one. Dropping the pointer makes a repeated
// call do nothing.
void CL_Lottery_GachaList_ListItemChar::Release() {
  if (fullImageLoader) fullImageLoader->Unload();
  fullImageLoader = nullptr;
}

void CL_Lottery_GachaList_ListItemChar::OnDestroy() { Release(); }

void CL_Lottery_GachaList_ListItemChar::SetUp(const std::shared_ptr<CB_Database_UnitData>& unit, const std::string& percentage,
                                              bool isPickUp) {
  Awake();
  if (CClassIcon* icon = ClassIcon.Get()) icon->SetClassIcon(unit && !unit->m_class.empty() ? unit->m_class[0].str() : std::string());
  Release();
  // A reused row still holds the previous unit's picture. It stays transparent until a new sprite
  // arrives, and also when the unit has no thumbnail.
  if (engine::Image* icon = CircleIcon.Get()) icon->color(engine::Color::clear());
  std::shared_ptr<CB_UnitAsset> asset = unit ? unit->UnitAsset() : nullptr;
  if (asset && !asset->CircleThumbId.empty()) {
    // The callback can come after the row is gone, so it goes through a Ref and checks it. The
    // loader is stored before Load starts, which lets Release reach it later.
    engine::Ref<CL_Lottery_GachaList_ListItemChar> self(this);
    fullImageLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(asset->CircleThumbId, [self](std::shared_ptr<engine::SpriteAsset> sprite) {
      CL_Lottery_GachaList_ListItemChar* row = self.Get();
      if (!row || !sprite || !sprite->sprite()) return;
      if (engine::Image* icon = row->CircleIcon.Get()) {
        icon->sprite(sprite->sprite());
        icon->color(engine::Color::white());
      }
    });
    fullImageLoader->Load();
  }
  if (engine::Text* t = NameText.Get()) t->text(unit ? unit->m_name() : std::string());
  if (engine::Text* t = PercentageText.Get()) t->text(percentage);
  Activate(PickUpGO.Get(), isPickUp);
}

void CL_Lottery_GachaList_ListItemWeapon::Awake() {
  engine::Transform* root = transform();
  TemplateViews::BindObject(ClassBase, root, "ClassBase");
  TemplateViews::Bind(ClassIcon, root, "ClassBase/Class");
  TemplateViews::Bind(NameParagraph, root, "Names");
}

// With both arguments empty the row is a spacer: no class and no text, but the object stays active
// and so keeps its height in LayOut.
void CL_Lottery_GachaList_ListItemWeapon::SetUp(const std::string& className, const std::string& paragraph) {
  Awake();
  Activate(ClassBase.Get(), !className.empty());
  if (!className.empty())
    if (CClassIcon* icon = ClassIcon.Get()) icon->SetClassIcon(className);
  if (engine::Text* t = NameParagraph.Get()) t->text(paragraph);
}
