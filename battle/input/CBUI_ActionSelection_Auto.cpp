// Auto play of a player unit's turn: a fixed order of cards and targets, aimed and confirmed as
// the player's pointer would, then one move when nothing could be done, then the end of the turn.
#include <algorithm>
#include <optional>
#include <tuple>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_Action_General.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/ai/CB_AI_PathSearch.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/input/CBUI_ActionNotification.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/core/CB_BattleClock.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "services/CPlayerSetting_GameSetting.h"

#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

using AS = CBUI_ActionSelection;

namespace {
// Frames of the battle's clock an auto pass waits for the steps queued before it: the time passing
// between two turns alone shows 0.3 s a tick, and fifty ticks between turns are common.
constexpr int32_t kQueueWaitLimit = CB_BattleClock::Frames(60.0f);
// Frames the pass waits for a chosen move's task to hand its chain over.
constexpr int32_t kMoveHandOverLimit = CB_BattleClock::Frames(10.0f);

// Only S4 counts as fast. Without a manager the answer is false, so the callers fall back to the
// longer pauses.
bool FastSpeed() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager && manager->gameSpeed == CB_Manager::EGameSpeed::S4;
}

// The level's PlayerSkillLockedBy parameter reads as "OWNER" when the level does not set it. With
// no level parameters at hand, lockedBy stays empty and CB_Skill::Locked decides from the unit's
// own status, ownership and guild flag.
bool SkillLockedFor(const std::shared_ptr<CB_UnitObject>& unit) {
  std::optional<std::string> lockedBy;
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->LevelParam())
    lockedBy = manager->LevelParam()->GetString("PlayerSkillLockedBy", "OWNER");
  return CB_Skill::Locked(unit->GetStatusBool("SkillLocked", false), unit->Ownership, unit->IsOwnerGuildMember, lockedBy);
}

void CleanCachedBoth(const std::shared_ptr<CB_UnitObject>& a, const std::shared_ptr<CB_UnitObject>& b) {
  if (a) a->CleanAllCachedStatus();
  if (b) b->CleanAllCachedStatus();
}

// Halfway between two grid points, for instance (2, 0) and (6, 4) give (4, 2). Both auto routines
// aim here briefly before they return to the real aim.
engine::Vector3 Midpoint(const CGridVector& a, const CGridVector& b) { return ((a + b) * 0.5f).ToVector3(); }

// Where an auto move aims for a target that one move does not reach: the point within one move
// nearest, on foot, to a place from which the unit reaches the target. Aimed at the target itself,
// the move goes to the reachable point nearest the target in a straight line, and a wall between
// the two holds the unit where it stands turn after turn. Empty for a target within one move, or
// when no move brings the unit nearer (the aim then stays on the target).
std::optional<CGridVector> ApproachAim(const std::shared_ptr<CB_UnitObject>& unit,
                                       const std::shared_ptr<CB_UnitObject>& target,
                                       const std::shared_ptr<CB_ActionContainer>& move) {
  auto field = CB_AIBattleField::OfCurrentBattle();
  auto action = move && move->m_actionData ? move->m_actionData->m_action() : nullptr;
  auto area = action ? action->AreaInfo() : nullptr;
  if (!field || !area || !unit || !target) return std::nullopt;
  const CGridUnit reach = unit->GetStatusGridUnit("MoveDistance");
  const CGridUnit least(1.0f);
  // Centre distance below which the target counts as within one move. With a reach of 4, radii of
  // 0.5 each and the least distance of 1 this is 6 plus kInflection. A target nearer than that
  // gets no substitute aim.
  const float oneMove =
      reach.unit + unit->m_radius.unit + target->m_radius.unit + least.unit + CB_AI_PathSearch::kInflection;
  // Written as a negated comparison, so a reach of zero, a negative one and a NaN all leave here,
  // before the path search is asked for anything.
  if (!(reach.unit > 0.0f) || CGridVector::Distance(unit->m_position, target->m_position).unit < oneMove)
    return std::nullopt;
  CB_AI_PathSearch::Request request;
  request.self = {unit->m_id, unit->m_position, unit->m_radius};
  request.target = {target->m_id, target->m_position, target->m_radius};
  request.moveDistance = reach;
  request.leastDistance = least;
  // The search takes its blocking rules from the move's own area, so the path it finds is judged
  // by the collision mode set for that move.
  std::tie(request.passBlock, request.passing) = CB_Action_General::Coll_MoveMode(area->moveBlock);
  return CB_AI_PathSearch::ClosestApproach(*field, request);
}
}  // namespace

// One auto pass runs in a fixed order: wait for queued steps, wait out pauses, try a card through
// AutoOnce, then try a move through AutoMoveOnce if nothing was played. The turn is ended here for
// a channelled action or when neither attempt leaves anything to carry out. The other exits only
// clear inSelection.
engine::IEnumerator AS::State_Selection::AutoPass() {
  // The flag is shared with the queued callback because that callback may run after the wait below
  // has given up. A captured reference to a local could then point into a finished coroutine.
  auto waiting = std::make_shared<bool>(true);
  CB_Coroutine_Utility::WaitQueue([waiting] { *waiting = false; });
  // The queued steps play within a bound; past it the pass goes on with a log line.
  int32_t queuedFrames = 0;
  while (*waiting) {
    if (++queuedFrames > kQueueWaitLimit) {
      engine::Debug::LogError("Auto play: the battle steps queued before the pass did not end in time");
      break;
    }
    co_yield nullptr;
  }
  // Unlike the queue wait, this one has no bound: a pause or an auto block holds the pass for as
  // long as it lasts. Both instances are fetched again each frame, so neither pointer is kept
  // across a yield.
  while (true) {
    CB_Manager* manager = CB_Manager::Instance();
    CBUI_Manager* ui = CBUI_Manager::Instance();
    if ((manager && manager->IsPause()) || (ui && ui->HasAutoBlock())) {
      co_yield nullptr;
      continue;
    }
    break;
  }
  if (!FastSpeed()) co_yield engine::WaitForSecondsRealtime(0.2f);
  // Three states are needed: empty while AutoOnce still runs, then true for a played card or false
  // for none. The loop below waits on has_value(), which makes the later dereference valid.
  auto result = std::make_shared<std::optional<bool>>();
  ActionSelection->StartCoroutine(AutoOnce([result](bool used) { *result = used; }));
  while (!result->has_value()) co_yield nullptr;
  if (**result) {
    // A channelled action anywhere in Actions ends the turn at once, and a single one is enough.
    // After other cards the selection just closes, without UIEvent_TurnEnded().
    for (const auto& element : Actions) {
      const auto& node = element->ActionNode;
      if (node && node->actionContainer && node->actionContainer->m_actionData &&
          node->actionContainer->m_actionData->m_bakedData && node->actionContainer->m_actionData->m_bakedData->m_channel()) {
        UIEvent_TurnEnded();
        break;
      }
    }
    inSelection = false;
    co_return;
  }
  auto unit = CurrentUnit();
  // The move is a fallback for a unit that has done nothing yet. With ActionCount 0 and MoveCount
  // 1 the sum is 1, so the pass goes straight to the end of the turn.
  if (unit && unit->GetStatusInt("ActionCount", 0) + unit->GetStatusInt("MoveCount", 0) == 0) {
    auto moved = std::make_shared<std::optional<bool>>();
    ActionSelection->StartCoroutine(AutoMoveOnce([moved](bool ok) { *moved = ok; }));
    while (!moved->has_value()) co_yield nullptr;
    // The move's own task hands its chain over once the battle has heard of the move's end.
    for (int32_t frame = 0; moveSelecting && frame < kMoveHandOverLimit; ++frame) co_yield nullptr;
    if (moveSelecting) engine::Debug::LogError("Auto play: the move's selection did not end in time");
    // Leaving without ending the turn takes both a successful move and an entry in Actions. If the
    // move succeeded but Actions is still empty, control falls through and the turn is ended.
    if (**moved && !Actions.empty()) {
      inSelection = false;
      co_return;
    }
  }
  UIEvent_TurnEnded();
  co_yield engine::WaitForEndOfFrame();
}

// Tries the candidates in order and stops at the first one confirmed with SUCCESS. Each path out
// calls the callback once, and AutoPass depends on that: it waits for the answer without a time
// limit.
engine::IEnumerator AS::State_Selection::AutoOnce(std::function<void(bool)> callback) {
  auto unit = CurrentUnit();
  CB_Manager* manager = CB_Manager::Instance();
  if (!unit || !manager) {
    inSelection = false;
    callback(false);
    co_return;
  }
  std::vector<ContainerPtr> candidates = manager->GetCardsInHand(unit);
  int32_t skillIndex = -1;
  if (CPlayerSetting_GameSetting::GameAutoMode_UseSkill()) {
    // Only the first usable skill joins the candidates. It goes to the front, so it is tried
    // before the cards in hand, and skillIndex 0 marks its place.
    for (const auto& skill : unit->m_skill) {
      if (!skill || !skill->ChargeComplete() || SkillLockedFor(unit)) continue;
      auto data = CDatabase::Action().GetData(skill->Actionid);
      if (!data || data->m_category != EActionCategory::SKILL) continue;
      auto container = CB_ActionContainer::Build(data, EWeaponQuality::NORMAL, false);
      container->m_ownerTeam = unit->m_team;
      candidates.insert(candidates.begin(), container);
      skillIndex = 0;
      break;
    }
  }
  // Row ids of actions already tried in vain. With a hand of A, A, B, a failure of the first A
  // skips the second and goes on to B, as another copy would meet the same targets.
  std::vector<std::string> failed;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const auto card = candidates[i];
    if (!card || !card->m_actionData) continue;
    // An id of -1 is accepted only at the skill's index. When no skill was added skillIndex stays
    // -1, which matches no position, so such entries are all passed over.
    if (card->m_id == -1 && static_cast<int32_t>(i) != skillIndex) continue;
    const std::string& actionId = card->m_actionData->RowId();
    if (std::find(failed.begin(), failed.end(), actionId) != failed.end()) continue;
    if (!ValidateAction(card, false)) continue;
    auto controller = std::make_shared<CActionViewController_SingleCardWithMove>();
    controller->ShowAnvIfError = false;
    controller->AutoMove = true;
    controller->SnapNearestTarget = true;
    // The result arrives through OnResult while this coroutine is suspended. The shared holder
    // keeps the value readable here and valid for the handler even after this routine has ended.
    auto holder = std::make_shared<EResult>(EResult::UNFINISHED);
    controller->OnResult.Add([holder](EResult r) { *holder = r; });
    unit->CleanAllCachedStatus();
    if (MockUnit) MockUnit->CleanAllCachedStatus();
    // The selection runs as its own coroutine beside this one, which plays the part of the pointer
    // by calling OnControlMove, OnConfirm or OnCancel on the same controller.
    ActionSelection->StartCoroutine(CardSelectCor(controller, card, false, false));
    std::vector<UnitPtr> targets;
    GetAutoPossibleTarget(card, targets);
    const float pauseA = FastSpeed() ? 0.05f : 0.1f;
    const float pauseB = FastSpeed() ? 0.15f : 0.3f;
    for (const auto& target : targets) {
      // Only an aim that gives a valid action is shown and confirmed.
      if (!controller->OnControlMove(target->m_position.ToVector3())) continue;
      // The aim passes through the midpoint for a moment, so the target has to be aimed at again
      // before confirming. That second aim is checked too, since the first answer may no longer
      // hold after the pause.
      controller->OnControlMove(Midpoint(target->m_position, CurrentUnit()->m_position));
      co_yield engine::WaitForSecondsRealtime(pauseA);
      if (!controller->OnControlMove(target->m_position.ToVector3())) continue;
      co_yield engine::WaitForSecondsRealtime(pauseB);
      controller->OnConfirm();
      StopPreview();
      // Gives the selection a frame to report its result before the holder is read.
      co_yield nullptr;
      if (*holder == EResult::SUCCESS) {
        callback(true);
        inSelection = false;
        CallViewControllerCancel();
        RemoveAllViewControllers();
        // The banner gets a clone of the unit, so the cost it shows is worked out from that copy
        // while the acting unit goes on with its turn.
        ActionSelection->StartCoroutine(Notification(unit->Clone(CB_UnitObject::ECloneMode::NORMAL), card));
        co_return;
      }
      // A card is confirmed at most once. If the confirmation did not succeed, its remaining
      // targets are not tried and the card goes to the failed list.
      break;
    }
    failed.push_back(actionId);
    controller->OnCancel();
    CallViewControllerCancel();
    RemoveAllViewControllers();
    StopPreview();
    co_yield nullptr;
  }
  inSelection = false;
  callback(false);
}

engine::IEnumerator AS::State_Selection::AutoMoveOnce(std::function<void(bool)> callback) {
  CB_Manager* manager = CB_Manager::Instance();
  // A leftover mock unit is dropped before CurrentUnit() is read, and the world mode goes back to
  // TRUE, so the move starts from the real state. Clearing Actions also matters to AutoPass, which
  // afterwards reads a non-empty list as a move to carry out.
  if (MockUnit) {
    CleanCachedBoth(TrueUnit(), MockUnit);
    CallViewControllerCancel();
    MockUnit = nullptr;
    Actions.clear();
    if (manager) manager->WorldMode(CB_Manager::EWorldMode::TRUE);
    if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->UpdateAllUnitHud(true);
  }
  auto unit = CurrentUnit();
  if (!unit || !manager) {
    callback(false);
    co_return;
  }
  unit->CleanAllCachedStatus();
  const std::string moveId = unit->GetStatusString("MoveActionId", "");
  auto container = moveId.empty() ? nullptr : CB_ActionContainer::Build(moveId, EWeaponQuality::NORMAL, false);
  if (container) container->m_ownerTeam = unit->m_team;
  // The order of the tests counts: the container is checked for null before ValidateAction
  // receives it. With MoveCount 1 and the default MaxMoveCount of 1 the unit has no move left.
  if (unit->GetStatusInt("MoveCount", 0) >= unit->GetStatusInt("MaxMoveCount", 1) || !container ||
      !ValidateAction(container, false)) {
    callback(false);
    co_return;
  }
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StopViewControl();
  if (!moveAVC) moveAVC = std::make_shared<CActionViewController_Move>();
  auto controller = moveAVC;
  auto holder = std::make_shared<EResult>(EResult::UNFINISHED);
  controller->OnResult.Add([holder](EResult r) { *holder = r; });
  ActionSelection->StartCoroutine(MoveSelectCor(controller, container));
  std::vector<UnitPtr> targets;
  GetAutoPossibleTarget(container, targets);
  // Unlike the card loop, this one goes on to the next target when a confirmation brings no
  // SUCCESS. The current unit is read again each round because the loop yields in between.
  for (const auto& target : targets) {
    auto current = CurrentUnit();
    if (!target || !current) continue;
    // A distant target is replaced by the approach point. Without one the target's own position is
    // the aim, and OnControlMove decides whether it is acceptable.
    const CGridVector aim = ApproachAim(current, target, container).value_or(target->m_position);
    if (!controller->OnControlMove(aim.ToVector3())) continue;
    controller->OnControlMove(Midpoint(aim, current->m_position));
    co_yield engine::WaitForSecondsRealtime(0.1f);
    controller->OnControlMove(aim.ToVector3());
    co_yield engine::WaitForSecondsRealtime(0.3f);
    controller->OnConfirm();
    co_yield nullptr;
    if (*holder == EResult::SUCCESS) {
      callback(true);
      inSelection = false;
      CallViewControllerCancel();
      RemoveAllViewControllers();
      co_return;
    }
  }
  // Reached when no target led to a successful move. The selection started above is still open
  // then, so it is cancelled before false is reported.
  controller->OnCancel();
  CallViewControllerCancel();
  RemoveAllViewControllers();
  inSelection = false;
  callback(false);
}

// Fills the list in order of preference, since the callers take the first target that accepts an
// aim. The list is emptied first, so missing data leaves no targets rather than old ones.
void AS::State_Selection::GetAutoPossibleTarget(const ContainerPtr& card, std::vector<UnitPtr>& listToFill) {
  listToFill.clear();
  CB_Manager* manager = CB_Manager::Instance();
  auto unit = CurrentUnit();
  if (!manager || !manager->WorldData() || !unit || !card || !card->m_actionData) return;
  CB_WorldData::UnitList all;
  manager->WorldData()->GetHealthyTargetableUnits(all);
  // Squared distance is enough for ranking and spares the square root. The stable sort below keeps
  // units at equal distance in the order the world listed them.
  auto distance = [&unit](const UnitPtr& other) { return (other->m_position - unit->m_position).sqrMagnitudeFloat(); };
  auto queueable = [](const UnitPtr& u) { return u->GetStatusBool("Queueable", false); };
  auto byDistance = [&](bool farthestFirst) {
    std::stable_sort(listToFill.begin(), listToFill.end(), [&](const UnitPtr& a, const UnitPtr& b) {
      return farthestFirst ? distance(a) > distance(b) : distance(a) < distance(b);
    });
  };
  auto data = card->m_actionData;
  // A move ranks opponents farthest first: distances of 3, 8 and 5 are tried as 8, 5, 3. Teams are
  // compared with the unit's own m_team, not with the targeting team used for cards.
  if (data->m_actionType == EB_ActionType::Move) {
    for (const auto& u : all)
      if (u && queueable(u) && u->m_team != unit->m_team) listToFill.push_back(u);
    byDistance(true);
    return;
  }
  auto action = (data ? data->m_action() : nullptr);
  auto area = action ? action->AreaInfo() : nullptr;
  if (!area) return;
  const ETargetType type = area->targetType;
  const EB_Team selfTeam = unit->GetTargetingSelfTeam(type);
  switch (type) {
    case ETargetType::ENEMY:
    case ETargetType::ALL:
    case ETargetType::ALL_NO_SELF:
    case ETargetType::ENEMY_OF_SPAWNER:
    case ETargetType::NONE: {
      for (const auto& u : all)
        if (u && queueable(u) && u->m_team != selfTeam) listToFill.push_back(u);
      // If no opponent is queueable, the others that can be targeted are accepted instead, so the
      // card still has something to aim at.
      if (listToFill.empty())
        for (const auto& u : all)
          if (u && u->m_team != selfTeam) listToFill.push_back(u);
      byDistance(false);
      return;
    }
    case ETargetType::ALLY:
    case ETargetType::ALLY_NO_SELF:
    case ETargetType::ALLY_OF_SPAWNER: {
      bool heal = false;
      // "Effect" is one effect record or a list of them; the first one decides.
      if (auto element = data->m_param()->Item("Effect")) {
        CSON::CSONPtr effect;
        if (element->ElementType() == CSON::Element::EElementType::OBJECT) effect = element->Object();
        else if (element->ElementType() == CSON::Element::EElementType::ARRAY)
          if (auto list = element->Array(); list && list->Count() > 0)
            if (auto first = list->Item(0); first && first->ElementType() == CSON::Element::EElementType::OBJECT)
              effect = first->Object();
        if (effect)
          if (auto info = CActionReader::ReadActionEffectInfo(*effect, card->m_quality))
            heal = info->GetDamageType() == EB_DamageType::HEAL;
      }
      for (const auto& u : all) {
        if (!u || !queueable(u) || u->m_team != selfTeam) continue;
        // The acting unit may choose itself only for a healing effect. Other ally actions skip it
        // here.
        if (!heal && u->m_id == unit->m_id) continue;
        listToFill.push_back(u);
      }
      // Healing goes to the lowest HpPercent first. A unit without that status counts as 0.5, so
      // values of 0.9, none and 0.2 are tried as 0.2, none, 0.9.
      if (heal)
        std::stable_sort(listToFill.begin(), listToFill.end(), [](const UnitPtr& a, const UnitPtr& b) {
          return a->GetStatusFloat("HpPercent", 0.5f) < b->GetStatusFloat("HpPercent", 0.5f);
        });
      else
        byDistance(false);
      // Only plain ALLY falls back to the unit itself. ALLY_NO_SELF and ALLY_OF_SPAWNER keep an
      // empty list, and AutoOnce then drops the card without confirming it.
      if (listToFill.empty() && type == ETargetType::ALLY) listToFill.push_back(unit);
      return;
    }
    case ETargetType::SELF: {
      // A self-targeted action with a reach above zero still needs a direction, so it is aimed at
      // the nearest opponents. With no reach, the unit's own position is the aim.
      if (area->GetMaxActionDistance(CGridUnit()).unit > 0.0f) {
        for (const auto& u : all)
          if (u && queueable(u) && u->m_team != unit->m_team) listToFill.push_back(u);
        byDistance(false);
      } else {
        listToFill.push_back(unit);
      }
      return;
    }
    default:
      return;
  }
}

// Shows the played card's banner for two seconds of unscaled time, so game speed does not shorten
// it. It runs beside the pass, and nothing waits for it.
engine::IEnumerator AS::State_Selection::Notification(UnitPtr unitCopy, ContainerPtr card) {
  const float start = engine::Time::unscaledTime();
  CBUI_ActionNotification* banner = CBUI_ActionNotification::Instance();
  if (!banner || !card || !card->m_actionData) co_return;
  auto action = (card->m_actionData ? card->m_actionData->m_action() : nullptr);
  // The cost comes from the action and the unit copy when both exist, otherwise from the plain
  // m_SP value in the card's data.
  const int32_t cost = action && unitCopy ? action->SPCost(unitCopy) : card->m_actionData->m_SP;
  const bool channel = card->m_actionData->m_bakedData && card->m_actionData->m_bakedData->m_channel();
  const auto type = channel ? CBUI_ActionNotification::ECostType::Delay : CBUI_ActionNotification::ECostType::Normal;
  const int32_t id = card->m_quality == EWeaponQuality::NONE
                         ? banner->Show(cost, type, card->m_actionData->m_name())
                         : banner->Show(cost, type, card->m_actionData->m_name(), card->m_actionData->RowId(), card->m_quality);
  while (engine::Time::unscaledTime() - start < 2.0f) co_yield nullptr;
  // Hides the banner only while it still shows this call's entry. If this call got id 4 and a
  // later card has since put up id 5, the newer one stays.
  if (CBUI_ActionNotification* current = CBUI_ActionNotification::Instance(); current && current->CurrentId() == id)
    current->Hide();
}
