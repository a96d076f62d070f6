/*
 * Runs a dungeon of linked rooms on top of the wave mode: a custom event opens an artifact offer
 * or a room map, and the choice made there leads to the next wave. HandleEvent pauses the battle
 * through WaitGoScreen, which queues a screen coroutine; the artifact choice sends the room
 * selection event, and a confirmed room reaches GoNextWave, which sends the wave event. The
 * coroutines carry a weak record and look the mode up again after waiting. OnSetup must come
 * first, since it numbers the rooms. OnGetState and OnResumeState carry progress through the
 * mode's own param.
 */
#include "battle/modes/CB_FieldBuff_Dungeon.h"

#include <algorithm>

#include "battle/buffs/CB_BuffStepRecorder.h"

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "player/CB_TeamData.h"
#include "battle/core/CB_TeamStatus.h"
#include "data/CB_UnitData.h"
#include "assets/CAssetResolver.h"
#include "battle/modes/CB_FieldBuffView_Dungeon.h"
#include "battle/modes/CB_FieldBuff_Wave.h"
#include "battle/modes/IB_ModePresentation.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "core/text/CompositeFormat.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

// Runs a nested routine in place and passes each of its yields on to whoever drives the outer
// coroutine. It expands to a bare for statement, so it works only inside a coroutine, and the
// routine expression is evaluated once.
#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
using Kind = CSON::Element::EElementType;
// The values travel as a plain int32_t kind through WaitGoScreen and QueueScreen. ARTIFACT and
// ROOM are selections that keep the battle paused, while MAP and LIST only display something and
// return their own pause.
enum EScreen : int32_t { ARTIFACT = 0, ROOM = 1, MAP = 2, LIST = 3 };

// Callers must allow for null: a battle can run with no global manager or no UI, and the helpers
// below then do nothing.
CUI_Utility* UI() {
  if (!CGlobalManager::IsInstanceExist()) return nullptr;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui;
}
// An empty result means that no box was opened. DismissLoadingBox accepts that empty value, so
// callers pass the result along without checking it.
std::optional<int32_t> ShowLoadingBox() {
  CUI_Utility* ui = UI();
  return ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
}
void DismissLoadingBox(std::optional<int32_t> box) {
  if (CUI_Utility* ui = UI(); ui && box) ui->DismissLoadingBox(box);
}
void DismissAllOverlayItem() {
  if (IB_ModePresentation* presentation = IB_ModePresentation::Current()) presentation->DismissAllOverlayItem();
}
void FocusCamera(const CGridVector& at) {
  if (CB_Camera* camera = CB_Camera::Instance()) camera->FocusCenterPoint(at.ToVector3(), 6.0f, 0.1f);
}
// The player's team members in their own slots, in the order of the team's unit ids.
std::string UnitRowId(const CB_UnitObject& unit) { return unit.unitData ? unit.unitData->m_id : std::string(); }
// True when the unit sits in a valid team slot and its row id equals the unit id the team holds
// for that slot. A unit that merely shares the slot number, with a different row id, fails the
// test.
bool OwnSlotMember(const CB_UnitObject& unit, const CB_TeamStatus& team) {
  // The conditional mixes an existing vector with a temporary, so its result is a temporary copy,
  // which the const reference keeps alive until the function returns.
  const auto& members = team.teamData ? team.teamData->m_unit : std::vector<CB_TeamUnitData>();
  return unit.m_teamIndex >= 0 && unit.m_teamIndex < static_cast<int32_t>(members.size()) &&
         members[unit.m_teamIndex].m_unitId == UnitRowId(unit);
}
}  // namespace

// ---- Set-up and checks ----

CB_FieldBuff_Dungeon::~CB_FieldBuff_Dungeon() { DestroyViews(); }

// Shared by the destructor and OnSetup. Clearing the list afterwards lets it be called again
// without touching the same objects twice.
void CB_FieldBuff_Dungeon::DestroyViews() {
  for (const auto& view : createdViews_)
    if (engine::GameObject* object = view.Get()) engine::Object::Destroy(object);
  createdViews_.clear();
}

void CB_FieldBuff_Dungeon::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  // Views of an earlier setup go first; otherwise a second setup would leave two sets of dungeon
  // screens.
  DestroyViews();
  // Starts from a fresh value so that fields absent from the param fall back to their defaults
  // instead of keeping those of an earlier setup.
  LevelInfo = CLevelInfo();
  CSON::ToObject(*m_param(), LevelInfo);
  auto& rooms = LevelInfo.Dungeon.RoomList;
  // A room's id is its position in RoomList, whatever the data says. NextRoom entries, roomNow and
  // the index test in GetMapData all rely on this.
  for (size_t i = 0; i < rooms.size(); ++i) rooms[i].RoomId = static_cast<int32_t>(i);
  DungeonView = {};
  for (const auto& id : LevelInfo.Dungeon.FieldBuffView) {
    auto tpl = id.empty() ? nullptr : CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
    if (!tpl) {
      if (!id.empty()) CLog::Error("The dungeon's view template is missing: " + id);
      continue;
    }
    engine::GameObject* object = tpl->Instantiate();
    // The object is recorded before its component is looked up, so one that turns out to carry no
    // view is still destroyed with the rest.
    if (object) createdViews_.push_back(engine::Ref<engine::GameObject>(object));
    // What the view's template names (its sounds) comes ahead of the screens' first use.
    CB_Coroutine::StartNewCoroutine(CAssetResolver::Preload(tpl->assetIds(), id));
    auto* view = object ? object->GetComponent<CB_FieldBuffView>() : nullptr;
    if (!view) continue;
    // When several entries are dungeon views, the last one is used for the selections, though each
    // of them is still added as a view.
    if (auto* dungeon = dynamic_cast<CB_FieldBuffView_Dungeon*>(view)) DungeonView = engine::Ref(dungeon);
    AddFieldBuffView(view);
  }
  if (!DungeonView.Get()) CLog::Error("The dungeon has no dungeon view among its FieldBuffView; its selections cannot be shown");
}

// Stops at the first problem and puts its location into error. It parses the param into a local
// value, so the mode's own LevelInfo is untouched.
bool CB_FieldBuff_Dungeon::CheckParam(const CSON& param, std::string& error) {
  if (!CB_FieldBuff_General::CheckParam(param, error)) return false;
  CLevelInfo info;
  CSON::ToObject(const_cast<CSON&>(param), info);
  const auto& dungeon = info.Dungeon;
  if (dungeon.FieldBuffView.empty()) {
    error = "Dungeon.FieldBuffView names no view: the selections could not be shown";
    return false;
  }
  if (dungeon.RoomList.empty()) {
    error = "Dungeon.RoomList is empty";
    return false;
  }
  if (dungeon.ArtifactSelectionCount < 0) {
    error = "Dungeon.ArtifactSelectionCount is negative";
    return false;
  }
  // The wave mode's own reader supplies the wave list, so the ids compared here are the ones that
  // mode knows.
  const auto waves = CB_FieldBuff_Wave::ReadLevelInfo(param).waves;
  const auto waveIndex = [&](const std::string& id) {
    for (size_t i = 0; i < waves.size(); ++i)
      if (waves[i].Id == id) return static_cast<int32_t>(i);
    return -1;
  };
  // With 5 rooms the valid NextRoom numbers are 0 to 4, because OnSetup numbers rooms by position.
  // An empty NextRoom passes, which leaves a room with no way on.
  const int32_t count = static_cast<int32_t>(dungeon.RoomList.size());
  for (int32_t i = 0; i < count; ++i) {
    const auto& room = dungeon.RoomList[i];
    const std::string where = "Dungeon.RoomList[" + std::to_string(i) + "]";
    for (int32_t next : room.NextRoom)
      if (next < 0 || next >= count) {
        error = where + ".NextRoom names no room: " + std::to_string(next);
        return false;
      }
    // The first room plays the level's own first waves; every other room is entered by a draw.
    if (i == 0) continue;
    const CWaveSet* set = nullptr;
    for (const auto& s : dungeon.WaveSet)
      if (s.SetId == room.StartWaveSetId) {
        set = &s;
        break;
      }
    if (!set || set->WaveId.empty()) {
      error = where + ".StartWaveSetId names no wave set with waves: " + room.StartWaveSetId;
      return false;
    }
    // Each wave of the set is checked, not just one, because GoNextWave draws among them and any
    // can become the room's first wave.
    for (const auto& id : set->WaveId) {
      const int32_t at = waveIndex(id);
      if (at < 0) {
        error = "Dungeon.WaveSet " + set->SetId + " names no wave of the level: " + id;
        return false;
      }
      // Only a wave that names a scene reloads the stage, which is what takes the room's
      // selection away; the room's drawn scene counts as well.
      if (waves[at].SceneName.empty() && set->SceneName.empty()) {
        error = "Dungeon.WaveSet " + set->SetId + ": the wave " + id + " names no scene and the set none either";
        return false;
      }
    }
  }
  return true;
}

// Adds the beaten-room count to the status that the base class built, so the base result must not
// be null.
std::shared_ptr<CSON> CB_FieldBuff_Dungeon::EndGameBattleStatus() {
  auto status = CB_FieldBuff_General::EndGameBattleStatus();
  status->SetInt(PARAM_ROOM_BEATEN, GetRoomBeatenCount());
  return status;
}

void CB_FieldBuff_Dungeon::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  CB_DungeonArtifactManager::Instance().GetAssetIds(mode, ids);
}

std::optional<std::vector<CDatabaseRow>> CB_FieldBuff_Dungeon::GetSubDatabaseRowIds() {
  return CB_DungeonArtifactManager::Instance().GetSubDatabaseRowIds();
}

// ---- Events ----

std::shared_ptr<CB_FieldBuff_Dungeon> CB_FieldBuff_Dungeon::From(const std::weak_ptr<CB_FieldBuffData>& record) {
  // Gives null when the record is gone, or when its buff is of another type. The returned pointer
  // keeps the mode alive, so coroutines drop it before long waits.
  auto held = record.lock();
  return held ? std::dynamic_pointer_cast<CB_FieldBuff_Dungeon>(held->m_buff()) : nullptr;
}

engine::IEnumerator CB_FieldBuff_Dungeon::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  return HandleEvent(fieldBuffData(), eventName, param);
}

// Takes its arguments by value because the coroutine outlives the call that started it. The base
// class handles the event first, and only then is the mode looked up for the dungeon's own events.
engine::IEnumerator CB_FieldBuff_Dungeon::HandleEvent(std::weak_ptr<CB_FieldBuffData> record, std::string eventName,
                                                      std::shared_ptr<CSON> param) {
  if (auto self = From(record)) {
    engine::IEnumerator base = self->CB_FieldBuff_General::OnCustomEvent(eventName, param);
    // Dropped before the base routine runs, so that this coroutine does not keep the mode alive
    // while it is suspended. The second lookup notices if the mode went away meanwhile.
    self.reset();
    CB_INLINE(std::move(base));
  }
  auto self = From(record);
  CB_Manager* manager = CB_Manager::Instance();
  if (!self || !manager) co_return;
  if (eventName == EVENT_ARTIFACT_SELECT) {
    // The phase is set and saved before WaitGoScreen pauses the battle and draws the offer, so a
    // resume finds the selection still to be made.
    self->SetGamePhase(EGamePhase::ARTIFACT_SELECT, true);
    self->WaitGoScreen(ARTIFACT, 0.0f);
  } else if (eventName == EVENT_ROOM_SELECT) {
    // The optional TimeDelay leaves time for the artifact's text and camera move: ApplyArtifact
    // sends 1.5 seconds, while a skipped offer sends nothing and gets 0.
    self->SetGamePhase(EGamePhase::ROOM_SELECT, true);
    self->WaitGoScreen(ROOM, param ? param->GetFloat("TimeDelay", 0.0f) : 0.0f, self->resumedInSelection_);
  } else if (eventName == EVENT_SHOW_MAP) {
    // The tool bar's screens answer the player's press at once, not behind the turn's steps.
    self->WaitGoScreen(MAP, 0.0f, true);
  } else if (eventName == EVENT_SHOW_ARTIFACT_LIST) {
    self->WaitGoScreen(LIST, 0.0f, true);
  } else if (eventName == EVENT_FINAL_BOSS_DIED) {
    // Set ahead of CheckEndGame so that the end check runs with the flag already in place.
    self->_finalBossDied = true;
    // The rooms-beaten target may be reached by this very count.
    manager->CheckEndGame(false);
  } else if (eventName == CB_Manager::EVENT_GAME_RESUMED) {
    // A resumed battle has no steps of its own queued yet, and the turn it resumes in waits behind
    // the pause: the selection comes up on its own task.
    // The same holds for the room choice that follows the offer in this battle.
    self->resumedInSelection_ = self->_gamePhase != EGamePhase::GAME;
    if (self->_gamePhase == EGamePhase::ROOM_SELECT) self->WaitGoScreen(ROOM, 0.0f, true);
    else if (self->_gamePhase == EGamePhase::ARTIFACT_SELECT) self->WaitGoScreen(ARTIFACT, 0.0f, true);
  } else if (eventName == CB_Manager::EVENT_GAME_GIVE_UP && param) {
    // Giving up ends the run as a victory with the rooms beaten so far.
    param->SetBoolean("OverrideDefaultAction", true);
    // The callback fetches the manager again when it runs, since the win screen may close after
    // the manager has gone. Without a battle UI the result follows directly.
    if (manager->BattleUI) manager->BattleUI->ShowWin([] {
        if (CB_Manager* m = CB_Manager::Instance()) m->GoToResult();
      });
    else manager->GoToResult();
  }
}

// The phase is assigned before saving because OnGetState writes _gamePhase; in the reverse order
// the save would carry the previous phase.
void CB_FieldBuff_Dungeon::SetGamePhase(EGamePhase phase, bool save) {
  _gamePhase = phase;
  // Taken before the offer is drawn: a resumed battle re-enters the same selection and draws it
  // again from the generator as it was saved.
  if (save)
    if (CB_Manager* manager = CB_Manager::Instance()) manager->SaveGameState(true);
}

// Starts the message on a coroutine of its own, so the caller neither waits for it nor depends on
// the queued battle steps. A null param is replaced with an empty object.
void CB_FieldBuff_Dungeon::SendAtOnce(const std::string& eventName, std::shared_ptr<CSON> param) {
  if (CB_Manager* manager = CB_Manager::Instance())
    CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(eventName, param ? std::move(param) : CSON::New()));
}

void CB_FieldBuff_Dungeon::OnGetCustomParam(const std::string& eventName, CSON::Element& ele) {
  CB_FieldBuff_General::OnGetCustomParam(eventName, ele);
  if (eventName == PARAM_ROOM_BEATEN) {
    ele.Int(GetRoomBeatenCount());
  } else if (eventName == "STRING_GIVE_UP_MESS") {
    // Stays 0 when there is no player, no inventory, no configured flag id or no such item, so the
    // message can still be formatted.
    int32_t flags = 0;
    if (CGlobalManager::IsInstanceExist())
      if (CPlayerInfo* player = CGlobalManager::PlayerInfo(); player && player->Inventory() &&
                                                              !LevelInfo.Dungeon.RoomBeatenFlagId.empty())
        if (auto item = player->Inventory()->GetAItemByItemId(LevelInfo.Dungeon.RoomBeatenFlagId,
                                                              CPlayerInfo::CInventory::EItemType::flag,
                                                              CPlayerInfo::CInventory::EInventoryType::REGULAR))
          flags = item->Quantity;
    const std::string format = CLocalizationManager::GetString(std::string_view("Stage._Stage_RogueLike.GiveUp"));
    const CompositeFormat::Value values[] = {static_cast<int64_t>(GetRoomBeatenCount()), static_cast<int64_t>(flags)};
    // The format is design data: a broken one shows the bare count.
    ele.String(CompositeFormat::TryFormat(format, values).value_or(std::to_string(GetRoomBeatenCount())));
  }
}

// ---- Entering a screen ----

void CB_FieldBuff_Dungeon::WaitGoScreen(int32_t kind, float delay, bool ownTask) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  // Each call takes a separate token. An artifact offer followed by a room choice therefore holds
  // two, and both must be given back before the battle moves again.
  const int32_t token = manager->Pause();
  std::optional<int32_t> kept;
  // A selection's pause lasts until a room is entered; a viewing screen gives its own back.
  if (kind == ARTIFACT || kind == ROOM) selectionPauses_.push_back(token);
  else kept = token;
  const std::optional<int32_t> box = ShowLoadingBox();
  if (ownTask) {
    CB_Coroutine::StartNewCoroutine(QueueScreen(fieldBuffData(), kind, delay, box, kept, true));
    return;
  }
  // The two counters are raised only while Next queues the screen, then put back in reverse order.
  // Leaving them raised would shift the numbering of steps queued later.
  CB_Coroutine_Utility::ActionNumber += 99;
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 99);
  CB_Coroutine_Utility::Next(QueueScreen(fieldBuffData(), kind, delay, box, kept, false));
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() - 99);
  CB_Coroutine_Utility::ActionNumber -= 99;
}

// The bridge between WaitGoScreen and the screen itself. It is handed the record, not the mode, so
// the mode may disappear while this step waits in the queue.
engine::IEnumerator CB_FieldBuff_Dungeon::QueueScreen(std::weak_ptr<CB_FieldBuffData> record, int32_t kind, float delay,
                                                      std::optional<int32_t> loadingBox, std::optional<int32_t> token,
                                                      bool ownTask) {
  // Waits one frame before building the screen's routine.
  co_yield nullptr;
  engine::IEnumerator step;
  switch (kind) {
    case ARTIFACT: step = ArtifactSelect(record, loadingBox); break;
    case ROOM: step = RoomSelect(record, delay, loadingBox); break;
    case MAP: step = ShowMap(record, loadingBox, token); break;
    default: step = ShowArtifactList(record, loadingBox, token); break;
  }
  // On its own task the screen runs right here. Otherwise it is queued once more from inside the
  // current step, with the same raised counters as in WaitGoScreen.
  if (ownTask) {
    CB_INLINE(std::move(step));
    co_return;
  }
  CB_Coroutine_Utility::ActionNumber += 99;
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 99);
  CB_Coroutine_Utility::Next(std::move(step));
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() - 99);
  CB_Coroutine_Utility::ActionNumber -= 99;
}

// The way out when a selection cannot be shown or a room cannot be entered. It gives back the
// selection pauses, reports an error if a message box can be shown, and leaves for the lobby.
void CB_FieldBuff_Dungeon::Refuse(const std::string& why) {
  CLog::Error("The dungeon run cannot go on: " + why);
  ReleaseSelectionPauses();
  if (CUI_Utility* ui = UI(); ui && ui->IsMessageBoxReady()) ui->MessageBoxErrorCode("ERROR_UNKNOWN");
  CB_Coroutine::StartNewCoroutine(WaitLoadLobby());
}

// Gives back all selection tokens at once, then forgets them so that a second call cannot unpause
// with the same token again. Pauses of the map and list screens are not held here.
void CB_FieldBuff_Dungeon::ReleaseSelectionPauses() {
  if (CB_Manager* manager = CB_Manager::Instance())
    for (int32_t token : selectionPauses_) manager->Unpause(token);
  selectionPauses_.clear();
}

// ---- The artifact offer ----

engine::IEnumerator CB_FieldBuff_Dungeon::ArtifactSelect(std::weak_ptr<CB_FieldBuffData> record,
                                                         std::optional<int32_t> loadingBox) {
  // Runs on real time because the battle is paused by now. The loading box is dismissed before the
  // early exits below, so none of them leaves it on screen.
  co_yield engine::WaitForSecondsRealtime(0.5f);
  DismissAllOverlayItem();
  DismissLoadingBox(loadingBox);
  auto self = From(record);
  CB_Manager* manager = CB_Manager::Instance();
  if (!self || !manager) co_return;
  const CRoomData* room = self->CurrentRoom();
  // A room without an artifact class skips the offer. The message is still needed, because the
  // pause taken for this screen ends only once a room is entered.
  if (!room || room->ArtifactClass == CB_DungeonArtifactManager::CLASS_NAME_NONE) {
    self->SendAtOnce(EVENT_ROOM_SELECT, nullptr);
    co_return;
  }
  // The level's count is the fallback. If the artifact box unit exists, its status value wins:
  // with 3 in the level and 4 on the box, 4 artifacts are requested.
  int32_t size = self->LevelInfo.Dungeon.ArtifactSelectionCount;
  if (auto box = manager->TrueWorldData()->GetUnitObject(std::string(UNIT_ARTIFACT_BOX_NAME)))
    size = box->GetStatusInt(UNIT_STATUS_ARTIFACT_SELECTION_COUNT, size);
  // Artifacts already obtained are excluded, whether the whole team or a single unit took them.
  std::vector<std::string> exclusions;
  for (const auto& obtained : self->obtainedArtifact) exclusions.push_back(obtained.ArtifactId);
  CB_FieldBuffView_Dungeon_ArtifactSelect::CArtifactSelectData offer;
  // The draw uses the battle's generator, so repeating it from the same saved state gives the same
  // offer. An extra random draw between the save and this line would change it.
  for (const auto& artifact :
       CB_DungeonArtifactManager::Instance().GetArtifactsFromClass(room->ArtifactClass, size, exclusions, manager->Random()))
    offer.Artifacts.push_back(CArtifactDataView{artifact});
  std::string drawn;
  for (const auto& view : offer.Artifacts) drawn += (drawn.empty() ? "" : ", ") + view.ArtifactData->Id;
  CLog::Log("The dungeon offers " + std::to_string(offer.Artifacts.size()) + " artifacts after room " +
            std::to_string(self->roomNow) + ": " + drawn);
  if (offer.Artifacts.empty()) {
    // Nothing is left to offer, not even a filler: the room choice follows.
    self->SendAtOnce(EVENT_ROOM_SELECT, nullptr);
    co_return;
  }
  CB_FieldBuffView_Dungeon* view = self->DungeonView.Get();
  if (!view) {
    self->Refuse("no dungeon view shows the artifact offer");
    co_return;
  }
  // Shared between this coroutine and the view's callback, which may fire after the coroutine has
  // finished. A teamIndex of -1 stands for the whole team.
  struct Choice {
    std::optional<CArtifactDataView> artifact;
    int32_t teamIndex = -1;
  };
  auto choice = std::make_shared<Choice>();
  // Released while the player decides, so the wait does not hold the mode. Nothing of it may be
  // used until it is looked up again below.
  self.reset();
  CB_INLINE(view->ShowArtifactSelect(offer, [choice](const CArtifactDataView& artifact, int32_t teamIndex) {
    // The first answer counts. A second tap, or one that arrives after the timeout has filled in a
    // choice, is ignored.
    if (choice->artifact) return;
    choice->artifact = artifact;
    choice->teamIndex = teamIndex;
  }));
  // Counted in the battle's frames, so a slow machine gives the player as many as a quick one.
  for (int32_t waited = 0; !choice->artifact && waited <= kScreenTimeoutFrames; ++waited) co_yield nullptr;
  self = From(record);
  if (!self) co_return;
  if (!choice->artifact) {
    // A choice that never comes leaves the battle paused: the first offer goes to the team.
    CLog::Error("The artifact choice timed out; the first offered artifact goes to the whole team");
    choice->artifact = offer.Artifacts.front();
    choice->teamIndex = -1;
  }
  self->ApplyArtifact(*choice->artifact, choice->teamIndex);
}

// A negative teamIndex gives the buff to the artifact box unit on the team's behalf; otherwise it
// goes to the member in that slot. Either way the artifact is recorded and the room selection
// follows.
void CB_FieldBuff_Dungeon::ApplyArtifact(const CArtifactDataView& chosen, int32_t teamIndex) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !chosen.ArtifactData) return;
  const auto& artifact = *chosen.ArtifactData;
  CObtainedArtifact obtained;
  obtained.ArtifactId = artifact.Id;
  auto* world = manager->TrueWorldData();
  auto row = CDatabase::Buff().GetData(artifact.BuffId);
  // The row's data is cloned so that work on the buff's param cannot change the database row that
  // later battles read.
  std::shared_ptr<CSON> data = row && row->m_buffData ? row->m_buffData->Clone() : nullptr;
  if (data) {
    CBuffDescData desc = CActionReader::ReadBuffDescData(*data);
    const std::string type = desc.type.value_or("");
    auto param = desc.param ? desc.param : CSON::New();
    auto team = world->GetTeamStatus(EB_Team::Player1);
    const std::string name = artifact.GetName();
    if (teamIndex < 0) {
      // Sums the members' positions for the camera. Units that cannot be targeted still count
      // towards the position but show no floating text.
      float x = 0.0f, y = 0.0f;
      std::vector<std::string> shown;
      for (int32_t id : team->m_units) {
        auto unit = world->GetUnitObject(id);
        if (!unit) continue;
        if (unit->GetStatusBool("Targetable", true)) {
          shown.push_back(UnitRowId(*unit));
          // The artifact's name floats over each member that takes it.
          CB_BuffStepRecorder::BuffText(unit->m_id, -1, name);
        }
        x += unit->m_position.x.unit, y += unit->m_position.y.unit;
      }
      // Guards the division: a team with no units leaves the camera where it is.
      if (!team->m_units.empty()) {
        const float n = static_cast<float>(team->m_units.size());
        FocusCamera(CGridVector(x / n, y / n));
      }
      // The buff is attached once, to the box, and not to each member. The members above only
      // display the artifact's name.
      if (auto box = world->GetUnitObject(std::string(UNIT_ARTIFACT_BOX_NAME))) box->AttachBuff(box, type, param);
      CLog::Log("The team takes the artifact " + name + " (" + std::to_string(shown.size()) + " units show it)");
    } else {
      for (int32_t id : team->m_units) {
        auto unit = world->GetUnitObject(id);
        // The slot number alone is not enough, as another unit can share it. OwnSlotMember also
        // compares the unit ids, and the loop ends at the first match.
        if (!unit || !OwnSlotMember(*unit, *team) || unit->m_teamIndex != teamIndex) continue;
        obtained.OwnerUnitObjectId = unit->m_id;
        obtained.OwnerUnitId = UnitRowId(*unit);
        FocusCamera(unit->m_position);
        CB_BuffStepRecorder::BuffText(unit->m_id, -1, name);
        unit->AttachBuff(unit, type, param);
        CLog::Log("The unit " + obtained.OwnerUnitId + " takes the artifact " + name);
        break;
      }
    }
  } else {
    CLog::Error("The artifact " + artifact.Id + " names no buff row: " + artifact.BuffId);
  }
  // Recorded even if no buff row was found, so that the artifact is kept out of later offers. The
  // owner fields are filled in only when a single unit took it.
  obtainedArtifact.push_back(obtained);
  // Holds the room map back for 1.5 seconds; HandleEvent reads the value from the param and hands
  // it to RoomSelect.
  auto delay = CSON::New();
  delay->SetFloat("TimeDelay", 1.5f);
  SendAtOnce(EVENT_ROOM_SELECT, delay);
}

// ---- The room choice ----

engine::IEnumerator CB_FieldBuff_Dungeon::RoomSelect(std::weak_ptr<CB_FieldBuffData> record, float delay,
                                                     std::optional<int32_t> loadingBox) {
  // The delay passes before the overlays are dismissed, so whatever the artifact put on screen
  // stays visible during it.
  if (delay > 0.0f) co_yield engine::WaitForSecondsRealtime(delay);
  DismissLoadingBox(loadingBox);
  DismissAllOverlayItem();
  auto self = From(record);
  if (!self) co_return;
  CB_FieldBuffView_Dungeon* view = self->DungeonView.Get();
  if (!view) {
    self->Refuse("no dungeon view shows the room map");
    co_return;
  }
  // Cleared each time the map opens; otherwise the choice made in the previous room would block
  // every tap in this one.
  self->roomChosen_ = false;
  // The view keeps this callback for as long as the map is open, so it captures the weak record
  // and a tap after the mode has gone does nothing.
  view->ShowMapSelect(self->GetMapData(), [record](const CRoomView& room) {
    if (auto mode = From(record)) mode->OnRoomChosen(room);
  });
}

// Only a room marked AVAILABLE can be entered; any other tap plays the error sound and leaves the
// map open. The room is not final until the player confirms it.
void CB_FieldBuff_Dungeon::OnRoomChosen(const CRoomView& room) {
  if (roomChosen_) return;
  if (room.PosMode != CRoomView::EPosMode::AVAILABLE) {
    CLog::Log("The room " + std::to_string(room.RoomData.RoomId) + " cannot be chosen from here");
    if (CB_FieldBuffView_Dungeon* view = DungeonView.Get()) view->PlaySound(view->SFX_GoToMapError);
    return;
  }
  std::weak_ptr<CB_FieldBuffData> record = fieldBuffData();
  // Copied because the confirmation comes later, when the view's room that was passed by reference
  // may no longer exist.
  const CRoomData chosen = room.RoomData;
  auto enter = [record, chosen] {
    auto mode = From(record);
    // Checked again at confirmation because several taps can each have opened a question before
    // one is answered. The first yes wins, and a no leaves the map free for another tap.
    if (!mode || mode->roomChosen_) return;
    mode->roomChosen_ = true;
    if (CB_FieldBuffView_Dungeon* view = mode->DungeonView.Get()) {
      view->PlaySound(view->SFX_GoToNextMap);
      view->FlyMapCameraTo(chosen.PosX, chosen.PosY);
    }
    const std::optional<int32_t> box = ShowLoadingBox();
    CB_Coroutine::StartNewCoroutine(mode->GoNextWave(chosen, box));
  };
  CUI_Utility* ui = UI();
  CUI_MessageBox* box =
      ui && ui->IsMessageBoxReady()
          ? ui->MessageBox(CLocalizationManager::GetString(std::string_view("Artifact.SelectUnit.RoomSelectConfirm")),
                           CUI_MessageBox::MessageBoxType::YES_NO,
                           [enter](CUI_MessageBox* b, CUI_MessageBox::Result result) {
                             if (b) b->Dismiss();
                             if (result == CUI_MessageBox::Result::YES) enter();
                           })
          : nullptr;
  // Without message boxes (a battle with no UI) the tap itself confirms.
  if (!box) enter();
}

// ---- Viewing screens ----

engine::IEnumerator CB_FieldBuff_Dungeon::ShowMap(std::weak_ptr<CB_FieldBuffData> record, std::optional<int32_t> loadingBox,
                                                  std::optional<int32_t> token) {
  // Lets two frames pass before the loading box is taken away and the map is drawn.
  co_yield nullptr;
  co_yield nullptr;
  DismissLoadingBox(loadingBox);
  DismissAllOverlayItem();
  // The flag is shared so that the view can still set it safely if the map closes after this
  // coroutine has given up waiting.
  auto closed = std::make_shared<bool>(false);
  // With no mode or no view the screen counts as closed at once, so the pause is returned without
  // waiting.
  if (auto self = From(record); self && self->DungeonView.Get())
    self->DungeonView.Get()->ShowMapDisplay(self->GetMapData(), [closed] { *closed = true; });
  else *closed = true;
  // Polls once per frame and gives up after kScreenTimeoutFrames + 1 frames, so a screen that
  // never reports closing cannot hold the battle.
  for (int32_t waited = 0; !*closed && waited <= kScreenTimeoutFrames; ++waited) co_yield nullptr;
  if (!*closed) CLog::Error("The dungeon map stayed open too long; the battle goes on");
  // Reached on each path, including a missing view or a timeout, because this token is in no list
  // and nothing else here would return it.
  if (CB_Manager* manager = CB_Manager::Instance(); manager && token) manager->Unpause(*token);
}

engine::IEnumerator CB_FieldBuff_Dungeon::ShowArtifactList(std::weak_ptr<CB_FieldBuffData> record,
                                                           std::optional<int32_t> loadingBox, std::optional<int32_t> token) {
  DismissLoadingBox(loadingBox);
  DismissAllOverlayItem();
  auto closed = std::make_shared<bool>(false);
  if (auto self = From(record); self && self->DungeonView.Get()) {
    CB_FieldBuffView_Dungeon_ArtifactList::ViewData data;
    // The view gets its own copy of the list, so later additions to obtainedArtifact do not alter
    // what is on screen.
    data.ObtainedArtifact = self->obtainedArtifact;
    self->DungeonView.Get()->ShowArtifactList(data, [closed] { *closed = true; });
  } else {
    *closed = true;
  }
  for (int32_t waited = 0; !*closed && waited <= kScreenTimeoutFrames; ++waited) co_yield nullptr;
  if (!*closed) CLog::Error("The artifact list stayed open too long; the battle goes on");
  if (CB_Manager* manager = CB_Manager::Instance(); manager && token) manager->Unpause(*token);
}

// ---- Rooms ----

const CB_FieldBuff_Dungeon::CRoomData* CB_FieldBuff_Dungeon::GetRoom(int32_t roomId) const {
  // The pointer refers into LevelInfo and is valid only until OnSetup rebuilds it, so it should
  // not be kept across a wait.
  for (const auto& room : LevelInfo.Dungeon.RoomList)
    if (room.RoomId == roomId) return &room;
  return nullptr;
}

const CB_FieldBuff_Dungeon::CWaveSet* CB_FieldBuff_Dungeon::GetWaveSet(const std::string& setId) const {
  for (const auto& set : LevelInfo.Dungeon.WaveSet)
    if (set.SetId == setId) return &set;
  return nullptr;
}

const CB_FieldBuff_Dungeon::CRoomSet* CB_FieldBuff_Dungeon::GetRoomSet(const std::string& id) const {
  for (const auto& set : LevelInfo.Dungeon.RoomSet)
    if (set.Id == id) return &set;
  return nullptr;
}

std::string CB_FieldBuff_Dungeon::GetRandomStringHandleHistory(const std::vector<std::string>& list,
                                                               std::map<std::string, int32_t>& history,
                                                               CMath::Random& random) {
  // Returns before touching the history, so an empty list neither ages the entries nor uses the
  // generator.
  if (list.empty()) return {};
  std::vector<std::string> candidates;
  for (const auto& entry : list)
    if (!history.count(entry)) candidates.push_back(entry);
  // When all entries were used lately, the whole list is open again. With only A and B, after
  // drawing A and then B the third draw may give either of them.
  if (candidates.empty()) candidates = list;
  // Ages the history after the candidates are fixed, so an entry that expires now returns only at
  // the next draw. The iterator comes from erase because the erased one is no longer valid.
  for (auto it = history.begin(); it != history.end();) {
    if (--it->second <= 0) it = history.erase(it);
    else ++it;
  }
  const int32_t index = std::clamp(random.Next(static_cast<int32_t>(candidates.size())), 0,
                                   static_cast<int32_t>(candidates.size()) - 1);
  const std::string pick = candidates[static_cast<size_t>(index)];
  // A value of 2 keeps the pick out of the next two draws. Draw A and it holds 2; the next draw
  // skips A and lowers it to 1; the one after skips it again and erases it; then A can return.
  history[pick] = 2;
  return pick;
}

void CB_FieldBuff_Dungeon::AssignWaveData(int32_t waveIndex, const std::string& sceneName, int32_t unitLevel,
                                          int32_t unitLevelSpread) {
  // Edits the wave mode's own param in place, where the list lies in an array named Wave inside an
  // object named Wave. If any link is missing, the function returns and changes nothing.
  CB_Manager* manager = CB_Manager::Instance();
  auto record = manager ? manager->TrueWorldData()->GetFieldBuff(CB_FieldBuff_Wave::TYPE_NAME) : nullptr;
  auto param = record ? record->m_param : nullptr;
  auto waveObject = param && param->ContainsKey("Wave") ? param->GetObject("Wave") : nullptr;
  auto waves = waveObject && waveObject->ContainsKey("Wave") ? waveObject->GetArray("Wave") : nullptr;
  if (!waves || waveIndex < 0 || waveIndex >= waves->Count()) return;
  const auto waveAt = [&](int32_t i) {
    auto e = waves->Item(i);
    return e && e->ElementType() == Kind::OBJECT ? e->Object() : nullptr;
  };
  // An empty name leaves the wave's own scene as it is. CheckParam has made sure that the wave
  // names one in that case.
  if (!sceneName.empty())
    if (auto wave = waveAt(waveIndex)) wave->SetString("SceneName", sceneName);
  // A level below 1 means that the units keep the levels written in their wave.
  if (unitLevel < 1) return;
  const int32_t spread = std::max(unitLevelSpread, 0);
  for (int32_t i = waveIndex; i < waves->Count(); ++i) {
    auto wave = waveAt(i);
    if (!wave) continue;
    // The room covers the waves up to the next one that has a SceneName key. If wave 4 is entered,
    // wave 5 has no key and wave 6 has one, waves 4 and 5 are changed. The first wave is exempt
    // because it normally has the key itself.
    if (i > waveIndex && wave->ContainsKey("SceneName")) break;
    auto units = wave->ContainsKey("Units") ? wave->GetArray("Units") : nullptr;
    for (int32_t u = 0; units && u < units->Count(); ++u) {
      auto e = units->Item(u);
      auto unit = e && e->ElementType() == Kind::OBJECT ? e->Object() : nullptr;
      if (!unit) continue;
      // One draw per unit, so units of the same wave can differ. With level 10 and spread 2 the
      // call is Next(-2, 3), and a draw of -2 gives level 8.
      const int32_t r = manager->Random().Next(-spread, spread + 1);
      // The floor matters for low rooms: level 1 with a draw of -2 would be -1 and becomes 1.
      unit->SetInt("Level", std::max(unitLevel + r, 1));
    }
  }
}

engine::IEnumerator CB_FieldBuff_Dungeon::GoNextWave(CRoomData room, std::optional<int32_t> loadingBox) {
  co_yield engine::WaitForSecondsRealtime(0.5f);
  if (CGlobalManager::IsInstanceExist())
    if (CLoadingScreen* loading = CGlobalManager::Loading()) CB_INLINE(loading->FadeIn(CLoadingScreen::EMode::FULL_IF_TOO_LONG));
  std::weak_ptr<CB_FieldBuffData> record = fieldBuffData();
  auto self = From(record);
  CB_Manager* manager = CB_Manager::Instance();
  if (!self || !manager) co_return;
  const CWaveSet* set = self->GetWaveSet(room.StartWaveSetId);
  // The wave is drawn before the scene, both from the battle's generator. Swapping them would
  // change the results for the same seed. Each has its own history, so repeats are avoided
  // separately.
  const std::string waveId =
      set ? GetRandomStringHandleHistory(set->WaveId, self->waveListHistoryList, manager->Random()) : std::string();
  std::string scene;
  if (set && !set->SceneName.empty())
    scene = GetRandomStringHandleHistory(set->SceneName, self->sceneNameHistoryList, manager->Random());
  auto wave = manager->TrueWorldData()->GetFieldBuff(CB_FieldBuff_Wave::TYPE_NAME);
  auto* waveMode = wave ? dynamic_cast<CB_FieldBuff_Wave*>(wave->m_buff().get()) : nullptr;
  const int32_t index = waveMode ? waveMode->GetWaveIndexBy(waveId) : -1;
  // Checked before any progress is changed, so a refused room leaves roomNow, _roomBeaten and the
  // wave data as they were.
  if (index < 0) {
    DismissLoadingBox(loadingBox);
    self->Refuse("the room " + std::to_string(room.RoomId) + " names no wave to enter: " + waveId);
    co_return;
  }
  auto next = CSON::New();
  next->SetInt(CB_FieldBuff_Wave::WAVE_KEY, index);
  // The scene and levels are written before the wave event is sent at the end, so the wave starts
  // with them in place.
  self->AssignWaveData(index, scene, room.Level, room.LevelRandom);
  // The room being left is the one that counts as beaten, so this must come before roomNow
  // changes. Going from room 0 to room 2 appends 0 and then sets roomNow to 2.
  self->_roomBeaten.push_back(self->roomNow);
  self->roomNow = room.RoomId;
  self->_gamePhase = EGamePhase::GAME;
  CLog::Log("The dungeon enters room " + std::to_string(room.RoomId) + " with the wave " + waveId +
            (scene.empty() ? "" : " in " + scene));
  DismissLoadingBox(loadingBox);
  // The stage reload that the room's first wave brings starts the battle afresh, unpaused.
  self->ReleaseSelectionPauses();
  self->SendAtOnce(CB_FieldBuff_Wave::EVENT_DO_NEXT_WAVE, next);
}

// Builds a self-contained copy of the rooms for the view, so the screen holds no pointers into
// LevelInfo.
CB_FieldBuff_Dungeon::CMapData CB_FieldBuff_Dungeon::GetMapData() const {
  CMapData map;
  map.MapName = LevelInfo.Dungeon.MapName.empty() ? std::string()
                                                  : CLocalizationManager::GetString(std::string_view(LevelInfo.Dungeon.MapName));
  const CRoomData* current = nullptr;
  const auto& rooms = LevelInfo.Dungeon.RoomList;
  // Indexing by roomNow works because OnSetup made each id equal to its position. If roomNow is
  // out of range, no room is marked current or available.
  if (roomNow >= 0 && roomNow < static_cast<int32_t>(rooms.size())) current = &rooms[roomNow];
  for (size_t i = 0; i < rooms.size(); ++i) {
    CRoomView view;
    view.RoomData = rooms[i];
    const int32_t index = static_cast<int32_t>(i);
    // The current room is tested first, so a room that lists itself in NextRoom still shows as
    // current. Rooms that are neither keep the default mode and cannot be chosen.
    if (index == roomNow) view.PosMode = CRoomView::EPosMode::CURRENT;
    else if (current && std::find(current->NextRoom.begin(), current->NextRoom.end(), index) != current->NextRoom.end())
      view.PosMode = CRoomView::EPosMode::AVAILABLE;
    // The door shown for a room comes from its artifact class, which tells the player what kind of
    // artifact waits there. Without a known class the door fields keep their defaults.
    if (auto cls = CB_DungeonArtifactManager::Instance().GetArtifactClass(rooms[i].ArtifactClass)) {
      view.UnitId = cls->DungeonDoor;
      view.UnitSize = cls->DungeonDoorSize;
    }
    // Any type other than BOSS and ELITE uses the normal prefab; a room whose set is unknown gets
    // no prefab.
    if (const CRoomSet* set = GetRoomSet(rooms[i].RoomSet))
      view.PrefabId = rooms[i].RoomType == ERoomType::BOSS    ? set->BossPrefab
                      : rooms[i].RoomType == ERoomType::ELITE ? set->ElitePrefab
                                                              : set->NormalPrefab;
    map.Rooms.push_back(std::move(view));
  }
  return map;
}

// Places each room one row above the first listed room that leads to it, moving sideways where a
// spot is taken. Rooms are handled in list order, so a room needs its own position before its
// followers are placed.
void CB_FieldBuff_Dungeon::GenMap() {
  _GenPosCache.push_back(engine::Vector2(0.0f, 0.0f));
  const auto taken = [this](const engine::Vector2& p) {
    return std::any_of(_GenPosCache.begin(), _GenPosCache.end(),
                       [&](const engine::Vector2& q) { return q.x == p.x && q.y == p.y; });
  };
  auto& rooms = LevelInfo.Dungeon.RoomList;
  for (size_t p = 0; p < rooms.size(); ++p) {
    const std::vector<int32_t> next = rooms[p].NextRoom;
    for (int32_t id : next) {
      CRoomData* n = nullptr;
      for (auto& room : rooms)
        if (room.RoomId == id) {
          n = &room;
          break;
        }
      // The position (0, 0) doubles as the mark of an unplaced room. A room with any other
      // position, from the data or from an earlier parent, keeps it.
      if (!n || n->PosX != 0.0f || n->PosY != 0.0f) continue;
      // Tries straight ahead first, then alternates right and left. If room 0 at (0, 0) leads to
      // rooms 1, 2 and 3, they land at (0, 1), (1, 1) and (-1, 1).
      static constexpr int32_t kOffsets[] = {0, 1, -1, 2, -2, 3, -3, 4, -4, 5};
      engine::Vector2 point;
      for (size_t k = 0; k < std::size(kOffsets); ++k) {
        point = engine::Vector2(rooms[p].PosX + static_cast<float>(kOffsets[k]), rooms[p].PosY + 1.0f);
        // The last offset, 5, is accepted without asking whether it is taken, so the search always
        // ends with a position, though two rooms may then overlap.
        if (k + 1 == std::size(kOffsets)) {
          CLog::Log("Exceed! (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")");
          break;
        }
        if (!taken(point)) break;
      }
      n->PosX = point.x;
      n->PosY = point.y;
      _GenPosCache.push_back(point);
    }
  }
}

// ---- Saved state ----

void CB_FieldBuff_Dungeon::OnGetState() {
  // Progress is written into the same param that holds the level data. The keys here must match
  // those in OnResumeState, or the value silently returns to its default.
  auto param = m_param();
  param->SetInt("_roomNow", roomNow);
  param->SetInt("_dungeonSeed", dungeonSeed);
  param->SetBoolean("_finalBossDied", _finalBossDied);
  param->SetInt("_dungeonGamePhase", static_cast<int32_t>(_gamePhase));
  auto artifacts = CSON::New();
  for (const auto& artifact : obtainedArtifact) artifacts->PushObject(CSON::FromObject(artifact));
  param->SetArray("_obtainedArtifact", artifacts);
  auto beaten = CSON::New();
  for (int32_t room : _roomBeaten) {
    auto e = CSON::Element::New();
    e->Int(room);
    beaten->Push(e);
  }
  param->SetArray("_roomBeaten", beaten);
  const auto writeMap = [&](const char* key, const std::map<std::string, int32_t>& map) {
    auto object = CSON::New();
    for (const auto& [name, count] : map) object->SetInt(name, count);
    param->SetObject(key, object);
  };
  writeMap("_sceneNameHistoryList", sceneNameHistoryList);
  writeMap("_waveListHistoryList", waveListHistoryList);
}

// Restores what OnGetState wrote. Missing keys give a fresh run: room 0, no artifacts and empty
// histories. It only sets the fields; the selection screen reopens later, on the resumed event.
void CB_FieldBuff_Dungeon::OnResumeState() {
  auto param = m_param();
  roomNow = param->GetInt("_roomNow", 0);
  dungeonSeed = param->GetInt("_dungeonSeed", 0);
  const int32_t phase = param->GetInt("_dungeonGamePhase", 0);
  // A number that names no phase falls back to GAME, so an unknown value resumes as ordinary play
  // and opens no selection.
  _gamePhase = enumnames::NameOf(static_cast<EGamePhase>(phase)) ? static_cast<EGamePhase>(phase) : EGamePhase::GAME;
  _finalBossDied = param->GetBoolean("_finalBossDied", false);
  // The lists are emptied before reading, so resuming on a mode that already has progress replaces
  // it and does not add to it. Entries of the wrong kind are skipped.
  obtainedArtifact.clear();
  if (auto list = param->ContainsKey("_obtainedArtifact") ? param->GetArray("_obtainedArtifact") : nullptr)
    for (int32_t i = 0; i < list->Count(); ++i)
      if (auto e = list->Item(i); e && e->ElementType() == Kind::OBJECT && e->Object()) {
        CObtainedArtifact artifact;
        CSON::ToObject(*e->Object(), artifact);
        obtainedArtifact.push_back(std::move(artifact));
      }
  _roomBeaten.clear();
  if (auto list = param->ContainsKey("_roomBeaten") ? param->GetArray("_roomBeaten") : nullptr)
    for (int32_t i = 0; i < list->Count(); ++i)
      if (auto e = list->Item(i); e && e->ElementType() == Kind::INTEGER) _roomBeaten.push_back(e->Int());
  // The counts are restored along with the names, so an entry that had one draw left to sit out
  // still has one after a resume.
  const auto readMap = [&](const char* key, std::map<std::string, int32_t>& map) {
    map.clear();
    auto object = param->ContainsKey(key) ? param->GetObject(key) : nullptr;
    if (!object) return;
    for (const auto& name : object->Keys()) map[name] = object->GetInt(name, 0);
  };
  readMap("_sceneNameHistoryList", sceneNameHistoryList);
  readMap("_waveListHistoryList", waveListHistoryList);
}
