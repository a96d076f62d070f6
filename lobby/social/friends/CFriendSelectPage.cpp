/*
 * Runs the lobby panel that lists friends or guild members, either to manage them or to pick one
 * whose unit is borrowed. SetUp stores the page parameter, fetches the friend list and hands over
 * to SetFriendList, which loads the users into the player's user cache and fills the friend,
 * request and search parts from it. The class buttons run SetFriendList again, and so does each
 * server action when it ends. Much of this happens in coroutines, so the page is checked or looked
 * up anew after a wait. The weapon tooltip is a separate part, placed beside its anchor every
 * frame.
 */
#include "lobby/social/friends/CFriendSelectPage.h"

#include "lobby/pages/TabButtons.h"
#include "lobby/team/CTeamSelectPage_UnitItem_WeaponDeck.h"
#include "lobby/social/friends/CL_FriendSelectPage.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "lobby/social/profile/CL_PlayerInfoPage.h"
#include "ui/widgets/CUI_Tab.h"

#include <algorithm>
#include <chrono>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/math/CColorExtension.h"
#include "core/text/CompositeFormat.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "data/CB_Database_UnitData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Canvas.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/pages/UnitThumbParts.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/social/friends/CFriendSelectPage_SearchPlayer.h"
#include "lobby/social/friends/CFriendSelectPage_SortingBox.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/LobbyCanvasInstance.h"
#include "net/CGameServer.h"
#include "net/CGameServer_FriendList.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CGuildCache.h"
#include "player/CPlayerInfo_CUserList.h"
#include "data/CLocalizationManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CClassIcon.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/views/CWeaponDescription.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CFriendSelectPage);

namespace {
using Friends = CPlayerInfo::CFriendList;
// Indexed by the value of FriendSupportClass and also used as the names of the button objects in
// the template, so order and spelling must agree with both. Bind walks exactly these five.
constexpr const char* kClassNames[] = {"Any", "Sword", "Bow", "Wand", "Book"};
// A localised text with one argument: a text that cannot be read as a format stays as written.
std::string FriendTextWithArg(const std::string& format, std::string arg) {
  const CompositeFormat::Value args[] = {CompositeFormat::Value(std::move(arg))};
  return CompositeFormat::FormatLenient(format, args);
}
}  // namespace

// Does nothing when a page already exists. The new page is hidden at once without animation, so it
// stays out of sight until Show(true) is called.
engine::IEnumerator CFriendSelectPage::CreateInstance() {
  if (IsInstanceExist()) co_return;
  // Shared cells rather than plain locals: Make receives copies of the pointers and fills the
  // cells while this coroutine is suspended, and the result is read from them afterwards.
  auto root = std::make_shared<engine::GameObject*>(nullptr);
  auto made = std::make_shared<CFriendSelectPage*>(nullptr);
  co_yield lobbycanvas::Make<CFriendSelectPage>(kTemplateId, "friend select page", root, made);
  if (CFriendSelectPage* page = *made) page->Show(false, false);
}

void CFriendSelectPage::Awake() {
  CSingleton<CFriendSelectPage>::Awake();
  Bind();
}

// The tween is killed first so that it no longer runs on a tooltip that goes away with the page.
// The handlers are then taken off the buttons, and the base class has its turn last.
void CFriendSelectPage::OnDestroy() {
  if (_weaponDescriptionTween) _weaponDescriptionTween->Kill();
  _weaponDescriptionTween.reset();
  // The buttons are held by weak references, so one that was destroyed before the page is passed
  // over.
  for (auto& [ref, handle] : subscriptions_)
    if (CUI_UGUIButton* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  CSingleton<CFriendSelectPage>::OnDestroy();
}

// Connects the template's objects to the page by their paths. It runs once, since a second pass
// would subscribe each button twice and start every action twice.
void CFriendSelectPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  engine::Ref<CFriendSelectPage> self(this);
  // Subscribes one button and remembers the handle for OnDestroy. The handler holds a weak
  // reference to the page instead of this, so a press that arrives after the page is gone does
  // nothing.
  auto relay = [&](const std::string& path, std::function<void(CFriendSelectPage&)> action) {
    // A button that the template lacks is left out, so a template may offer fewer filters.
    if (!root->Find(path)) return;
    CUI_UGUIButton* button = TemplateViews::On<CUI_UGUIButton>(root, path);
    subscriptions_.emplace_back(engine::Ref<CUI_UGUIButton>(button), button->OnPressed.Add([self, action](IUI_Button*) {
      if (CFriendSelectPage* page = self.Get()) action(*page);
    }));
  };
  // The three class filters, each button standing for its class.
  for (int32_t c = 0; c < 5; ++c) {
    // One counter gives both the class and, through kClassNames, the button's name: c = 2 joins
    // the third class with the button Bow in all three groups.
    const auto cls = static_cast<FriendSupportClass>(c);
    relay(std::string("Manage/Friends/SupportClasses/") + kClassNames[c], [cls](CFriendSelectPage& page) { page.SelectSupportClass(cls); });
    relay(std::string("Manage/Friends/Classes/") + kClassNames[c], [cls](CFriendSelectPage& page) { page.SelectFriendListClass(cls); });
    relay(std::string("Manage/Requests/Classes/") + kClassNames[c], [cls](CFriendSelectPage& page) { page.SelectFriendRequestClass(cls); });
  }
  TemplateViews::BindObject(supportClassTab_, root, "Manage/Friends/SupportClasses");
  TemplateViews::BindObject(friendListClassTab_, root, "Manage/Friends/Classes");
  TemplateViews::BindObject(friendRequestClassTab_, root, "Manage/Requests/Classes");
  // Pairs of member and path, so that both lists get the same card binding, spacing and fit.
  for (auto [list, path] : {std::pair{&FriendList, "Manage/Friends/List/Content"}, std::pair{&RequestList, "Manage/Requests/List/Content"}})
    if (engine::Transform* t = root->Find(path))
      if (auto* view = t->gameObject()->GetComponent<CFriendSelectPage_ScrollView>()) {
        BindToParentViewport<CFriendSelectPage_FriendItem>(*view);
        view->SpacingY = kCardSpacing;
        // The list's content grows with its cards, so that every card can be scrolled to.
        view->verticalFit(CUI_ScrollViewLayoutBase::FitMode::PreferredSize);
        *list = engine::Ref<CFriendSelectPage_ScrollView>(view);
      }
  if (engine::Transform* t = root->Find("WeaponDescriptionTrs")) {
    _weaponDescriptionTrs = engine::Ref<engine::Transform>(t);
    TemplateViews::Bind(_WeaponDescription, root, "WeaponDescriptionTrs/WeaponDescription");
  }
  // The three management tabs, each showing its part of the panel; tab 0 is the friend list.
  TemplateViews::Bind(FriendTab, root, "Manage/Tab");
  // A transition that is already set is kept; the component on the page's own object is just the
  // fallback.
  if (!Transition) Transition = engine::Ref<CUI_Transition>(gameObject()->GetComponent<CUI_Transition>());
  // Tabs and Contents are filled in step, so that index i of one belongs to index i of the other.
  // A tab widget that already has tabs is left as it is, listener included.
  if (CUI_Tab* tab = FriendTab.Get(); tab && tab->Tabs.empty()) {
    for (const char* name : {"Friends", "Requests", "Search"}) {
      tab->Tabs.emplace_back(TabButtons::Bind(root, std::string("Manage/Tab/") + name));
      engine::Ref<engine::GameObject> content;
      TemplateViews::BindObject(content, root, std::string("Manage/") + name);
      tab->Contents.push_back(content);
    }
    // The first tab is chosen before the listener is added, so this initial choice is not saved in
    // the host page as if the player had made it.
    tab->ReInit(0);
    // The host is read from _param at the time of the change, because Bind runs before SetUp has
    // stored any parameter.
    tab->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      CFriendSelectPage* page = self.Get();
      if (page)
        if (CL_FriendSelectPage* host = page->_param.FriendSelectPage.Get()) host->SaveTabPage(index);
      return true;
    });
  }
  if (engine::Transform* t = root->Find("Manage/Search"))
    SearchPlayer = engine::Ref<CFriendSelectPage_SearchPlayer>(t->gameObject()->GetComponent<CFriendSelectPage_SearchPlayer>());
  if (engine::Transform* t = root->Find("Manage/Friends/Sort"))
    SortingBox = engine::Ref<CFriendSelectPage_SortingBox>(t->gameObject()->GetComponent<CFriendSelectPage_SortingBox>());
  TemplateViews::BindObject(NoFriendMessage, root, "Manage/Friends/Empty");
  TemplateViews::BindObject(NoRequestMessage, root, "Manage/Requests/Empty");
}

int32_t CFriendSelectPage::CurrentTab() const {
  const CUI_Tab* tab = FriendTab.Get();
  return tab ? tab->GetCurrentIndex() : 0;
}

// With three tabs, an index of 3 or -1 selects tab 0.
void CFriendSelectPage::SelectTab(int32_t index) {
  CUI_Tab* tab = FriendTab.Get();
  if (!tab) return;
  // A remembered tab the template no longer has falls back to the first.
  tab->SetTab(index >= 0 && index < tab->GetTabCount() ? index : 0);
}

// Managing and borrowing each remember their own class, so a filter chosen while picking a unit
// does not change the one in the management list. SetUpFriendPage filters, sorts and labels its
// cards by this value.
CFriendSelectPage::FriendSupportClass CFriendSelectPage::CurrentFriendSupportClass() const {
  return _param.ShowFriendManagement ? _currentFriendListSupportClass : _currentFriendSelectSupportClass;
}

// Opens the page for one use: parameter first, then fetch, lists, tab and sort box. The parameter
// has to be stored before the first wait because SetFriendList and the tab choice read it.
engine::IEnumerator CFriendSelectPage::SetUp(CFriendPageParam param) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  _param = std::move(param);
  engine::Ref<CFriendSelectPage> self(this);
  // A failed fetch shows nothing here: the panel lists what the player state holds.
  if (CGameServer* server = CGlobalManager::GameServer()) co_yield server->FriendList()->API_Fetch()->Request();
  // The page can be destroyed during either wait, so the weak reference is tested before each
  // further use of a member.
  if (self) co_yield self->SetFriendList();
  if (self) {
    // A borrower sees the friend list alone: tab 0, without the tab buttons.
    self->SelectTab(self->_param.ShowFriendManagement ? self->_param.TabPage : 0);
    // A new sort order needs no loading: it rebuilds just the friend cards from the users already
    // in the cache.
    if (CFriendSelectPage_SortingBox* sorting = self->SortingBox.Get())
      sorting->SetUp([self] {
        if (CFriendSelectPage* page = self.Get()) page->SetUpFriendPage();
      });
  }
  // Stands outside the checks on the page, so the loading box is taken down even when the page was
  // destroyed meanwhile. The utility is looked up again because the earlier pointer is from before
  // the waits.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
}

// _show records the latest wish, and the end handler compares against it. After Show(false) and a
// quick Show(true), the first call's handler finds _show true and leaves the object active.
void CFriendSelectPage::Show(bool show, bool anim) {
  _show = show;
  engine::GameObject* go = gameObject();
  if (!go) return;
  // Shown at once and played in; played out to its end before it is switched off (unless shown
  // again meanwhile).
  if (show) go->SetActive(true);
  engine::Ref<CFriendSelectPage> self(this);
  auto done = [self, show] {
    CFriendSelectPage* page = self.Get();
    if (page && !show && !page->_show) page->gameObject()->SetActive(false);
  };
  // Without a transition the end handler runs at once, so hiding still switches the object off.
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, anim, done);
  else done();
  if (show)
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get()) top->ShowInstructionBtn(true, "Social", "Friend");
}

// Sets the class for borrowing, while the next two methods set those of the friend list and the
// requests. Each stores its value before starting the rebuild, which reads it.
void CFriendSelectPage::SelectSupportClass(FriendSupportClass supportClass) {
  _currentFriendSelectSupportClass = supportClass;
  StartCoroutine(SetFriendList());
}

void CFriendSelectPage::SelectFriendListClass(FriendSupportClass supportClass) {
  _currentFriendListSupportClass = supportClass;
  StartCoroutine(SetFriendList());
}

void CFriendSelectPage::SelectFriendRequestClass(FriendSupportClass supportClass) {
  _currentFriendRequestSupportClass = supportClass;
  StartCoroutine(SetFriendList());
}

// Gathers the entries, loads the users they name and then rebuilds the parts of the page. It reads
// the friend and request lists from the player state and does not fetch them, so a caller that
// needs newer ones must fetch first, as SetUp does.
engine::IEnumerator CFriendSelectPage::SetFriendList() {
  engine::Ref<CFriendSelectPage> self(this);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->FriendList()) co_return;
  const bool guild = _param.Source == SupportSource::Guild;
  requestList = player->FriendList()->GetRequestList();
  // Emptied before the guild branch, because AddGuildMembers appends and a second run would
  // otherwise list each member twice.
  friendList.clear();
  if (!guild) friendList = player->FriendList()->GetFriendList();
  if (guild && player->AccountInfo()) {
    // The guild's members are listed as friends who always lend.
    const int64_t guildId = player->AccountInfo()->Guild;
    // Stays true when there is no guild or no guild cache, so the load below runs only with both
    // at hand, and its use of the cache needs no further check.
    bool fresh = true;
    if (guildId != 0 && player->GuildCache()) fresh = player->GuildCache()->Get(guildId, false) != nullptr;
    if (!fresh) co_yield player->GuildCache()->Load(std::vector<int64_t>(1, guildId), false);
    if (!self) co_return;
    // Looked up again, since the pointer above was taken before a wait.
    player = CGlobalManager::PlayerInfo();
    if (player && guildId != 0 && player->GuildCache()) AddGuildMembers(player->GuildCache()->Get(guildId, true));
  }
  if (!player) co_return;
  std::vector<std::string> ids;
  // Strangers that the page will not show are not loaded either; getFdUserDataListFromFdList
  // leaves out the same entries. In a guild list every entry counts.
  for (const auto& entry : friendList)
    if (guild || entry.FriendType != Friends::EFriendType::STRANGER || _param.ShowStranger) ids.push_back(entry.UserId);
  if (_param.ShowFriendManagement)
    for (const auto& entry : requestList) ids.push_back(entry.UserId);
  // The list builders look users up in the cache and skip those they do not find, so the cards can
  // be made only after this load.
  if (!ids.empty()) co_yield player->UserList()->LoadUsers(ids, nullptr);
  if (!self) co_return;
  SetUpFriendPage();
  if (_param.ShowFriendManagement) {
    SetUpRequestPage();
    SetUpSearchPage();
  }
  // The tab buttons belong to management alone. Of the class filters, either the one for borrowing
  // is visible or the two for the friend and request lists, never both kinds.
  if (engine::GameObject* go = FriendTab ? FriendTab->gameObject() : nullptr) go->SetActive(_param.ShowFriendManagement);
  if (engine::GameObject* go = supportClassTab_.Get()) go->SetActive(_param.ShowSupportClassSelection);
  if (engine::GameObject* go = friendListClassTab_.Get()) go->SetActive(!_param.ShowSupportClassSelection);
  if (engine::GameObject* go = friendRequestClassTab_.Get()) go->SetActive(!_param.ShowSupportClassSelection);
  // The top strip counts the friends against the limit.
  if (_param.ShowFriendManagement)
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get())
        if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
          bar->ClearAllResources();
          bar->AddResources("_RB_FRIEND_COUNT");
          bar->UpdateResourcesBarCount();
        }
}

// Turns guild members into friend entries, so that the rest of the page can treat both sources
// alike. An absent guild adds nothing.
void CFriendSelectPage::AddGuildMembers(const std::shared_ptr<Guild>& guild) {
  if (!guild) return;
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(CGameServer::DeviceNow().time_since_epoch()).count();
  // Unix milliseconds plus the offset of local time at that moment: with an offset of two hours,
  // 1,000 ms becomes 7,201,000 ms. The entry's UpdateTime holds local time, hence the conversion.
  const CTime::LocalDateTime now(std::chrono::milliseconds(ms) + CTime::LocalOffsetAt(ms));
  for (const auto& member : guild->Members) {
    FriendListData entry;
    entry.UserId = std::to_string(member.Id);
    entry.FriendType = Friends::EFriendType::FRIEND;
    // Any chance above 0 passes the filter in getFdUserDataListFromFdList, so members are listed
    // even without ShowFriendWithAnyChance.
    entry.Chance = 1;
    entry.UpdateTime = now;
    friendList.push_back(entry);
  }
}

// Makes the callback set that all cards of one list share; the list builders add their own buttons
// to it. The class is captured by value, so a card opens the unit of the class it was built for
// even if the filter changes later.
std::shared_ptr<CFriendSelectPage::CardCallbacks> CFriendSelectPage::UnitDetailsCallbacks(FriendSupportClass supportClass) const {
  auto callbacks = std::make_shared<CardCallbacks>();
  callbacks->OnHoldUnitDetailsBtn = [supportClass](const std::shared_ptr<FriendUserData>& user) {
    OpenSupportUnitDetails(user, supportClass);
  };
  return callbacks;
}

// Picks the users behind the friend entries, in the order of those entries. Each one returned has
// an AccountInfo, which SetUpFriendPage relies on without checking again.
std::vector<std::shared_ptr<CFriendSelectPage::FriendUserData>> CFriendSelectPage::getFdUserDataListFromFdList() const {
  std::vector<std::shared_ptr<FriendUserData>> out;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return out;
  for (const auto& entry : friendList) {
    if (entry.FriendType == Friends::EFriendType::STRANGER && !_param.ShowStranger) continue;
    auto user = player->UserList()->GetUserInCache(entry.UserId, false);
    if (!user || !user->AccountInfo) continue;
    // A friend with no chance left comes back once he has logged in after the entry's update: with
    // Chance 0 and an update at 10:00, a login at 10:05 lists him and one at 9:55 does not.
    if (_param.ShowFriendWithAnyChance || entry.Chance > 0 || user->AccountInfo->LastLoginTime > entry.UpdateTime) out.push_back(user);
  }
  return out;
}

// Rebuilds the friend cards from cached users without waiting, so it can also serve as the sort
// box's callback. The steps are ordered: own entry out, empty message, class filter, sorting,
// cards.
void CFriendSelectPage::SetUpFriendPage() {
  const FriendSupportClass cls = CurrentFriendSupportClass();
  const bool manage = _param.ShowFriendManagement;
  auto callbacks = UnitDetailsCallbacks(cls);
  if (manage) {
    callbacks->OnDetailsBtn = [](const std::shared_ptr<FriendUserData>& user) {
      if (user && user->AccountInfo) CL_PlayerInfoPage::GoToPlayerInfo(user->AccountInfo->PlayerId);
    };
    // The page is looked up when the button is pressed, not captured, so a card that outlives the
    // page does nothing.
    callbacks->OnUnfriendBtn = [](const std::shared_ptr<FriendUserData>& user) {
      if (CFriendSelectPage* page = CFriendSelectPage::Instance()) page->AskRemoveFriend(user);
    };
  } else {
    callbacks->OnSelectBtn = _param.OnFriendSelect;
  }
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const std::string own = player && player->AccountInfo() ? player->AccountInfo()->PlayerId : std::string();
  std::vector<std::shared_ptr<FriendUserData>> candidates = getFdUserDataListFromFdList();
  // AddGuildMembers takes every member, so the player's own entry can be among the candidates; he
  // is not offered to himself.
  std::erase_if(candidates, [&](const auto& user) { return user->AccountInfo->PlayerId == own; });
  // The empty-list message counts the players before the class filter.
  if (engine::GameObject* go = NoFriendMessage.Get()) go->SetActive(candidates.empty());
  // Managing with the class Any shows every friend, even one without a support unit. In the other
  // cases a friend needs a unit for the class, and the database must have data for it at its
  // level, or there is nothing to show on the card.
  if (!manage || cls != FriendSupportClass::Any)
    std::erase_if(candidates, [cls](const auto& user) {
      auto support = user->GetSupportUnit(static_cast<int32_t>(cls));
      if (!support || !support->Unit) return true;
      const CUnitLevel level = support->Unit->GetLevel();
      return !CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(support->Unit->UnitId, support->Unit.get(), &level, false, false);
    });
  const auto option = SortingBox ? SortingBox->currentOption : FriendUserData::EUserDataSortOption::PlayerLogin_Desc;
  // A stable sort keeps equal friends in list order, so rebuilding with the same option does not
  // shuffle them.
  std::stable_sort(candidates.begin(), candidates.end(), [option, cls](const auto& a, const auto& b) {
    return a->CompareTo(*b, option, static_cast<int32_t>(cls)) < 0;
  });
  std::vector<std::shared_ptr<FriendItemData>> models;
  for (const auto& user : candidates) {
    auto model = std::make_shared<FriendItemData>();
    model->friendData = user;
    model->param = callbacks;
    model->Source = _param.Source;
    model->FriendSupportClass = cls;
    models.push_back(std::move(model));
  }
  if (CFriendSelectPage_ScrollView* list = FriendList.Get()) {
    list->SetData(models);
    // Without ResetAll the scroll position is not reset here, so a change of class or sort order
    // does not by itself throw the player back to the top.
    if (_param.ResetAll) list->ResetToTopLeft();
  }
}

// Keeps the requests whose sender is in the user cache and has a support unit for the chosen
// class.
std::vector<std::shared_ptr<CFriendSelectPage::FriendUserData>> CFriendSelectPage::getRqUserDataListFromRqList() const {
  std::vector<std::shared_ptr<FriendUserData>> out;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return out;
  for (const auto& entry : requestList)
    if (auto user = player->UserList()->GetUserInCache(entry.UserId, false); user && user->AccountInfo)
      if (user->GetSupportUnit(static_cast<int32_t>(_currentFriendRequestSupportClass))) out.push_back(user);
  return out;
}

// Fills the request list in the same way as the friend list, but in the order of the requests,
// without sorting. The empty message here counts what is left after the class filter.
void CFriendSelectPage::SetUpRequestPage() {
  auto callbacks = UnitDetailsCallbacks(_currentFriendRequestSupportClass);
  callbacks->OnAcceptRequestBtn = [](const std::shared_ptr<FriendUserData>& user) {
    if (CFriendSelectPage* page = CFriendSelectPage::Instance(); page && user && user->AccountInfo)
      page->StartFlow(EFlow::AcceptRequest, user->AccountInfo->PlayerId);
  };
  callbacks->OnDeleteRequestBtn = [](const std::shared_ptr<FriendUserData>& user) {
    if (CFriendSelectPage* page = CFriendSelectPage::Instance(); page && user && user->AccountInfo)
      page->StartFlow(EFlow::CancelRequest, user->AccountInfo->PlayerId);
  };
  const std::vector<std::shared_ptr<FriendUserData>> candidates = getRqUserDataListFromRqList();
  if (engine::GameObject* go = NoRequestMessage.Get()) go->SetActive(candidates.empty());
  std::vector<std::shared_ptr<FriendItemData>> models;
  for (const auto& user : candidates) {
    auto model = std::make_shared<FriendItemData>();
    model->friendData = user;
    model->param = callbacks;
    // A request is always shown as coming from a friend, whatever source the page was opened for.
    model->Source = SupportSource::Friend;
    model->FriendSupportClass = _currentFriendRequestSupportClass;
    models.push_back(std::move(model));
  }
  if (CFriendSelectPage_ScrollView* list = RequestList.Get()) {
    list->SetData(models);
    if (_param.ResetAll) list->ResetToTopLeft();
  }
}

// Gives the search part its callbacks again on each rebuild. Adding a player goes through
// OnAddFriend, which checks the id against the lists that SetFriendList has just refreshed.
void CFriendSelectPage::SetUpSearchPage() {
  CFriendSelectPage_SearchPlayer* search = SearchPlayer.Get();
  if (!search) return;
  engine::Ref<CFriendSelectPage> self(this);
  search->cFriendSelectPage = self;
  search->OnAddFriend = [self](const std::string& id) {
    if (CFriendSelectPage* page = self.Get()) page->OnAddFriend(id);
  };
  search->OnHoldUnitDetailsBtn = [](const std::shared_ptr<FriendUserData>& user) {
    if (!user || !user->AccountInfo) return;
    // The search has no class filter of its own, so the unit shown is the one for Any, and a
    // player without such a unit opens nothing.
    const std::string unitId = SupportUnitId(*user, FriendSupportClass::Any);
    if (unitId.empty()) return;
    // The player's own unit is opened as his own, with no friend named.
    CPlayerInfo* player = CGlobalManager::PlayerInfo();
    const bool own = player && player->AccountInfo() && player->AccountInfo()->PlayerId == user->AccountInfo->PlayerId;
    CL_UnitDetailPage::GotToUnitDetail(unitId, own ? std::string() : user->AccountInfo->PlayerId, nullptr, 0);
  };
  if (_param.ResetAll) search->Reset();
}

namespace {
// Reads the users back from the models a list holds, in card order; a missing list gives an empty
// result. The cast is unchecked, so these lists must be filled with
// CFriendSelectPage_FriendItemData alone, as both SetData calls above do.
std::vector<std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>> FriendsOfModels(const CFriendSelectPage_ScrollView* list) {
  std::vector<std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>> out;
  if (!list) return out;
  for (const auto& model : list->ItemModelsBase())
    if (auto m = std::static_pointer_cast<CFriendSelectPage_FriendItemData>(model)) out.push_back(m->friendData);
  return out;
}
}  // namespace

std::vector<std::shared_ptr<CFriendSelectPage::FriendUserData>> CFriendSelectPage::FriendCards() const {
  return FriendsOfModels(FriendList.Get());
}

std::vector<std::shared_ptr<CFriendSelectPage::FriendUserData>> CFriendSelectPage::RequestCards() const {
  return FriendsOfModels(RequestList.Get());
}

// Opens the unit that the user lends for the class. Without an account or a unit it does nothing,
// so an empty slot can be held without effect.
void CFriendSelectPage::OpenSupportUnitDetails(const std::shared_ptr<FriendUserData>& user, FriendSupportClass supportClass) {
  if (!user || !user->AccountInfo) return;
  const std::string unitId = SupportUnitId(*user, supportClass);
  if (unitId.empty()) return;
  CL_UnitDetailPage::GotToUnitDetail(unitId, user->AccountInfo->PlayerId, nullptr, static_cast<int32_t>(supportClass));
}

// Asks before removing; the request itself starts from the answer.
void CFriendSelectPage::AskRemoveFriend(const std::shared_ptr<FriendUserData>& user) {
  if (!user || !user->AccountInfo) return;
  // The answer comes later, so the handler keeps a copy of the id instead of the user object.
  const std::string id = user->AccountInfo->PlayerId;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  const std::string text =
      FriendTextWithArg(CLocalizationManager::GetString("Lobby.Friend.Mess_DeleteFriend"), user->AccountInfo->PlayerName());
  ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO, [id](CUI_MessageBox* box, CUI_MessageBox::Result result) {
    // The box closes on either answer, before the answer is looked at.
    if (box) box->Dismiss();
    if (result != CUI_MessageBox::Result::YES) return;
    if (CFriendSelectPage* page = CFriendSelectPage::Instance()) page->StartFlow(EFlow::RemoveFriend, id);
  });
}

std::string CFriendSelectPage::LastLoginText(std::chrono::milliseconds span) {
  const CL_PlayerInfoPage::PresenceText p = CL_PlayerInfoPage::PresenceFor(span);
  const std::string format = CLocalizationManager::GetString(p.key);
  // This text has no place for a number and is returned as it stands; the others take the value
  // that belongs to their unit of time.
  if (p.key == "Lobby.Friend.LastLoginTime.JustThen") return format;
  return FriendTextWithArg(format, std::to_string(p.value));
}

// The tint is worked out from each image's present colour, so a second call starts from the colour
// the first one left. Parts that the thumb lacks are skipped.
void CFriendSelectPage::SetUnitThumbColorTint(CUnitThumbView* thumb, float multiplier) {
  if (!thumb) return;
  for (engine::Image* image : {thumb->UnitIcon.Get(), thumb->BaseIcon.Get(), thumb->EmptyBaseIcon.Get()})
    if (image) image->color(CColorExtension::toTint(image->color(), multiplier));
}

CUnitThumbView* CFriendSelectPage::BindUnitThumb(engine::Transform* root, const std::string& path) {
  CUnitThumbView* thumb = UnitThumbParts::Bind(root, path, CUnitThumbView::EFrameSize::SMALL);
  if (!thumb) return nullptr;
  // A friend's card also has the empty ground it shows for a slot without a unit.
  engine::Transform* at = root->Find(path);
  // Both the group and its base image are optional: where the template has none, the reference is
  // set to null.
  engine::Transform* empty = at->Find("Empty");
  thumb->EmptyGroup = engine::Ref<engine::GameObject>(empty ? empty->gameObject() : nullptr);
  engine::Transform* emptyBase = at->Find("Empty/Base");
  thumb->EmptyBaseIcon = engine::Ref<engine::Image>(emptyBase ? emptyBase->gameObject()->GetComponent<engine::Image>() : nullptr);
  return thumb;
}

// The empty string stands for no unit, and the callers in this file take it as nothing to open.
std::string CFriendSelectPage::SupportUnitId(const FriendUserData& user, FriendSupportClass supportClass) {
  auto support = user.GetSupportUnit(static_cast<int32_t>(supportClass));
  return support && support->Unit ? support->Unit->UnitId : std::string();
}

// Refuses an id that cannot be asked and otherwise starts the request. Returned is the text key of
// the refusal, or an empty string once the request has started; the server's own answer is
// reported later by RunFlow.
std::string CFriendSelectPage::OnAddFriend(const std::string& id) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  std::string refusal;
  if (player && player->AccountInfo() && id == player->AccountInfo()->PlayerId) {
    refusal = "Lobby.Friend.Error_CannotRequestSelf";
  } else if (std::any_of(friendList.begin(), friendList.end(), [&](const FriendListData& e) {
               // Only entries of type FRIEND block the request, so a stranger on the list can
               // still be asked.
               return e.UserId == id && e.FriendType == Friends::EFriendType::FRIEND;
             })) {
    // A player who has already sent a request is to be accepted from the request list, not asked
    // in return.
    refusal = "Lobby.Friend.Error_CannotRequestFriend";
  } else if (std::any_of(requestList.begin(), requestList.end(), [&](const FriendListData& e) { return e.UserId == id; })) {
    refusal = "Lobby.Friend.Error_CannotCounterRequest";
  }
  if (!refusal.empty()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxLocalizationKey(refusal);
    return refusal;
  }
  // RunFlow takes the id by value, so the search can be reset right after the start. After a
  // refusal the search is left as it was.
  StartFlow(EFlow::SendRequest, id);
  if (CFriendSelectPage_SearchPlayer* search = SearchPlayer.Get()) search->Reset();
  return {};
}

void CFriendSelectPage::StartFlow(EFlow flow, const std::string& userId) {
  // On the global manager: the request ends even when the panel is hidden meanwhile.
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(RunFlow(flow, userId));
}

// Carries out one server action from loading box to final message. The id is a value parameter
// because the coroutine goes on after its caller has returned, when a reference could point to
// nothing.
engine::IEnumerator CFriendSelectPage::RunFlow(EFlow flow, std::string userId) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // Shares ownership of the request started below, so that its outcome can still be read after the
  // switch, where the typed pointer is gone.
  std::shared_ptr<CGameServer::ServerRespond> result;
  CAnalyticsEventType event = CAnalyticsEventType::SendFriendRequest;
  if (CGameServer* server = CGlobalManager::GameServer()) {
    auto* friends = server->FriendList();
    switch (flow) {
      case EFlow::RemoveFriend: {
        auto api = friends->API_FriendRemove();
        result = api;
        event = CAnalyticsEventType::RemoveFriend;
        co_yield api->Request(userId);
        break;
      }
      case EFlow::CancelRequest: {
        auto api = friends->API_RequestRemove();
        result = api;
        event = CAnalyticsEventType::RemoveFriendRequest;
        co_yield api->Request(userId);
        break;
      }
      case EFlow::AcceptRequest: {
        auto api = friends->API_FriendRequestConfirm();
        result = api;
        event = CAnalyticsEventType::AcceptFriendRequest;
        co_yield api->Request(userId);
        break;
      }
      case EFlow::SendRequest: {
        auto api = friends->API_FriendRequest();
        result = api;
        event = CAnalyticsEventType::SendFriendRequest;
        co_yield api->Request(userId);
        break;
      }
    }
  }
  // The lists follow the player state also after a failure.
  if (CFriendSelectPage* page = CFriendSelectPage::Instance()) co_yield page->SetFriendList();
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  // Still null when there was no game server: nothing was sent, so there is nothing to report, but
  // the loading box above has been closed.
  if (!result) co_return;
  // An error ends the flow here, so analytics count completed actions alone.
  if (result->isError()) {
    if (ui) ui->MessageBoxErrorCode(result->err);
    co_return;
  }
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    CSON::CSONPtr record = CSON::New();
    record->SetString("target_id", userId);
    analytics->OnEvent(event, record);
  }
  // Sending a request is the one action that is confirmed in words; after the others, the
  // refreshed lists show the change.
  if (flow == EFlow::SendRequest && ui) ui->MessageBoxLocalizationKey("Lobby.Friend.Mess_RequestSent");
}

// Sorts known weapons before unknown ones, then by falling rarity, then by rising ActionId. Two
// known weapons of rarity 3 and one of rarity 5 come out as the 5, then the 3 with the lower id,
// then the other, with any unknown weapon last.
std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> CFriendSelectPage::OrderSupportWeapons(
    std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> weapons) {
  // Empty entries go first, because the loop below reads ActionId from each one.
  weapons.erase(std::remove(weapons.begin(), weapons.end(), nullptr), weapons.end());
  struct Keyed {
    std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon> weapon;
    bool known;
    int32_t rarity;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(weapons.size());
  // The database is asked once per weapon here, not in each comparison. An unknown weapon gets
  // rarity 0, so unknown ones are ordered among themselves by id alone.
  for (auto& w : weapons) {
    auto action = CDatabase::Action().GetData(w->ActionId);
    const bool known = action && action->m_desc;
    keyed.push_back({std::move(w), known, known ? action->m_desc->m_rarity : 0});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.known != b.known) return a.known;
    if (a.rarity != b.rarity) return a.rarity > b.rarity;
    return a.weapon->ActionId < b.weapon->ActionId;
  });
  std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.weapon));
  return out;
}

CWeaponDescription* CFriendSelectPage::WeaponDescription() const { return _WeaponDescription.Get(); }

void CFriendSelectPage::ShowWeaponDescription(engine::GameObject* anchor, std::shared_ptr<CB_ActionData> actionData,
                                              EWeaponQuality quality) {
  // A false result means there is nothing to place, so order and position stay as they are.
  if (!CWeaponDescription::ShowForWeapon(_WeaponDescription.Get(), _weaponDescriptionTween, _weaponDescriptionAnchor, anchor,
                                         actionData, quality))
    return;
  // The tooltip stands over every card: it stays on the lobby's canvas, which draws it, as the
  // panel's last child.
  if (engine::Transform* trs = _weaponDescriptionTrs.Get()) trs->SetAsLastSibling();
  // Placed at once, so that the tooltip does not stand at its old position until the next
  // LateUpdate.
  PlaceWeaponDescription();
}

// Takes the anchor measured from the screen's centre and puts the tooltip on the side with more
// room. An anchor at x = -200 gives side 1 and both offsets are added; at x = 0 or beyond, side is
// -1 and both are subtracted.
engine::Vector2 CFriendSelectPage::WeaponDescriptionPlace(engine::Vector2 anchor, float halfHeight) {
  const float side = anchor.x < 0.0f ? 1.0f : -1.0f;
  const float x = anchor.x + side * kWeaponDescriptionOffsetX;
  float y = anchor.y + side * kWeaponDescriptionOffsetY;
  // With a half height of 360, y ends between kWeaponDescriptionMinYAdj - 360 and 360 +
  // kWeaponDescriptionMaxYAdj. The lower bound is applied last, so it would win if the two ever
  // crossed.
  y = std::min(y, halfHeight + kWeaponDescriptionMaxYAdj);
  y = std::max(y, kWeaponDescriptionMinYAdj - halfHeight);
  return {x, y};
}

// Repeated every frame, so the tooltip follows its anchor while the list scrolls.
void CFriendSelectPage::LateUpdate() { PlaceWeaponDescription(); }

void CFriendSelectPage::PlaceWeaponDescription() {
  engine::GameObject* anchor = _weaponDescriptionAnchor.Get();
  engine::Transform* trs = _weaponDescriptionTrs.Get();
  // Before the first tooltip, or once the card it belongs to is gone, there is no anchor and
  // nothing moves.
  if (!anchor || !trs) return;
  // The lobby has no camera of its own for its canvas: the screen is the lobby canvas, measured
  // from its centre in its own units.
  engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  engine::Transform* space = canvas ? canvas->transform() : transform();
  auto* rect = dynamic_cast<engine::RectTransform*>(space);
  if (!rect) return;
  const engine::Rect r = rect->rect();
  // The rect's origin depends on its pivot, so the centre is subtracted before the placement and
  // added again after it. With a centre of (640, 360), an anchor at (500, 400) becomes (-140, 40),
  // which lies in the left half, so the tooltip goes to its right.
  const engine::Vector2 centre = r.center();
  const engine::Vector3 local = space->InverseTransformPoint(anchor->transform()->position());
  const engine::Vector2 placed = WeaponDescriptionPlace({local.x - centre.x, local.y - centre.y}, r.height / 2.0f);
  // Turned back into world space with z at 0, which puts the tooltip in the canvas's own plane
  // whatever the anchor's depth.
  trs->position(space->TransformPoint(engine::Vector3(placed.x + centre.x, placed.y + centre.y, 0.0f)));
}
