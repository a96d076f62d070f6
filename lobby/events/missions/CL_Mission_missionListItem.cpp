/*
 * Fills one row from a mission and passes a press of its claim button on to the mission page.
 * SetUp takes the texts and flags from CL_MissionPage_MissionItem, using the reset time from
 * ResetTimeOf, and hands them to the views that exist. Start subscribes to the button and
 * OnDestroy drops that subscription. The press handler reads Mission when pressed, so it follows
 * the latest SetUp.
 */
#include "lobby/events/missions/CL_Mission_missionListItem.h"

#include <chrono>

#include "core/math/CMath.h"
#include "lobby/events/missions/CL_MissionPage.h"
#include "lobby/events/missions/CL_MissionPage_MissionItem.h"
#include "net/CGameServer.h"

CLIENT_REGISTER_COMPONENT(CL_Mission_missionListItem);

CTime::LocalDateTime CL_Mission_missionListItem::ResetTimeOf(const std::string& category, CTime::LocalDateTime validBefore,
                                                             CTime::LocalDateTime serverTime) {
  using namespace std::chrono;
  const CTime::LocalDateTime dayStart =
      time_point_cast<milliseconds>(floor<days>(serverTime)) + hours(4);
  // At 03:00 the reset is today's 04:00, at 05:00 it is tomorrow's; at exactly 04:00 it is that
  // very moment.
  if (category == "DAILY") return dayStart < serverTime ? dayStart + days(1) : dayStart;
  if (category == "WEEKLY") {
    // The search starts at today's 04:00: on a Sunday at 03:00 the first step already fits, while
    // at 05:00 it has passed and the search runs on to the Sunday seven days later.
    CTime::LocalDateTime at = dayStart;
    // A week has seven days: the eighth step is always a Sunday not before the server time.
    for (int i = 0; i < 8; ++i, at += days(1))
      if (weekday(floor<days>(at)) == Sunday && at >= serverTime) break;
    return at;
  }
  return validBefore;
}

void CL_Mission_missionListItem::SetUp(std::shared_ptr<CMission> mission) {
  Mission = std::move(mission);
  // A null mission leaves the views showing what they showed before.
  if (!Mission) return;
  auto texts = CL_MissionPage_MissionItem::TextsOf(*Mission, ProgressFillMinWidth, ProgressFillMinDisplayWidth,
                                                    ProgressFillMaxWidth);
  const CTime::LocalDateTime now = CGameServer::ServerTime();
  const CTime::LocalDateTime reset = ResetTimeOf(Mission->Category(), Mission->ValidBeforeDateTime(), now);
  texts.remainTime = CL_MissionPage_MissionItem::RemainTimeText(Mission->Category(), Mission->ValidBeforeDateTime(),
                                                                reset, reset, now);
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

void CL_Mission_missionListItem::Start() {
  // A non-zero subscription keeps a second handler from being added. The handler captures this, so
  // OnDestroy has to remove it before the row goes away.
  if (IUI_Button* submit = BaseSubmittable.Get(); submit && !pressSubscription_)
    pressSubscription_ = submit->OnPressed.Add([this](IUI_Button*) {
      if (!Mission) return;
      // Progress is read again at the press, since the button shows the state of the last SetUp.
      if (Mission->isDone() || Mission->RawProgress() < Mission->TotalProgress()) return;
      if (CL_MissionPage* page = missionPage.Get()) page->SubmitMissionWithUI(this);
    });
}

void CL_Mission_missionListItem::OnDestroy() {
  if (IUI_Button* submit = BaseSubmittable.Get(); submit && pressSubscription_) submit->OnPressed.Remove(pressSubscription_);
  pressSubscription_ = 0;
  CUI_ItemListItem::OnDestroy();
}
