/*
 * Passes the battle's hooks on to the attached views, ends a battle by its parameters, and turns
 * unit records of a level into units on the field. OnSetup reads the LastWaveAction that EndBy
 * later branches on. A record goes from UnitInfo::FromCSON to SpawnAUnit, which gets a place from
 * getSpawnLoc and has the battle manager create the unit; WaitSpawnUnitAnim then reveals the
 * views. The random choices share the battle's card generator, so the number and order of draws
 * are part of the outcome. The two dependency collectors read the same records without spawning
 * anything.
 */
#include "battle/modes/CB_FieldBuff_General.h"

#include <algorithm>
#include <cmath>

#include "data/CAssetDependencyUtility.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "data/CUnitLevel.h"
#include "battle/buffs/CB_Buff_General.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "player/CGameProgressManager.h"
#include "core/device/CPlayerSetting.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/scene/SceneManager.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "ui/LobbyLoginEventFlag.h"

// Steps a nested routine to its end inside the calling coroutine and hands each value it yields
// outward, so the caller waits exactly as the nested routine asks. It holds a co_yield and
// therefore works only in a coroutine body.
#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
using Collision = CB_Manager_Collision;

bool SpawnBlocked(CB_Manager& manager, CGridVector point, CGridUnit radius) {
  // Without a collision manager no point counts as blocked, so a spawn takes its first choice.
  if (!manager.Collision) return false;
  return manager.Collision->IsObjectCollides(-1, point, radius, false, false, Collision::EUnitCollideMode::SPAWN_BLOCK);
}

// Where and how units appear changes the battle, so these draws come from the battle's seeded
// generator (its preview copy in a mock world), never from the engine's shared one: a battle is
// then a function of its seed, its set-up and its choices.
int32_t DrawIndex(int32_t count) {
  CB_Manager* manager = CB_Manager::Instance();
  // An empty range gives 0 without touching the generator. That 0 is a valid insert position in an
  // empty list but not a valid element, so callers that index must check for emptiness first.
  // Otherwise the result lies in 0 to count - 1.
  if (count <= 0) return 0;
  // The engine's generator serves only while there is no battle manager.
  return manager ? manager->CardRandom().NextInteger(0, count) : engine::Random::Range(0, count);
}
float RandomAngle(float range) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return engine::Random::Range(-range, range);
  return static_cast<float>(manager->CardRandom().NextDouble(-static_cast<double>(range), static_cast<double>(range)));
}
}  // namespace

// ---- Records ----

CB_FieldBuff_General::UnitInfo CB_FieldBuff_General::UnitInfo::FromCSON(const std::shared_ptr<CSON>& object) {
  UnitInfo info;
  if (!object) return info;
  CSON::ToObject(*object, info.info);
  // XOffset decides alone whether there is an offset: with only XOffset the Y part is 0, and with
  // only YOffset the record has none.
  if (object->ContainsKey("XOffset"))
    info.Offset = CGridVector(object->GetFloat("XOffset", 0.0f), object->GetFloat("YOffset", 0.0f));
  object->RemoveKey("Drops");
  // Param shares the caller's object instead of copying it, so the removal above is visible to the
  // caller too. For a null object Param stays an empty object, not null.
  info.Param = object;
  return info;
}

void CB_FieldBuff_General::UnitInfo::ToCSON(CSON& object) const {
  (void)object;
  CLog::Error("Not Implemented: UnitInfo.ToCSON");
}

bool CB_FieldBuff_General::CUnitStatusSet::UpdateUnit(int32_t unitObjId, CUnitStatus::EStatus status) {
  for (auto& unit : units)
    if (unit.UnitObjId == unitObjId) {
      // The first outcome sticks: a unit marked KILLED that is later reported ESCAPED stays
      // KILLED, and the call still returns true. A NOT_SPAWNED entry is not moved on here either.
      if (unit.Status == CUnitStatus::EStatus::ALIVE) unit.Status = status;
      return true;
    }
  return false;
}

// ---- Set-up and views ----

void CB_FieldBuff_General::OnSetup() {
  // Starts again from the defaults, so a key missing from the parameters cannot keep a value from
  // an earlier set-up.
  GeneralFieldBuffInfo = CGeneralFieldBuffInfo();
  auto param = m_param();
  CSON::ToObject(*param, GeneralFieldBuffInfo);
  if (param->ContainsKey("CardRandomSeed"))
    if (CB_Manager* manager = CB_Manager::Instance())
      manager->ResetCardRandom(param->GetInt("CardRandomSeed").value_or(456));
}

bool CB_FieldBuff_General::CheckParam(const CSON& param, std::string& error) {
  // The cast is there for the accessors used below; the parameters are only read.
  CSON& p = const_cast<CSON&>(param);
  // A missing key is fine because the field's default, Result, applies.
  if (!p.ContainsKey("LastWaveAction")) return true;
  auto e = p.Item(std::string_view("LastWaveAction"));
  // A value that is not a string becomes "?", which matches neither accepted word and is refused
  // like any other wrong text.
  const std::string action = e && e->ElementType() == CSON::Element::EElementType::STRING ? e->String().value_or("") : "?";
  if (action == "Result" || action == "Lobby") return true;
  // Any other end of the last wave would leave a battle that never ends.
  error = "LastWaveAction is neither Result nor Lobby";
  return false;
}

void CB_FieldBuff_General::AddFieldBuffView(CB_FieldBuffView* view) {
  if (!view) return;
  // The view is attached before it is listed, so hooks sent out while it attaches do not reach it.
  view->BaseOnAttach(this);
  FieldBuffView.emplace_back(view);
}

void CB_FieldBuff_General::RemoveFieldBuffView(CB_FieldBuffView* view) {
  if (!view) return;
  // Detaching runs first, while the view still has its back pointer, and it runs even for a view
  // that is not in the list.
  view->BaseOnDetech();
  auto it = std::find_if(FieldBuffView.begin(), FieldBuffView.end(),
                         [view](const engine::Ref<CB_FieldBuffView>& r) { return r.Get() == view; });
  if (it != FieldBuffView.end()) FieldBuffView.erase(it);
  // Cleared only while it still points here, so a view that meanwhile belongs to another mode
  // keeps its link.
  if (view->_fieldBuff == this) view->_fieldBuff = nullptr;
}

void CB_FieldBuff_General::OnUnitSpawn(const UnitPtr& unit) {
  // The loop walks a copy because a view may add or remove views from within its hook, which would
  // invalidate iterators of the live list. A view added meanwhile gets its first call with the
  // next hook.
  const auto views = FieldBuffView;
  for (const auto& view : views)
    if (CB_FieldBuffView* v = view.Get()) v->BaseOnUnitSpawn(unit);
}

void CB_FieldBuff_General::OnUnitDead(const UnitPtr& unit) {
  const auto views = FieldBuffView;
  for (const auto& view : views)
    if (CB_FieldBuffView* v = view.Get()) v->BaseOnUnitDead(unit);
}

// Views run one after another: if the first takes three frames, the second starts after them. The
// hook is taken by value so that it lives in the coroutine's frame for as long as views are still
// running.
engine::IEnumerator CB_FieldBuff_General::ForEachView(std::function<engine::IEnumerator(CB_FieldBuffView&)> hook) {
  const auto views = FieldBuffView;
  for (const auto& view : views)
    if (CB_FieldBuffView* v = view.Get()) CB_INLINE(hook(*v));
}

engine::IEnumerator CB_FieldBuff_General::OnTick() {
  return ForEachView([](CB_FieldBuffView& v) { return v.BaseOnTick(); });
}
engine::IEnumerator CB_FieldBuff_General::OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  // The lambda holds its own copies of the pointers, since the task may go on after the caller's
  // references are gone.
  return ForEachView([unit, node](CB_FieldBuffView& v) { return v.BaseOnBeforeAnyUnitAction(unit, node); });
}
engine::IEnumerator CB_FieldBuff_General::OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
  return ForEachView([unit, node](CB_FieldBuffView& v) { return v.BaseOnAfterAnyUnitAction(unit, node); });
}
engine::IEnumerator CB_FieldBuff_General::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  // Name and parameters are copied into the lambda for the same reason; the views' tasks can refer
  // to the copied name until the last one ends.
  return ForEachView([eventName, param](CB_FieldBuffView& v) { return v.BaseOnCustomEvent(eventName, param); });
}

// ---- Outcome and scenes ----

void CB_FieldBuff_General::Win() { EndBy(true); }

void CB_FieldBuff_General::Lose() { EndBy(false); }

// In the Lobby case a win and a loss take the same way out, so the argument matters only for
// Result. Without a battle manager nothing happens.
void CB_FieldBuff_General::EndBy(bool won) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  if (GeneralFieldBuffInfo.LastWaveAction == "Result") {
    if (won) manager->Win();
    else manager->Lose();
  } else if (GeneralFieldBuffInfo.LastWaveAction == "Lobby") {
    // Both counters are raised only around Next, so the lobby task is queued one level deeper, and
    // are then put back so the running step keeps its own numbers. Each raise needs its matching
    // decrease.
    CB_Coroutine_Utility::ActionNumber += 1;
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
    CB_Coroutine_Utility::Next(WaitLoadLobby());
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() - 1);
    CB_Coroutine_Utility::ActionNumber -= 1;
  }
}

engine::IEnumerator CB_FieldBuff_General::WaitLoadLobby() {
  co_yield engine::WaitForSeconds(1.0f);
  CB_Manager::GameTime::ResetAll();
  CB_Manager::GameTime::LockTimeScale = true;
  CB_Manager::GameTime::trueTimeScale(1.0f);
  CB_Manager* manager = CB_Manager::Instance();
  std::string flag;
  if (manager) {
    // The battle is over: no end event is sent on this way out and no result goes to the server.
    manager->SetGamePhase(CB_Manager::EGamePhase::ENDED);
    manager->leftTo = "Lobby";
    // The stage's id serves as the progress flag. It is kept in a local string, so nothing after
    // this block needs the battle manager.
    if (const auto& stage = manager->chapterStageData()) flag = stage->m_id;
  }
  if (!CGlobalManager::IsInstanceExist()) co_return;
  // The lobby's login events are shown on entering it only when the progress check lets the
  // player go to the lobby; a step of the script that leads elsewhere leaves them off.
  auto enterLobby = [] {
    // The lambda captures nothing, so the progress check may call it at any later time without
    // depending on this routine's frame.
    LobbyLoginEventFlag::ShouldShow = true;
    if (auto* lobby = CGlobalManager::Lobby()) lobby->load(false);
  };
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  if (!progress) {
    // With no progress keeper there is nothing to record or check, so the lobby is entered
    // directly.
    enterLobby();
    co_return;
  }
  // Both tasks run on the global manager's progress keeper, which outlives the battle's scene.
  if (!flag.empty())
    co_yield progress->StartCoroutine(progress->SetFlag(flag, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX));
  // Must be cleared before CheckFlag starts, because enterLobby, run from within that check, sets
  // it to true; clearing it afterwards would undo that.
  LobbyLoginEventFlag::ShouldShow = false;
  co_yield progress->StartCoroutine(progress->CheckFlag(enterLobby, CGameProgressManager::ELoadingMode::NONE));
}

namespace {
// A faint cool tint: red about 0.93, green about 0.90, blue full.
const engine::Color kSpawnTint{236.0f / 255.0f, 230.0f / 255.0f, 1.0f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void SetTint(const engine::Color& color) {
  if (Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current()) envi->globalSystemEnviTintColor = color;
}

// Over 0.2 s, frame by frame, ending on the target exactly.
engine::IEnumerator FadeTint(engine::Color from, engine::Color to) {
  // With frames of 0.05 s, t goes 0.25, 0.5, 0.75, 1.0. The last step leaves before yielding, so
  // the fade takes three yields and the caller goes on in the same frame.
  for (float t = 0.0f; t < 1.0f;) {
    t += engine::Time::deltaTime() / 0.2f;
    // A long frame can push t past 1; the clamp keeps the colour from overshooting the target.
    const float f = std::clamp(t, 0.0f, 1.0f);
    SetTint(engine::Color{from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
                          from.a + (to.a - from.a) * f});
    if (t >= 1.0f) break;
    co_yield nullptr;
  }
  SetTint(to);
}

// Finds the unit behind a view by asking the manager for each unit's view and comparing pointers,
// as the view is not asked for its unit. Returns null when no unit in the true world has this
// view.
CB_FieldBuff::UnitPtr UnitOfView(const std::shared_ptr<IB_UnitView>& view) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !view) return nullptr;
  CB_WorldData::UnitList units;
  for (const auto& unit : manager->TrueWorldData()->GetAllUnits(units))
    if (unit && manager->UnitView(unit->m_id) == view) return unit;
  return nullptr;
}

engine::IEnumerator Focus(engine::Vector3 at, float timeFactor) {
  // Without a camera the routine ends without yielding, so callers need no check of their own.
  CB_Camera* camera = CB_Camera::IsInstanceExist() ? CB_Camera::Instance() : nullptr;
  if (camera) CB_INLINE(camera->FocusCenterPointCoroutine(at, timeFactor, 0.1f));
}
}  // namespace

engine::IEnumerator CB_FieldBuff_General::WaitSpawnUnitAnim(std::vector<std::shared_ptr<IB_UnitView>> views) {
  CB_INLINE(FadeTint(kWhite, kSpawnTint));
  // At game speed 4 or more the camera gets the factor 10, below that 6.
  const float timeFactor = CPlayerSetting::GameSetting::GameSpeed() >= 4 ? 10.0f : 6.0f;
  for (size_t i = 0; i < views.size(); ++i) {
    const auto& view = views[i];
    engine::GameObject* object = view ? view->ViewObject() : nullptr;
    if (!object) continue;
    // The camera move takes several frames in which the object may be destroyed. The reference is
    // tested after it, before the object is touched again.
    engine::Ref<engine::GameObject> ref(object);
    CB_INLINE(Focus(object->transform()->position(), timeFactor));
    if (!ref) continue;
    // The object is activated only once the camera has arrived, so the unit appears in view.
    ref->SetActive(true);
    // A unit that died before it was shown is hidden again at once.
    if (auto unit = UnitOfView(view); unit && unit->GetStatusString("Health") == "Dead") ref->SetActive(false);
    // The pause separates one view from the next; for three views it follows the first and the
    // second, not the third.
    if (i + 1 < views.size()) co_yield engine::WaitForSeconds(0.2f);
  }
  CB_INLINE(FadeTint(kSpawnTint, kWhite));

  // The camera ends between the current unit and the other sides' units.
  CB_Manager* manager = CB_Manager::Instance();
  // The manager is fetched anew because the waits above span many frames in which the battle may
  // have gone.
  auto current = manager ? manager->TrueWorldData()->m_currentUnit() : nullptr;
  auto currentView = current ? manager->UnitView(current->m_id) : nullptr;
  engine::GameObject* currentObject = currentView ? currentView->ViewObject() : nullptr;
  // A current object implies that both the manager and the current unit exist, so neither is
  // tested again inside.
  if (currentObject) {
    const engine::Vector3 p = currentObject->transform()->position();
    CB_WorldData::UnitList units;
    manager->TrueWorldData()->GetHealthyTargetableUnits(units);
    engine::Vector3 sum{0.0f, 0.0f, 0.0f};
    int32_t count = 0;
    for (const auto& unit : units) {
      if (!unit || unit->m_team == current->m_team) continue;
      auto view = manager->UnitView(unit->m_id);
      engine::GameObject* o = view ? view->ViewObject() : nullptr;
      // A unit without a view object still counts, by its grid position.
      const engine::Vector3 at = o ? o->transform()->position() : unit->m_position.ToVector3();
      sum = sum + at;
      ++count;
    }
    // With no opposing unit there is no centre to compute, and the camera stays on the last unit
    // shown.
    if (count > 0) {
      const engine::Vector3 c = sum * (1.0f / static_cast<float>(count));
      const engine::Vector3 d = c - p;
      const float length = d.magnitude();
      engine::Vector3 focus = p;
      // The focus lies 70% of the way to the centre, but at most 1.8 units from the current unit.
      // At distance 2 it moves 1.4; at distance 5, 70% would be 3.5, so it moves 1.8. The length
      // test prevents a division by zero when both points coincide.
      if (length > 0.00001f) focus = p + d * (std::min(0.7f * length, 1.8f) / length);
      CB_INLINE(Focus(focus, timeFactor));
    }
  }
  // The new units stand in the turn order now: the acting unit's preview is drawn again among them.
  if ((manager = CB_Manager::Instance()) && manager->BattleUI && manager->m_currentTurnDataTrue)
    if (auto unit = manager->TrueWorldData()->m_currentUnit())
      manager->BattleUI->SetSPUsing(manager->m_currentTurnDataTrue, unit, unit->GetStatusInt("SP"), 0);
}

engine::IEnumerator CB_FieldBuff_General::LoadSceneAsync(std::string sceneName, bool skipLoaded) {
  if (sceneName.empty()) co_return;
  if (skipLoaded && engine::SceneManager::GetSceneByName(sceneName).isLoaded()) co_return;
  if (!CGlobalManager::IsInstanceExist()) co_return;
  // The name is stored before the bundles are looked up, so the lobby has it even when the load
  // then fails. A scene skipped as already loaded returns earlier and leaves the stored name as it
  // was.
  if (auto* lobby = CGlobalManager::Lobby()) lobby->stageSceneName = sceneName;
  CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager();
  if (!bundles) {
    CLog::Error("The stage scene cannot load without the bundles: " + sceneName);
    co_return;
  }
  auto loader = bundles->GetSceneLoader();
  if (loader) CB_INLINE(loader->LoadAsync(sceneName, CAssetBundleManager::ELoadLevelType::ADDITIVE));
}

// ---- Spawning ----

std::optional<CGridVector> CB_FieldBuff_General::getSpawnLoc(const std::string& areaId, const UnitInfo& unitInfo) {
  auto row = CDatabase::Unit().GetData(unitInfo.info.Id);
  if (!row) {
    CLog::Log("UnitId not found: " + unitInfo.info.Id);
    return std::nullopt;
  }
  CB_Manager* manager = CB_Manager::Instance();
  CBS_Manager* scene = CBS_Manager::Instance();
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  auto area = marker ? marker->GetAreaById(areaId) : nullptr;
  // The recorder stands in the field's first area, which may have no name.
  if (!area && marker && areaId.empty() && unitInfo.info.Id == "_Unit_BattleRecorder") area = marker->GetAreaByIdx(0);
  if (!area || !manager) {
    CLog::Log("Spawn Area not found: " + areaId);
    return std::nullopt;
  }
  const CGridUnit radius = row->m_spawnRadius();
  CGridVector candidate;
  bool searched = false;
  // An offset wins over the area's shape and takes no random draw.
  if (unitInfo.Offset) {
    candidate = area->GetAreaSpacePosition(*unitInfo.Offset);
  } else {
    bool point = false;
    // A circle up to radius 1, or a box up to 1 on both sides, counts as a single point. A box of
    // 1 by 3 does not and is searched like any larger area.
    if (auto circle = std::dynamic_pointer_cast<CBS_FieldAreaData_Circle>(area)) point = circle->radius <= 1.0f;
    if (auto box = std::dynamic_pointer_cast<CBS_FieldAreaData_OBB>(area)) point = box->Size.x <= 1.0f && box->Size.y <= 1.0f;
    if (point) {
      const CGridVector centre = area->GridPosition();
      // Rounds to whole grid coordinates; in the default rounding mode halves go to the even
      // number, so 2.5 becomes 2 and 3.5 becomes 4.
      candidate = CGridVector(std::nearbyint(centre.x.unit), std::nearbyint(centre.y.unit));
    } else {
      auto points = marker->GetAllPointsInArea(*area, true);
      std::vector<CGridVector> remaining = points ? *points : std::vector<CGridVector>();
      std::vector<CGridVector> ordered;
      ordered.reserve(remaining.size());
      // The whole order is drawn before any point is tested. Five points take five calls to
      // DrawIndex whichever of them are blocked, so obstacles do not shift the later draws of the
      // battle.
      while (!remaining.empty()) {
        const int32_t index = DrawIndex(static_cast<int32_t>(remaining.size()));
        ordered.push_back(remaining[index]);
        remaining.erase(remaining.begin() + index);
      }
      for (const auto& p : ordered)
        if (!SpawnBlocked(*manager, p, radius)) return p;
      // No point of the area was free. The centre serves only as the start of the nearest-point
      // search, and searched keeps the next check from returning it as if it had been chosen.
      candidate = area->GridPosition();
      searched = true;
    }
  }
  // With MustCheckBlock off, which is the default, an offset or point candidate is returned even
  // when something stands there.
  if (!searched && (!unitInfo.info.MustCheckBlock || !SpawnBlocked(*manager, candidate, radius))) return candidate;
  if (unitInfo.info.MustSpawn) {
    auto all = marker->GetAllPoints(candidate, radius, CGridUnit(-1.0f));
    std::vector<CGridVector> points = all ? *all : std::vector<CGridVector>();
    // Squared distance gives the same order as distance without a root. The sort is stable, so
    // points equally far away keep the marker's order and the choice is repeatable.
    std::stable_sort(points.begin(), points.end(), [candidate](const CGridVector& a, const CGridVector& b) {
      return (a - candidate).sqrMagnitudeFloat() < (b - candidate).sqrMagnitudeFloat();
    });
    for (const auto& p : points)
      if (!SpawnBlocked(*manager, p, radius)) return p;
  }
  return std::nullopt;
}

// Works in a fixed order: place, facing, break level, creation, extra buffs, drops, event. The
// first three may draw from the battle's generator, so swapping them would give a different battle
// for the same seed.
int32_t CB_FieldBuff_General::SpawnAUnit(const UnitInfo& unitInfo, const UnitPtr& target, bool triggerSpawnEvent) {
  const auto& info = unitInfo.info;
  // A record switched off ends here, before any lookup, draw or log entry.
  if (!info.Available) return -1;
  auto row = CDatabase::Unit().GetData(info.Id);
  if (!row) {
    CLog::Log("UnitId not found: " + info.Id);
    return -1;
  }
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return -1;
  std::string areaId = info.LocationId;
  // Only an empty LocationId is replaced. If the first area has no name either, the id stays empty
  // and getSpawnLoc finds that area by its index.
  if (info.Id == "_Unit_BattleRecorder" && areaId.empty())
    if (CBS_Manager* scene = CBS_Manager::Instance())
      if (CBS_FieldMarker* marker = scene->m_fieldMarker.Get())
        if (auto first = marker->GetAreaByIdx(0)) areaId = first->Id.value_or("");
  auto position = getSpawnLoc(areaId, unitInfo);
  if (!position) {
    CLog::Log("Unit cannot spawn: " + info.Id + ", LocationId:" + info.LocationId);
    return -1;
  }

  // The record's behaviour wins; NONE falls back to the AI entry of the unit's design row, and
  // stays NONE if that has none.
  IB_UnitView::EBehaviourType behaviour = info.Behaviour;
  if (behaviour == IB_UnitView::EBehaviourType::NONE)
    if (auto ai = row->m_param()->GetObject("AI"))
      behaviour = ai->GetEnum("Behaviour", IB_UnitView::EBehaviourType::NONE);

  float facing = 0.0f;
  // Before the battle ticks, units face the player's formation; later they face the given target.
  // Both get up to 10 degrees of random deviation either way, and with nothing to face the
  // direction is fully random.
  if (manager->gamePhase() < CB_Manager::EGamePhase::ON_TICK) {
    // Drawn even when the formation below replaces it, so that case uses two draws. Moving it into
    // an else branch would change the rest of a seeded battle.
    facing = RandomAngle(180.0f);
    if (CBS_Manager* scene = CBS_Manager::Instance())
      if (auto set = scene->GetFormationSet(manager->LevelParam()->GetString("FormationSet", "Player1"))) {
        float x = 0.0f, y = 0.0f;
        int32_t count = 0;
        // Averages only the slots that have a location: with two at x 1 and x 3 the sum 4 is
        // divided by 2, not 4, giving 2.
        for (int32_t slot = 0; slot < 4; ++slot)
          if (auto at = set->GetLocation(slot)) {
            x += at->first.x.unit;
            y += at->first.y.unit;
            ++count;
          }
        if (count > 0)
          facing = CRotation::LookAt(*position, CGridVector(x / count, y / count)).degree + RandomAngle(10.0f);
      }
  } else if (target) {
    facing = CRotation::LookAt(*position, target->m_position).degree + RandomAngle(10.0f);
  } else {
    facing = RandomAngle(180.0f);
  }

  CB_Manager::SpawnUnitParameter sud;
  sud.unitId = info.Id;
  sud.position = *position;
  sud.rotation = CRotation(facing);
  sud.behaviour = behaviour;
  sud.team = info.Team;
  // Behaviour and unit receive the same parameter object, the whole record, so keys for both sit
  // side by side in it.
  sud.behaviourParam = unitInfo.Param;
  sud.unitParam = unitInfo.Param;
  sud.loadDefenseSkill = info.LoadDefenseSkill;
  sud.accessoryIds = info.AccessoryIds;
  // A negative LevelBreak, such as the default -1, means a random one from 0 to 5; zero or more is
  // taken as it is and uses no draw.
  const int32_t breakLevel = info.LevelBreak < 0 ? DrawIndex(6) : info.LevelBreak;
  sud.level = CUnitLevel(info.Level, info.SkillLevel, info.Passive1Level, info.Passive2Level, breakLevel,
                         info.ExtraStarLevel, 1, info.DefenseLevel);
  const int32_t id = manager->SpawnUnit(sud, false);
  if (id < 0) return -1;
  auto unit = manager->TrueWorldData()->GetUnitObject(id);

  if (unit && unitInfo.Param && unitInfo.Param->ContainsKey("ExtraBuff"))
    if (auto extra = unitInfo.Param->GetArray("ExtraBuff"))
      for (int32_t i = 0; i < extra->Count(); ++i) {
        auto entry = extra->Item(i);
        auto object = entry ? entry->Object() : nullptr;
        if (!object) continue;
        CBuffDescData desc = CActionReader::ReadBuffDescData(*object);
        // An entry without a type is skipped. The parameters are cloned so the buff gets an object
        // of its own, and a missing one becomes an empty object rather than null.
        if (desc.type && !desc.type->empty())
          unit->AttachBuff(unit, *desc.type, desc.param ? desc.param->Clone() : std::make_shared<CSON>());
      }
  if (manager->DropBox) manager->DropBox->AddDrop(CB_Manager_DropBox::UnitDrops{info.Dropped, id});
  // Comes last, so listeners find the unit with its extra buffs attached and its drops registered.
  if (triggerSpawnEvent) manager->TriggerSpawnEvent(unit);
  return id;
}

namespace {
// Every extra buff of the unit, built without an owner and released after the question.
void ProbeExtraBuffs(const CB_FieldBuff_General::UnitInfo& unitInfo,
                     const std::function<void(const std::shared_ptr<CB_Buff>&)>& ask) {
  const auto& param = unitInfo.Param;
  if (!param || !param->ContainsKey("ExtraBuff")) return;
  auto extra = param->GetArray("ExtraBuff");
  for (int32_t i = 0; extra && i < extra->Count(); ++i) {
    auto entry = extra->Item(i);
    auto object = entry && entry->ElementType() == CSON::Element::EElementType::OBJECT ? entry->Object() : nullptr;
    // The probe works on a clone, so building the buff cannot change the record that a later spawn
    // reads.
    if (object) CB_Buff_General::Probe(*object->Clone(), ask);
  }
}
}  // namespace

void CB_FieldBuff_General::GetAssetIdsFromUnit(EDependencyMode mode, const UnitInfo& unitInfo,
                                               std::unordered_set<std::string>& ids) {
  // The unit's own assets come from its design row, which the dependency collection expands.
  for (const auto& drop : unitInfo.info.Dropped) {
    if (drop.itemId.empty()) continue;
    ids.insert(drop.itemId);
    if (auto item = CDatabase::Item().GetData(drop.itemId)) ids.insert(item->m_iconId());
  }
  // A buff's assets are all it may ever show, whatever the caller asked for.
  ProbeExtraBuffs(unitInfo, [&ids](const std::shared_ptr<CB_Buff>& buff) { buff->GetAssetIds(EDependencyMode::FULL, ids); });
  // The accessories the catalogue knows, in the mode asked; the catalogue lives with the accessory
  // feature and is reached through its design rows.
  for (const auto& accessoryId : unitInfo.info.AccessoryIds)
    if (auto accessory = CAssetDependencyUtility::RowObject(CDatabaseRow{EDatabaseType::ACCESSORY, accessoryId}))
      accessory->GetAssetIds(mode, ids);
}

void CB_FieldBuff_General::GetDatabaseRowFromUnit(std::unordered_set<CDatabaseRow>& rows, const UnitInfo& unitInfo) {
  // A record without an id adds no unit row, but its extra buffs and accessories are still
  // followed.
  if (!unitInfo.info.Id.empty()) rows.insert(CDatabaseRow{EDatabaseType::UNIT, unitInfo.info.Id});
  ProbeExtraBuffs(unitInfo, [&rows](const std::shared_ptr<CB_Buff>& buff) {
    if (auto more = buff->GetSubDatabaseRowIds()) rows.insert(more->begin(), more->end());
  });
  for (const auto& accessoryId : unitInfo.info.AccessoryIds)
    if (auto accessory = CAssetDependencyUtility::RowObject(CDatabaseRow{EDatabaseType::ACCESSORY, accessoryId}))
      if (auto more = accessory->GetSubDatabaseRowIds()) rows.insert(more->begin(), more->end());
}

CB_FieldBuff_General::UnitPtr CB_FieldBuff_General::GetRadomPlayerTarget() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->WorldData()) return nullptr;
  CB_WorldData::UnitList units;
  manager->WorldData()->GetHealthyTargetableUnits(units);
  std::vector<UnitPtr> shuffled;
  // Draws are made over the units of both sides before the team is looked at, so filtering the
  // list first would change how many draws this call takes from the battle's generator.
  for (const auto& unit : units) {
    const int32_t at = DrawIndex(static_cast<int32_t>(shuffled.size()));
    shuffled.insert(shuffled.begin() + at, unit);
  }
  for (const auto& unit : shuffled)
    if (unit && unit->m_team == EB_Team::Player1) return unit;
  return nullptr;
}
