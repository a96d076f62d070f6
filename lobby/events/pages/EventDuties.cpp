/*
 * Runs the life of one duties page around the event it was last given. Init hides the page and
 * starts its two pictures, PreSetUp waits for the mission list's fetch, and SetUp passes the list
 * its category and fills the countdown and info texts. Show decides whether the page counts as
 * active, and only an active page is updated: every 30th frame the countdown is rewritten and the
 * end checked. Past the end, the list stops submitting, the page hides and the lobby goes back.
 */
#include "lobby/events/pages/EventDuties.h"

#include <chrono>

#include "data/CB_UnitAsset.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/loop/Time.h"
#include "lobby/events/GameSettingEventProvider.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(EventDuties);

// Whole hours are split into days and a remainder, and seconds are dropped. For 90,061,000 ms, 25
// hours give 1 day and 1 hour, and 1501 minutes leave 1 minute; 59 seconds read as all zeros.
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
  PlayTransition(_transition.Get(), false, false);
  const std::shared_ptr<CSON> param = _eventPageEvent ? _eventPageEvent->param : nullptr;
  SetSprite(param ? param->GetString("BackgroundUnitId", "") : std::string());
  // The loader is overwritten below, so a title from an earlier Init must be unloaded first or its
  // sprite would not be given back.
  eventpages::Release(_titleLoader);
  engine::Ref<engine::Image> title(_titleSpriteAssigner ? _titleSpriteAssigner->Target() : nullptr);
  _titleLoader = eventpages::LoadTitle(_eventPageEvent, title, engine::Ref<EventPageView>(this));
}

void EventDuties::SetSprite(const std::string& unitId) {
  // The previous unit's request is stopped first, since a late answer from it would draw over the
  // new unit's picture.
  if (spLoader) spLoader->Stop();
  spLoader.reset();
  std::shared_ptr<CB_Database_UnitData> unit = unitId.empty() ? nullptr : CDatabase::Unit().GetData(unitId);
  // Cleared before the unit is checked, so an empty or unknown id leaves no picture instead of the
  // previous unit's.
  if (engine::Image* character = CharacterImage()) character->color({1, 1, 1, 0});
  if (!unit) return;
  std::shared_ptr<CB_UnitAsset> asset = unit->UnitAsset();
  const std::string pictureId = asset ? asset->FullImageAssetId : std::string();
  // The picture can arrive after the page is destroyed, so the callback holds a Ref and looks the
  // page and image up again.
  engine::Ref<EventDuties> self(this);
  spLoader = std::make_shared<CPerSceneCacheQueueHelper<CSpriteAsset>>(pictureId, [self](std::shared_ptr<CSpriteAsset> picture) {
    EventDuties* page = self.Get();
    engine::Image* image = page ? page->CharacterImage() : nullptr;
    if (!image || !picture) return;
    image->sprite(picture->Image);
    engine::DOFade(image, 1.0f, 0.3f);
    // A picture without the point keeps the layout's placement.
    if (!picture->HasKey("UnitDetailTransform")) return;
    const CSpriteAsset::PointData& point = picture->GetPointTransform("UnitDetailTransform");
    engine::Transform* t = image->transform();
    t->localPosition(point.Position);
    t->localScale(point.Scale);
    t->localEulerAngles(point.Rotation);
  });
  spLoader->Load();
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
    // An event without info content has no use for the button, so it is hidden.
    info->gameObject()->SetActive(!_infoText.empty());
    // SetUp can run again, but the handler is added only once. It reads the title and text at the
    // press, so it shows those of the latest SetUp. It holds a bare this, which is why OnDestroy
    // must remove it.
    if (!infoSubscription_)
      infoSubscription_ = info->OnPressed.Add([this](IUI_Button*) {
        if (CUI_Utility* ui = CGlobalManager::UIUtility())
          ui->ContentBox(_infoTitle, _infoText, [](CUI_ContentBox* box, CUI_ContentBox::Result) {
            if (box) box->Dismiss();
          });
      });
  }
  co_return;
}

void EventDuties::Show(bool show, bool) {
  // A hidden page keeps its object, so it stops counting down here: its end must not take the
  // lobby back from another page.
  _isActive = show && _eventPageEvent && _eventPageEvent->IsActive();
  // The caller's animation flag is not used; show is passed for both arguments.
  PlayTransition(_transition.Get(), show, show);
}

void EventDuties::UpdateCountDown() {
  if (!_eventPageEvent) return;
  // The duties count down to their event's end; an event that never ends (open to the end of
  // the calendar) has nothing to count down to, and its text stays empty rather than reading
  // millions of days.
  engine::Text* text = _countDownText.Get();
  if (!text) return;
  if (_eventPageEvent->EndDate >= GameSettingEventProvider::kMaxInstant) {
    text->text(std::string());
    return;
  }
  // Between the end and the expiry check the difference is negative, which CountDownText turns
  // into zeros.
  text->text(CountDownText(std::chrono::duration_cast<std::chrono::milliseconds>(_eventPageEvent->EndDate - CGameServer::ServerNow())));
}

bool EventDuties::CheckExpiry() {
  if (!_eventPageEvent) return false;
  // Exactly zero remaining still counts as running; the event is over only once the difference is
  // negative.
  if (_eventPageEvent->EndDate - CGameServer::ServerNow() >= std::chrono::milliseconds(0)) return false;
  if (MissionList* list = _missionList.Get()) list->DisableMissionSubmit = true;
  // Once this is clear, Update returns early, so later frames do not ask the lobby to go back a
  // second time.
  _isActive = false;
  Show(false, false);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  return true;
}

void EventDuties::Update() {
  // Counted in frames, not time: at 60 frames a second this runs twice a second.
  if (!_eventPageEvent || !_isActive || engine::Time::frameCount() % 30 != 0) return;
  UpdateCountDown();
  CheckExpiry();
}

void EventDuties::OnDestroy() {
  if (IUI_Button* info = _infoButton.Get(); info && infoSubscription_) info->OnPressed.Remove(infoSubscription_);
  // The character's picture stays with the scene's cache; only the title's sprite is given back.
  eventpages::Release(_titleLoader);
}
