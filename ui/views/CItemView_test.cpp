// The item icon: rarity frames, the icon load and fade, view data, the press paths and the
// limit-break gem row.
#include "ui/views/CItemView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/CAssetPackage.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "data/ReadProto.h"
#include "lobby/CUI_URL.h"
#include "engine/base/Debug.h"
#include "engine/ui/Canvas.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/views/CLimitBreakView.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabSingleItemRootController.h"
#include "engine/ui/CanvasGroup.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;

// An empty icon means the item names no picture of its own, and its id then serves as the icon id.
struct ItemRow {
  std::string id;
  int32_t rarity;
  std::string icon;
};

// Builds the item table as a data asset with a single text part, written by WriteProto from a list
// filled with the given rows.
engine::DataAsset ItemTable(const std::vector<ItemRow>& rows) {
  CB_ItemList list;
  for (const ItemRow& r : rows) {
    auto item = std::make_shared<CItemData>();
    item->m_id = r.id;
    item->m_rarity = r.rarity;
    item->raw_iconId = r.icon;
    list.ItemList.push_back(item);
  }
  engine::DataAsset asset{"_db_item", {}};
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"_db_item_0", WriteProto(list, "_db_item_0")}));
  return asset;
}

// The canvas and image pointers at the end belong to the view that MakeView built last; a test
// that makes several views reads the newest through them.
class ItemViewTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // The three rarities lie inside, below and above the range of the three frame names that
    // MakeView assigns: 2 picks a frame of its own, while 0 and 9 take the fallback. Only the herb
    // has an icon id.
    WriteAsset(ItemTable({{"_Item_Herb", 2, "icon_herb"}, {"_Item_Ore", 0, ""}, {"_Item_Star", 9, ""}}));
    // Icons come from the built-in resources as sprite packages.
    WriteAsset(CAssetPackage::ToDataAsset("icon_herb", engine::AssetKind::Sprite, "rect: [0, 0, 64, 64]\n"));
    // Named after the item's id, since that is what the view loads for an item without an icon id.
    WriteAsset(CAssetPackage::ToDataAsset("_Item_Ore", engine::AssetKind::Sprite, "rect: [0, 0, 64, 64]\n"));
    CPlayerSetting::Language("en");
    // The {0} is where the owned quantity goes. The two texts with and without an amount differ,
    // so a test can tell which branch built the tooltip.
    WriteTexts("en", {{"Item._Item_Herb.Name", "Herb"},
                      {"Item._Item_Herb.Desc", "Heals a little."},
                      {"Lobby.Tooltip.NoAmountFormat", "None owned"},
                      {"Lobby.Tooltip.AmountFormat", "Owned {0}"}});
    // Table, pictures and texts are all written before the setup runs, so that it can find them.
    RunSetup();
    Step();
    auto atlas = std::make_shared<engine::SpriteAtlas>("ItemFrameAtlas");
    for (const char* s : {"Frame_1", "Frame_2", "Frame_3", "Base"})
      atlas->Add(engine::Sprite{s, {0, 0, 64, 64}, {0.5f, 0.5f}, nullptr});
    // One cache serves the base and frame assigners of every view a test makes.
    frames = std::make_shared<CUI_SpriteAtlasCache>(atlas);
  }

  // A view as the item view template lays it out.
  CItemView* MakeView() {
    GameObject* root = GameObject::CreateUI("ItemView");
    canvas = root->AddComponent<engine::Canvas>();
    GameObject* base = GameObject::CreateUI("Base", root->transform());
    base->AddComponent<engine::Image>();
    auto* baseAssigner = base->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
    baseAssigner->AtlasCache = frames;
    GameObject* icon = GameObject::CreateUI("Icon", root->transform());
    iconImage = icon->AddComponent<engine::Image>();
    GameObject* frame = GameObject::CreateUI("Frame", root->transform());
    frameImage = frame->AddComponent<engine::Image>();
    auto* frameAssigner = frame->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
    frameAssigner->AtlasCache = frames;
    GameObject* countBase = GameObject::CreateUI("CountBase", root->transform());
    auto* count = GameObject::CreateUI("Count", countBase->transform())->AddComponent<engine::Text>();
    // Setting an item works on the returned view straight away, because it needs the assigned
    // parts and not Start. Button presses do need Start, so a test steps once before it clicks.
    auto* view = root->AddComponent<CItemView>();
    view->ItemLevelSpriteName = {"Frame_1", "Frame_2", "Frame_3"};
    view->ItemBaseImageUGUI = baseAssigner;
    view->ItemFrameImageUGUI = frameAssigner;
    view->ItemImageUGUI = iconImage;
    view->countBase = countBase;
    view->count = count;
    view->Canvas = canvas;
    view->Button = root->AddComponent<CUI_UGUIButton>();
    view->TooltipHolder = root->AddComponent<CUI_TooltipHolder>();
    return view;
  }
  // Also false when no load is held, as after an unknown id, so waiting on it makes sense only for
  // an item that does load.
  bool Loaded(CItemView* view) { return view->Loader() && view->Loader()->IsFinish(); }
  std::string FrameShown() const { return frameImage->sprite() ? frameImage->sprite()->name : ""; }
  // Replaces what is held instead of adding to it: the cache is emptied first, so a quantity from
  // an earlier case cannot remain.
  void Own(int32_t quantity) {
    auto& inventory = CGlobalManager::PlayerInfo()->Inventory();
    inventory->CleanCache();
    CSaveManager::Inventory_SaveFile::Item item;
    item.InvId = "inv-herb";
    item.ItemId = "_Item_Herb";
    item.Quantity = quantity;
    // The type and the inventory must be the ones the view asks for when it builds the tooltip, or
    // the item would count as not held.
    inventory->CacheItem(item, CPlayerInfo::CInventory::EItemType::item, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  // Adds an address to the history, which makes it the current one; the view looks at its last
  // segment.
  void OnPage(const std::string& url) { CGlobalManager::Lobby()->UrlHistory.AddHistory(CUI_URL::URL(url)); }

  std::shared_ptr<CUI_SpriteAtlasCache> frames;
  engine::Canvas* canvas = nullptr;
  engine::Image* iconImage = nullptr;
  engine::Image* frameImage = nullptr;
};

TEST_F(ItemViewTest, TheFrameFollowsTheRarityWithTheFirstAsFallback) {
  CItemView* view = MakeView();
  struct Case {
    int32_t rarity;
    const char* frame;
  } cases[] = {{1, "Frame_1"}, {2, "Frame_2"}, {3, "Frame_3"}, {0, "Frame_1"}, {4, "Frame_1"}, {-1, "Frame_1"}};
  // Asks for the name alone, without showing anything, so values that no item in the table has,
  // such as -1 and 4, can be tried as well.
  for (const Case& c : cases) EXPECT_EQ(view->FrameSpriteName(c.rarity), c.frame) << c.rarity;

  struct ItemCase {
    const char* id;
    const char* frame;
  } items[] = {{"_Item_Herb", "Frame_2"}, {"_Item_Ore", "Frame_1"}, {"_Item_Star", "Frame_1"}};
  for (const ItemCase& c : items) {
    // The alpha is lowered before each item, so the 1.0 below proves that setting an item restores
    // it. Without this line the check would pass on an untouched image.
    frameImage->color({1, 1, 1, 0.2f});
    view->Set(c.id);
    EXPECT_EQ(FrameShown(), c.frame) << c.id;
    EXPECT_FLOAT_EQ(frameImage->color().a, 1.0f);
  }
}

TEST_F(ItemViewTest, TheIconLoadsAndFadesInOnceForTheSameItem) {
  CItemView* view = MakeView();
  view->Set("_Item_Herb");
  ASSERT_NE(view->Item(), nullptr);
  // Read before a single step, so it shows that the icon is emptied by Set itself and not by the
  // load.
  EXPECT_FLOAT_EQ(iconImage->color().a, 0.0f);
  EXPECT_EQ(view->Loader()->assetId(), "icon_herb") << "the item's own icon id";
  ASSERT_TRUE(StepUntil([&] { return Loaded(view); }));
  ASSERT_NE(iconImage->sprite(), nullptr);
  EXPECT_EQ(iconImage->sprite()->name, "icon_herb");
  StepFrames(25);  // the 0.3 s fade
  EXPECT_FLOAT_EQ(iconImage->color().a, 1.0f);

  // Holding the pointer keeps the first loader alive, so a new one could not take the same address
  // and pass for it.
  auto loader = view->Loader();
  view->Set("_Item_Herb");
  EXPECT_EQ(view->Loader(), loader) << "no second load";
  // A second run through the item overload would have put the alpha back to 0 at once, so a full
  // alpha right after the call means it returned early.
  EXPECT_FLOAT_EQ(iconImage->color().a, 1.0f) << "no second fade";

  view->Set("_Item_Ore");  // no icon id of its own: its id
  EXPECT_EQ(view->Loader()->assetId(), "_Item_Ore");
  // A different item empties the icon immediately, although the herb's fade had finished.
  EXPECT_FLOAT_EQ(iconImage->color().a, 0.0f);
  ASSERT_TRUE(StepUntil([&] { return Loaded(view); }));
  EXPECT_EQ(iconImage->sprite()->name, "_Item_Ore");
}

TEST_F(ItemViewTest, AnUnknownIdLeavesAnEmptyTransparentIconAndDropsTheRunningLoad) {
  CItemView* view = MakeView();
  view->Set("_Item_Herb");
  // No step lies between the two calls, so the herb's load is still running when the unknown id
  // arrives.
  view->Set("_Item_Unknown");
  EXPECT_EQ(view->Item(), nullptr);
  EXPECT_EQ(view->Loader(), nullptr);
  // Gives the dropped load enough frames to deliver its picture, if it still could.
  StepFrames(30);
  EXPECT_EQ(iconImage->sprite(), nullptr) << "the herb's late icon is not applied";
  EXPECT_FLOAT_EQ(iconImage->color().a, 0.0f);
  EXPECT_EQ(FrameShown(), "Frame_1");
  EXPECT_FLOAT_EQ(frameImage->color().a, 1.0f);
}

TEST_F(ItemViewTest, AViewDestroyedWhileItsIconLoadsNeverReceivesIt) {
  CItemView* view = MakeView();
  // The load's callback refers to the image and not to the view. An image inside the view could
  // vanish along with it and hide the problem; this one stays alive, so it remains empty only if
  // destroying the view releases the load.
  GameObject* icon = GameObject::CreateUI("LooseIcon");  // outlives the view
  iconImage = icon->AddComponent<engine::Image>();
  view->ItemImageUGUI = iconImage;
  view->Set("_Item_Herb");
  // Destroys the component, which runs OnDestroy, while the load started on the line above is
  // still under way.
  engine::Object::Destroy(view);
  StepFrames(30);
  EXPECT_EQ(iconImage->sprite(), nullptr);
  EXPECT_FLOAT_EQ(iconImage->color().a, 0.0f);
}

// A get-items tile over an item view stays unseen while the view's icon loads, so a player never
// reads its plate as a blank square; a tile with nothing to load comes in at once.
TEST_F(ItemViewTest, AGetItemsTileComesInOnceItsIconIsThere) {
  // The loads flag is needed because an unknown id leaves the view without a loader: Loaded would
  // stay false for it, and the loop below would run to its limit.
  struct Case {
    const char* item;
    bool loads;
  } cases[] = {{"_Item_Herb", true}, {"_Item_Unknown", false}};
  for (const Case& c : cases) {
    CItemView* view = MakeView();
    GameObject* tile = GameObject::CreateUI("Item");
    view->transform()->SetParent(tile->transform(), false);
    auto* item = tile->AddComponent<Qv_GenericGetItemsPrefabSingleItemRootController>();
    item->rootCanvasGroup = tile->AddComponent<engine::CanvasGroup>();
    item->itemViewPrefab = view;
    item->Play({c.item, 3, false, false, 0});
    int loadingFrames = 0;
    // The limit of 600 frames turns a load that never ends into a failed check instead of a
    // hanging test.
    while (c.loads && !Loaded(view) && loadingFrames < 600) {
      Step();
      ++loadingFrames;
      // Loaded is asked again after the step, because on the frame in which the icon arrives the
      // tile may already begin to show.
      if (!Loaded(view)) EXPECT_FLOAT_EQ(item->rootCanvasGroup->alpha(), 0.0f) << c.item << " frame " << loadingFrames;
    }
    // With a single frame the check inside the loop would have been skipped, since the load would
    // have ended in that very step. Two or more frames mean the hidden tile was seen at least
    // once.
    if (c.loads) EXPECT_GT(loadingFrames, 1) << "the icon loads over frames";
    ASSERT_TRUE(!c.loads || Loaded(view)) << c.item;
    StepFrames(40);  // the 0.4 s reveal
    EXPECT_FLOAT_EQ(item->rootCanvasGroup->alpha(), 1.0f) << c.item;
    // Compared with a small tolerance, since the scale is a computed float.
    EXPECT_NEAR(view->transform()->localScale().x, 1.0f, 1e-3f) << c.item;
    // The view is a child of the tile and goes with it, so the next case starts without either.
    engine::Object::Destroy(tile);
    StepFrames(1);
  }
}

TEST_F(ItemViewTest, ViewDataShowsItsOwnIconAndCountButKeepsTheItem) {
  CItemView* view = MakeView();
  view->Set("_Item_Herb");
  auto icon = std::make_shared<engine::Sprite>(engine::Sprite{"given", {}, {0.5f, 0.5f}, nullptr});
  // Given while the herb's load is still running, so the checks after 30 steps can show that the
  // load was dropped.
  view->Set(CItemView::CItemViewData{icon, 3, "x5"});
  EXPECT_EQ(iconImage->sprite(), icon);
  EXPECT_FLOAT_EQ(iconImage->color().a, 1.0f);
  // Rarity 3 is the last of the three names, element 2; the herb's own rarity of 2 would have
  // shown Frame_2.
  EXPECT_EQ(FrameShown(), "Frame_3");
  EXPECT_TRUE(view->countBase->activeSelf());
  EXPECT_EQ(view->count->text(), "x5");
  ASSERT_NE(view->Item(), nullptr) << "the item shown before is remembered";
  StepFrames(30);
  EXPECT_EQ(iconImage->sprite(), icon) << "the herb's icon does not replace the given one";

  // The empty text switches off the base object that carries the count, here after "x5" had
  // switched it on.
  view->SetText("");
  EXPECT_FALSE(view->countBase->activeSelf());
  EXPECT_FALSE(view->IsCountShown());
}

TEST_F(ItemViewTest, ColoursAndTheOwnCanvas) {
  CItemView* view = MakeView();
  // The icon starts at 0.25 while the colour passed next has an alpha of 1, so a method that
  // copied the whole colour would be caught.
  iconImage->color({1, 1, 1, 0.25f});
  view->SetImageColorRGB({0.5f, 0.4f, 0.3f, 1.0f});
  EXPECT_FLOAT_EQ(iconImage->color().r, 0.5f);
  EXPECT_FLOAT_EQ(iconImage->color().a, 0.25f) << "each keeps its alpha";
  EXPECT_FLOAT_EQ(frameImage->color().b, 0.3f);
  // The other setter does write the alpha: 0.4 reaches both the icon and the frame.
  view->SetImageColor({0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_FLOAT_EQ(view->GetImageColor().a, 0.4f);
  EXPECT_FLOAT_EQ(frameImage->color().a, 0.4f);

  // A checked reference turns empty when the canvas is destroyed; the raw pointer could not be
  // tested safely after that.
  engine::Ref<engine::Canvas> own(canvas);
  view->UseSelfCanvas(true);
  EXPECT_TRUE(view->HasOwnCanvas());
  view->UseSelfCanvas(false);
  // The destroyed canvas is looked for only after a step, which gives the destruction time to take
  // effect.
  Step();
  EXPECT_FALSE(own) << "the view's own canvas is destroyed";
  EXPECT_FALSE(view->HasOwnCanvas());
}

TEST_F(ItemViewTest, APressExplainsTheItemByTooltipOnlyOnTheStageDetailPage) {
  struct Case {
    // The cases share one tooltip and one inventory but build a view each, so the switch for the
    // amount starts at its default every time.
    const char* what;
    const char* page;
    bool withAmount;
    int32_t owned;  // -1: nothing held
    const char* desc;  // the tooltip's description; null: no tooltip
  } cases[] = {
      {"owned 12", "Lobby/StageSelect/StageDetail", true, 12, "Owned 12\nHeals a little."},
      {"owned 0", "Lobby/StageSelect/StageDetail", true, 0, "None owned\nHeals a little."},
      {"not held", "Lobby/StageSelect/StageDetail", true, -1, "None owned\nHeals a little."},
      {"without amount", "Lobby/StageSelect/StageDetail", false, 12, "Heals a little."},
      {"another page: the detail popup instead", "Lobby/ItemInventory", true, 12, nullptr},
  };
  CUI_Tooltip* tip = ui->Tooltip.Get();
  ASSERT_NE(tip, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The tooltip keeps its last text, so it is emptied first. Otherwise the last case, which
    // expects no tooltip, would find the text of the case before it.
    tip->Desc->text("");
    // A quantity of -1 clears the inventory altogether, which differs from holding the item with
    // quantity 0; both must read "None owned".
    if (c.owned >= 0) Own(c.owned); else CGlobalManager::PlayerInfo()->Inventory()->CleanCache();
    OnPage(c.page);
    CItemView* view = MakeView();
    view->Set("_Item_Herb");
    // Set after the item, which is fine because the view reads the switch when it is pressed and
    // not when the item is set.
    view->ShowTooltipWithAmount(c.withAmount);
    Step();  // the view takes its button's presses from its start
    view->Button->SimulateClickOnce();
    if (c.desc) {
      EXPECT_EQ(tip->Name->text(), "Herb");
      EXPECT_EQ(tip->Desc->text(), c.desc);
    } else {
      EXPECT_EQ(tip->Desc->text(), "");
    }
  }
}

TEST_F(ItemViewTest, APressWithoutItemDataOrWithTooltipsOffDoesNothing) {
  OnPage("Lobby/StageSelect/StageDetail");
  CUI_Tooltip* tip = ui->Tooltip.Get();
  tip->Desc->text("");
  CItemView* view = MakeView();
  Step();
  // Capturing starts after the view is built, so warnings from the setup do not enter the count.
  engine::LogCapture log;
  // View data does not set an item, and this view never had one, so the press has nothing to
  // explain and logs a single warning.
  view->Set(CItemView::CItemViewData{nullptr, 1, ""});
  view->Button->SimulateClickOnce();
  EXPECT_EQ(log.Count(engine::LogType::Warning, "without item data"), 1u);
  // Now there is an item and the page is the one that shows tooltips, so the switched-off flag
  // alone is what keeps the text empty.
  view->Set("_Item_Herb");
  view->ShowTooltipOnHold(false);
  view->Button->SimulateClickOnce();
  EXPECT_EQ(tip->Desc->text(), "");
}

// The gem row needs no database, player or lobby, so this test runs on the plain engine fixture.
class LimitBreakTest : public engine::testing::EngineFixture {};

TEST_F(LimitBreakTest, FiveGemsShowTheLevelInHalves) {
  using M = CLimitBreakView_Item::EGemMode;
  auto full = std::make_shared<engine::Sprite>(engine::Sprite{"full", {}, {0.5f, 0.5f}, nullptr});
  auto half = std::make_shared<engine::Sprite>(engine::Sprite{"half", {}, {0.5f, 0.5f}, nullptr});
  GameObject* root = GameObject::Create("LimitBreak");
  GameObject* first = GameObject::Create("Gem");
  first->transform()->SetParent(root->transform());
  auto* gem = first->AddComponent<CLimitBreakView_Item>();
  gem->FullGen = full;
  gem->HalfGen = half;
  gem->spriteRenderer = first->AddComponent<engine::SpriteRenderer>();
  auto* view = root->AddComponent<CLimitBreakView>();
  // The list starts with one gem only. The view must make the other four from it, which is why
  // five are expected after the first call to Set.
  view->items.emplace_back(gem);

  struct Case {
    // A level counts half gems: 3 is one full and one half, 9 is four full and one half. Below 0
    // and above 10 the row stays empty or full, as -3 and 12 show.
    int32_t level;
    std::vector<M> gems;
  } cases[] = {
      {0, {M::None, M::None, M::None, M::None, M::None}},  {1, {M::Half, M::None, M::None, M::None, M::None}},
      {3, {M::Full, M::Half, M::None, M::None, M::None}},  {4, {M::Full, M::Full, M::None, M::None, M::None}},
      {9, {M::Full, M::Full, M::Full, M::Full, M::Half}},  {10, {M::Full, M::Full, M::Full, M::Full, M::Full}},
      {12, {M::Full, M::Full, M::Full, M::Full, M::Full}}, {-3, {M::None, M::None, M::None, M::None, M::None}},
  };
  for (const Case& c : cases) {
    // All levels go through the same view, so the step from 12 to -3 also proves that full gems
    // are emptied again, and the size check that later calls add no further gems.
    view->Set(c.level);
    // Stops the test when the count is wrong, because the loop below reads five elements.
    ASSERT_EQ(view->items.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      CLimitBreakView_Item* item = view->items[i].Get();
      EXPECT_EQ(item->Mode(), c.gems[i]) << "level " << c.level << " gem " << i;
      const auto& shown = item->spriteRenderer->sprite();
      EXPECT_EQ(shown, c.gems[i] == M::Full ? full : c.gems[i] == M::Half ? half : nullptr);
      // A copied gem must refer to the renderer on its own object. If it kept the first gem's, the
      // five would overwrite one picture.
      EXPECT_EQ(item->spriteRenderer->gameObject(), item->gameObject()) << "each gem draws with its own renderer";
      // The spacing is 100 units, so the gems stand at 0, 100, 200, 300 and 400.
      EXPECT_FLOAT_EQ(item->transform()->localPosition().x, 100.0f * static_cast<float>(i)) << "laid out in a row";
    }
  }
}

}  // namespace
