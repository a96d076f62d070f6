#include "lobby/events/pages/EventReferral.h"

#include <algorithm>
#include <chrono>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/app/Clipboard.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/CL_EventPage.h"
#include "lobby/events/pages/EventDuties.h"
#include "lobby/events/pages/EventPagePictures.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/CUI_URL.h"
#include "net/CGameServer.h"
#include "net/CGameServer_UserReferralCode.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CLoginEvent.h"
#include "data/CLocalizationManager.h"
#include "services/device/CShareManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(EventReferral);
CLIENT_REGISTER_COMPONENT(EventReferralProgressbar);
CLIENT_REGISTER_COMPONENT(EventReferralMilestoneItem);

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

engine::RectTransform* RectOf(engine::Component* c) { return c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr; }

using eventpages::LoadInto;
using eventpages::Release;

void ShowObject(const engine::Ref<engine::GameObject>& go, bool show) {
  if (engine::GameObject* g = go.Get()) g->SetActive(show);
}

}  // namespace

// ---- milestone item ----

void EventReferralMilestoneItem::Start() {
  engine::Ref<EventReferralMilestoneItem> self(this);
  // The hook is known by the button it was made on: a copy of an item that had already started
  // carries the template's hook along, and still needs its own.
  IUI_Button* claim = _claimButton.Get();
  if (!claim || (claimSubscription_ && claimHookedOn_ == claim->GetInstanceID())) return;
  claimSubscription_ = claim->OnPressed.Add([self](IUI_Button*) {
    if (EventReferralMilestoneItem* item = self.Get(); item && item->_onClaimButtonPressed) item->_onClaimButtonPressed();
  });
  claimHookedOn_ = claim->GetInstanceID();
}

void EventReferralMilestoneItem::OnDestroy() {
  if (IUI_Button* claim = _claimButton.Get(); claim && claimSubscription_ && claimHookedOn_ == claim->GetInstanceID())
    claim->OnPressed.Remove(claimSubscription_);
}

void EventReferralMilestoneItem::SetData(const Referral::Milestone& milestone, const Referral::GetReferralStatusRespond& status,
                                         std::function<void()> onClaim) {
  if (CItemView* view = _itemView.Get()) {
    if (milestone.Rewards.empty()) {
      view->Set(std::string());
      view->SetText("");
    } else {
      view->Set(milestone.Rewards.front().ItemId);
      view->SetText(std::to_string(milestone.Rewards.front().Quantity));
    }
  }
  if (engine::Text* text = _pointRequiredText.Get()) text->text(std::to_string(milestone.PointCount));
  const bool claimable = milestone.IsRewardClaimable(status);
  const bool claimed = milestone.IsRewardClaimed();
  ShowObject(_rewardLight, claimable && !claimed);
  if (IUI_Button* claim = _claimButton.Get()) claim->gameObject()->SetActive(claimable && !claimed);
  ShowObject(_rewardClaimed, claimed);
  ShowObject(_rewardPointRequired, !claimed);
  _onClaimButtonPressed = std::move(onClaim);
}

// ---- progress bar ----

void EventReferralProgressbar::Awake() {
  if (_scrollRect) return;
  engine::Transform* content = _progressbarBackground ? _progressbarBackground->transform()->parent() : nullptr;
  engine::Transform* viewport = content ? content->parent() : nullptr;
  if (!viewport) return;
  engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
  if (!scroll) {
    scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal(true);
    scroll->vertical(false);
    scroll->content(dynamic_cast<engine::RectTransform*>(content));
  }
  _scrollRect = engine::Ref<engine::ScrollRect>(scroll);
}

float EventReferralProgressbar::FillWidth(const std::vector<int32_t>& p, int32_t points) const {
  const size_t n = p.size();
  int32_t next = n ? p.back() : 1000;
  size_t a = 0;
  int32_t b = 0;
  for (size_t i = 0; i < n; ++i) {
    if (points < p[i]) break;
    a = i;
    b = p[i];
    next = i + 1 < n ? p[i + 1] : p[i] + 10;
  }
  const float step = _itemWidth + _itemSpacing;
  const float first = n && p[0] != 0 ? Clamp01(static_cast<float>(points) / static_cast<float>(p[0])) : 1.0f;
  const float toNext = next != b ? Clamp01(static_cast<float>(points - b) / static_cast<float>(next - b)) : 1.0f;
  return static_cast<float>(a) * step + _frontOffset * first + step * toNext;
}

void EventReferralProgressbar::SetData(const Referral::ReferralEventParam& param, const Referral::GetReferralStatusRespond& status,
                                       std::function<void()> onClaim) {
  _referralEventParam = param;
  _referralStatus = status;
  const auto& milestones = param.Milestones;
  const size_t n = milestones.size();
  if (n < 2) return;
  std::vector<int32_t> points;
  for (const auto& m : milestones) points.push_back(m.PointCount);
  _itemSpacing = 205.0f;
  _itemWidth = 205.0f;
  engine::RectTransform* background = RectOf(_progressbarBackground.Get());
  if (engine::ScrollRect* scroll = _scrollRect.Get())
    if (engine::RectTransform* content = scroll->content()) {
      const float width = _extraContentSpace + 205.0f * static_cast<float>(n) + 205.0f * static_cast<float>(n - 1);
      content->sizeDelta({width, background ? background->sizeDelta().y : content->sizeDelta().y});
    }
  const float w = _itemSpacing * static_cast<float>(n) + _frontOffset + _progressBarExtraWidth + _itemWidth * static_cast<float>(n);
  if (background) background->sizeDelta({w, background->sizeDelta().y});
  const float fill = FillWidth(points, status.ReferralPoint);
  if (engine::RectTransform* bar = RectOf(_progressbar.Get())) bar->sizeDelta({fill, bar->sizeDelta().y});
  if (engine::ScrollRect* scroll = _scrollRect.Get()) scroll->normalizedPosition({w > 0 ? fill / w : 0.0f, scroll->normalizedPosition().y});
  EventReferralMilestoneItem* prefab = _milestoneItemPrefab.Get();
  if (prefab) prefab->gameObject()->SetActive(false);
  while (prefab && _milestoneItems.size() < n) {
    const size_t i = _milestoneItems.size();
    engine::Transform* parent = background ? background->transform() : prefab->transform()->parent();
    EventReferralMilestoneItem* item = engine::Object::Instantiate(prefab, parent);
    if (!item) break;
    item->gameObject()->SetActive(true);
    engine::Vector3 at = prefab->transform()->localPosition();
    at.x += static_cast<float>(i) * _itemWidth + static_cast<float>(i) * _itemSpacing;
    item->transform()->localPosition(at);
    if (auto* rect = RectOf(item)) rect->anchoredPosition({at.x, rect->anchoredPosition().y});
    _milestoneItems.emplace_back(item);
  }
  for (size_t i = 0; i < n && i < _milestoneItems.size(); ++i)
    if (EventReferralMilestoneItem* item = _milestoneItems[i].Get()) item->SetData(milestones[i], status, onClaim);
}

// ---- the page ----

void EventReferral::Init(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) {
  _eventPage = page;
  _eventPageEvent = std::move(event);
  PlayTransition(_transition.Get(), false, false);
  const std::shared_ptr<CSON> param = _eventPageEvent ? _eventPageEvent->param : nullptr;
  SetSprite(param ? param->GetString("BackgroundUnitId", "") : std::string());
  LoadTitle();
}

void EventReferral::SetSprite(const std::string& spriteId) {
  Release(spLoader);
  if (engine::Image* character = _characterImage.Get()) character->color({1, 1, 1, 0});
  if (spriteId.empty()) return;
  spLoader = LoadInto(spriteId, _characterImage, engine::Ref<EventPageView>(this));
}

void EventReferral::LoadTitle() {
  Release(_titleLoader);
  _titleLoader = eventpages::LoadTitle(_eventPageEvent, _titleImage, engine::Ref<EventPageView>(this));
}

void EventReferral::Show(bool show, bool) {
  _isActive = show && _eventPageEvent && _eventPageEvent->IsActive();
  PlayTransition(_transition.Get(), show, show);
}

bool EventReferral::HasCountDown() const { return _eventPageEvent && !_eventPageEvent->IsNeverEnd(); }

engine::IEnumerator EventReferral::SetUp(CL_EventPage* page, std::shared_ptr<EventPageEvent> event) {
  engine::Ref<EventReferral> self(this);
  _eventPage = page;
  _eventPageEvent = event;
  CGameEventManager* manager = CGlobalManager::GameEvent();
  if (manager) {
    engine::IEnumerator fetch = manager->CoFetchGameEvent();
    co_yield std::move(fetch);
  }
  if (!self || !event) co_return;
  _event = manager ? manager->GetGameEventActive(event->id) : nullptr;
  if (!_event) {
    CLog::L(CLog::LogLevel::Error, "The referral event " + event->id + " is not running", "GameEvent");
    co_return;
  }
  _milestones = _event->Param.Referral.Milestones;
  for (size_t i = 0; i < _milestones.size(); ++i) {
    _milestones[i].Id = static_cast<int32_t>(i);
    _milestones[i].EventId = event->id;
  }
  UpdateCountDown();
  _infoTitle = CLocalizationManager::GetString(std::vector<std::string>{"Event", event->id, "Info", "Title"});
  _infoText = CLocalizationManager::GetString(std::vector<std::string>{"Event", event->id, "Info", "Content"});
  if (IUI_Button* info = _infoButton.Get()) info->gameObject()->SetActive(!_infoText.empty());
  HookButtons();
  engine::IEnumerator load = LoadReferralStatus(event->id);
  co_yield std::move(load);
  if (!self) co_return;
  SetupUI();
}

engine::IEnumerator EventReferral::LoadReferralStatus(std::string eventId) {
  engine::Ref<EventReferral> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->UserReferralCode()->API_GetReferralStatus();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  engine::IEnumerator run = request->Request(eventId);
  co_yield std::move(run);
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (request->isError() || !request->Respond) {
    if (ui) ui->MessageBoxErrorCode(request->err);
    co_return;
  }
  if (self) _referralStatus = request->Respond;
}

void EventReferral::SetupUI() {
  if (!_referralStatus || !_event) return;
  if (engine::Text* code = _myReferralCodeText.Get()) code->text(_referralStatus->Self.Code);
  if (engine::Text* points = _accumulatedReferralPointsText.Get()) points->text(std::to_string(_referralStatus->ReferralPoint));
  const bool entered = _referralStatus->Self.ReferrerUserId.has_value();
  if (IUI_Button* b = _enterReferralCodeDisabledButton.Get()) b->gameObject()->SetActive(entered);
  if (IUI_Button* b = _enterReferralCodeButton.Get()) b->gameObject()->SetActive(!entered);
  if (EventReferralProgressbar* bar = _progressbar.Get()) {
    Referral::ReferralEventParam numbered = _event->Param.Referral;
    numbered.Milestones = _milestones;
    engine::Ref<EventReferral> self(this);
    bar->SetData(numbered, *_referralStatus, [self] {
      if (EventReferral* page = self.Get()) page->OnClaimButtonPressed();
    });
  }
  if (engine::Text* countdown = _countDownText.Get()) countdown->gameObject()->SetActive(HasCountDown());
}

void EventReferral::UpdateCountDown() {
  if (!HasCountDown()) return;
  if (engine::Text* text = _countDownText.Get())
    text->text(EventDuties::CountDownText(
        std::chrono::duration_cast<std::chrono::milliseconds>(_eventPageEvent->EndDate - CGameServer::ServerNow())));
}

void EventReferral::Update() {
  if (!_eventPageEvent || !_isActive || !HasCountDown() || engine::Time::frameCount() % 30 != 0) return;
  UpdateCountDown();
  if (_eventPageEvent->EndDate - CGameServer::ServerNow() >= std::chrono::milliseconds(0)) return;
  _isActive = false;
  Show(false, false);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
}

void EventReferral::OnClaimButtonPressed() {
  if (!_eventPageEvent) return;
  bool any = false;
  for (const auto& m : _milestones) any = any || !m.IsRewardClaimed();
  if (!any) return;
  StartCoroutine(CoClaimRewards(engine::Ref<EventReferral>(this), _eventPageEvent->id));
}

engine::IEnumerator EventReferral::CoClaimRewards(engine::Ref<EventReferral> self, std::string eventId) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->UserReferralCode()->API_ClaimRewards();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  engine::IEnumerator run = request->Request(eventId);
  co_yield std::move(run);
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (request->isError() || !request->Respond) {
    if (ui) ui->MessageBoxErrorCode(request->err);
    co_return;
  }
  if (ui) {
    auto shown = std::make_shared<bool>(false);
    ui->ShowItemGetDisplay(request->Respond->ItemAdded, false, [shown](bool) { *shown = true; });
    while (!*shown) co_yield nullptr;
  }
  EventReferral* page = self.Get();
  if (!page) co_return;
  engine::IEnumerator load = page->LoadReferralStatus(eventId);
  co_yield std::move(load);
  if ((page = self.Get())) page->SetupUI();
}

void EventReferral::OnEnterReferralCode() {
  if (entryOpen_ || !_eventPageEvent) return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  entryOpen_ = true;
  engine::Ref<EventReferral> self(this);
  const std::string eventId = _eventPageEvent->id;
  ui->TextBox(CLocalizationManager::GetString("Lobby.ReferralEvent.PleaseEnterYourReferralCode"), "", "",
              CUI_TextBox::MessageBoxType::YES_NO, [self, eventId](CUI_TextBox* box, CUI_TextBox::Result result, const std::string& text) {
                if (box) box->Dismiss();
                EventReferral* page = self.Get();
                if (!page) return;
                page->entryOpen_ = false;
                // The box trims the code; an empty one sends nothing.
                if (result == CUI_TextBox::Result::YES && !text.empty())
                  page->StartCoroutine(CoApplyReferralCode(self, eventId, text));
              });
}

engine::IEnumerator EventReferral::CoApplyReferralCode(engine::Ref<EventReferral> self, std::string eventId, std::string code) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->UserReferralCode()->API_ApplyReferralCode();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  engine::IEnumerator run = request->Request(eventId, code);
  co_yield std::move(run);
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (request->isError() || !request->Respond) {
    if (ui) ui->MessageBoxErrorCode(request->err);
    co_return;
  }
  if (ui) {
    auto shown = std::make_shared<bool>(false);
    ui->ShowItemGetDisplay(request->Respond->ItemAdded, false, [shown](bool) { *shown = true; });
    while (!*shown) co_yield nullptr;
    auto closed = std::make_shared<bool>(false);
    ui->MessageBox(CLocalizationManager::GetString("Lobby.ReferralEvent.SpecialLoginEventOpened"),
                   CUI_MessageBox::MessageBoxType::OK, [closed](CUI_MessageBox* message, CUI_MessageBox::Result) {
                     if (message) message->Dismiss();
                     *closed = true;
                   });
    while (!*closed) co_yield nullptr;
  }
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo(); player && player->LoginEvent()) {
    engine::IEnumerator fetch = player->LoginEvent()->FetchLoginEvent(true);
    co_yield std::move(fetch);
  }
  EventReferral* page = self.Get();
  if (!page) co_return;
  if (page->_eventPage) page->_eventPage->Show(false, false);
  auto param = std::make_shared<CSON>();
  param->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/LoginEvent", param);
  engine::IEnumerator load = page->LoadReferralStatus(eventId);
  co_yield std::move(load);
  if ((page = self.Get())) page->SetupUI();
}

void EventReferral::OnShare() {
  if (!_referralStatus) {
    CLog::L(CLog::LogLevel::Warn, "The referral code is not read yet: nothing to share", "GameEvent");
    return;
  }
  CShareManager* share = CGlobalManager::Share();
  if (!share) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const std::string name = player && player->AccountInfo() ? player->AccountInfo()->PlayerName() : std::string();
  const std::string title = CLocalizationManager::GetString("Lobby.ReferralEvent.Title");
  share->ShareText(title, title,
                   CLocalizationManager::GetFormattedString("Lobby.ReferralEvent.ShareTextTemplate", {name, _referralStatus->Self.Code}));
}

void EventReferral::HookButtons() {
  if (hooked_) return;
  hooked_ = true;
  engine::Ref<EventReferral> self(this);
  auto on = [this](engine::Ref<IUI_Button>& ref, std::function<void(EventReferral&)> fn, engine::Ref<EventReferral> page) {
    if (IUI_Button* b = ref.Get())
      subscriptions_.emplace_back(ref, b->OnPressed.Add([page, fn](IUI_Button*) {
        if (EventReferral* p = page.Get()) fn(*p);
      }));
  };
  on(_infoButton, [](EventReferral& p) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->ContentBox(p._infoTitle, p._infoText, [](CUI_ContentBox* box, auto) {
        if (box) box->Dismiss();
      });
  }, self);
  on(_enterReferralCodeButton, [](EventReferral& p) { p.OnEnterReferralCode(); }, self);
  on(_enterReferralCodeDisabledButton, [](EventReferral&) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->MessageBox(CLocalizationManager::GetString("Lobby.ReferralEvent.ReferralCodeAlreadyEntered"), CUI_MessageBox::MessageBoxType::OK,
                     [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                       if (box) box->Dismiss();
                     });
  }, self);
  on(_copyButton, [](EventReferral& p) {
    if (engine::Text* code = p._myReferralCodeText.Get()) engine::Clipboard::SetText(code->text());
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->MessageBox(CLocalizationManager::GetString("Lobby.ReferralEvent.ReferralCodeCopied"), CUI_MessageBox::MessageBoxType::OK,
                     [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                       if (box) box->Dismiss();
                     });
  }, self);
  on(_shareButton, [](EventReferral& p) { p.OnShare(); }, self);
}

void EventReferral::OnDestroy() {
  Release(spLoader);
  Release(_titleLoader);
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}
