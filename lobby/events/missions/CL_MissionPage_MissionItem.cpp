/*
 * Drives a mission row from binding to reveal. The model folds itself to its start size, tweens
 * back and hands the layout its current height, while OnSetData binds a view and gives the model a
 * callback that plays the reveal. The two sides may meet in either order: a flag set by
 * TryRunOnStart tells a later binding whether to restart the reveal or leave it to the model's
 * start. Coroutines run on the lobby manager, not on the row, so they reach rows and models
 * through handles that they check again after waiting.
 */
#include "lobby/events/missions/CL_MissionPage_MissionItem.h"

#include <algorithm>
#include <chrono>

#include "core/math/CMath.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/TweenManager.h"
#include "lobby/shell/CLobbyManager.h"
#include "net/CGameServer.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_MissionPage_MissionItem);
CLIENT_REGISTER_COMPONENT(CL_MissionPage_ScrollView);

namespace {
constexpr const char* kAnimatorStart = "Start";
constexpr const char* kAnimatorIdle = "Idle";
constexpr const char* kAnimatorShow = "Show";
// Checks, one a frame, that a new row's reveal waits for a view to be bound.
constexpr int kMissionRowViewChecks = 120;

// Without a lobby the routine is dropped and the empty handle returned counts as nothing to stop.
engine::Coroutine StartOnLobby(engine::IEnumerator routine) {
  if (CLobbyManager* lobby = CLobbyManager::Instance()) return lobby->StartCoroutine(std::move(routine));
  return {};
}
void StopOnLobby(engine::Coroutine& handle) {
  if (handle && !handle.IsDone())
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StopCoroutine(handle);
  // The handle is cleared even when the routine had finished or the lobby is gone, so a second
  // stop does nothing.
  handle = {};
}
}  // namespace

// --- the model ---

CL_MissionPage_MissionItemData::~CL_MissionPage_MissionItemData() {
  // The tween's callbacks hold a raw pointer to this model, so the tween must not outlive it.
  if (_tweener) _tweener->Kill(false);
}

// Asking for the size also records the row's index, which OnStartAnimation compares with its own;
// until the layout has asked, the index is -1 and no row matches. A template 160 high at factor
// 0.25 gives a slot 40 high.
engine::Vector2 CL_MissionPage_MissionItemData::CustomSlotSize(int32_t index, engine::Vector2 templateSize) const {
  _index = index;
  _customSlotSize = {templateSize.x, templateSize.y * _sizeFactor};
  return _customSlotSize;
}

void CL_MissionPage_MissionItemData::OnSetItem(engine::RectTransform*, int32_t, HolderStatus) { Dirty(IsUnfolding()); }

bool CL_MissionPage_MissionItemData::IsUnfolding() const { return _tweener && _tweener->IsActive(); }

// A call during a running unfold finishes that unfold at once instead of starting another.
// Otherwise the row is folded before the tween's Delay begins, so it doesn't stand at full height
// while waiting.
void CL_MissionPage_MissionItemData::OnStartAnimation(int32_t index, int32_t startAnimationTabIndex) {
  _startAnimationTabIndex = startAnimationTabIndex;
  _startAnimationIndex = index;
  if (IsUnfolding()) {
    _tweener->Complete();
    return;
  }
  if (index != _index) return;
  _sizeFactor = ScaleFrom;
  Dirty(true);
  auto* self = this;
  _tweener = engine::TweenManager::To<float>([self] { return self->_sizeFactor; },
                                             [self](const float& v) {
                                               self->_sizeFactor = v;
                                               self->Dirty(true);
                                             },
                                             ScaleTo, Duration);
  _tweener->SetEase(Easing).SetDelay(Delay);
  // Dropping the tween here is what makes IsUnfolding turn false after a kill.
  _tweener->OnKill([self] { self->_tweener.reset(); });
  // OnEnd is called before both callbacks are cleared; with OnStart gone, a wait still running can
  // no longer trigger the reveal.
  _tweener->OnComplete([self, index] {
    if (self->OnEnd) self->OnEnd(index);
    self->OnStart = nullptr;
    self->OnEnd = nullptr;
    self->Dirty(true);
    self->Dirty(false);
  });
  TryRunOnStart(index);
}

void CL_MissionPage_MissionItemData::TryRunOnStart(int32_t index) {
  // Set before the callback is looked for, so a view bound after a failed try goes through
  // RestartAnimation.
  _alreadyTryRunOnStart = true;
  if (OnStart) {
    OnStart(index, StartDelay);
    return;
  }
  // A model dropped by a rebuilt list ends its wait.
  StopOnLobby(_coWaitForSetData);
  // The lambda captures nothing and takes its state as parameters: these are kept in the
  // coroutine's frame, while the lambda itself is gone when this method returns.
  auto wait = [](std::weak_ptr<CL_MissionPage_MissionItemData> weak, int32_t at) -> engine::IEnumerator {
    for (int check = 0; check < kMissionRowViewChecks; ++check) {
      auto model = weak.lock();
      if (!model) co_return;
      CL_MissionPage_MissionItem* view = model->OnStartItem.Get();
      // The ids are compared because a pooled view may since have been bound to another mission.
      if (model->OnStart && view && view->Mission && model->Mission && view->Mission->Id() == model->Mission->Id()) {
        model->OnStart(at, model->StartDelay);
        co_return;
      }
      // A strong pointer held across the yield would keep a dropped model alive until the wait ran
      // out.
      model.reset();
      co_yield nullptr;
    }
  };
  _coWaitForSetData = StartOnLobby(wait(weak_from_this(), index));
}

// OnSetData sets OnStart just before this call, so TryRunOnStart fires at once with the index
// saved by OnStartAnimation. The previous view's reveal is stopped first, so two views don't play
// for one model.
void CL_MissionPage_MissionItemData::RestartAnimation(CL_MissionPage_MissionItem* row) {
  if (CL_MissionPage_MissionItem* previous = OnStartItem.Get()) previous->StopShowItem();
  OnStartItem = engine::Ref<CL_MissionPage_MissionItem>(row);
  StopOnLobby(_coWaitForSetData);
  TryRunOnStart(_startAnimationIndex);
}

// --- the texts ---

float CL_MissionPage_MissionItem::FillWidth(int32_t raw, int32_t total, float minWidth, float minDisplayWidth, float maxWidth) {
  // A total of zero or less counts as full, which also avoids the division. With widths 0 to 900,
  // 3 of 10 gives 270, and 1 of 1000 gives 0.9, which is raised to a display minimum of 20.
  const float ratio = total > 0 ? std::clamp(static_cast<float>(raw) / static_cast<float>(total), 0.0f, 1.0f) : 1.0f;
  float width = minWidth + (maxWidth - minWidth) * ratio;
  if (width > 0.0f && width < minDisplayWidth) width = minDisplayWidth;
  return width;
}

std::string CL_MissionPage_MissionItem::RemainTimeText(const std::string& category, CTime::LocalDateTime validBefore,
                                                       CTime::LocalDateTime nextDay, CTime::LocalDateTime nextWeek,
                                                       CTime::LocalDateTime now) {
  CTime::LocalDateTime reset = validBefore;
  // Daily and weekly missions count to the next reset whatever their own end is; only the other
  // categories can have no text.
  if (category == "DAILY") reset = nextDay;
  else if (category == "WEEKLY") reset = nextWeek;
  else if (validBefore == CTime::MinValue) return {};
  using namespace std::chrono;
  const milliseconds span = std::max(milliseconds(0), reset - now);
  // Units are cut, not rounded: 47 hours is 1 day, 2 hours 30 minutes is 2 hours, and less than a
  // minute is 0 minutes.
  const int64_t days = duration_cast<hours>(span).count() / 24;
  const int64_t hoursPart = duration_cast<hours>(span).count() % 24;
  const int64_t minutesPart = duration_cast<minutes>(span).count() % 60;
  const char* unit = "Hour";
  int64_t count = hoursPart;
  if (days >= 1) {
    unit = "Day";
    count = days;
  } else if (hoursPart < 1) {
    unit = "Minute";
    count = minutesPart;
  }
  return CLocalizationManager::GetFormattedString(std::string("Lobby.Mission.RemainTime.") + unit, {count});
}

CL_MissionPage_MissionItem::RowTexts CL_MissionPage_MissionItem::TextsOf(CMission& mission, float minWidth,
                                                                         float minDisplayWidth, float maxWidth) {
  RowTexts out;
  out.name = CLocalizationManager::GetString(std::vector<std::string>{"Mission", mission.Id(), "Name"});
  // A mission without a localized name shows its id; an empty description stays empty.
  if (out.name.empty()) out.name = mission.Id();
  out.desc = CLocalizationManager::GetString(std::vector<std::string>{"Mission", mission.Id(), "Desc"});
  out.remainTime = RemainTimeText(mission.Category(), mission.ValidBeforeDateTime(), CGameServer::ServerNextGameDay(),
                                  CGameServer::ServerNextGameWeek(), CGameServer::ServerTime());
  const int32_t raw = mission.RawProgress();
  const int32_t total = mission.TotalProgress();
  const bool done = mission.isDone();
  if (raw < total) {
    out.progress = std::to_string(raw) + " / " + std::to_string(total);
    out.fillWidth = FillWidth(raw, total, minWidth, minDisplayWidth, maxWidth);
  } else {
    out.progress = CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Mission", "ProgressFull"});
  }
  out.showFill = raw < total;
  out.showFull = raw >= total;
  out.showFinished = done;
  // The press handler in Start tests the same condition; the two must change together. At 12 of 10
  // and not done, the claim button and the full mark both show.
  out.showSubmit = !done && raw >= total;
  return out;
}

// --- the view ---

void CL_MissionPage_MissionItem::PlayState(const std::string& state) {
  if (engine::Animator* animator = ItemAnimator.Get()) animator->Play(state);
  // The frame is recorded even without an animator, so OnSetData can tell that a state was already
  // set in this frame.
  _lastAnimatorSetStateFrame = engine::Time::frameCount();
  _lastAnimatorSetState = state;
}

// Waits three frames before playing the state. If another state was set in the frame it wakes in,
// it starts over with three more.
engine::IEnumerator CL_MissionPage_MissionItem::DelayPlay(engine::Ref<CL_MissionPage_MissionItem> self, std::string state) {
  if (!self) co_return;
  for (int i = 0; i < 3; ++i) co_yield nullptr;
  CL_MissionPage_MissionItem* row = self.Get();
  if (!row) co_return;
  if (row->_lastAnimatorSetStateFrame != engine::Time::frameCount()) row->PlayState(state);
  else StartOnLobby(DelayPlay(self, state));
}

// A null model clears only the stored model; the mission and the texts of the last binding stay.
void CL_MissionPage_MissionItem::OnSetData(const std::shared_ptr<MissionItemData>& model, int32_t slotId) {
  _data = model;
  if (!model) return;
  _missionController = model->MissionController;
  const std::string state = model->IsNew ? kAnimatorStart : kAnimatorIdle;
  if (_lastAnimatorSetStateFrame == engine::Time::frameCount()) StartOnLobby(DelayPlay(engine::Ref<CL_MissionPage_MissionItem>(this), state));
  else PlayState(state);
  Mission = model->Mission;
  _itemIndex = slotId;
  engine::Ref<CL_MissionPage_MissionItem> self(this);
  std::weak_ptr<MissionItemData> weakModel = model;
  // The model stores this callback, so a strong pointer to the model in it would be a cycle that
  // never frees.
  auto start = [self, weakModel](int32_t index, float delay) {
    if (CL_MissionPage_MissionItem* row = self.Get())
      if (auto m = weakModel.lock()) row->OnAnimationStart(index, delay, m);
  };
  if (!model->IsNew) {
    model->OnStart = nullptr;
    if (engine::Animator* animator = ItemAnimator.Get()) animator->Play(kAnimatorIdle);
  } else if (model->AlreadyTryRunOnStart()) {
    model->OnStart = start;
    model->RestartAnimation(this);
  } else {
    // The presentation has not been tried yet: the view and callback are left for OnStartAnimation
    // to use.
    model->OnStartItem = self;
    model->OnStart = start;
  }
  Refresh();
}

// Does nothing before a mission is bound, and skips each view the template leaves unset. Only the
// first reward is shown.
void CL_MissionPage_MissionItem::Refresh() {
  if (!Mission) return;
  const RowTexts texts = TextsOf(*Mission, ProgressFillMinWidth, ProgressFillMinDisplayWidth, ProgressFillMaxWidth);
  if (engine::Text* t = MissionName.Get()) t->text(texts.name);
  if (engine::Text* t = MissionDesc.Get()) t->text(texts.desc);
  if (engine::Text* t = MissionRemainTime.Get()) t->text(texts.remainTime);
  if (engine::Text* t = ProgressText.Get()) t->text(texts.progress);
  const auto& rewards = Mission->GetRewards();
  if (CItemView* view = ItemView.Get(); view && !rewards.empty()) {
    view->Set(rewards.front().ItemId);
    view->SetText(CMath::toCommaString(rewards.front().Quantity));
  }
  if (engine::RectTransform* fill = ProgressFill.Get()) {
    if (texts.showFill) fill->sizeDelta({texts.fillWidth, fill->sizeDelta().y});
    fill->gameObject()->SetActive(texts.showFill);
  }
  if (engine::GameObject* full = ProgressFull.Get()) full->SetActive(texts.showFull);
  if (engine::GameObject* finished = BaseFinished.Get()) finished->SetActive(texts.showFinished);
  if (IUI_Button* submit = BaseSubmittable.Get()) submit->gameObject()->SetActive(texts.showSubmit);
}

void CL_MissionPage_MissionItem::OnAnimationStart(int32_t, float delay, const std::shared_ptr<MissionItemData>& model) {
  StopShowItem();
  _showItemCo = StartOnLobby(ShowItem(engine::Ref<CL_MissionPage_MissionItem>(this), delay, model));
}

// Holds the model through the delay, so IsNew is cleared even if the row has gone. Stopping it
// earlier leaves IsNew true, and the next binding presents the mission again.
engine::IEnumerator CL_MissionPage_MissionItem::ShowItem(engine::Ref<CL_MissionPage_MissionItem> self, float delay,
                                                         std::shared_ptr<MissionItemData> model) {
  co_yield engine::WaitForSeconds(delay);
  if (CL_MissionPage_MissionItem* row = self.Get())
    if (engine::Animator* animator = row->ItemAnimator.Get()) animator->SetTrigger(kAnimatorShow);
  if (model) model->IsNew = false;
  if (CL_MissionPage_MissionItem* row = self.Get()) row->_showItemCo = {};
}

void CL_MissionPage_MissionItem::StopShowItem() { StopOnLobby(_showItemCo); }

void CL_MissionPage_MissionItem::Start() {
  if (IUI_Button* submit = BaseSubmittable.Get(); submit && !pressSubscription_)
    pressSubscription_ = submit->OnPressed.Add([this](IUI_Button*) {
      // The state is read again at the press, since the mission may have changed after the last
      // Refresh.
      if (!Mission || !_missionController) return;
      if (!Mission->isDone() && Mission->RawProgress() >= Mission->TotalProgress()) _missionController->SubmitMissionWithUI(this);
    });
}

// The handler captures this row and the reveal runs on the lobby, so neither would end with the
// row by itself.
void CL_MissionPage_MissionItem::OnDestroy() {
  if (IUI_Button* submit = BaseSubmittable.Get(); submit && pressSubscription_) submit->OnPressed.Remove(pressSubscription_);
  StopShowItem();
}
