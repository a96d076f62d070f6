/*
 * Lists the titles the player holds and remembers a choice until the page is left. Go copies the
 * worn title into both initialTitleId and currentTitleId, builds the item models and registers a
 * page change callback with the lobby. Pressing an item goes through the model's Owner to
 * ChooseTitle, which changes currentTitleId and the marks in view but sends nothing. When the
 * lobby moves to an address outside this page, OnLeavePage compares the two ids and starts one
 * request if they differ. List items are pooled copies, so each one looks up its own widgets
 * before it is filled.
 */
#include "lobby/social/profile/CL_PlayerInfoPage_TitleSelect.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/pages/ScrollListBinding.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(CL_PlayerInfoPage_TitleItem);
CLIENT_REGISTER_COMPONENT(CL_PlayerInfoPage_TitleSelect);
CLIENT_REGISTER_COMPONENT(CL_PlayerInfoPage_TitleScrollView);

void CL_PlayerInfoPage_TitleItem::Bind() {
  engine::GameObject* go = gameObject();
  // Awake and OnSetData both call this, and boundTo_ lets the work happen once per game object. In
  // a copy boundTo_ still names the original's object, so the comparison fails and the copy binds
  // itself.
  if (!go || boundTo_ == go) return;
  // A copy starts with the original's widgets and none of its handlers: it finds its own.
  if (IUI_Button* old = SelectButton.Get(); old && subscription_ && boundTo_) old->OnPressed.Remove(subscription_);
  boundTo_ = go;
  subscription_ = 0;
  engine::Transform* t = transform();
  engine::Transform* description = t->Find("Description");
  Description = engine::Ref<engine::Text>(description ? description->gameObject()->GetComponent<engine::Text>() : nullptr);
  // Emptied first, or a copy would keep the original's plate in the list and write its title there
  // as well.
  PlayerTitles.clear();
  if (engine::Transform* plate = t->Find("Plate"))
    if (CPlayerTitle* title = plate->gameObject()->GetComponent<CPlayerTitle>()) PlayerTitles.emplace_back(title);
  engine::Transform* selected = t->Find("Selected");
  SelectedMarker = engine::Ref<engine::GameObject>(selected ? selected->gameObject() : nullptr);
  SelectButton = engine::Ref<IUI_Button>(go->GetComponent<IUI_Button>());
  engine::Ref<CL_PlayerInfoPage_TitleItem> self(this);
  if (IUI_Button* b = SelectButton.Get())
    subscription_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_PlayerInfoPage_TitleItem* item = self.Get()) item->Select();
    });
}

void CL_PlayerInfoPage_TitleItem::Awake() { Bind(); }

void CL_PlayerInfoPage_TitleItem::OnDestroy() {
  // An item that was never bound to its own object may still refer to another item's button, so it
  // must leave that button's handlers alone.
  if (boundTo_ != gameObject()) return;
  if (IUI_Button* b = SelectButton.Get(); b && subscription_) b->OnPressed.Remove(subscription_);
}

void CL_PlayerInfoPage_TitleItem::OnSetData(const std::shared_ptr<TitleItemData>& data, int32_t) {
  // Data may arrive before Awake has run; binding first keeps the text and the title from landing
  // in the widgets of the item this one was copied from.
  Bind();
  _data = data;
  // Without a model the widgets keep what they showed, and Select does nothing because _data is
  // null.
  if (!data) return;
  for (auto& t : PlayerTitles)
    if (CPlayerTitle* view = t.Get()) view->SetTitle(data->TitleData);
  if (engine::Text* d = Description.Get()) d->text(data->TitleData.TitleDesc());
  const CL_PlayerInfoPage_TitleSelect* owner = data->Owner.Get();
  // The mark is worked out from the owner's current choice on each fill, so a reused item does not
  // carry over the mark of the title it showed before.
  SetSelectedIndicator(owner && !owner->CurrentTitleId().empty() && owner->CurrentTitleId() == data->TitleData.TitleId);
}

void CL_PlayerInfoPage_TitleItem::SetSelectedIndicator(bool selected) {
  if (engine::GameObject* marker = SelectedMarker.Get()) marker->SetActive(selected);
}

void CL_PlayerInfoPage_TitleItem::Select() {
  // Nothing is sent yet: the page sends its choice when the player leaves it.
  if (!_data) return;
  if (CL_PlayerInfoPage_TitleSelect* owner = _data->Owner.Get()) owner->ChooseTitle(_data->TitleData.TitleId);
}

std::vector<std::string> CL_PlayerInfoPage_TitleSelect::HeldTitleIds() {
  std::vector<std::string> out;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return out;
  using EItemType = CPlayerInfo::CInventory::EItemType;
  using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
  // Walking the item table rather than the inventory gives the list its fixed order; null rows are
  // skipped.
  for (const auto& row : CDatabase::Item().GetAllData())
    if (row && row->m_type == "Title" && player->Inventory()->ItemCount(row->m_id, EItemType::item, EInventoryType::REGULAR) > 0)
      out.push_back(row->m_id);
  return out;
}

void CL_PlayerInfoPage_TitleSelect::Awake() {
  if (CL_PlayerInfoPage_TitleScrollView* view = titleScrollView.Get()) {
    BindToParentViewport<CL_PlayerInfoPage_TitleItem>(*view);
    view->SpacingY = 30.0f;
    // The content grows with the titles, so that every one can be scrolled to.
    view->verticalFit(CUI_ScrollViewLayoutBase::FitMode::PreferredSize);
  }
  engine::Ref<CL_PlayerInfoPage_TitleSelect> self(this);
  if (IUI_Button* b = ExitBtn.Get())
    exitSubscription_ = b->OnPressed.Add([](IUI_Button*) {
      // Going back is enough to save: the page change it causes reaches OnLeavePage, which sends
      // the choice.
      if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
    });
}

void CL_PlayerInfoPage_TitleSelect::OnDestroy() {
  if (IUI_Button* b = ExitBtn.Get(); b && exitSubscription_) b->OnPressed.Remove(exitSubscription_);
  Unregister();
}

void CL_PlayerInfoPage_TitleSelect::Show(bool show, bool) {
  _show = show;
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
}

void CL_PlayerInfoPage_TitleSelect::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Both ids start equal, so leaving without a choice, or after choosing the worn title again,
  // sends nothing. They must be set before SetData, because items read currentTitleId to place
  // their mark.
  initialTitleId = currentTitleId = player ? player->AccountInfo()->Title.TitleId : std::string();
  Show(true, PageCson()->GetBoolean("Animated", false));
  SetData();
  // A callback left from an earlier opening is removed first; with two registered, one departure
  // could send the same title twice.
  Unregister();
  engine::Ref<CL_PlayerInfoPage_TitleSelect> self(this);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    _leaveHandle = lobby->AddPostPageChangeCallback([self](const std::string& target, const std::shared_ptr<CSON>& c) {
      if (CL_PlayerInfoPage_TitleSelect* p = self.Get()) p->OnLeavePage(target, c);
    });
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.PlayerInfo.ChooseTitle"});
  }
}

void CL_PlayerInfoPage_TitleSelect::SetData() {
  _items.clear();
  for (const std::string& id : HeldTitleIds())
    _items.push_back(std::make_shared<CL_PlayerInfoPage_TitleItemData>(CPlayerInfo::CTitleData::FromTitleId(id),
                                                                       engine::Ref<CL_PlayerInfoPage_TitleSelect>(this)));
  if (CL_PlayerInfoPage_TitleScrollView* view = titleScrollView.Get()) view->SetData(_items);
}

void CL_PlayerInfoPage_TitleSelect::ChooseTitle(const std::string& titleId) {
  currentTitleId = titleId;
  // The items in view move the mark; an item scrolled in later places it from its model.
  if (CL_PlayerInfoPage_TitleScrollView* view = titleScrollView.Get())
    for (const auto& ref : view->ScrollViewItems())
      if (auto* item = dynamic_cast<CL_PlayerInfoPage_TitleItem*>(ref.Get()); item && item->Data())
        item->SetSelectedIndicator(item->Data()->TitleData.TitleId == titleId);
}

void CL_PlayerInfoPage_TitleSelect::Unregister() {
  // Safe to call repeatedly: the handle is cleared below, so a second call from OnDestroy or Go
  // has nothing to remove.
  if (!_leaveHandle) return;
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePostPageChangeCallback(*_leaveHandle);
  _leaveHandle.reset();
}

void CL_PlayerInfoPage_TitleSelect::OnLeavePage(const std::string& targetUrl, const std::shared_ptr<CSON>&) {
  static constexpr std::string_view kSelf = "/TitleSelect";
  // Changes that stay on this page are ignored. "Lobby/PlayerInfo/TitleSelect" has 28 characters
  // and the suffix 12, so the comparison starts at 16 and matches; "Lobby/PlayerInfo" does not
  // match and counts as leaving. The length test comes first because the unsigned subtraction
  // would wrap for a shorter address.
  if (targetUrl.size() >= kSelf.size() && targetUrl.compare(targetUrl.size() - kSelf.size(), kSelf.size(), kSelf) == 0) return;
  if (currentTitleId != initialTitleId)
    if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
      global->StartCoroutine(ModifyUser(currentTitleId, modifiedCallback));
  Unregister();
  _show = false;
}

engine::IEnumerator CL_PlayerInfoPage_TitleSelect::ModifyUser(std::string titleId, std::function<void(bool)> callback) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto request = server->User()->API_Modify();
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(request->Request("", "", titleId, ""));
  co_yield running;
  // Fetched again because the UI may have changed during the wait for the server.
  ui = CGlobalManager::UIUtility();
  if (request->isError() && ui) ui->MessageBoxErrorCode(request->err);
  // Runs only when the request succeeded; after an error the callback is not called at all. The
  // account record is not written here.
  if (!request->isError() && callback) callback(true);
  if (ui) ui->DismissLoadingBox(box);
}
