// Every page of the lobby read as a player reads it, on the real road (the client in process, the
// local servers, the shipped content), in every language the content holds: each address the
// router knows is opened, and once it shows, every shown element is held to the rules of the
// screen check (engine/testing/ReadCheck.h): texts inside their boxes and the screen, not cut,
// not on one another, in the page's language; button labels in their buttons' middle; nothing
// drawn over part of a button; no picture left a plain block.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/LobbyRoadTestFixture.h"
#include "app/ReadAllowedWords.h"
#include "boot/CTitleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/RuntimeServices.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_Localization.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/BackgroundWorker.h"
#include "engine/net/WebRequest.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/ReadCheck.h"
#include "lobby/social/friends/CFriendSelectPage.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/weapons/CWeaponSelectPage_WeaponFilter.h"
#include "engine/testing/TempDir.h"
#include "lobby/CUI_URL.h"
#include "lobby/lottery/CL_LotteryList.h"
#include "lobby/lottery/CL_LotteryPage.h"
#include "lobby/presentations/Qv_DailyLoginPrefabMasterController.h"
#include "lobby/presentations/Qv_DailyLoginShowJustReceivedItem.h"
#include "lobby/pages/CNewsPage.h"
#include "lobby/scene3d/CL_LoginEventPage.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "core/device/CPlayerSetting.h"
#include "publish/kits/CPublishManager.h"
#include "root/BuildScenes.h"
#include "server/game/PvpStore.h"
#include "server/game/WantedBossBoards.h"
#include "ui/popups/CUI_OverlayItem.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_TutorialBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

namespace {

// Latin words a Chinese page shows as they are: the list the screen walk reads by.
const std::vector<std::string>& kReadLatinOnChinesePages = app::testing::ReadLatinOnChineseScreens();

// What players wrote themselves, shown as they wrote it: the chat page's lines and their authors,
// the names and introductions of guilds (in the guild lobby and on each row of the join list).
// The lobby's chat strip is not among them: its channel and layout are the game's, only its
// author's name is the player's (the names the walk passes as player words).
bool ReadPlayerMade(const engine::Text& t) {
  std::string path = t.gameObject()->name();
  for (engine::Transform* p = t.transform()->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
  for (const char* view : {"Lobby_ChatPage/Frame/Body/", "Lobby_ChatPage/Frame/Preview", "GuildLobby/Info/Name", "GuildLobby/Info/Intro"})
    if (path.find(view) != std::string::npos) return true;
  if (const size_t rows = path.find("GuildJoin/Rows/Row"); rows != std::string::npos) {
    const std::string inRow = path.substr(path.find('/', rows + 15) + 1);
    return inRow == "Name" || inRow == "Intro";
  }
  return false;
}

// An image whose sprite assigner names the picture it fetches: a plain block without it, whatever
// the object is called.
bool ReadAsksForPicture(const engine::GameObject& go) {
  auto* assigner = const_cast<engine::GameObject&>(go).GetComponent<IUI_AtlasSpriteAssigner_Single>();
  return assigner && !assigner->GetSpriteName().empty();
}

// Faults a player still reads on a page, each left to that page's own work, by the address it is
// seen on, rule, the part of the object's path that names it, the language (empty: every one) and
// why.
struct ReadKnownFault {
  const char* address;
  const char* rule;
  const char* path;
  const char* language;
  const char* why;
};
const std::vector<ReadKnownFault> kReadKnownFaults = {
};

class EveryPageReadsTest : public app_testing::LobbyRoadTestFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    sampleLanguage_ = GetParam();
    LobbyRoadTestFixture::SetUp();
  }
  // The pack offers of the login, each read once it shows (when a reader is given) and passed
  // with its own next button. True while one is up.
  bool ReadPassPackOffers(const std::function<void(CUI_PackPromoBox*)>& read = nullptr) {
    bool up = false;
    for (CUI_PackPromoBox* box : engine::GameObject::FindObjectsOfType<CUI_PackPromoBox>(false))
      if (box && !box->Dismissed()) {
        up = true;
        if (IUI_Button* next = box->NextBtn.Get(); box->Shown() && next && next->gameObject()->activeInHierarchy()) {
          if (read && promosRead_.insert(box).second) {
            // Its show plays to its end first, as a player sees it.
            for (int i = 0; i < 60; ++i) Step();
            read(box);
          }
          next->SimulateClickOnce();
        }
      }
    return up;
  }
  // The popups the overlay shows, bottom first. For their close controls (closing), the waits a
  // player cannot close (a loading box, a download's progress) and the chat screen's place in the
  // stack, which draws nothing of its own, are left out.
  static std::vector<engine::GameObject*> ReadShownPopups(bool closing = false) {
    std::vector<engine::GameObject*> shown;
    if (CUI_OverlayManager* popups = CGlobalManager::UIOverlay())
      for (const auto& item : popups->AllItems)
        if (CUI_OverlayItem* popup = item.Get(); popup && popup->gameObject()->activeInHierarchy()) {
          const std::string& name = popup->gameObject()->name();
          if (closing && (name == "CUI_LoadingBox" || name == "CDownloadOverlay" || name == "ChatPageOverlay")) continue;
          shown.push_back(popup->gameObject());
        }
    return shown;
  }
  // The popups shown with the lobby's windows over its pages (the mail, the missions: pages that
  // leave the page under them open), each closable. The news page's window is the panel it opens
  // (with its own exit); the chat is a screen of its own and the login book is pressed through
  // with a tap anywhere. A paged tutorial box closes from its last page: its next-page arrow
  // leads there.
  static std::vector<engine::testing::ReadFault> ReadPopupsClosable() {
    std::vector<engine::GameObject*> popups = ReadShownPopups(true);
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      for (const auto& [key, config] : lobby->UrlConfigMap)
        if (CLobbyPageBase* page = config.CloseOthersPages || key == "Chat" || key == "News" || key == "LoginEvent" ? nullptr
                                                                                                                   : lobby->getPage(key);
            page && page->gameObject()->activeInHierarchy())
          popups.push_back(page->gameObject());
    for (CNewsPage* news : engine::GameObject::FindObjectsOfType<CNewsPage>(false)) popups.push_back(news->gameObject());
    return engine::testing::CheckPopupsClosable(popups, {"PageBtnR"});
  }
  std::set<const CUI_PackPromoBox*> promosRead_;
  // The languages the content's texts hold.
  static std::set<std::string> ReadLanguagesHeld() {
    std::set<std::string> held;
    if (auto texts = CDatabase::Lzdb())
      for (const CLocalizationPackageList& list : texts->Packages)
        for (const CLocalizationPackage& package : list.packageList) held.insert(package.Language);
    return held;
  }
};

TEST_P(EveryPageReadsTest, EveryAddressTheRouterKnowsReadsInTheLanguage) {
  const std::string language = GetParam();
  Boot(CPublisher::NoPublisher, language);
  ASSERT_TRUE(RunUntil(InLobby, std::chrono::seconds(60))) << engine::SceneManager::GetActiveScene().name();
  EXPECT_EQ(ReadLanguagesHeld(), (std::set<std::string>{"en", "zh-cn"})) << "a language the walk does not take";
  CLobbyManager* lobby = CLobbyManager::Instance();

  // The names players gave themselves and the sample server's players are theirs, in any script.
  std::set<std::string> names;
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo())
    if (const auto& account = info->AccountInfo()) names.insert(account->PlayerName());
  engine::testing::ReadCheckOptions options;
  options.language = language;
  options.allowedLatinWords = kReadLatinOnChinesePages;
  names.insert(server::PvpStore::kSampleRivalName);
  for (const char* hunter : server::WantedBossBoards::kSampleHunterNames) names.insert(hunter);
  // A unit's name on a row names the unit, not the figure beside it (a team member's stamina).
  std::set<std::string> unitNames;
  for (const auto& unit : CDatabase::Unit().GetAllData())
    if (unit && !unit->m_name().empty()) unitNames.insert(unit->m_name());
  options.ownName = [&names, &unitNames](const engine::Text& t) {
    return names.count(t.text()) > 0 || unitNames.count(t.text()) > 0 || ReadPlayerMade(t);
  };
  options.playerWords.assign(names.begin(), names.end());
  options.asksForPicture = ReadAsksForPicture;
  // A page's title and texts stand below the phone's clock and notch, as its notice marks do.
  options.textTopMargin = options.noticeMarkMargin;
  // The lottery's carousel pages its cards across under its mask: only while its strip slides or
  // stands off its current card (a drag) do a card's texts pass the mask's sides; at rest every
  // line of the card shown stands whole inside it.
  options.slidesAcross = [](const engine::GameObject& go) {
    const CL_LotteryList* list = const_cast<engine::GameObject&>(go).GetComponent<CL_LotteryList>();
    if (!list) return false;
    const float rest = -list->ItemDistance * static_cast<float>(list->getCurrentIndexUnbounded());
    return list->Sliding() || std::fabs(list->StripX() - rest) > 0.5f;
  };
  // Each fault once, with the first address that showed it.
  std::map<std::string, std::string> faults;
  std::set<std::string> knownSeen;
  auto keep = [&](const std::vector<engine::testing::ReadFault>& read, const std::string& where) {
    for (const engine::testing::ReadFault& f : read) {
      const ReadKnownFault* known = nullptr;
      for (const ReadKnownFault& k : kReadKnownFaults)
        // A known fault is its element's, on whichever address it shows: a page that is still
        // sliding away under the next one shows its own faults there for a few frames.
        if (f.rule == k.rule && f.path.find(k.path) != std::string::npos &&
            (std::string(k.language).empty() || language == k.language))
          known = &k;
      if (known)
        knownSeen.insert(std::string(known->address) + " [" + known->rule + "]: " + known->why);
      else
        faults.emplace("[" + f.rule + "] " + f.path + ": " + f.detail, where);
    }
  };
  // What shows over the lobby as it opens: the day's login book, then the pack offers, each read
  // as it shows with the popups over it.
  auto readOver = [&](engine::GameObject* root, const std::string& where) {
    options.roots = {root};
    for (engine::GameObject* popup : ReadShownPopups()) options.roots.push_back(popup);
    keep(engine::testing::CheckReadable(options), where);
    keep(ReadPopupsClosable(), where);
  };
  {
    CL_LoginEventPage* page = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
          page = dynamic_cast<CL_LoginEventPage*>(lobby->getPage("LoginEvent"));
          return page && page->LoginEventController && page->LoginEventController->isRunning;
        },
        std::chrono::seconds(30)));
    for (int i = 0; i < 60; ++i) Step();
    readOver(page->gameObject(), "the login book");
  }
  PressThroughTheLoginBook(lobby);
  ASSERT_TRUE(RunUntil([&] { return !ReadPassPackOffers([&](CUI_PackPromoBox* box) { readOver(box->gameObject(), "a pack offer"); }); },
                       std::chrono::seconds(60)));
  // The lobby's own scene draws no flat block where a picture belongs: every sprite it shows has
  // its picture.
  for (engine::SpriteRenderer* r : engine::GameObject::FindObjectsOfType<engine::SpriteRenderer>())
    if (r->enabled() && r->gameObject()->activeInHierarchy() && r->color().a > 0.02f)
      EXPECT_TRUE(r->sprite()) << engine::testing::readcheck::PathOf(r->gameObject()) << " is drawn as a plain block";

  int32_t tutorialPagesTurned = 0;
  std::vector<std::string> addresses = {""};  // the home page
  for (const auto& [key, config] : lobby->UrlConfigMap)
    if (key != "LoginEvent") addresses.push_back(key);  // the login book was played above
  std::sort(addresses.begin(), addresses.end());
  // The sub-addresses the pages route by address alone, after the pages themselves.
  for (const char* sub : {"Arena/ArenaPvE", "Arena/ArenaPvP", "Arena/ArenaPvP/RankingPage", "Arena/ArenaPvP/FieldFormation",
                           "Friend/FriendSelect",
                          "Friend/FriendSupport", "Guild/GuildCreate", "PlayerInfo/TitleSelect",
                          "Setting/GameSetting", "Setting/UnitIndex", "Shop/CostumeStore", "Shop/Exchange", "Shop/Store",
                          // the bundle store's sales past its first: the week's deals, the level
                          // pass's row of rewards
                          "BundleStore/bs_daily_01", "BundleStore/bs_levelpass_01",
                          // the store's tabs past the first: magic bars, packs, items, characters, rewards
                          "Store?MenuIndex=1", "Store?MenuIndex=2", "Store?MenuIndex=3", "Store?MenuIndex=4",
                          "Store?MenuIndex=5",
                          // the event hub's pages past its first
                          "Event/evPhoto01", "Event/spring",
                          // the rules of the day's duties, in the box their header's "?" opens
                          "Event press:Header/Info",
                          // pages the others open with a press: a guild's join list, the item inventory
                          "Friend/Guild/GuildJoin", "Warehouse/ItemInventory",
                          "StageSelect/Event", "StageSelect/EventPass", "StageSelect/Main", "Team/Bred", "Team/Exp",
                          "Team/Star", "Team/Upgrade",
                          // the team hub's unit list, met on the way to each of the above
                          "Team/UnitList", "Warehouse/FieldGuide/Bookshelf", "Warehouse/FieldGuide/WeaponFieldGuide",
                          // a unit's own page, its accessories, the profile's choice of favourite
                          "Team/UnitList/UnitDetail?UnitId=_Unit_Aria", "Team/Accessory", "PlayerInfo/SetFav",
                          // the addresses a player reaches with what they name: a chapter's map, a
                          // stage's detail, the wanted boss, the season's board
                          "StageSelect/Main/Stage?Chapter=_Chapter_1", "StageSelect/Main/StageDetail?ChapterStageId=_Stage_C1S1",
                          "StageSelect/Tower/StageDetail?ChapterStageId=_Stage_Tower01", "StageSelect/_Chapter_evLayer01/Map",
                          "Arena/ArenaPvE/RankingPage?BossId=2", "Arena/ArenaPvE/RankingPage?BossId=_Stage_WantedBoss_01",
                          "Arena/ArenaPvP/TopLeaderBoard",
                          // the season's battle pass, opened from the arena's ranking page
                          "Arena/ArenaPvP/RankingPage press:BattlePassBtn",
                          // and the arena's rules, in the box its rules button opens
                          "Arena/ArenaPvP/RankingPage press:RuleBtn",
                          // last: the next opponent's page holds the lobby's page loading a while after it
                          // shows; then its team formation
                          "Arena/ArenaPvP/NextOpponent", "Arena/ArenaPvP/NextOpponent/TeamFormation",
                          // what a page opens only with a press: a unit chosen for its skills, a
                          // request's card with the facts of its unit's weapon held, the facts of a
                          // weapon held on a team card's weapon face, the weapon filter, the unit
                          // grid's filter (left open: the walk ends there)
                          "Team/Upgrade press:Content/UnitItem",
                          "Friend/FriendSelect press:Tab/Requests/Off hold:Requests/List/Content/Card/WeaponDisplay/Deck/Item0",
                          "TeamEdit press:Buttons/EditWeapon hold:Team/Unit0/WeaponPart/Deck/Item0",
                          "WeaponInventory press:FilterBtn",
                          "Team/UnitList press:OpenFilterButton"})
    addresses.push_back(sub);
  for (const std::string& entry : addresses) {
    // "ADDRESS press:PATH hold:PATH ...": the buttons a player presses (or holds down and keeps
    // held) once the page shows, in turn, each by the end of its object's path; what they open is
    // read with the page.
    std::vector<std::string> presses;
    std::string address = entry;
    for (size_t at; (at = address.rfind(' ')) != std::string::npos; address.erase(at))
      presses.insert(presses.begin(), address.substr(at + 1));
    // "Path?Name=value&...": the page's parameters, numbers as numbers.
    const std::string key = address.substr(0, address.find('?'));
    auto params = std::make_shared<CSON>();
    if (const size_t q = address.find('?'); q != std::string::npos)
      for (size_t at = q + 1; at < address.size();) {
        const size_t amp = std::min(address.find('&', at), address.size());
        const std::string pair = address.substr(at, amp - at);
        const size_t eq = pair.find('=');
        const std::string name = pair.substr(0, eq), value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
          params->SetInt(name, std::stoi(value));
        else
          params->SetString(name, value);
        at = amp + 1;
      }
    const std::string url = key.empty() ? std::string(CLobbyManager::URL) : std::string(CLobbyManager::URL) + "/" + key;
    const std::string pageKey = key.substr(0, key.find('/'));
    // A popup the last address left open (a tutorial's box, a confirmation) is closed first, as
    // a player closes it before going on.
    // A box the last page's replies bring up late (its tutorial) is waited for and closed too:
    // the walk goes on once no reply is pending and no popup has come up for a while.
    int quiet = 0;
    RunUntil(
        [&] {
          CUI_OverlayManager* popups = CGlobalManager::UIOverlay();
          if (popups && popups->GetLastItem()) {
            CGlobalManager::UIUtility()->Back();
            for (int f = 0; f < 30; ++f) Step();
            quiet = 0;
            return false;
          }
          if (engine::WebRequest::PendingCount() > 0) quiet = 0;
          return ++quiet >= 30;
        },
        std::chrono::seconds(3));
    CUI_URL::Go(url, params);
    const bool opened = RunUntil(
        [&] {
          ReadPassPackOffers();
          if (key.empty()) return !lobby->IsAnyPageLoading() && CLobbyManager::History()->CurrentUrl().url == url;
          CLobbyPageBase* page = lobby->getPage(pageKey);
          return page && !lobby->IsAnyPageLoading() && page->gameObject()->activeInHierarchy();
        },
        std::chrono::seconds(20));
    if (!opened) {
      ADD_FAILURE() << url << " did not open";
      continue;
    }
    // The page's show plays to its end and its pictures load.
    for (int i = 0; i < 60; ++i) Step();
    bool pressed = true;
    for (std::string press : presses) {
      const bool hold = press.rfind("hold:", 0) == 0;
      press.erase(0, press.find(':') + 1);
      // What the page asked the server for has come, as a player waits for it before pressing.
      RunUntil([&] { return engine::WebRequest::PendingCount() == 0; }, std::chrono::seconds(10));
      for (int i = 0; i < 30; ++i) Step();
      IUI_Button* button = nullptr;
      for (IUI_Button* b : engine::GameObject::FindObjectsOfType<IUI_Button>(false)) {
        const std::string path = engine::testing::readcheck::PathOf(b->gameObject());
        if (b->gameObject()->activeInHierarchy() && path.size() >= press.size() &&
            path.compare(path.size() - press.size(), press.size(), press) == 0) {
          button = b;
          break;
        }
      }
      if (!button) {
        ADD_FAILURE() << url << ": no shown button at " << press;
        pressed = false;
        break;
      }
      if (hold) {
        // Held down past any hold's wait and not let go: what the hold shows stays for the read.
        auto* held = dynamic_cast<CUI_UGUIButton*>(button);
        if (!held) {
          ADD_FAILURE() << url << ": the button at " << press << " takes no hold";
          pressed = false;
          break;
        }
        engine::PointerEventData down;
        held->OnPointerDown(down);
        for (int i = 0; i < 90; ++i) Step();
        continue;
      }
      button->SimulateClickOnce();
      RunUntil([&] { return !lobby->IsAnyPageLoading() && engine::WebRequest::PendingCount() == 0; }, std::chrono::seconds(10));
      for (int i = 0; i < 60; ++i) Step();
    }
    if (!pressed) continue;
    // The shared grids and panels the pages borrow stand apart from the page: each shown one is
    // read with it (a grid a page shows at once, a panel a press opened).
    std::vector<engine::GameObject*> borrowed;
    auto take = [&](auto* component) {
      if (component && component->gameObject()->activeInHierarchy()) borrowed.push_back(component->gameObject());
    };
    for (auto* c : engine::GameObject::FindObjectsOfType<CWeaponSelectPage_WeaponFilter>(false)) take(c);
    for (auto* c : engine::GameObject::FindObjectsOfType<CUnitSelectPage>(false)) take(c);
    for (auto* c : engine::GameObject::FindObjectsOfType<CFriendSelectPage>(false)) take(c);
    auto readNow = [&] {
      options.roots.clear();
      if (!key.empty()) options.roots.push_back(lobby->getPage(pageKey)->gameObject());
      for (engine::GameObject* shared : borrowed) options.roots.push_back(shared);
      if (lobby->TopMenu) options.roots.push_back(lobby->TopMenu->gameObject());
      if (lobby->BottomMenu) options.roots.push_back(lobby->BottomMenu->gameObject());
      // The popups the page opened over itself, taken again at each read: one a reply brings up
      // late (a tutorial's box) is read as it stands then.
      for (engine::GameObject* popup : ReadShownPopups()) options.roots.push_back(popup);
      return engine::testing::CheckReadable(options);
    };
    // A picture that is still loading (a player's face on a board row, an item's icon) or a popup
    // still playing its show is read again a second later: what a player reads is what stays.
    std::vector<engine::testing::ReadFault> read = readNow();
    for (int again = 0; again < 3 && !read.empty(); ++again) {
      for (int i = 0; i < 60; ++i) Step();
      read = readNow();
    }
    const std::string where = (key == address ? url : url + address.substr(key.size())) + entry.substr(address.size());
    keep(read, where);
    // A tutorial's box the page brought up (a first visit's) is read on each of its later pages
    // too, as a player turns them to reach its close.
    for (CUI_TutorialBox* tutorial : engine::GameObject::FindObjectsOfType<CUI_TutorialBox>(false)) {
      if (tutorial->isDismissed() || !tutorial->gameObject()->activeInHierarchy()) continue;
      for (int32_t page = tutorial->currentIndex() + 1; page < static_cast<int32_t>(tutorial->pages().size()); ++page) {
        tutorial->currentIndex(page);
        for (int i = 0; i < 60; ++i) Step();  // its picture loads
        // A picture of the page under the box that a late reply set anew is read again a second
        // later, as on the page's own read: what a player reads is what stays.
        std::vector<engine::testing::ReadFault> turned = readNow();
        for (int again = 0; again < 3 && !turned.empty(); ++again) {
          for (int i = 0; i < 60; ++i) Step();
          turned = readNow();
        }
        keep(turned, where + " (its tutorial's page " + std::to_string(page + 1) + ")");
        ++tutorialPagesTurned;
      }
    }
    // A popup that came up late (a tutorial's box opened by a reply) is still playing its show:
    // its close controls are read again once it has settled, as the texts are.
    std::vector<engine::testing::ReadFault> closable = ReadPopupsClosable();
    for (int again = 0; again < 3 && !closable.empty(); ++again) {
      for (int i = 0; i < 60; ++i) Step();
      closable = ReadPopupsClosable();
    }
    keep(closable, where);
    // The lottery's carousel read again halfway through a page turn, its cards sliding under its
    // mask as a player sees them every few seconds.
    // Every card of the carousel is turned to in turn, so each is read sliding and at rest.
    if (key == "Lottery")
      for (CL_LotteryPage* lottery : engine::GameObject::FindObjectsOfType<CL_LotteryPage>(false)) {
        size_t cards = 1;
        for (CL_LotteryList* list : engine::GameObject::FindObjectsOfType<CL_LotteryList>(false))
          cards = std::max(cards, list->Cards().size());
        for (size_t card = 0; card < std::min<size_t>(cards, 8); ++card) {
          lottery->MoveCard(1);
          for (int i = 0; i < 15; ++i) Step();
          keep(engine::testing::CheckReadable(options), where + " (turning a card)");
          // And once the card turned to stands still, held whole inside the carousel's mask.
          for (int i = 0; i < 120; ++i) Step();
          keep(engine::testing::CheckReadable(options), where + " (a card turned to)");
        }
      }
  }
  EXPECT_GT(tutorialPagesTurned, 0) << "no page showed a tutorial's box with pages to turn";
  std::string list;
  for (const auto& [fault, url] : faults) list += "\n  " + url + " " + fault;
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults a player reads in " << language << ":" << list;
  for (const std::string& k : knownSeen) std::printf("known page fault in %s: %s\n", language.c_str(), k.c_str());
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryPageReadsTest, ::testing::Values("zh-cn", "en"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
