/*
 * Looks a player up by a typed id and shows him on a friend card, or a not-found notice. Widgets
 * are found once by child name, and the Go button starts the search as a coroutine on the global
 * manager, so the search checks that this component still exists before touching it after its
 * waits. The id found is kept in friendId, which the card's request callback, the dimming check
 * and the reset share. A press on the card's request button passes that id to OnAddFriend, and the
 * owning page's friend and request entries decide whether the button is dimmed.
 */
#include "lobby/social/friends/CFriendSelectPage_SearchPlayer.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/social/friends/CFriendSelectPage.h"
#include "lobby/social/friends/CFriendSelectPage_FriendItem.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUserList.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "data/CLocalizationManager.h"
#include "engine/app/Clipboard.h"

CLIENT_REGISTER_COMPONENT(CFriendSelectPage_SearchPlayer);

void CFriendSelectPage_SearchPlayer::Awake() { Bind(); }

// Runs its body once, from Awake or from Reset, whichever comes first, so the handlers are not
// added twice. A child missing from the template leaves its reference empty, and the other methods
// test for that.
void CFriendSelectPage_SearchPlayer::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (engine::Transform* t = root->Find("Own")) PlayerId = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
  if (engine::Transform* t = root->Find("Bar")) {
    engine::InputField* field = t->gameObject()->GetComponent<engine::InputField>();
    // A template may carry only a plain object for the bar; the field is then added here so that
    // SearchCor has a text to read.
    if (!field) field = t->gameObject()->AddComponent<engine::InputField>();
    SearchBar = engine::Ref<engine::InputField>(field);
  }
  if (engine::Transform* t = root->Find("Result"))
    PlayerResult = engine::Ref<CFriendSelectPage_FriendItem>(t->gameObject()->GetComponent<CFriendSelectPage_FriendItem>());
  if (engine::Transform* t = root->Find("NotFound")) PlayerNotFound = engine::Ref<engine::GameObject>(t->gameObject());
  engine::Ref<CFriendSelectPage_SearchPlayer> self(this);
  if (root->Find("Copy")) {
    CUI_UGUIButton* b = TemplateViews::On<CUI_UGUIButton>(root, "Copy");
    CopyBtn = engine::Ref<CUI_UGUIButton>(b);
    // The handle is kept beside its button because OnDestroy needs both to remove the handler.
    subscriptions_.emplace_back(CopyBtn, b->OnPressed.Add([](IUI_Button*) {
      CPlayerInfo* player = CGlobalManager::PlayerInfo();
      if (!player || !player->AccountInfo()) return;
      engine::Clipboard::SetText(player->AccountInfo()->PlayerId);
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(CLocalizationManager::GetString("Lobby.Friend.Mess_IdCopied"));
    }));
  }
  if (root->Find("Go")) {
    CUI_UGUIButton* b = TemplateViews::On<CUI_UGUIButton>(root, "Go");
    SearchBtn = engine::Ref<CUI_UGUIButton>(b);
    subscriptions_.emplace_back(SearchBtn, b->OnPressed.Add([self](IUI_Button*) {
      if (self)
        if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(self->SearchCor());
    }));
  }
}

void CFriendSelectPage_SearchPlayer::Start() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // The label carries a prefix that the copy button leaves out: for id 1002 it reads "ID: 1002"
  // while the clipboard gets "1002".
  if (engine::Text* t = PlayerId.Get(); t && player && player->AccountInfo()) t->text("ID: " + player->AccountInfo()->PlayerId);
}

void CFriendSelectPage_SearchPlayer::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (CUI_UGUIButton* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}

// Binds first because it can be called before Awake. With friendId emptied, a request press does
// nothing until a search finds someone again.
void CFriendSelectPage_SearchPlayer::Reset() {
  Bind();
  if (CFriendSelectPage_FriendItem* card = PlayerResult.Get()) card->gameObject()->SetActive(false);
  if (engine::GameObject* go = PlayerNotFound.Get()) go->SetActive(false);
  if (engine::InputField* bar = SearchBar.Get()) bar->text("");
  friendId.clear();
}

// Clicks the card's own button, so the request takes the same path through OnRequestBtn to
// OnAddFriend as a player's press.
void CFriendSelectPage_SearchPlayer::RequestPressed() {
  if (CFriendSelectPage_FriendItem* card = PlayerResult.Get())
    if (IUI_Button* button = card->RequestBtn.Get()) button->SimulateClickOnce();
}

// True for the player's own id, for an entry of type FRIEND, and for an id among the request
// entries whatever its type. A friend entry of another type does not count by itself. Without the
// page only the own id can be recognised.
bool CFriendSelectPage_SearchPlayer::RequestDimmed() const {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (player && player->AccountInfo() && friendId == player->AccountInfo()->PlayerId) return true;
  const CFriendSelectPage* page = cFriendSelectPage.Get();
  if (!page) return false;
  const auto& friends = page->FriendEntries();
  const auto& requests = page->RequestEntries();
  return std::any_of(friends.begin(), friends.end(),
                     [&](const auto& e) { return e.UserId == friendId && e.FriendType == CPlayerInfo::CFriendList::EFriendType::FRIEND; }) ||
         std::any_of(requests.begin(), requests.end(), [&](const auto& e) { return e.UserId == friendId; });
}

engine::IEnumerator CFriendSelectPage_SearchPlayer::SearchCor() {
  engine::Ref<CFriendSelectPage_SearchPlayer> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  const std::string id = SearchBar ? SearchBar->text() : std::string();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (id.empty() || !player) {
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    co_return;
  }
  // A text that is no player id finds nobody, without an error box.
  const bool plainId = id.size() <= 18 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Starting as true for a text such as "12a4" lets the wait below pass at once with no user,
  // which leads to the not-found notice. The limit of 18 digits keeps an accepted id within a
  // signed 64-bit integer.
  auto answered = std::make_shared<bool>(!plainId);
  // Both results live on the heap and are shared with the callback, so a late reply still writes
  // to valid memory.
  auto found = std::make_shared<std::shared_ptr<FriendUserData>>();
  if (plainId)
    player->UserList()->GetUser(id, [answered, found](const std::string&, const std::shared_ptr<FriendUserData>& user) {
      *found = user;
      *answered = true;
    }, true);
  while (!*answered) co_yield nullptr;
  // The game server is asked for the same id once more, whatever the cache answered: the search
  // shows what the cache gave, and neither this reply nor its failure changes that.
  if (CGameServer* server = CGlobalManager::GameServer()) {
    // The local keeps the request object alive while the coroutine is suspended on it.
    std::shared_ptr<CGameServer::CUser::CAPI_GetUser> again = server->User()->API_GetUser();
    co_yield CB_Coroutine::StartNewCoroutine(again->Request(std::vector<std::string>(1, id)));
  }
  if (self) {
    const std::shared_ptr<FriendUserData>& user = *found;
    const bool shown = user && user->AccountInfo;
    if (shown) {
      // Must be set before RequestDimmed is called below, which compares this id and not the
      // card's user.
      self->friendId = user->AccountInfo->PlayerId;
      // The card shows the request button alone; a hold on its unit opens the unit's details.
      auto callbacks = std::make_shared<CFriendSelectPage_FriendListParam>();
      // The id is read at the time of the press, not captured, so a press after Reset sends
      // nothing.
      callbacks->OnRequestBtn = [self](const std::shared_ptr<FriendUserData>&) {
        if (CFriendSelectPage_SearchPlayer* s = self.Get(); s && !s->friendId.empty() && s->OnAddFriend) s->OnAddFriend(s->friendId);
      };
      callbacks->OnHoldUnitDetailsBtn = [self](const std::shared_ptr<FriendUserData>& found) {
        if (CFriendSelectPage_SearchPlayer* s = self.Get(); s && s->OnHoldUnitDetailsBtn) s->OnHoldUnitDetailsBtn(found);
      };
      // Source and support class keep their defaults, Friend and Any, so a guildmate found here
      // gets no guild background.
      auto model = std::make_shared<CFriendSelectPage_FriendItemData>();
      model->friendData = user;
      model->param = std::move(callbacks);
      if (CFriendSelectPage_FriendItem* card = self->PlayerResult.Get()) {
        card->OnSetData(model, 0);
        if (engine::GameObject* dim = card->RequestBtnDim.Get()) dim->SetActive(self->RequestDimmed());
      }
    }
    // Card and notice are always switched to opposite states; a user without account info counts
    // as not found.
    if (CFriendSelectPage_FriendItem* card = self->PlayerResult.Get()) card->gameObject()->SetActive(shown);
    if (engine::GameObject* go = self->PlayerNotFound.Get()) go->SetActive(!shown);
  }
  // The utility is fetched again because frames may have passed since the start, and the box is
  // dismissed even when this component is gone.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
}
