/*
 * Runs the lobby's address router end to end in a stepped engine, then checks that the packed
 * content can carry it. The first half sends addresses through CUI_URL::Go and reads the outcome
 * from the history, page cache, menus and camera spot, stepping frames where a page has to load.
 * The second half opens the packed bundles with the client's own readers, builds the real scenes
 * and drives them by pointer and by time. There the checksum map and id list must be read before a
 * scene can be looked up. Singletons, the resource root and the mouse outlive a single check, so
 * the content tests put them back.
 */
#include "lobby/shell/CLobbyManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleIdList.h"
#include "assets/bundles/Utility.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "assets/loading/SpriteAtlasObject.h"
#include "assets/transfer/AbCrcMap.h"
#include "engine/app/Resources.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/scene3d/CL_Tarnwick_Dialog.h"
#include "lobby/scene3d/CL_Tarnwick_Teammate.h"
#include "engine/app/Screen.h"
#include "engine/physics/Collider.h"
#include "lobby/scene3d/CL_Tarnwick_TeammateManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_BottomMenu_MenuBtn.h"
#include "lobby/shell/CL_LobbyEntryIndicator.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/shell/QvSpawn2DParticleOnClick.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "ui/popups/CUI_Utility.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Font.h"

namespace {

using EPageName = CL_Tarnwick_CameraControl::EPageName;

// Both splits peel one segment off, from the front or from the back, and a hyphen blocks the split
// just when it sits in the segment being peeled. So "Lo-bby/Forge" stays whole from the front but
// gives "Lo-bby" and "Forge" from the back, while "Lobby/Forge/Re-quest" does the opposite. An
// address that cannot be split comes back whole as the first half of the pair. The back split also
// drops a trailing slash: "Lobby/Forge/" gives "Lobby" and "Forge".
TEST(CUI_URLTest, SplitsAndCombinesAddresses) {
  struct Case {
    std::string url;
    std::pair<std::string, std::string> first, last;
  };
  const Case cases[] = {
      {"Lobby/StageSelect/Main", {"Lobby", "StageSelect/Main"}, {"Lobby/StageSelect", "Main"}},
      {"Lobby", {"Lobby", ""}, {"Lobby", ""}},
      {"", {"", ""}, {"", ""}},
      {"Lobby/", {"Lobby/", ""}, {"Lobby/", ""}},
      {"Lobby/Forge/", {"Lobby", "Forge/"}, {"Lobby", "Forge"}},
      {"lobby/Forge", {"lobby", "Forge"}, {"lobby", "Forge"}},
      {"Lo-bby/Forge", {"Lo-bby/Forge", ""}, {"Lo-bby", "Forge"}},
      {"/Forge", {"/Forge", ""}, {"/Forge", ""}},
      {"Lobby//Forge", {"Lobby", "/Forge"}, {"Lobby/", "Forge"}},
      {"Lobby/Forge/Re-quest", {"Lobby", "Forge/Re-quest"}, {"Lobby/Forge/Re-quest", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CUI_URL::UrlSeparateFirst(c.url), c.first) << c.url;
    EXPECT_EQ(CUI_URL::UrlSeparateLast(c.url), c.last) << c.url;
  }
  // The slash goes in just between two non-empty halves, so an unsplit address survives being
  // taken apart and joined again: "Lobby" splits to "Lobby" plus nothing and combines to "Lobby",
  // not "Lobby/".
  EXPECT_EQ(CUI_URL::CombineUrl("", "B"), "B");
  EXPECT_EQ(CUI_URL::CombineUrl("A", ""), "A");
  EXPECT_EQ(CUI_URL::CombineUrl("A", "B"), "A/B");
  EXPECT_EQ(CUI_URL::CombineUrl("", ""), "");

  CUI_URL::URL u("Lobby/Team/Bred");
  EXPECT_EQ(u.Last(), "Bred");
  EXPECT_EQ(CUI_URL::URL("Lobby").Last(), "Lobby");
  // A sub-page match compares whole segments with their case, the root included. "Tea" is a prefix
  // of "Team" and still must not match, or keys that begin alike would be taken for one another.
  EXPECT_TRUE(u.IsSubPageOf("Team"));
  EXPECT_TRUE(u.IsSubPageOf("Lobby"));
  EXPECT_FALSE(u.IsSubPageOf("team"));
  EXPECT_FALSE(u.IsSubPageOf("Tea"));
  ASSERT_NE(u.cson, nullptr);  // a new entry has its own empty parameter object
}

// Enters the lobby with a template on disk for the pages, so that an address can be followed
// straight away. The templates are written before EnterLobby. A failed ASSERT in SetUp keeps the
// test body from running, which lets the tests use the four pointers without checking them.
class LobbyManagerTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    manager = EnterLobby();
    ASSERT_NE(manager, nullptr);
    top = manager->TopMenu.Get();
    bottom = manager->BottomMenu.Get();
    camera = CL_Tarnwick_CameraControl::Instance();
    ASSERT_TRUE(top && bottom && camera);
  }
  // Builds text parameters for an address. A fresh object is made per call, so entries that the
  // router later writes into do not share state between navigations.
  static std::shared_ptr<CSON> Params(std::initializer_list<std::pair<const char*, std::string>> texts) {
    auto cson = std::make_shared<CSON>();
    for (auto& [k, v] : texts) cson->SetString(k, v);
    return cson;
  }
  // Lists the addresses oldest first; the current one is at the back.
  std::vector<std::string> HistoryUrls() {
    std::vector<std::string> out;
    for (auto& u : History().Urls) out.push_back(u.url);
    return out;
  }

  // Borrowed pointers into the built scene, fetched anew for each test by SetUp; the fixture does
  // not delete them.
  CLobbyManager* manager = nullptr;
  CL_TopMenu* top = nullptr;
  CL_BottomMenu* bottom = nullptr;
  CL_Tarnwick_CameraControl* camera = nullptr;
};

// The top menu and its resources bar are separate switches: Mission hides the menu and still shows
// the bar. A key with no row in the registry gets the default configuration, which sets the same
// shell as the home, and its address is recorded in the history like any other.
TEST_F(LobbyManagerTest, EachKeySetsTheShellOfItsRow) {
  struct Case {
    const char* url;
    bool topMenu, bar, playerInfo, backBtn, bottomOpen, cameraControl;
  };
  const Case cases[] = {
      {"Lobby/Forge", true, true, false, true, false, false},
      {"Lobby/StageSelect/Main", false, false, false, true, false, false},
      {"Lobby/Mission", false, true, false, false, false, false},
      {"Lobby", false, false, true, false, true, true},
      {"Lobby/NoSuchPage", false, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    GoAndSettle(c.url);
    EXPECT_EQ(top->IsShowed(), c.topMenu) << c.url;
    EXPECT_EQ(top->IsShowedBar(), c.bar) << c.url;
    EXPECT_EQ(top->PlayerInfo->IsShowed(), c.playerInfo) << c.url;
    EXPECT_EQ(top->BackButton->IsShowed(), c.backBtn) << c.url;
    EXPECT_EQ(bottom->IsOpened(), c.bottomOpen) << c.url;
    EXPECT_EQ(camera->ControlEnabled(), c.cameraControl) << c.url;
    EXPECT_EQ(History().CurrentUrl().url, c.url);
  }
  EXPECT_EQ(top->Title->text(), "");  // untitled: no localisation ids
}

// The address is consumed from the left. For "Lobby/StageSelect/Main" the router takes "Lobby",
// uses "StageSelect" as the page key and hands the page "Main", with "Lobby/StageSelect" as its
// parent. A page therefore can rebuild its full address from the two parts.
TEST_F(LobbyManagerTest, PagesReceiveTheAddressBelowTheirKeyAndOthersHide) {
  GoAndSettle("Lobby/StageSelect/Main");
  CLobbyPageBase* stage = manager->getPage("StageSelect");
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->ParentUrl(), "Lobby/StageSelect");
  EXPECT_EQ(stage->Url(), "Main");
  EXPECT_EQ(stage->ThisUrl(), "Main");
  EXPECT_TRUE(stage->gameObject()->activeSelf());
  EXPECT_EQ(stage->transform()->parent(), manager->CanvasWrap.Get());

  // An overlay leaves the page beneath it alone.
  GoAndSettle("Lobby/Mission");
  CLobbyPageBase* mission = manager->getPage("Mission");
  ASSERT_NE(mission, nullptr);
  // Overlays hang under the upper canvas and full pages under the ordinary one, which is what lets
  // Mission be drawn while StageSelect stays active below it.
  EXPECT_EQ(mission->transform()->parent(), manager->UpperCanvasWrap.Get());
  EXPECT_TRUE(stage->gameObject()->activeSelf());

  // The home hides every page.
  GoAndSettle("Lobby");
  // Hiding is not unloading. Going home loads no page and so evicts none, which is why both
  // pointers taken earlier may still be read here.
  EXPECT_FALSE(stage->gameObject()->activeSelf());
  EXPECT_FALSE(mission->gameObject()->activeSelf());
}

// The root is compared exactly, case included. "Lobby/" fails too, because the front split leaves
// it whole, slash and all, and that is not "Lobby". An address refused here must leave no trace in
// the history or the page queue, otherwise going back could land on it.
TEST_F(LobbyManagerTest, OnlyTheExactRootIsRouted) {
  for (const char* url : {"lobby/Forge", "LOBBY/Forge", "Lobby/", "Other/Forge"}) {
    CUI_URL::Go(url, nullptr);
    Settle(5);
    EXPECT_TRUE(History().Urls.empty()) << url;
    EXPECT_TRUE(manager->PageQueue().empty()) << url;
  }
}

// The rows form one journey and cannot be reordered, as the expected spot can depend on the page
// before. Mission keeps the Forge spot it was opened over, and the two Arena rows show it plainly:
// arriving from Shop stays at Boss, while asking for Arena again moves to Entrance.
TEST_F(LobbyManagerTest, CameraSpotFollowsThePageAndTheAreaBeforeIt) {
  struct Case {
    const char* url;
    EPageName spot;
  };
  const Case cases[] = {
      {"Lobby/Forge", EPageName::Forge},         {"Lobby/Mission", EPageName::Forge},
      {"Lobby/ItemInventory", EPageName::ItemList}, {"Lobby", EPageName::Studio},
      {"Lobby/Lottery", EPageName::Lottery},     {"Lobby/TeamEdit", EPageName::Boss},
      {"Lobby/Shop", EPageName::Boss},           {"Lobby/Arena", EPageName::Boss},
      {"Lobby/Arena", EPageName::Entrance},
  };
  for (const Case& c : cases) {
    CUI_URL::Go(c.url, nullptr);
    // Read before any frame is stepped, since the spot is chosen inside the Go call itself and
    // does not wait for the page to load.
    EXPECT_EQ(camera->CurrentPage(), static_cast<int32_t>(c.spot)) << c.url;
    Settle();
  }
}

// The limit is 2 at 1024 MB and 4 at 4096 MB, and it counts the page being loaded. With 4, Forge,
// Team and Lottery fit, then Shop would be the fourth, so the oldest, Forge, goes and three
// remain. With 2, loading Team already drops Forge. The page visible under an overlay is passed
// over: Forge and Mission both stay, and Chat then evicts Mission although Forge is older.
TEST_F(LobbyManagerTest, PageCacheEvictsOneOlderPagePerLoad) {
  struct Case {
    int memoryMb;
    std::vector<std::string> loads;
    std::vector<std::string> loaded, evicted;
  };
  const Case cases[] = {
      {1024, {"Forge", "Team"}, {"Team"}, {"Forge"}},
      {4096, {"Forge", "Team", "Lottery", "Shop"}, {"Team", "Lottery", "Shop"}, {"Forge"}},
      {4096, {"Forge", "Team", "Lottery", "Forge"}, {"Forge", "Team", "Lottery"}, {}},
      // An overlay does not evict the full page the player sees beneath it.
      {1024, {"Forge", "Mission"}, {"Forge", "Mission"}, {}},
      {1024, {"Forge", "Mission", "Chat"}, {"Forge", "Chat"}, {"Mission"}},
  };
  for (const Case& c : cases) {
    // Emptying the cache makes the rows independent of each other. The memory size changes under
    // the same manager, so the limit has to be worked out when a page loads and not remembered
    // from lobby entry.
    manager->CleanPageCache({});
    engine::SystemInfo::SetSystemMemorySize(c.memoryMb);
    for (const auto& key : c.loads) GoAndSettle("Lobby/" + key);
    for (const auto& key : c.loaded) EXPECT_NE(manager->getPage(key), nullptr) << c.memoryMb << " " << key;
    for (const auto& key : c.evicted) EXPECT_EQ(manager->getPage(key), nullptr) << c.memoryMb << " " << key;
    // The queue runs from least to most recently requested. In the third row Forge is already
    // loaded, and asking for it again moves it to the back instead of loading a second copy.
    EXPECT_EQ(manager->PageQueue().back(), c.loads.back());
  }
}

// The first request is stepped once so its load is under way when the second arrives. The second
// must not start another load; it replaces the address and parameters that wait for the page, so
// the finished page opens at "B" with the second request's parameters.
TEST_F(LobbyManagerTest, TwoRequestsForALoadingPageLoadItOnceAndShowTheLatest) {
  CUI_URL::Go("Lobby/Forge/A", nullptr);
  Step();
  EXPECT_TRUE(manager->IsLoading("Forge"));
  CUI_URL::Go("Lobby/Forge/B", Params({{"mark", "second"}}));
  Settle();
  CLobbyPageBase* forge = manager->getPage("Forge");
  ASSERT_NE(forge, nullptr);
  EXPECT_EQ(forge->Url(), "B");
  EXPECT_EQ(forge->PageCson()->GetString("mark", ""), "second");
  // One child under the canvas shows that the template was instantiated once; a second copy would
  // sit there without the router knowing it.
  EXPECT_EQ(manager->CanvasWrap->childCount(), 1);
  EXPECT_FALSE(manager->IsLoading("Forge"));
  // Already loaded: the next request goes straight to the page.
  CUI_URL::Go("Lobby/Forge/C", nullptr);
  EXPECT_EQ(forge->Url(), "C");
}

TEST_F(LobbyManagerTest, AFailedTemplateLoadLeavesNoBoxEntryOrKey) {
  std::vector<std::string> errors;
  // The handler writes into a local vector by reference, so it has to be removed before this test
  // returns. The checks after it are on the collected copy of the messages.
  int log = engine::Debug::AddHandler([&](const engine::LogEntry& e) {
    if (e.type == engine::LogType::Error) errors.push_back(e.message);
  });
  manager->ForgePagePrefabId = "Lobby_Missing";
  // The template id reaches a load through the registry, so after changing the member the registry
  // has to be filled again. The same pair of steps puts the good id back further down.
  manager->_PageSetting();
  GoAndSettle("Lobby/Forge");
  engine::Debug::RemoveHandler(log);
  // A failed load has to undo all it set up: the loading entry, the key in the queue and the
  // loading box. A leftover entry would make the next request wait for a load that is no longer
  // running, and a leftover box would stay on screen.
  EXPECT_EQ(manager->getPage("Forge"), nullptr);
  EXPECT_FALSE(manager->IsLoading("Forge"));
  EXPECT_TRUE(manager->PageQueue().empty());
  EXPECT_TRUE(CGlobalManager::UIUtility()->LoadingBoxIdList.empty());
  bool named = false;
  for (const auto& e : errors) named = named || e.find("Forge") != std::string::npos;
  EXPECT_TRUE(named);
  // A later try with the template in place loads the page.
  manager->ForgePagePrefabId = "Lobby_ForgePage";
  manager->_PageSetting();
  GoAndSettle("Lobby/Forge");
  EXPECT_NE(manager->getPage("Forge"), nullptr);
}

// Pre-change callbacks run in the order they were added, and the first that returns false ends the
// walk: for Shop, "later" is not called. A veto comes before any effect, so neither the history
// nor the page queue has changed and no post-change callback runs.
TEST_F(LobbyManagerTest, CallbacksVetoOrFollowInOrderOverACopy) {
  std::vector<std::string> seen;
  int post = manager->AddPostPageChangeCallback([&](const std::string& url, const std::shared_ptr<CSON>&) {
    seen.push_back("post " + url);
    // Removing itself while the list is walked is safe.
  });
  int veto = manager->AddPrePageChangeCallback([&](const std::string& url, const std::shared_ptr<CSON>&) {
    seen.push_back("pre " + url);
    return url != "Lobby/Shop";
  });
  int later = manager->AddPrePageChangeCallback([&](const std::string& url, const std::shared_ptr<CSON>&) {
    seen.push_back("later " + url);
    return true;
  });
  CUI_URL::Go("Lobby/Shop", nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"pre Lobby/Shop"}));
  EXPECT_TRUE(History().Urls.empty());
  EXPECT_TRUE(manager->PageQueue().empty());

  seen.clear();
  CUI_URL::Go("Lobby/Forge", nullptr);
  // The post-change callbacks run before the page is loaded.
  EXPECT_EQ(seen, (std::vector<std::string>{"pre Lobby/Forge", "later Lobby/Forge", "post Lobby/Forge"}));
  // The whole exchange of callbacks happens inside Go with no frame stepped, so a post-change
  // callback cannot expect the page to exist yet.
  EXPECT_EQ(manager->getPage("Forge"), nullptr);
  // The three lambdas refer to the local list, so they must be gone from the manager before it is
  // destroyed. Removal goes by handle because two equal callbacks could not be told apart
  // otherwise.
  manager->RemovePrePageChangeCallback(veto);
  manager->RemovePrePageChangeCallback(later);
  manager->RemovePostPageChangeCallback(post);
  seen.clear();
  CUI_URL::Go("Lobby/Shop", nullptr);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Shop");
}

// One journey with three kinds of step back. With a unit open on the Team page, back stays on the
// same entry and the history keeps its two addresses. The next back drops that entry and returns
// to Forge. The last finds nothing older and puts the home in place of Forge.
TEST_F(LobbyManagerTest, BackReturnsThroughTheHistory) {
  GoAndSettle("Lobby/Forge");
  GoAndSettle("Lobby/Team/Bred", Params({{"UnitInvId", "u7"}}));
  // Back from an open unit stays on the unit list of that page.
  manager->UrlBack();
  Settle();
  ASSERT_EQ(History().CurrentUrl().url, "Lobby/Team/Bred");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("UnitInvId", "x"), "");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("_navigationType", "x"), "");
  EXPECT_EQ(HistoryUrls(), (std::vector<std::string>{"Lobby/Forge", "Lobby/Team/Bred"}));

  manager->UrlBack();
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge");
  // The entry returned to is marked as reached by going back and names the address that was left.
  // The page gets these same parameters, so it can tell a return from a fresh visit.
  EXPECT_EQ(History().CurrentUrl().cson->GetString("_navigationType", ""), "Back");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("_referer", ""), "Lobby/Team/Bred");
  EXPECT_EQ(manager->getPage("Forge")->PageCson()->GetString("_navigationType", ""), "Back");

  // History exhausted: the lobby home.
  manager->UrlBack();
  Settle();
  // The home replaces the exhausted history instead of being added to it. Were Forge kept, the
  // next back from the home would lead to Forge again.
  EXPECT_EQ(HistoryUrls(), (std::vector<std::string>{"Lobby"}));
  EXPECT_TRUE(History().CurrentUrl().cson->GetBoolean("Animated", false));
  EXPECT_EQ(History().CurrentUrl().cson->GetString("_referer", ""), "Lobby/Forge");

  // A vetoed Back keeps the history.
  GoAndSettle("Lobby/Shop");
  // The history is cut back after the callbacks have agreed, not before. If the entry were dropped
  // first, a refusal would leave the player on Shop with a history that ends at "Lobby".
  int veto = manager->AddPrePageChangeCallback([](const std::string&, const std::shared_ptr<CSON>&) { return false; });
  manager->UrlBack();
  EXPECT_EQ(HistoryUrls(), (std::vector<std::string>{"Lobby", "Lobby/Shop"}));
  manager->RemovePrePageChangeCallback(veto);
}

// One key does several jobs, tried in order. From Forge it goes back to the home and leaves the
// bottom menu open; on the home it closes the menu and the address stays as it is.
TEST_F(LobbyManagerTest, BackKeyGoesBackThenClosesTheMenuThenAsksToExit) {
  GoAndSettle("Lobby/Forge");
  manager->OnBackKey();
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby");
  EXPECT_TRUE(bottom->IsOpened());
  manager->OnBackKey();
  EXPECT_FALSE(bottom->IsOpened());
  EXPECT_EQ(History().CurrentUrl().url, "Lobby");
  // While the back button is unavailable nothing happens.
  bottom->SetOpened(true, false);
  manager->BackButtonAvailable(false);
  manager->OnBackKey();
  EXPECT_TRUE(bottom->IsOpened());
}

// The argument names the pages to keep. Forge is unloaded even though it is the page on screen,
// and the two survivors keep their order in the queue. Having three pages loaded at once needs the
// limit of 4: with a limit of 2, loading Store would already have evicted Shop.
TEST_F(LobbyManagerTest, CleanPageCacheKeepsOnlyTheNamedPages) {
  GoAndSettle("Lobby/Shop");
  GoAndSettle("Lobby/Store");
  GoAndSettle("Lobby/Forge");
  manager->CleanPageCache({"Shop", "Store"});
  EXPECT_NE(manager->getPage("Shop"), nullptr);
  EXPECT_NE(manager->getPage("Store"), nullptr);
  EXPECT_EQ(manager->getPage("Forge"), nullptr);
  EXPECT_EQ(manager->PageQueue(), (std::vector<std::string>{"Shop", "Store"}));
}

// Uses the shell fixture without entering the lobby, because the history has to be filled before
// the scene is built.
class LobbyEntryTest : public lobby_testing::LobbyShellFixture {};

// Entry opens the last recorded address, here Team, and not the older Forge. The replay carries
// Animated as false, and it must not record itself: the history still holds two entries
// afterwards, where a plain navigation would have made it three.
TEST_F(LobbyEntryTest, EntryReplaysTheLastAddressWithoutAnimation) {
  WriteAllPageTemplates();
  History().AddHistory(CUI_URL::URL("Lobby/Forge"));
  History().AddHistory(CUI_URL::URL("Lobby/Team/Main"));
  CLobbyManager* manager = CLobbySceneBuilder::Build();
  Step();
  EXPECT_FALSE(manager->Ready());
  // Entry takes a number of frames. The cap of 200 turns an entry that does not finish into a
  // failed check instead of an endless loop.
  for (int i = 0; i < 200 && !manager->Ready(); ++i) Step();
  ASSERT_TRUE(manager->Ready());
  CLobbyPageBase* team = manager->getPage("Team");
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(team->Url(), "Main");
  EXPECT_FALSE(team->PageCson()->GetBoolean("Animated", true));
  std::vector<std::string> urls;
  for (auto& u : History().Urls) urls.push_back(u.url);
  EXPECT_EQ(urls, (std::vector<std::string>{"Lobby/Forge", "Lobby/Team/Main"}));
  EXPECT_TRUE(manager->UrlConfigMap.count("Instruction"));
}

}  // namespace

// What the running client needs on its way into the lobby comes packed in the sample bundles and
// the built-in assets, and reads back through the client's own readers.
class LobbyRoadContentTest : public engine::testing::EngineFixture {
 protected:
  // Reads the file as raw bytes. A file that cannot be opened gives an empty string and no error
  // here; it comes to light when the bundle is loaded from those bytes.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // The packed bundle that holds the asset, as the id list names it.
  std::shared_ptr<engine::AssetBundle> BundleOf(const std::string& id, std::string& assetName) {
    // An unknown id returns null quietly and leaves assetName untouched, so the caller must check
    // the result before using the name.
    auto record = ids_.GetAssetBundleName(id);
    if (!record) return nullptr;
    assetName = record->AssetName;
    // A bundle is loaded once; its assets come from the one loaded copy.
    auto& bundle = loaded_[record->AssetBundleName];
    // The cache is keyed by bundle name and not by asset id, so ids packed together share one
    // copy. The local is a reference to the map's slot: assigning to it below stores the bundle,
    // and after a failed load the slot stays null and a later call tries again.
    if (bundle) return bundle;
    std::string error;
    bundle = engine::AssetBundle::LoadFromMemory(record->AssetBundleName, ReadFile(network_ + record->AssetBundleName),
                                                 crcMap_.Get(record->AssetBundleName), error);
    EXPECT_TRUE(bundle) << id << ": " << error;
    return bundle;
  }
  // Builds the packed scene the id list names, as the scene loader builds it.
  bool BuildScene(const std::string& id) {
    // Any missing link, be it the id, the bundle or the scene asset, ends in false, so callers
    // assert on the result before they look for objects of the scene.
    std::string name;
    auto bundle = BundleOf(id, name);
    auto scene = bundle ? bundle->LoadAsset<engine::SceneAsset>(name) : nullptr;
    if (!scene) return false;
    scene->Build();
    return true;
  }
  // The order matters: the id list is itself a packed bundle and is loaded against its checksum,
  // so the checksum map has to be filled first. BundleOf needs both, which is why this runs at the
  // start of a test, before a scene or record is asked for.
  void ReadIdList() {
    const std::string crcBytes = ReadFile(network_ + "AbCrcMap");
    crcMap_.Read(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(crcBytes.data()), crcBytes.size()));
    std::string error;
    idBundle_ = engine::AssetBundle::LoadFromMemory("_assetbundleidlist", ReadFile(network_ + "_assetbundleidlist"),
                                                    crcMap_.Get("_assetbundleidlist"), error);
    ASSERT_TRUE(idBundle_) << error;
    ASSERT_TRUE(ids_.FromText(idBundle_->LoadAsset<engine::TextFile>("Assets/Tarnwick/_AssetBundleIdList.asset")->text(), error))
        << error;
  }

  // Ends in a slash because file names are appended to it directly.
  const std::string network_ =
      std::string(CLIENT_CONTENT_NETWORK_DIR) + "/1android/" + AssetBundles::Utility::GetPlatformName() + "/";
  AbCrcMap crcMap_;
  std::shared_ptr<engine::AssetBundle> idBundle_;
  CAssetBundleIdList ids_;
  // Holds the loaded bundles for the length of one test; the next test has a fresh fixture and
  // loads its own.
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> loaded_;
};

TEST_F(LobbyRoadContentTest, TheBuiltInAssetsHoldThePageTemplatesAndTheBundlesBothLobbyScenes) {
  // The page manager and the item detail read their templates from the built-in assets only.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  // The resource cache is shared by the whole process. It is cleared after the root is set, so
  // that nothing loaded under another root is served, and again before the root is reset, so that
  // these assets do not reach later tests.
  engine::Resources::ClearCache();
  for (const char* id : {"Lobby_MessagePage", "Lobby_BookshelfPage", "Lobby_ItemDetail"}) {
    SCOPED_TRACE(id);
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>(id);
    ASSERT_TRUE(tpl);
    engine::GameObject* made = tpl->Instantiate();
    ASSERT_NE(made, nullptr);
    // Checks both directions in one line: the two page templates must carry a page component, and
    // the item detail must not.
    EXPECT_EQ(made->GetComponent<CLobbyPageBase>() != nullptr, std::string(id) != "Lobby_ItemDetail");
    engine::Object::DestroyImmediate(made);
  }
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");

  ReadIdList();
  // The title's backdrop and the lobby's own scene: each has a spread line for three or more and a
  // close group for any team. A set is drawn for every team of at least its minimum, so each holds
  // a whole team: a unit past a set's last spot would stand in the square with no spot to answer
  // its taps.
  for (const char* id : {"TarnwickLobby_0", "TarnwickA_001 v7"}) {
    SCOPED_TRACE(id);
    auto record = ids_.GetAssetBundleName(id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->AssetType, CAssetBundleIdList::EAssetBundleDataType::SCENE);
    ASSERT_TRUE(BuildScene(id));
    CL_Tarnwick_TeammateManager* manager = CL_Tarnwick_TeammateManager::Instance();
    ASSERT_NE(manager, nullptr);
    std::vector<std::pair<int32_t, size_t>> sets;
    for (const auto& set : manager->SpawnPointSets) {
      ASSERT_TRUE(set);
      for (const auto& spot : set->SpawnPoints) EXPECT_TRUE(spot);
      sets.emplace_back(set->MinMemberRequired, set->SpawnPoints.size());
    }
    constexpr auto team = static_cast<size_t>(CPlayerInfo::CTeamFormation::kUnitSlots);
    // The comparison covers the order too: the set for three or more comes before the one for any
    // team, and both have as many spots as a formation has slots.
    EXPECT_EQ(sets, (std::vector<std::pair<int32_t, size_t>>{{3, team}, {1, team}}));
    // The manager is reached through its singleton, so this scene's copy has to go before the next
    // scene is built and asks for Instance() again.
    engine::Object::DestroyImmediate(manager->gameObject());
  }
}

// The lobby's own scene carries the lobby camera whole: the rig with its camera and fly-through,
// a spot per page, the swipe's bounds and surface, the teammates' dialog layer and a collider on
// every spawn point. A sideways swipe over the square, through the device's pointer, steps the
// camera from the team to the Studio.
TEST_F(LobbyRoadContentTest, TheLobbySceneCarriesTheCameraRigAndASwipeStepsItToTheStudio) {
  ReadIdList();
  ASSERT_TRUE(BuildScene("TarnwickA_001 v7"));
  Step();
  CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(camera->Camera && camera->Camera->mainCamera);
  EXPECT_EQ(camera->MainCam(), camera->Camera->mainCamera.Get());
  ASSERT_TRUE(camera->CameraAnimator);
  // Naming a clip starts the fly-through and the call without a name ends it. Ending it matters
  // for the rest of the test, since a rig that is still being animated would not rest at the
  // team's spot or follow the finger.
  camera->SetCameraAnimation("TarnwickLoop");
  const engine::Vector3 still = camera->Camera->transform()->position();
  StepFrames(120);
  EXPECT_GT((camera->Camera->transform()->position() - still).magnitude(), 0.5f) << "the fly-through moves the rig";
  camera->SetCameraAnimation();
  ASSERT_EQ(camera->Pages.size(), 12u);
  for (const auto& spot : camera->Pages) EXPECT_TRUE(spot);
  ASSERT_EQ(camera->CameraBound.size(), 2u);
  ASSERT_TRUE(camera->CameraBound[0] && camera->CameraBound[1]);
  EXPECT_GT(camera->CameraBound[0]->localPosition().x, camera->CameraBound[1]->localPosition().x);
  ASSERT_TRUE(camera->Collider);
  EXPECT_NE(camera->Collider->gameObject()->GetComponent<engine::BoxCollider>(), nullptr);
  CL_Tarnwick_Dialog* dialog = CL_Tarnwick_Dialog::Instance();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Point && dialog->Dialog && dialog->_camera);
  CL_Tarnwick_TeammateManager* team = CL_Tarnwick_TeammateManager::Instance();
  ASSERT_NE(team, nullptr);
  for (const auto& set : team->SpawnPointSets)
    for (const auto& spot : set->SpawnPoints) {
      ASSERT_TRUE(spot);
      EXPECT_TRUE(spot->_camera) << spot->gameObject()->name();
      EXPECT_NE(spot->gameObject()->GetComponent<engine::BoxCollider>(), nullptr) << spot->gameObject()->name();
    }

  // The camera has eased back to the team; a slow swipe to the left over the square.
  StepFrames(240);
  ASSERT_EQ(camera->CurrentPage(), static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::Entrance));
  std::vector<int32_t> raised;
  // The listener writes to a local vector; destroying the camera object at the end of the test
  // takes the listener away before the vector goes.
  camera->OnUserControlPageChanged.Add([&](int32_t page) { raised.push_back(page); });
  engine::Mouse& mouse = engine::InputSystem::mouse();
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // The swipe starts at 0.9 of the screen's width and takes 40 steps of 0.02, so it covers 0.8 of
  // the width and ends at 0.1. Moving, pressing and releasing each get a frame of their own, so
  // the input is seen as a drag and not as a jump.
  engine::Vector2 at{w * 0.9f, h * 0.75f};
  mouse.MoveTo(at);
  Step();
  mouse.Press("leftButton");
  Step();
  EXPECT_TRUE(camera->InControl) << "the press reached the swipe surface";
  for (int i = 0; i < 40; ++i) {
    at.x -= w * 0.02f;
    mouse.MoveTo(at);
    Step();
  }
  EXPECT_GT(camera->Camera->transform()->position().x, 0.5f) << "the rig follows the finger";
  mouse.Release("leftButton");
  Step();
  EXPECT_FALSE(camera->InControl);
  // The spot is settled on release. Although the finger crossed most of the screen, the camera
  // moves on by one spot and the listener hears one change, not one per frame of the drag.
  EXPECT_EQ(camera->CurrentPage(), static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::Studio));
  EXPECT_EQ(raised, (std::vector<int32_t>{1}));
  engine::Object::DestroyImmediate(camera->gameObject());
}

// Behind the title and behind the lobby alike, the lobby camera's fly-through takes the rig over
// the square to the Studio and the Boss's hall and back, and starts over at its end instead of
// holding there.
TEST_F(LobbyRoadContentTest, BothLobbyScenesFlyTheCameraRoundTheSquareOverAndOver) {
  ReadIdList();
  for (const char* id : {"TarnwickLobby_0", "TarnwickA_001 v7"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(BuildScene(id));
    Step();
    CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->Camera && camera->Camera->mainCamera) << "a camera sees the scene";
    ASSERT_TRUE(camera->CameraAnimator);
    camera->SetCameraAnimation("TarnwickLoop");
    engine::Transform* rig = camera->Camera->transform();
    // Sampled on the loop's first and second rounds: at 8 s by the Studio, at 16 s by the hall.
    struct Sample {
      float at, x;
    } samples[] = {{8.0f, 6.0f}, {16.0f, 12.0f}, {32.0f, 6.0f}, {40.0f, 12.0f}};
    float played = 0.0f;
    for (const Sample& sample : samples) {
      // Steps just the time since the last sample: 8 s at 0.016 s a frame is 500 frames, and from
      // 16 s to 32 s it is 1000. The time played is added up from whole frames, so rounding does
      // not build up from sample to sample.
      const int frames = static_cast<int>(std::lround((sample.at - played) / 0.016f));
      StepFrames(frames);
      played += static_cast<float>(frames) * 0.016f;
      // The second-round samples lie 24 s after the first-round ones and expect the same places. A
      // clip that held at its end would show one x at both 32 s and 40 s, and with 6 and 12
      // expected and 0.8 allowed, at least one check would fail.
      EXPECT_NEAR(rig->position().x, sample.x, 0.8f) << "at " << sample.at << " s";
    }
    EXPECT_TRUE(camera->Camera->mainCamera->enabled());
    camera->SetCameraAnimation();
    // Clears the whole scene, not just the camera, so the second scene is built into an empty one
    // and its camera is the one Instance() gives.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      engine::Object::DestroyImmediate(root);
  }
}

// On the lobby home a marker pulses over the square's gate to the campaign, and a tap on it opens
// the stage select; on any other page it is hidden and takes no tap.
TEST_F(LobbyRoadContentTest, TheLobbySceneMarksTheWayToTheCampaignOnlyOnTheHome) {
  ReadIdList();
  ASSERT_TRUE(BuildScene("TarnwickA_001 v7"));
  Step();
  CL_LobbyEntryIndicator* indicator = nullptr;
  // The search includes inactive objects, as the marker is hidden until the lobby is ready and a
  // plain search could miss it.
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
    for (auto* found : root->GetComponentsInChildren<CL_LobbyEntryIndicator>(true)) indicator = found;
  ASSERT_NE(indicator, nullptr);
  ASSERT_TRUE(indicator->Indicator && indicator->Button);
  auto* opener = indicator->Button->gameObject()->GetComponent<CL_BottomMenu_MenuBtn>();
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(opener->Button.Get(), indicator->Button.Get()) << "the marker's own press opens the page";
  EXPECT_EQ(opener->SubUrl, "StageSelect");
  EXPECT_FALSE(indicator->Indicator->gameObject()->activeSelf()) << "hidden until the lobby is ready";
  struct Case {
    const char* url;
    bool shown;
  } cases[] = {{"Lobby", true}, {"Lobby/StageSelect/Main", false}, {"", true}, {"Lobby/Team", false}};
  // The rows alternate between shown and hidden, starting from a hidden marker, so each call has
  // to change the state to pass. An empty address counts as the home.
  for (const Case& c : cases) {
    indicator->pageChanged(c.url);
    EXPECT_EQ(indicator->Indicator->gameObject()->activeSelf(), c.shown) << c.url;
    EXPECT_EQ(indicator->Button->IsEnabled(), c.shown) << c.url;
  }
  // Where the lobby camera shows the marker, a pointer meets it.
  indicator->pageChanged("Lobby");
  Step();
  engine::EventSystem* events = engine::EventSystem::current();
  // The raycast needs an event system, so one is made if the scene brings none; as a root object
  // it is destroyed with the others at the end.
  if (!events) events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  auto* marker = dynamic_cast<engine::RectTransform*>(indicator->Indicator->transform());
  ASSERT_NE(marker, nullptr);
  const engine::Rect onScreen = engine::CanvasLayout::ScreenRectOf(marker);
  EXPECT_GT(onScreen.width, 20.0f);
  std::vector<engine::RaycastResult> hits;
  events->RaycastAll(onScreen.center(), hits);
  ASSERT_FALSE(hits.empty()) << onScreen.x << "," << onScreen.y << " " << onScreen.width << "x" << onScreen.height;
  // The first hit is what a tap would reach, so this also proves that nothing else in the scene
  // lies over the middle of the marker.
  EXPECT_EQ(hits.front().gameObject.Get(), marker->gameObject());
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
    engine::Object::DestroyImmediate(root);
}

// The tap effect stands in the lobby's own scene and in the battle's system object, every part of
// it bound; a press in the lobby scene leaves its burst.
TEST_F(LobbyRoadContentTest, TheLobbySceneAndTheBattleSystemCarryTheTapEffect) {
  // Shared by the scene's effect and the one in the battle template. One expectation covers all
  // eight references, so a failure says that some part is unbound but not which.
  auto check = [](QvSpawn2DParticleOnClick* effect) {
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->camera && effect->onHoldParticle && effect->onScreenParticlePrefab_UIUpper &&
                effect->onScreenParticlePrefab_UIOverlay && effect->onScreenParticlePrefab_UI && effect->UIUpperDummy &&
                effect->UIOverlayDummy && effect->UIDummy);
  };
  ReadIdList();
  ASSERT_TRUE(BuildScene("TarnwickA_001 v7"));
  Step();
  QvSpawn2DParticleOnClick* effect = QvSpawn2DParticleOnClick::Instance();
  check(effect);
  engine::InputSystem::mouse().MoveTo({400, 300});
  engine::InputSystem::mouse().Press("leftButton");
  Step();
  // The two collections are added together because the burst may be held in either; one press must
  // leave one burst in total.
  EXPECT_EQ(effect->spawnedGOs.size() + effect->spawnedGOLifeTime.size(), 1u);
  engine::InputSystem::mouse().Release("leftButton");
  Step();
  engine::Object::DestroyImmediate(effect->transform()->root()->gameObject());

  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  auto system = engine::Resources::Load<engine::ObjectTemplate>("_BattleSystem");
  ASSERT_TRUE(system);
  engine::GameObject* made = system->Instantiate();
  ASSERT_NE(made, nullptr);
  // The template is instantiated without being stepped, and the search takes in inactive children,
  // so the effect is found even where it starts switched off.
  check(made->GetComponentInChildren<QvSpawn2DParticleOnClick>(true));
  engine::Object::DestroyImmediate(made);
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}

TEST_F(LobbyRoadContentTest, TheMenuAtlasHasItsOwnBundleAndEveryLanguageItsFonts) {
  ReadIdList();
  SpriteAtlasObject atlasMap;
  std::string error;
  ASSERT_TRUE(atlasMap.FromText(idBundle_->LoadAsset<engine::TextFile>("Assets/Res/SpriteAtlasMap.asset")->text(), error))
      << error;
  const std::string path = atlasMap.SpriteNameToSinglePath.at("MenuAtlas");
  // The bundle's name is derived from the atlas path by the client's own function, so the test
  // looks for the file the client would ask for. The same path then names the atlas inside that
  // bundle.
  const std::string bundleName = SpriteAtlasExManager::LoadAtlasAwaiter::GetAbName(path);
  auto atlasBundle = engine::AssetBundle::LoadFromMemory(bundleName, ReadFile(network_ + bundleName), crcMap_.Get(bundleName), error);
  ASSERT_TRUE(atlasBundle) << bundleName << ": " << error;
  auto atlas = atlasBundle->LoadAsset<engine::SpriteAtlas>(path);
  ASSERT_TRUE(atlas);
  EXPECT_FALSE(atlas->spriteNames().empty());

  // The fonts come before any bundle, from the built-in assets.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  engine::Resources::ClearCache();
  for (const char* lang : {"zh-cn", "zh-tw", "ja-jp", "en"}) {
    std::string black, bold, medium;
    // The font ids come from the client's own table, three per language, so changing a font there
    // without adding it to the built-in assets fails here.
    CUI_Utility::GetLanguageFont(lang, black, bold, medium);
    for (const std::string& id : {black, bold, medium}) EXPECT_TRUE(engine::Resources::Load<engine::Font>(id)) << id;
  }
  engine::Resources::ClearCache();
  engine::Resources::SetRoot("");
}
