#include "player/CGameProgressManager.h"

#include <chrono>

#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "battle/core/CB_Manager.h"
#include "core/app/CLoadingScreen.h"
#include "core/base/CLog.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/scene/SceneManager.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_NewFunctionFocus.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/tutorial/CLobbyTutorial.h"
#include "core/base/COperationResult.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "data/CLocalizationManager.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/device/CReviewManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/CL_FunctionUnlockPage.h"
#include "ui/presentations/CL_GetNewUnitPage.h"
#include "assets/CAssetLoader.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/CUI_URL.h"
#include "lobby/stages/CL_ShowChapterUnlockPage.h"
#include "lobby/stages/CL_ShowDiffUnlockPage.h"
#include "lobby/stages/CL_ShowExploreUnlockPage.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_MainPage.h"
#include "lobby/stages/CL_StageSelect_MapController.h"
#include "lobby/stages/MapRenderer.h"
#include "engine/render/Sprite.h"

namespace flag_operations {
namespace {

constexpr const char* kCategory = "GameProgress";

// An enumeration member given by number or by name; the fallback when it is neither.
template <class E>
int32_t EnumValue(const CSON& o, const char* key, E fallback) {
  if (!o.ContainsKey(key)) return static_cast<int32_t>(fallback);
  auto e = const_cast<CSON&>(o).Item(key);
  if (e->ElementType() == CSON::Element::EElementType::INTEGER) return e->Int();
  if (auto parsed = enumnames::Parse<E>(e->RawString())) return static_cast<int32_t>(*parsed);
  return static_cast<int32_t>(fallback);
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

std::vector<std::string> Texts(const CSON& o, const char* key) {
  std::vector<std::string> out;
  const CSON::CSONPtr array = o.GetArray(key);
  for (const auto& e : array->Elements())
    if (e && e->ElementType() == CSON::Element::EElementType::STRING) out.push_back(std::string(e->RawString()));
  return out;
}

std::optional<int32_t> OpenBox(CUI_LoadingBox::EMode mode) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->ShowLoadingBox(mode) : std::nullopt;
}
void CloseBox(std::optional<int32_t> id) {
  if (!id) return;
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(id);
}

// A presentation whose popup, map or menu is not there (its template did not load, or it is
// gone): the step goes on at once, with one log line, rather than waiting for a callback that
// never comes.
engine::IEnumerator NotBuilt(std::string what) {
  CLog::Error(what + " cannot be presented yet; the step goes on", kCategory);
  co_return;
}

}  // namespace

std::string CurrentBattleLevelId() {
  CGlobalManager::CBattleScene* battle = CGlobalManager::Battle();
  if (!battle || !battle->BattleParam) return std::string();
  // A battle is being played while its manager lives or its scene is loaded.
  if (CB_Manager* manager = battle->BattleSystem.Get()) {
    if (manager->battleParam()) return manager->battleParam()->levelId;
    return battle->BattleParam->levelId;
  }
  if (engine::SceneManager::GetSceneByName(CGlobalManager::CBattleScene::BattleLoaderScene).isLoaded())
    return battle->BattleParam->levelId;
  return std::string();
}

bool LobbyManagerReady() {
  CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby();
  if (!lobby || lobby->IsLoading() || engine::SceneManager::GetActiveScene().name() != "Lobby") return false;
  CLobbyManager* manager = CLobbyManager::Instance();
  return manager && manager->Ready();
}

engine::IEnumerator FlagOperation_Story::Operate() {
  CGlobalManager::CStoryScene* story = CGlobalManager::Story();
  if (!story) co_return;
  auto stage = CDatabase::Chapter().GetChapterStageData(_storyId);
  if (stage) {
    story->param.ChapterStageID = stage->m_id;
    story->param.StoryID = stage->m_levelId.str();
  } else {
    story->param.ChapterStageID.clear();
    story->param.StoryID = _storyId;
  }
  story->load();
}

std::pair<std::string, std::string> FlagOperation_Battle::EntryOf(const std::string& id) {
  if (!CDatabase::Level().GetData(id))
    if (auto stage = CDatabase::Chapter().GetChapterStageData(id)) return {stage->m_id, stage->m_levelId.str()};
  return {std::string(), id};
}

engine::IEnumerator FlagOperation_Battle::Operate() {
  const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
  auto result = std::make_shared<COperationResult>();
  const auto entry = EntryOf(_levelId);
  CGlobalManager::CBattleScene* battle = CGlobalManager::Battle();
  if (!battle) {
    CLog::Error("No battle controller: the battle " + _levelId + " cannot be entered", kCategory);
    result->err = CGlobalManager::CBattleScene::ERROR_LEVEL_ERROR;
  } else {
    CGlobalManager::CBattleScene::CEnterBattleParam param;
    param.ChapterStageId = entry.first;
    param.LevelId = entry.second;
    param.TeamIndex = 0;
    CLog::Info("Entering the scripted battle " + param.LevelId +
                   (param.ChapterStageId.empty() ? std::string() : " (" + param.ChapterStageId + ")"),
               kCategory);
    co_yield battle->EnterStage(result, std::move(param));
  }
  if (result->isError()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(result->err);
  } else if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    lobby->UrlBack();
  }
  CloseBox(box);
}

FlagOperation_AddUnit::FlagOperation_AddUnit(const CSON& value)
    : _unitid(value.GetString("UnitId", "")), _showUI(value.GetBoolean("ShowUI", false)) {}

engine::IEnumerator FlagOperation_AddUnit::Operate() {
  if (!_showUI) co_return;
  // The popup is made once, behind a loading box, then announces the unit until it calls back.
  if (!CL_GetNewUnitPage::Instance()) {
    const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_GetNewUnitPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    CloseBox(box);
  }
  CL_GetNewUnitPage* page = CL_GetNewUnitPage::Instance();
  if (!page) co_yield NotBuilt("The new-unit popup for " + _unitid);
  if (!page) co_return;
  auto done = std::make_shared<bool>(false);
  page->Play(_unitid, [done] { *done = true; });
  while (!*done) co_yield engine::WaitForEndOfFrame();
}

engine::IEnumerator FlagOperation_Lobby::Operate() {
  if (LobbyManagerReady()) co_return;
  CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby();
  if (!lobby) co_return;
  lobby->load(false);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(kReadyTimeout);
  co_yield nullptr;
  while (!LobbyManagerReady()) {
    if (std::chrono::steady_clock::now() > until) {
      CLog::Error("The lobby did not become ready; the step goes on", kCategory);
      co_return;
    }
    co_yield nullptr;
  }
}

engine::IEnumerator FlagOperation_LobbyTutorial::Operate() {
  CLobbyTutorial::SetTutorialId(tutorialId);
  co_return;
}

FlagOperation_MessageBoxOk::FlagOperation_MessageBoxOk(const std::string& value) : _mess(Split(value)) {}

engine::IEnumerator FlagOperation_MessageBoxOk::Operate() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  auto answered = std::make_shared<bool>(false);
  CUI_MessageBox* box =
      ui->MessageBoxOk(CLocalizationManager::GetString(_mess), std::nullopt,
                       [answered](CUI_MessageBox*, CUI_MessageBox::Result) { *answered = true; });
  // Without a box nobody can answer: the step goes on.
  if (!box) co_return;
  while (!*answered) co_yield engine::WaitForEndOfFrame{};
}

engine::IEnumerator FlagOperation_Debug::Operate() {
  CLog::Info("Debug Message from GameProgressOperation: " + _mess, kCategory);
  co_return;
}

FlagOperation_Scene::FlagOperation_Scene(const CSON& value) {
  p.SceneName = value.GetString("SceneName", "");
  p.LoadingScreenMode = EnumValue(value, "LoadingScreenMode", CLoadingScreen::EMode::FULL);
}

engine::IEnumerator FlagOperation_Scene::Operate() {
  CGlobalManager::CSimpleScene* scene = CGlobalManager::SimpleScene();
  if (!scene) co_return;
  scene->param.SceneName = p.SceneName;
  scene->param.LoadingScreenMode = p.LoadingScreenMode;
  scene->load();
}

FlagOperation_AnalyticsLog::FlagOperation_AnalyticsLog(const CSON& value) : _eventType(value.GetString("EventType", "")) {
  if (!enumnames::Parse<CAnalyticsEventType>(_eventType)) CLog::Warn("Unknown event type: " + _eventType, kCategory);
  const CSON::CSONPtr param = value.GetObject("Param");
  if (value.ContainsKey("Param"))
    for (const auto& e : param->Elements())
      if (e) _param[e->Key()] = e->ElementType() == CSON::Element::EElementType::STRING ? e->String().value_or("") : e->ToString();
}

engine::IEnumerator FlagOperation_AnalyticsLog::Operate() {
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) analytics->OnEvent(_eventType, _param);
  co_return;
}

engine::IEnumerator FlagOperation_PromptReview::Operate() {
  CLog::Debug("Trying to prompt for review...", kCategory);
  // Started on the global manager and not waited for.
  if (CGlobalManager* gm = CGlobalManager::Instance())
    if (CReviewManager* review = CGlobalManager::Review()) gm->StartCoroutine(review->PromptForReview());
  co_return;
}

FlagOperation_ShowDiffUnlock::FlagOperation_ShowDiffUnlock(const CSON& value)
    : _ChapterId(value.GetString("ChapterId", "")), _LevelName(EnumValue(value, "LevelName", EStageLevelName::HARD)) {}
engine::IEnumerator FlagOperation_ShowDiffUnlock::Operate() {
  if (!CL_ShowDiffUnlockPage::IsInstanceExist()) {
    const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_ShowDiffUnlockPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    CloseBox(box);
  }
  CL_ShowDiffUnlockPage* page = CL_ShowDiffUnlockPage::Instance();
  if (!page) {
    co_yield NotBuilt("The difficulty unlock of " + _ChapterId);
    co_return;
  }
  CLog::Info("Announcing the difficulty " + enumnames::Text(static_cast<EStageLevelName>(_LevelName)) + " of " + _ChapterId,
             kCategory);
  auto done = std::make_shared<bool>(false);
  page->Play(_ChapterId, static_cast<EStageLevelName>(_LevelName), [done] { *done = true; });
  while (!*done) co_yield engine::WaitForEndOfFrame();
}

FlagOperation_ShowChapterUnlock::FlagOperation_ShowChapterUnlock(const CSON& value)
    : ChapterId(value.GetString("ChapterId", "")), FromChapterId(value.GetString("FromChapterId", "")) {}

namespace {
constexpr const char* kStageUrl = "Lobby/StageSelect/Main/Stage";

std::shared_ptr<CSON> StageParam(const std::string& chapter, bool animated) {
  auto cson = std::make_shared<CSON>();
  if (animated) cson->SetBoolean("Animated", true);
  cson->SetString("Chapter", chapter);
  cson->SetString("StageLevel", "NORMAL");
  return cson;
}

void GoFresh(const std::string& url, std::shared_ptr<CSON> cson) {
  if (auto* history = CLobbyManager::History()) history->Clear();
  CUI_URL::Go(url, std::move(cson));
}

// The chapter's place on the world map, or none.
std::optional<int32_t> MainChapterNumber(const std::string& chapterId) {
  auto chapter = CDatabase::Chapter().GetData(chapterId);
  if (!chapter || !chapter->m_param()->ContainsKey("MainChapterNumber")) return std::nullopt;
  return chapter->m_param()->GetInt("MainChapterNumber", 0);
}

// The world map of the stage select page's main sub page; the pages need not hang under the lobby
// manager's own object.
CL_StageSelect_MapController* FindMapController() {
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
  for (auto& ref : map->ChapterBtns)
    if (CL_StageSelect_MapChapterBtn* b = ref.Get())
      if (const auto* entry = b->MapChapterData(); entry && entry->ChapterStageData->m_levelId.view() == chapterId) return b;
  return nullptr;
}

// Waits a frame at a time while the condition holds, at most the given seconds of real time;
// false when the time ran out.
engine::IEnumerator WaitBounded(std::function<bool()> keepWaiting, float seconds, std::shared_ptr<bool> ok) {
  const float until = engine::Time::realtimeSinceStartup() + seconds;
  *ok = true;
  while (keepWaiting()) {
    if (engine::Time::realtimeSinceStartup() >= until) {
      *ok = false;
      co_return;
    }
    co_yield nullptr;
  }
}
}  // namespace

engine::IEnumerator FlagOperation_ShowChapterUnlock::Operate() {
  CLog::Info("Announcing the chapter " + ChapterId + " (from " + FromChapterId + ")", kCategory);
  auto boxA = OpenBox(CUI_LoadingBox::EMode::Slient);
  if (auto* history = CLobbyManager::History(); !history || history->CurrentUrl().url != kStageUrl)
    GoFresh(kStageUrl, StageParam(FromChapterId, false));
  // Every wait below has an end: a lobby, map or button that does not come ends the sequence
  // with a line that says which, and the step goes on.
  auto ok = std::make_shared<bool>(true);
  // The predicates are named locals: the compiler mishandles a capturing temporary that lives
  // across a suspension point inside the yield's expression (it was freed twice).
  const std::function<bool()> noMapYet = [] {
    CLobbyManager* lobby = CLobbyManager::Instance();
    return !lobby || !lobby->Ready() || !MapRenderer::IsInstanceExist();
  };
  co_yield WaitBounded(noMapYet, kWaitSeconds, ok);
  if (!*ok) {
    CLog::Error("The chapter unlock of " + ChapterId + " found no world map; the step goes on", kCategory);
    CloseBox(boxA);
    co_return;
  }
  const std::optional<int32_t> from = MainChapterNumber(FromChapterId);
  if (MapRenderer* map = MapRenderer::Instance(); map && from) map->SetShowingChapterInstant(*from);
  if (!CL_ShowChapterUnlockPage::IsInstanceExist()) {
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_ShowChapterUnlockPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
  }
  if (MapRenderer* map = MapRenderer::Instance(); map && from) map->SetShowingChapterInstant(*from);
  const std::string chapterId = ChapterId;
  const std::function<bool()> noButtonYet = [chapterId] { return ChapterButton(FindMapController(), chapterId) == nullptr; };
  co_yield WaitBounded(noButtonYet, kWaitSeconds, ok);
  engine::Ref<CL_StageSelect_MapChapterBtn> button(ChapterButton(FindMapController(), chapterId));
  if (!*ok || !button) {
    CLog::Error("The chapter unlock of " + ChapterId + " found no button of the chapter on the map; the step goes on",
                kCategory);
    CloseBox(boxA);
    co_return;
  }
  button->transform()->localScale({0.0f, 0.0f, 0.0f});
  CloseBox(boxA);

  CL_ShowChapterUnlockPage* page = CL_ShowChapterUnlockPage::Instance();
  if (!page) {
    co_yield NotBuilt("The chapter unlock of " + ChapterId);
  } else {
    auto done = std::make_shared<bool>(false);
    page->Play(ChapterId, [done] { *done = true; });
    while (!*done) co_yield engine::WaitForEndOfFrame();
  }

  auto boxB = OpenBox(CUI_LoadingBox::EMode::Slient);
  {
    auto cson = StageParam(FromChapterId, true);
    GoFresh("Lobby/StageSelect/Main", cson);
  }
  co_yield engine::WaitForSecondsRealtime(0.5f);
  if (MapRenderer* map = MapRenderer::Instance()) map->PlayIncreaseChapterByOneAnimation(0.0f);
  co_yield engine::WaitForSecondsRealtime(2.0f);
  CUI_URL::Go(kStageUrl, StageParam(ChapterId, true));
  co_yield engine::WaitForSecondsRealtime(1.5f);
  if (button) engine::DOScale(button->transform(), engine::Vector3{1.2f, 1.2f, 0.0f}, 0.8f);
  co_yield engine::WaitForSecondsRealtime(0.8f);
  if (button) engine::DOScale(button->transform(), engine::Vector3{1.0f, 1.0f, 1.0f}, 0.2f);
  CloseBox(boxB);
}

FlagOperation_ShowExploreUnlock::FlagOperation_ShowExploreUnlock(const CSON& value)
    : _BranchId(value.GetString("BranchId", "")) {}
engine::IEnumerator FlagOperation_ShowExploreUnlock::Operate() {
  if (!CL_ShowExploreUnlockPage::IsInstanceExist()) {
    const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_ShowExploreUnlockPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    CloseBox(box);
  }
  CL_ShowExploreUnlockPage* page = CL_ShowExploreUnlockPage::Instance();
  if (!page) {
    co_yield NotBuilt("The explore unlock of " + _BranchId);
    co_return;
  }
  CLog::Info("Announcing the explore location " + _BranchId, kCategory);
  auto done = std::make_shared<bool>(false);
  page->Play(_BranchId, [done] { *done = true; });
  while (!*done) co_yield engine::WaitForEndOfFrame();
}

FlagOperation_ShowFunctionUnlock::FlagOperation_ShowFunctionUnlock(const CSON& value)
    : _SpriteId(value.GetString("SpriteId", "")), _TextId(value.GetString("TextId", "")) {}
engine::IEnumerator FlagOperation_ShowFunctionUnlock::Operate() {
  const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
  if (!CL_FunctionUnlockPage::Instance()) {
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CL_FunctionUnlockPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
  }
  // The function's picture, held while it is shown.
  CAssetLoader::ObjectLoader<engine::Sprite> sprite;
  co_yield sprite.GetAsset(_SpriteId, true);
  CloseBox(box);
  CL_FunctionUnlockPage* page = CL_FunctionUnlockPage::Instance();
  if (!page) {
    sprite.Unload();
    co_yield NotBuilt("The function unlock " + _TextId);
    co_return;
  }
  auto done = std::make_shared<bool>(false);
  page->Play(_TextId, sprite.obj, [done] { *done = true; });
  while (!*done) co_yield engine::WaitForEndOfFrame();
  sprite.Unload();
}

FlagOperation_ShowFunctionInMenu::FlagOperation_ShowFunctionInMenu(const CSON& value) : _Flag(value.GetString("Flag", "")) {}
engine::IEnumerator FlagOperation_ShowFunctionInMenu::Operate() {
  // Outside the lobby there is no menu to point at.
  if (!LobbyManagerReady()) co_return;
  const auto box = OpenBox(CUI_LoadingBox::EMode::Slient);
  auto menu = [] {
    CLobbyManager* lobby = CLobbyManager::Instance();
    return lobby ? lobby->BottomMenu.Get() : nullptr;
  };
  const bool wasOpen = menu() && menu()->IsOpened();
  if (!wasOpen) {
    co_yield engine::WaitForSeconds(0.2f);
    if (CL_BottomMenu* m = menu()) m->SetOpened(true, true);
    CL_NewFunctionFocus::TriggerFocus(_Flag, 1.5f);
    co_yield engine::WaitForSeconds(1.5f);
    co_yield engine::WaitForSeconds(1.5f);
    if (CL_BottomMenu* m = menu()) m->SetOpened(false, true);
    co_yield engine::WaitForSeconds(0.2f);
  } else {
    CL_NewFunctionFocus::TriggerFocus(_Flag, 0.0f);
    co_yield engine::WaitForSeconds(1.5f);
    co_yield engine::WaitForSeconds(0.2f);
  }
  CloseBox(box);
}

FlagOperation_ShowFunctionInUrl::FlagOperation_ShowFunctionInUrl(const CSON& value)
    : _Flag(value.GetString("Flag", "")), _Url(value.GetString("Url", "")), _Param(value.GetObject("Param")) {}
engine::IEnumerator FlagOperation_ShowFunctionInUrl::Operate() {
  if (!LobbyManagerReady()) co_return;
  const auto box = OpenBox(CUI_LoadingBox::EMode::Slient);
  co_yield engine::WaitForSeconds(0.5f);
  CUI_URL::Go(_Url, _Param);
  CL_NewFunctionFocus::TriggerFocus(_Flag, 1.5f);
  co_yield engine::WaitForSeconds(2.0f);
  CloseBox(box);
}

FlagOperation_TutorialBox::FlagOperation_TutorialBox(const CSON& value) : LocalizationRoot(Texts(value, "LocalizationRoot")) {
  const CSON::CSONPtr pages = value.GetArray("TutorialBox");
  for (const auto& e : pages->Elements()) {
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    auto o = e->Object();
    TutorialBox.push_back(
        {o->GetString("Title", ""), o->GetString("Message", ""), o->GetString("ImageId", ""), o->GetString("VideoId", "")});
  }
}
engine::IEnumerator FlagOperation_TutorialBox::Operate() {
  std::vector<CUI_TutorialBox::TutorialPageData> pages;
  for (const Page& entry : TutorialBox) {
    CUI_TutorialBox::TutorialPageData page;
    page.displayImageId = entry.ImageId;
    page.displayVideoId = entry.VideoId;
    std::vector<std::string> title = LocalizationRoot, message = LocalizationRoot;
    title.push_back(entry.Title);
    message.push_back(entry.Message);
    page.title = CLocalizationManager::GetString(title);
    page.message = CLocalizationManager::GetString(message);
    pages.push_back(std::move(page));
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
  auto closed = std::make_shared<bool>(false);
  // A box that cannot be made never closes: the step goes on rather than waiting for it.
  if (!ui->TutorialBox(std::move(pages), [closed](CUI_TutorialBox*) { *closed = true; })) {
    CLog::Error("The tutorial box could not be shown; the step goes on", kCategory);
    *closed = true;
  }
  while (!*closed) co_yield engine::WaitForEndOfFrame();
  CloseBox(box);
}

engine::IEnumerator FlagOperation_ServerOperation::Operate() { co_return; }

engine::IEnumerator FlagOperation_AddItem::Operate() {
  CLog::Error("Operation moved To server", kCategory);
  co_return;
}
engine::IEnumerator FlagOperation_SetFlag::Operate() {
  CLog::Warn("Operation moved To server", kCategory);
  co_return;
}
engine::IEnumerator FlagOperation_SetDefaultTeam::Operate() {
  CLog::Error("Server works now", kCategory);
  co_return;
}

FlagOperation_Save::FlagOperation_Save(const std::string& value) : _kinds(Split(value)) {}

engine::IEnumerator FlagOperation_Save::Operate() {
  const auto box = OpenBox(CUI_LoadingBox::EMode::Delayed);
  for (const auto& kind : _kinds) {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    if (!info) break;
    if (kind == "All")
      co_yield info->Save();
    else if (kind == "UnitInventory")
      co_yield info->UnitInventory()->Save();
    else if (kind == "WeaponInventory")
      co_yield info->WeaponInventory()->Save();
    else if (kind == "Inventroy")
      co_yield info->Inventory()->Save();
    else if (kind == "TeamFormation")
      co_yield info->TeamFormation()->Save();
  }
  CloseBox(box);
}

}  // namespace flag_operations
