/*
 * Puts stories, a tutorial box, an intro and a cinematic exit around a battle, each started by a
 * named battle event. OnSetup runs before any event and loads what the mode needs. OnCustomEvent
 * then queues a presentation coroutine behind the current step, except for the intro, which runs
 * inside the event's own coroutine. A playing story, box or intro reports its end through a
 * callback that sets a flag, and the coroutine polls that flag against a real-time deadline so
 * that a lost callback cannot hold the battle forever. The battle UI is looked up again after
 * waits, because it may be gone by then.
 */
#include "battle/modes/CB_FieldBuff_Scripted.h"

#include <memory>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "battle/modes/IB_ModePresentation.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/app/CLoadingScreen.h"
#include "core/device/CInputManager.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CB_ChapterData.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "data/CLockCondition.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "player/CGameProgressManager.h"
#include "data/CLocalizationManager.h"
#include "data/CB_StoryData.h"
#include "story/player/QvStory_BattleStoryPlayer.h"
#include "ui/popups/CUI_TutorialBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/LobbyLoginEventFlag.h"

namespace {

// May be null, so callers test it before use and do not keep it across a yield.
IB_ModePresentation* BattleUI() { return IB_ModePresentation::Current(); }

// Queues the routine behind the step that sent the event: raised action numbers order it later,
// and the sub-action counter stays raised as it does for every presentation of these modes.
void QueueBehindCurrentStep(engine::IEnumerator routine, int32_t actionOffset) {
  // The raise must be in place while Next runs, and the same offset is taken off afterwards: with
  // an offset of 500, a number of 3 is 503 during the call and 3 again for whatever is queued
  // next.
  CB_Coroutine_Utility::ActionNumber += actionOffset;
  CB_Coroutine_Utility::Next(std::move(routine));
  CB_Coroutine_Utility::ActionNumber -= actionOffset;
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
}

// The object under the key, or null when the key is missing (an empty object when it is no object).
std::shared_ptr<CSON> Section(const std::shared_ptr<CSON>& param, const char* key) {
  // A null param counts as a missing key, so callers keep their defaults in both cases.
  if (!param || !param->ContainsKey(key)) return nullptr;
  return param->GetObject(key);
}

// Works on a copy, so the level's root is not lengthened from one lookup to the next: {"Battle",
// "Tutorial", "Waves"} and "Page1Title" give a path of four parts.
std::vector<std::string> Joined(const std::vector<std::string>& root, const std::string& last) {
  std::vector<std::string> path = root;
  path.push_back(last);
  return path;
}

}  // namespace

void CB_PauseInputUntilSceneUnloaded() {
  if (CInputManager::IsInstanceExist()) CInputManager::Instance()->PauseAllActions();
  if (!CGlobalManager::IsInstanceExist()) return;
  CGlobalManager* global = CGlobalManager::Instance();
  // Add returns the handler's id only after the lambda has been built, so the lambda shares a
  // pointer and reads the id when the event fires.
  auto id = std::make_shared<int>(-1);
  *id = global->OnSceneUnloaded.Add([id] {
    // The handler removes itself after its first run, so one pause is answered by one resume and
    // later unloads do not resume again.
    if (CInputManager::IsInstanceExist()) CInputManager::Instance()->ResumeAllActions();
    if (CGlobalManager::IsInstanceExist()) CGlobalManager::Instance()->OnSceneUnloaded.Remove(*id);
  });
}

// ---- Story

CB_FieldBuff_Story::CB_FieldBuff_Story() = default;

CB_FieldBuff_Story::~CB_FieldBuff_Story() {
  // The handler captures this and the player is shared, so the player could outlive the mode and
  // call into a destroyed object.
  if (player_ && finishHandler_ >= 0) player_->OnAllStoryFullyFinish.Remove(finishHandler_);
}

void CB_FieldBuff_Story::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  // Starts from defaults, so a level without a Story section has only empty ids and no event plays
  // anything.
  LevelInfo = CLevelInfo();
  if (auto story = Section(m_param(), "Story")) CSON::ToObject(*story, LevelInfo);
  // A repeated setup keeps the player; subscribing again would run the callback twice and lose the
  // first handler's id.
  if (!player_) {
    player_ = std::make_shared<QvStory_BattleStoryPlayer>();
    finishHandler_ = player_->OnAllStoryFullyFinish.Add([this] { StoryFinishedCallback(); });
  }
}

// Only LoadStoryIds are reported. A story named just by GameStart, FormationStart, GameWin or Wave
// is not added here.
std::optional<std::vector<CDatabaseRow>> CB_FieldBuff_Story::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows;
  for (const auto& id : LevelInfo.LoadStoryIds) rows.push_back(CDatabaseRow{EDatabaseType::STORY, id});
  return rows;
}

std::string CB_FieldBuff_Story::StoryFor(const std::string& eventName, const CSON* param) const {
  if (eventName == CB_Manager::EVENT_GAME_START) return LevelInfo.GameStart;
  if (eventName == "FormationStart") return LevelInfo.FormationStart;
  if (eventName == CB_Manager::EVENT_GAME_WIN) return LevelInfo.GameWin;
  // Without the key test, a WaveChange lacking its number would read as wave 0 and match an entry
  // whose Number was left at its default 0. If two entries share a number, the first one wins.
  if (eventName == "WaveChange" && param && param->ContainsKey("Wave")) {
    const int32_t wave = param->GetInt("Wave", 0);
    for (const auto& entry : LevelInfo.Wave)
      if (entry.Number == wave) return entry.Story;
  }
  return {};
}

// A plain function, not a coroutine: the screen is blocked at the moment of the call, so the
// player cannot act between the event and the queued story.
engine::IEnumerator CB_FieldBuff_Story::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  std::string storyId = StoryFor(eventName, param.get());
  if (storyId.empty()) return nullptr;
  if (IB_ModePresentation* ui = BattleUI()) ui->BlockAllScreenInput(true);
  QueueBehindCurrentStep(ShowStory(std::move(storyId)), 1);
  return nullptr;
}

// Takes the id by value because the coroutine runs after the caller has returned.
engine::IEnumerator CB_FieldBuff_Story::ShowStory(std::string storyId) {
  // Still true from an earlier story, so it is cleared before the player starts; clearing it later
  // could wipe out an end that was reported at once.
  storyEnded = false;
  if (IB_ModePresentation* ui = BattleUI()) {
    ui->ShowAllUI(false);
    ui->ViewControlEnabled(false);
  }
  co_yield engine::WaitForSeconds(STORY_PAUSE);
  // Recorded before the lookup, so an id that has no data is listed too.
  played.push_back(storyId);
  std::shared_ptr<CB_StoryData> story = CDatabase::Story().GetData(storyId);
  if (!story) engine::Debug::LogError("story not found: " + storyId);
  player_->Init(story);
  IB_ModePresentation* shown = BattleUI();
  if (shown) shown->BattleInputEnabled(false);
  player_->StartNow(story && shown ? shown->StoryController() : nullptr);
  // Real time, so the limit also runs out while game time is paused or slowed, unlike the two
  // pauses around the story.
  const float deadline = engine::Time::realtimeSinceStartup() + STORY_TIMEOUT;
  while (!storyEnded) {
    if (engine::Time::realtimeSinceStartup() > deadline) {
      engine::Debug::LogError("[Story] the story " + storyId + " did not end; the battle goes on");
      // Takes the same path as a normal end, so battle input is switched on again after a timeout
      // as well.
      StoryFinishedCallback();
      break;
    }
    co_yield nullptr;
  }
  co_yield engine::WaitForSeconds(STORY_PAUSE);
  IB_ModePresentation* ui = BattleUI();
  if (ui) ui->BlockAllScreenInput(false);
  CB_Manager* manager = CB_Manager::Instance();
  // A win's story plays once the phase is ENDED; the UI must then stay hidden instead of
  // reappearing over the finished battle.
  if (ui && manager && manager->gamePhase() != CB_Manager::EGamePhase::ENDED) {
    ui->ViewControlEnabled(true);
    ui->ShowAllUI(true);
  }
}

void CB_FieldBuff_Story::StoryFinishedCallback() {
  storyEnded = true;
  if (IB_ModePresentation* ui = BattleUI()) ui->BattleInputEnabled(true);
}

// ---- Tutorial

void CB_FieldBuff_Tutorial::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  LevelInfo = CLevelInfo();
  // A level without a Tutorial section has no lock to check and counts as available.
  available = true;
  if (auto tutorial = Section(m_param(), "Tutorial")) {
    CSON::ToObject(*tutorial, LevelInfo);
    available = CLockCondition::Available(*tutorial);
  }
}

// Reports the pages' images only; video ids are not included.
void CB_FieldBuff_Tutorial::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  (void)mode;
  for (const auto& page : LevelInfo.TutorialBox)
    if (!page.ImageId.empty()) ids.insert(page.ImageId);
}

// Title and message are localization keys and are looked up, while the image and video ids pass
// through unchanged. Page is filled by position, so the order here must follow its fields.
std::vector<CB_FieldBuff_Tutorial::Page> CB_FieldBuff_Tutorial::BuildPages() const {
  std::vector<Page> pages;
  for (const auto& box : LevelInfo.TutorialBox)
    pages.push_back(Page{CLocalizationManager::GetString(Joined(LevelInfo.LocalizationRoot, box.Title)),
                         CLocalizationManager::GetString(Joined(LevelInfo.LocalizationRoot, box.Message)), box.ImageId,
                         box.VideoId});
  return pages;
}

engine::IEnumerator CB_FieldBuff_Tutorial::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  (void)param;
  if (eventName == CB_Manager::EVENT_GAME_START) QueueBehindCurrentStep(ShowTutorial(), 1);
  return nullptr;
}

namespace {

// The tutorial box on the battle's overlay stack: the back action or a dismiss-all closes it only
// once the player has seen its last page; auto play never waits for it.
class TutorialBoxBattleOverlay : public IB_ModePresentation::IOverlayScreen {
 public:
  explicit TutorialBoxBattleOverlay(CUI_TutorialBox* box) : box_(box) {}
  bool Dismiss() override {
    // The reference yields null once the box is destroyed. Returning false tells the caller that
    // nothing was closed.
    CUI_TutorialBox* box = box_.Get();
    if (!box || !box->reachedLastPage()) return false;
    box->Dismiss();
    return true;
  }
  bool StopAutoMode() override { return true; }

 private:
  engine::Ref<CUI_TutorialBox> box_;
};

}  // namespace

engine::IEnumerator CB_FieldBuff_Tutorial::ShowTutorial() {
  // Leaves before the screen is blocked, so a locked tutorial has nothing to undo.
  if (!available) co_return;
  if (IB_ModePresentation* ui = BattleUI()) ui->BlockAllScreenInput(true);
  std::vector<CUI_TutorialBox::TutorialPageData> data;
  for (auto& page : BuildPages()) {
    CUI_TutorialBox::TutorialPageData d;
    d.title = std::move(page.title);
    d.message = std::move(page.message);
    d.displayImageId = std::move(page.imageId);
    d.displayVideoId = std::move(page.videoId);
    data.push_back(std::move(d));
  }
  closed = false;
  CUI_TutorialBox* box = nullptr;
  if (CUI_Utility* utility = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr) {
    // The box's template is built in: loading it is taking it from its proxy.
    if (!utility->TutorialBoxPerfab) utility->TutorialBoxPerfab = utility->TutorialBoxPerfabProxy;
    box = utility->TutorialBox2(std::move(data), [this](CUI_TutorialBox*) { closed = true; });
  }
  shown = box != nullptr;
  if (!box) {
    // Without the box there is nothing to close: the battle goes on.
    engine::Debug::LogError("[Tutorial] the tutorial box could not be opened");
    closed = true;
  }
  // The coroutine owns the overlay and the UI gets only a raw pointer, so it has to be
  // unregistered below before this frame is destroyed.
  auto overlay = box ? std::make_unique<TutorialBoxBattleOverlay>(box) : nullptr;
  if (IB_ModePresentation* ui = BattleUI(); ui && overlay) ui->RegisterOverlayScreen(overlay.get());
  const float deadline = engine::Time::realtimeSinceStartup() + BOX_TIMEOUT;
  while (!closed && engine::Time::realtimeSinceStartup() <= deadline) co_yield nullptr;
  co_yield engine::WaitForSecondsRealtime(CLOSE_PAUSE);
  if (IB_ModePresentation* ui = BattleUI()) {
    // Reached however the wait ended, whether the box was closed, never opened or timed out, so
    // the block taken at the start is released each time.
    ui->BlockAllScreenInput(false);
    if (overlay) ui->UnregisterOverlayScreen(overlay.get());
  }
}

// ---- Intro

CB_FieldBuff_Intro::~CB_FieldBuff_Intro() = default;

void CB_FieldBuff_Intro::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  introPlayer = nullptr;
  if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(INTRO_ASSET)) {
    if (engine::GameObject* object = tpl->Instantiate()) {
      // introPlayer is a raw pointer into this object, so introObject is tested before the player
      // is used after a wait.
      introObject = object;
      introPlayer = object->GetComponentInChildren<IIntroPlayer>(true);
    }
  }
  if (!introPlayer) engine::Debug::LogWarning(std::string("[Intro] no intro player in ") + INTRO_ASSET);
  CB_PauseInputUntilSceneUnloaded();
}

// Unlike the other modes, this is itself a coroutine, so whoever waits on the event also waits for
// the intro.
engine::IEnumerator CB_FieldBuff_Intro::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  (void)param;
  if (eventName != CB_Manager::EVENT_GAME_START) co_return;
  finished = false;
  if (!introPlayer || !introObject) {
    finished = true;
    co_return;
  }
  IIntroPlayer* player = introPlayer;
  // Subscribed before PlayNow, so an intro that ends at once is not missed.
  const int handler = player->FinishEvent().Add([this] { finished = true; });
  player->PlayNow();
  const float deadline = engine::Time::realtimeSinceStartup() + INTRO_TIMEOUT;
  while (!finished && introObject) {
    if (engine::Time::realtimeSinceStartup() > deadline) {
      engine::Debug::LogError("[Intro] the intro did not end; the battle starts");
      break;
    }
    co_yield nullptr;
  }
  finished = true;
  // If the object was destroyed, its player went with it and must not be touched.
  if (introObject) player->FinishEvent().Remove(handler);
}

// ---- Cinematic

void CB_FieldBuff_Cinematic::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  ExitEvent.clear();
  if (auto cinematic = Section(m_param(), "Cinematic")) ExitEvent = cinematic->GetString("ExitEvent", "");
  CB_PauseInputUntilSceneUnloaded();
}

void CB_FieldBuff_Cinematic::OnAttach() {
  if (IB_ModePresentation* ui = BattleUI()) {
    ui->ShowAllUI(false);
    ui->BlockAllScreenInput(true);
  }
  CB_FieldBuff_General::OnAttach();
}

engine::IEnumerator CB_FieldBuff_Cinematic::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  (void)param;
  if (eventName == CB_Manager::EVENT_GAME_START || eventName == "FormationStart" || eventName == "FormationEnd") {
    if (IB_ModePresentation* ui = BattleUI()) {
      ui->ShowAllUI(false);
      ui->BlockAllScreenInput(true);
    }
    // Started as a coroutine of its own, so handling the event does not wait for the fade.
    if (CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr)
      CB_Coroutine::StartNewCoroutine(screen->FadeOut());
  }
  // An empty ExitEvent means the mode never leaves by itself. The offset of 500, against 1 for
  // stories and the tutorial, orders the exit behind those queued from the same number.
  if (!ExitEvent.empty() && eventName == ExitEvent) QueueBehindCurrentStep(Exit(), 500);
  return nullptr;
}

// Empty when there is no battle or neither id is known; Exit then skips setting a flag.
std::string CB_FieldBuff_Cinematic::StageFlag() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return {};
  if (const auto& stage = manager->chapterStageData()) return stage->m_id;
  return manager->levelData() ? manager->levelData()->m_id : std::string();
}

// Static and free of member access, so it does not depend on the mode object while it waits.
engine::IEnumerator CB_FieldBuff_Cinematic::Exit() {
  if (CB_Manager* manager = CB_Manager::Instance()) {
    // The stage ends here: no result is sent, the lobby follows.
    manager->SetGamePhase(CB_Manager::EGamePhase::ENDED);
    manager->leftTo = "Lobby";
  }
  if (!CGlobalManager::IsInstanceExist()) co_return;
  if (CLoadingScreen* screen = CGlobalManager::Loading()) co_yield screen->FadeIn(CLoadingScreen::EMode::LIGHT);
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  // Captures nothing, so CheckFlag can call it at any time, even after this coroutine has
  // finished.
  auto enterLobby = [] {
    LobbyLoginEventFlag::ShouldShow = true;
    if (CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby()) lobby->load(false);
  };
  if (!progress) {
    enterLobby();
    co_return;
  }
  // The flag is set and waited for before the check starts, so the check that leads to the lobby
  // comes after it.
  const std::string flag = StageFlag();
  if (!flag.empty()) {
    auto task = progress->StartCoroutine(progress->SetFlag(flag, CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX));
    co_yield task;
  }
  auto check = progress->StartCoroutine(progress->CheckFlag(enterLobby, CGameProgressManager::ELoadingMode::NONE));
  co_yield check;
}
