/*
 * Runs the mailbox page: Awake binds the widgets and their presses, Go and Show open it, and a
 * coroutine fetches the mails from the game server. Data flows from the fetch through the data
 * source into _messages, then through the current filter into _filteredMessages, which feeds the
 * list and the take-all button. A take sends ids, shows what was received and then forces a new
 * fetch, so the list follows the server's answer and not local edits. The coroutines are static
 * and hold the page by Ref, because it can be destroyed while they wait.
 */
#include "lobby/pages/CL_MessagePage.h"

#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/pages/DefaultMessageDataSource.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Mailbox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_MessagePage);

engine::IEnumerator CL_MessagePage::PreSetUp() { co_return; }

engine::IEnumerator CL_MessagePage::SetUp() { co_return; }

// Buttons and tab group already set keep their references; the missing ones are looked up by name
// under the page's root.
void CL_MessagePage::Awake() {
  engine::Transform* root = transform();
  if (!GetAllButton) GetAllButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "GetAll"));
  TemplateViews::BindObject(GetAllDisabled, root, "GetAllDisabled");
  if (!Block) Block = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Block"));
  if (!Exit) Exit = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Exit"));
  TemplateViews::Bind(MessageList, root, "List");
  TemplateViews::BindObject(NoMessageIndicator, root, "NoMessage");
  TemplateViews::Bind(MessageCountText, root, "Frame/Count");
  if (!Tab) {
    Tab = engine::Ref<CUI_Tab>(TemplateViews::On<CUI_Tab>(root, "Tab"));
    // The order of the names fixes the tab indices, which the tab handler casts to MessageFilter:
    // 0 is NotCollected, 1 is Collected.
    if (CUI_Tab* tab = Tab.Get(); tab && tab->Tabs.empty())
      for (const char* name : {"Tab/NotCollected", "Tab/Collected"})
        if (CUI_TabButton* b = TemplateViews::On<CUI_TabButton>(root, name)) tab->Tabs.emplace_back(b);
    // The group was made here, after the template: bind its buttons now rather than at its start.
    if (CUI_Tab* tab = Tab.Get()) tab->ReInit(0);
  }
  if (CL_MessageList* list = MessageList.Get()) list->Page = engine::Ref<CL_MessagePage>(this);

  auto back = [](IUI_Button*) {
    if (CLobbyManager* manager = CLobbyManager::Instance()) manager->UrlBack();
  };
  if (IUI_Button* b = Block.Get()) blockSubscription_ = b->OnPressed.Add(back);
  if (IUI_Button* b = Exit.Get()) exitSubscription_ = b->OnPressed.Add(back);
  // Reads _filteredMessages at press time, so it takes from whatever tab is open then. It captures
  // this, so OnDestroy has to remove it.
  if (IUI_Button* b = GetAllButton.Get())
    getAllSubscription_ = b->OnPressed.Add([this](IUI_Button*) { SubmitMessages(_filteredMessages); });
  if (CUI_Tab* tab = Tab.Get())
    tabSubscription_ = tab->onTabChanged.Add([this](CUI_Tab*, int32_t index) {
      if (CL_MessageList* list = MessageList.Get()) list->ScrollBackToTop();
      // Any other index has no MessageFilter value: it is logged, and the filter and the rows stay
      // as they were.
      if (index != 0 && index != 1) {
        CLog::L(CLog::LogLevel::Error, "Unhandled message filter tab! messageFilter=" + std::to_string(index), "MailBox");
        return false;
      }
      UpdateMessageList(static_cast<MessageFilter>(index));
      return true;
    });
}

void CL_MessagePage::OnDestroy() {
  if (IUI_Button* b = Block.Get()) b->OnPressed.Remove(blockSubscription_);
  if (IUI_Button* b = Exit.Get()) b->OnPressed.Remove(exitSubscription_);
  if (IUI_Button* b = GetAllButton.Get()) b->OnPressed.Remove(getAllSubscription_);
  if (CUI_Tab* tab = Tab.Get()) tab->onTabChanged.Remove(tabSubscription_);
}

void CL_MessagePage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  URLParam param;
  if (cson) CSON::ToObject(*cson, param);
  Show(true, param.Animated);
}

void CL_MessagePage::Show(bool show, bool animated) {
  // Active first even for a hide, so that a transition has a live object to play on; without one,
  // the flag is applied at once.
  gameObject()->SetActive(true);
  if (CUI_Transition* t = Transition.Get()) t->Show(show, animated);
  else gameObject()->SetActive(show);
  if (show) {
    if (CUI_Tab* tab = Tab.Get()) tab->SetTab(0);
    // Draws the mails already held, so a reopened page has content before any fetch. Before the
    // first refresh there are none and this does nothing.
    UpdateMessageList(MessageFilter::NotCollected);
    if (CL_MessageList* list = MessageList.Get()) list->ScrollBackToTop();
    StartFetch(false);
  } else if (CLobbyManager* manager = CLobbyManager::Instance()) {
    if (CL_TopMenu* top = manager->TopMenu.Get()) top->UpdateMailBoxBubble();
  }
}

void CL_MessagePage::StartFetch(bool force) {
  // On the page manager, which stays active while the page may be hidden; the task holds the page
  // weakly and ends when the page is gone.
  engine::Ref<CL_MessagePage> self(this);
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->StartCoroutine(DelayUpdateMessageList(self, force));
  else if (gameObject()->activeInHierarchy()) StartCoroutine(DelayUpdateMessageList(self, force));
}

engine::IEnumerator CL_MessagePage::DelayUpdateMessageList(engine::Ref<CL_MessagePage> page, bool forceFetch) {
  co_yield nullptr;
  if (!page) co_return;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // With the last fetch at 100 s, an opening at 103 s ends here and one at 105 s fetches. The
  // starting value of minus infinity lets the first opening through.
  if (!forceFetch && now - page->_lastFetchTime < kFetchInterval) co_return;
  // Stamped before the request goes out, so a fetch that fails also starts the interval.
  page->_lastFetchTime = now;
  ++page->fetchCount_;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box;
  if (ui) box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  if (CGameServer* server = CGlobalManager::GameServer()) {
    auto fetch = server->Mailbox()->API_Fetch();
    // The fetch runs on the global manager, so it ends even when the page goes away meanwhile.
    if (CGlobalManager* global = CGlobalManager::Instance()) co_yield global->StartCoroutine(fetch->Request());
  }
  // Looked up again, because the pointer taken before the wait may no longer be valid.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  // A failed fetch shows the mails as they were.
  if (page) page->RefreshMessageData();
}

void CL_MessagePage::RefreshMessageData() {
  if (!_messageDataSource) _messageDataSource = std::make_shared<DefaultMessageDataSource>();
  _messages = _messageDataSource->GetMessageData();
  // Keeps the tab the player is on, so a refresh after a take does not jump back to the first one.
  UpdateMessageList(_currentFilter);
}

void CL_MessagePage::UpdateMessageList(MessageFilter filter) {
  if (!_messages) return;
  _currentFilter = filter;
  _filteredMessages.clear();
  if (filter == MessageFilter::NotCollected) {
    for (const auto& m : *_messages)
      if (!m.IsCollected) _filteredMessages.push_back(m);
  } else {
    // Walks backwards, so the last collected entry of _messages comes first; the other tab keeps
    // the source's order.
    for (auto it = _messages->rbegin(); it != _messages->rend(); ++it)
      if (it->IsCollected) _filteredMessages.push_back(*it);
  }
  // Counted over all messages and not the filtered ones, so the number is the same on both tabs.
  int32_t notCollected = 0;
  for (const auto& m : *_messages) notCollected += m.IsCollected ? 0 : 1;
  if (engine::Text* t = MessageCountText.Get()) t->text(std::to_string(notCollected));
  if (engine::GameObject* go = NoMessageIndicator.Get()) go->SetActive(_filteredMessages.empty());
  UpdateGetAllButton();
  if (CL_MessageList* list = MessageList.Get()) list->SetData(_filteredMessages);
}

void CL_MessagePage::UpdateGetAllButton() {
  bool any = false;
  // One mail that can be taken is enough. The button and its disabled picture are always set to
  // opposite states.
  for (const auto& m : _filteredMessages) any = any || m.AvailableToTake();
  if (IUI_Button* b = GetAllButton.Get()) b->gameObject()->SetActive(any);
  if (engine::GameObject* go = GetAllDisabled.Get()) go->SetActive(!any);
}

std::vector<std::string> CL_MessagePage::IdsToTake(const std::vector<CMessageData>& messages) {
  std::vector<std::string> ids;
  for (const auto& m : messages)
    if (m.AvailableToTake()) ids.push_back(m.Id);
  return ids;
}

void CL_MessagePage::SubmitMessage(const CMessageData& message) { SubmitMessages({message}); }

void CL_MessagePage::SubmitMessages(const std::vector<CMessageData>& messages) {
  std::vector<std::string> ids = IdsToTake(messages);
  // Nothing still valid to take: no request the server would refuse.
  if (ids.empty()) return;
  // Started on the global manager, so a take in progress outlives the page. The ids are moved into
  // the coroutine, which therefore does not depend on _filteredMessages being rebuilt meanwhile.
  if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(Submit(engine::Ref<CL_MessagePage>(this), std::move(ids)));
}

void CL_MessagePage::ShowItemsAcquired(const std::vector<CGameServer::CGeneralServerItem>& items,
                                       std::function<void()> done) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // Submit waits for done, so it must be called here too: with nothing to show, the wait would
  // otherwise not end.
  if (!ui || items.empty()) {
    if (done) done();
    return;
  }
  // The received things play one after the other; the list refreshes once they have been seen.
  ui->ShowItemGetDisplay(items, true, [done](bool) {
    if (done) done();
  });
}

engine::IEnumerator CL_MessagePage::Submit(engine::Ref<CL_MessagePage> page, std::vector<std::string> ids) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box;
  if (ui) box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto collect = server->Mailbox()->API_Collect();
  co_yield server->StartCoroutine(collect->Request(std::move(ids)));
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (collect->err.empty()) {
    // Shared between this coroutine and the callback, so the flag stays valid for whichever of
    // them lives longer.
    auto shown = std::make_shared<bool>(false);
    std::vector<CGameServer::CGeneralServerItem> added;
    if (collect->Respond) added = collect->Respond->itemAdded;
    auto done = [shown] { *shown = true; };
    ShowItemsAcquired(added, done);
    while (!*shown) co_yield nullptr;
    // Forced, since a take usually follows the opening fetch by less than kFetchInterval and would
    // otherwise leave the old list on screen.
    if (page) page->StartFetch(true);
  } else {
    CLog::L(CLog::LogLevel::Error, collect->err, "MailBox");
    if ((ui = CGlobalManager::UIUtility())) ui->MessageBoxErrorCode(collect->err);
  }
}
