/*
 * Runs the lobby's event hub: a button for each open event page and the view of the chosen one,
 * loaded from its prefab when first needed. RefreshData takes the pages from CGameEventManager,
 * rebuilds the buttons and picks a page; SetActiveEventPage then shows a view that is set up or
 * starts SetUpAndShow for it. Two maps keyed by page id carry the state: one holds the views, the
 * other which of them were set up since the last refresh. Waits can outlast the hub, so it is
 * looked up again through its Ref after them.
 */
#include "lobby/events/CL_EventPage.h"

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/pages/ScrollListBinding.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_EventPage);

engine::IEnumerator CL_EventPage::PreSetUp() { co_return; }

void CL_EventPage::BindViews() {
  EventButtonList* list = _eventButtonList.Get();
  if (!list) return;
  BindToParentViewport<EventButtonListItem>(*list);
}

void CL_EventPage::Start() {
  // The stored subscription guards against adding the handler twice. The handler captures nothing
  // and looks the lobby up when pressed.
  if (IUI_Button* exit = Exit.Get(); exit && !exitSubscription_)
    exitSubscription_ = exit->OnPressed.Add([](IUI_Button*) {
      if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
    });
}

void CL_EventPage::OnDestroy() {
  if (IUI_Button* exit = Exit.Get(); exit && exitSubscription_) exit->OnPressed.Remove(exitSubscription_);
}

engine::IEnumerator CL_EventPage::SetUp() {
  BindViews();
  // The button pool is sized before the refresh hands the list its data. The empty id then lets
  // the refresh choose the page itself.
  if (EventButtonList* list = _eventButtonList.Get()) co_yield list->ResizeItemPoolAsync(list->MinimumPoolSize);
  engine::IEnumerator refresh = RefreshData("");
  co_yield std::move(refresh);
  InitAllPages();
}

void CL_EventPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  BindViews();
  _animated = _PageCson->GetBoolean("Animated", false);
  Show(true, _animated);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(std::vector<std::string>{"Lobby", "Event", "Event"});
      top->Show(true, _animated);
    }
  // The first part of the url names the page: "spring/shop" gives "spring", and a url without a
  // slash is taken whole. An empty url gives an empty id, and the refresh then picks the page.
  const std::string eventId = url.substr(0, url.find('/'));
  // Go does not wait for this, so the hub is already showing while the events are being fetched.
  StartCoroutine(RefreshData(eventId));
}

void CL_EventPage::Show(bool show, bool animated) {
  // With its transition the hub stays active while hidden: the transition fades it out and stops
  // its input. A layout without one switches the hub off instead.
  CUI_Transition* transition = _transition.Get();
  gameObject()->SetActive(show || transition);
  if (transition) transition->Show(show, animated);
  // Showing ends here, as the refresh decides which page view appears. Hiding goes on to hide the
  // views that are set up and to update the top menu's event bubble.
  if (show) return;
  for (const auto& [id, done] : _pageSetupDictionary)
    if (done)
      if (EventPageView* view = ViewOf(id)) view->Show(false, false);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->UpdateEventBubble();
}

// Null means either an unknown id or an entry whose view is not loaded yet. The lookup uses find,
// so asking adds no entry.
EventPageView* CL_EventPage::ViewOf(const std::string& eventId) const {
  auto found = _eventPageViewMap.find(eventId);
  return found == _eventPageViewMap.end() ? nullptr : found->second.Get();
}

// The list is kept even when the layout has no button list, because the page selection reads it.
// SelectPage passes _viewData itself; taking the parameter by value copies it first, so the move
// does not empty its own source.
void CL_EventPage::SetData(std::vector<std::shared_ptr<EventButtonListModel>> list) {
  _viewData = std::move(list);
  if (EventButtonList* buttons = _eventButtonList.Get()) buttons->SetData(_viewData);
}

// The id is taken by value because the coroutine goes on after its caller has returned; a
// reference to Go's local string would dangle.
engine::IEnumerator CL_EventPage::RefreshData(std::string eventId) {
  engine::Ref<CL_EventPage> self(this);
  CGameEventManager* manager = CGlobalManager::GameEvent();
  if (manager) {
    engine::IEnumerator refresh = manager->RefreshData();
    co_yield std::move(refresh);
  }
  if (!self) co_return;
  _eventInfos = manager ? manager->GetEventPageEvents() : std::vector<std::shared_ptr<EventPageEvent>>{};
  std::vector<std::shared_ptr<EventButtonListModel>> models;
  bool first = true;
  for (const auto& event : _eventInfos) {
    if (!event || !event->IsActive()) continue;
    auto model = std::make_shared<EventButtonListModel>();
    model->Id = event->id;
    model->SpriteId = event->spriteId;
    model->EventPageEvent = event;
    // An earlier choice stays marked. Without one the mark falls on the first page that gets a
    // button, since closed pages are skipped before `first` is cleared; RefreshAllPagesLazy shows
    // that same page.
    model->Selected = _selectedEventPageEvent ? _selectedEventPageEvent->id == event->id : first;
    first = false;
    std::weak_ptr<EventPageEvent> weakEvent = event;
    // The handler keeps neither the hub nor the page alive, so a press that comes after either is
    // gone does nothing. Presses during a load are dropped, not queued.
    model->OnSelectedPage = [self, weakEvent] {
      CL_EventPage* hub = self.Get();
      auto chosen = weakEvent.lock();
      if (hub && chosen && !hub->_settingUp) hub->SelectPage(chosen);
    };
    models.push_back(std::move(model));
  }
  SetData(std::move(models));
  // An event that opened since the hub's set-up gets its entry too, so its button shows its page.
  for (const auto& model : _viewData) _eventPageViewMap.try_emplace(model->Id);
  // SetActiveEventPage walks the view map's entries, so the new pages' entries must exist before
  // this call.
  RefreshAllPagesLazy(eventId);
  // With a target id the call above shows no page, so the page is chosen here. An id that no page
  // has leaves the selection as it was.
  if (!eventId.empty())
    for (const auto& event : _eventInfos)
      if (event && event->id == eventId) {
        SelectPage(event);
        break;
      }
}

void CL_EventPage::SelectPage(const std::shared_ptr<EventPageEvent>& event) {
  if (!event) return;
  for (const auto& model : _viewData) {
    model->Selected = model->Id == event->id;
    if (model->Selected) _selectedEventPageEvent = model->EventPageEvent;
  }
  // The marks were changed inside the shared models, so the list is handed over again for the
  // buttons to take them up.
  SetData(_viewData);
  SetActiveEventPage(event);
}

void CL_EventPage::SetActiveEventPage(const std::shared_ptr<EventPageEvent>& event) {
  if (!event) return;
  // The loop walks a copy because a SetUpAndShow started inside it can write to the map.
  const auto entries = _eventPageViewMap;
  for (const auto& [id, view] : entries) {
    // An id missing from the dictionary is added as false, so a page not heard of since the last
    // refresh counts as not set up.
    const bool setUp = _pageSetupDictionary[id];
    if (id == event->id) {
      _selectedPage = view;
      _selectedEventPageEvent = event;
      if (setUp) {
        if (EventPageView* v = view.Get()) v->Show(true, true);
      } else if (CGlobalManager::IsInstanceExist()) {
        // The set-up runs on the global manager and can therefore outlive the hub, which is why it
        // gets the hub as a Ref.
        CGlobalManager::Instance()->StartCoroutine(SetUpAndShow(engine::Ref<CL_EventPage>(this), view, event));
      }
    } else if (setUp) {
      if (EventPageView* v = view.Get()) v->Show(false, false);
    }
  }
}

void CL_EventPage::RefreshAllPagesLazy(const std::string& targetEventId) {
  for (const auto& [id, done] : _pageSetupDictionary)
    if (done && id != targetEventId)
      if (EventPageView* view = ViewOf(id)) view->Show(false, false);
  // Clearing the flags makes each page set itself up again when next shown, but the loaded views
  // stay in their map, so the prefab is not loaded again. A target's view is left visible above,
  // as the caller selects it next.
  _pageSetupDictionary.clear();
  if (!targetEventId.empty()) return;
  std::shared_ptr<EventPageEvent> show;
  if (_selectedEventPageEvent && _selectedEventPageEvent->IsActive()) show = _selectedEventPageEvent;
  else if (!_viewData.empty()) show = _viewData.front()->EventPageEvent;
  // With no open page there is nothing to show, and the null is ignored.
  SetActiveEventPage(show);
}

void CL_EventPage::InitAllPages() {
  // This assigns, so an entry that held a view is emptied, whereas RefreshData's try_emplace
  // leaves existing entries alone.
  for (const auto& model : _viewData) _eventPageViewMap[model->Id] = engine::Ref<EventPageView>();
}

void CL_EventPage::RefreshEventPage(const std::shared_ptr<EventPageEvent>& event) {
  if (!event) return;
  // A page without a loaded view is skipped; it gets its set-up when it is first chosen.
  EventPageView* view = ViewOf(event->id);
  if (view && CGlobalManager::IsInstanceExist()) CGlobalManager::Instance()->StartCoroutine(view->SetUp(this, event));
}

engine::IEnumerator CL_EventPage::SetUpAndShow(engine::Ref<CL_EventPage> hub, engine::Ref<EventPageView> view,
                                               std::shared_ptr<EventPageEvent> event) {
  CL_EventPage* page = hub.Get();
  if (!page || page->_settingUp) co_return;
  // From here on, each way out has to clear this flag and dismiss the box. A flag left set would
  // make the hub ignore button presses and later set-ups.
  page->_settingUp = true;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto dismiss = [](std::optional<int32_t> id) {
    if (CUI_Utility* still = CGlobalManager::UIUtility()) still->DismissLoadingBox(id);
  };
  // A view loaded earlier skips this block and just has its SetUp run again.
  if (!view) {
    std::optional<int32_t> loadBox = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
    engine::IEnumerator load = loader.GetAsset(event->prefabId, false);
    co_yield std::move(load);
    dismiss(loadBox);
    std::shared_ptr<engine::ObjectTemplate> tpl = loader.obj;
    page = hub.Get();
    if (!page || !tpl) {
      CLog::Error("Failed to load page: " + event->prefabId);
      dismiss(box);
      if (page) page->_settingUp = false;
      co_return;
    }
    engine::Transform* root = page->_eventPageRoot ? page->_eventPageRoot.Get() : page->transform();
    co_yield nullptr;
    // The hub may have gone during the wait; `root` belongs to it and is used only if it is still
    // there.
    page = hub.Get();
    engine::GameObject* made = page ? tpl->Instantiate(root) : nullptr;
    EventPageView* component = made ? made->GetComponent<EventPageView>() : nullptr;
    if (!page || !component) {
      CLog::Error("Failed to load page: " + event->prefabId);
      // An object without an EventPageView is destroyed, so no unusable page stays under the hub.
      if (made) engine::Object::Destroy(made);
      dismiss(box);
      if (page) page->_settingUp = false;
      co_return;
    }
    made->name(event->id);
    made->SetActive(true);
    view = engine::Ref<EventPageView>(component);
    // Init and PreSetUp run once per loaded view, before its first SetUp; SetUp runs again after a
    // refresh.
    component->Init(page, event);
    engine::IEnumerator preSetUp = component->PreSetUp(page, event);
    co_yield std::move(preSetUp);
  }
  page = hub.Get();
  if (!page || !view) {
    dismiss(box);
    if (page) page->_settingUp = false;
    co_return;
  }
  // The flag is cleared before the view's own SetUp, so the buttons work again while that runs and
  // another page can be chosen meanwhile.
  page->_settingUp = false;
  page->_eventPageViewMap[event->id] = view;
  engine::IEnumerator setUp = view->SetUp(page, event);
  co_yield std::move(setUp);
  page = hub.Get();
  dismiss(box);
  if (!page || !view) co_return;
  // The page counts as set up only once its SetUp has ended; from now on choosing it shows the
  // view directly.
  page->_pageSetupDictionary[event->id] = true;
  // The hub may have moved on to another event meanwhile: only the chosen one shows.
  if (page->_selectedEventPageEvent && page->_selectedEventPageEvent->id == event->id) {
    // Chosen before its view was loaded: the selection now holds the view.
    page->_selectedPage = view;
    view->Show(true, true);
  } else {
    // If "duties" was chosen and "spring" pressed during its SetUp, "duties" ends up ready but
    // hidden, and its next press shows it at once.
    view->Show(false, false);
  }
}
