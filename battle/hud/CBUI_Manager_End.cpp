// The battle UI manager's end presentations: the victory, the defeat and the times up.
#include <memory>
#include <optional>
#include <string>

#include "assets/CAssetLoader.h"
#include "assets/CAssetResolver.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/IB_UnitView.h"
#include "battle/hud/CBUI_BattleScreens.h"
#include "battle/hud/CB_BookPagePage.h"
#include "battle/hud/CBUI_Manager.h"
#include "services/audio/CB_BGMControl.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"

#define CB_INLINE_END(routine)                                      \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
void ResetLocal(engine::GameObject* go) {
  engine::Transform* t = go->transform();
  t->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
  t->localScale(engine::Vector3::one());
  t->localRotation(engine::Quaternion::identity());
}

engine::IEnumerator RunThenFlag(engine::IEnumerator routine, std::shared_ptr<bool> done) {
  co_yield std::move(routine);
  *done = true;
}

void StopViewControl() {
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->enabled(false);
}
}  // namespace

CBUI_Victory* CBUI_Manager::VictoryScreen() const { return _Victory.Get(); }
CB_GameOverScreen* CBUI_Manager::GameOverScreen() const { return _GameOverScreen.Get(); }
CB_TimesUpScreen* CBUI_Manager::TimesUpScreen() const { return _TimesUp.Get(); }
CB_BookPagePage* CBUI_Manager::BookPagePage() const { return _bookPagePage.Get(); }

engine::IEnumerator CBUI_Manager::ShowBookPageData(std::string bookPageId) {
  if (!_bookPagePage) {
    auto made = std::make_shared<engine::GameObject*>(nullptr);
    CB_INLINE_END(LoadScreen(Setting.BookPageUIID, transform(), made));
    if (*made) {
      _bookPagePage = (*made)->GetComponent<CB_BookPagePage>();
      (*made)->SetActive(true);
    }
    if (!_bookPagePage) {
      engine::Debug::LogError("Book page screen missing: " + Setting.BookPageUIID + "; page " + bookPageId + " not shown");
      co_return;
    }
  }
  CB_BookPagePage* page = _bookPagePage.Get();
  page->SetBookPageId(bookPageId);
  auto waiting = std::make_shared<bool>(true);
  engine::Ref<CB_BookPagePage> ref(page);
  page->OnExit = [waiting, ref] {
    *waiting = false;
    if (CB_BookPagePage* p = ref.Get()) p->Show(false, true);
  };
  page->Show(false, false);
  page->Show(true, true);
  // The player reads at their own pace; the wait ends when the page is closed or goes with the scene.
  while (*waiting && ref) co_yield nullptr;
}

namespace {
using SharedTask = std::shared_ptr<std::optional<engine::IEnumerator>>;

// The presentation, run once by whichever starts it first: the battle scheduler or the manager's
// watch. running counts the presentations under way.
engine::IEnumerator RunOnce(SharedTask task, std::shared_ptr<int32_t> running) {
  if (!task->has_value()) co_return;
  engine::IEnumerator routine = std::move(**task);
  task->reset();
  ++*running;
  co_yield std::move(routine);
  --*running;
}

// Starts the presentation once the battle's queue has stood still for the limit while no other
// presentation ran. The queue moving on (its first job ending, or one of that job's routines
// ending) restarts the wait: the presentations of the last actions take their time, and only a
// step that does not end holds the queue where it stands.
engine::IEnumerator WatchStart(SharedTask task, std::shared_ptr<int32_t> running, float limit) {
  float waited = 0.0f;
  const CB_Coroutine::CoroutineInfo* head = nullptr;
  uint64_t headSerial = 0;
  size_t headLeft = 0;
  while (task->has_value() && waited <= limit) {
    co_yield nullptr;
    if (CB_Coroutine* queue = CB_Coroutine::Instance(); queue && !queue->Jobs().empty()) {
      const CB_Coroutine::CoroutineInfo* first = queue->Jobs().begin()->second.get();
      if (first != head || first->serial != headSerial || first->function.size() != headLeft) {
        head = first;
        headSerial = first->serial;
        headLeft = first->function.size();
        waited = 0.0f;
        continue;
      }
    }
    if (*running <= 0) waited += engine::Time::unscaledDeltaTime();
  }
  if (!task->has_value()) co_return;
  engine::Debug::LogWarning("Battle end presentation still waits behind the battle's steps; it starts now");
  co_yield RunOnce(task, running);
}
}  // namespace

void CBUI_Manager::QueueEnd(int32_t raise, engine::IEnumerator task) {
  auto shared = std::make_shared<std::optional<engine::IEnumerator>>(std::move(task));
  if (!CB_Coroutine::Instance()) {
    // Without the battle scheduler the presentation runs on the manager itself.
    StartCoroutine(RunOnce(shared, m_endsRunning));
    return;
  }
  const int32_t saved = CB_Coroutine_Utility::ActionNumber;
  CB_Coroutine_Utility::ActionNumber = saved + raise;
  CB_Coroutine_Utility::Next(RunOnce(shared, m_endsRunning));
  CB_Coroutine_Utility::ActionNumber = saved;
  // A step of the battle that never ends must not hold the end of the battle for ever. The watch
  // runs on the battle's scheduler, not on this HUD: the presentation it may start hides the HUD,
  // which would stop whatever runs on it.
  CB_Coroutine::Instance()->StartCoroutine(WatchStart(shared, m_endsRunning, END_QUEUE_WAIT_LIMIT));
}

engine::IEnumerator CBUI_Manager::LoadScreen(std::string id, engine::Transform* parent,
                                             std::shared_ptr<engine::GameObject*> made) {
  // A screen already made under its parent (named after its template) is kept, not made again.
  if (parent)
    if (engine::Transform* kept = parent->Find(id)) {
      *made = kept->gameObject();
      co_return;
    }
  // A screen at hand (cached, built in or in a loaded bundle) needs no load; a load that does not
  // end is given up after END_SCREEN_WAIT_LIMIT seconds of real time.
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  if (!tpl) {
    const float until = engine::Time::realtimeSinceStartup() + END_SCREEN_WAIT_LIMIT;
    auto loaded = std::make_shared<bool>(false);
    StartCoroutine(RunThenFlag(CAssetLoader::LoadOnCache(id), loaded));
    while (!*loaded && engine::Time::realtimeSinceStartup() <= until) co_yield nullptr;
    tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
  }
  // The sounds the screen names come along before it plays them.
  if (tpl) {
    const float until = engine::Time::realtimeSinceStartup() + END_SCREEN_WAIT_LIMIT;
    auto loaded = std::make_shared<bool>(false);
    StartCoroutine(RunThenFlag(CAssetResolver::Preload(tpl->assetIds(), id), loaded));
    while (!*loaded && engine::Time::realtimeSinceStartup() <= until) co_yield nullptr;
  }
  engine::GameObject* go = tpl ? tpl->Instantiate(parent) : nullptr;
  if (!go) {
    engine::Debug::LogError("Battle end screen missing: " + id + "; the battle goes on without it");
    co_return;
  }
  go->name(id);
  ResetLocal(go);
  go->transform()->localPosition(engine::Vector3(0.0f, 0.0f, 10.0f));
  go->SetActive(false);
  *made = go;
}

engine::IEnumerator CBUI_Manager::WaitHandOver(std::shared_ptr<bool> waiting, const char* what) {
  const float until = engine::Time::realtimeSinceStartup() + END_SCREEN_WAIT_LIMIT;
  while (*waiting) {
    if (engine::Time::realtimeSinceStartup() > until) {
      engine::Debug::LogError(std::string("Battle end screen did not hand over in time: ") + what);
      *waiting = false;
      break;
    }
    co_yield nullptr;
  }
}

// ---- victory

void CBUI_Manager::ShowWin(std::function<void()> callback) {
  SetAllScreenInputBlock(true);
  QueueEnd(WIN_LOSE_ACTION_RAISE, WinTask(std::move(callback)));
}

engine::IEnumerator CBUI_Manager::WinTask(std::function<void()> callback) {
  SetAllScreenInputBlock(true);
  // The presentation runs at normal speed whatever the chosen game speed.
  CB_Manager::GameTime::ResetAll();
  CB_Manager::GameTime::LockTimeScale = true;
  CB_Manager::GameTime::trueTimeScale(1.0f);
  if (!_Victory) {
    auto made = std::make_shared<engine::GameObject*>(nullptr);
    CB_INLINE_END(LoadScreen(Setting.VictoryUIID, transform(), made));
    if (*made) {
      CBUI_Victory* victory = (*made)->GetComponent<CBUI_Victory>();
      if (!victory) victory = (*made)->AddComponent<CBUI_Victory>();
      _Victory = engine::Ref<CBUI_Victory>(victory);
      co_yield nullptr;
    }
  }
  CB_Manager* battle = CB_Manager::Instance();
  if (!_VictoryStamp && battle) {
    auto made = std::make_shared<engine::GameObject*>(nullptr);
    CB_INLINE_END(LoadScreen(Setting.VictoryStampID, battle->transform(), made));
    if (*made) {
      ResetLocal(*made);
      // Its animation waits for the victory screen (below).
      if (auto* animator = (*made)->GetComponent<engine::Animator>()) animator->enabled(false);
      _VictoryStamp = engine::Ref<engine::GameObject>(*made);
      co_yield nullptr;
    }
  }
  if (engine::GameObject* stamp = _VictoryStamp.Get()) stamp->SetActive(true);
  if (CBUI_Victory* victory = _Victory.Get()) victory->gameObject()->SetActive(true);
  co_yield engine::WaitForSecondsRealtime(0.5f);
  if (battle)
    if (auto unit = battle->m_currentUnit(); unit && battle->UnitView(unit->m_id))
      if (CB_Camera* camera = CB_Camera::Instance()) camera->FocusCenterPoint(unit->m_position.ToVector3(), 6.0f, 0.1f);
  SetUIState(EState::GameEnd, true, 0.0f);
  ShowAllUI(false);
  StopViewControl();
  auto waiting = std::make_shared<bool>(false);
  if (CBUI_Victory* victory = _Victory.Get()) {
    *waiting = true;
    victory->Play([waiting] { *waiting = false; });
  }
  SetAllScreenInputBlock(false);
  co_yield engine::WaitForSecondsRealtime(0.7f);
  // The stamp comes down once the victory screen has been up for a moment.
  if (engine::GameObject* stamp = _VictoryStamp.Get())
    if (auto* animator = stamp->GetComponent<engine::Animator>()) animator->enabled(true);
  CB_INLINE_END(WaitHandOver(waiting, "victory"));
  if (callback) callback();
}

// ---- defeat

void CBUI_Manager::ShowLose(std::function<void(HideAction)> callback) {
  SetAllScreenInputBlock(true);
  QueueEnd(WIN_LOSE_ACTION_RAISE, LoseTask(std::move(callback)));
}

engine::IEnumerator CBUI_Manager::LoseTask(std::function<void(HideAction)> callback) {
  SetAllScreenInputBlock(true);
  if (!_GameOverScreen) {
    auto made = std::make_shared<engine::GameObject*>(nullptr);
    CB_INLINE_END(LoadScreen(Setting.GameOverScreenUIID, transform(), made));
    if (*made) {
      CB_GameOverScreen* screen = (*made)->GetComponent<CB_GameOverScreen>();
      if (!screen) screen = (*made)->AddComponent<CB_GameOverScreen>();
      _GameOverScreen = engine::Ref<CB_GameOverScreen>(screen);
    }
  }
  co_yield engine::WaitForSecondsRealtime(1.5f);
  ShowAllUI(false);
  SetUIState(EState::GameEnd, true, 0.0f);
  StopViewControl();
  // The battle's music falls silent under the game-over screen.
  if (CB_BGMControl* music = CB_BGMControl::Instance()) music->SetVolume(0.0f, false);
  auto waiting = std::make_shared<bool>(false);
  auto hide = std::make_shared<HideAction>();
  if (CB_GameOverScreen* screen = _GameOverScreen.Get()) {
    *waiting = true;
    screen->Show([waiting, hide](HideAction h) {
      *hide = std::move(h);
      *waiting = false;
    });
  }
  SetAllScreenInputBlock(false);
  CB_INLINE_END(WaitHandOver(waiting, "defeat"));
  engine::Ref<CBUI_Manager> self(this);
  if (callback)
    callback([self, hide] {
      if (self) self->ShowAllUI(true);
      if (*hide) (*hide)();
      // A revived battle has its music back, from the start and at full volume.
      if (CB_BGMControl* music = CB_BGMControl::Instance()) {
        music->SetVolume(1.0f, false);
        music->Stop();
        music->Play();
      }
    });
}

// ---- times up

void CBUI_Manager::ShowTimesUp(std::function<void(HideAction)> callback) {
  SetAllScreenInputBlock(true);
  QueueEnd(TIMES_UP_ACTION_RAISE, TimesUpTask(std::move(callback)));
}

engine::IEnumerator CBUI_Manager::TimesUpTask(std::function<void(HideAction)> callback) {
  SetAllScreenInputBlock(true);
  ShowAllUI(false);
  SetUIState(EState::GameEnd, true, 0.0f);
  if (!_TimesUp) {
    auto made = std::make_shared<engine::GameObject*>(nullptr);
    CB_INLINE_END(LoadScreen(Setting.TimesUpUIID, transform(), made));
    if (*made) {
      CB_TimesUpScreen* screen = (*made)->GetComponent<CB_TimesUpScreen>();
      if (!screen) screen = (*made)->AddComponent<CB_TimesUpScreen>();
      _TimesUp = engine::Ref<CB_TimesUpScreen>(screen);
    }
  }
  auto waiting = std::make_shared<bool>(false);
  auto hide = std::make_shared<HideAction>();
  if (CB_TimesUpScreen* screen = _TimesUp.Get()) {
    *waiting = true;
    screen->Show([waiting, hide](HideAction h) {
      *hide = std::move(h);
      *waiting = false;
    });
  }
  SetAllScreenInputBlock(false);
  CB_INLINE_END(WaitHandOver(waiting, "times up"));
  if (callback) callback(*hide ? *hide : HideAction([] {}));
}

void CBUI_Manager::ShowGiveUp(std::function<void(bool)> callback) {
  std::optional<int32_t> loadingBox;
  if (CGlobalManager::IsInstanceExist())
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) loadingBox = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient);
  CB_Manager* manager = CB_Manager::Instance();
  const int32_t token = manager ? manager->Pause() : 0;
  QueueEnd(GIVE_UP_ACTION_RAISE, GiveUpTask(std::move(callback), loadingBox, token));
}

engine::IEnumerator CBUI_Manager::GiveUpTask(std::function<void(bool)> callback, std::optional<int32_t> loadingBox,
                                             int32_t pauseToken) {
  auto release = [loadingBox, pauseToken] {
    if (CGlobalManager::IsInstanceExist())
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(loadingBox);
    if (CB_Manager* m = CB_Manager::Instance()) m->Unpause(pauseToken);
  };
  auto answer = [callback](bool gaveUp) {
    if (callback) callback(gaveUp);
  };
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || manager->gamePhase() == CB_Manager::EGamePhase::ENDED) {
    release();
    answer(false);
    co_return;
  }
  // A field buff may put its own question; the default one otherwise.
  CSON::ElementPtr custom = CSON::Element::GetPooledObject(true);
  custom->String("");
  manager->GetCustomParam(STRING_GIVE_UP_MESS, *custom);
  std::string text = custom->ElementType() == CSON::Element::EElementType::STRING ? std::string(custom->RawString()) : std::string();
  custom->ReturnPool();
  if (text.empty()) text = CLocalizationManager::GetString(std::vector<std::string>{"_Battle_Mess", "ConfrimGiveUp"});
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  CUI_MessageBox* box =
      ui ? ui->MessageBox(text, CUI_MessageBox::MessageBoxType::YES_NO,
                          [release, answer](CUI_MessageBox* b, CUI_MessageBox::Result r) {
                            release();
                            const bool yes = r == CUI_MessageBox::Result::YES;
                            if (yes)
                              if (CB_Manager* m = CB_Manager::Instance()) m->GiveUpAndLose();
                            answer(yes);
                            if (b) b->Dismiss();
                          })
         : nullptr;
  if (!box) {
    // Nothing can ask the player: the battle goes on.
    engine::Debug::LogError("ShowGiveUp: no message box to ask with");
    release();
    answer(false);
  }
  co_return;
}
