/*
 * Carries out the client side of a progress step: each operation reads its parameters from a
 * script value in its constructor, and Operate later plays them as a coroutine. Most of the work
 * goes to the installed presenter, and yielding the presenter's routine makes the step wait for
 * it, while plain calls such as LoadStory or LoadScene are started and left. Operations that wait
 * on a callback share a flag with it and poll that flag. Where a needed service or screen is
 * absent, an operation ends early so that the steps after it still run. The helpers at the top
 * decode script values and pair the opening and closing of loading boxes.
 */
#include "player/CGameProgressManager.h"

#include <algorithm>
#include <chrono>

#include "core/app/CGlobalManager.h"
#include "core/app/CLoadingScreen.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/YieldInstruction.h"
#include "core/base/COperationResult.h"
#include "player/CGameProgressManager_IPresenter.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/device/CReviewManager.h"

namespace flag_operations {
namespace {

constexpr const char* kCategory = "GameProgress";

// An enumeration member given by number or by name; the fallback when it is neither.
template <class E>
int32_t EnumValue(const CSON& o, const char* key, E fallback) {
  // A missing key is settled here, so the lookup below runs only for a key the object holds.
  if (!o.ContainsKey(key)) return static_cast<int32_t>(fallback);
  auto e = const_cast<CSON&>(o).Item(key);
  // A number is taken as it stands, without a check that the enumeration has such a member; only
  // text goes through the name parser and can fall back.
  if (e->ElementType() == CSON::Element::EElementType::INTEGER) return e->Int();
  if (auto parsed = enumnames::Parse<E>(e->RawString())) return static_cast<int32_t>(*parsed);
  return static_cast<int32_t>(fallback);
}

// Cuts at every comma and keeps empty parts, with no trimming: "a,,b" gives "a", "" and "b", and
// an empty text gives one empty part, so the result always has at least one element.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // For the last part comma is npos, and the huge length that results is cut by substr to the
    // end of the text. With "All,TeamFormation" the first pass takes 3 characters from 0, the
    // second everything from 4. A trailing comma leaves start equal to the size, which substr
    // accepts and answers with an empty part.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// Elements that are null or not strings are dropped, so positions in the result can differ from
// those in the script array.
std::vector<std::string> Texts(const CSON& o, const char* key) {
  std::vector<std::string> out;
  const CSON::CSONPtr array = o.GetArray(key);
  for (const auto& e : array->Elements())
    if (e && e->ElementType() == CSON::Element::EElementType::STRING) out.push_back(std::string(e->RawString()));
  return out;
}

// Gives no id when there is no message box service. The caller keeps the result and hands it to
// CloseBox, which accepts that empty value, so callers need no check of their own.
std::optional<int32_t> OpenBox(ELoadingBoxMode mode) {
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  return boxes ? boxes->ShowLoadingBox(mode) : std::nullopt;
}
void CloseBox(std::optional<int32_t> id) {
  if (!id) return;
  // The service is looked up again because the coroutine may have been suspended since the box was
  // opened.
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->DismissLoadingBox(id);
}

}  // namespace

// A presentation whose popup, map or menu is not there (its template did not load, or it is
// gone): the step goes on at once, with one log line, rather than waiting for a callback that
// never comes.
engine::IEnumerator NotBuilt(std::string what) {
  // The text is a by-value parameter, so the coroutine frame owns it even when the caller's string
  // is gone by the time the body runs.
  CLog::Error(what + " cannot be presented yet; the step goes on", kCategory);
  co_return;
}

std::string CurrentBattleLevelId() { return CGameProgressManager::Presenter().CurrentBattleLevelId(); }

bool LobbyManagerReady() { return CGameProgressManager::Presenter().IsLobbyReady(); }

engine::IEnumerator FlagOperation_Story::Operate() {
  CGameProgressManager::Presenter().LoadStory(_storyId);
  co_return;
}

// Returns the chapter stage id first and the level id second. A stage "s" that plays level "L"
// gives {"s", "L"}; if the level table also has a row "s", the result is {"", "s"}. An id found in
// neither table comes back as a level too, so the caller has to cope with an unknown one.
std::pair<std::string, std::string> FlagOperation_Battle::EntryOf(const std::string& id) {
  // The id names a level or a chapter stage: a chapter stage is entered as one unless a level of
  // the same id exists. The level table is asked only by its rows here, so a stage id is not
  // reported as a level the table lacks.
  if (auto stage = CDatabase::Chapter().GetChapterStageData(id)) {
    const auto& levels = CDatabase::Level().GetAllData();
    const bool isLevel = std::any_of(levels.begin(), levels.end(), [&](const auto& row) { return row && row->RowId() == id; });
    if (!isLevel) return {stage->m_id, stage->m_levelId.str()};
  }
  return {std::string(), id};
}

engine::IEnumerator FlagOperation_Battle::Operate() {
  const auto box = OpenBox(ELoadingBoxMode::Delayed);
  // Shared with the presenter's routine, which reports its outcome through it; it is read only
  // after the yield below has finished.
  auto result = std::make_shared<COperationResult>();
  co_yield CGameProgressManager::Presenter().EnterBattle(result, _levelId);
  if (result->isError()) {
    if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->TellErrorCode(result->err);
  } else {
    // Done only after a successful entry; after an error the player is told and the lobby's state
    // is left alone.
    CGameProgressManager::Presenter().LobbyUrlBack();
  }
  CloseBox(box);
}

FlagOperation_AddUnit::FlagOperation_AddUnit(const CSON& value)
    : _unitid(value.GetString("UnitId", "")), _showUI(value.GetBoolean("ShowUI", false)) {}

engine::IEnumerator FlagOperation_AddUnit::Operate() {
  // Without ShowUI the client has nothing to present and the step ends at once.
  if (!_showUI) co_return;
  co_yield CGameProgressManager::Presenter().ShowNewUnit(_unitid);
}

// Ends in one of four ways: the lobby is ready already, its load could not be started, it becomes
// ready, or kReadyTimeout runs out. The last is logged but does not stop the step.
engine::IEnumerator FlagOperation_Lobby::Operate() {
  if (LobbyManagerReady()) co_return;
  if (!CGameProgressManager::Presenter().LoadLobby()) co_return;
  // The deadline uses the steady clock, so neither a change of the system time nor a paused or
  // scaled game time shifts it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(kReadyTimeout);
  // Hands control back once before the first poll, so the load just requested gets a chance to
  // proceed.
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
  CGameProgressManager::Presenter().SetLobbyTutorial(tutorialId);
  co_return;
}

// The parts are passed together as one key to the localization lookup, so a comma in the script
// value separates key parts and is never shown as text.
FlagOperation_MessageBoxOk::FlagOperation_MessageBoxOk(const std::string& value) : _mess(Split(value)) {}

engine::IEnumerator FlagOperation_MessageBoxOk::Operate() {
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  if (!boxes) co_return;
  // Owned by both this coroutine and the callback, so a late answer still writes to live memory if
  // the coroutine has been destroyed.
  auto answered = std::make_shared<bool>(false);
  const engine::Ref<engine::Object> box =
      boxes->Tell(CLocalizationManager::GetString(_mess), [answered] { *answered = true; });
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
  CGameProgressManager::Presenter().LoadScene(p.SceneName, p.LoadingScreenMode);
  co_return;
}

// An unknown event type is only warned about, once at decoding; Operate still sends it. Parameters
// become text: strings by their value, everything else by its CSON text form.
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
  co_yield CGameProgressManager::Presenter().ShowDiffUnlock(_ChapterId, _LevelName);
}

FlagOperation_ShowChapterUnlock::FlagOperation_ShowChapterUnlock(const CSON& value)
    : ChapterId(value.GetString("ChapterId", "")), FromChapterId(value.GetString("FromChapterId", "")) {}
engine::IEnumerator FlagOperation_ShowChapterUnlock::Operate() {
  co_yield CGameProgressManager::Presenter().ShowChapterUnlock(ChapterId, FromChapterId);
}

FlagOperation_ShowExploreUnlock::FlagOperation_ShowExploreUnlock(const CSON& value)
    : _BranchId(value.GetString("BranchId", "")) {}
engine::IEnumerator FlagOperation_ShowExploreUnlock::Operate() {
  co_yield CGameProgressManager::Presenter().ShowExploreUnlock(_BranchId);
}

FlagOperation_ShowFunctionUnlock::FlagOperation_ShowFunctionUnlock(const CSON& value)
    : _SpriteId(value.GetString("SpriteId", "")), _TextId(value.GetString("TextId", "")) {}
engine::IEnumerator FlagOperation_ShowFunctionUnlock::Operate() {
  co_yield CGameProgressManager::Presenter().ShowFunctionUnlock(_SpriteId, _TextId);
}

FlagOperation_ShowFunctionInMenu::FlagOperation_ShowFunctionInMenu(const CSON& value) : _Flag(value.GetString("Flag", "")) {}
engine::IEnumerator FlagOperation_ShowFunctionInMenu::Operate() {
  // Outside the lobby there is no menu to point at.
  if (!LobbyManagerReady()) co_return;
  co_yield CGameProgressManager::Presenter().ShowFunctionInMenu(_Flag);
}

FlagOperation_ShowFunctionInUrl::FlagOperation_ShowFunctionInUrl(const CSON& value)
    : _Flag(value.GetString("Flag", "")), _Url(value.GetString("Url", "")), _Param(value.GetObject("Param")) {}
engine::IEnumerator FlagOperation_ShowFunctionInUrl::Operate() {
  if (!LobbyManagerReady()) co_return;
  co_yield CGameProgressManager::Presenter().ShowFunctionInUrl(_Flag, _Url, _Param);
}

FlagOperation_TutorialBox::FlagOperation_TutorialBox(const CSON& value) : LocalizationRoot(Texts(value, "LocalizationRoot")) {
  const CSON::CSONPtr pages = value.GetArray("TutorialBox");
  for (const auto& e : pages->Elements()) {
    // Entries that are not objects are skipped, so the box may have fewer pages than the script
    // array has elements.
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    auto o = e->Object();
    TutorialBox.push_back(
        {o->GetString("Title", ""), o->GetString("Message", ""), o->GetString("ImageId", ""), o->GetString("VideoId", "")});
  }
}
engine::IEnumerator FlagOperation_TutorialBox::Operate() {
  std::vector<CGameProgressManager::IPresenter::TutorialPage> pages;
  for (const Page& entry : TutorialBox) {
    CGameProgressManager::IPresenter::TutorialPage page;
    page.imageId = entry.ImageId;
    page.videoId = entry.VideoId;
    // Each page's keys start from the common root: root {"Tut", "A"} with Title "T1" looks up
    // {"Tut", "A", "T1"}. Both are fresh copies because the last part differs for title and
    // message and the root must stay intact for the next page and the next run.
    std::vector<std::string> title = LocalizationRoot, message = LocalizationRoot;
    title.push_back(entry.Title);
    message.push_back(entry.Message);
    page.title = CLocalizationManager::GetString(title);
    page.message = CLocalizationManager::GetString(message);
    pages.push_back(std::move(page));
  }
  // Leaves before the loading box is opened, so there is nothing to close on this path.
  if (!CGlobalManager::MessageBoxes()) co_return;
  const auto box = OpenBox(ELoadingBoxMode::Delayed);
  auto closed = std::make_shared<bool>(false);
  // A box that cannot be made never closes: the step goes on rather than waiting for it.
  if (!CGameProgressManager::Presenter().ShowTutorialBox(std::move(pages), [closed] { *closed = true; })) {
    CLog::Error("The tutorial box could not be shown; the step goes on", kCategory);
    *closed = true;
  }
  while (!*closed) co_yield engine::WaitForEndOfFrame();
  // Reached both after the player closes the pages and after a failed show, which sets the flag
  // itself.
  CloseBox(box);
}

// Nothing to play on the client; the object is kept only as data.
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

// Saves run one after another in script order, each finished before the next starts. Kinds are
// compared exactly as spelt here, case and spaces included: "All, TeamFormation" saves everything,
// but its second part begins with a space and matches nothing. An unmatched kind is passed over
// silently.
engine::IEnumerator FlagOperation_Save::Operate() {
  const auto box = OpenBox(ELoadingBoxMode::Delayed);
  for (const auto& kind : _kinds) {
    // Fetched anew for each kind, since the player info may be gone after a save has suspended the
    // coroutine.
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    // Breaks rather than returns so that the loading box is still closed below.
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
