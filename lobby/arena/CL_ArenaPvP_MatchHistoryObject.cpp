/*
 * Fills one row of the match history as seen by the logged-in player. Setup works out whether the
 * player attacked or defended, and that choice decides whose name, portrait, medal and team appear
 * and which score change is used. Names of real players come from the user cache, while an NPC's
 * come from the defence house stored in the match. Views that the row lacks are skipped, and a row
 * can be set up again for another match.
 */
#include "lobby/arena/CL_ArenaPvP_MatchHistoryObject.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "battle/result/CBR_PvpMedalView.h"
#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "core/text/NumberText.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "data/CUnitLevel.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/arena/CL_ArenaPvP_RankingPage.h"
#include "lobby/pages/TemplateViews.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUI_PvpMedal.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_MatchHistoryObject);

namespace {

// Upper bound for the team thumbnails looked up, "Team/Unit0" to "Team/Unit3".
constexpr int32_t kTeamPlaces = 4;

engine::Color Rgb(const float (&c)[3]) { return engine::Color(c[0], c[1], c[2], 1.0f); }

// Keys are given without their common prefix: "WinStreak" looks up "Lobby.ArenaPvP.WinStreak".
std::string Text(const std::string& key) { return CLocalizationManager::GetString("Lobby.ArenaPvP." + key); }

void ShowText(engine::Text* label, bool shown) {
  if (label) label->gameObject()->SetActive(shown);
}

// A thumbnail without the marks a list of one's own units carries.
void PlainThumb(CUnitThumbView* thumb) {
  thumb->ShowBonus(false);
  thumb->ShowHappiness(false);
  thumb->SetStaminaNumber(std::nullopt);
}

// Returns null when the path does not exist, so a layout may leave the thumbnail out. An icon not
// yet set is taken from the child named "Icon".
CUnitThumbView* BindThumb(engine::Transform* root, const std::string& path) {
  if (!root || !root->Find(path)) return nullptr;
  CUnitThumbView* thumb = TemplateViews::On<CUnitThumbView>(root, path);
  if (thumb && !thumb->UnitIcon) TemplateViews::Bind(thumb->UnitIcon, root, path + "/Icon");
  return thumb;
}

}  // namespace

void CL_ArenaPvP_MatchHistoryObject::Awake() { Bind(); }

void CL_ArenaPvP_MatchHistoryObject::Bind() {
  // The lookup runs once per row, whether Awake, Setup or GetUserInfo comes first. A view absent
  // at that time is not searched for again.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  auto text = [root](engine::Ref<engine::Text>& ref, const char* path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  text(nameLabel, "Name");
  text(resultLabel, "Result");
  text(winStreakCountLabel, "WinStreakCount");
  text(scoreChangeLabel, "ScoreChange");
  text(TimeEnd, "TimeEnd");
  if (!UnitThumbView) UnitThumbView = engine::Ref<CUnitThumbView>(BindThumb(root, "Portrait"));
  TemplateViews::BindObject(Win, root, "Win");
  TemplateViews::BindObject(Loss, root, "Loss");
  if (!Title && root->Find("Title")) TemplateViews::Bind(Title, root, "Title");
  if (!Medal && root->Find("Medal")) TemplateViews::Bind(Medal, root, "Medal");
  // Only places that exist are added, so an index here is a position among the thumbnails found,
  // not necessarily the number in the object's name.
  if (TeamUnitThumbViews.empty())
    for (int32_t i = 0; i < kTeamPlaces; ++i)
      if (CUnitThumbView* thumb = BindThumb(root, "Team/Unit" + std::to_string(i)))
        TeamUnitThumbViews.emplace_back(thumb);
}

void CL_ArenaPvP_MatchHistoryObject::Setup(const PVP::Match& match) {
  Bind();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Without a loaded account the id stays empty. The checks below then leave both flags false, as
  // otherwise an absent user id, read as empty, would match it.
  const std::string selfId = player && player->AccountInfo() ? player->AccountInfo()->PlayerId : std::string();
  const bool attacked = !selfId.empty() && match.AttackUserId.value_or("") == selfId;
  const bool defended = !selfId.empty() && match.DefenseUserId.value_or("") == selfId;
  // Shows the opponent. When the player is on neither side both calls run, and the attacker's
  // details, written last, replace the defender's.
  if (!defended) GetUserInfo(match.DefenseUserId.value_or(""), match.DefenseIsNpc, &match.DefenseHouse);
  if (!attacked) GetUserInfo(match.AttackUserId.value_or(""), false, nullptr);

  // The label, its colour and the Win and Loss objects all use this one value, so they cannot
  // disagree about whose result is shown.
  const PVP::MatchResult side = CL_ArenaPvP_RankingPage::PlayerSideResult(match.Result, defended);
  const auto& log = match.MatchRecord.ChangeLog;
  if (engine::Text* label = scoreChangeLabel.Get()) {
    // The change belongs to the player's own side, so it is hidden when the player took no part.
    ShowText(label, attacked || defended);
    if (attacked || defended) {
      const int64_t change = attacked ? CL_ArenaPvP_RankingPage::WholeScoreChange(log.BeforeAttackScore, log.AfterAttackScore)
                                      : CL_ArenaPvP_RankingPage::WholeScoreChange(log.BeforeDefenseScore, log.AfterDefenseScore);
      label->text(CL_ArenaPvP_RankingPage::PointChangeText(change));
    }
  }
  if (engine::Text* label = resultLabel.Get()) {
    // A result other than Win or Loss leaves the label's colour as it was.
    if (side == PVP::MatchResult::Loss) label->color(Rgb(kLossColour));
    if (side == PVP::MatchResult::Win) label->color(Rgb(kWinColour));
    label->text(Text(CL_ArenaPvP_RankingPage::HistoryResultKey(side)));
  }
  // Hidden first, so that a row filled again does not keep the streak of its former match.
  ShowText(winStreakCountLabel.Get(), false);
  // Only a streak of two or more as attacker counts. Its text replaces the plain result written
  // above, so this block has to come after it.
  if (attacked && log.AfterAttackWinStreak > 1) {
    const int32_t streak = log.AfterAttackWinStreak;
    if (engine::Text* label = resultLabel.Get()) label->text(CompositeFormat::Format(Text("WinStreak"), streak));
    if (engine::Text* label = winStreakCountLabel.Get()) {
      // The count is capped for the multiplier lookup only: a streak beyond kMaxStreakEntry gets
      // that entry's factor, while the result text still shows the full number.
      const float factor = CBR_PvpMedalView::StreakMultiplier(std::min(streak, CBR_PvpMedalView::kMaxStreakEntry));
      label->text(CompositeFormat::Format(Text("WinStreakCount"), numbertext::Float(factor)));
      ShowText(label, true);
    }
  }
  if (engine::GameObject* o = Win.Get()) o->SetActive(side == PVP::MatchResult::Win);
  if (engine::GameObject* o = Loss.Get()) o->SetActive(side == PVP::MatchResult::Loss);

  if (CUnitThumbView* thumb = UnitThumbView.Get()) PlainThumb(thumb);
  // All places are hidden before ShowTeam turns on those it fills; otherwise a team of two would
  // leave the third and fourth units of an earlier match visible.
  for (auto& ref : TeamUnitThumbViews)
    if (CUnitThumbView* thumb = ref.Get()) {
      PlainThumb(thumb);
      thumb->gameObject()->SetActive(false);
    }
  std::vector<const PVP::PvpUnit*> team;
  // The medal and team are the opponent's, the medal as it stood before the match. For a defender
  // they come from the attacking side, for an attacker from the defence house.
  if (defended) {
    if (engine::Text* label = scoreChangeLabel.Get()) label->color(Rgb(kDefendedChangeColour));
    if (CUI_PvpMedal* medal = Medal.Get()) medal->SetMedal(log.BeforeAttackMedal, CUI_PvpMedal::AnimationOption::None);
    for (const auto& unit : match.AttackTeam.Units) team.push_back(&unit);
    ShowTeam(team);
  } else if (attacked) {
    if (engine::Text* label = scoreChangeLabel.Get()) label->color(Rgb(kAttackedChangeColour));
    if (CUI_PvpMedal* medal = Medal.Get()) medal->SetMedal(log.BeforeDefenseMedal, CUI_PvpMedal::AnimationOption::None);
    for (const auto& unit : match.DefenseHouse.Units) team.push_back(&unit);
    ShowTeam(team);
  }

  // A match without an end time leaves the label's text unchanged.
  if (match.TimeEnd)
    if (engine::Text* label = TimeEnd.Get())
      label->text(TimeSinceText(std::chrono::duration_cast<std::chrono::milliseconds>(CGameServer::ServerNow() - *match.TimeEnd)));
}

// Fills the places in order and ignores units beyond the last place. Unit and place share one
// index, so a unit that is skipped leaves a gap: if the second has no id, its place stays hidden
// and the third unit still goes to the third place.
void CL_ArenaPvP_MatchHistoryObject::ShowTeam(const std::vector<const PVP::PvpUnit*>& units) {
  for (size_t i = 0; i < units.size() && i < TeamUnitThumbViews.size(); ++i) {
    CUnitThumbView* thumb = TeamUnitThumbViews[i].Get();
    const PVP::PvpUnit* unit = units[i];
    if (!thumb || !unit || !unit->UnitId) continue;
    const CUnitLevel level = unit->GetUnitLevel();
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(*unit->UnitId, &unit->AccessoryIds, &level, true);
    if (!data) continue;
    // Shown only once the unit's data has been found, so an unknown unit does not bring up an
    // empty thumbnail.
    thumb->gameObject()->SetActive(true);
    // Another player's unit: no inventory of ours holds it.
    auto record = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(*unit->UnitId, level, CPlayerInfo::EOwnership::STRANGER,
                                                                    &unit->AccessoryIds);
    thumb->SetUnitData(std::move(data), std::move(record), CUnitThumbView::EFrameSize::SMALL);
  }
}

// Fills name, title and portrait for one side of the match. An NPC is described by the house's
// parameters, with its first unit as portrait; without a house or a first unit id the row is left
// untouched. Other players are looked up by id.
void CL_ArenaPvP_MatchHistoryObject::GetUserInfo(const std::string& userId, bool isNpc, const PVP::ConcreteDefenseHouse* house) {
  Bind();
  // The portrait: that unit at unit level 1, as another player's unit, without its marks.
  auto portrait = [this](const std::string& unitId, const std::vector<std::string>& accessories) {
    CUnitThumbView* thumb = UnitThumbView.Get();
    if (!thumb || unitId.empty()) return;
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unitId, &accessories, nullptr, true);
    if (!data) return;
    auto record = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(unitId, CUnitLevel(1), CPlayerInfo::EOwnership::STRANGER,
                                                                    &accessories);
    thumb->SetUnitData(std::move(data), std::move(record), CUnitThumbView::EFrameSize::SMALL);
    thumb->ShowLevel(false);
    PlainThumb(thumb);
  };
  if (isNpc) {
    if (!house || house->Units.empty() || !house->Units.front().UnitId) return;
    const auto& first = house->Units.front();
    portrait(*first.UnitId, first.AccessoryIds);
    if (engine::Text* label = nameLabel.Get()) label->text(house->Param.Npc.Name.value_or(""));
    if (CPlayerTitle* title = Title.Get()) {
      title->SetTitle(CPlayerInfo::CTitleData::FromTitleId(house->Param.Npc.Title.value_or("")));
    }
    return;
  }
  // The ranking page has loaded the history's players before it builds the rows: only the cache.
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto users = player ? player->UserList() : nullptr;
  auto user = users && !userId.empty() ? users->GetUserInCache(userId, false) : nullptr;
  const auto* account = user ? user->AccountInfo.get() : nullptr;
  if (account) portrait(account->FavoriteUnit(), account->FavoriteUnitAccessoryIds);
  // A player who is not in the cache gets "--" as name, while the portrait keeps what it showed
  // before.
  if (engine::Text* label = nameLabel.Get()) label->text(account ? account->PlayerName() : std::string("--"));
  if (CPlayerTitle* title = Title.Get()) {
    title->SetTitle(account ? account->Title : CPlayerInfo::CTitleData::FromTitleId(""));
  }
}

std::string CL_ArenaPvP_MatchHistoryObject::TimeSinceText(std::chrono::milliseconds span) {
  // Rounds down to whole seconds and stops at zero, so an end time slightly ahead of the server
  // clock reads as no time passed: -500 ms floors to -1 and becomes 0.
  const int64_t seconds = std::max<int64_t>(0, std::chrono::floor<std::chrono::seconds>(span).count());
  auto two = [](int64_t v) {
    char out[8];
    std::snprintf(out, sizeof out, "%02lld", static_cast<long long>(v));
    return std::string(out);
  };
  // Splits the seconds into days, hours, minutes and seconds, all but the days padded to two
  // digits. For example, 93784 seconds give 1, "02", "03" and "04".
  return CompositeFormat::Format(Text("MatchTimeFormat"), seconds / 86400, two(seconds / 3600 % 24), two(seconds / 60 % 60),
                                 two(seconds % 60));
}

std::string CL_ArenaPvP_MatchHistoryObject::ShownText() const {
  std::string out;
  for (const engine::Text* label : {resultLabel.Get(), nameLabel.Get(), scoreChangeLabel.Get(), TimeEnd.Get()}) {
    // Skips labels that are hidden or empty, so no stray spaces appear. Only the label's own
    // active flag is tested, so a hidden parent does not matter.
    if (!label || !label->gameObject()->activeSelf() || label->text().empty()) continue;
    out += (out.empty() ? "" : " ") + label->text();
  }
  return out;
}
