#include "app/StageRun.h"
#include "engine/loop/Time.h"
#include "assets/bundles/CDownloadManager.h"
#include "ui/popups/CDownloadOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_Card.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_CardController.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBFI_HUD_ActionArea.h"
#include "battle/views/CB_UnitView.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "battle/hud/CB_BookPagePage.h"
#include "battle/hud/CB_PvPScreens.h"
#include "lobby/arena/CL_ArenaPage.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormation.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationManager.h"
#include "lobby/arena/CL_ArenaPvP_NextOpponent.h"
#include "lobby/arena/CL_ArenaPvP_RankingPage.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "battle/hud/CBUI_Formation.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/modes/CB_DungeonArtifactManager.h"
#include "battle/modes/CB_FieldBuff_Dungeon.h"
#include "battle/modes/CB_FieldBuffView_ArenaPVP.h"
#include "battle/modes/CB_FieldBuffView_Dungeon.h"
#include "battle/result/CBR_BattleResultManager.h"
#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "engine/base/EnumNames.h"
#include "engine/scene/SceneManager.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_StageDetail.h"
#include "lobby/stages/CL_StageSelect_StageList.h"
#include "net/CGameServer.h"
#include "battle/hud/CBUI_StoryManager.h"
#include "data/CB_StoryData.h"
#include "story/player/CStorySceneManager.h"
#include "story/player/QvStory_DialogGOManager.h"
#include "story/player/QvStory_SelectableDialogManager.h"
#include "lobby/team/CTeamSelectPage.h"
#include "lobby/team/CL_FieldFormationPage.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/team/CL_UnitFavorabilityLevelUp.h"
#include "lobby/team/CL_UnitLevelUp.h"
#include "player/CGameProgressManager.h"
#include "ui/presentations/QvScreenDarkenOverlayPrefabBase.h"
#include "ui/presentations/Qv_GenericGetItemsPrefabMasterController.h"
#include "ui/widgets/IUI_Button.h"
#include "engine/ui/Image.h"
#include "engine/object/HierarchyChanges.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayItem.h"
#include "lobby/store/CUI_PackPromoBox.h"
#include "ui/popups/CUI_TutorialBox.h"
#include "lobby/tutorial/CLobbyTutorial.h"
#include "tutorial/battle/CB_Tutorial.h"
#include "tutorial/QvInputAreaDarkenBlocker.h"
#include "ui/tutorial/QvTutorialButtonRef.h"
#include "tutorial/QvTutorialDialogController.h"
#include "tutorial/QvTutorialGOFollowTargetGlobalXYPos.h"
#include "tutorial/QvTutorialMasterManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"

namespace {

void Say(const std::string& line) { CLog::Info("Run: " + line, "StageRun"); }

std::string FormatGrid(const CGridVector& v) {
  auto one = [](float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(f));
    return std::string(text);
  };
  return one(v.y.unit) + ", " + one(v.x.unit);
}

bool LobbyReady() {
  CLobbyManager* lobby = CLobbyManager::Instance();
  CGlobalManager::CLobbyScene* scene = CGlobalManager::Lobby();
  return lobby && lobby->Ready() && scene && !scene->IsLoading() && CGlobalManager::IsInstanceExist() &&
         CGlobalManager::Instance()->page == CGlobalManager::Page::Lobby;
}

// Taps the darkened background of an announcement that waits for it, as a player closes one, at
// most once every half second; whether an announcement or the progress check that plays it is
// still going on.
bool TapAnnouncements(int64_t frame) {
  bool shown = false;
  // Searched for on most frames of the lobby's steps: the scenes are walked only while a layer
  // exists, and the layers found are kept until the objects change.
  struct Found {
    engine::GameObject* root;
    QvScreenDarkenOverlayPrefabBase* layer;
  };
  static std::vector<Found> layers;
  static uint64_t gatheredAt = ~uint64_t{0};
  if (QvScreenDarkenOverlayPrefabBase::LiveCount() == 0) {
    layers.clear();
    gatheredAt = ~uint64_t{0};
  } else if (gatheredAt != engine::HierarchyChangeCount()) {
    layers.clear();
    for (int32_t i = 0; i < engine::SceneManager::sceneCount(); ++i)
      for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
        for (QvScreenDarkenOverlayPrefabBase* layer : root->GetComponentsInChildren<QvScreenDarkenOverlayPrefabBase>(true))
          layers.push_back({root, layer});
    gatheredAt = engine::HierarchyChangeCount();
  }
  for (const auto& [root, layer] : layers) {
    if (layer->currentStat == QvScreenDarkenOverlayPrefabBase::CurrentStat::Stopped) continue;
    shown = true;
    engine::Image* tint = layer->fullScreenBottomClickableTintBlockImage.Get();
    IUI_Button* button = tint ? tint->gameObject()->GetComponent<IUI_Button>() : nullptr;
    if (button && layer->currentStat == QvScreenDarkenOverlayPrefabBase::CurrentStat::WaitingFadeout && frame % 30 == 0) {
      // One line per announcement, however many taps it takes to close.
      static const void* said = nullptr;
      if (said != layer)
        Say("an announcement is shown (" + root->name() + ", " + layer->gameObject()->name() + "): tapped to close it");
      said = layer;
      button->SimulateClickOnce();
    }
  }
  CGameProgressManager* progress = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameProgress() : nullptr;
  return shown || (progress && progress->IsChecking());
}

// The pages a login puts over the lobby, the login bonus and then the news, closed as a player
// closes them with the back key, at most once every half second; whether one is still up. A stage
// chosen under them would be navigated over by the news that follows the login bonus.
bool CloseLoginPages(int64_t frame) {
  auto* history = CLobbyManager::History();
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!history || !lobby) return false;
  const std::string url = history->CurrentUrl().url;
  const bool bonus = url.find("LoginEvent") != std::string::npos;
  const bool news = url.ends_with("/News") || url.find("/News/") != std::string::npos;
  if (!bonus && !news) return false;
  if (frame % 30 == 0) {
    // One line per page, however many presses it takes.
    static std::string said;
    if (said != url) Say(std::string(bonus ? "the login bonus" : "the news") + " is shown: closed with the back key");
    said = url;
    lobby->UrlBack();
  }
  return true;
}

// The components of a type on the objects of every scene, inactive ones too, in the order a walk
// finds them. The checks of the lobby's steps ask on most frames: the objects are walked again only
// after they have changed, and callers read activity afresh.
template <class T>
const std::vector<T*>& RunKeptFinds() {
  static std::vector<T*> found;
  static uint64_t gatheredAt = ~uint64_t{0};
  if (gatheredAt != engine::HierarchyChangeCount()) {
    found = engine::GameObject::FindObjectsOfType<T>(true);
    gatheredAt = engine::HierarchyChangeCount();
  }
  return found;
}

// The pack promotions that follow the news, closed with the back key as a player passes on them,
// at most once every half second; whether one is still up.
bool ClosePromoBoxes(int64_t frame) {
  const std::vector<CUI_PackPromoBox*>& boxes = RunKeptFinds<CUI_PackPromoBox>();
  if (std::none_of(boxes.begin(), boxes.end(), [](CUI_PackPromoBox* box) { return !box->Dismissed(); })) return false;
  if (frame % 30 == 0) {
    Say("a pack promotion is shown: closed with the back key");
    engine::InputSystem::keyboard().Tap("escape");
  }
  return true;
}

// The text of a notice box (one with only its OK button) that is open and can be pressed, or
// none. On the way into a battle such a box is the server's refusal (a locked stage, too little
// stamina) or the client's own; the run cannot go on past it.
std::optional<std::string> OpenNotice() {
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!ui) return std::nullopt;
  for (CUI_MessageBox* box : ui->OpenBoxes())
    if (box && box->canPress() && box->Ok && box->Ok->gameObject()->activeInHierarchy() &&
        !(box->Yes && box->Yes->gameObject()->activeInHierarchy()))
      return box->MessageText();
  return std::nullopt;
}

// The level-up popups the result opens over itself (the unit's level-up, the favourability's
// "BOND UP"), each closed with a tap once it takes one, at most once every half second, as a
// player closes them; whether one is still up.
template <class Popup>
bool TapPopups(int64_t frame, const char* what) {
  bool up = false;
  for (Popup* popup : engine::GameObject::FindObjectsOfType<Popup>(false)) {
    if (!popup || popup->IsEnded || !popup->gameObject()->activeInHierarchy()) continue;
    up = true;
    if (!popup->ColliderEnabled() || frame % 30 != 0) continue;
    Say(std::string(what) + " is shown: tapped to close it");
    CUI_UGUIButton* tap = popup->ClickCollider.Get();
    if (tap && tap->IsEnabled() && tap->gameObject()->activeInHierarchy())
      tap->SimulateClickOnce();
    else
      popup->OnTap();
  }
  return up;
}

// The items-got presentation (a favourability level's reward, a login's), tapped on its darkened
// background at most once every half second until it has shown every batch; whether it runs.
bool TapItemsGot(int64_t frame) {
  bool up = false;
  for (Qv_GenericGetItemsPrefabMasterController* shown : RunKeptFinds<Qv_GenericGetItemsPrefabMasterController>()) {
    if (!shown || !shown->isRunning || !shown->gameObject()->activeInHierarchy()) continue;
    up = true;
    CUI_UGUIButton* tap = shown->clickableBGDarkenAsButton.Get();
    if (frame % 30 != 0 || !tap || !tap->IsEnabled() || !tap->gameObject()->activeInHierarchy()) continue;
    Say("the items got are shown: tapped to go on");
    tap->SimulateClickOnce();
  }
  return up;
}

// The objects a screen holds that came after it was set up and are shown (the roots of each new
// tree), by name: what holds a screen the run does not know how to answer.
std::string NewObjectsShown(const std::unordered_set<int32_t>& before) {
  std::string names;
  for (int32_t i = 0; i < engine::SceneManager::sceneCount(); ++i)
    for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
      for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(false)) {
        if (before.contains(t->gameObject()->GetInstanceID())) continue;
        engine::Transform* parent = t->parent();
        if (parent && !before.contains(parent->gameObject()->GetInstanceID())) continue;
        names += (names.empty() ? "" : ", ") + t->gameObject()->name();
      }
  return names;
}

// The bundle download's progress box when it is up: every bundle fetched from the content network
// puts it over whatever screen is showing (the result's announcements load theirs on a fresh
// device), until the last fetch has ended.
CDownloadOverlay* DownloadShown() {
  CDownloadManager* download = CGlobalManager::IsInstanceExist() ? CGlobalManager::Download() : nullptr;
  CDownloadOverlay* overlay = download ? download->_downloadOverlay.Get() : nullptr;
  return overlay && overlay->showing() && overlay->gameObject()->activeInHierarchy() ? overlay : nullptr;
}

// The overlays standing over the screen, by name; the download overlay's object stays up between
// downloads with its box hidden, and counts only while its box is shown.
std::string OverlaysShown() {
  std::string open;
  for (CUI_OverlayItem* item : engine::GameObject::FindObjectsOfType<CUI_OverlayItem>(false)) {
    if (!item || !item->gameObject()->activeInHierarchy()) continue;
    std::string name = item->gameObject()->name();
    if (auto* download = dynamic_cast<CDownloadOverlay*>(item)) {
      if (!download->showing()) continue;
      name = "the download progress " + download->progressText();
    }
    open += (open.empty() ? "" : ", ") + name;
  }
  return open;
}

std::unordered_set<int32_t> ObjectsNow() {
  std::unordered_set<int32_t> ids;
  for (int32_t i = 0; i < engine::SceneManager::sceneCount(); ++i)
    for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
      for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true)) ids.insert(t->gameObject()->GetInstanceID());
  return ids;
}

// The button at a path under a page, as a player finds it on the screen.
IUI_Button* ButtonAt(engine::Transform* root, const char* path) {
  engine::Transform* at = root ? root->Find(path) : nullptr;
  return at ? at->gameObject()->GetComponent<IUI_Button>() : nullptr;
}

template <class T>
T* FindInScenes() {
  for (int32_t i = 0; i < engine::SceneManager::sceneCount(); ++i)
    for (engine::GameObject* root : engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
      if (auto found = root->GetComponentsInChildren<T>(true); !found.empty()) return found.front();
  return nullptr;
}

// Where a battle stands, for the line of a run that gives up on it: the tick, the phase, whose turn
// it is, the units' hit points and the battle steps still queued.
std::string BattleState(CB_Manager& battle) {
  std::string out = "tick " + std::to_string(battle.TrueWorldData() ? battle.TrueWorldData()->TimeTick() : -1) +
                    ", phase " + enumnames::Text(battle.gamePhase());
  auto turn = battle.m_currentTurnData();
  if (auto unit = turn ? turn->m_currentUnit() : nullptr)
    out += ", turn of unit " + std::to_string(unit->m_id) + " (" + enumnames::Text(unit->m_team) + ")";
  if (battle.TrueWorldData()) {
    CB_WorldData::UnitList units;
    battle.TrueWorldData()->GetAllUnits(units);
    out += ", hit points and places";
    for (const auto& unit : units)
      if (unit && unit->m_team != EB_Team::World) {
        const engine::Vector3 at = unit->m_position.ToVector3();
        char where[48];
        std::snprintf(where, sizeof where, "@(%.1f,%.1f)", at.x, at.z);
        out += " " + std::to_string(unit->m_id) + ":" + std::to_string(unit->GetStatusInt("Hp")) + where;
      }
  }
  if (CB_Coroutine* queue = CB_Coroutine::Instance()) {
    out += ", queued steps " + std::to_string(queue->Jobs().size());
    if (!queue->Jobs().empty()) {
      out += " from [";
      const auto& key = queue->Jobs().begin()->first->prioritys;
      for (size_t i = 0; i < key.size(); ++i) out += (i ? " " : "") + std::to_string(key[i]);
      out += "]";
    }
  }
  return out;
}

}  // namespace

std::string StageRun::ChooseStage() {
  // The campaign: the regular chapters that carry a main chapter number, in their order.
  std::vector<std::shared_ptr<CB_ChapterData>> chapters;
  for (const auto& chapter : CDatabase::Chapter().GetAllData())
    if (chapter && chapter->m_type.view() == CB_ChapterData::TYPE_REGULAR &&
        chapter->m_param()->ContainsKey("MainChapterNumber"))
      chapters.push_back(chapter);
  std::stable_sort(chapters.begin(), chapters.end(),
                   [](const auto& a, const auto& b) { return a->m_order < b->m_order; });
  std::string last;
  for (const auto& chapter : chapters)
    for (const auto& stage : chapter->m_stage) {
      if (!stage) continue;
      const std::string_view type = stage->m_type.view();
      if (type != CB_ChapterStageData::TYPE_REGULAR && type != CB_ChapterStageData::TYPE_STORY) continue;
      // The walk follows the story's normal stages; a chapter's hard list replays them.
      if (stage->m_stageLevelName == EStageLevelName::HARD) continue;
      if (stage->IsCleared()) {
        // A story replays only its story: the battle stage before it is the one played again,
        // and only while it has plays left today (a boss of three plays a day is passed over).
        const int32_t limit = stage->GetDailyLimit();
        if (type == CB_ChapterStageData::TYPE_REGULAR && (limit < 0 || stage->TodayClearCount() < limit)) last = stage->m_id;
        continue;
      }
      // The next stage of the walk; closed (a weekday, a level not reached), the walk waits and
      // the last cleared battle is played again.
      if (chapter->Available() && stage->Available()) return stage->m_id;
      Say("the next stage " + stage->m_id + " is locked: " + stage->GetLockedText());
      return last;
    }
  return last;
}

void StageRun::Go(EStep step) {
  step_ = step;
  frames_ = 0;
  wait_ = 0;
}

void StageRun::Fail(const std::string& why) {
  CLog::Error("Run: failed: " + why, "StageRun");
  Go(EStep::Failed);
}

void StageRun::Frame() {
  if (Finished()) return;
  ++frames_;
  const int64_t bound = step_ == EStep::Battle ? options_.battleFrames : options_.stepFrames;
  CB_Manager* battle = CB_Manager::Instance();
  if (frames_ > bound) {
    static const char* names[] = {"waiting for the lobby", "opening the stage select", "opening the stage detail", "forming the team",
                                  "waiting for the entry",
                                  "waiting for the battle to start", "the battle", "the result", "going back to the lobby",
                                  "opening the arena", "the PvP result", "the story"};
    std::string where;
    if (step_ == EStep::Battle && battle) where = ": " + BattleState(*battle);
    if (step_ == EStep::WaitLobby || step_ == EStep::BackToLobby || step_ == EStep::Result) {
      // What stands over the lobby or the result: popups the run does not know how to answer.
      if (const std::string open = OverlaysShown(); !open.empty()) where = " under a popup the run does not know: " + open;
    }
    if (!lobbyTutorialSaid_.empty())
      where += " in the lobby tutorial " + lobbyTutorialSaid_ + ", which waits for what the run cannot give";
    Fail(std::string(names[static_cast<int32_t>(step_)]) + " did not end within " + std::to_string(bound) + " frames" +
         where);
    return;
  }
  // Past the lobby's own presentations, a notice that opens on the way into the battle ends the run
  // at once with what it says.
  if (step_ == EStep::OpenSelect || step_ == EStep::Enter || step_ == EStep::Form || step_ == EStep::WaitEnter ||
      step_ == EStep::OpenArena)
    if (const std::optional<std::string> notice = OpenNotice()) {
      Fail("the stage " + (stageId_.empty() ? std::string("entry") : stageId_) + " was refused: \"" + *notice + "\"");
      return;
    }
  // A notice over the result is the server's refusal of it: the run ends at once with what it says.
  if (step_ == EStep::Result)
    if (const std::optional<std::string> notice = OpenNotice()) {
      Fail("the result of stage " + stageId_ + " was refused: \"" + *notice + "\"");
      return;
    }
  switch (step_) {
    case EStep::WaitLobby: {
      // A battle resumed at the title goes straight on with the battle.
      if (battle && CGlobalManager::IsInstanceExist() && CGlobalManager::Instance()->page == CGlobalManager::Page::Battle) {
        stageId_ = CGlobalManager::Battle() ? CGlobalManager::Battle()->BattleParam->chapterStageId : std::string();
        if (!freshAfterResume_) {
          Say("the saved battle of stage " + stageId_ + " was resumed");
          resumed_ = true;
          Go(EStep::WaitBattle);
        }
        return;
      }
      // A notice over the way back (the one a battle that could not be set up leaves) is read
      // and closed with OK.
      if (const std::optional<std::string> notice = OpenNotice(); notice && frames_ % 30 == 0) {
        Say("a notice is shown: \"" + *notice + "\": closed with OK");
        if (CUI_Utility* ui = CGlobalManager::UIUtility())
          for (CUI_MessageBox* box : ui->OpenBoxes())
            if (box && box->canPress() && box->Ok && box->Ok->gameObject()->activeInHierarchy()) {
              box->Ok->SimulateClickOnce();
              break;
            }
        return;
      }
      // The title's question about a battle left unfinished: the run takes it up again.
      if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
        for (CUI_MessageBox* box : ui->OpenBoxes())
          if (box && box->canPress() && box->Yes &&
              box->MessageText() == CLocalizationManager::GetString(std::vector<std::string>{"Title", "ResumeBattle"})) {
            Say("the title offers the unfinished battle: resume");
            box->Yes->SimulateClickOnce();
          }
      if (TapItemsGot(frames_) || TapAnnouncements(frames_)) return;
      if (!LobbyReady()) return;
      if (CloseLoginPages(frames_) || ClosePromoBoxes(frames_)) {
        wait_ = 0;
        return;
      }
      // A chapter that the lobby plays on entry (its step left pending by an earlier session)
      // is followed to its end before the stage is looked for.
      if (FollowTutorial()) {
        // A chapter that stops answering runs into the step's bound.
        if (std::exchange(tutorialActed_, false)) frames_ = 0;
        wait_ = 0;
        return;
      }
      if (++wait_ < 90) return;  // the lobby's own entry presentations come first
      if (options_.stageId == kArena) {
        arena_ = true;
        Say("arena match chosen");
        Go(EStep::OpenArena);
        return;
      }
      stageId_ = options_.stageId.empty() ? ChooseStage() : options_.stageId;
      chosenStageId_ = stageId_;
      scriptedStageIds_.clear();
      auto stage = stageId_.empty() ? nullptr : CDatabase::Chapter().GetChapterStageData(stageId_);
      if (!stage) {
        Fail("no stage " + (stageId_.empty() ? std::string("to play") : stageId_) + " in the tables");
        return;
      }
      auto chapter = stage->ChapterData();
      chapterId_ = chapter ? chapter->m_id : std::string();
      Say("stage chosen: " + stageId_ + " \"" + stage->Name() + "\" of chapter " + chapterId_ +
          (stage->IsCleared() ? " (cleared before)" : ""));
      storyStage_ = stage->m_type.view() == CB_ChapterStageData::TYPE_STORY;
      // The list of the stage's own difficulty (a tutorial may have left the page on another).
      stageLevel_ = stage->m_stageLevelName == EStageLevelName::NONE || stage->m_stageLevelName == EStageLevelName::ALL
                        ? std::string("NORMAL")
                        : enumnames::Text(stage->m_stageLevelName);
      Go(EStep::OpenSelect);
      return;
    }
    case EStep::OpenArena: {
      // The arena's hub from the lobby's menu, its PvP button, the ranking page; without a defence
      // the defence field first (the first team's first unit placed, then left, which saves it);
      // then the challenge, the ticket's box, the next opponent and its fight button.
      auto* history = CLobbyManager::History();
      if (!history || history->Urls.empty() || history->CurrentUrl().url.rfind("Lobby/Arena", 0) != 0) {
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        CUI_URL::Go("Lobby/Arena", cson);
        return;
      }
      CPVPSeasonManager* pvp = CGlobalManager::PVPManager();
      CL_ArenaPvP_RankingPage* ranking = CL_ArenaPvP_RankingPage::Instance();
      switch (arenaStep_) {
        case 0: {
          CL_ArenaPage* hub = CL_ArenaPage::Instance();
          if (!hub || ++wait_ < 60) return;
          if (hub->LastDialogLine().empty() && wait_ < 400) return;  // the host's first line comes after a moment
          Say("arena hub shown: the host says \"" + hub->LastDialogLine() + "\"");
          IUI_Button* pvpButton = ButtonAt(hub->transform(), "List/PvP");
          if (!pvpButton) {
            Fail("the arena hub has no PvP button");
            return;
          }
          pvpButton->SimulateClickOnce();
          arenaStep_ = 1;
          wait_ = 0;
          return;
        }
        case 1:
        case 3: {
          // The field left is still being taken down under its loading screen: the lobby comes
          // back to this page once it has gone, and the page is read a moment after.
          if (arenaStep_ == 3 && CL_ArenaPvP_FieldFormationManager::IsInstanceExist()) {
            wait_ = 0;
            return;
          }
          if (!ranking || !ranking->Loaded() || !ranking->gameObject()->activeInHierarchy() || ++wait_ < 30) return;
          if (arenaStep_ == 3 && (!pvp || !pvp->MyDefense())) return;  // the save is still out
          const auto& season = ranking->LatestSeason();
          const auto& mine = ranking->MyRecord();
          std::string slots;
          for (const auto& slot : ranking->DefenseSlotTexts()) slots += (slots.empty() ? "" : ", ") + slot;
          Say("ranking page shown: season " + (season ? season->SeasonId.value_or("?") : std::string("none")) + ", rank " +
              (mine && mine->Rank > 0 ? std::to_string(mine->Rank) : std::string("none")) + ", score " +
              std::to_string(static_cast<int64_t>(mine ? mine->Score : 0.0)) + ", defence: " + slots);
          if (!pvp || !pvp->MyDefense()) {
            Say("no defence saved: the defence field is opened");
            ranking->OpenFieldFormation();
            arenaStep_ = 2;
          } else {
            Say("challenge pressed");
            ranking->OpenNextOpponent();
            arenaStep_ = 4;
          }
          wait_ = 0;
          return;
        }
        case 2: {
          CL_ArenaPvP_FieldFormation* field = CL_ArenaPvP_FieldFormation::Instance();
          if (!field || !field->Loaded() || ++wait_ < 30) return;
          CPlayerInfo* player = CGlobalManager::PlayerInfo();
          auto formation = player ? player->TeamFormation() : nullptr;
          auto team = formation && formation->GetTeamCount() > 0 ? formation->GetTeam(0) : nullptr;
          std::string first;
          if (team)
            for (const auto& place : team->Units)
              if (place && !place->UnitInvId.empty()) {
                first = place->UnitInvId;
                break;
              }
          // As a player does: the add button opens the lobby's unit list, where the unit is picked.
          CUnitSelectPage* list = CUnitSelectPage::IsInstanceExist() ? CUnitSelectPage::Instance() : nullptr;
          const bool listShown = field->SelectingUnit() && list && list->gameObject()->activeInHierarchy();
          if (!field->SelectingUnit()) {
            // The menu stands on the battle field the defence is placed on.
            CL_ArenaPvP_FieldFormationManager* battleField =
                CL_ArenaPvP_FieldFormationManager::IsInstanceExist() ? CL_ArenaPvP_FieldFormationManager::Instance() : nullptr;
            if (!battleField || !battleField->Shown() || !battleField->UIShown()) {
              if (wait_ > 1800) Fail("the defence field did not come up with its menu");
              return;
            }
            IUI_Button* add = battleField->AddUnitButton.Get();
            IUI_Button* menu = battleField->MenuButton.Get();
            if (add && !add->gameObject()->activeInHierarchy() && menu && menu->gameObject()->activeInHierarchy() &&
                !battleField->MenuExpanded()) {
              // The menu starts folded: its button opens the field's actions first.
              Say("defence field shown: menu opened");
              menu->SimulateClickOnce();
              wait_ = 0;
              return;
            }
            if (!add || !add->gameObject()->activeInHierarchy()) {
              Fail("the defence field has no add-unit button to press");
              return;
            }
            // The keep stands where the level's record of it puts it: its area, moved by its offset.
            if (!keepChecked_) {
              keepChecked_ = true;
              CB_Manager* battle = battleField->CbManager.Get();
              const auto& record = battleField->StrongHoldUnitRecord();
              CBS_FieldMarker* marker = CBS_Manager::Instance() ? CBS_Manager::Instance()->m_fieldMarker.Get() : nullptr;
              auto area = marker && record ? marker->GetAreaById(record->GetString("LocationId", "")) : nullptr;
              auto keep = battle && battle->TrueWorldData() ? battle->TrueWorldData()->GetUnitObject(battleField->StrongHoldUnit())
                                                            : nullptr;
              if (!area || !keep) {
                Fail("the defence field's keep or its record's area is missing");
                return;
              }
              const CGridVector place =
                  area->GetAreaSpacePosition(CGridVector(record->GetFloat("XOffset", 0.0f), record->GetFloat("YOffset", 0.0f)));
              if (keep->m_position != place) {
                Fail("the defence field's keep stands off its record's place");
                return;
              }
              Say("defence field: the keep stands at its record's place, at level " +
                  std::to_string(keep->unitData ? keep->unitData->m_level.m_UnitLevel : 0));
            }
            Say("defence field shown: add unit pressed");
            add->SimulateClickOnce();
            wait_ = 0;
            return;
          }
          if (!listShown || wait_ < 60) return;
          std::shared_ptr<CB_UnitData> picked;
          for (const auto& entry : list->CombinedList())
            if (entry && entry->HasUnitInvData() && entry->InvId() == first) picked = entry->PartialUnitData();
          if (!picked) {
            Fail("the unit list does not offer the first team's first unit " + first);
            return;
          }
          list->OnItemPicked(picked);
          if (!field->Control() || !field->Control()->GetDefenseUnit(first)) {
            Fail("the defence field did not place the first team's first unit " + first);
            return;
          }
          Say("defence field: the first team's first unit " + first + " picked and placed; the field is left");
          arenaStep_ = 5;
          wait_ = 0;
          return;
        }
        case 5: {
          // Back on the field from the list: a moment, then the field is left, which saves it.
          CL_ArenaPvP_FieldFormation* field = CL_ArenaPvP_FieldFormation::Instance();
          if (!field || field->SelectingUnit() || ++wait_ < 30) return;
          if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
          arenaStep_ = 3;
          wait_ = 0;
          return;
        }
        case 4: {
          PressYes();
          CL_ArenaPvP_NextOpponent* next = CL_ArenaPvP_NextOpponent::Instance();
          // A moment on the page once the ticket's box has gone, as a player reads the opponent.
          if (!next || !next->Showing() || !next->NextMatch() || ++wait_ < 90) return;
          const auto& match = next->NextMatch();
          std::string team;
          for (const auto& unit : match->DefenseHouse.Units) team += (team.empty() ? "" : ", ") + unit.UnitId.value_or("?");
          stageId_ = ranking && ranking->LatestSeason() ? ranking->LatestSeason()->ChapterStageId.value_or("") : std::string();
          Say("opponent " + match->DefenseUserId.value_or("?") + " defends with " + team + " and " +
              match->DefenseHouse.StrongHold.Id.value_or("?") + ": match " + std::to_string(match->Id) + ", " +
              next->CountdownText() + " left, fight pressed");
          IUI_Button* fight = next->FightOpponentBtn.Get();
          if (!fight || !fight->gameObject()->activeInHierarchy()) {
            Fail("the next opponent page has no fight button to press");
            return;
          }
          fight->SimulateClickOnce();
          Go(EStep::Form);
          return;
        }
        default:
          return;
      }
    }
    case EStep::PvpResult: {
      // The match's result page over the battle, confirmed as a player does; then the result
      // scene with what the server granted, or the lobby.
      CB_PvPResultScreen* screen = FindInScenes<CB_PvPResultScreen>();
      if (screen && !screen->RewardStarted()) {
        if (!rewardLogged_) {
          rewardLogged_ = true;
          // The page comes after everything the battle queued to show (the last blow among it).
          // The result flow's own step is the first whose action number the mode raised; the
          // steps ordered before it are what the battle has still to show.
          int32_t ahead = 0;
          if (CB_Coroutine::IsInstanceExist()) {
            const auto& jobs = CB_Coroutine::Instance()->Jobs();
            std::shared_ptr<CB_Coroutine::Priority> flow;
            for (const auto& [key, job] : jobs)
              if (key && key->prioritys.size() > 1 && key->prioritys[1] >= CB_FieldBuff_ArenaPVP::RESULT_ACTION_OFFSET) {
                flow = key;
                break;
              }
            for (const auto& [key, job] : jobs)
              if (key && (!flow || CB_Coroutine::PriorityLess::Less(*key, *flow))) ++ahead;
          }
          Say("PvP result shown: " + (screen->ResultSound().empty() ? std::string("no result sound") : screen->ResultSound()) +
              (ahead == 0 ? std::string(", after every battle step") : ", " + std::to_string(ahead) + " battle step(s) still to show"));
        }
        if (++wait_ % 30 == 0) screen->OnResultConfirm();
        return;
      }
      if (screen && screen->RewardStarted()) {
        if (!pvpRewardLogged_) {
          pvpRewardLogged_ = true;
          const auto& reward = screen->RewardData();
          Say("PvP reward shown: score " + std::to_string(reward.oldScore) + " to " + std::to_string(reward.newScore) +
              ", medal " + (reward.medalBefore ? reward.medalBefore->Medal : std::string("none")) + " to " +
              (reward.medalAfter ? reward.medalAfter->Medal : std::string("none")) + ", win streak " +
              std::to_string(reward.attackWinStreak) + ", " + std::to_string(reward.rewardList.size()) + " reward(s)");
        }
        if (++wait_ % 30 == 0) screen->OnRewardConfirm();
        return;
      }
      const auto page = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance()->page : CGlobalManager::Page::None;
      if (page == CGlobalManager::Page::BattleResult || FindInScenes<CBR_BattleResultManager>()) {
        Go(EStep::Result);
      } else if (LobbyReady()) {
        Go(EStep::BackToLobby);
      }
      return;
    }
    case EStep::OpenSelect: {
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      if (!chapterId_.empty()) cson->SetString("Chapter", chapterId_);
      if (!stageLevel_.empty()) cson->SetString("StageLevel", stageLevel_);
      CUI_URL::Go("Lobby/StageSelect/Main/Stage", cson);
      auto* history = CLobbyManager::History();
      if (history && history->CurrentUrl().url.rfind("Lobby/StageSelect", 0) == 0) {
        Say("stage select opened on chapter " + chapterId_);
        Go(EStep::Enter);
      }
      return;
    }
    case EStep::Enter: {
      // The stage's detail page, opened as its entry in the stage list opens it; its start button
      // leads to the team formation.
      if (storyStage_) {
        EnterStoryStage();
        return;
      }
      if (++wait_ < 30) return;
      auto* history = CLobbyManager::History();
      if (wait_ == 30) {
        auto cson = std::make_shared<CSON>();
        cson->SetBoolean("Animated", true);
        cson->SetString("ChapterStageId", stageId_);
        CUI_URL::Go("Lobby/StageSelect/Main/StageDetail", cson);
        return;
      }
      CL_StageSelectPage* select = CL_StageSelectPage::Instance();
      auto* detail = select ? dynamic_cast<CL_StageSelect_StageDetail*>(select->StageDetail.Get()) : nullptr;
      const bool open = history && history->CurrentUrl().url.ends_with("StageDetail");
      if (!detail || !open || !detail->gameObject()->activeInHierarchy() || wait_ < 90) return;
      Say("stage detail of " + stageId_ + " shown: start pressed");
      detail->GoButton();
      Go(EStep::Form);
      return;
    }
    case EStep::Form: {
      // The team formation page: AUTO (and yes to its question), the team placed on the field,
      // then the start button.
      CTeamSelectPage* view = CTeamSelectPage::Instance();
      auto* history = CLobbyManager::History();
      const bool open = history && history->CurrentUrl().url.ends_with("TeamFormation");
      if (formStep_ == 3) {
        // The field formation: placed as a player places before a battle, until the team view is back.
        if (Place()) return;
        if (CL_FieldFormationPage::IsInstanceExist() || !view || !view->IsShowing() || !open) {
          if (++wait_ > options_.stepFrames) Fail("the field formation did not come back to the team view");
          return;
        }
        CPlayerInfo* player = CGlobalManager::PlayerInfo();
        auto formation = player ? player->TeamFormation() : nullptr;
        auto team = formation && formation->GetTeamCount() > 0 ? formation->GetTeam(0) : nullptr;
        std::string offsets;
        if (team)
          for (const auto& place : team->Units)
            if (place && !place->UnitInvId.empty())
              offsets += (offsets.empty() ? "(" : ", (") + FormatGrid(place->PosOffset) + ")";
        Say("field formation saved with the team: offsets " + offsets);
        formStep_ = 4;
        wait_ = 0;
        return;
      }
      if (!view || !view->IsShowing() || !open) return;
      ++wait_;
      if (formStep_ == 0 && wait_ >= 30) {
        IUI_Button* autoForm = ButtonAt(view->transform(), "Buttons/AutoForm");
        if (!autoForm) {
          Fail("the team formation page has no AUTO button");
          return;
        }
        autoForm->SimulateClickOnce();
        formStep_ = 1;
        wait_ = 0;
      } else if (formStep_ == 1) {
        if (PressYes()) {
          formStep_ = 2;
          wait_ = 0;
        }
      } else if (formStep_ == 2 && wait_ >= 60) {
        CPlayerInfo* player = CGlobalManager::PlayerInfo();
        auto formation = player ? player->TeamFormation() : nullptr;
        auto team = formation && formation->GetTeamCount() > 0 ? formation->GetTeam(0) : nullptr;
        if (!team || team->GetTeamMemberCount() == 0) {
          Fail("the auto formation left the first team without units");
          return;
        }
        std::string members;
        for (const auto& place : team->Units)
          if (auto unit = place ? place->GetInvUnit() : nullptr) members += (members.empty() ? "" : ", ") + unit->UnitId;
        Say("team \"" + team->TeamName() + "\" formed by the auto formation: " + members);
        IUI_Button* field = ButtonAt(view->transform(), "Buttons/EditFormation");
        if (!field) {
          Fail("the team formation page has no field formation button");
          return;
        }
        field->SimulateClickOnce();
        Say("field formation opened for the team");
        formStep_ = 3;
        placeStep_ = 0;
        wait_ = 0;
      } else if (formStep_ == 4 && wait_ >= 30) {
        IUI_Button* start = ButtonAt(view->transform(), "Buttons/GoToStage");
        if (!start) {
          Fail("the team formation page has no start button");
          return;
        }
        start->SimulateClickOnce();
        Go(EStep::WaitEnter);
      }
      return;
    }
    case EStep::WaitEnter:
      // The entry's own questions (a stamina or key cost) are answered yes; the battle scene's
      // load is the sign the server took the entry.
      PressYes();
      if (!battle) return;
      Say("entered stage " + stageId_ + ", the battle loads");
      Go(EStep::WaitBattle);
      return;
    case EStep::WaitBattle:
      if (!battle || !battle->setupEnded()) {
        if (battle && battle->setupFailed()) {
          if (resumed_ && !freshAfterResume_) {
            // The saved battle could not be set up: the game cleared it and goes back to the
            // lobby, where the stage is chosen and played afresh.
            Say("the saved battle of stage " + stageId_ + " could not be set up: the stage is played fresh");
            freshAfterResume_ = true;
            resumed_ = false;
            Go(EStep::WaitLobby);
            return;
          }
          Fail("the battle of stage " + stageId_ + " could not be set up");
        }
        return;
      }
      Say("battle started: stage " + stageId_ + ", " +
          std::to_string(battle->TrueWorldData() ? battle->TrueWorldData()->m_unitQueueId().size() : 0) + " units in the queue");
      if (CBUI_Manager* ui = CBUI_Manager::Instance()) {
        ui->GameAutoMode = CBUI_Manager::EAutoMode::AUTO;
        if (ui->GetGameAutoMode() == CBUI_Manager::EAutoMode::AUTO)
          Say("auto play on");
        else
          Say("auto play is not open yet: the player's turns are played by hand");
      } else {
        Say("auto play: the battle has no battle UI and plays without one");
      }
      Go(EStep::Battle);
      return;
    case EStep::Battle:
      if (!battle) {
        // The battle's scene is gone: its end already moved on to the result or the lobby.
        const auto page = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance()->page : CGlobalManager::Page::None;
        if (page == CGlobalManager::Page::BattleResult) {
          Say("battle ended: WIN");
          Go(EStep::Result);
        } else if (page == CGlobalManager::Page::Lobby) {
          Say("battle ended: the battle went back to the lobby");
          Go(EStep::BackToLobby);
        } else if (page == CGlobalManager::Page::Battle) {
          // A wave that names another scene saves the battle and loads the battle scene again.
          Say("the stage reloads: the battle resumes from its save");
          Go(EStep::WaitBattle);
        } else {
          Fail("the battle of stage " + stageId_ + " is gone without an end");
        }
        return;
      }
      if (battle->gamePhase() != CB_Manager::EGamePhase::ENDED) {
        if (arena_ && !timeLimitLogged_)
          if (auto* panel = FindInScenes<CB_FieldBuffView_ArenaPVP_TimePanel>();
              panel && panel->gameObject()->activeInHierarchy() && panel->Text && !panel->Text->text().empty() &&
              panel->Text->text() != "--:--") {
            timeLimitLogged_ = true;
            Say("the attack's time limit is shown: " + panel->Text->text() + " left");
          }
        if (AnswerDungeon()) return;
        if (Place()) return;
        if (ReadBattleStory()) return;
        if (ReadTutorial()) return;
        if (ReadBookPage()) return;
        if (ReadLessonBox()) return;
        CBUI_Manager* ui = CBUI_Manager::Instance();
        if (ui && ui->GetGameAutoMode() != CBUI_Manager::EAutoMode::AUTO) PlayByHand();
        return;
      }
      Say("battle ended: " + enumnames::Text(battle->GameResult()) + " after tick " +
          std::to_string(battle->TrueWorldData() ? battle->TrueWorldData()->TimeTick() : 0));
      if (arena_) {
        Go(EStep::PvpResult);
        return;
      }
      Go(battle->GameResult() == CB_Manager::EEndGameResult::WIN ? EStep::Result : EStep::BackToLobby);
      return;
    case EStep::Result: {
      // Looked for a few times a second while the scene loads: each look walks every scene.
      if (!result_ && frames_ % 15 == 0) result_ = engine::Ref<CBR_BattleResultManager>(FindInScenes<CBR_BattleResultManager>());
      CBR_BattleResultManager* result = result_.Get();
      // A download over the result is waited for as a player waits for it: its box takes no
      // tap, and what it fetches is what the result shows next. The step's bound still ends a
      // download that never does.
      if (CDownloadOverlay* download = DownloadShown()) {
        if (!downloadSaid_) Say("a download runs over the result (" + download->progressText() + "): waited for");
        downloadSaid_ = true;
        resultStateFrames_ = 0;
        return;
      }
      downloadSaid_ = false;
      if (!result || !result->SetupDone()) return;
      if (!resultLogged_) {
        resultLogged_ = true;
        std::string rewards;
        if (result->StageResult())
          for (const auto& line : CBR_BattleResultManager::RewardLines(*result->StageResult()))
            rewards += (rewards.empty() ? "" : "; ") + line;
        Say("result shown: " + (result->StageResult() && result->StageResult()->isError()
                                    ? "the server refused the result (" + result->StageResult()->err + ")"
                                    : "rewards granted: " + (rewards.empty() ? std::string("none") : rewards)));
      }
      if (resultObjects_.empty()) resultObjects_ = ObjectsNow();
      // The level-ups the result announces close on a tap, as the player closes them.
      const bool popups = TapPopups<CL_UnitLevelUp>(frames_, "a unit's level-up") |
                          TapPopups<CL_UnitFavorabilityLevelUp>(frames_, "a unit's favourability popup (BOND UP)");
      if (popups || TapItemsGot(frames_) || TapAnnouncements(frames_) || ReadTutorial()) {
        resultStateFrames_ = 0;
        return;
      }
      // Presses that no longer move the result on: something the run does not know holds it.
      if (result->CurrentState() != resultState_) {
        resultState_ = result->CurrentState();
        resultStateFrames_ = 0;
      } else if (++resultStateFrames_ > kResultStallFrames) {
        const std::string shown = NewObjectsShown(resultObjects_);
        static constexpr const char* kStates[] = {"Page1", "LevelUpDone", "UnitIconAnimationDone", "FavorabilityLevelUpDone",
                                                  "Page2", "AllRewardsShown", "CanGoToLobby", "Quit"};
        Fail("the result stays at its step " + std::string(kStates[static_cast<int32_t>(resultState_) & 7]) +
             " under a popup the run does not know" +
             (shown.empty() ? std::string() : ": " + shown));
        return;
      }
      // The player's presses, one every half second, until the scene leaves for the lobby.
      if (++wait_ % 30 == 0) {
        result->OnNext();
        ++presses_;
      }
      if (result->CurrentState() == CBR_BattleResultManager::State::Quit) Go(EStep::BackToLobby);
      return;
    }
    case EStep::Story:
      ReadStory();
      return;
    case EStep::BackToLobby:
      // A battle that the progress script enters after the result is played like the run's own.
      // (Not the battle that has just been lost, which stays until the scene leaves it.)
      if (battle && !arena_ && battle->GameResult() == CB_Manager::EEndGameResult::NOT_END && CGlobalManager::IsInstanceExist() &&
          CGlobalManager::Instance()->page == CGlobalManager::Page::Battle) {
        stageId_ = CGlobalManager::Battle() ? CGlobalManager::Battle()->BattleParam->chapterStageId : std::string();
        Say("the progress script entered the battle of stage " + stageId_);
        scriptedStageIds_.push_back(stageId_);
        resultLogged_ = false;
        result_ = {};
        Go(EStep::WaitBattle);
        return;
      }
      if (TapItemsGot(frames_) || TapAnnouncements(frames_)) return;
      if (!LobbyReady()) return;
      // The check that follows a result may still enter a scripted battle.
      if (CGameProgressManager* progress = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameProgress() : nullptr;
          progress && progress->IsChecking())
        return;
      if (arena_) {
        // The lobby comes back to the ranking page, which shows the match among the attacks.
        CL_ArenaPvP_RankingPage* ranking = CL_ArenaPvP_RankingPage::Instance();
        if (!ranking || !ranking->Loaded() || !ranking->gameObject()->activeInHierarchy()) return;
        Say("back on the ranking page: " + std::to_string(ranking->History().size()) + " attack(s) in the history" +
            (ranking->HistoryTexts().empty() ? std::string() : ", the newest: " + ranking->HistoryTexts().front()));
      }
      if (FollowTutorial()) {
        // A chapter that stops answering runs into the step's bound.
        if (std::exchange(tutorialActed_, false)) frames_ = 0;
        return;
      }
      // What the last steps asked of the server (a tutorial's raise, say) is answered first.
      if (CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
          server && server->OutstandingCount() > 0)
        return;
      if (arena_) {
        Say("back in the lobby after the arena match");
      } else {
        // The stage the player chose is named, then any battle the progress script took them into.
        std::string line = "back in the lobby after stage " + (chosenStageId_.empty() ? stageId_ : chosenStageId_);
        for (size_t i = 0; i < scriptedStageIds_.size(); ++i)
          line += (i == 0 ? " and the progress script's battle of stage " : ", ") + scriptedStageIds_[i];
        Say(line);
      }
      Go(EStep::Done);
      return;
    case EStep::Done:
    case EStep::Failed:
      return;
  }
}

void StageRun::EnterStoryStage() {
  if (++wait_ < 60) return;
  for (auto* item : engine::GameObject::FindObjectsOfType<CL_StageSelect_StageList_ListItem>(false)) {
    auto model = item->ItemData();
    if (!model || !model->ChapterStageData() || model->ChapterStageData()->m_id != stageId_) continue;
    Say("story stage " + stageId_ + " tapped in the stage list");
    item->Press();
    Go(EStep::Story);
    return;
  }
  if (wait_ == 60) Say("the stage list does not show " + stageId_ + " yet");
}

void StageRun::ReadStory() {
  CStorySceneManager* scene = CStorySceneManager::Instance();
  QvStory_PrefabMasterController* player = scene ? scene->Player() : nullptr;
  if (player && !player->Ended()) {
    if (!storySeen_) {
      storySeen_ = true;
      Say("the story scene plays " + (player->storyDataCache ? player->storyDataCache->m_id : std::string("?")) + ": " +
          std::to_string(player->allConcreteDialogs.size()) + " lines");
    }
    if (frames_ % 20 != 0) return;
    if (ClickStory(*player)) frames_ = 0;  // each step of reading renews the step's bound
    return;
  }
  if (TapAnnouncements(frames_)) return;
  if (!storySeen_ || !LobbyReady()) return;
  auto stage = CDatabase::Chapter().GetChapterStageData(stageId_);
  if (!stage || !stage->IsCleared()) {
    Fail("the story of stage " + stageId_ + " ended but the stage is not cleared");
    return;
  }
  // The clear may start the progress script's next step, a lobby chapter among them.
  if (CGameProgressManager* progress = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameProgress() : nullptr;
      progress && progress->IsChecking())
    return;
  if (FollowTutorial()) {
    if (std::exchange(tutorialActed_, false)) frames_ = 0;
    return;
  }
  if (CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
      server && server->OutstandingCount() > 0)
    return;
  Say("back in the lobby after story stage " + stageId_ + " (" + std::to_string(storyBoxes_) + " boxes read, " +
      std::to_string(storyChoices_) + " choice picked): the stage shows cleared");
  Go(EStep::Done);
}

bool StageRun::ClickStory(QvStory_PrefabMasterController& player) {
  // The first choice, once its box can be pressed.
  if (QvStory_SelectableDialogManager* choices = player.selectableDialogManager.Get(); choices && !choices->isAllUpdateFinished)
    for (auto& ref : choices->dialogSelectList)
      if (QvStory_SelectableDialogBox* box = ref.Get(); box && box->clickable && box->button) {
        Say("choice picked: \"" + (box->dialogText ? box->dialogText->text() : std::string()) + "\"");
        ++storyChoices_;
        box->button->SimulateClickOnce();
        return true;
      }
  // The newest box, once its text is out.
  QvStory_DialogGOManager* dialog = player.dialogGOManager.Get();
  QvStory_SingleDialogueController* box = dialog ? dialog->currentDialogGOController.Get() : nullptr;
  engine::GameObject* next = box ? box->clickToShowNextDialogueButton.Get() : nullptr;
  if (box && !box->finished && next && next->activeInHierarchy() && box->nextButtonClickArea) {
    Say("box read: " + (box->nameText ? box->nameText->text() : std::string()) + ": \"" + box->fullInputContent + "\"");
    ++storyBoxes_;
    box->nextButtonClickArea->SimulateClickOnce();
    return true;
  }
  return false;
}

bool StageRun::ReadBattleStory() {
  CBUI_StoryManager* holder = CBUI_StoryManager::IsInstanceExist() ? CBUI_StoryManager::Instance() : nullptr;
  QvStory_PrefabMasterController* player = holder ? holder->CurrentStoryController() : nullptr;
  if (!player || player->Ended() || !player->gameObject()->activeInHierarchy()) return false;
  if (player != battleStory_.Get()) {
    battleStory_ = engine::Ref<QvStory_PrefabMasterController>(player);
    Say("the battle tells the story " + (player->storyDataCache ? player->storyDataCache->m_id : std::string("?")) + ": " +
        std::to_string(player->allConcreteDialogs.size()) + " lines");
  }
  if (++battleStoryFrames_ % 20 == 0) ClickStory(*player);
  return true;
}

bool StageRun::ReadLessonBox() {
  // Looked for on every frame of a battle: the scenes are searched only while a box exists.
  if (CB_Tutorial_Dialog::LiveCount() == 0) {
    lessonBoxFrames_ = 0;
    return false;
  }
  for (CB_Tutorial_Dialog* box : engine::GameObject::FindObjectsOfType<CB_Tutorial_Dialog>(false)) {
    if (!box || box->IsPendingDestroy() || !box->showing || !box->_param) continue;
    // A refusal's box goes by itself; the lesson's input goes on under it.
    if (box->_param->SkipType == CB_Tutorial_Dialog::EDialogSkipType::TIME_ESCAPE) continue;
    if (++lessonBoxFrames_ % 45 != 0) return true;  // a player reads the box a moment
    IUI_Button* button = box->_param->SkipType == CB_Tutorial_Dialog::EDialogSkipType::HIT_SCREEN
                             ? box->SkipBtnFullScreen.Get()
                             : box->SkipBtnSmall.Get();
    if (!button) return true;
    if (box->_param->Text != lessonBoxSaid_) {
      lessonBoxSaid_ = box->_param->Text;
      Say("the lesson says \"" + box->_param->Text + "\": tapped");
    }
    button->SimulateClickOnce();
    return true;
  }
  lessonBoxFrames_ = 0;
  return false;
}

namespace {

// Whether the card, held over the target, finds a target there as the battle's own aiming finds
// one while a player holds a card over the field: within its reach rings, or, for a card that
// walks its unit first, from a spot the unit's move allows with the field's blocks in the way. It
// asks the same aiming the selection uses, and shows nothing: a player sees the rings and the
// blocks and does not try an aim the field refuses.
bool StageRunCardFindsTarget(const std::shared_ptr<CB_UnitObject>& unit, const CB_Manager::ContainerPtr& card,
                             const CB_WorldData::UnitPtr& target) {
  using AS = CBUI_ActionSelection;
  if (!unit || !card || !card->m_actionData || !target) return false;
  std::shared_ptr<CB_Action> action = card->m_actionData->m_action();
  auto param = card->m_actionData->m_param();
  if (!action || !param || !param->ContainsKey("Area")) return false;
  const std::string type = param->GetObject("Area") ? param->GetObject("Area")->GetString("Type", "") : std::string();
  std::shared_ptr<AS::TypeCardWithMoveContoller> aim;
  if (type == "CIRCLE" || type == "LINE") aim = std::make_shared<AS::TypeCircleWithMoveController>();
  else aim = std::make_shared<AS::TypeCircleSingleWithMoveController>();
  aim->SnapNearestTarget = CPlayerSetting_GameSetting::SnapNearestTarget();
  auto node = std::make_shared<CB_ActionNode>();
  node->m_unitId = unit->m_id;
  node->actionContainer = card;
  node->m_posUnitStart = node->m_posUnitEnd = node->m_actionPosition = unit->m_position;
  aim->SetActionNode(node);
  aim->SetUnit(unit);
  // The walk first, as the selection offers it: a move left this turn and SP for both.
  const std::string moveId = unit->GetStatusString("MoveActionId", "");
  auto moveData = moveId.empty() ? nullptr : CDatabase::Action().GetData(moveId);
  auto move = moveData ? moveData->m_action() : nullptr;
  if (CPlayerSetting_GameSetting::AutoMove() && move &&
      unit->GetStatusInt("MoveCount", 0) < unit->GetStatusInt("MaxMoveCount", 1) &&
      unit->GetStatusInt("SP", 0) - move->SPCost(unit) - action->SPCost(unit) >= 0) {
    auto walkNode = std::make_shared<CB_ActionNode>();
    walkNode->m_unitId = unit->m_id;
    walkNode->actionContainer = CB_ActionContainer::Build(moveId, EWeaponQuality::NONE, false);
    walkNode->m_posUnitStart = walkNode->m_posUnitEnd = walkNode->m_actionPosition = unit->m_position;
    if (walkNode->actionContainer) {
      auto walk = std::make_shared<AS::TypeMoveController>();
      walk->SetActionNode(walkNode);
      walk->SetUnit(unit);
      aim->SetMoveController(walk);
    }
  }
  unit->CleanAllCachedStatus();
  const bool found = aim->NearestControl(target->m_position, false);
  unit->CleanAllCachedStatus();
  return found;
}

}  // namespace

void StageRun::PlayByHand() {
  CB_Manager* battle = CB_Manager::Instance();
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  if (!battle || !selection) return;
  engine::Mouse& mouse = engine::InputSystem::mouse();
  ++handFrames_;
  auto turn = battle->m_currentTurnData();
  auto unit = turn ? turn->m_currentUnit() : nullptr;
  auto world = battle->TrueWorldData();
  const int32_t tick = world ? world->TimeTick() : -1;
  if (!unit || unit->m_team != EB_Team::Player1) {
    hand_ = EHand::Idle;
    return;
  }
  if (unit->m_id != handUnit_ || tick != handTick_) {
    handUnit_ = unit->m_id;
    handTick_ = tick;
    handTried_.clear();
    handMoveAimsMade_ = false;
    handLooked_ = false;
    hand_ = EHand::Idle;
    handFrames_ = 0;
  }
  auto inHand = [&](int32_t id) {
    for (const auto& card : battle->GetCardsInHand(unit))
      if (card && card->m_id == id) return true;
    return false;
  };
  switch (hand_) {
    case EHand::Idle: {
      // A player looks at the field a moment before each choice, once the camera has come to
      // the acting unit, and longer at the turn's start, taking in where everyone stands.
      if (CB_Camera* camera = CB_Camera::IsInstanceExist() ? CB_Camera::Instance() : nullptr; camera && camera->IsFocusing()) {
        handFrames_ = 0;
        return;
      }
      if (handFrames_ < (handLooked_ ? 10 : 40) || !selection->InActionSelection() || selection->IsPlayerControlling()) return;
      handLooked_ = true;
      CB_WorldData::UnitList healthy;
      world->GetHealthyTargetableUnits(healthy);
      CB_WorldData::UnitList enemies;
      for (const auto& other : healthy)
        if (other && other->m_team != unit->m_team) enemies.push_back(other);
      std::stable_sort(enemies.begin(), enemies.end(), [&](const auto& a, const auto& b) {
        return (a->m_position - unit->m_position).sqrMagnitudeFloat() < (b->m_position - unit->m_position).sqrMagnitudeFloat();
      });
      CB_WorldData::UnitPtr target = enemies.empty() ? nullptr : enemies.front();
      // A player reads the card's class marks and leaves a card of another class in the hand,
      // rather than trying it and being told the unit cannot use it.
      auto usable = [&](const CB_Manager::ContainerPtr& candidate) {
        const auto& action = candidate->m_actionData;
        return !action || !action->m_desc || !unit->unitData || unit->unitData->ContainClass(action->m_desc->m_unitClass);
      };
      // Of the cards left, the first that reaches an enemy, aimed at the nearest enemy it
      // reaches; a card that reaches no one stays in the hand, as a player who sees its rings
      // short of every enemy leaves it, rather than trying it and being told it is out of range.
      CB_Manager::ContainerPtr card;
      for (const auto& candidate : battle->GetCardsInHand(unit)) {
        if (!candidate || !usable(candidate) ||
            std::find(handTried_.begin(), handTried_.end(), candidate->m_id) != handTried_.end())
          continue;
        for (const auto& enemy : enemies)
          if (StageRunCardFindsTarget(unit, candidate, enemy)) {
            card = candidate;
            target = enemy;
            break;
          }
        if (card) break;
      }
      handFrames_ = 0;
      if (target && !card && unit->GetStatusInt("MoveCount", 0) == 0) {
        // No card reaches from here: the unit walks to a spot next to the nearest enemy or a
        // little off it (for a card that does not reach that near), the nearest spots first, then
        // tries its cards again.
        if (!handMoveAimsMade_) {
          handMoveAimsMade_ = true;
          handMoveAims_.clear();
          const float touch = target->m_radius.unit + unit->m_radius.unit + 0.1f;
          for (float ring : {touch, touch + 2.0f})
            for (int32_t i = 0; i < 8; ++i) {
              const float angle = static_cast<float>(i) * 0.785398163f;
              handMoveAims_.push_back(target->m_position +
                                      CGridVector(CGridUnit(std::cos(angle) * ring), CGridUnit(std::sin(angle) * ring)));
            }
          std::stable_sort(handMoveAims_.begin(), handMoveAims_.end(), [&](const CGridVector& a, const CGridVector& b) {
            return (a - unit->m_position).sqrMagnitudeFloat() < (b - unit->m_position).sqrMagnitudeFloat();
          });
        }
        if (!handMoveAims_.empty() && selection->UIEvent_MoveCard()) {
          handMoveAim_ = handMoveAims_.front();
          handMoveAims_.erase(handMoveAims_.begin());
          handCard_ = -1;
          handFrom_ = unit->m_position;
          handTarget_ = target->m_id;
          hand_ = EHand::Aim;
          return;
        }
      }
      if (!target || !card) {
        selection->UIEvent_TurnEnded();
        handTried_.clear();
        return;
      }
      handTried_.push_back(card->m_id);
      if (!UseCardFromTheBar(unit, card) && !selection->UIAddCard(card)) return;
      handCard_ = card->m_id;
      handTarget_ = target->m_id;
      hand_ = EHand::Aim;
      return;
    }
    case EHand::Aim: {
      auto target = world->GetUnitObject(handTarget_);
      CB_Camera* camera = CB_Camera::Instance();
      engine::Camera* view = camera ? camera->mainCamera.Get() : nullptr;
      if (!target || !view) {
        selection->UIClearCard();
        hand_ = EHand::Idle;
        return;
      }
      const CGridVector aim = handCard_ < 0 ? handMoveAim_ : target->m_position;
      const engine::Vector3 screen = view->WorldToScreenPoint(aim.ToVector3());
      mouse.MoveTo(engine::Vector2(screen.x, screen.y));
      hand_ = EHand::Press;
      handFrames_ = 0;
      return;
    }
    case EHand::Press:
      if (handFrames_ < 2) return;
      mouse.Press("leftButton");
      hand_ = EHand::Release;
      handFrames_ = 0;
      return;
    case EHand::Release:
      if (handFrames_ < 2) return;
      mouse.Release("leftButton");
      hand_ = EHand::Check;
      handFrames_ = 0;
      return;
    case EHand::Check:
      if (handCard_ < 0) {
        // A chosen move waits for the player's confirmation, as the end-turn button gives it.
        if (selection->IsMoving()) selection->UIEvent_MoveConfirm();
        // The move is played once the unit stands elsewhere; then every card may be tried again.
        if (!(unit->m_position == handFrom_)) {
          handTried_.clear();
          hand_ = EHand::Idle;
          handFrames_ = 0;
          return;
        }
        if (!selection->IsWaitingNextAction() && selection->InActionSelection() && handFrames_ < 3600) return;
        if (handFrames_ < 10) return;
        if (selection->IsPlayerControlling()) selection->UIEvent_MoveCancel();
        hand_ = EHand::Idle;
        handFrames_ = 0;
        return;
      }
      // A card that is played leaves the hand; one whose aim found nothing is put back.
      if (!inHand(handCard_)) {
        hand_ = EHand::Idle;
        handFrames_ = 0;
        return;
      }
      // While the chain plays, the card stays in the hand until its performance has ended.
      if (!selection->IsWaitingNextAction() && selection->InActionSelection() && handFrames_ < 3600) return;
      if (handFrames_ < 10) return;
      if (selection->IsPlayerControlling()) selection->UIClearCard();
      hand_ = EHand::Idle;
      handFrames_ = 0;
      return;
  }
}

bool StageRun::UseCardFromTheBar(const std::shared_ptr<CB_UnitObject>& unit,
                                 const std::shared_ptr<CB_ActionContainer>& card) {
  CBUI_CardBar* bar = CBUI_CardBar::Instance();
  CBUI_Card* widget = bar ? bar->GetCard(card->m_id) : nullptr;
  CBUI_CardController* controller = widget ? widget->Controller.Get() : nullptr;
  engine::Transform* top = bar ? bar->RegionY.Get() : nullptr;
  if (!controller || !top || !controller->controlling) return false;
  controller->Press();
  if (!reachLogged_) {
    CB_UnitView* view = CB_UnitView::OfUnit(unit->m_id);
    CBFI_HUD* hud = view ? view->hud() : nullptr;
    const CBFI_HUD_ActionArea* area = hud ? hud->ActionArea.Get() : nullptr;
    // A line card draws no rings: the first card that does is told.
    const bool enemy = area && area->EnemyRangeCircleMax && area->EnemyRangeCircleMax->gameObject()->activeSelf();
    const bool ally = area && area->AllyRangeCircleMax && area->AllyRangeCircleMax->gameObject()->activeSelf();
    if (area && area->Shown() && (enemy || ally)) {
      reachLogged_ = true;
      const auto& range = enemy ? area->EnemyRange() : area->AllyRange();
      char line[200];
      std::snprintf(line, sizeof line, "card %s held: its reach shown round unit %d, %s rings from %.2f to %.2f world units",
                    card->m_actionData ? card->m_actionData->RowId().c_str() : "?", unit->m_id, enemy ? "enemy" : "ally", range.MinRadius,
                    range.MaxRadius);
      Say(line);
    }
  }
  const engine::Vector3 above = top->position() + engine::Vector3{0.0f, 10.0f, 0.0f};
  controller->Drag(above);
  controller->Release();
  return widget->m_Mode() == CBUI_Card::EMode::USING;
}

bool StageRun::Place() {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  CBUI_Formation* panel = ui ? ui->Reference.Formation.Get() : nullptr;
  CB_Manager* battle = CB_Manager::Instance();
  if (!panel || !battle || !panel->IsPlacing()) {
    placeStep_ = 0;
    return false;
  }
  if (!panel->IsReady()) return true;
  engine::Mouse& mouse = engine::InputSystem::mouse();
  CB_Camera* camera = CB_Camera::Instance();
  engine::Camera* view = camera ? camera->mainCamera.Get() : nullptr;
  auto screenOf = [&](const CGridVector& at) {
    const engine::Vector3 p = view->WorldToScreenPoint(at.ToVector3());
    return engine::Vector2(p.x, p.y);
  };
  ++placeFrames_;
  switch (placeStep_) {
    case 0: {
      // A player looks at the field a moment before touching it.
      if (placeFrames_ < 30) return true;
      const auto units = panel->PlacedUnits();
      if (units.empty() || !view) {
        placeStep_ = 4;
        return true;
      }
      const auto& unit = units.front();
      placeUnit_ = unit->m_id;
      placeFrom_ = unit->m_position;
      Say("placement up: " + std::to_string(units.size()) + " unit(s) in the area, " +
          std::to_string(panel->AllowedPoints().size()) + " allowed point(s)");
      // The first unit goes to the front of the area, straight towards the field's enemy area
      // (the allowed point furthest along the axis on which that area stands off, the nearest
      // such to the unit's own line), or the free point nearest it: the same spot every run, so
      // a placement saved with the team does not creep. Kept on its own line, it does not step
      // in front of a teammate's slot, where one of the two would hide the other.
      CGridVector foe = placeFrom_;
      int32_t foes = 0;
      if (CBS_Manager* scene = CBS_Manager::Instance())
        if (CBS_FieldMarker* marker = scene->m_fieldMarker.Get())
          if (auto area = marker->GetAreaById("Enemy")) {
            foe = area->GridPosition();
            foes = 1;
          }
      const float dx = foe.x.unit - placeFrom_.x.unit, dy = foe.y.unit - placeFrom_.y.unit;
      const bool alongX = std::fabs(dx) >= std::fabs(dy);
      const float sign = (alongX ? dx : dy) < 0.0f ? -1.0f : 1.0f;
      auto reach = [&](const CGridVector& p) { return sign * (alongX ? p.x.unit : p.y.unit); };
      auto aside = [&](const CGridVector& p) {
        return std::fabs(alongX ? p.y.unit - placeFrom_.y.unit : p.x.unit - placeFrom_.x.unit);
      };
      std::optional<CGridVector> front;
      if (foes > 0)
        for (const CGridVector& p : panel->AllowedPoints())
          if (!front || reach(p) > reach(*front) || (reach(p) == reach(*front) && aside(p) < aside(*front))) front = p;
      const std::optional<CGridVector> aim = front ? panel->SnapToPossiblePos(*front, unit) : std::nullopt;
      if (!aim || (*aim - placeFrom_).sqrMagnitudeFloat() < 0.01f) {
        placeAim_.reset();
        placeStep_ = 4;
        placeFrames_ = 0;
        return true;
      }
      placeAim_ = aim;
      mouse.MoveTo(screenOf(placeFrom_));
      placeStep_ = 1;
      placeFrames_ = 0;
      return true;
    }
    case 1:
      if (placeFrames_ < 2) return true;
      mouse.Press("leftButton");
      placeStep_ = 2;
      placeFrames_ = 0;
      return true;
    case 2:
      if (placeFrames_ < 20) return true;  // held past a tap
      mouse.MoveTo(screenOf(*placeAim_));
      placeStep_ = 3;
      placeFrames_ = 0;
      return true;
    case 3:
      if (placeFrames_ < 2) return true;
      mouse.Release("leftButton");
      placeStep_ = 4;
      placeFrames_ = 0;
      return true;
    case 4: {
      if (placeFrames_ < 30) return true;
      auto unit = battle->TrueWorldData() ? battle->TrueWorldData()->GetUnitObject(placeUnit_) : nullptr;
      if (unit && !((unit->m_position - placeFrom_).sqrMagnitudeFloat() < 0.01f))
        Say("placement: unit " + std::to_string(placeUnit_) + " moved from (" + FormatGrid(placeFrom_) + ") to (" +
            FormatGrid(unit->m_position) + "), placement confirmed");
      else if (unit)
        Say("placement kept: unit " + std::to_string(placeUnit_) + " stays at (" + FormatGrid(unit->m_position) + ")" +
            (placeAim_ ? ", the drag to (" + FormatGrid(*placeAim_) + ") did not take" : ", already at the front") +
            "; placement confirmed");
      else
        Say("placement confirmed");
      if (CUI_UGUIButton* confirm = panel->ConfirmButton())
        confirm->SimulateClickOnce();
      else
        panel->ConfirmBtnCB();
      placeStep_ = 5;
      return true;
    }
    default:
      return true;
  }
}

namespace {
// The dungeon step once the room chosen on the map is confirmed.
constexpr int kRoomConfirmed = 100;
}  // namespace

bool StageRun::AnswerDungeon() {
  CB_Manager* battle = CB_Manager::Instance();
  auto* world = battle ? battle->TrueWorldData() : nullptr;
  auto record = world ? world->GetFieldBuff(CB_FieldBuff_Dungeon::BuffClassName) : nullptr;
  auto* dungeon = record ? dynamic_cast<CB_FieldBuff_Dungeon*>(record->m_buff().get()) : nullptr;
  CB_FieldBuffView_Dungeon* view = dungeon ? dungeon->DungeonView.Get() : nullptr;
  CB_FieldBuffView_Dungeon_ArtifactSelect* select = view ? view->ArtifactSelect.Get() : nullptr;
  CB_FieldBuffView_Dungeon_Map* map = view ? view->Map.Get() : nullptr;
  const bool selecting = select && select->gameObject()->activeInHierarchy();
  const bool choosing = map && map->gameObject()->activeInHierarchy() && map->mapData() &&
                        map->mapData()->MapMode == CB_FieldBuff_Dungeon::CMapData::EMapMode::Selection;
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (!selecting && !choosing) {
    if (dungeonFrames_ > 0 && dungeonAuto_ && ui && ui->GetGameAutoMode() != CBUI_Manager::EAutoMode::AUTO) {
      // The screens hold auto play; the player switches it on again for the next room.
      ui->GameAutoMode = CBUI_Manager::EAutoMode::AUTO;
      Say("auto play on again after the dungeon's screen");
    }
    dungeonFrames_ = 0;
    dungeonStep_ = 0;
    return false;
  }
  if (dungeonFrames_++ == 0) dungeonAuto_ = dungeonAuto_ || (ui && ui->GetGameAutoMode() == CBUI_Manager::EAutoMode::AUTO);
  // A player reads the screen a moment before each press.
  if (dungeonFrames_ % 30 != 0) return true;
  if (dungeonFrames_ > options_.stepFrames) {
    Fail("the dungeon's " + std::string(selecting ? "artifact selection" : "room map") + " did not take the player's choice");
    return true;
  }
  if (selecting) {
    CB_FieldBuffView_Dungeon_ArtifactSelect_Panel* panel = nullptr;
    std::string offer;
    for (const auto& each : select->Panel)
      if (auto* p = each.Get(); p && p->gameObject()->activeSelf() && p->Artifact().ArtifactData) {
        if (!panel) panel = p;
        offer += (offer.empty() ? "" : ", ") + p->Artifact().ArtifactData->Id;
      }
    if (!panel) return true;
    const bool member = panel->Artifact().ArtifactData->Target == CB_DungeonArtifactManager::EArtifactTartget::TEAMMATE;
    IUI_Button* press = nullptr;
    if (dungeonStep_ == 0) {
      Say("artifact offer shown: " + offer + "; " + panel->Artifact().ArtifactData->Id + " taken" +
          (member ? " for the first member" : " for the team") + " at frame " + std::to_string(engine::Time::frameCount()));
      press = panel->SelectButton.Get();
    } else if (member && dungeonStep_ == 1 && !select->unitSelectButtons.empty()) {
      press = select->unitSelectButtons.front().button.Get();
    } else if (member) {
      press = panel->ConfirmButton.Get();
    }
    if (press && press->gameObject()->activeInHierarchy()) press->SimulateClickOnce();
    ++dungeonStep_;
    return true;
  }
  // The room tapped asks to be confirmed before the run goes in.
  if (PressYes()) {
    Say("the room is confirmed");
    dungeonStep_ = kRoomConfirmed;
    return true;
  }
  // Confirmed: the map stays until the room's battle has loaded.
  if (dungeonStep_ == kRoomConfirmed) return true;
  for (CB_FieldBuffView_Dungeon_Map_IslandRoot* island : map->RoomIslands()) {
    if (!map->MapBuilt() || !island->IsShow() || !island->room ||
        island->room->PosMode != CB_FieldBuff_Dungeon::CRoomView::EPosMode::AVAILABLE)
      continue;
    Say("room map shown: room " + std::to_string(island->room->RoomData.RoomId + 1) + " chosen");
    // A press and release on the island, as a finger taps it.
    const engine::Vector2 at = engine::InputSystem::mouse().position();
    island->PointerPressed(at);
    island->PointerReleased();
    island->PointerReleasedOverSelf(at);
    ++dungeonStep_;
    return true;
  }
  return true;
}

bool StageRun::PressYes() {
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (!ui) return false;
  for (CUI_MessageBox* box : ui->OpenBoxes())
    if (box && box->canPress() && box->Yes) {
      box->Yes->SimulateClickOnce();
      return true;
    }
  // A cost box (the wanted boss's entry ticket, for one) opens on the same overlay.
  for (CUI_CostBox* box : ui->transform()->root()->gameObject()->GetComponentsInChildren<CUI_CostBox>(false))
    if (box && !box->isDismissed() && box->canPress() && box->Yes && box->Yes->gameObject()->activeInHierarchy()) {
      Say("the entry's cost is confirmed");
      box->Yes->SimulateClickOnce();
      return true;
    }
  return false;
}

bool StageRun::ReadTutorial() {
  // The box opens on the UI utility's overlay, which outlives the scenes.
  // Its boxes are gathered again only when the objects have changed: the walk of the overlay's
  // tree on every frame of a battle cost more than the rest of the run's reading.
  CUI_Utility* utility = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  if (utility != tutorialBoxesOf_ || engine::HierarchyChangeCount() != tutorialBoxesAt_) {
    tutorialBoxes_.clear();
    if (utility) tutorialBoxes_ = utility->transform()->root()->gameObject()->GetComponentsInChildren<CUI_TutorialBox>(true);
    tutorialBoxesOf_ = utility;
    tutorialBoxesAt_ = engine::HierarchyChangeCount();
  }
  CUI_TutorialBox* box = nullptr;
  for (CUI_TutorialBox* open : tutorialBoxes_)
    if (open && !open->isDismissed()) box = open;
  if (!box || box->isDismissed() || !box->gameObject()->activeInHierarchy()) return false;
  if (++tutorialFrames_ % 30 != 0) return true;  // a player reads each page a moment
  IUI_Button* next = box->PageBtnR.Get();
  IUI_Button* exit = box->ExitBtn.Get();
  if (!box->reachedLastPage() && next && next->IsEnabled() && next->gameObject()->activeInHierarchy()) {
    next->SimulateClickOnce();
    return true;
  }
  Say("tutorial read: " + std::to_string(box->pages().size()) + " page(s)");
  if (exit && exit->IsEnabled())
    exit->SimulateClickOnce();
  else
    box->Dismiss();
  return true;
}

bool StageRun::ReadBookPage() {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  CB_BookPagePage* page = ui ? ui->BookPagePage() : nullptr;
  if (!page || !page->IsShown() || !page->gameObject()->activeInHierarchy()) {
    bookPageFrames_ = 0;
    return false;
  }
  if (++bookPageFrames_ < 60) return true;  // a player reads the page a moment
  engine::Transform* close = page->transform()->Find("Wrap/ExitBtn1");
  IUI_Button* button = close ? close->gameObject()->GetComponent<CUI_UGUIButton>() : nullptr;
  Say("book page read: \"" + page->Text("PageTitle") + "\"");
  bookPageFrames_ = 0;
  if (button && button->IsEnabled()) {
    button->SimulateClickOnce();
  } else {
    Fail("the book page has no close button to press");
  }
  return true;
}

bool StageRun::FollowTutorial() {
  QvTutorialMasterManager* tutorials = QvTutorialMasterManager::Instance();
  const std::optional<std::string> playing = tutorials ? tutorials->PlayingChapter() : std::nullopt;
  if (!playing) {
    // A chapter asked for and not started yet (the lobby gets ready first), or the grant of one
    // that has just ended.
    if (!CLobbyTutorial::TutorialId().empty() && tutorials) return ++lobbyTutorialFrames_ < 600;
    if (!lobbyTutorialSaid_.empty()) {
      Say("the lobby tutorial " + lobbyTutorialSaid_ + " ended");
      lobbyTutorialSaid_.clear();
    }
    lobbyTutorialFrames_ = 0;
    return false;
  }
  if (lobbyTutorialSaid_ != *playing) {
    lobbyTutorialSaid_ = *playing;
    Say("the lobby tutorial " + *playing + " plays: followed as a player follows it");
  }
  // A player takes a moment over each step.
  if (++lobbyTutorialFrames_ % 30 != 0) return true;
  // The highlighted copy of a button: pressed.
  for (QvTutorialGOFollowTargetGlobalXYPos* copy : engine::GameObject::FindObjectsOfType<QvTutorialGOFollowTargetGlobalXYPos>(false)) {
    if (!copy || !copy->gameObject()->activeInHierarchy() || copy->IsPendingDestroy()) continue;
    for (QvTutorialButtonRef* ref : copy->gameObject()->GetComponentsInChildren<QvTutorialButtonRef>(false)) {
      if (!ref->originalButton) continue;
      IUI_Button* button = ref->gameObject()->GetComponent<IUI_Button>();
      if (!button || !button->enabled()) continue;
      Say("the tutorial highlights " + ref->ID + ": the highlighted button pressed");
      lobbyTutorialDarkWithoutLine_ = 0;
      button->SimulateClickOnce();
      tutorialActed_ = true;
      return true;
    }
  }
  // A guide's line over the darkened screen: tapped, which shows a line still typed whole.
  QvInputAreaDarkenBlocker* blocker = QvInputAreaDarkenBlocker::Instance();
  for (QvTutorialDialogController* dialog : engine::GameObject::FindObjectsOfType<QvTutorialDialogController>(false)) {
    if (!dialog || dialog->IsPendingDestroy() || !dialog->gameObject()->activeInHierarchy()) continue;
    lobbyTutorialDarkWithoutLine_ = 0;
    if (!dialog->TextComplete()) {
      if (IUI_Button* hurry = dialog->fullscreenBlockForDialogShowing.Get();
          hurry && dialog->fullScreenBlocker && dialog->fullScreenBlocker->enabled()) {
        hurry->SimulateClickOnce();
        tutorialActed_ = true;
      }
      return true;
    }
    IUI_Button* screen = blocker ? blocker->darkenClickButton.Get() : nullptr;
    if (!screen || !blocker->darkenBlocker || !blocker->darkenBlocker->enabled()) return true;
    Say("the tutorial's guide says \"" + (dialog->messageText ? dialog->messageText->text() : std::string()) +
        "\": the screen tapped");
    screen->SimulateClickOnce();
    tutorialActed_ = true;
    return true;
  }
  // A step whose line could not be shown still waits for a tap on the darkened screen: tapped
  // once the screen has stayed fully dark without a line for a while.
  engine::SpriteRenderer* cover = blocker ? blocker->darkenBlocker.Get() : nullptr;
  const bool dark = cover && cover->enabled() && cover->color().a >= blocker->requestedDarkenIntensity - 1e-4f;
  lobbyTutorialDarkWithoutLine_ = dark ? lobbyTutorialDarkWithoutLine_ + 1 : 0;
  if (dark && lobbyTutorialDarkWithoutLine_ >= 4 && blocker->darkenClickButton) {
    Say("the tutorial darkens the screen without a line: the screen tapped");
    lobbyTutorialDarkWithoutLine_ = 0;
    blocker->darkenClickButton->SimulateClickOnce();
    tutorialActed_ = true;
  }
  return true;
}
