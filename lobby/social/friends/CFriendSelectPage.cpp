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
#include "lobby/pages/TemplateViews.h"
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
#include "player/CPlayerInfo_CUserList.h"
#include "services/CLocalizationManager.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/views/CWeaponDescription.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CFriendSelectPage);

namespace {
using Friends = CPlayerInfo::CFriendList;
constexpr const char* kClassNames[] = {"Any", "Sword", "Bow", "Wand", "Book"};
// A localised text with one argument: a text that cannot be read as a format stays as written.
std::string FriendTextWithArg(const std::string& format, std::string arg) {
  const CompositeFormat::Value args[] = {CompositeFormat::Value(std::move(arg))};
  return CompositeFormat::FormatLenient(format, args);
}
}  // namespace

engine::IEnumerator CFriendSelectPage::CreateInstance() {
  if (IsInstanceExist()) co_return;
  auto root = std::make_shared<engine::GameObject*>(nullptr);
  auto made = std::make_shared<CFriendSelectPage*>(nullptr);
  co_yield lobbycanvas::Make<CFriendSelectPage>(kTemplateId, "friend select page", root, made);
  if (CFriendSelectPage* page = *made) page->Show(false, false);
}

void CFriendSelectPage::Awake() {
  CSingleton<CFriendSelectPage>::Awake();
  Bind();
}

void CFriendSelectPage::OnDestroy() {
  if (_weaponDescriptionTween) _weaponDescriptionTween->Kill();
  _weaponDescriptionTween.reset();
  for (auto& [ref, handle] : subscriptions_)
    if (CUI_UGUIButton* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  for (auto& unsubscribe : tintUnsubscribers_) unsubscribe();
  tintUnsubscribers_.clear();
  CSingleton<CFriendSelectPage>::OnDestroy();
}

void CFriendSelectPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  engine::Ref<CFriendSelectPage> self(this);
  auto relay = [&](const std::string& path, std::function<void(CFriendSelectPage&)> action) {
    if (!root->Find(path)) return;
    CUI_UGUIButton* button = TemplateViews::On<CUI_UGUIButton>(root, path);
    subscriptions_.emplace_back(engine::Ref<CUI_UGUIButton>(button), button->OnPressed.Add([self, action](IUI_Button*) {
      if (CFriendSelectPage* page = self.Get()) action(*page);
    }));
  };
  for (int32_t i = 0; i < kRows; ++i) {
    const std::string path = "List/Row" + std::to_string(i);
    engine::Transform* t = root->Find(path);
    if (!t) break;
    Row row;
    row.root = engine::Ref<engine::GameObject>(t->gameObject());
    TemplateViews::Bind(row.name, root, path + "/Name");
    TemplateViews::Bind(row.unit, root, path + "/Unit");
    rows_.push_back(row);
    relay(path, [i](CFriendSelectPage& page) { page.Choose(i); });
  }
  for (int32_t c = 0; c < 5; ++c)
    relay(std::string("Classes/") + kClassNames[c],
          [c](CFriendSelectPage& page) { page.SelectClass(static_cast<FriendSupportClass>(c)); });
  TemplateViews::Bind(empty_, root, "Empty");
  BindManagement();
}

void CFriendSelectPage::BindManagement() {
  engine::Transform* root = transform();
  engine::Transform* manage = root->Find("Manage");
  if (!manage) return;
  manage_ = engine::Ref<engine::GameObject>(manage->gameObject());
  engine::Ref<CFriendSelectPage> self(this);
  auto relay = [&](const std::string& path, std::function<void(CFriendSelectPage&)> action) {
    if (!root->Find(path)) return;
    CUI_UGUIButton* button = TemplateViews::On<CUI_UGUIButton>(root, path);
    subscriptions_.emplace_back(engine::Ref<CUI_UGUIButton>(button), button->OnPressed.Add([self, action](IUI_Button*) {
      if (CFriendSelectPage* page = self.Get()) action(*page);
    }));
  };
  auto bindCards = [&](const std::string& list, int32_t count, std::vector<Card>& cards) {
    for (int32_t i = 0; i < count; ++i) {
      const std::string path = "Manage/" + list + "/Card" + std::to_string(i);
      engine::Transform* t = root->Find(path);
      if (!t) break;
      Card card;
      card.root = engine::Ref<engine::GameObject>(t->gameObject());
      TemplateViews::Bind(card.name, root, path + "/Name");
      TemplateViews::Bind(card.message, root, path + "/Message");
      TemplateViews::Bind(card.title, root, path + "/PlayerTitle");
      TemplateViews::BindObject(card.noCharacter, root, path + "/Unit/NoCharacter");
      if (CUnitThumbView* thumb = BindUnitThumb(root, path + "/Unit/UnitThumb")) {
        card.thumb = engine::Ref<CUnitThumbView>(thumb);
        if (root->Find(path + "/Unit")) {
          // The unit darkens while pressed; a hold lights it again and leaves the press its click.
          CUI_UGUIButton* button = TemplateViews::On<CUI_UGUIButton>(root, path + "/Unit");
          engine::Ref<CUnitThumbView> shown(thumb);
          const int down = button->OnCapturableMouseDown.Add([shown](CUI_UGUIButton*, engine::PointerEventData&) {
            SetUnitThumbColorTint(shown.Get(), 0.5f);
            return false;
          });
          const int up = button->OnCapturableMouseUp.Add([shown](CUI_UGUIButton*, engine::PointerEventData&) {
            SetUnitThumbColorTint(shown.Get(), 2.0f);
            return false;
          });
          const int hold = button->OnHold.Add([shown](IUI_Button*) {
            SetUnitThumbColorTint(shown.Get(), 2.0f);
            return false;
          });
          engine::Ref<CUI_UGUIButton> held(button);
          tintUnsubscribers_.push_back([held, down, up, hold] {
            if (CUI_UGUIButton* b = held.Get()) {
              b->OnCapturableMouseDown.Remove(down);
              b->OnCapturableMouseUp.Remove(up);
              b->OnHold.Remove(hold);
            }
          });
        }
      }
      auto optional = [&](auto& ref, const char* child) {
        if (root->Find(path + child)) TemplateViews::Bind(ref, root, path + child);
      };
      optional(card.lastLogin, "/LastLogin");
      optional(card.unitActive, "/UnitActive");
      optional(card.unitPassive, "/UnitPassive");
      optional(card.unitProperty, "/UnitProperty");
      optional(card.unitActiveIcon, "/UnitActiveIcon");
      if (auto* a = t->gameObject()->GetComponent<CUI_UGUIAtlasSpriteAssigner>()) card.base = engine::Ref<CUI_UGUIAtlasSpriteAssigner>(a);
      if (engine::Transform* f = root->Find(path + "/FriendPointDisplay")) card.friendPoint = engine::Ref<engine::GameObject>(f->gameObject());
      if (engine::Transform* w = root->Find(path + "/WeaponDisplay")) {
        card.weaponDisplay = engine::Ref<engine::GameObject>(w->gameObject());
        TemplateViews::Bind(card.weaponDeck, root, path + "/WeaponDisplay/Deck");
      }
      // Names and messages are the players' own texts: never read as markup.
      for (engine::Text* text : {card.name.Get(), card.message.Get()})
        if (text) text->supportRichText(false);
      cards.push_back(card);
    }
  };
  if (engine::Transform* t = root->Find("WeaponDescriptionTrs")) {
    _weaponDescriptionTrs = engine::Ref<engine::Transform>(t);
    TemplateViews::Bind(_WeaponDescription, root, "WeaponDescriptionTrs/WeaponDescription");
  }
  bindCards("Friends", kFriendCards, friendCards_);
  bindCards("Requests", kRequestCards, requestCards_);
  for (int32_t c = 0; c < 5; ++c) {
    const auto cls = static_cast<FriendSupportClass>(c);
    relay(std::string("Manage/Friends/Classes/") + kClassNames[c], [cls](CFriendSelectPage& page) { page.SelectFriendListClass(cls); });
    relay(std::string("Manage/Requests/Classes/") + kClassNames[c],
          [cls](CFriendSelectPage& page) { page.SelectFriendRequestClass(cls); });
  }
  // A card's buttons act for the entry it shows on the list's current page.
  for (int32_t i = 0; i < static_cast<int32_t>(friendCards_.size()); ++i) {
    relay("Manage/Friends/Card" + std::to_string(i) + "/Remove", [i](CFriendSelectPage& page) { page.AskRemoveFriend(page.FriendEntryOfCard(i)); });
    relay("Manage/Friends/Card" + std::to_string(i) + "/Unit",
          [i](CFriendSelectPage& page) { page.OpenFriendUnitDetails(page.FriendEntryOfCard(i)); });
  }
  for (int32_t i = 0; i < static_cast<int32_t>(requestCards_.size()); ++i) {
    relay("Manage/Requests/Card" + std::to_string(i) + "/Accept", [i](CFriendSelectPage& page) { page.AcceptRequest(page.RequestEntryOfCard(i)); });
    relay("Manage/Requests/Card" + std::to_string(i) + "/Delete", [i](CFriendSelectPage& page) { page.DeleteRequest(page.RequestEntryOfCard(i)); });
    relay("Manage/Requests/Card" + std::to_string(i) + "/Unit",
          [i](CFriendSelectPage& page) { page.OpenRequestUnitDetails(page.RequestEntryOfCard(i)); });
  }
  relay("Manage/Friends/Prev", [](CFriendSelectPage& page) { page.TurnFriendPage(-1); });
  relay("Manage/Friends/Next", [](CFriendSelectPage& page) { page.TurnFriendPage(1); });
  relay("Manage/Requests/Prev", [](CFriendSelectPage& page) { page.TurnRequestPage(-1); });
  relay("Manage/Requests/Next", [](CFriendSelectPage& page) { page.TurnRequestPage(1); });
  TemplateViews::BindObject(friendPrev_, root, "Manage/Friends/Prev");
  TemplateViews::BindObject(friendNext_, root, "Manage/Friends/Next");
  TemplateViews::BindObject(requestPrev_, root, "Manage/Requests/Prev");
  TemplateViews::BindObject(requestNext_, root, "Manage/Requests/Next");
  // The three management tabs, each showing its part of the panel.
  TemplateViews::Bind(friendTab_, root, "Manage/Tab");
  if (CUI_Tab* tab = friendTab_.Get(); tab && tab->Tabs.empty()) {
    for (const char* name : {"Friends", "Requests", "Search"}) {
      tab->Tabs.emplace_back(TabButtons::Bind(root, std::string("Manage/Tab/") + name));
      engine::Ref<engine::GameObject> content;
      TemplateViews::BindObject(content, root, std::string("Manage/") + name);
      tab->Contents.push_back(content);
    }
    tab->ReInit(0);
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
  if (engine::Transform* t = root->Find("Manage/Friends/Empty")) noFriend_ = engine::Ref<engine::GameObject>(t->gameObject());
  if (engine::Transform* t = root->Find("Manage/Requests/Empty")) noRequest_ = engine::Ref<engine::GameObject>(t->gameObject());
}

int32_t CFriendSelectPage::CurrentTab() const {
  const CUI_Tab* tab = friendTab_.Get();
  return tab ? tab->GetCurrentIndex() : 0;
}

void CFriendSelectPage::SelectTab(int32_t index) {
  CUI_Tab* tab = friendTab_.Get();
  if (!tab) return;
  // A remembered tab the template no longer has falls back to the first.
  tab->SetTab(index >= 0 && index < tab->GetTabCount() ? index : 0);
}

engine::IEnumerator CFriendSelectPage::SetUp(CFriendPageParam param) {
  _param = std::move(param);
  _all.clear();
  engine::Ref<CFriendSelectPage> self(this);
  const bool manage = _param.ShowFriendManagement;
  if (engine::GameObject* go = manage_.Get()) go->SetActive(manage);
  for (const char* selectionOnly : {"Classes", "List", "Empty"})
    if (engine::Transform* t = transform()->Find(selectionOnly)) t->gameObject()->SetActive(!manage);
  if (manage) {
    SelectTab(_param.TabPage);
    CUI_Utility* ui = CGlobalManager::UIUtility();
    std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    // A failed fetch shows nothing here: the panel lists what the player state holds.
    if (CGameServer* server = CGlobalManager::GameServer()) co_yield server->FriendList()->API_Fetch()->Request();
    if (self) co_yield self->SetFriendList();
    if (self)
      if (CFriendSelectPage_SortingBox* sorting = self->SortingBox.Get())
        sorting->SetUp([self] {
          if (CFriendSelectPage* page = self.Get()) page->RedrawManagement();
        });
    if (self)
      if (CFriendSelectPage_SearchPlayer* search = self->SearchPlayer.Get()) {
        search->cFriendSelectPage = self;
        search->OnAddFriend = [self](const std::string& id) {
          if (CFriendSelectPage* page = self.Get()) page->OnAddFriend(id);
        };
        if (self->_param.ResetAll) search->Reset();
      }
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    co_return;
  }
  if (engine::Transform* classes = transform()->Find("Classes"))
    classes->gameObject()->SetActive(_param.ShowSupportClassSelection);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (CGameServer* server = CGlobalManager::GameServer()) co_yield server->FriendList()->API_Fetch()->Request();
  if (!self || !player) co_return;
  const bool guildOnly = _param.Source == SupportSource::Guild;
  std::vector<std::string> ids;
  for (const auto& entry : player->FriendList()->GetFriendList()) {
    const bool stranger = entry.FriendType == Friends::EFriendType::STRANGER;
    if (stranger && !_param.ShowStranger) continue;
    if (!stranger && !_param.ShowFriendWithAnyChance && entry.Chance <= 0) continue;
    ids.push_back(entry.UserId);
  }
  co_yield player->UserList()->LoadUsers(ids, [](const std::string& err) {
    CLog::Warn("The support players could not be fetched: " + err, "CFriendSelectPage");
  });
  if (!self) co_return;
  for (const std::string& id : ids)
    if (auto user = player->UserList()->GetUserInCache(id, false)) {
      if (guildOnly && !user->IsGuildMember()) continue;
      _all.push_back(user);
    }
  // Friends before the players offered beside them, as the list compares them.
  std::stable_sort(_all.begin(), _all.end(), [this](const auto& a, const auto& b) {
    return a->CompareTo(*b, FriendUserData::EUserDataSortOption::PlayerLogin_Desc, static_cast<int32_t>(_class)) < 0;
  });
  Redraw();
}

void CFriendSelectPage::SelectClass(FriendSupportClass supportClass) {
  _class = supportClass;
  Redraw();
}

void CFriendSelectPage::Redraw() {
  _listed.clear();
  for (const auto& user : _all) {
    auto support = user->GetSupportUnit(static_cast<int32_t>(_class));
    if (support && support->Unit) _listed.push_back(user);
    if (static_cast<int32_t>(_listed.size()) >= static_cast<int32_t>(rows_.size())) break;
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    const bool used = i < _listed.size();
    if (engine::GameObject* go = rows_[i].root.Get()) go->SetActive(used);
    if (!used) continue;
    const auto& user = _listed[i];
    auto support = user->GetSupportUnit(static_cast<int32_t>(_class));
    if (engine::Text* t = rows_[i].name.Get()) t->text(user->AccountInfo ? user->AccountInfo->PlayerName() : std::string());
    if (engine::Text* t = rows_[i].unit.Get())
      t->text(CB_Database_UnitData::GetUnitName(support->Unit->UnitId) + "  Lv " +
              std::to_string(support->Unit->GetLevel().m_UnitLevel));
  }
  if (engine::Text* t = empty_.Get()) t->gameObject()->SetActive(_listed.empty());
}

void CFriendSelectPage::Choose(int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(_listed.size())) return;
  if (_param.OnFriendSelect) _param.OnFriendSelect(_listed[static_cast<size_t>(row)], _class);
}

void CFriendSelectPage::Show(bool show, bool) {
  _show = show;
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  // The selection rows belong to selection mode only.
  if (show && !ManagementMode()) Redraw();
}

engine::IEnumerator CFriendSelectPage::SetFriendList() {
  engine::Ref<CFriendSelectPage> self(this);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->FriendList()) co_return;
  friendList = player->FriendList()->GetFriendList();
  requestList = player->FriendList()->GetRequestList();
  std::vector<std::string> ids;
  for (const auto& entry : friendList)
    if (entry.FriendType != Friends::EFriendType::STRANGER || _param.ShowStranger) ids.push_back(entry.UserId);
  for (const auto& entry : requestList) ids.push_back(entry.UserId);
  if (!ids.empty()) co_yield player->UserList()->LoadUsers(ids, nullptr);
  if (!self) co_return;
  RedrawManagement();
  // The top strip counts the friends against the limit.
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get())
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
        bar->ClearAllResources();
        bar->AddResources("_RB_FRIEND_COUNT");
        bar->UpdateResourcesBarCount();
      }
}

void CFriendSelectPage::RedrawManagement() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const std::string self = player && player->AccountInfo() ? player->AccountInfo()->PlayerId : std::string();
  _friendCards.clear();
  _requestCards.clear();
  bool anyFriend = false;
  if (player) {
    for (const auto& entry : friendList) {
      if (entry.FriendType == Friends::EFriendType::STRANGER && !_param.ShowStranger) continue;
      auto user = player->UserList()->GetUserInCache(entry.UserId, false);
      if (!user || !user->AccountInfo || user->AccountInfo->PlayerId == self) continue;
      if (!_param.ShowFriendWithAnyChance && entry.Chance <= 0 && user->AccountInfo->LastLoginTime <= entry.UpdateTime)
        continue;
      // The empty-list message counts the friends before the class filter.
      anyFriend = true;
      if (_currentFriendListSupportClass != FriendSupportClass::Any) {
        auto support = user->GetSupportUnit(static_cast<int32_t>(_currentFriendListSupportClass));
        if (!support || !support->Unit) continue;
      }
      _friendCards.push_back(user);
    }
    const auto option = SortingBox ? SortingBox->currentOption : FriendUserData::EUserDataSortOption::PlayerLogin_Desc;
    std::stable_sort(_friendCards.begin(), _friendCards.end(),
                     [option](const auto& a, const auto& b) { return a->CompareTo(*b, option, 0) < 0; });
    for (const auto& entry : requestList)
      if (auto user = player->UserList()->GetUserInCache(entry.UserId, false); user && user->AccountInfo)
        if (user->GetSupportUnit(static_cast<int32_t>(_currentFriendRequestSupportClass))) _requestCards.push_back(user);
  }
  // Each list shows one page of its entries; a page past the end (the list shrank) is the last.
  auto fill = [this](std::vector<Card>& cards, const std::vector<std::shared_ptr<FriendUserData>>& all, FriendSupportClass cls,
                     int32_t& pageIndex, const engine::Ref<engine::GameObject>& prev, const engine::Ref<engine::GameObject>& next) {
    const int32_t per = std::max<int32_t>(1, static_cast<int32_t>(cards.size()));
    const int32_t count = static_cast<int32_t>(all.size());
    const int32_t lastPage = count > 0 ? (count - 1) / per : 0;
    pageIndex = std::clamp(pageIndex, 0, lastPage);
    const size_t offset = static_cast<size_t>(pageIndex * per);
    if (engine::GameObject* go = prev.Get()) go->SetActive(pageIndex > 0);
    if (engine::GameObject* go = next.Get()) go->SetActive(pageIndex < lastPage);
    for (size_t i = 0; i < cards.size(); ++i) {
      const bool used = offset + i < all.size();
      if (engine::GameObject* go = cards[i].root.Get()) go->SetActive(used);
      if (!used) continue;
      const auto& user = all[offset + i];
      FillLook(cards[i], *user);
      ShowSupportUnit(cards[i].thumb.Get(), cards[i].noCharacter.Get(), *user, cls);
      FillWeapons(cards[i], *user, cls);
      const auto& account = user->AccountInfo;
      if (CPlayerTitle* title = cards[i].title.Get()) title->SetTitle(account->Title.TitleId, account->Title.itemData());
      if (engine::Text* t = cards[i].name.Get()) t->text(account->PlayerName());
      if (engine::Text* t = cards[i].message.Get()) t->text(account->PlayerMessage());
    }
  };
  fill(friendCards_, _friendCards, _currentFriendListSupportClass, friendPage_, friendPrev_, friendNext_);
  fill(requestCards_, _requestCards, _currentFriendRequestSupportClass, requestPage_, requestPrev_, requestNext_);
  if (engine::GameObject* go = noFriend_.Get()) go->SetActive(!anyFriend);
  if (engine::GameObject* go = noRequest_.Get()) go->SetActive(_requestCards.empty());
}

void CFriendSelectPage::SelectFriendListClass(FriendSupportClass supportClass) {
  _currentFriendListSupportClass = supportClass;
  StartCoroutine(SetFriendList());
}

void CFriendSelectPage::SelectFriendRequestClass(FriendSupportClass supportClass) {
  _currentFriendRequestSupportClass = supportClass;
  StartCoroutine(SetFriendList());
}

std::string CFriendSelectPage::OnAddFriend(const std::string& id) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  std::string refusal;
  if (player && player->AccountInfo() && id == player->AccountInfo()->PlayerId) {
    refusal = "Lobby.Friend.Error_CannotRequestSelf";
  } else if (std::any_of(friendList.begin(), friendList.end(), [&](const FriendListData& e) {
               return e.UserId == id && e.FriendType == Friends::EFriendType::FRIEND;
             })) {
    refusal = "Lobby.Friend.Error_CannotRequestFriend";
  } else if (std::any_of(requestList.begin(), requestList.end(), [&](const FriendListData& e) { return e.UserId == id; })) {
    refusal = "Lobby.Friend.Error_CannotCounterRequest";
  }
  if (!refusal.empty()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxLocalizationKey(refusal);
    return refusal;
  }
  StartFlow(EFlow::SendRequest, id);
  if (CFriendSelectPage_SearchPlayer* search = SearchPlayer.Get()) search->Reset();
  return {};
}

void CFriendSelectPage::AcceptRequest(int32_t card) {
  if (card < 0 || card >= static_cast<int32_t>(_requestCards.size())) return;
  StartFlow(EFlow::AcceptRequest, _requestCards[static_cast<size_t>(card)]->AccountInfo->PlayerId);
}

void CFriendSelectPage::DeleteRequest(int32_t card) {
  if (card < 0 || card >= static_cast<int32_t>(_requestCards.size())) return;
  StartFlow(EFlow::CancelRequest, _requestCards[static_cast<size_t>(card)]->AccountInfo->PlayerId);
}

std::string CFriendSelectPage::SupportUnitId(const FriendUserData& user, FriendSupportClass supportClass) {
  auto support = user.GetSupportUnit(static_cast<int32_t>(supportClass));
  return support && support->Unit ? support->Unit->UnitId : std::string();
}

namespace {
void OpenSupportUnit(const std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>& user,
                     CPlayerInfo::CFriendList::FriendSupportClass cls) {
  if (!user || !user->AccountInfo) return;
  const std::string unitId = CFriendSelectPage::SupportUnitId(*user, cls);
  if (unitId.empty()) return;
  CL_UnitDetailPage::GotToUnitDetail(unitId, user->AccountInfo->PlayerId, nullptr, static_cast<int32_t>(cls));
}
}  // namespace

void CFriendSelectPage::OpenFriendUnitDetails(int32_t card) {
  if (card < 0 || card >= static_cast<int32_t>(_friendCards.size())) return;
  OpenSupportUnit(_friendCards[static_cast<size_t>(card)], _currentFriendListSupportClass);
}

void CFriendSelectPage::OpenRequestUnitDetails(int32_t card) {
  if (card < 0 || card >= static_cast<int32_t>(_requestCards.size())) return;
  OpenSupportUnit(_requestCards[static_cast<size_t>(card)], _currentFriendRequestSupportClass);
}

void CFriendSelectPage::AskRemoveFriend(int32_t card) {
  if (card < 0 || card >= static_cast<int32_t>(_friendCards.size())) return;
  const auto& account = _friendCards[static_cast<size_t>(card)]->AccountInfo;
  const std::string id = account->PlayerId;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  const std::string text =
      FriendTextWithArg(CLocalizationManager::GetString("Lobby.Friend.Mess_DeleteFriend"), account->PlayerName());
  ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO, [id](CUI_MessageBox* box, CUI_MessageBox::Result result) {
    if (box) box->Dismiss();
    if (result != CUI_MessageBox::Result::YES) return;
    if (CFriendSelectPage* page = CFriendSelectPage::Instance()) page->StartFlow(EFlow::RemoveFriend, id);
  });
}

void CFriendSelectPage::StartFlow(EFlow flow, const std::string& userId) {
  // On the global manager: the request ends even when the panel is hidden meanwhile.
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(RunFlow(flow, userId));
}

engine::IEnumerator CFriendSelectPage::RunFlow(EFlow flow, std::string userId) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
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
  if (!result) co_return;
  if (result->isError()) {
    if (ui) ui->MessageBoxErrorCode(result->err);
    co_return;
  }
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    CSON::CSONPtr record = CSON::New();
    record->SetString("target_id", userId);
    analytics->OnEvent(event, record);
  }
  if (flow == EFlow::SendRequest && ui) ui->MessageBoxLocalizationKey("Lobby.Friend.Mess_RequestSent");
}

std::string CFriendSelectPage::LastLoginText(const CPlayerInfo::CAccountInfo& account) {
  const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(CGameServer::ServerTime() - account.LastOnlineTime());
  const CL_PlayerInfoPage::PresenceText p = CL_PlayerInfoPage::PresenceFor(span);
  const std::string format = CLocalizationManager::GetString(p.key);
  if (p.key == "Lobby.Friend.LastLoginTime.JustThen") return format;
  return FriendTextWithArg(format, std::to_string(p.value));
}

std::string CFriendSelectPage::CardBaseSpriteName(SupportSource source, const FriendUserData& user) {
  if (source == SupportSource::Guild && user.IsGuildMember()) return std::string(baseSpriteKey) + "Guild";
  switch (user.FriendType) {
    case Friends::EFriendType::SYSTEM: return std::string(baseSpriteKey) + "System";
    case Friends::EFriendType::STRANGER: return std::string(baseSpriteKey) + "Stranger";
    case Friends::EFriendType::FRIEND: return std::string(baseSpriteKey) + "Friend";
    default: return {};
  }
}

void CFriendSelectPage::FillLook(Card& card, const FriendUserData& user) {
  const auto type = user.FriendType;
  if (CUI_UGUIAtlasSpriteAssigner* base = card.base.Get())
    if (const std::string name = CardBaseSpriteName(_param.Source, user); !name.empty()) base->SetSpriteByName(name);
  if (engine::GameObject* mark = card.friendPoint.Get()) mark->SetActive(type == Friends::EFriendType::FRIEND);
  if (engine::Text* t = card.lastLogin.Get()) {
    t->gameObject()->SetActive(type != Friends::EFriendType::SYSTEM);
    if (user.AccountInfo) t->text(LastLoginText(*user.AccountInfo));
  }
  // A stranger's unit is lent at a lower rank: its active skill reads grey.
  const engine::Color skill = type == Friends::EFriendType::STRANGER ? engine::Color(0.5f, 0.5f, 0.5f, 1.0f) : engine::Color(1, 1, 1, 1);
  if (engine::Image* i = card.unitActiveIcon.Get()) i->color(skill);
  if (engine::Text* t = card.unitActive.Get()) t->color(skill);
}

void CFriendSelectPage::SetUnitThumbColorTint(CUnitThumbView* thumb, float multiplier) {
  if (!thumb) return;
  for (engine::Image* image : {thumb->UnitIcon.Get(), thumb->BaseIcon.Get()})
    if (image) image->color(CColorExtension::toTint(image->color(), multiplier));
}

CUnitThumbView* CFriendSelectPage::BindUnitThumb(engine::Transform* root, const std::string& path) {
  CUnitThumbView* thumb = TemplateViews::On<CUnitThumbView>(root, path);
  if (!thumb) return nullptr;
  TemplateViews::Bind(thumb->UnitIcon, root, path + "/Icon");
  TemplateViews::Bind(thumb->BaseIcon, root, path + "/Base");
  TemplateViews::Bind(thumb->BaseIconASA, root, path + "/Base");
  return thumb;
}

void CFriendSelectPage::ShowSupportUnit(CUnitThumbView* thumb, engine::GameObject* noCharacter, const FriendUserData& user,
                                        FriendSupportClass supportClass) {
  // Until a unit is drawn the no-unit mark shows, so no earlier player's face stays.
  if (thumb) thumb->gameObject()->SetActive(false);
  if (noCharacter) noCharacter->SetActive(true);
  auto support = user.GetSupportUnit(static_cast<int32_t>(supportClass));
  if (!support || !support->Unit || support->Unit->UnitId.empty()) return;
  const CUnitLevel level = support->Unit->GetLevel();
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(support->Unit->UnitId, support->Unit.get(), &level, true, false);
  if (!data || !thumb) return;
  thumb->SetUnitData(data, support->Unit, CUnitThumbView::EFrameSize::SMALL);
  thumb->gameObject()->SetActive(true);
  if (noCharacter) noCharacter->SetActive(false);
}

void CFriendSelectPage::FillWeapons(Card& card, const FriendUserData& user, FriendSupportClass supportClass) {
  engine::GameObject* display = card.weaponDisplay.Get();
  CTeamSelectPage_UnitItem_WeaponDeck* deck = card.weaponDeck.Get();
  // A card filled again shows no weapon and no skill level of the player it showed before.
  if (deck) deck->Show(false, false);
  for (engine::Text* t : {card.unitActive.Get(), card.unitPassive.Get(), card.unitProperty.Get()})
    if (t) t->text("0");
  auto support = user.GetSupportUnit(static_cast<int32_t>(supportClass));
  if (!support || !support->Unit || support->Unit->UnitId.empty()) {
    if (display) display->SetActive(false);
    return;
  }
  const CUnitLevel level = support->Unit->GetLevel();
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(support->Unit->UnitId, support->Unit.get(), &level, true, false);
  if (!data) return;
  if (engine::Text* t = card.unitActive.Get()) t->text(std::to_string(level.m_SkillLevel));
  if (engine::Text* t = card.unitPassive.Get()) t->text(std::to_string(level.m_Passive1Level));
  if (engine::Text* t = card.unitProperty.Get()) t->text(std::to_string(level.m_Passive2Level));
  if (display) display->SetActive(true);
  if (!deck) return;
  engine::Ref<CFriendSelectPage> self(this);
  deck->SetWeaponList(std::make_shared<CB_UnitObject>(data), OrderSupportWeapons(support->Weapons),
                      [self](engine::GameObject* anchor, std::shared_ptr<CB_ActionData> action, EWeaponQuality quality) {
                        if (CFriendSelectPage* page = self.Get()) page->ShowWeaponDescription(anchor, std::move(action), quality);
                      });
  deck->Show(true, false);
}

std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> CFriendSelectPage::OrderSupportWeapons(
    std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> weapons) {
  weapons.erase(std::remove(weapons.begin(), weapons.end(), nullptr), weapons.end());
  struct Keyed {
    std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon> weapon;
    bool known;
    int32_t rarity;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(weapons.size());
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
  CWeaponDescription* popup = _WeaponDescription.Get();
  if (!popup) return;
  engine::Transform* t = popup->transform();
  if (_weaponDescriptionTween) _weaponDescriptionTween->Kill();
  if (!anchor || !actionData) {
    _weaponDescriptionTween = engine::DOScale(t, engine::Vector3(0, 0, 0), 0.1f);
    _weaponDescriptionAnchor = engine::Ref<engine::GameObject>();
    return;
  }
  popup->SetWeapon(actionData, quality);
  popup->gameObject()->SetActive(true);
  t->localScale(engine::Vector3(0.95f, 0.95f, 0.95f));
  _weaponDescriptionTween = engine::DOScale(t, engine::Vector3(1, 1, 1), 0.1f);
  _weaponDescriptionAnchor = engine::Ref<engine::GameObject>(anchor);
  // The tooltip stands over every card: it stays on the lobby's canvas, which draws it, as the
  // panel's last child.
  if (engine::Transform* trs = _weaponDescriptionTrs.Get()) trs->SetAsLastSibling();
  PlaceWeaponDescription();
}

engine::Vector2 CFriendSelectPage::WeaponDescriptionPlace(engine::Vector2 anchor, float halfHeight) {
  const float side = anchor.x < 0.0f ? 1.0f : -1.0f;
  const float x = anchor.x + side * kWeaponDescriptionOffsetX;
  float y = anchor.y + side * kWeaponDescriptionOffsetY;
  y = std::min(y, halfHeight + kWeaponDescriptionMaxYAdj);
  y = std::max(y, kWeaponDescriptionMinYAdj - halfHeight);
  return {x, y};
}

void CFriendSelectPage::LateUpdate() { PlaceWeaponDescription(); }

void CFriendSelectPage::PlaceWeaponDescription() {
  engine::GameObject* anchor = _weaponDescriptionAnchor.Get();
  engine::Transform* trs = _weaponDescriptionTrs.Get();
  if (!anchor || !trs) return;
  // The lobby has no camera of its own for its canvas: the screen is the lobby canvas, measured
  // from its centre in its own units.
  engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
  engine::Transform* space = canvas ? canvas->transform() : transform();
  auto* rect = dynamic_cast<engine::RectTransform*>(space);
  if (!rect) return;
  const engine::Rect r = rect->rect();
  const engine::Vector2 centre = r.center();
  const engine::Vector3 local = space->InverseTransformPoint(anchor->transform()->position());
  const engine::Vector2 placed = WeaponDescriptionPlace({local.x - centre.x, local.y - centre.y}, r.height / 2.0f);
  trs->position(space->TransformPoint(engine::Vector3(placed.x + centre.x, placed.y + centre.y, 0.0f)));
}

int32_t CFriendSelectPage::FriendEntryOfCard(int32_t card) const {
  return friendPage_ * static_cast<int32_t>(friendCards_.size()) + card;
}

int32_t CFriendSelectPage::RequestEntryOfCard(int32_t card) const {
  return requestPage_ * static_cast<int32_t>(requestCards_.size()) + card;
}

void CFriendSelectPage::TurnFriendPage(int32_t delta) {
  friendPage_ += delta;
  RedrawManagement();
}

void CFriendSelectPage::TurnRequestPage(int32_t delta) {
  requestPage_ += delta;
  RedrawManagement();
}
