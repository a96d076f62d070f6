#include "lobby/events/pages/EventDuties.h"

#include <chrono>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(EventDuties);

std::string EventDuties::CountDownText(std::chrono::milliseconds remaining) {
  using namespace std::chrono;
  if (remaining < milliseconds(0)) remaining = milliseconds(0);
  const int64_t days = duration_cast<hours>(remaining).count() / 24;
  const int64_t hoursPart = duration_cast<hours>(remaining).count() % 24;
  const int64_t minutesPart = duration_cast<minutes>(remaining).count() % 60;
  return CLocalizationManager::GetFormattedString("Lobby.Event.EventDuties.CountDownFormat", {days, hoursPart, minutesPart});
}

void EventDuties::Init(CL_EventPage*, std::shared_ptr<EventPageEvent> event) {
  _eventPageEvent = std::move(event);
  gameObject()->SetActive(false);
}

engine::IEnumerator EventDuties::PreSetUp(CL_EventPage*, std::shared_ptr<EventPageEvent>) {
  if (MissionList* list = _missionList.Get()) {
    engine::IEnumerator fetch = list->PreSetUp();
    co_yield std::move(fetch);
  }
}

engine::IEnumerator EventDuties::SetUp(CL_EventPage*, std::shared_ptr<EventPageEvent> event) {
  _eventPageEvent = std::move(event);
  _category = _eventPageEvent && _eventPageEvent->param ? _eventPageEvent->param->GetString("MissionCategory", "") : std::string();
  if (MissionList* list = _missionList.Get()) list->SetUp(_category);
  UpdateCountDown();
  const std::string id = _eventPageEvent ? _eventPageEvent->id : std::string();
  _infoTitle = CLocalizationManager::GetString(std::vector<std::string>{"Event", id, "Info", "Title"});
  _infoText = CLocalizationManager::GetString(std::vector<std::string>{"Event", id, "Info", "Content"});
  if (IUI_Button* info = _infoButton.Get()) {
    info->gameObject()->SetActive(!_infoText.empty());
    if (!infoSubscription_)
      infoSubscription_ = info->OnPressed.Add([this](IUI_Button*) {
        if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->ContentBox(_infoTitle, _infoText, nullptr);
      });
  }
  co_return;
}

void EventDuties::Show(bool show, bool) {
  gameObject()->SetActive(show);
  if (show) _isActive = true;
}

void EventDuties::UpdateCountDown() {
  if (!_eventPageEvent) return;
  // A page without an end has nothing to count down.
  if (_eventPageEvent->IsNeverEnd()) {
    if (engine::Text* text = _countDownText.Get()) text->text("");
    return;
  }
  if (engine::Text* text = _countDownText.Get())
    text->text(CountDownText(std::chrono::duration_cast<std::chrono::milliseconds>(_eventPageEvent->EndDate - CGameServer::ServerNow())));
}

bool EventDuties::CheckExpiry() {
  if (!_eventPageEvent || _eventPageEvent->IsNeverEnd()) return false;
  if (_eventPageEvent->EndDate - CGameServer::ServerNow() >= std::chrono::milliseconds(0)) return false;
  if (MissionList* list = _missionList.Get()) list->DisableMissionSubmit = true;
  _isActive = false;
  Show(false, false);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  return true;
}

void EventDuties::Update() {
  if (!_eventPageEvent || !_isActive || engine::Time::frameCount() % 30 != 0) return;
  UpdateCountDown();
  CheckExpiry();
}

void EventDuties::OnDestroy() {
  if (IUI_Button* info = _infoButton.Get(); info && infoSubscription_) info->OnPressed.Remove(infoSubscription_);
}
