/*
 * Shows the arena battle's versus banner, result page and reward page, and turns the battle's
 * state into the plain data they display. The static routines make a screen from its template and
 * give it a callback that sets a shared flag. They wait on that flag for a limited real time,
 * except OpenResult, which hands the flag back to its caller. On the reward page RewardSetup fills
 * the views and RewardAnimation then moves _currentState through the phases, and the confirm
 * button acts by the phase it finds. Missing parts, accounts and medals are skipped, and the
 * template's own look stays.
 */
#include "battle/hud/CB_PvPScreens.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/modes/IB_ArenaSeason.h"
#include "battle/result/CBR_ExpViews.h"
#include "battle/result/CBR_PvpMedalView.h"
#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CUserList.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUI_PvpMedal.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_UGUIButton.h"

// Runs a routine inside this one, step by step.
#define PVP_INLINE(routine)                                         \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

CLIENT_REGISTER_COMPONENT(CB_PvPStartScreen);
CLIENT_REGISTER_COMPONENT(CB_PvPResultScreen);
CLIENT_REGISTER_COMPONENT(CB_PvPResultScreen_MemberObject);

namespace {

template <class T>
T* PartOf(const engine::Component* owner, const std::string& path) {
  return CBUI_Utility::Part<T>(owner, path);
}

// Null is accepted, so callers can pass the result of PartOf unchecked.
void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

void PlayState(engine::Animator* animator, const char* state) {
  if (animator) animator->Play(state);
}

// A part without a button component is given one, so the result is null only when the part itself
// is missing.
CUI_UGUIButton* ButtonAt(const engine::Component* owner, const char* path) {
  engine::GameObject* part = PartOf<engine::GameObject>(owner, path);
  if (!part) return nullptr;
  CUI_UGUIButton* button = part->GetComponent<CUI_UGUIButton>();
  return button ? button : part->AddComponent<CUI_UGUIButton>();
}

// The cached account of a player (never fetched here: the screens show what is at hand).
std::shared_ptr<CPlayerInfo::CAccountInfo> CachedAccount(const std::string& playerId) {
  // Any missing link gives null, and the callers then leave the title and name as they are.
  if (playerId.empty() || !CGlobalManager::IsInstanceExist()) return nullptr;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->UserList()) return nullptr;
  auto user = player->UserList()->GetUserInCache(playerId, false);
  return user ? user->AccountInfo : nullptr;
}

void ShowTitle(CPlayerTitle* view, CPlayerInfo::CTitleData title) {
  if (view) view->SetTitle(std::move(title));
}

}  // namespace

// ---- versus banner

std::string CB_PvPStartScreen::SafeName(const std::string& name) {
  const auto first = name.find_first_not_of(" \t\r\n");
  // A name of nothing but blanks has no first character to keep and becomes empty.
  if (first == std::string::npos) return "";
  const auto last = name.find_last_not_of(" \t\r\n");
  const std::string trimmed = name.substr(first, last - first + 1);
  // A full-width "<" looks the same and can never open a tag.
  std::string out;
  out.reserve(trimmed.size());
  for (char c : trimmed) {
    // Going byte by byte is sound in UTF-8, since the bytes of a longer character are all 0x80 or
    // above and cannot equal '<'. The name "<b>Al" keeps its letters and its '>' and only its
    // first character changes. The replacement takes three bytes, so the result can outgrow the
    // reserved size.
    if (c == '<') out += "\xEF\xBC\x9C";
    else out.push_back(c);
  }
  return out;
}

void CB_PvPStartScreen::Start() {
  // ShowPvPScreen calls this as well, since the banner can be shown before the engine has run its
  // Start. The flag keeps Skip from being attached twice.
  if (_wired) return;
  _wired = true;
  if (CUI_UGUIButton* skip = ButtonAt(this, "Skip")) skip->OnPressed.Add([this](IUI_Button*) { Skip(); });
}

void CB_PvPStartScreen::ShowPvPScreen(const std::string& attackerId, const std::string& defenderId, bool defenderIsNpc,
                                      const CB_FieldBuff_ArenaPVP::OpponentParam* opponentParam,
                                      std::function<void()> callback, std::optional<PVP::PvpMedal> attackerMedal,
                                      std::optional<PVP::PvpMedal> defenderMedal) {
  Start();
  gameObject()->SetActive(true);
  // The title is shown at once but the name is only stored, to be typed out later by
  // _Animator_ShowName. Without a cached account the stored name stays as it was.
  if (auto attacker = CachedAccount(attackerId)) {
    ShowTitle(PartOf<CPlayerTitle>(this, "AttackerTitle"), attacker->Title);
    _attackerName = attacker->PlayerName();
  }
  // An NPC is not looked up among the accounts, even when it has an id. Its title and name come
  // from opponentParam or are left alone.
  if (!defenderIsNpc) {
    if (auto defender = CachedAccount(defenderId)) {
      ShowTitle(PartOf<CPlayerTitle>(this, "DefenderTitle"), defender->Title);
      _defenderName = defender->PlayerName();
    }
  } else if (opponentParam) {
    ShowTitle(PartOf<CPlayerTitle>(this, "DefenderTitle"), CPlayerInfo::CTitleData::FromTitleId(opponentParam->Title));
    _defenderName = opponentParam->Name;
  }
  if (attackerMedal)
    if (CUI_PvpMedal* medal = PartOf<CUI_PvpMedal>(this, "AttackerMedal"))
      medal->SetMedal(*attackerMedal, CUI_PvpMedal::AnimationOption::None);
  if (defenderMedal)
    if (CUI_PvpMedal* medal = PartOf<CUI_PvpMedal>(this, "DefenderMedal"))
      medal->SetMedal(*defenderMedal, CUI_PvpMedal::AnimationOption::None);
  _callback = std::move(callback);
  PlayState(GetComponent<engine::Animator>(), "PvPStart");
  AudioSource.Play();
  // Zero starts the clock that Update advances. A negative value means that the banner is not
  // running, and Update and Skip then return at once.
  _playTime = 0.0f;
}

void CB_PvPStartScreen::Update() {
  if (_playTime < 0.0f) return;
  const float before = _playTime;
  // Unscaled time keeps the banner's length the same when the battle's time scale changes.
  _playTime += engine::Time::unscaledDeltaTime();
  // A mark fires in the one frame that crosses it, however long that frame is: with a mark at 1.0,
  // going from 0.98 to 1.01 fires it and the next frame does not. The clock starts at 0, so a mark
  // has to lie above 0 to be crossed. One long frame can cross both marks, and the names then come
  // before the hiding.
  if (before < showNameTime && _playTime >= showNameTime) _Animator_ShowName();
  if (_playTime >= 0.0f && before < clipLength && _playTime >= clipLength) _Animator_Hide();
}

void CB_PvPStartScreen::_Animator_ShowName() {
  const std::pair<const char*, const std::string*> names[] = {{"AttackerName", &_attackerName},
                                                              {"DefenderName", &_defenderName}};
  // Both texts are emptied first, so the typing starts from nothing and not from the template's
  // text or an earlier name.
  for (const auto& [path, name] : names)
    if (engine::Text* text = PartOf<engine::Text>(this, path)) text->text("");
  for (const auto& [path, name] : names) {
    engine::Text* text = PartOf<engine::Text>(this, path);
    if (!text) continue;
    auto typing = engine::DOText(text, SafeName(*name), 1.0f, true);
    typing->SetEase(engine::Ease::Linear);
    typing->SetUpdate(true);
  }
}

void CB_PvPStartScreen::_Animator_Hide() {
  _playTime = -1.0f;
  gameObject()->SetActive(false);
  // The callback is moved out before it runs, with the clock stopped and the object hidden, so it
  // may show the banner again and set a new callback without losing it. The member is set to null
  // by hand because a moved-from std::function has no guaranteed content.
  auto callback = std::move(_callback);
  _callback = nullptr;
  if (callback) callback();
}

void CB_PvPStartScreen::Skip() {
  if (_playTime < 0.0f) return;
  // Play takes its start as a share of the clip: 2 seconds into a clip of 4 is 0.5. A clip length
  // of zero goes straight to the end, which also avoids a division by zero.
  if (engine::Animator* animator = GetComponent<engine::Animator>())
    animator->Play(engine::Animator::StringToHash("PvPStart"), 0, clipLength > 0.0f ? skipToTime / clipLength : 1.0f);
  AudioSource.Play();
  // The clock jumps to the same moment as the clip, so the two stay in step and the marks still
  // ahead fire from Update as usual.
  _playTime = skipToTime;
}

// ---- member slot

void CB_PvPResultScreen_MemberObject::Setup(const std::string& unitId, bool alive) {
  auto record = unitId.empty() ? nullptr : CDatabase::Unit().GetUnitDataWithLevel(unitId, nullptr);
  engine::GameObject* thumb = PartOf<engine::GameObject>(this, "Thumb");
  engine::GameObject* black = PartOf<engine::GameObject>(this, "Black");
  // Both parts are hidden before the record is checked, so an unknown or empty unit leaves an
  // empty slot and a slot used again keeps nothing of its last unit.
  SetActive(thumb, false);
  SetActive(black, false);
  if (!record) return;
  if (CUnitThumbView* view = PartOf<CUnitThumbView>(this, "Thumb")) {
    view->SetUnitData(record, nullptr, CUnitThumbView::EFrameSize::SMALL);
    view->ShowHappiness(false);
    view->ShowBonus(false);
    view->ShowLevel(false);
    view->ShowStars(false);
  }
  if (engine::Text* name = PartOf<engine::Text>(this, "Thumb/Name")) name->text(record->m_name());
  SetActive(thumb, true);
  SetActive(black, !alive);
}

void CB_PvPResultScreen_MemberObject::Hide() {
  SetActive(PartOf<engine::GameObject>(this, "Thumb"), false);
  SetActive(PartOf<engine::GameObject>(this, "Black"), false);
}

// This and Fallen read the parts' own active flags, so there is no second copy of the state to
// keep in step. activeSelf ignores parents, so the answer holds even while the page around the
// slot is hidden.
bool CB_PvPResultScreen_MemberObject::Shown() const {
  engine::GameObject* thumb = PartOf<engine::GameObject>(this, "Thumb");
  return thumb && thumb->activeSelf();
}

bool CB_PvPResultScreen_MemberObject::Fallen() const {
  engine::GameObject* black = PartOf<engine::GameObject>(this, "Black");
  return black && black->activeSelf();
}

// ---- result screen

std::string CB_PvPResultScreen::TickText(int32_t tick) { return CompositeFormat::Format("{0:0000}", tick); }

void CB_PvPResultScreen::DropUnitsWithoutId(PvpRewardData& data) {
  // The four lists run parallel to teamUnits by index, so an entry must leave all of them
  // together. Units A, none, C with experience 10, 0, 30 become A, C with 10, 30. Walking from the
  // back keeps the indexes still to be visited valid after an erase.
  for (size_t i = data.teamUnits.size(); i-- > 0;) {
    if (!data.teamUnits[i].m_unitId.empty()) continue;
    data.teamUnits.erase(data.teamUnits.begin() + static_cast<std::ptrdiff_t>(i));
    for (auto* list : {&data.unitExpBefore, &data.unitLevelBefore, &data.unitFavExpBefore, &data.unitFavLevelBefore})
      if (i < list->size()) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// The argument true in these lookups includes inactive children. RewardSetup needs that, because
// it fills the views while the reward page is still switched off.
CBR_PvpMedalView* CB_PvPResultScreen::MedalView() const { return gameObject()->GetComponentInChildren<CBR_PvpMedalView>(true); }
CBR_PlayerExpView* CB_PvPResultScreen::PlayerExpView() const { return gameObject()->GetComponentInChildren<CBR_PlayerExpView>(true); }
CBR_UnitIconsView* CB_PvPResultScreen::UnitIconsView() const { return gameObject()->GetComponentInChildren<CBR_UnitIconsView>(true); }
CBR_RewardView* CB_PvPResultScreen::RewardView() const { return gameObject()->GetComponentInChildren<CBR_RewardView>(true); }
CBR_FavorabilityController* CB_PvPResultScreen::Favorability() const {
  return gameObject()->GetComponentInChildren<CBR_FavorabilityController>(true);
}

void CB_PvPResultScreen::Start() {
  if (_wired) return;
  _wired = true;
  if (CUI_UGUIButton* ok = ButtonAt(this, "ResultPage/Confirm")) ok->OnPressed.Add([this](IUI_Button*) { OnResultConfirm(); });
  if (CUI_UGUIButton* ok = ButtonAt(this, "RewardPage/Confirm")) ok->OnPressed.Add([this](IUI_Button*) { OnRewardConfirm(); });
}

void CB_PvPResultScreen::ShowTeam(const char* path, const std::vector<PvpResultData::UnitData>& team) {
  engine::Transform* row = PartOf<engine::Transform>(this, path);
  if (!row) return;
  // The slot number counts only children with the member component, so decoration in the row does
  // not shift the team. Slots past the end of the team are hidden, and units past the last slot
  // are not shown.
  size_t slot = 0;
  for (int32_t i = 0; i < row->childCount(); ++i) {
    auto* member = row->GetChild(i)->gameObject()->GetComponent<CB_PvPResultScreen_MemberObject>();
    if (!member) continue;
    if (slot < team.size()) member->Setup(team[slot].unitId, team[slot].isAlive);
    else member->Hide();
    ++slot;
  }
}

void CB_PvPResultScreen::ShowResult(const PvpResultData& data, std::function<void()> callback) {
  Start();
  gameObject()->SetActive(true);
  SetActive(PartOf<engine::GameObject>(this, "ResultPage"), true);
  SetActive(PartOf<engine::GameObject>(this, "RewardPage"), false);
  _resultCallback = std::move(callback);
  _pvpResultData = data;
  // Any other result text shows neither logo, sets no sound and switches the victory effects off.
  const bool win = data.result == "Win", lose = data.result == "Lose";
  SetActive(PartOf<engine::GameObject>(this, "ResultPage/VictoryLogo"), win);
  SetActive(PartOf<engine::GameObject>(this, "ResultPage/DefeatLogo"), lose);
  // The result sounds are state only in this client.
  _resultSound = win ? "Victory" : lose ? "Defeat" : "";

  if (auto attacker = CachedAccount(data.attackerId)) {
    ShowTitle(PartOf<CPlayerTitle>(this, "ResultPage/AttackerTitle"), attacker->Title);
    if (engine::Text* name = PartOf<engine::Text>(this, "ResultPage/AttackerName")) name->text(CB_PvPStartScreen::SafeName(attacker->PlayerName()));
  }
  // The NPC test comes first so that an NPC without opponentParam does not fall through to the
  // account lookup.
  if (data.defenderIsNpc) {
    if (data.opponentParam) {
      ShowTitle(PartOf<CPlayerTitle>(this, "ResultPage/DefenderTitle"),
                CPlayerInfo::CTitleData::FromTitleId(data.opponentParam->Title));
      if (engine::Text* name = PartOf<engine::Text>(this, "ResultPage/DefenderName"))
        name->text(CB_PvPStartScreen::SafeName(data.opponentParam->Name));
    }
  } else if (auto defender = CachedAccount(data.defenderId)) {
    ShowTitle(PartOf<CPlayerTitle>(this, "ResultPage/DefenderTitle"), defender->Title);
    if (engine::Text* name = PartOf<engine::Text>(this, "ResultPage/DefenderName")) name->text(CB_PvPStartScreen::SafeName(defender->PlayerName()));
  }
  if (data.medalBefore)
    if (CUI_PvpMedal* medal = PartOf<CUI_PvpMedal>(this, "ResultPage/Medal"))
      medal->SetMedal(*data.medalBefore, CUI_PvpMedal::AnimationOption::None);
  // The tick is padded to four digits: 37 reads "0037", and 12345 keeps all five.
  if (engine::Text* tick = PartOf<engine::Text>(this, "ResultPage/Tick")) tick->text(TickText(data.tick));
  ShowTeam("ResultPage/AttackerTeam", data.attackerTeamData);
  ShowTeam("ResultPage/DefenderTeam", data.defenderTeamData);

  PlayState(GetComponent<engine::Animator>(), "PvPResultStart");
  for (const char* layer : {"VictoryEffectFront", "VictoryEffectBack", "VictoryEffectAllUIBack"}) {
    engine::GameObject* effect = PartOf<engine::GameObject>(this, layer);
    if (win) {
      // The effect is switched on before its state is played, since an animator on an inactive
      // object does not run.
      SetActive(effect, true);
      if (effect) PlayState(effect->GetComponent<engine::Animator>(), "PlayAnimation");
    } else {
      SetActive(effect, false);
    }
  }
}

void CB_PvPResultScreen::OnResultConfirm() {
  // The callback is kept after the call, so it should bear being run twice. Those given in this
  // file only set a flag, and a second press changes nothing.
  if (_resultCallback) _resultCallback();
}

void CB_PvPResultScreen::ShowReward(const PvpRewardData& data, std::function<void()> callback) {
  Start();
  _rewardCallback = std::move(callback);
  // The routines below run for many frames after this call has returned, so they read the member
  // and not the argument. The units without an id are dropped once here, before either routine
  // reads the lists.
  _pvpRewardData = data;
  DropUnitsWithoutId(_pvpRewardData);
  // The phase and flags are reset before the routine starts. The confirm button has no case for
  // RewardPage, so presses do nothing until the medal is done.
  _currentState = State::RewardPage;
  _skilUnitIconAnimation = false;
  _resultScreenFinish = false;
  _rewardStarted = true;
  StartCoroutine(RewardSetup());
}

engine::IEnumerator CB_PvPResultScreen::RewardSetup() {
  PlayState(GetComponent<engine::Animator>(), "PvPResultOut");
  for (const char* layer : {"VictoryEffectFront", "VictoryEffectBack", "VictoryEffectAllUIBack"})
    SetActive(PartOf<engine::GameObject>(this, layer), false);
  // This gives the leaving animation time to play before the result page is switched off.
  co_yield engine::WaitForSecondsRealtime(0.55f);

  // This refers to the member, which outlives the waits of the routine. A new ShowReward during
  // the run would change the data under it.
  const PvpRewardData& data = _pvpRewardData;
  SetActive(PartOf<engine::GameObject>(this, "ResultPage"), false);
  if (CBR_RewardView* rewards = RewardView()) rewards->SetRewardList(CBR_RewardView::RewardViewData{data.rewardList});
  if (CBR_PvpMedalView* medal = MedalView()) {
    // A missing earlier medal is passed as null with the old score, and without a later medal the
    // after side is not set. The display is put on the old score last, so the page opens on the
    // standing before the battle.
    medal->SetBefore(data.medalBefore ? &*data.medalBefore : nullptr, data.oldScore);
    if (data.medalAfter) medal->SetAfter(*data.medalAfter, data.newScore, data.attackWinStreak);
    medal->SetDisplay(data.oldScore, 0);
  }
  if (engine::Text* streak = PartOf<engine::Text>(this, "RewardPage/WinStreak")) {
    const std::string format = CLocalizationManager::GetString(std::string_view("Battle.ArenaPvPResult.WinStreak"));
    const CompositeFormat::Value args[] = {data.attackWinStreak};
    streak->text(CompositeFormat::FormatLenient(format, args));
    // A streak is shown from two wins on, so 0 and 1 hide the line.
    SetActive(streak->gameObject(), data.attackWinStreak > 1);
  }
  if (CBR_PlayerExpView* exp = PlayerExpView()) {
    // Both levels are worked out from total experience, so a level and its experience cannot
    // disagree.
    const int32_t levelBefore = CPlayerInfo::GetAccountLevelFromTotalExp(data.playerExpBefore);
    exp->SetLevelBefore(levelBefore, data.playerExpBefore);
    // The routine is run to its end here, and only then is the display set to the earlier level,
    // from which the count starts.
    PVP_INLINE(exp->SetLevelAfter(CPlayerInfo::GetAccountLevelFromTotalExp(data.playerExpAfter), data.playerExpAfter));
    exp->SetPlayerLvExp(levelBefore, data.playerExpBefore, 0);
  }
  // This local lives in the coroutine's frame, so it is still there when SetUnitIcons resumes
  // after a wait.
  CBR_UnitIconsView::UnitIconsViewData icons{data.teamUnits,       false,
                                             data.unitExpBefore,   data.unitLevelBefore,
                                             data.unitFavExpBefore, data.unitFavLevelBefore};
  if (CBR_UnitIconsView* view = UnitIconsView()) {
    view->SetUnitsLevelBefore(icons);
    PVP_INLINE(view->SetUnitIcons(icons));
  }
  SetActive(PartOf<engine::GameObject>(this, "RewardPage/EmptyUnitIcon"), data.teamUnits.empty());
  if (CBR_FavorabilityController* fav = Favorability()) PVP_INLINE(fav->Setup(data.teamUnits));
  PlayState(GetComponent<engine::Animator>(), "PvPRewardStart");
  co_yield engine::WaitForSecondsRealtime(0.75f);
  // The page is switched on only now, when its views hold their starting values and the entry
  // animation has had 0.75 seconds.
  SetActive(PartOf<engine::GameObject>(this, "RewardPage"), true);
  StartCoroutine(RewardAnimation());
}

engine::IEnumerator CB_PvPResultScreen::RewardAnimation() {
  const PvpRewardData& data = _pvpRewardData;
  if (CBR_PvpMedalView* medal = MedalView()) {
    // The medal's routine runs on its own, and the loop waits for its shown flag and not for its
    // end.
    StartCoroutine(medal->StartPlayAnimation());
    while (!medal->medalViewShown()) co_yield nullptr;
  }
  // From here on presses count: in this phase one reveals all the rewards at once.
  _currentState = State::MedalDone;
  SetActive(PartOf<engine::GameObject>(this, "RewardPage/ConfirmDisabled"), false);

  // The count runs beside the reward reveal; the button's second skip ends it.
  if (CBR_PlayerExpView* exp = PlayerExpView()) StartCoroutine(exp->StartPlayerExpAnim());
  if (CBR_RewardView* rewards = RewardView()) {
    StartCoroutine(rewards->PlayRewardItemAnimCoro());
    while (!rewards->AllRewardsShown()) co_yield nullptr;
  }
  // The reveal is over, so a press now finishes the experience count that was started beside it.
  _currentState = State::AllRewardsShown;

  CBR_UnitIconsView* icons = UnitIconsView();
  if (icons) {
    StartCoroutine(icons->PlayUnitIconsAnimation(CBR_UnitIconsView::UnitIconsViewData{
        data.teamUnits, false, data.unitExpBefore, data.unitLevelBefore, data.unitFavExpBefore, data.unitFavLevelBefore}));
  }
  // The count has been running since before the reveal, so this waits only for what is left of it.
  if (CBR_PlayerExpView* exp = PlayerExpView())
    while (!exp->PlayerLvUpShown()) co_yield nullptr;
  // In this phase a press sets _skilUnitIconAnimation, which ends the wait below. The icons' own
  // routine is not stopped by it.
  _currentState = State::LevelUpDone;
  while (icons && !icons->UnitIconAnimationDone() && !_skilUnitIconAnimation) co_yield nullptr;
  _currentState = State::UnitIconAnimationDone;

  if (CBR_FavorabilityController* fav = Favorability()) {
    // The favorability step has no skip: the button does nothing in the phase that is current
    // while it plays.
    PVP_INLINE(fav->PlayAnimation());
    while (!fav->AllShown()) co_yield nullptr;
  }
  _currentState = State::FavorabilityLevelUpDone;
  // Presses are still ignored during this delay, so someone tapping through the animations does
  // not close the page the moment they end.
  co_yield engine::WaitForSecondsRealtime(quitResultScreenDelay);
  _resultScreenFinish = true;
  _currentState = State::CanQuit;
}

void CB_PvPResultScreen::OnRewardConfirm() {
  if (!_rewardStarted) return;
  // Each press affects only the current phase and does not change _currentState itself.
  // RewardAnimation moves it on once its wait is satisfied.
  switch (_currentState) {
    case State::MedalDone:
      if (CBR_RewardView* rewards = RewardView()) rewards->ShowRewardsInstantly(true);
      break;
    case State::AllRewardsShown:
      if (CBR_PlayerExpView* exp = PlayerExpView()) exp->ShowPlayerLvUpInstantly(true);
      break;
    case State::LevelUpDone:
      _skilUnitIconAnimation = true;
      break;
    case State::CanQuit:
      // The phase stays CanQuit, so another press plays the exit and calls the callback again.
      PlayState(GetComponent<engine::Animator>(), "PvPRewardOut");
      if (_rewardCallback) _rewardCallback();
      break;
    default:
      break;
  }
}

// ---- the arena mode's road

std::string CB_PvPResultScreen::OwnPlayerId() {
  // The empty id given when no player is at hand is treated by CachedAccount as no account.
  if (!CGlobalManager::IsInstanceExist()) return "";
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player && player->AccountInfo() ? player->AccountInfo()->PlayerId : "";
}

CB_PvPResultScreen::PvpResultData CB_PvPResultScreen::ResultOf(const CB_FieldBuff_ArenaPVP& arena) {
  PvpResultData data;
  // There is no draw: once the time is up the result is "Lose", whatever HomeUnitId.second holds.
  data.result = !arena.HomeUnitId.second && !arena.pvpTimesUp ? "Win" : "Lose";
  data.attackerId = OwnPlayerId();
  const auto& level = arena.LevelInfo.ArenaPVP;
  data.defenderId = level.OpponentId;
  data.defenderIsNpc = level.IsNpc;
  // An NPC with neither name nor title carries no opponentParam, so the page keeps the template's
  // texts and does not write blanks over them.
  if (level.IsNpc && (!level.Opponent.Name.empty() || !level.Opponent.Title.empty())) data.opponentParam = level.Opponent;
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->TrueWorldData() : nullptr;
  auto units = [&](const std::vector<CB_FieldBuff_ArenaPVP::Tracked>& list, bool allAlive) {
    std::vector<PvpResultData::UnitData> out;
    for (const auto& [id, alive] : list) {
      PvpResultData::UnitData unit;
      // A unit that is not found in the world still gets an entry, with an empty id. Its slot
      // stays empty and the units after it keep their places.
      if (world)
        if (auto object = world->GetUnitObject(id))
          if (object->unitData) unit.unitId = object->unitData->m_id;
      // After giving up allAlive is false for the own team, so all its units are shown as fallen,
      // even those still standing.
      unit.isAlive = alive && allAlive;
      out.push_back(std::move(unit));
    }
    return out;
  };
  data.attackerTeamData = units(arena.AllyId, !arena.giveup);
  data.defenderTeamData = units(arena.EnemyId, true);
  // Giving up reports a fixed tick and not the time fought. Without a world the tick is 0.
  data.tick = arena.giveup ? CB_FieldBuff_ArenaPVP::GIVE_UP_TICK : world ? world->TimeTick() : 0;
  if (IB_ArenaSeason* season = IB_ArenaSeason::Current())
    if (auto own = season->MyRank()) data.medalBefore = own->Medal;
  return data;
}

CB_PvPResultScreen::PvpRewardData CB_PvPResultScreen::RewardOf(const CB_FieldBuff_ArenaPVP::CPvpReward& reward) {
  PvpRewardData data;
  data.medalBefore = reward.medalBefore;
  data.medalAfter = reward.medalAfter;
  data.oldScore = reward.oldScore;
  data.newScore = reward.newScore;
  data.attackWinStreak = reward.attackWinStreak;
  data.playerExpBefore = reward.playerExpBefore;
  data.playerExpAfter = reward.playerExpAfter;
  // The team and its lists are copied whole, units without an id included. ShowReward drops those,
  // so the indexes still match until then.
  data.teamUnits = reward.teamUnits;
  data.unitExpBefore = reward.unitExpBefore;
  data.unitLevelBefore = reward.unitLevelBefore;
  data.unitFavExpBefore = reward.unitFavExpBefore;
  data.unitFavLevelBefore = reward.unitFavLevelBefore;
  for (const auto& item : reward.rewardList) {
    CBR_RewardItem::RewardItemData entry;
    entry.itemId = item.itemId;
    entry.unitId = item.unitId;
    entry.count = item.count;
    entry.fromBreakLevel = item.fromBreakLevel;
    entry.toBreakLevel = item.toBreakLevel;
    entry.newItem = item.newItem;
    entry.firstTimeReward = item.firstTimeReward;
    data.rewardList.push_back(std::move(entry));
  }
  return data;
}

namespace {
// These are real seconds. PlayStart uses the limit once for the season's records and once for the
// template, so it can wait about 30 seconds before the banner appears.
constexpr float kScreenLoadLimit = 15.0f;
// The banner plays a clip of a few seconds; it is let go after this much real time regardless.
constexpr float kBannerLimit = 15.0f;
// A result page nobody confirms lets the battle end after this much real time.
constexpr float kResultPageLimit = 300.0f;

// The screen made from its template under the parent, or none (logged) when it cannot be had.
engine::IEnumerator MakeScreen(std::string id, engine::Ref<engine::Transform> parent,
                               std::shared_ptr<engine::GameObject*> made) {
  // A template already in the cache is used without a single yield, so the screen is made in the
  // same frame.
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  if (!tpl) {
    const float until = engine::Time::realtimeSinceStartup() + kScreenLoadLimit;
    // The limit is checked between the steps of the load. When it passes, the cache is asked once
    // more and the screen is given up only if nothing is there.
    engine::IEnumerator load = CAssetLoader::LoadOnCache(id);
    while (engine::Time::realtimeSinceStartup() <= until && load.MoveNext()) co_yield load.Current();
    tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  }
  // The parent is tested after the load, since it may have been destroyed while the load ran.
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent.Get()) : nullptr;
  if (!go) {
    engine::Debug::LogError("Arena screen missing: " + id + "; the battle goes on without it");
    co_return;
  }
  *made = go;
}

engine::IEnumerator DestroyAfter(engine::Ref<engine::GameObject> go, float seconds) {
  co_yield engine::WaitForSecondsRealtime(seconds);
  // The reference is read after the wait, because something else may have destroyed the object by
  // then.
  if (engine::GameObject* o = go.Get()) engine::Object::Destroy(o);
}

// Waits until the flag is set or the real-time limit has passed; false on the limit.
bool Waited(const std::shared_ptr<bool>& flag, float until) { return *flag || engine::Time::realtimeSinceStartup() > until; }
}  // namespace

// The arguments are taken by value because a coroutine keeps a reference parameter as a reference,
// and the caller's string could be gone by the time the routine resumes.
engine::IEnumerator CB_PvPResultScreen::PlayStart(engine::Ref<engine::Transform> parent, std::string attackerId,
                                                  std::string defenderId, bool defenderIsNpc,
                                                  std::optional<CB_FieldBuff_ArenaPVP::OpponentParam> opponent) {
  // Both players' records of the season first: the banner shows their medals.
  if (IB_ArenaSeason* season = IB_ArenaSeason::Current()) {
    std::vector<std::string> ids;
    // Empty ids are left out of the request, so with none known the list is empty.
    for (const std::string* id : {&attackerId, &defenderId})
      if (!id->empty()) ids.push_back(*id);
    const float until = engine::Time::realtimeSinceStartup() + kScreenLoadLimit;
    engine::IEnumerator load = season->LoadCurrentRanks(std::move(ids));
    while (engine::Time::realtimeSinceStartup() <= until && load.MoveNext()) co_yield load.Current();
  }
  // A routine cannot return a value, so the made object comes back through this shared slot, which
  // stays null on failure.
  auto made = std::make_shared<engine::GameObject*>(nullptr);
  PVP_INLINE(MakeScreen(CB_PvPStartScreen::TEMPLATE_ID, parent, made));
  CB_PvPStartScreen* banner = *made ? (*made)->GetComponent<CB_PvPStartScreen>() : nullptr;
  if (!banner) co_return;
  engine::Ref<engine::GameObject> object(banner->gameObject());
  // The callback shares ownership of the flag, so the banner can still set it after this routine
  // has given up waiting.
  auto done = std::make_shared<bool>(false);
  std::optional<PVP::PvpMedal> attackerMedal, defenderMedal;
  // The season is asked for again, since the one used before the waits may no longer be current.
  if (IB_ArenaSeason* season = IB_ArenaSeason::Current()) {
    attackerMedal = season->MedalOf(attackerId);
    defenderMedal = season->MedalOf(defenderId);
  }
  banner->ShowPvPScreen(attackerId, defenderId, defenderIsNpc, opponent ? &*opponent : nullptr, [done] { *done = true; },
                        attackerMedal, defenderMedal);
  // The wait ends when the banner is done, when the limit passes or when the banner's object is
  // destroyed.
  const float until = engine::Time::realtimeSinceStartup() + kBannerLimit;
  while (!Waited(done, until) && object) co_yield nullptr;
  if (!*done) engine::Debug::LogWarning("[ArenaPVP] the versus banner did not end; the attack goes on");
  // The delayed removal runs on CB_Coroutine, because the banner switches its own object off at
  // its end and could not carry a coroutine.
  CB_Coroutine::StartNewCoroutine(DestroyAfter(object, 5.0f));
}

engine::IEnumerator CB_PvPResultScreen::OpenResult(engine::Ref<engine::Transform> parent, PvpResultData data,
                                                   std::shared_ptr<engine::Ref<CB_PvPResultScreen>> screenOut,
                                                   std::shared_ptr<bool> confirmed) {
  auto made = std::make_shared<engine::GameObject*>(nullptr);
  PVP_INLINE(MakeScreen(TEMPLATE_ID, parent, made));
  CB_PvPResultScreen* screen = *made ? (*made)->GetComponent<CB_PvPResultScreen>() : nullptr;
  // Without a screen nobody could press confirm, so the flag is set here to keep a caller from
  // waiting on it for nothing.
  if (!screen) {
    *confirmed = true;
    co_return;
  }
  *screenOut = engine::Ref<CB_PvPResultScreen>(screen);
  // The routine ends with the page still open. The caller waits on the flag and can pass the
  // screen on to PlayReward, which shows the rewards on the same object.
  screen->ShowResult(data, [confirmed] { *confirmed = true; });
}

engine::IEnumerator CB_PvPResultScreen::PlayReward(engine::Ref<CB_PvPResultScreen> screenRef, PvpRewardData reward) {
  CB_PvPResultScreen* screen = screenRef.Get();
  // If the screen was closed in the meantime the reward page is skipped.
  if (!screen) co_return;
  auto confirmed = std::make_shared<bool>(false);
  screen->ShowReward(reward, [confirmed] { *confirmed = true; });
  // The screen is left standing after this wait, while PlayResign destroys its own.
  const float until = engine::Time::realtimeSinceStartup() + kResultPageLimit;
  while (!Waited(confirmed, until) && screenRef) co_yield nullptr;
  if (!*confirmed) engine::Debug::LogWarning("[ArenaPVP] the reward page was not confirmed; the battle ends");
}

engine::IEnumerator CB_PvPResultScreen::PlayResign(engine::Ref<engine::Transform> parent, PvpResultData result,
                                                   PvpRewardData reward) {
  auto made = std::make_shared<engine::GameObject*>(nullptr);
  PVP_INLINE(MakeScreen(TEMPLATE_ID, parent, made));
  CB_PvPResultScreen* screen = *made ? (*made)->GetComponent<CB_PvPResultScreen>() : nullptr;
  if (!screen) co_return;
  engine::Ref<engine::GameObject> object(screen->gameObject());
  auto confirmed = std::make_shared<bool>(false);
  screen->ShowResult(result, [confirmed] { *confirmed = true; });
  // Each page gets its own limit of 300 seconds, so the two can take up to 600 together. A result
  // page that nobody confirms still leads on to the reward page.
  float until = engine::Time::realtimeSinceStartup() + kResultPageLimit;
  while (!Waited(confirmed, until) && object) co_yield nullptr;
  // The component is fetched again because the wait may have ended with the object destroyed,
  // which would leave the old pointer dangling.
  screen = object ? object->GetComponent<CB_PvPResultScreen>() : nullptr;
  if (!screen) co_return;
  *confirmed = false;
  // Both pages use the same flag, so it has to be cleared before this call. Otherwise the second
  // wait would end at once.
  screen->ShowReward(reward, [confirmed] { *confirmed = true; });
  until = engine::Time::realtimeSinceStartup() + kResultPageLimit;
  while (!Waited(confirmed, until) && object) co_yield nullptr;
  if (!*confirmed) engine::Debug::LogWarning("[ArenaPVP] the resign's screens were not confirmed; they are closed");
  if (engine::GameObject* o = object.Get()) engine::Object::Destroy(o);
}
