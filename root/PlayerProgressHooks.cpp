// The progress script's presenter: the scene controllers, the lobby's pages and menus and the
// announcement popups that the operations of a progress step play. Installed at start-up; each
// routine does what the step shows, in the frames it shows it.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assets/CAssetLoader.h"
#include "battle/core/CB_Manager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "core/base/CLog.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_NewFunctionFocus.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/stages/CL_ShowChapterUnlockPage.h"
#include "lobby/stages/CL_ShowDiffUnlockPage.h"
#include "lobby/stages/CL_ShowExploreUnlockPage.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_MainPage.h"
#include "lobby/stages/CL_StageSelect_MapController.h"
#include "lobby/stages/MapRenderer.h"
#include "lobby/tutorial/CLobbyTutorial.h"
#include "core/base/COperationResult.h"
#include "player/CGameProgressManager.h"
#include "player/CGameProgressManager_IPresenter.h"
#include "root/PlayerHooks.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/CL_FunctionUnlockPage.h"
#include "ui/presentations/CL_GetNewUnitPage.h"

namespace player_progress_hooks {
namespace {

using flag_operations::NotBuilt;
constexpr const char* kCategory = "GameProgress";
// Limits each bounded wait of the chapter unlock separately. The sequence waits first for the map
// and then for the button, so together they can take up to twice this time.
constexpr float kChapterWaitSeconds = flag_operations::FlagOperation_ShowChapterUnlock::kWaitSeconds;

// The mode decides how the box appears. The id that comes back must reach CloseBox on every path
// out of the calling routine.
std::optional<int32_t> OpenBox(CUI_LoadingBox::EMode mode) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->ShowLoadingBox(mode) : std::nullopt;
}
void CloseBox(std::optional<int32_t> id) {
  if (!id) return;
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(id);
}

// ---- the battle

engine::IEnumerator EnterBattle(std::shared_ptr<COperationResult> result, std::string battleId) {
  // The battle id is split into a chapter stage id, which may be empty, and a level id; both go
  // into the entry parameters below.
  const auto entry = flag_operations::FlagOperation_Battle::EntryOf(battleId);
  CGlobalManager::CBattleScene* battle = CGlobalManager::Battle();
  if (!battle) {
    CLog::Error("No battle controller: the battle " + battleId + " cannot be entered", kCategory);
    // A coroutine hands back no value to its waiter, so the failure travels through the shared
    // result object.
    result->err = CGlobalManager::CBattleScene::ERROR_LEVEL_ERROR;
    co_return;
  }
  CGlobalManager::CBattleScene::CEnterBattleParam param;
  param.ChapterStageId = entry.first;
  param.LevelId = entry.second;
  param.TeamIndex = 0;
  CLog::Info("Entering the scripted battle " + param.LevelId +
                 (param.ChapterStageId.empty() ? std::string() : " (" + param.ChapterStageId + ")"),
             kCategory);
  // The result is shared with EnterStage, which reports its outcome there, and this routine ends
  // only when that one does.
  co_yield battle->EnterStage(result, std::move(param));
}

// ---- the announcements

engine::IEnumerator NewUnit(std::string unitId) {
  // The popup is made once, behind a loading box, then announces the unit until it calls back.
  if (!CL_GetNewUnitPage::Instance()) {
    // Creation is covered by the box and a short pause on either side. Once the popup exists,
    // later announcements skip this block and its 0.3 seconds of pauses.
    const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_GetNewUnitPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    CloseBox(box);
  }
  CL_GetNewUnitPage* page = CL_GetNewUnitPage::Instance();
  // Without a popup nothing would ever set the done flag, so the routine reports the gap and
  // leaves before the waiting loop.
  if (!page) co_yield NotBuilt("The new-unit popup for " + unitId);
  if (!page) co_return;
  // The flag is shared with the popup's callback, which stays valid even if this coroutine is
  // dropped before the popup finishes.
  auto done = std::make_shared<bool>(false);
  page->Play(unitId, [done] { *done = true; });
  while (!*done) co_yield engine::WaitForEndOfFrame();
}

// The level arrives as a plain integer and is cast to EStageLevelName without a range check, so
// callers must pass a value of that enum.
engine::IEnumerator DiffUnlock(std::string chapterId, int32_t levelName) {
  if (!CL_ShowDiffUnlockPage::IsInstanceExist()) {
    const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_ShowDiffUnlockPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    CloseBox(box);
  }
  // The instance is read only after the creation above has finished; a pointer taken earlier would
  // still be null on the first use.
  CL_ShowDiffUnlockPage* page = CL_ShowDiffUnlockPage::Instance();
  if (!page) {
    co_yield NotBuilt("The difficulty unlock of " + chapterId);
    co_return;
  }
  CLog::Info("Announcing the difficulty " + enumnames::Text(static_cast<EStageLevelName>(levelName)) + " of " + chapterId,
             kCategory);
  // The routine ends when the page calls back, not when Play returns, which keeps the next
  // operation from starting over the announcement.
  auto done = std::make_shared<bool>(false);
  page->Play(chapterId, static_cast<EStageLevelName>(levelName), [done] { *done = true; });
  while (!*done) co_yield engine::WaitForEndOfFrame();
}

// Follows the same course as DiffUnlock: create the page if needed, play it, then wait for its
// callback. A change to the order in one of them likely belongs in the other too.
engine::IEnumerator ExploreUnlock(std::string branchId) {
  if (!CL_ShowExploreUnlockPage::IsInstanceExist()) {
    const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_ShowExploreUnlockPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    CloseBox(box);
  }
  CL_ShowExploreUnlockPage* page = CL_ShowExploreUnlockPage::Instance();
  if (!page) {
    co_yield NotBuilt("The explore unlock of " + branchId);
    co_return;
  }
  CLog::Info("Announcing the explore location " + branchId, kCategory);
  auto done = std::make_shared<bool>(false);
  page->Play(branchId, [done] { *done = true; });
  while (!*done) co_yield engine::WaitForEndOfFrame();
}

engine::IEnumerator FunctionUnlock(std::string spriteId, std::string textId) {
  // The box opens even when the page already exists, because the picture must be loaded on each
  // call as well.
  const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
  if (!CL_FunctionUnlockPage::Instance()) {
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_FunctionUnlockPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
  }
  // The function's picture, held while it is shown.
  CAssetLoader::ObjectLoader<engine::Sprite> sprite;
  // The picture is awaited before the box closes, so the page does not start playing while its
  // image is still loading.
  co_yield sprite.GetAsset(spriteId, true);
  CloseBox(box);
  CL_FunctionUnlockPage* page = CL_FunctionUnlockPage::Instance();
  if (!page) {
    // The loader is released on this early way out too, to match the release at the normal end.
    sprite.Unload();
    co_yield NotBuilt("The function unlock " + textId);
    co_return;
  }
  auto done = std::make_shared<bool>(false);
  page->Play(textId, sprite.obj, [done] { *done = true; });
  while (!*done) co_yield engine::WaitForEndOfFrame();
  // Released only after the page has called back, because the page shows this picture until then.
  sprite.Unload();
}

// ---- the lobby's pointers

engine::IEnumerator FunctionInMenu(std::string flag) {
  const auto box = OpenBox(CUI_LoadingBox::EMode::Slient);
  // The menu is looked up afresh at each use, since the lobby can disappear during the waits
  // between them and a stored pointer would dangle.
  auto menu = [] {
    CLobbyManager* lobby = CLobbyManager::Instance();
    return lobby ? lobby->BottomMenu.Get() : nullptr;
  };
  const bool wasOpen = menu() && menu()->IsOpened();
  // Three cases follow. A closed menu away from the lobby home only gets the mark and waits 0.2
  // seconds; a closed menu at home is opened, shown and closed again in 0.2 + 1.5 + 1.5 + 0.2 =
  // 3.4 seconds; a menu already open takes 1.7 seconds and stays open.
  if (!wasOpen && !CL_BottomMenu::OnLobbyHome()) {
    // Over any other page the open menu dims that page and lays the home's player panel and chat
    // over it: the new function's mark waits on its button for the player's next opening instead.
    CL_NewFunctionFocus::TriggerFocus(flag, 0.0f);
    co_yield engine::WaitForSeconds(0.2f);
  } else if (!wasOpen) {
    co_yield engine::WaitForSeconds(0.2f);
    // The menu is opened before the focus is triggered, so that the button is on its way into view
    // when the focus falls on it.
    if (CL_BottomMenu* m = menu()) m->SetOpened(true, true);
    CL_NewFunctionFocus::TriggerFocus(flag, 1.5f);
    co_yield engine::WaitForSeconds(1.5f);
    co_yield engine::WaitForSeconds(1.5f);
    // Closes only what this branch opened, which leaves the menu as the player had it.
    if (CL_BottomMenu* m = menu()) m->SetOpened(false, true);
    co_yield engine::WaitForSeconds(0.2f);
  } else {
    CL_NewFunctionFocus::TriggerFocus(flag, 0.0f);
    co_yield engine::WaitForSeconds(1.5f);
    co_yield engine::WaitForSeconds(0.2f);
  }
  CloseBox(box);
}

engine::IEnumerator FunctionInUrl(std::string flag, std::string url, CSON::CSONPtr param) {
  const auto box = OpenBox(CUI_LoadingBox::EMode::Slient);
  co_yield engine::WaitForSeconds(0.5f);
  // The page is opened before the focus is triggered, because the button to point at belongs to
  // the destination. The box spans the whole 2.5 seconds of waiting.
  CUI_URL::Go(url, param);
  CL_NewFunctionFocus::TriggerFocus(flag, 1.5f);
  co_yield engine::WaitForSeconds(2.0f);
  CloseBox(box);
}

// ---- the chapter unlock: the campaign map around the announcement

constexpr const char* kStageUrl = "Lobby/StageSelect/Main/Stage";

// Builds the parameters for the stage select pages, with the level fixed to NORMAL. The Animated
// key is left out when it is not wanted, rather than set to false.
std::shared_ptr<CSON> StageParam(const std::string& chapter, bool animated) {
  auto cson = std::make_shared<CSON>();
  if (animated) cson->SetBoolean("Animated", true);
  cson->SetString("Chapter", chapter);
  cson->SetString("StageLevel", "NORMAL");
  return cson;
}

// Empties the lobby's history before opening the page, so going back does not return to what was
// open before. Without a history the page is still requested.
void GoFresh(const std::string& url, std::shared_ptr<CSON> cson) {
  if (auto* history = CLobbyManager::History()) history->Clear();
  CUI_URL::Go(url, std::move(cson));
}

// The chapter's place on the world map, or none.
std::optional<int32_t> MainChapterNumber(const std::string& chapterId) {
  auto chapter = CDatabase::Chapter().GetData(chapterId);
  // The key is tested first because GetInt falls back to 0, which could not be told apart from a
  // chapter whose number really is 0.
  if (!chapter || !chapter->m_param()->ContainsKey("MainChapterNumber")) return std::nullopt;
  return chapter->m_param()->GetInt("MainChapterNumber", 0);
}

// The world map of the stage select page's main sub page; the pages need not hang under the lobby
// manager's own object.
CL_StageSelect_MapController* FindMapController() {
  // The map under the current sub page is taken only if it is active in the hierarchy. Otherwise
  // the lobby manager's children are searched, and null means that neither route found a map.
  if (CL_StageSelectPage* page = CL_StageSelectPage::Instance())
    if (auto* main = dynamic_cast<CL_StageSelect_MainPage*>(page->CurrentSubPage.Get()))
      if (CL_StageSelect_MapController* map = main->mapController.Get(); map && map->gameObject()->activeInHierarchy())
        return map;
  CLobbyManager* lobby = CLobbyManager::Instance();
  return lobby ? lobby->gameObject()->GetComponentInChildren<CL_StageSelect_MapController>(false) : nullptr;
}

// The map button of the chapter: the one of that map entry, else the one that stands for it.
CL_StageSelect_MapChapterBtn* ChapterButton(CL_StageSelect_MapController* map, const std::string& chapterId) {
  if (!map) return nullptr;
  if (CL_StageSelect_MapChapterBtn* b = map->GetMapChapterButton(chapterId)) return b;
  // The second search compares the level id of the stage data behind each button, for chapters
  // that have no map entry under their own id. Empty references and buttons without data are
  // skipped.
  for (auto& ref : map->ChapterBtns)
    if (CL_StageSelect_MapChapterBtn* b = ref.Get())
      if (const auto* entry = b->MapChapterData(); entry && entry->ChapterStageData->m_levelId.view() == chapterId) return b;
  return nullptr;
}

// Waits a frame at a time while the condition holds, at most the given seconds of real time;
// false when the time ran out.
engine::IEnumerator WaitBounded(std::function<bool()> keepWaiting, float seconds, std::shared_ptr<bool> ok) {
  // Real time is used so that a paused or slowed game clock cannot stretch the limit.
  const float until = engine::Time::realtimeSinceStartup() + seconds;
  *ok = true;
  while (keepWaiting()) {
    // The deadline is tested only after the condition, so a condition met in the very frame the
    // time runs out still counts as success. With 0 seconds, an unmet condition fails at once
    // without waiting a frame.
    if (engine::Time::realtimeSinceStartup() >= until) {
      *ok = false;
      co_return;
    }
    co_yield nullptr;
  }
}

// Shows the map at the old chapter, hides the new chapter's button, plays the announcement, then
// moves the map on and lets the button grow in. One loading box covers the preparation and a
// second the map animation; each early exit closes the box that is open.
engine::IEnumerator ChapterUnlock(std::string chapterId, std::string fromChapterId) {
  CLog::Info("Announcing the chapter " + chapterId + " (from " + fromChapterId + ")", kCategory);
  auto boxA = OpenBox(CUI_LoadingBox::EMode::Slient);
  // If the stage page is already open it is kept as it is; a missing history counts as being
  // elsewhere.
  if (auto* history = CLobbyManager::History(); !history || history->CurrentUrl().url != kStageUrl)
    GoFresh(kStageUrl, StageParam(fromChapterId, false));
  // Every wait below has an end: a lobby, map or button that does not come ends the sequence
  // with a line that says which, and the step goes on.
  auto ok = std::make_shared<bool>(true);
  // The predicates are named locals: the compiler mishandles a capturing temporary that lives
  // across a suspension point inside the yield's expression (it was freed twice).
  const std::function<bool()> noMapYet = [] {
    // The lobby must report ready and the map renderer must exist; the lobby is looked up in each
    // frame because it may be created during the wait.
    CLobbyManager* lobby = CLobbyManager::Instance();
    return !lobby || !lobby->Ready() || !MapRenderer::IsInstanceExist();
  };
  auto mapWait = WaitBounded(noMapYet, kChapterWaitSeconds, ok);
  co_yield mapWait;
  if (!*ok) {
    CLog::Error("The chapter unlock of " + chapterId + " found no world map; the step goes on", kCategory);
    CloseBox(boxA);
    co_return;
  }
  const std::optional<int32_t> from = MainChapterNumber(fromChapterId);
  // Puts the map back on the old chapter so that the later animation has a visible step to make.
  // Without a chapter number the map stays where it is.
  if (MapRenderer* map = MapRenderer::Instance(); map && from) map->SetShowingChapterInstant(*from);
  if (!CL_ShowChapterUnlockPage::IsInstanceExist()) {
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_ShowChapterUnlockPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
  }
  // Set again because creating the page takes several frames, in which the map may have moved to
  // another chapter.
  if (MapRenderer* map = MapRenderer::Instance(); map && from) map->SetShowingChapterInstant(*from);
  const std::function<bool()> noButtonYet = [chapterId] { return ChapterButton(FindMapController(), chapterId) == nullptr; };
  auto buttonWait = WaitBounded(noButtonYet, kChapterWaitSeconds, ok);
  co_yield buttonWait;
  // The button is looked up once more after the wait and held by reference, because the page
  // changes below may destroy it before the final animation.
  engine::Ref<CL_StageSelect_MapChapterBtn> button(ChapterButton(FindMapController(), chapterId));
  if (!*ok || !button) {
    CLog::Error("The chapter unlock of " + chapterId + " found no button of the chapter on the map; the step goes on",
                kCategory);
    CloseBox(boxA);
    co_return;
  }
  // Shrunk to nothing while the box is still up, so the player does not see the new chapter before
  // it has been announced.
  button->transform()->localScale({0.0f, 0.0f, 0.0f});
  CloseBox(boxA);

  CL_ShowChapterUnlockPage* page = CL_ShowChapterUnlockPage::Instance();
  if (!page) {
    // Unlike the early exits above, this path goes on: the button is at scale zero by now and
    // needs the animation below to become visible again.
    co_yield NotBuilt("The chapter unlock of " + chapterId);
  } else {
    auto done = std::make_shared<bool>(false);
    page->Play(chapterId, [done] { *done = true; });
    while (!*done) co_yield engine::WaitForEndOfFrame();
  }

  auto boxB = OpenBox(CUI_LoadingBox::EMode::Slient);
  {
    // The map is opened on the old chapter once more, now with the animated flag, as the starting
    // point of the move.
    auto cson = StageParam(fromChapterId, true);
    GoFresh("Lobby/StageSelect/Main", cson);
  }
  co_yield engine::WaitForSecondsRealtime(0.5f);
  // The half second before this gives the page time to open, and the two seconds after it let the
  // map animation play before the next page change.
  if (MapRenderer* map = MapRenderer::Instance()) map->PlayIncreaseChapterByOneAnimation(0.0f);
  co_yield engine::WaitForSecondsRealtime(2.0f);
  // Opened without clearing the history, unlike the two earlier page changes, so this entry is
  // added to the one made just above.
  CUI_URL::Go(kStageUrl, StageParam(chapterId, true));
  co_yield engine::WaitForSecondsRealtime(1.5f);
  // The button grows from 0 to 1.2 in 0.8 seconds and then settles at 1.0 in 0.2. The wait between
  // equals the first tween's length, so the two do not pull on the scale at once. Each use checks
  // that the button still exists.
  if (button) engine::DOScale(button->transform(), engine::Vector3{1.2f, 1.2f, 0.0f}, 0.8f);
  co_yield engine::WaitForSecondsRealtime(0.8f);
  if (button) engine::DOScale(button->transform(), engine::Vector3{1.0f, 1.0f, 1.0f}, 0.2f);
  // Closed as the last tween starts, not when it ends, so the player regains control about 0.2
  // seconds before the button is at rest.
  CloseBox(boxB);
}


// ---- the presenter

class ProgressPresenter final : public CGameProgressManager::IPresenter {
 public:
  // Answers an empty string when no battle is being played. Stored battle parameters alone do not
  // prove one, so a living manager or a loaded battle scene is required too.
  std::string CurrentBattleLevelId() override {
    CGlobalManager::CBattleScene* battle = CGlobalManager::Battle();
    if (!battle || !battle->BattleParam) return std::string();
    // A battle is being played while its manager lives or its scene is loaded.
    if (CB_Manager* manager = battle->BattleSystem.Get()) {
      // The manager's own parameters come first, since they describe the battle in progress; the
      // scene's parameters stand in while the manager has none yet.
      if (manager->battleParam()) return manager->battleParam()->levelId;
      return battle->BattleParam->levelId;
    }
    // Covers the stretch in which the scene is loaded but no battle manager can be reached.
    if (engine::SceneManager::GetSceneByName(CGlobalManager::CBattleScene::BattleLoaderScene).isLoaded())
      return battle->BattleParam->levelId;
    return std::string();
  }
  bool IsBattleLoading() override {
    CGlobalManager::CBattleScene* battle = CGlobalManager::Battle();
    return battle && battle->IsLoading();
  }
  bool IsInLottery() override {
    CGlobalManager::CLotteryScene* lottery = CGlobalManager::Lottery();
    // The loading state is tested first, because the active scene is still the previous one while
    // the lottery loads.
    if (lottery && lottery->IsLoading()) return true;
    return engine::SceneManager::GetActiveScene().name() == CGlobalManager::CLotteryScene::CharScene;
  }
  bool IsLobbyReady() override {
    CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby();
    // An active lobby scene is not enough: it must have finished loading, and the lobby manager
    // must exist and report itself ready.
    if (!lobby || lobby->IsLoading() || engine::SceneManager::GetActiveScene().name() != "Lobby") return false;
    CLobbyManager* manager = CLobbyManager::Instance();
    return manager && manager->Ready();
  }

  void LoadStory(const std::string& storyId) override {
    CGlobalManager::CStoryScene* story = CGlobalManager::Story();
    if (!story) return;
    // The id may name a chapter stage or a story directly. A stage supplies both its own id and
    // the story behind it; any other id is used as the story id unchanged.
    auto stage = CDatabase::Chapter().GetChapterStageData(storyId);
    if (stage) {
      story->param.ChapterStageID = stage->m_id;
      story->param.StoryID = stage->m_levelId.str();
    } else {
      // The parameter object is reused between loads, so the stage id must be cleared, or the
      // story would run under the stage of an earlier one.
      story->param.ChapterStageID.clear();
      story->param.StoryID = storyId;
    }
    story->load();
  }
  bool LoadLobby() override {
    CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby();
    // False tells the caller that no load was started; true means only that it was requested, not
    // that the lobby is up.
    if (!lobby) return false;
    lobby->load(false);
    return true;
  }
  void LoadScene(const std::string& sceneName, int32_t loadingScreenMode) override {
    CGlobalManager::CSimpleScene* scene = CGlobalManager::SimpleScene();
    if (!scene) return;
    // The parameters must be filled in before load() is called, since the load takes its scene and
    // screen mode from them.
    scene->param.SceneName = sceneName;
    scene->param.LoadingScreenMode = loadingScreenMode;
    scene->load();
  }
  engine::IEnumerator EnterBattle(std::shared_ptr<COperationResult> result, std::string battleId) override {
    // The qualifier selects the free coroutine; the bare name would resolve to this method and
    // recurse.
    return player_progress_hooks::EnterBattle(std::move(result), std::move(battleId));
  }
  void LobbyUrlBack() override {
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  }
  void SetLobbyTutorial(const std::string& tutorialId) override { CLobbyTutorial::SetTutorialId(tutorialId); }

  engine::IEnumerator ShowNewUnit(std::string unitId) override { return NewUnit(std::move(unitId)); }
  engine::IEnumerator ShowDiffUnlock(std::string chapterId, int32_t levelName) override {
    return DiffUnlock(std::move(chapterId), levelName);
  }
  engine::IEnumerator ShowChapterUnlock(std::string chapterId, std::string fromChapterId) override {
    return ChapterUnlock(std::move(chapterId), std::move(fromChapterId));
  }
  engine::IEnumerator ShowExploreUnlock(std::string branchId) override { return ExploreUnlock(std::move(branchId)); }
  engine::IEnumerator ShowFunctionUnlock(std::string spriteId, std::string textId) override {
    return FunctionUnlock(std::move(spriteId), std::move(textId));
  }
  engine::IEnumerator ShowFunctionInMenu(std::string flag) override { return FunctionInMenu(std::move(flag)); }
  engine::IEnumerator ShowFunctionInUrl(std::string flag, std::string url, CSON::CSONPtr param) override {
    return FunctionInUrl(std::move(flag), std::move(url), std::move(param));
  }
  // Returns true only if a box was really opened. On false, whether from a missing UI or a null
  // box, the caller should not count on onClosed.
  bool ShowTutorialBox(std::vector<TutorialPage> pages, std::function<void()> onClosed) override {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    if (!ui) return false;
    std::vector<CUI_TutorialBox::TutorialPageData> shown;
    // The pages were passed by value, so their strings can be moved out; page order is kept.
    for (TutorialPage& page : pages) {
      CUI_TutorialBox::TutorialPageData data;
      data.displayImageId = std::move(page.imageId);
      data.displayVideoId = std::move(page.videoId);
      data.title = std::move(page.title);
      data.message = std::move(page.message);
      shown.push_back(std::move(data));
    }
    // The callback is moved into the box's own closing handler and may be empty, which is checked
    // when the box closes.
    return ui->TutorialBox(std::move(shown), [onClosed = std::move(onClosed)](CUI_TutorialBox*) {
      if (onClosed) onClosed();
    }) != nullptr;
  }
};

}  // namespace
}  // namespace player_progress_hooks

// The presenter keeps no state of its own, so installing again simply puts an equal one in its
// place.
void PlayerHooks::InstallProgressPresenter() {
  CGameProgressManager::SetPresenter(std::make_shared<player_progress_hooks::ProgressPresenter>());
}
