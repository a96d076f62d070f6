/*
 * Draws one exploration branch for the player and turns button presses into coroutines that change
 * it. Go picks the branch and calls BuildPage, which draws the slots through SetWorkList and the
 * level part through SetLevel. Update repeats SetLevel every sixth frame, and SetLevel redraws the
 * slots when the level has moved. A press in a slot comes back through OnSlotEvent, and the
 * coroutines redraw from the player's record when they are done. The parts must be bound before
 * use, so Awake, Show, BuildPage and SetWorkList each call Bind.
 */
#include "lobby/stages/CL_StageSelect_ExplorePage.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CBranch.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_ExplorePage_WorkList);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_ExplorePage);

namespace {
std::string ExploreText(const std::string& key) { return CLocalizationManager::GetString("Lobby.StageSelect.Explore." + key); }

template <class... A>
std::string ExploreFormat(const std::string& key, const A&... args) {
  const CompositeFormat::Value values[] = {CompositeFormat::Value(args)...};
  return CompositeFormat::FormatLenient(ExploreText(key), values);
}

// These overloads skip an empty reference, so a page that lacks a part still draws the rest.
void ExploreSetActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.Get()) o->SetActive(on);
}
void ExploreSetActive(const engine::Ref<IUI_Button>& b, bool on) {
  if (IUI_Button* o = b.Get()) o->gameObject()->SetActive(on);
}
void ExploreSetActive(const engine::Ref<engine::Text>& t, bool on) {
  if (engine::Text* o = t.Get()) o->gameObject()->SetActive(on);
}
void ExploreOkBox(const std::string& text) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(text);
}
}  // namespace

void CL_StageSelect_ExplorePage_WorkList::Awake() {
  if (!items.empty()) return;
  engine::Transform* root = transform();
  for (int32_t i = 0; i < root->childCount(); ++i)
    if (auto* item = root->GetChild(i)->gameObject()->GetComponent<CL_StageSelect_ExplorePage_WorkListItem>())
      items.emplace_back(item);
}

// Places slot i at 290 * i units below the top: slot 0 at y 0, slot 1 at -290, slot 2 at -580.
// SetWorkList relies on the returned order to match slots with modes by index.
std::vector<CL_StageSelect_ExplorePage_WorkListItem*> CL_StageSelect_ExplorePage_WorkList::ShowSlots(int32_t count) {
  std::vector<CL_StageSelect_ExplorePage_WorkListItem*> shown = SetItemListCount(count);
  for (size_t i = 0; i < shown.size(); ++i)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(shown[i]->transform()))
      rect->anchoredPosition({0.0f, -kItemStep * static_cast<float>(i)});
  // The tutorial points at a slot's add, boost and collect buttons by the slot's place.
  for (size_t i = 0; i < shown.size(); ++i) {
    // Ids are written again on each call, since the slot's index is part of them: slot 1 gets
    // "Explore_AddWork1Btn" for its Available button. A path or button that a slot lacks is
    // skipped.
    const std::string n = std::to_string(i);
    const std::pair<const char*, std::string> named[] = {{"Available", "Explore_AddWork" + n + "Btn"},
                                                         {"InProgress/Boost", "Explore_WorkScheme" + n + "_BoostBtn"},
                                                         {"Finished/Collect", "Explore_WorkScheme" + n + "_GetAllBtn"}};
    for (const auto& [path, id] : named)
      if (engine::Transform* t = shown[i]->transform()->Find(path))
        if (auto* ref = QvTutorialCUIUGUIButtonRef::On(t->gameObject()->GetComponent<CUI_UGUIButton>())) ref->ID = id;
  }
  return shown;
}

// Looks up the page's parts by fixed paths, then attaches the button handlers. The bound_ flag
// lets callers run it freely; a second pass would add the handlers again and one press would act
// twice.
void CL_StageSelect_ExplorePage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  // A reference that is already set wins over the path, and a missing path leaves the reference
  // empty.
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  TemplateViews::Bind(Worklist, root, "Content/Slots");
  TemplateViews::Bind(ExploreCountText, root, "Content/Count");
  button(LevelUpBtn, "Content/LevelUp");
  button(LevelUpBtnDisabled, "Content/LevelUpDisabled");
  TemplateViews::BindObject(LevelUpLock, root, "Content/LevelUp/Lock");
  TemplateViews::Bind(LevelText, root, "Content/Level");
  TemplateViews::Bind(LevelUpTime, root, "Content/LevelUpTime");
  TemplateViews::Bind(LevelUpText, root, "Content/LevelUp/Label");
  button(CollectAllBtn, "Content/CollectAll");
  button(CollectAllBtnDisabled, "Content/CollectAllDisabled");
  button(ResendAllBtn, "Content/ResendAll");
  button(ResendAllBtnDisabled, "Content/ResendAllDisabled");
  if (engine::Transform* content = root->Find("Content"); content && !Transition)
    if (auto* t = content->gameObject()->GetComponent<CUI_Transition>()) Transition = engine::Ref<CUI_Transition>(t);
  TemplateViews::BindObject(Block, root, "Block");
  TemplateViews::Bind(DescText, root, "Content/Desc");
  TemplateViews::Bind(HouseAssigner, root, "Content/House");
  for (const char* path : {"Content/HousePicture", "Content/House"})
    if (engine::Transform* house = root->Find(path); house && !ExpeditionHouseUIPrefab)
      if (auto* h = house->gameObject()->GetComponent<CL_ExpeditionHouseUIPrefab>())
        ExpeditionHouseUIPrefab = engine::Ref<CL_ExpeditionHouseUIPrefab>(h);
  if (!SpriteAtlas) SpriteAtlas = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(HOUSE_ATLAS));
  if (CUI_UGUIAtlasSpriteAssigner* house = HouseAssigner.Get(); house && !house->AtlasCache) house->AtlasCache = SpriteAtlas;
  if (!WorkListPage)
    if (engine::Transform* list = root->Find("WorkList"))
      if (auto* page = list->gameObject()->GetComponent<CLobbyPageBase>()) WorkListPage = engine::Ref<CLobbyPageBase>(page);
  if (engine::Transform* scroll = root->Find("Content"))
    if (auto* s = scroll->gameObject()->GetComponent<engine::ScrollRect>()) ScrollRect = engine::Ref<engine::ScrollRect>(s);

  engine::Ref<CL_StageSelect_ExplorePage> self(this);
  auto on = [self](IUI_Button* b, auto action) {
    if (!b) return;
    b->OnPressed.Add([self, action](IUI_Button*) {
      if (auto* page = self.Get()) action(*page);
    });
  };
  on(LevelUpBtn.Get(), [](CL_StageSelect_ExplorePage& p) { p.OnLevelUpPressed(false); });
  on(LevelUpBtnDisabled.Get(), [](CL_StageSelect_ExplorePage& p) { p.OnLevelUpPressed(true); });
  // Checked again on the press, because SetWorkList switches only the disabled twin and does not
  // hide this button. The empty optional means no chosen works, unlike the one-element list a slot
  // sends.
  on(CollectAllBtn.Get(), [](CL_StageSelect_ExplorePage& p) {
    if (p.AnyEnded()) p.Start(p.CollectAllWorks(std::nullopt, false));
  });
  on(ResendAllBtn.Get(), [](CL_StageSelect_ExplorePage& p) {
    if (p.AnyEnded()) p.Start(p.CollectAllWorks(std::nullopt, true));
  });
}

// Tasks started here can outlive the page, so their bodies keep an engine::Ref to it and ask that
// again after a yield before touching the page. Without a manager the page runs the task itself.
void CL_StageSelect_ExplorePage::Start(engine::IEnumerator task) {
  // The actions run on the global manager so that they finish after the page is left.
  if (CGlobalManager* g = CGlobalManager::Instance())
    g->StartCoroutine(std::move(task));
  else
    StartCoroutine(std::move(task));
}

engine::IEnumerator CL_StageSelect_ExplorePage::SetUp() { co_return; }

void CL_StageSelect_ExplorePage::Show(bool show, bool animated) {
  Bind();
  enabled(show);
  if (show) gameObject()->SetActive(true);
  ExploreSetActive(Block, show);
  if (CLobbyPageBase* list = WorkListPage.Get()) list->Show(false, animated);
  if (engine::ScrollRect* s = ScrollRect.Get()) s->enabled(false);
  // A ReenableContent still waiting from an earlier Go now holds an old number and will leave the
  // scrolling off.
  ++reenableSerial_;
  if (CUI_Transition* t = Transition.Get()) t->Show(show, animated);
}

// Handles two targets: the page itself and, when the url starts with "WorkList", its sub page.
// Without a cson the branch is DEFAULT_BRANCH and nothing is animated.
void CL_StageSelect_ExplorePage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  URLParam param;
  if (cson) CSON::ToObject(*cson, param);
  // The member default covers a missing id; this covers one sent as an empty string, which Update
  // would take as no page built yet.
  if (param.BranchId.empty()) param.BranchId = DEFAULT_BRANCH;
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  // Must come before the list is opened, because Show hides the list.
  Show(true, param.Animated);
  if (first == "WorkList") {
    // Show has just brought the content in, and the sub page takes its place, so it goes out
    // again.
    if (CUI_Transition* t = Transition.Get()) t->Show(false, param.Animated);
    if (CLobbyPageBase* list = WorkListPage.Get())
      list->Go(CUI_URL::CombineUrl(parent, "WorkList"), std::string(rest), cson);
    else
      CLog::Warn("The explore page has no work scheme list");
    return;
  }
  StartCoroutine(ReenableContent());
  BuildPage(param.BranchId);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(ExploreText("Explore"));
      // The title stands on the centre bar, which the stage select keeps put away on its own
      // pages: the explore page brings it in so that the player reads where they are.
      if (!top->IsShowedBar()) top->ShowBar(true, param.Animated);
    }
}

// Turns scrolling back on 0.41 seconds after the page opens, if nothing came between. Example:
// Show raises the serial to 1 and this call to 2; if the page is hidden during the wait, the
// serial becomes 3, 2 no longer matches, and the scrolling stays off.
engine::IEnumerator CL_StageSelect_ExplorePage::ReenableContent() {
  const int32_t serial = ++reenableSerial_;
  co_yield engine::WaitForSeconds(kReenableSeconds);
  if (serial != reenableSerial_) co_return;
  if (engine::ScrollRect* s = ScrollRect.Get()) s->enabled(true);
}

// Without a player or branch module this returns a fresh record with only the id set, so callers
// need no separate case for that.
std::shared_ptr<CPlayerInfo::CBranch::CBranchData> CL_StageSelect_ExplorePage::Record() const {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (player && player->Branch()) return player->Branch()->GetBranchData(branchId);
  auto empty = std::make_shared<CPlayerInfo::CBranch::CBranchData>();
  empty->BranchId = branchId;
  return empty;
}

// The order matters: Record reads branchId, and branchLevel has to be current before SetLevel, or
// SetLevel would see a change and draw the slots a second time. An unknown id is logged, and the
// page goes on with an empty description and no slots.
void CL_StageSelect_ExplorePage::BuildPage(const std::string& id) {
  Bind();
  branchId = id;
  branchData = CDatabase::Branch().GetData(id);
  if (!branchData) CLog::Error("Explore page: no branch row " + id);
  branchLevel = Record()->Level();
  SetWorkList();
  if (engine::Text* t = DescText.Get()) t->text(branchData ? branchData->Desc() : std::string());
  SetLevel();
}

// branchId stays empty until BuildPage has run. The repeat on frames 1, 7, 13 and so on keeps the
// countdown moving and notices a changed level.
void CL_StageSelect_ExplorePage::Update() {
  if (!branchId.empty() && engine::Time::frameCount() % 6 == 1) SetLevel();
}

// Redraws the level part from the record in one of three cases: a build or level-up running, a
// standing base, or one not built yet. The buttons are first set by whether a level-up runs, and
// the cases below adjust them, so that order has to stay.
void CL_StageSelect_ExplorePage::SetLevel() {
  const auto record = Record();
  const int32_t level = record->Level();
  const bool inProgress = record->IsLevelUpInProgress();
  const int32_t top = branchData ? static_cast<int32_t>(branchData->Level.size()) : 0;
  const std::string name = branchData ? branchData->Name() : std::string();
  // An unbuilt base still shows its name, so the player knows which base the build raises; its
  // level joins the name once it stands.
  ExploreSetActive(LevelText, level != 0 || !name.empty());
  if (level == 0)
    if (engine::Text* t = LevelText.Get()) t->text(name);
  ExploreSetActive(LevelUpTime, inProgress);
  ExploreSetActive(LevelUpBtnDisabled, inProgress);
  ExploreSetActive(LevelUpBtn, !inProgress);
  auto label = [this](const std::string& key) {
    if (engine::Text* t = LevelUpText.Get()) t->text(ExploreText(key));
  };
  if (CUI_UGUIAtlasSpriteAssigner* house = HouseAssigner.Get()) {
    const std::string sprite = HouseIconName(HouseIconPrefix, level);
    // Redrawn every few frames: the icon is asked for again only when the level changed.
    if (house->GetSpriteName() != sprite) house->SetSpriteByName(sprite);
  }
  if (CL_ExpeditionHouseUIPrefab* house = ExpeditionHouseUIPrefab.Get()) {
    house->HouseLevel_0to7 = level;
    if (branchData) house->ChapterVisualAssetPackageID = std::string(HOUSE_LOOK_PREFIX) + std::string(branchData->Region.view());
  }
  if (inProgress) {
    if (level != 0) {
      label(level < top ? "LevelUpInProgress" : "LvMax");
      if (engine::Text* t = LevelText.Get()) t->text(name + "  " + ExploreFormat("Level", level));
    } else {
      label("BuildInProgress");
    }
    const auto left = std::chrono::duration_cast<CTime::TimeSpan>(record->LevelUpStartTime + record->LevelUpTimeNeeded -
                                                                  CGameServer::ServerTime());
    if (engine::Text* t = LevelUpTime.Get()) t->text(CL_StageSelect_ExplorePage_WorkListItem::FormatTimeLeft(left));
    ExploreSetActive(LevelUpLock, false);
  } else if (level != 0) {
    if (level < top) {
      label("LevelUp");
      // The lock is judged for the level to be reached, not the current one: at level 2 the
      // conditions of level 3 count. The disabled twin then appears although no level-up is
      // running.
      const bool locked = branchData && branchData->LevelLockedText(level + 1).has_value();
      ExploreSetActive(LevelUpLock, locked);
      ExploreSetActive(LevelUpBtnDisabled, locked);
    } else {
      label("LvMax");
      ExploreSetActive(LevelUpLock, false);
    }
    if (engine::Text* t = LevelText.Get()) t->text(name + " " + ExploreFormat("Level", level));
  } else {
    label("Build");
    ExploreSetActive(LevelUpLock, branchData && branchData->LevelLockedText(1).has_value());
  }
  // The number of open slots can change with the level. branchLevel is stored first, so the next
  // pass compares equal and leaves the slots alone.
  if (level != branchLevel) {
    branchLevel = level;
    SetWorkList();
  }
}

// Sorts a copy, so the record keeps its own order. A work started at 100 that needs 60 ends at
// 160; one started at 120 that needs 30 ends at 150 and comes first. Equal ends keep the record's
// order, so such slots do not swap between redraws.
std::vector<CL_StageSelect_ExplorePage::Work> CL_StageSelect_ExplorePage::WorksByEnd(
    const CPlayerInfo::CBranch::CBranchData& record) {
  std::vector<Work> works = record.Works;
  std::stable_sort(works.begin(), works.end(), [](const Work& a, const Work& b) {
    return a.StartTime + a.TimeNeeded < b.StartTime + b.TimeNeeded;
  });
  return works;
}

// Makes one entry per slot the branch has at its top level. With 4 slots at the top, 2 at the
// present level and 1 work, the result is WORKING, AVAILABLE, LOCKED, LOCKED. Works are tested
// first, so a work past the open slots still shows as WORKING.
std::vector<CL_StageSelect_ExplorePage::EMode> CL_StageSelect_ExplorePage::SlotModes(
    const CPlayerInfo::CBranch::CBranchData& record, const CBranchData& row) {
  const int32_t topSlots = record.GetMaxSlot(static_cast<int32_t>(row.Level.size()));
  const int32_t slots = record.GetMaxSlot();
  const int32_t works = static_cast<int32_t>(record.Works.size());
  std::vector<EMode> modes;
  for (int32_t i = 0; i < topSlots; ++i)
    modes.push_back(i < works ? EMode::WORKING : i < slots ? EMode::AVAILABLE : EMode::LOCKED);
  return modes;
}

// Without a branch row there are no modes, so no slots are asked for and the count is hidden.
void CL_StageSelect_ExplorePage::SetWorkList() {
  Bind();
  const auto record = Record();
  const std::vector<Work> works = WorksByEnd(*record);
  const std::vector<EMode> modes = branchData ? SlotModes(*record, *branchData) : std::vector<EMode>();
  const int32_t slots = record->GetMaxSlot();
  if (CL_StageSelect_ExplorePage_WorkList* list = Worklist.Get()) {
    std::vector<CL_StageSelect_ExplorePage_WorkListItem*> items = list->ShowSlots(static_cast<int32_t>(modes.size()));
    engine::Ref<CL_StageSelect_ExplorePage> self(this);
    for (size_t i = 0; i < items.size() && i < modes.size(); ++i) {
      const EMode mode = modes[i];
      // Index i fits both lists because SlotModes puts the WORKING entries first and WorksByEnd
      // holds a work for each of them.
      std::optional<Work> work = mode == EMode::WORKING && i < works.size() ? std::optional<Work>(works[i]) : std::nullopt;
      items[i]->SetWork(mode, work, [self, mode](EEvent e, const std::optional<Work>& w) {
        if (auto* page = self.Get()) page->OnSlotEvent(e, w, mode);
      });
    }
  }
  ExploreSetActive(ExploreCountText, !modes.empty());
  if (engine::Text* t = ExploreCountText.Get())
    t->text(ExploreFormat("ExploreCount", static_cast<int32_t>(record->Works.size()), slots));
  const bool ended = AnyEnded();
  ExploreSetActive(CollectAllBtnDisabled, !ended);
  ExploreSetActive(ResendAllBtnDisabled, !ended);
}

bool CL_StageSelect_ExplorePage::AnyEnded() const {
  const auto record = Record();
  return std::any_of(record->Works.begin(), record->Works.end(), [](const Work& w) { return w.IsEnded(); });
}

void CL_StageSelect_ExplorePage::OnSlotEvent(EEvent e, const std::optional<Work>& work, EMode mode) {
  switch (mode) {
    case EMode::WORKING:
      if (!work) return;
      if (e == EEvent::Boost) {
        Start(BoostWork(*work));
      } else if (e == EEvent::Cancel) {
        CUI_Utility* ui = CGlobalManager::UIUtility();
        if (!ui) return;
        engine::Ref<CL_StageSelect_ExplorePage> self(this);
        // The box answers later, when the slot may have been given another work, so the handler
        // keeps its own copy.
        const Work w = *work;
        ui->MessageBox(ExploreText("Mess_ConfirmCancelExplore"), CUI_MessageBox::MessageBoxType::YES_NO, {},
                       [self, w](CUI_MessageBox* box, CUI_MessageBox::Result r) {
                         if (box) box->Dismiss();
                         if (r != CUI_MessageBox::Result::YES) return;
                         if (auto* page = self.Get()) page->Start(page->CancelWork(w));
                       });
      } else if (e == EEvent::Collect || e == EEvent::CollectAndReSend) {
        // One work goes in as a list of one, so a slot and the collect-all buttons share the same
        // coroutine.
        Start(CollectAllWorks(std::vector<Work>{*work}, e == EEvent::CollectAndReSend));
      }
      return;
    case EMode::AVAILABLE:
      if (e == EEvent::AddWork) {
        auto param = std::make_shared<CSON>();
        param->SetBoolean("Animated", true);
        param->SetString("BranchId", branchData ? branchData->Id.str() : branchId);
        GoToSubPage("WorkList", param);
      }
      return;
    case EMode::LOCKED:
      if (e == EEvent::Locked) ExploreOkBox(ExploreText("Mess_LevelUpToUnlock"));
      return;
  }
}

// Checks in order: top level, lock, then a running level-up. With 5 level rows, a press at level 5
// only shows "LvMax"; at level 4 the lock of level 5 is looked up. The disabled twin can lead to a
// message but not to the cost box.
void CL_StageSelect_ExplorePage::OnLevelUpPressed(bool disabledTwin) {
  if (!branchData) return;
  const auto record = Record();
  const int32_t level = record->Level();
  const int32_t top = static_cast<int32_t>(branchData->Level.size());
  if (level >= top) {
    ExploreOkBox(ExploreText("LvMax"));
    return;
  }
  if (auto lockText = branchData->LevelLockedText(level + 1); lockText && !lockText->empty()) {
    ExploreOkBox(*lockText);
    return;
  }
  // Covers a lock whose text is empty: it gave no message above, yet the disabled twin must not
  // lead on to the cost box.
  if (disabledTwin || record->IsLevelUpInProgress()) return;
  auto next = branchData->GetLevelData(level + 1);
  const std::string text = ExploreFormat("Mess_ConfirmLevelUp", level + 1, next ? next->Time.str() : std::string());
  std::vector<CUI_CostBox::ItemConsume> costs;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (next)
    for (const auto& m : next->Material) {
      auto owned = player ? player->Inventory()->GetAItemByItemId(m.Item.str(), CPlayerInfo::CInventory::EItemType::item,
                                                                   CPlayerInfo::CInventory::EInventoryType::REGULAR)
                          : nullptr;
      costs.push_back(CUI_CostBox::ItemConsume::FromInvItem(owned.get(), m.Quantity, m.Item.str()));
    }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  engine::Ref<CL_StageSelect_ExplorePage> self(this);
  ui->CostBox(text, costs,
              [self](CUI_CostBox* box, CUI_CostBox::Result r, int32_t) {
                if (box) box->Dismiss();
                if (r != CUI_CostBox::Result::YES) return;
                if (auto* page = self.Get()) page->Start(page->LevelUpCor());
              },
              1, ExploreText(level != 0 ? "LevelUp" : "Build"));
}

// With no server or branch module there is no request, and the failure is reported as
// "ERROR_NETWORK" instead of reading a null request.
engine::IEnumerator CL_StageSelect_ExplorePage::LevelUpCor() {
  engine::Ref<CL_StageSelect_ExplorePage> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  CGameServer* server = CGlobalManager::GameServer();
  auto request = server && server->Branch() ? server->Branch()->API_LevelUp() : nullptr;
  if (request) co_yield server->StartCoroutine(request->Request(branchId));
  // Comes before the error check, so that a failure does not leave the loading box up. The utility
  // is fetched again because time has passed during the yield.
  if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
  if (!request || request->isError()) {
    if (CUI_Utility* u = CGlobalManager::UIUtility()) u->MessageBoxErrorCode(request ? request->err : "ERROR_NETWORK");
    co_return;
  }
  if (auto* page = self.Get()) {
    page->SetLevel();
    // SetLevel redraws the slots only if the level number changed, and a level-up that has just
    // started need not change it.
    page->SetWorkList();
  }
}

// Both handlers redraw the slots; only the first also raises OnCollectFinishedCompletely. Each
// asks the reference first, since the page may be gone by then.
engine::IEnumerator CL_StageSelect_ExplorePage::CollectAllWorks(std::optional<std::vector<Work>> works, bool sendAgain) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->Branch()) co_return;
  engine::Ref<CL_StageSelect_ExplorePage> self(this);
  // Named before it is yielded: a callback that owns what it captures, built inside a yield's
  // operand, is destroyed once too often by the compiler, and its captures with it.
  auto collect = player->Branch()->CollectAllWorks(
      branchId, std::move(works), sendAgain,
      [self] {
        if (auto* page = self.Get()) {
          page->SetWorkList();
          page->OnCollectFinishedCompletely.Invoke();
        }
      },
      [self] {
        if (auto* page = self.Get()) page->SetWorkList();
      });
  co_yield collect;
}

// The work is taken by value, since the coroutine goes on after the caller's variable is gone. The
// redraw does not look at whether the cancel succeeded.
engine::IEnumerator CL_StageSelect_ExplorePage::CancelWork(Work work) {
  engine::Ref<CL_StageSelect_ExplorePage> self(this);
  co_yield work.Cancel(true, nullptr);
  if (auto* page = self.Get()) page->SetWorkList();
}

// Asks first, then boosts. The count is read once before the question, so the number put into the
// text is the number handed to Boost, however long the box stayed open.
engine::IEnumerator CL_StageSelect_ExplorePage::BoostWork(Work work) {
  engine::Ref<CL_StageSelect_ExplorePage> self(this);
  const int32_t bars = work.SkipMagicBarCount();
  std::string key = "Mess_ConfirmBoost";
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto flag = player ? player->Inventory()->GetAItemByItemId(BOOST_COUNT_FLAG, CPlayerInfo::CInventory::EItemType::flag,
                                                             CPlayerInfo::CInventory::EInventoryType::REGULAR)
                     : nullptr;
  // No flag entry or a quantity of 0 picks the free wording. Only the text differs: bars is passed
  // on either way.
  if (!flag || flag->Quantity < 1) key = "Mess_ConfirmBoostFree";
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) co_return;
  // Shared between the handler and the coroutine, so neither depends on the other still being
  // alive. The inner optional stays empty until the player answers, which is what the loop below
  // waits for.
  auto answer = std::make_shared<std::optional<CUI_MessageBox::Result>>();
  // A failed call ends the task, since the wait below would otherwise have no answer to end it.
  if (!ui->MessageBox(ExploreFormat(key, bars), CUI_MessageBox::MessageBoxType::YES_NO, {},
                      [answer](CUI_MessageBox* box, CUI_MessageBox::Result r) {
                        *answer = r;
                        if (box) box->Dismiss();
                      }))
    co_return;
  while (!*answer) co_yield nullptr;
  if (**answer != CUI_MessageBox::Result::YES) co_return;
  co_yield work.Boost(true, bars, nullptr);
  if (auto* page = self.Get()) page->SetWorkList();
}
