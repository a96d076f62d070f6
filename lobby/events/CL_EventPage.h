#pragma once
// The event hub, drawn over the lobby: a column of buttons, one per open event page of the
// game-event manager, and beside it the page view of the chosen event. A view is loaded the first
// time its event is chosen and kept for the life of the hub; after each refresh of the event list
// a view sets itself up again when it is next shown. "Lobby/Event/<id>" opens the hub with that
// event chosen.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "lobby/events/EventButtonList.h"
#include "lobby/events/EventPageView.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "ui/widgets/IUI_Button.h"

class CL_EventPage : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "Event";

  static engine::IEnumerator PreSetUp();
  engine::IEnumerator SetUp() override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  void Show(bool show, bool animated) override;

  engine::IEnumerator RefreshData(std::string eventId);
  void SelectPage(const std::shared_ptr<EventPageEvent>& event);
  void SetActiveEventPage(const std::shared_ptr<EventPageEvent>& event);
  void RefreshAllPagesLazy(const std::string& targetEventId);
  void InitAllPages();
  // For a view that wants to refresh itself: its set-up again, on the global manager.
  void RefreshEventPage(const std::shared_ptr<EventPageEvent>& event);

  engine::Ref<IUI_Button> Exit;
  engine::Ref<CUI_Transition> _transition;
  engine::Ref<EventButtonList> _eventButtonList;
  engine::Ref<engine::Transform> _eventPageRoot;

  static constexpr auto Fields() {
    using C = CL_EventPage;
    return record::FieldList{CLIENT_FIELD(C, Exit), CLIENT_FIELD(C, _transition), CLIENT_FIELD(C, _eventButtonList),
                             CLIENT_FIELD(C, _eventPageRoot)};
  }

  const std::vector<std::shared_ptr<EventButtonListModel>>& ViewData() const { return _viewData; }
  EventPageView* SelectedPage() const { return _selectedPage.Get(); }
  const std::shared_ptr<EventPageEvent>& SelectedEvent() const { return _selectedEventPageEvent; }
  // The view of that event id; null when it was not loaded.
  EventPageView* ViewOf(const std::string& eventId) const;
  bool IsSettingUp() const { return _settingUp; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static engine::IEnumerator SetUpAndShow(engine::Ref<CL_EventPage> hub, engine::Ref<EventPageView> view,
                                          std::shared_ptr<EventPageEvent> event);
  void SetData(std::vector<std::shared_ptr<EventButtonListModel>> list);
  void BindViews();

  std::map<std::string, bool> _pageSetupDictionary;
  std::map<std::string, engine::Ref<EventPageView>> _eventPageViewMap;
  bool _animated = false;
  engine::Ref<EventPageView> _selectedPage;
  std::shared_ptr<EventPageEvent> _selectedEventPageEvent;
  std::vector<std::shared_ptr<EventPageEvent>> _eventInfos;
  std::vector<std::shared_ptr<EventButtonListModel>> _viewData;
  bool _settingUp = false;
  int exitSubscription_ = 0;
};
