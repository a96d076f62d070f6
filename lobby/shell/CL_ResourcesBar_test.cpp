/*
 * Exercises the resources bar against a real asset folder and player state: table assets are
 * written to a temporary directory, a bar is built from bare UI objects, and the entries' texts,
 * layout and active state are read back. The fixture's helpers form the path of each case: Hold()
 * or a replaced reader sets what the player has, MakeBar() and Step() bring the bar up with its
 * default ids, Set() swaps the ids, and Shown() gives the entries to check. The readers behind
 * CL_ResourcesBar_PlayerData::Current() are shared by the bars, so a case can change a number
 * without touching the module behind it. Stamina cases add their own fixture with a settable
 * value.
 */
#include "lobby/shell/CL_ResourcesBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/GlobalTestSupport.h"
#include "core/app/RuntimeServices.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/CItemData.h"
#include "data/ReadProto.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/testing/TempDir.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/shell/CL_ResourcesBar_PlayerData.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;
using Item = CPlayerInfo::CInventory::Item;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
using EType = CL_ResourcesBar_Item::EType;

class ResourcesBarTest : public client_testing::GlobalManagerFixture {
 protected:
  // The resource root moves to the temporary directory and the caches are emptied before anything
  // is loaded, so that assets cached under another root cannot answer for the ones written here.
  // The tables are written last, once the player info is known to exist.
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    engine::Resources::SetRoot(assets_.path());
    engine::Resources::ClearCache();
    CDatabase::UnloadAll();
    CGameSetting::Init();
    ASSERT_NE(Boot(), nullptr);
    // The lobby opens after the bundle front end is up (its id list here lists nothing), with the
    // player-loop runner that steps icon loads.
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    info = CGlobalManager::PlayerInfo();
    ASSERT_NE(info, nullptr);
    // One item with an icon id and one without, for the two ways an entry picks its icon. The
    // settings below give the wanted boss 5 free tickets but leave the PvP number out, so PvP runs
    // on its default.
    WriteItems({{"_Item_Break", "_Icon_Break"}, {"_Item_Gem", ""}});
    WriteSettings("{WantedBoss: {DailyFreeTicket: 5}, PVP: {Other: 1}}");
  }
  // Drops the tables and cached assets while the fixture is still up, then takes the root off the
  // temporary directory, which goes away with assets_ after this returns.
  void TearDown() override {
    CDatabase::UnloadAll();
    CGameSetting::Init();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    GlobalManagerFixture::TearDown();
  }

  // Stores an asset of a single text part as "<id>.asset" under the resource root. Binary mode
  // matters because the encoded bytes must reach the disk without newline translation.
  void WriteRaw(const std::string& id, const std::string& part, const std::string& bytes) {
    engine::DataAsset a;
    a.name = id;
    a.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{part, bytes}));
    std::ofstream(std::filesystem::path(assets_.path()) / (id + ".asset"), std::ios::binary)
        << engine::Resources::Encode(a);
  }
  // The part name is given both to the encoder and to the asset, and the two must agree for the
  // table to be read back.
  void WriteItems(const std::vector<std::pair<std::string, std::string>>& rows) {
    CB_ItemList list;
    for (const auto& [id, icon] : rows) {
      auto r = std::make_shared<CItemData>();
      r->m_id = id;
      r->raw_iconId = icon;
      list.ItemList.push_back(r);
    }
    WriteRaw("_db_item", "_db_item_0", WriteProto(list, "_db_item_0"));
  }
  // Goes from YAML through CSON to the stored form, encoded under the part name. The Init() that
  // follows the write makes later settings reads see the new content.
  void WriteSettings(const std::string& yaml) {
    WriteRaw("_db_gamesetting", "_db_gamesetting",
             TablePartCodec::Encode(CSON::LoadCSONByYaml(YAML::Load(yaml))->ToStored(), "_db_gamesetting"));
    CGameSetting::Init();
  }
  void Hold(const std::string& id, int32_t quantity, EItemType type = EItemType::item,
            EInventoryType period = EInventoryType::REGULAR) {
    if (id == CL_ResourcesBar_PlayerData::MagicBarItemId) {
      // Magic bars are the account's free and paid counts, not a held entry.
      CL_ResourcesBar_PlayerData::Current().MagicBar = [quantity] { return quantity; };
      return;
    }
    // Each call makes an entry with an inventory id of its own, so holding the same item id in two
    // periods gives two entries and neither replaces the other.
    CPlayerInfo::CInventory::SavedItem item;
    item.InvId = "inv-" + std::to_string(++held_);
    item.ItemId = id;
    item.Quantity = quantity;
    // Daily and weekly entries count only within the period the inventory was last cached in.
    if (period != EInventoryType::REGULAR) info->Inventory()->CacheInventoryTime();
    info->Inventory()->CacheItem(item, type, period);
  }

  // Makes a child UI object that carries just the one component and returns a ref to that
  // component, ready to be assigned to a field of the entry.
  template <class C>
  static engine::Ref<C> Part(const char* name, engine::Transform* parent) {
    return engine::Ref<C>(GameObject::CreateUI(name, parent)->AddComponent<C>());
  }
  // A bar with its one template entry, as the bar's object template makes it.
  CL_ResourcesBar* MakeBar() {
    GameObject* root = GameObject::CreateUI("ResourcesBar");
    // The root stays inactive while the children and refs are put together, so the components are
    // not running until SetActive(true) below, when the wiring is complete.
    root->SetActive(false);
    GameObject* entryGo = GameObject::CreateUI("Entry", root->transform());
    auto* e = entryGo->AddComponent<CL_ResourcesBar_Item>();
    GameObject* itemBase = GameObject::CreateUI("ItemBase", entryGo->transform());
    e->ItemBaseGO = engine::Ref<GameObject>(itemBase);
    e->ItemSpriteAssigner = Part<engine::Image>("Sprite", itemBase->transform());
    e->ItemIconSpriteAssigner = Part<engine::Image>("Icon", itemBase->transform());
    e->ItemCount = Part<engine::Text>("Count", itemBase->transform());
    e->ItemShopBtn = engine::Ref<GameObject>(GameObject::CreateUI("Shop", itemBase->transform()));
    GameObject* textBase = GameObject::CreateUI("TextBase", entryGo->transform());
    e->TextBaseGO = engine::Ref<GameObject>(textBase);
    e->TextCaption = Part<engine::Text>("Caption", textBase->transform());
    e->TextText = Part<engine::Text>("Text", textBase->transform());
    GameObject* stamina = GameObject::CreateUI("Stamina", entryGo->transform());
    e->StainaGO = engine::Ref<GameObject>(stamina);
    e->StaminaBarUp = Part<engine::Image>("Up", stamina->transform());
    e->StaminaBarDown = Part<engine::Image>("Down", stamina->transform());
    e->StaminaNumber = Part<engine::Text>("Number", stamina->transform());
    e->StaminaRefillBtn = engine::Ref<IUI_Button>(
        GameObject::CreateUI("Refill", stamina->transform())->AddComponent<CUI_UGUIButton>());
    auto* bar = root->AddComponent<CL_ResourcesBar>();
    // A single entry is enough: for more ids the bar clones it, which the first test checks
    // through the clones' parts.
    bar->items = {engine::Ref<CL_ResourcesBar_Item>(e)};
    root->SetActive(true);
    return bar;
  }
  // The bar hides entries it has no id for instead of removing them, so items.size() says nothing
  // about what is on screen. The active entries come back in bar order, which is the order of the
  // ids.
  static std::vector<CL_ResourcesBar_Item*> Shown(CL_ResourcesBar* bar) {
    std::vector<CL_ResourcesBar_Item*> out;
    for (const auto& r : bar->items)
      if (r && r->gameObject()->activeSelf()) out.push_back(r.Get());
    return out;
  }
  // Replaces the whole id list and updates once at the end. The update has no effect while the
  // inventory reports that it is not loaded; one test relies on that.
  static void Set(CL_ResourcesBar* bar, const std::vector<std::string>& ids) {
    bar->ClearAllResources();
    for (const auto& id : ids) bar->AddResources(id);
    bar->UpdateResourcesBarCount();
  }
  // Count() and Shop() look at the item form, so they tell something about an entry only while its
  // type is ITEM. Text and stamina entries are read through their own machines.
  static std::string Count(CL_ResourcesBar_Item* e) { return e->itemMachine->Count->text(); }
  static bool Shop(CL_ResourcesBar_Item* e) { return e->itemMachine->ShopBtn->activeSelf(); }

  CPlayerInfo* info = nullptr;
  // Number of entries held so far, used to make the inventory ids distinct.
  int held_ = 0;
  engine::TempDir assets_;
};

// Two ids come from the default list and three from the page's. The coin quantity sits exactly on
// the display limit, so it already carries the plus sign.
TEST_F(ResourcesBarTest, ANewBarShowsMagicBarsAndCoinsAndFollowsThePageList) {
  Hold(CL_ResourcesBar_PlayerData::MagicBarItemId, 120);
  Hold(CL_ResourcesBar_PlayerData::CoinItemId, 99999999);
  Hold("_Item_Break", 7);
  CL_ResourcesBar* bar = MakeBar();
  Step();
  auto shown = Shown(bar);
  ASSERT_EQ(shown.size(), 2u) << "the default bar until a page sets it";
  EXPECT_EQ(Count(shown[0]), "120");
  EXPECT_EQ(Count(shown[1]), "99999999+");

  Set(bar, {"_RB_MAGIC_BAR", "_RB_COIN", "_Item_Break"});
  shown = Shown(bar);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(Count(shown[2]), "7");
  // Of the three, only the magic bar offers a shop button, and its count text is moved 30 units to
  // the left; the coin's count stays at 0.
  EXPECT_EQ((std::vector<bool>{Shop(shown[0]), Shop(shown[1]), Shop(shown[2])}), (std::vector<bool>{true, false, false}));
  EXPECT_FLOAT_EQ(shown[0]->itemMachine->Count->transform()->localPosition().x, -30.0f);
  EXPECT_FLOAT_EQ(shown[1]->itemMachine->Count->transform()->localPosition().x, 0.0f);
  for (auto* e : shown) EXPECT_EQ(e->currentType, EType::ITEM);
  // The entries share the bar's width left to right instead of standing on one another.
  for (size_t i = 0; i < shown.size(); ++i) {
    auto* rect = dynamic_cast<engine::RectTransform*>(shown[i]->transform());
    ASSERT_TRUE(rect);
    // With three entries, entry 1 spans the anchors from 1/3 to 2/3 of the bar's width.
    EXPECT_FLOAT_EQ(rect->anchorMin().x, static_cast<float>(i) / 3.0f);
    EXPECT_FLOAT_EQ(rect->anchorMax().x, static_cast<float>(i + 1) / 3.0f);
  }
  // The clones have parts of their own.
  EXPECT_NE(shown[2]->itemMachine->Count.Get(), shown[0]->itemMachine->Count.Get());
  // The clone's count text must hang under this bar; a clone parented elsewhere would have another
  // root.
  EXPECT_EQ(shown[2]->itemMachine->Count->transform()->root(), bar->transform());

  // The bar's back shows only with entries: an empty bar is no black box on the page.
  auto* back = bar->gameObject()->AddComponent<engine::Image>();
  // The image is added to the bar's own object, after the bar was set up, and still has to be
  // switched off and on with the entries.
  Set(bar, {});
  EXPECT_TRUE(Shown(bar).empty()) << "an empty bar";
  EXPECT_FALSE(back->enabled());
  bar->SetDefaultResources();
  bar->UpdateResourcesBarCount();
  EXPECT_TRUE(back->enabled());
  EXPECT_EQ(bar->resourcesIds, (std::vector<std::string>{"_RB_MAGIC_BAR", "_RB_COIN"}));
  // The parameters run parallel to the ids: an id added without parameters still takes a slot,
  // holding null, so both lists have the same length.
  EXPECT_EQ(bar->resourcesParams, (std::vector<std::shared_ptr<CSON>>{nullptr, nullptr}));
}

// The limit itself counts as above: 99999998 is the last number written out in full, and from
// 99999999 up to the largest int32 the text stays the same.
TEST_F(ResourcesBarTest, NumbersAboveTheDisplayLimitShowAPlus) {
  EXPECT_EQ(CL_ResourcesBar_Item::NumberText(0), "0");
  EXPECT_EQ(CL_ResourcesBar_Item::NumberText(99999998), "99999998");
  EXPECT_EQ(CL_ResourcesBar_Item::NumberText(99999999), "99999999+");
  EXPECT_EQ(CL_ResourcesBar_Item::NumberText(2147483647), "99999999+");
}

// The text is the daily number less today's use, not below zero, over the daily number: 3 of 10
// used gives "7/10", and 12 of 10 used gives "0/10" instead of a negative count.
TEST_F(ResourcesBarTest, FreeTicketsCountTodaysUseAgainstTheDailyNumber) {
  struct Case {
    const char* name;
    const char* id;
    const char* flag;
    int32_t used;
    const char* expected;
  };
  const Case cases[] = {
      {"PvP without a daily setting: 10", "_RB_FREE_PVP_TICKET", "_Flag_DailyPVP_Count", 3, "7/10"},
      {"PvP used beyond the daily number", "_RB_FREE_PVP_TICKET", "_Flag_DailyPVP_Count", 12, "0/10"},
      {"wanted boss with its setting", "_RB_FREE_WANTED_BOSS_TICKET", "_Flag_DailyWantedBoss_Count", 1, "4/5"},
      {"nothing used", "_RB_FREE_WANTED_BOSS_TICKET", "_Flag_DailyWantedBoss_Count", 0, "5/5"},
  };
  CL_ResourcesBar* bar = MakeBar();
  Step();
  for (const Case& c : cases) {
    // Empties the inventory between cases, so that flags held for the previous case are not
    // counted in this one.
    info->Inventory()->CleanCache();
    Hold(c.flag, c.used, EItemType::flag, EInventoryType::DAILY);
    // If the period were ignored, these 99 uses would push every case to zero.
    Hold(c.flag, 99, EItemType::flag, EInventoryType::REGULAR);  // another period: not today's count
    Set(bar, {c.id});
    auto shown = Shown(bar);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Count(shown[0]), c.expected) << c.name;
    EXPECT_FALSE(Shop(shown[0])) << c.name;
  }
  // Without any settings the wanted boss gives 2 a day.
  std::filesystem::remove(std::filesystem::path(assets_.path()) / "_db_gamesetting.asset");
  // The cached asset has to go as well as the file, or Init() could still find the old settings.
  // With the inventory emptied too, no use is on record and the full number remains.
  engine::Resources::ClearCache();
  CGameSetting::Init();
  info->Inventory()->CleanCache();
  Set(bar, {"_RB_FREE_WANTED_BOSS_TICKET"});
  EXPECT_EQ(Count(Shown(bar)[0]), "2/2");
}

// Paid tickets are kept per season: without a latest season the plain item id is counted (4), and
// with season "S3" the id gains the suffix "_S3" (9). The icon keeps the plain id in both cases.
TEST_F(ResourcesBarTest, PaidPvpTicketsAreCountedForTheLatestSeason) {
  Hold("_Item_PVPTicketPaid", 4);
  Hold("_Item_PVPTicketPaid_S3", 9);
  CL_ResourcesBar* bar = MakeBar();
  Step();
  Set(bar, {"_RB_PAID_PVP_TICKET"});
  EXPECT_EQ(Count(Shown(bar)[0]), "4");
  CGlobalManager::PVPManager()->LatestSeasonId(std::string("S3"));
  // The ids are not set again; an update alone must work out the season's item id anew.
  bar->UpdateResourcesBarCount();
  EXPECT_EQ(Count(Shown(bar)[0]), "9");
  EXPECT_EQ(Shown(bar)[0]->itemMachine->ItemLoader->assetId(), "_Item_PVPTicketPaid");
}

// The icon comes from the item's row in the table. "_Item_Gem" has an empty icon id there, so its
// own id is loaded instead.
TEST_F(ResourcesBarTest, ItemIdsUseTheItemTableAndUnknownIdsKeepTheirContent) {
  Hold("_Item_Gem", 3);
  CL_ResourcesBar* bar = MakeBar();
  Step();
  Set(bar, {"_Item_Break", "_Item_Gem"});
  auto shown = Shown(bar);
  EXPECT_EQ(shown[0]->itemMachine->ItemLoader->assetId(), "_Icon_Break");
  EXPECT_EQ(shown[1]->itemMachine->ItemLoader->assetId(), "_Item_Gem") << "no icon id: the item id";
  EXPECT_EQ(Count(shown[0]), "0") << "a missing item counts as 0";
  EXPECT_EQ(Count(shown[1]), "3");

  // The first entry becomes an unknown id: its content stays, only the shop button is hidden.
  Set(bar, {"_RB_MAGIC_BAR"});
  Set(bar, {"_Item_Nowhere"});
  shown = Shown(bar);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->currentType, EType::ITEM);
  EXPECT_EQ(Count(shown[0]), "0");
  EXPECT_FALSE(Shop(shown[0]));
}

// Follows the two images of the item form: the sprite for built-in icons and the icon image for
// loaded ones. At most one is visible, and neither is while a load is under way.
TEST_F(ResourcesBarTest, IconLoadsHideStaleIconsAndALateIconIsNotShown) {
  CL_ResourcesBar* bar = MakeBar();
  Step();
  Set(bar, {"_RB_COIN"});
  CL_ResourcesBar_Item* e = Shown(bar)[0];
  auto& form = *e->itemMachine;
  EXPECT_TRUE(form.SpriteAssigner->gameObject()->activeSelf());
  // Starting a load hides both images at once, so the coin's sprite does not stand beside a count
  // that belongs to another item.
  e->SetItemIcon("_Icon_A", std::string("1"), true);
  EXPECT_FALSE(form.SpriteAssigner->gameObject()->activeSelf());
  EXPECT_FALSE(form.ItemIconSpriteAssigner->gameObject()->activeSelf());
  // The loader takes its passes a step a frame before it answers (here: no such icon).
  StepFrames(100);
  EXPECT_TRUE(form.ItemIconSpriteAssigner->gameObject()->activeSelf()) << "shown once the load has answered";

  // The second load is overtaken before it can answer. SetIcon() drops the loader, so the frames
  // stepped afterwards must not bring the icon image back over the sprite.
  e->SetItemIcon("_Icon_B", std::string("2"), true);
  e->SetIcon(nullptr, std::string("3"));  // switched back before the icon came
  StepFrames(100);
  EXPECT_FALSE(form.ItemIconSpriteAssigner->gameObject()->activeSelf());
  EXPECT_TRUE(form.SpriteAssigner->gameObject()->activeSelf());
  EXPECT_EQ(form.ItemLoader, nullptr);
}

// The friend list, guild cache and weapon inventory are read through the bar's player-data
// readers; these cases give those readers the counts such modules would report.
TEST_F(ResourcesBarTest, CountersOfFriendsGuildMembersAndWeapons) {
  // Only guild 57 is known to the reader. Guild 58 and the entry without parameters take different
  // ways to the same "0/0": one has an id that is not cached, the other has no id at all.
  auto& data = CL_ResourcesBar_PlayerData::Current();
  data.FriendCount = [] { return 12; };
  data.MaxFriendCount = [] { return 50; };
  data.WeaponCount = [] { return 3; };
  data.WeaponSlot = [] { return 100; };
  data.Guild = [](int64_t id) -> std::optional<CL_ResourcesBar_PlayerData::GuildMembers> {
    if (id == 57) return CL_ResourcesBar_PlayerData::GuildMembers{18, 30};
    return std::nullopt;
  };
  CL_ResourcesBar* bar = MakeBar();
  Step();
  auto guild = std::make_shared<CSON>();
  guild->SetLong("GuildId", 57);
  auto otherGuild = std::make_shared<CSON>();
  otherGuild->SetLong("GuildId", 58);
  bar->ClearAllResources();
  bar->AddResources("_RB_FRIEND_COUNT");
  bar->AddResources("_RB_GUILD_MEMBER_COUNT", guild);
  bar->AddResources("_RB_GUILD_MEMBER_COUNT", otherGuild);
  bar->AddResources("_RB_GUILD_MEMBER_COUNT");
  bar->AddResources("_RB_WEAPON_COUNT");
  bar->UpdateResourcesBarCount();
  auto shown = Shown(bar);
  ASSERT_EQ(shown.size(), 5u);
  std::vector<std::string> texts;
  for (auto* e : shown) {
    EXPECT_EQ(e->currentType, EType::TEXT);
    texts.push_back(e->textMachine->Text->text());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"12/50", "18/30", "0/0", "0/0", "3/100"}));
  // The weapon entry also gives the count text of its item form a place and size of its own,
  // although that form is hidden here. An entry is reused for other ids, so the layout has to be
  // undone, as checked below with the coin.
  auto* weaponCount = dynamic_cast<engine::RectTransform*>(shown[4]->itemMachine->Count->transform());
  EXPECT_FLOAT_EQ(weaponCount->localPosition().x, 26.0f);
  EXPECT_EQ(weaponCount->sizeDelta(), engine::Vector2(140.0f, 50.0f));
  EXPECT_FALSE(shown[4]->itemMachine->BaseGO->activeSelf()) << "only the text form shows";

  // The same bar set back to items: the weapon layout goes.
  Set(bar, {"_RB_COIN"});
  auto* coinCount = dynamic_cast<engine::RectTransform*>(Shown(bar)[0]->itemMachine->Count->transform());
  EXPECT_EQ(coinCount->sizeDelta(), engine::Vector2(200.0f, 50.0f));
  EXPECT_FALSE(Shown(bar)[0]->textMachine->BaseGO->activeSelf());
}

// The coin is listed twice, at the first and third place, and the lookup must return the first.
TEST_F(ResourcesBarTest, GetResourcesFindsTheFirstEntryOfAnId) {
  CL_ResourcesBar* bar = MakeBar();
  Step();
  Set(bar, {"_RB_COIN", "_RB_STAMINA", "_RB_COIN"});
  auto shown = Shown(bar);
  EXPECT_EQ(bar->GetResources("_RB_COIN"), shown[0]);
  EXPECT_EQ(bar->GetResources("_RB_STAMINA"), shown[1]);
  // Added without an update. Looking up an id that is not in the list returns null, yet the lookup
  // still brings the bar from three entries to four.
  bar->AddResources("_RB_MAGIC_BAR");
  EXPECT_EQ(bar->GetResources("_RB_FRIEND_COUNT"), nullptr);
  EXPECT_EQ(Shown(bar).size(), 4u) << "sized to the ids all the same";
}

// The bar has its two default entries before the reader turns to "not loaded". Three ids are then
// set, but two entries stay until the inventory is back and a refresh runs.
TEST_F(ResourcesBarTest, NothingChangesBeforeTheInventoryIsLoaded) {
  CL_ResourcesBar* bar = MakeBar();
  Step();
  CL_ResourcesBar_PlayerData::Current().IsInventoryLoaded = [] { return false; };
  Set(bar, {"_RB_COIN", "_RB_COIN", "_RB_COIN"});
  EXPECT_EQ(Shown(bar).size(), 2u);
  CL_ResourcesBar_PlayerData::Current().IsInventoryLoaded = [] { return true; };
  // The static call refreshes the live bars, and the ids set in the meantime are applied now; they
  // need not be set again.
  CL_ResourcesBar::UpdateResourcesCount();
  EXPECT_EQ(Shown(bar).size(), 3u);
}

// Live bars are listed in the order they were made. The coin is the second default id, hence index
// 1 in both bars.
TEST_F(ResourcesBarTest, EveryLiveBarIsRefreshedAndADestroyedOneLeavesTheList) {
  CL_ResourcesBar* a = MakeBar();
  CL_ResourcesBar* b = MakeBar();
  Step();
  EXPECT_EQ(CL_ResourcesBar::ResourcesBar(), (std::vector<CL_ResourcesBar*>{a, b}));
  Hold(CL_ResourcesBar_PlayerData::CoinItemId, 5);
  CL_ResourcesBar::UpdateResourcesCount();
  EXPECT_EQ(Count(Shown(a)[1]), "5");
  EXPECT_EQ(Count(Shown(b)[1]), "5");
  engine::Object::Destroy(a->gameObject());
  // Destruction takes effect as the loop steps, so the list is read only after this.
  Step();
  EXPECT_EQ(CL_ResourcesBar::ResourcesBar(), (std::vector<CL_ResourcesBar*>{b}));
}

// Adds a stamina value that a case can change while a bar is up. Values are in hundredths of a
// point, so 5000 stands for 50.
class StaminaTest : public ResourcesBarTest {
 protected:
  // The current value is read through stamina_ at every call, while the maximum is fixed in its
  // reader; another call replaces both.
  void SetStamina(int32_t stamina, int32_t max) {
    stamina_ = stamina;
    CL_ResourcesBar_PlayerData::Current().Stamina = [this] { return stamina_; };
    CL_ResourcesBar_PlayerData::Current().StaminaMax = [max] { return max; };
  }
  int32_t stamina_ = 0;
};

// Hundredths are cut off, not rounded: 15099 shows as 150. The refill button needs stamina below
// the maximum, so it is hidden when full, when overfull, and at 0 of 0.
TEST_F(StaminaTest, NumberAndRefillButton) {
  CL_ResourcesBar* bar = MakeBar();
  Step();
  struct Case {
    int32_t stamina, max;
    const char* text;
    bool refill;
  };
  const Case cases[] = {{5000, 10000, "50 / 100", true}, {10000, 10000, "100 / 100", false}, {15099, 12000, "150 / 120", false}, {0, 0, "0 / 0", false}};
  for (const Case& c : cases) {
    SetStamina(c.stamina, c.max);
    Set(bar, {"_RB_STAMINA"});
    CL_ResourcesBar_Item* e = Shown(bar)[0];
    EXPECT_EQ(e->currentType, EType::STAMINA);
    EXPECT_EQ(e->staminaMachine->StaminaNumber->text(), c.text);
    EXPECT_EQ(e->staminaMachine->StaminaRefillBtn->gameObject()->activeSelf(), c.refill) << c.text;
    EXPECT_FALSE(e->itemMachine->BaseGO->activeSelf());
  }
}

// The up bar shows what is left and the down bar behind it what is there now. With 5000 of 10000
// and a cost of 300, they settle at 4700/10000 = 0.47 and 0.5, and the strip between them is the
// cost.
TEST_F(StaminaTest, FillRisesFromZeroAndAPreviewShowsTheCostBlinking) {
  SetStamina(5000, 10000);
  CL_ResourcesBar* bar = MakeBar();
  Step();
  // Going through the coin makes the entry enter the stamina form afresh, which is what starts the
  // fill from zero.
  Set(bar, {"_RB_COIN"});
  Set(bar, {"_RB_STAMINA"});
  CL_ResourcesBar_Item* e = Shown(bar)[0];
  auto& form = *e->staminaMachine;
  Step(0.05f);
  const float early = form.StaminaBarUp->fillAmount();
  EXPECT_GT(early, 0.0f);
  EXPECT_LT(early, 0.5f);
  EXPECT_EQ(form.StaminaBarDown->color().a, 0.0f);
  // 200 frames of 0.05 s are ten seconds, ample for the fill to settle.
  StepFrames(200, 0.05f);
  EXPECT_FLOAT_EQ(form.StaminaBarUp->fillAmount(), 0.5f);

  // A preview set in the same frame as the switch to the stamina form.
  Set(bar, {"_RB_COIN"});
  Set(bar, {"_RB_STAMINA"});
  bar->GetResources("_RB_STAMINA")->SetStaminaUsing(300);
  std::vector<float> greens;
  for (int i = 0; i < 200; ++i) {
    Step(0.05f);
    engine::Color c = form.StaminaBarDown->color();
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    // Alpha follows green through the blink: opaque at red (green 0) and 0.7 at yellow (green 1).
    // Red and blue stay fixed, so green alone tells the phase.
    EXPECT_NEAR(c.a, 1.0f - 0.3f * c.g, 1e-5f);
    greens.push_back(c.g);
  }
  EXPECT_NEAR(form.StaminaBarUp->fillAmount(), 0.47f, 1e-6f);
  EXPECT_FLOAT_EQ(form.StaminaBarDown->fillAmount(), 0.5f);
  EXPECT_LT(*std::min_element(greens.begin(), greens.end()), 0.1f) << "it blinks toward red";
  EXPECT_GT(*std::max_element(greens.begin(), greens.end()), 0.9f) << "and toward yellow";

  e->SetStaminaUsing(0);
  Step(0.05f);
  EXPECT_FLOAT_EQ(form.StaminaBarUp->fillAmount(), 0.47f) << "settled: nothing drawn anew";
}

// The refill request is kept instead of answered, so the case decides when the account replies.
// The stamina is raised before the reply, because the entry takes its new number from the reader
// and not from the callback.
TEST_F(StaminaTest, RefillAsksTheAccountAndRereadsTheStamina) {
  SetStamina(1000, 10000);
  std::function<void(bool)> pending;
  CL_ResourcesBar_PlayerData::Current().StaminaRefill = [&](std::function<void(bool)> done) { pending = done; };
  CL_ResourcesBar* bar = MakeBar();
  Step();
  Set(bar, {"_RB_STAMINA"});
  CL_ResourcesBar_Item* e = Shown(bar)[0];
  e->staminaMachine->StaminaRefillBtn->CallOnPressed();
  ASSERT_TRUE(pending);
  SetStamina(10000, 10000);
  pending(true);
  Step();
  EXPECT_EQ(e->staminaMachine->StaminaNumber->text(), "100 / 100");
  EXPECT_FALSE(e->staminaMachine->StaminaRefillBtn->gameObject()->activeSelf());
}

// The counters as the client wires them: the player's friend list and its limit, and the guild
// cache, expired entries included.
TEST_F(ResourcesBarTest, TheFriendAndGuildCountersReadTheFriendListAndTheGuildCache) {
  using Type = CPlayerInfo::CFriendList::EFriendType;
  // Of the 15 entries, 12 are friends, 2 strangers and 1 a system entry; only the friends may be
  // counted. The limit read is 55, which includes the 5 additional slots.
  std::vector<CPlayerInfo::CFriendList::CFriendListData> entries;
  for (int i = 0; i < 15; ++i) {
    CPlayerInfo::CFriendList::CFriendListData e;
    e.UserId = "u" + std::to_string(i);
    e.FriendType = i < 12 ? Type::FRIEND : (i < 14 ? Type::STRANGER : Type::SYSTEM);
    entries.push_back(e);
  }
  info->FriendList()->AddFriendList(entries);
  info->FriendList()->AdditionalFriendSlot = 5;
  auto guild = std::make_shared<Guild>();
  guild->Id = 57;
  guild->MemberCount = 18;
  guild->MemberLimit = 30;
  info->GuildCache()->DataCache().Add(guild);
  // Set after the guild was added, so its entry is an hour old by the time the bar reads it. The
  // current time is taken once, which makes the moved clock stand still.
  CacheClock::Set([now = CacheClock::Now()] { return now + std::chrono::hours(1); });  // long expired

  CL_ResourcesBar* bar = MakeBar();
  Step();
  auto ofGuild = [](int64_t id) {
    auto p = std::make_shared<CSON>();
    p->SetLong("GuildId", id);
    return p;
  };
  bar->ClearAllResources();
  bar->AddResources("_RB_FRIEND_COUNT");
  bar->AddResources("_RB_GUILD_MEMBER_COUNT", ofGuild(57));
  bar->AddResources("_RB_GUILD_MEMBER_COUNT", ofGuild(58));
  bar->UpdateResourcesBarCount();
  std::vector<std::string> texts;
  for (auto* e : Shown(bar)) texts.push_back(e->textMachine->Text->text());
  // The clock is shared state and goes back to normal as soon as the texts are read, ahead of the
  // comparison.
  CacheClock::Set(nullptr);
  EXPECT_EQ(texts, (std::vector<std::string>{"12/55", "18/30", "0/0"}));
}

}  // namespace
