/*
 * Runs the scripted game progress. A modifier is an ordered list of steps, each a flag with
 * operations, and its current step is the first whose flag the player lacks. SetUp builds the
 * modifiers from the game constants and sorts them by priority; CheckFlag walks them, submits to
 * the server where the state asks for it, runs the current step's operations and looks again until
 * the modifier stops moving. Flags come from the player's inventory, and GetFlag remembers the
 * held ones in one static cache. Scenes, battles and popups go through a presenter, with a
 * fallback while none is installed.
 */
#include "player/CGameProgressManager.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Ref.h"
#include "net/CGameServer.h"
#include "net/CGameServer_GameProgress.h"
#include "core/base/COperationResult.h"
#include "player/CGameProgressManager_IPresenter.h"
#include "player/CPlayerInfo.h"

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
constexpr const char* kCategory = "GameProgress";

// The cache is static and GetFlag only adds to it, so without this reset flags held before would
// still count as held afterwards.
const engine::ResetRegistry::Registration kReset_CGameProgressManager{"CGameProgressManager.FlagCache",
                                                 [] { CGameProgressManager::FlagCache().clear(); }};

// Asks the inventory directly, past the cache, and looks at the REGULAR entry, not the daily one.
bool InventoryHolds(const std::string& flag) {
  return CPlayerInfo::CurrentInventory().ItemExist(flag, EItemType::flag, EInventoryType::REGULAR);
}

// Returns no id when the mode asks for no box or no message boxes exist. CloseBox accepts that, so
// callers can pair the two without testing.
std::optional<int32_t> OpenBox(CGameProgressManager::ELoadingMode mode) {
  if (mode != CGameProgressManager::ELoadingMode::SHOW_LOADING_BOX) return std::nullopt;
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  return boxes ? boxes->ShowLoadingBox(ELoadingBoxMode::Delayed) : std::nullopt;
}
void CloseBox(std::optional<int32_t> id) {
  if (!id) return;
  // The boxes are looked up again because the caller has waited for the server since opening one,
  // and they may be gone by now.
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->DismissLoadingBox(id);
}

bool Has(const CSON& o, const char* key) { return o.ContainsKey(key); }

// A coroutine that ends at once. It lets EnterBattle below be a plain function, which logs and
// fills in the result when called and not only when its enumerator is first resumed.
engine::IEnumerator NoBattleToEnter() { co_return; }

// The presenter until the composition root installs its own: no battle, lottery or lobby is
// there, a scene change has no controller to go to, and nothing can be shown.
class AbsentProgressPresenter final : public CGameProgressManager::IPresenter {
 public:
  std::string CurrentBattleLevelId() override { return std::string(); }
  bool IsBattleLoading() override { return false; }
  bool IsInLottery() override { return false; }
  bool IsLobbyReady() override { return false; }
  void LoadStory(const std::string&) override {}
  bool LoadLobby() override { return false; }
  void LoadScene(const std::string&, int32_t) override {}
  engine::IEnumerator EnterBattle(std::shared_ptr<COperationResult> result, std::string battleId) override {
    CLog::Error("No battle controller: the battle " + battleId + " cannot be entered", kCategory);
    // The battle controller's code for a level it cannot enter.
    result->err = "ERROR_LEVEL_ERROR";
    return NoBattleToEnter();
  }
  void LobbyUrlBack() override {}
  void SetLobbyTutorial(const std::string&) override {}
  engine::IEnumerator ShowNewUnit(std::string unitId) override {
    return flag_operations::NotBuilt("The new-unit popup for " + unitId);
  }
  engine::IEnumerator ShowDiffUnlock(std::string chapterId, int32_t) override {
    return flag_operations::NotBuilt("The difficulty unlock of " + chapterId);
  }
  engine::IEnumerator ShowChapterUnlock(std::string chapterId, std::string) override {
    return flag_operations::NotBuilt("The chapter unlock of " + chapterId);
  }
  engine::IEnumerator ShowExploreUnlock(std::string branchId) override {
    return flag_operations::NotBuilt("The explore unlock of " + branchId);
  }
  engine::IEnumerator ShowFunctionUnlock(std::string, std::string textId) override {
    return flag_operations::NotBuilt("The function unlock " + textId);
  }
  engine::IEnumerator ShowFunctionInMenu(std::string flag) override {
    return flag_operations::NotBuilt("The menu entry of " + flag);
  }
  engine::IEnumerator ShowFunctionInUrl(std::string flag, std::string url, CSON::CSONPtr) override {
    return flag_operations::NotBuilt("The entry of " + flag + " at " + url);
  }
  // The callback is dropped uncalled, and false tells the caller that no box was shown.
  bool ShowTutorialBox(std::vector<TutorialPage>, std::function<void()>) override { return false; }
};

// Kept in a function so that the pointer is built on first use, whatever the order of static
// initialisation. It is null until SetPresenter is called.
std::shared_ptr<CGameProgressManager::IPresenter>& InstalledProgressPresenter() {
  static std::shared_ptr<CGameProgressManager::IPresenter> presenter;
  return presenter;
}

}  // namespace

// Replaces the installed presenter and gives up this share in the old one. Passing null brings
// back the fallback.
void CGameProgressManager::SetPresenter(std::shared_ptr<IPresenter> presenter) {
  InstalledProgressPresenter() = std::move(presenter);
}

// Gives a usable presenter in either case, so callers need no null test. The reference does not
// keep an installed presenter alive: after a wait, call this again instead of holding on to it.
CGameProgressManager::IPresenter& CGameProgressManager::Presenter() {
  static AbsentProgressPresenter absent;
  if (IPresenter* installed = InstalledProgressPresenter().get()) return *installed;
  return absent;
}

std::unordered_set<std::string>& CGameProgressManager::FlagCache() {
  static std::unordered_set<std::string> cache;
  return cache;
}

// Only held flags are cached. A missing one is looked up each time, so a flag granted later is
// noticed; a cached one counts as held until the cache is cleared, whatever the inventory says by
// then.
bool CGameProgressManager::GetFlag(const std::string& flag) {
  if (FlagCache().count(flag)) return true;
  if (!InventoryHolds(flag)) return false;
  FlagCache().insert(flag);
  return true;
}

// Without a manager no flag counts as held, so CheckProgress then reports the first step as open.
bool CGameProgressManager::IProgressModifier::GetFlag(const std::string& flag) const {
  CGameProgressManager* manager = CGlobalManager::GameProgress();
  return manager && manager->GetFlag(flag);
}

// Holding the flag named like the modifier completes it, whatever its steps say. Otherwise the
// first missing flag decides: with steps A, B and C, and A and C held, the index is 1. A modifier
// without steps is complete.
CGameProgressManager::IProgressModifier::ProgressState CGameProgressManager::IProgressModifier::CheckProgress() {
  if (GetFlag(GetId())) return ProgressState::Complete();
  for (size_t i = 0; i < Progress.size(); ++i) {
    if (GetFlag(Progress[i].Flag)) continue;
    const bool hasOperations = !Progress[i].Operation.empty();
    return ProgressState{false, !hasOperations, hasOperations, static_cast<int32_t>(i)};
  }
  return ProgressState::Complete();
}

// Runs the operations of one step in order, waiting for each. It does not set the step's flag
// itself; CheckFlag finds out afterwards whether the step has moved on. An index outside the list,
// such as -1, does nothing, so CheckFlag can pass the index on untested.
engine::IEnumerator CGameProgressManager::IProgressModifier::DoProgress(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= Progress.size()) co_return;
  // Copied: the step outlives nothing of the modifier if the manager goes meanwhile.
  const FlagProgress step = Progress[static_cast<size_t>(index)];
  for (const auto& operation : step.Operation) {
    if (!operation) continue;
    const bool isLobby = dynamic_cast<flag_operations::FlagOperation_Lobby*>(operation.get()) != nullptr;
    if (isLobby && step.Flag == kFirstBattleFlag) {
      // The first battle leads to the lobby itself: no lobby load while it is entered.
      if (Presenter().IsBattleLoading()) continue;
      if (flag_operations::CurrentBattleLevelId() == kFirstBattleFlag) continue;
    }
    // Nor while the lottery is entered or shown.
    if (isLobby && step.Flag == kLotteryEnteredFlag && Presenter().IsInLottery()) continue;
    if (step.Flag == kShowUnlockAutoFlag) {
      auto* server = dynamic_cast<flag_operations::FlagOperation_ServerOperation*>(operation.get());
      // The search covers the operation's whole JSON text, so the flag is found at any depth.
      if (server && server->cson && server->cson->ContainsKey("_AddItem") &&
          server->cson->ToJsonString().find(kShowUnlockAutoFlag) != std::string::npos) {
        // Granted beside the step; nobody waits for it.
        if (CGameServer* gs = CGlobalManager::GameServer())
          if (CGlobalManager* global = CGlobalManager::Instance()) {
            auto request = gs->GameProgress()->API_SetProgressFlag();
            // The lambda captures nothing and takes its values as parameters: parameters are
            // copied into the coroutine's frame, while captures would be lost with the temporary
            // lambda. The server is held by a Ref and tested, as it may be gone when the coroutine
            // runs.
            global->StartCoroutine([](std::shared_ptr<CGameServer::CGameProgress::CAPI_SetProgressFlag> r,
                                      engine::Ref<CGameServer> server) -> engine::IEnumerator {
              if (CGameServer* s = server.Get()) co_yield s->StartCoroutine(r->Request(kShowUnlockAutoFlag));
            }(request, engine::Ref<CGameServer>(gs)));
          }
      }
    }
    // This also runs the server operation matched above; the separate flag request comes in
    // addition to it.
    co_yield CB_Coroutine::StartSeamlessCoroutine(operation->Operate());
  }
}

// Adds to Progress without clearing it, which SetUp does beforehand. A null operation is dropped,
// and a step left with none counts in CheckProgress as a step without operations.
void CGameProgressManager::CProgressModifierGeneral::Decode(const std::vector<ProgressModifierOperation>& steps) {
  for (const auto& s : steps) {
    FlagProgress progress;
    progress.Flag = s.Flag;
    for (const auto& o : s.Operation)
      if (auto op = DecodeOperation(o)) progress.Operation.push_back(std::move(op));
    Progress.push_back(std::move(progress));
  }
}

// The first key that matches decides, so an object with both "_Story" and "_Battle" becomes a
// story. An object with none of these keys, such as one with "_AddItem", goes whole to the server
// operation, and so does one with a misspelt key.
std::shared_ptr<CGameProgressManager::IFlagOperation> CGameProgressManager::CProgressModifierGeneral::DecodeOperation(
    const CSON::CSONPtr& object) {
  using namespace flag_operations;
  if (!object) return nullptr;
  const CSON& o = *object;
  auto text = [&](const char* key) { return o.GetString(key, ""); };
  auto obj = [&](const char* key) { return o.GetObject(key); };
  if (Has(o, "_Story")) return std::make_shared<FlagOperation_Story>(text("_Story"));
  if (Has(o, "_Battle")) return std::make_shared<FlagOperation_Battle>(text("_Battle"));
  if (Has(o, "_AddUnit")) return std::make_shared<FlagOperation_AddUnit>(*obj("_AddUnit"));
  if (Has(o, "_Lobby")) return std::make_shared<FlagOperation_Lobby>();
  if (Has(o, "_LobbyTutorial")) return std::make_shared<FlagOperation_LobbyTutorial>(text("_LobbyTutorial"));
  if (Has(o, "_MessageBoxOk")) return std::make_shared<FlagOperation_MessageBoxOk>(text("_MessageBoxOk"));
  if (Has(o, "_Debug")) return std::make_shared<FlagOperation_Debug>(text("_Debug"));
  if (Has(o, "_Scene")) return std::make_shared<FlagOperation_Scene>(*obj("_Scene"));
  if (Has(o, "_AnalyticsLog")) return std::make_shared<FlagOperation_AnalyticsLog>(*obj("_AnalyticsLog"));
  if (Has(o, "_PromptReview")) return std::make_shared<FlagOperation_PromptReview>();
  if (Has(o, "_ShowDiffUnlock")) return std::make_shared<FlagOperation_ShowDiffUnlock>(*obj("_ShowDiffUnlock"));
  if (Has(o, "_ShowChapterUnlock")) return std::make_shared<FlagOperation_ShowChapterUnlock>(*obj("_ShowChapterUnlock"));
  if (Has(o, "_ShowExploreUnlock")) return std::make_shared<FlagOperation_ShowExploreUnlock>(*obj("_ShowExploreUnlock"));
  if (Has(o, "_ShowFunctionUnlock"))
    return std::make_shared<FlagOperation_ShowFunctionUnlock>(*obj("_ShowFunctionUnlock"));
  if (Has(o, "_ShowFunctionInMenu"))
    return std::make_shared<FlagOperation_ShowFunctionInMenu>(*obj("_ShowFunctionInMenu"));
  if (Has(o, "_ShowFunctionInUrl")) return std::make_shared<FlagOperation_ShowFunctionInUrl>(*obj("_ShowFunctionInUrl"));
  if (Has(o, "_TutorialBox")) return std::make_shared<FlagOperation_TutorialBox>(*obj("_TutorialBox"));
  return std::make_shared<FlagOperation_ServerOperation>(object);
}

// Clears both lists first, so a repeated call does not double the steps. Without data the modifier
// has no steps and counts as complete.
void CGameProgressManager::CProgressModifier_Simple::SetUp() {
  Progress.clear();
  progressModifier = {};
  if (!data) return;
  progressModifier.Priority = data->GetInt("Priority", 0);
  auto steps = data->GetArray("Progress");
  for (const auto& e : steps->Elements()) {
    // A step that is no object is left out, and later steps move down one index. A step without a
    // flag is logged too, but kept.
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) {
      CLog::Error("Progress modifier " + progressId + " has a step that is no object", kCategory);
      continue;
    }
    CSON::CSONPtr step = e->Object();
    ProgressModifierOperation op;
    op.Flag = step->GetString("Flag", "");
    if (op.Flag.empty()) CLog::Error("Progress modifier " + progressId + " has a step without a flag", kCategory);
    const CSON::CSONPtr operations = step->GetArray("Operation");
    for (const auto& o : operations->Elements()) {
      if (o && o->ElementType() == CSON::Element::EElementType::OBJECT)
        op.Operation.push_back(o->Object());
      else
        CLog::Error("Progress modifier " + progressId + " step " + op.Flag + " has an operation that is no object",
                    kCategory);
    }
    progressModifier.Progress.push_back(std::move(op));
  }
  Decode(progressModifier.Progress);
}

std::string CGameProgressManager::CProgressModifier_Simple::ToString() const {
  return data ? data->ToJsonString() : std::string("{}");
}

// Takes effect once, though CheckFlag calls it on every check. It is marked done even when no
// script was found, so the game settings must be loaded before the first call.
engine::IEnumerator CGameProgressManager::SetUp() {
  if (setUp) co_return;
  auto settings = CGameSetting::Get();
  if (settings && settings->GameConstant && settings->GameConstant->ContainsKey("GameProgress")) {
    const CSON::CSONPtr script = settings->GameConstant->GetObject("GameProgress");
    for (const auto& e : script->Elements()) {
      if (!e) continue;
      if (e->ElementType() != CSON::Element::EElementType::OBJECT) {
        CLog::Error("Progress modifier " + e->Key() + " is no object", kCategory);
        continue;
      }
      auto modifier = std::make_shared<CProgressModifier_Simple>(e->Key(), e->Object());
      modifier->SetUp();
      Modifiers_.push_back(std::move(modifier));
    }
  }
  // Lower priorities are checked first, and a modifier without one counts as 0. The stable sort
  // keeps script order among equals: 5, 0, 5 becomes 0, then the first 5, then the second.
  std::stable_sort(Modifiers_.begin(), Modifiers_.end(),
                   [](const auto& a, const auto& b) { return a->GetPriority() < b->GetPriority(); });
  setUp = true;
}

// Takes the flag from the first step of the auto modifier. The default serves when the modifier is
// absent, as before SetUp, or when it has no steps or an empty first flag.
std::string CGameProgressManager::GetAutoFightFlag() const {
  for (const auto& m : Modifiers_)
    if (m->GetId() == kAutoModifier) {
      if (!m->Progress.empty() && !m->Progress.front().Flag.empty()) return m->Progress.front().Flag;
      break;
    }
  return kDefaultAutoFightFlag;
}

// The flag is taken by value because the coroutine uses it after waits. A failed request is not
// reported, so a caller that depends on the flag has to look it up afterwards.
engine::IEnumerator CGameProgressManager::SetFlag(std::string flag, ELoadingMode mode) {
  if (InventoryHolds(flag)) co_return;
  CGameServer* gs = CGlobalManager::GameServer();
  if (!gs) co_return;
  const auto box = OpenBox(mode);
  auto request = gs->GameProgress()->API_SetProgressFlag();
  co_yield gs->StartCoroutine(request->Request(flag));
  CloseBox(box);
}

engine::IEnumerator CGameProgressManager::JumpOpening() {
  // A flag that is a stage of the tables is that battle's to record (the server grants it only
  // while the battle is open): it stays for the player to play, and so the prologue's own
  // completion, which waits for it, is not asked for either.
  bool stageLeft = false;
  // The order of the list matters: a stage holds back the prologue's completion only if it stands
  // before it.
  for (const char* flag : kOpeningFlags) {
    if (CDatabase::Chapter().GetChapterStageData(flag)) {
      stageLeft = stageLeft || !InventoryHolds(flag);
      continue;
    }
    if (stageLeft && std::string_view(flag) == kPrologueModifier) continue;
    // Each request is waited for, so the flags are asked for one at a time in list order.
    co_yield SetFlag(flag, ELoadingMode::NONE);
  }
}

// While paused, or while another check runs, this returns at once and normalAction is not called.
engine::IEnumerator CGameProgressManager::CheckFlag(std::function<void()> normalAction, ELoadingMode mode) {
  if (IsPause_ || IsChecking_) co_return;
  IsChecking_ = true;
  // Cleared however the check ends: also when a scene load stops it half-way.
  struct CheckingGuard {
    // A Ref instead of a plain pointer, as the coroutine's frame may be destroyed after the
    // manager.
    engine::Ref<CGameProgressManager> manager;
    ~CheckingGuard() {
      if (CGameProgressManager* m = manager.Get()) m->IsChecking_ = false;
    }
  } guard{engine::Ref<CGameProgressManager>(this)};

  co_yield CB_Coroutine::StartSeamlessCoroutine(SetUp());
  bool doNormalAction = true;
  // Copied: the list does not change after set-up, but the check must not walk a list that a
  // destroyed manager took with it.
  const auto modifiers = Modifiers_;
  for (const auto& modifier : modifiers) {
    auto state = modifier->CheckProgress();
    // Each pass moves at least one step on; more passes than steps mean a script that never
    // settles.
    size_t passes = 0;
    while (true) {
      if (state.ServerCheck) {
        const auto box = OpenBox(mode);
        CGameServer* gs = CGlobalManager::GameServer();
        if (!gs) {
          CloseBox(box);
          break;
        }
        auto submit = gs->GameProgress()->API_SubmitProgress();
        co_yield gs->StartCoroutine(submit->Request(modifier->GetId()));
        CloseBox(box);
        // Leaves this modifier only: its operations are not run, and the check goes on with the
        // next one. The same holds when there is no server.
        if (submit->isError()) break;
      }
      co_yield modifier->DoProgress(state.ProgressIndex);
      // One pass that forbids the normal action forbids it for the whole check, save for the forge
      // page case below.
      if (!state.DoNormalAction) doNormalAction = false;
      if (state.CheckNext) break;
      auto next = modifier->CheckProgress();
      // The same index means the step's flag is still missing, or nothing was left to do. Going on
      // would only repeat the same operations.
      if (next.ProgressIndex == state.ProgressIndex) break;
      // Steps count from 0, so -1 can only come from a completed modifier. Completing the forge
      // page allows the normal action again, even if an earlier modifier had forbidden it.
      if (next.ProgressIndex == -1 && modifier->GetId() == kForgePageModifier) doNormalAction = true;
      state = next;
      // Two steps may go from index 0 to 1 to -1, which counts two passes and is allowed; a third
      // is over the limit.
      if (++passes > modifier->Progress.size()) {
        CLog::Error("Progress modifier " + modifier->GetId() + " did not settle; the check goes on", kCategory);
        break;
      }
    }
  }
  // Cleared before the callback and not left to the guard, which acts only when the coroutine
  // ends: a CheckFlag started from normalAction would otherwise return at once.
  IsChecking_ = false;
  if (doNormalAction && normalAction) normalAction();
}
