#pragma once
// The team list of the team select view: which team the view shows, kept for the player in the
// preference "_team_selecting", with a page indicator of one dot per team. The list snaps to whole
// teams: a horizontal swipe over the row, a dot or an arrow moves it one page to another team, and
// each page change is reported once through OnChangedTeam.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"
#include "lobby/team/CTeamSelectPage_UnitItem.h"
#include "player/CPlayerInfo_CTeamFormation.h"

class CUI_PageIndicator;

class CTeamSelectPage_TeamList : public engine::MonoBehaviour,
                                 public engine::IBeginDragHandler,
                                 public engine::IDragHandler,
                                 public engine::IEndDragHandler {
 public:
  using Team = CPlayerInfo::CTeamFormation::Team;
  using Page = CTeamSelectPage_UnitItem::Page;
  static constexpr const char* kTeamSelectingKey = "_team_selecting";
  // A swipe of at least this share of the row's width turns the page.
  static constexpr float kSwipeShare = 0.2f;

  engine::Ref<CUI_PageIndicator> PageIndicator;
  engine::Event<int32_t> OnChangedTeam;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CTeamSelectPage_TeamList, PageIndicator)}; }

  Page CurrentPage() const { return _page; }
  void SetPage(Page page) { _page = page; }
  // Goes to the page of that team (kept within the teams); the page change follows.
  void ShowTeam(int32_t index);
  // A page change: remembers the team for the player and reports it, once per change.
  void ShowTeamInner(int32_t index);
  // Takes the bound teams in order and selects the remembered team, clamped to them (-1 with none).
  void SetTeams(std::vector<std::shared_ptr<Team>> allTeams, bool slotCountChanged);
  // The team the team pages select next.
  static void SetDefaultTeam(int32_t index);
  static int32_t StoredTeam();

  int32_t TeamIndex() const { return _teamIndex; }
  int32_t TeamCount() const { return static_cast<int32_t>(_teams.size()); }
  const std::vector<std::shared_ptr<Team>>& Teams() const { return _teams; }
  // While off, swipes do not turn the page (the overlay selector holds the list).
  bool ScrollEnabled = true;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData&) override {}
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void SetIndicator(int32_t index);

  std::vector<std::shared_ptr<Team>> _teams;
  int32_t _teamIndex = -1;
  int32_t lastTeamIndex = -1;
  Page _page = Page::UNIT;
  float dragStartX_ = 0.0f;
  bool dragging_ = false;
  int dotSubscription_ = 0;
};
