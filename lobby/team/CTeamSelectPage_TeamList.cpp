#include "lobby/team/CTeamSelectPage_TeamList.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/PointerEventData.h"
#include "services/CPlayerSetting_PlayerPreference.h"
#include "ui/widgets/CUI_PageIndicator.h"

CLIENT_REGISTER_COMPONENT(CTeamSelectPage_TeamList);

void CTeamSelectPage_TeamList::SetDefaultTeam(int32_t index) {
  CPlayerSetting_PlayerPreference::SetInt(kTeamSelectingKey, index);
}

int32_t CTeamSelectPage_TeamList::StoredTeam() { return CPlayerSetting_PlayerPreference::GetInt(kTeamSelectingKey, 0); }

void CTeamSelectPage_TeamList::Start() {
  engine::Ref<CTeamSelectPage_TeamList> self(this);
  if (CUI_PageIndicator* dots = PageIndicator.Get())
    dotSubscription_ = dots->OnPressed.Add([self](int32_t dot) {
      if (CTeamSelectPage_TeamList* list = self.Get()) list->ShowTeam(dot);
    });
  // The list comes up on the remembered team.
  if (!_teams.empty() && lastTeamIndex != _teamIndex) ShowTeamInner(_teamIndex);
}

void CTeamSelectPage_TeamList::OnDestroy() {
  if (CUI_PageIndicator* dots = PageIndicator.Get(); dots && dotSubscription_) dots->OnPressed.Remove(dotSubscription_);
  dotSubscription_ = 0;
}

void CTeamSelectPage_TeamList::SetIndicator(int32_t index) {
  if (CUI_PageIndicator* dots = PageIndicator.Get()) dots->Set(index, TeamCount());
}

void CTeamSelectPage_TeamList::ShowTeam(int32_t index) {
  if (_teams.empty()) return;
  // The list snaps to whole pages inside its teams.
  ShowTeamInner(std::clamp(index, 0, TeamCount() - 1));
}

void CTeamSelectPage_TeamList::ShowTeamInner(int32_t index) {
  if (index == lastTeamIndex) return;
  lastTeamIndex = index;
  if (_teams.empty() || index < 0 || index >= TeamCount()) return;
  SetDefaultTeam(index);
  _teamIndex = index;
  SetIndicator(index);
  OnChangedTeam.Invoke(index);
}

void CTeamSelectPage_TeamList::SetTeams(std::vector<std::shared_ptr<Team>> allTeams, bool slotCountChanged) {
  _teams = std::move(allTeams);
  if (slotCountChanged) SetIndicator(_teamIndex);
  if (_teams.empty()) {
    _teamIndex = -1;
    lastTeamIndex = -1;
    SetDefaultTeam(-1);
    SetIndicator(-1);
    return;
  }
  _teamIndex = std::clamp(StoredTeam(), 0, TeamCount() - 1);
  SetDefaultTeam(_teamIndex);
  // The page shown follows the selection, as the snapping view does once it has laid out.
  if (lastTeamIndex != _teamIndex) ShowTeamInner(_teamIndex);
}

void CTeamSelectPage_TeamList::OnBeginDrag(engine::PointerEventData& eventData) {
  dragging_ = ScrollEnabled;
  dragStartX_ = eventData.pressPosition.x;
}

void CTeamSelectPage_TeamList::OnEndDrag(engine::PointerEventData& eventData) {
  if (!dragging_ || !ScrollEnabled) return;
  dragging_ = false;
  // The pointer moves in screen pixels: the row's width is taken on the screen too, not in the
  // canvas's units, which the canvas scaler makes several times larger than pixels.
  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  const float width = rect ? engine::CanvasLayout::ScreenRectOf(rect).width : 0.0f;
  const float moved = eventData.position.x - dragStartX_;
  if (width <= 0.0f || std::abs(moved) < width * kSwipeShare) return;
  // A swipe to the left brings the next team in from the right.
  ShowTeam(_teamIndex + (moved < 0.0f ? 1 : -1));
}
