/*
 * Drives the stage select page as a small state machine over the lobby's address. Go reads the
 * address and its parameters and picks Main, Chapter, Stage or SubPage; EnterState then brings the
 * map, lists, title bar, buttons and difficulty ring in line with it. Presses that open something
 * step the history back or call GoToSubPage, so that the address names what is on screen. The
 * difficulty lives in _stageLevel and in the player prefs, and it decides which of the two map
 * chapters is drawn. SetUp has to collect the map regions before SetMap can place an entry.
 */
#include "lobby/stages/CL_StageSelect_MainPage.h"

#include "core/app/CGlobalManager.h"
#include "services/audio/CB_BGMControl.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "player/CPlayerInfo_CBranch.h"
#include "ui/popups/CUI_Utility.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_MainPage);

namespace {
// Builds a new object on each call, so a caller can add its own keys without changing another
// address's parameters.
std::shared_ptr<CSON> NavParam() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  return cson;
}
bool CurrentUrlHas(const char* segment) {
  auto* history = CLobbyManager::History();
  return history && history->CurrentUrl().IsSubPageOf(segment);
}
// Steps back while the current address has the segment; bounded by the history's length.
void BackOutOf(const char* segment) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  auto* history = CLobbyManager::History();
  if (!lobby || !history) return;
  // The guard ends the loop even if the segment stays current: with 3 addresses it starts at 4 and
  // allows at most 4 steps. A step that leaves the history no shorter ends it sooner.
  for (size_t guard = history->Urls.size() + 1; guard > 0 && CurrentUrlHas(segment); --guard) {
    const size_t before = history->Urls.size();
    lobby->UrlBack();
    if (history->Urls.size() >= before) break;  // vetoed: nothing more to do
  }
}
}  // namespace

// Runs its body once, whichever caller comes first. The button, map, overlay and badge are looked
// up only when unset and when the template has such a child, so code using them has to check for
// null.
void CL_StageSelect_MainPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  TemplateViews::Bind(titlePanel, root, "TitlePanel");
  if (!chapterBtn && root->Find("ChapterBtn")) chapterBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "ChapterBtn"));
  if (!mapController && root->Find("Map")) TemplateViews::Bind(mapController, root, "Map");
  if (!StageListOverlay && root->Find("Overlay")) TemplateViews::Bind(StageListOverlay, root, "Overlay");
  if (!ExploreAttachment && root->Find("ExploreAttachment")) {
    TemplateViews::Bind(ExploreAttachment, root, "ExploreAttachment");
    // The callback keeps a Ref and resolves it at the time of the press, instead of relying on the
    // page still being there. The handlers in SetUp do the same.
    engine::Ref<CL_StageSelect_MainPage> self(this);
    ExploreAttachment->OnPressed = [self](const std::shared_ptr<CBranchData>& branch) {
      if (CL_StageSelect_MainPage* page = self.Get()) page->OnExploreAttachmentPressed(branch);
    };
  }
}

void CL_StageSelect_MainPage::OnExploreAttachmentPressed(const std::shared_ptr<CBranchData>& branch) {
  if (!branch) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // Null without a player, without branch data or without an entry for this base; a null record
  // counts as locked below.
  auto record = player && player->Branch() ? player->Branch()->GetBranchData(branch->Id.str()) : nullptr;
  // A branch being built for the first time is not locked: its page shows the building.
  const bool locked = !record || (record->Level() == 0 && !record->IsLevelUpInProgress());
  if (locked)
    if (auto text = branch->LevelLockedText(1)) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(*text);
      return;
    }
  auto cson = NavParam();
  cson->SetString("BranchId", branch->Id.str());
  GoToSubPage("Explore", cson);
}

// Loads on first use, with NONE meaning not read yet. Stored text that does not parse, or that
// parses to NONE, becomes NORMAL, so a caller does not get NONE back.
EStageLevelName CL_StageSelect_MainPage::stageLevelName() {
  if (_stageLevel == EStageLevelName::NONE) {
    const std::string stored = CPlayerPrefs::GetPlayerPrefs(PlayerPrefsCategory, PlayerPrefs_StageLevelName, std::string("NORMAL"));
    _stageLevel = enumnames::Parse<EStageLevelName>(stored).value_or(EStageLevelName::NORMAL);
    if (_stageLevel == EStageLevelName::NONE) _stageLevel = EStageLevelName::NORMAL;
  }
  return _stageLevel;
}
// Sets the member and the prefs together; the prefs hold the name as text, which the getter parses
// back.
void CL_StageSelect_MainPage::stageLevelName(EStageLevelName value) {
  _stageLevel = value;
  CPlayerPrefs::SetPlayerPrefs(PlayerPrefsCategory, PlayerPrefs_StageLevelName, enumnames::Text(value));
}

// Reads the member as it stands, since a const method cannot load it through stageLevelName(). Go
// settles the difficulty before it enters a state.
std::string CL_StageSelect_MainPage::MapChapterId() const {
  return _stageLevel == EStageLevelName::SIDE_QUEST ? CHAPTER_SIDE_QUEST : CHAPTER_MAIN;
}
std::shared_ptr<CB_ChapterData> CL_StageSelect_MainPage::MapChapterData() const {
  return CDatabase::Chapter().GetData(MapChapterId());
}

engine::IEnumerator CL_StageSelect_MainPage::SetUp() {
  Bind();
  // The regions of both maps go into one table, so a change of map needs no second load. If a name
  // occurs twice the later region replaces the earlier one, and the side quest map is read last.
  for (const char* mapId : {CHAPTER_MAIN, CHAPTER_SIDE_QUEST}) {
    auto chapter = CDatabase::Chapter().GetData(mapId);
    if (!chapter) continue;
    auto regions = chapter->m_param()->GetArray("UI_MapRegionInfo");
    if (!regions) continue;
    for (int32_t i = 0; i < regions->Count(); ++i) {
      auto element = regions->Item(i) ? regions->Item(i)->Object() : nullptr;
      if (!element) continue;
      CMapRegionData region;
      CSON::ToObject(*element, region);
      _MapRegionData[region.Name] = region;
    }
  }
  engine::Ref<CL_StageSelect_MainPage> self(this);
  if (IUI_Button* b = chapterBtn.Get())
    chapterBtnHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      if (auto* p = self.Get()) p->OpenChapterList();
    });
  if (CL_StageSelect_StagePanel_TitlePanel* panel = titlePanel.Get()) {
    panel->PrevChapterCallback = [self] {
      if (auto* p = self.Get()) p->StepChapter(-1);
    };
    panel->NextChapterCallback = [self] {
      if (auto* p = self.Get()) p->StepChapter(1);
    };
  }
  if (CL_StageSelect_MainPage_Overlay* overlay = StageListOverlay.Get())
    overlay->OnLevelNameChanged.Add([self](EStageLevelName level) {
      if (auto* p = self.Get()) p->OnLevelNameChanged(level);
    });
  // Comes last: the coroutine waits here for the map's own set-up, and the page's callbacks are
  // already in place by then.
  if (CL_StageSelect_MapController* map = mapController.Get()) co_yield map->SetUp();
  co_return;
}

void CL_StageSelect_MainPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // A null parameter object becomes an empty one, because it is dereferenced below and handed on
  // to the sub page.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  // Reset first, so that nothing from the former address carries over when the new one leaves a
  // key out.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  // A valid difficulty in the address is adopted and stored. Otherwise the getter is called just
  // for its loading, so that _stageLevel is settled before EnterState asks which map to draw.
  if (auto level = enumnames::Parse<EStageLevelName>(_param.StageLevel); level && *level != EStageLevelName::NONE)
    stageLevelName(*level);
  else
    stageLevelName();
  // Only the first segment picks the state; the rest is passed on to the detail or explore page.
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == "Chapter") {
    _currentSubPageUrl = first;
    // Has to run before the list is filled: EnterState hides the stage lists, puts the default
    // title up and clears the focused chapter, which would undo the lines below.
    EnterState(EState::Chapter, true);
    std::shared_ptr<CB_ChapterData> listed = CDatabase::Chapter().GetData(_param.Chapter);
    ShowStageListByChapterData(listed, true, [](const CB_ChapterStageData& s) { return s.Available(); }, nullptr);
    // An address that lists one chapter's own stages, not a map's chapters, names that chapter
    // on the title bar: "choose a chapter" would stand over a list of stages.
    // Its island is brought beside the list, as with the chapter's stages, so the list leaves it clear.
    if (listed && _param.Chapter != CHAPTER_MAIN && _param.Chapter != CHAPTER_SIDE_QUEST) {
      if (CL_StageSelect_StagePanel_TitlePanel* panel = titlePanel.Get())
        panel->SetChapterText(listed->ChapterNumber(), listed->ChapterName());
      // A chapter that names a RootChapterId is focused through that root, and one without it
      // through its own id, since FocusMap looks for the id among the map's entries.
      focusedChapter_ = listed->m_param()->GetString("RootChapterId", listed->m_id);
      FocusMap();
    }
  } else if (first == "Stage") {
    _currentSubPageUrl = first;
    EnterState(EState::Stage, true, _param.Chapter);
  } else if (first == "StageDetail" || first == "Explore") {
    _currentSubPageUrl = first;
    EnterState(EState::SubPage, true);
    CL_StageSelectPage* page = StageSelectPage();
    if (!page) return;
    const std::string target = CUI_URL::CombineUrl(parent, first);
    // Holds its own copies, with the rest of the address turned into a string, so it can run after
    // Go has returned and its arguments are gone.
    auto go = [target, rest = std::string(rest), cson](CLobbyPageBase* sub) {
      if (sub) sub->Go(target, rest, cson);
    };
    if (first == "StageDetail")
      page->LoadStageDetailPage(go);
    else
      page->LoadExplorePage(go);
  } else {
    _currentSubPageUrl.clear();
    EnterState(EState::Main, true);
  }
}

// Showing means entering Main. Hiding sends the page's parts away but leaves state_ as it was.
void CL_StageSelect_MainPage::Show(bool show, bool anim) {
  Bind();
  if (show) {
    EnterState(EState::Main, true);
    return;
  }
  // The page plays its hide to the end before it is switched off; a showing meanwhile keeps it on.
  if (CUI_Transition* transition = Transistion.Get(); transition && anim && gameObject()->activeInHierarchy()) {
    engine::Ref<CL_StageSelect_MainPage> self(this);
    // EnterState raises showSerial_, which is how a showing during the hide is noticed: a hide
    // begun at 4 finds 5 when it ends and leaves the page on.
    const int32_t serial = showSerial_;
    transition->Show(false, true, [self, serial] {
      if (CL_StageSelect_MainPage* page = self.Get(); page && page->showSerial_ == serial) page->gameObject()->SetActive(false);
    });
  } else {
    // With no transition playing there is no end to wait for, so the page is switched off at once.
    if (CUI_Transition* transition = Transistion.Get()) transition->Show(false, false);
    gameObject()->SetActive(false);
  }
  if (CL_StageSelect_MapController* map = mapController.Get()) map->Show(false, anim);
  if (CL_StageSelect_ChapterBtn_ExploreAttachment* badge = ExploreAttachment.Get()) badge->Show(false, anim);
  if (CL_StageSelectPage* page = StageSelectPage()) {
    page->HideAllStageList(anim);
    page->ShowEventSwitchBtn(false, anim);
  }
  if (CL_StageSelect_StagePanel_TitlePanel* panel = titlePanel.Get()) panel->Show(false, anim);
  ShowChapterBtn(false, anim);
  if (CL_StageSelect_MainPage_Overlay* overlay = StageListOverlay.Get()) overlay->Show(false, anim);
}

// The transition has the say when there is one; only without it is the button's object switched
// directly.
void CL_StageSelect_MainPage::ShowChapterBtn(bool show, bool anim) {
  if (CUI_Transition* transition = chapterBtnTransistion.Get()) {
    transition->Show(show, anim);
    return;
  }
  if (IUI_Button* b = chapterBtn.Get()) b->gameObject()->SetActive(show);
}

// Puts the page into a state, and may be called again for the same one, as a change of difficulty
// does to refill the stage list. chapterId is used only for Stage. The order matters: lists are
// hidden before a new one is shown, and both the map entries and focusedChapter_ are set before
// FocusMap compares them.
void CL_StageSelect_MainPage::EnterState(EState state, bool anim, const std::string& chapterId) {
  Bind();
  state_ = state;
  std::shared_ptr<CB_ChapterData> chapter = state == EState::Stage ? CDatabase::Chapter().GetData(chapterId) : nullptr;
  ++showSerial_;
  gameObject()->SetActive(true);
  if (CUI_Transition* transition = Transistion.Get()) transition->Show(true, anim);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(CLocalizationManager::GetString({"Lobby", "StageSelect", "StageSelect"}));
  SetMap(MapChapterId());
  // The world map fades in with the page (again after the page was away: the map starts each
  // enabling invisible).
  if (CL_StageSelect_MapController* map = mapController.Get()) map->Show(true, anim);
  CL_StageSelectPage* page = StageSelectPage();
  if (page) {
    // Only the two states with a list set the paddings; Main and SubPage leave the former values.
    if (state == EState::Chapter || state == EState::Stage) {
      page->StageListTopPadding(187.0f);
      page->StageListRightPadding(77.0f);
    }
    page->HideAllStageList(anim);
    page->ShowEventSwitchBtn(state != EState::SubPage, anim);
    page->SetEventSwitchBtn(CL_StageSelect_EventBtn::EIconMode::EVENT);
    page->SetMapBGMVolume(1.0f, anim);
  }
  // The map's music plays alone in every state: the lobby's is silenced.
  if (CB_BGMControl* bgm = CB_BGMControl::Instance()) bgm->SetVolume(0.0f, anim);
  CL_StageSelect_StagePanel_TitlePanel* panel = titlePanel.Get();
  if (panel) {
    panel->Show(state != EState::SubPage, anim);
    panel->SetLevelName(stageLevelName());
    if (state == EState::Stage) {
      // Counts the map's available entries, because StepChapter needs a second one to go to: 1
      // gives false, 2 gives true.
      int32_t open = 0;
      if (auto map = MapChapterData())
        for (const auto& s : map->m_stage) open += s && s->Available() ? 1 : 0;
      panel->SetButtonActive(open >= 2);
    } else {
      panel->SetButtonActive(state == EState::SubPage);
    }
    // Stage with an unknown chapter falls through to the default title. SubPage leaves the text
    // alone, as its panel is hidden.
    if (state == EState::Stage && chapter)
      panel->SetChapterText(chapter->ChapterNumber(), chapter->ChapterName());
    else if (state != EState::SubPage)
      panel->SetChapterText("", CLocalizationManager::GetString({"Lobby", "StageSelect", "DefaultChapterName"}));
  }
  ShowChapterBtn(state == EState::Main, anim);
  // Stage sets its own focus below, and SubPage keeps the former one, so the map stays on the
  // chapter that was focused before the sub page opened.
  if (state == EState::Main || state == EState::Chapter) focusedChapter_.clear();
  if (state == EState::Stage) {
    if (chapter) {
      const EStageLevelName level = stageLevelName();
      engine::Ref<CL_StageSelect_MainPage> self(this);
      ShowStageListByChapterData(
          chapter, anim,
          [self](const CB_ChapterStageData& s) { return self && self->StageFilter(s); },
          [level](const CB_ChapterData& c) -> std::shared_ptr<CB_ChapterStageData> {
            // Takes the first entry of exactly this difficulty. Unlike StageFilter, it does not
            // accept one marked ALL, and null means the chapter has no match.
            for (const auto& s : c.m_stage)
              if (s && s->m_stageLevelName == level) return s;
            return nullptr;
          });
      focusedChapter_ = chapter->m_param()->GetString("RootChapterId", chapter->m_id);
    } else {
      CLog::Warn("[CL_StageSelect_MainPage] unknown chapter " + chapterId);
    }
  }
  FocusMap();
  // The ring beside the stage lists; its own first setting of the difficulty reaches the page's
  // handler like a press, which finds nothing to change.
  if (CL_StageSelect_MainPage_Overlay* overlay = StageListOverlay.Get()) {
    overlay->Show(state == EState::Chapter || state == EState::Stage, anim);
    // Set even while the ring is hidden, so it agrees with the page when it next appears; the
    // change is animated only in Stage.
    overlay->SetLevelName(stageLevelName(), state == EState::Stage && anim);
  }
}

// Rebuilds the map's entries from the rows of one map chapter. A row is left out when it has no
// parameters, names a region SetUp did not collect, or is not available. An unknown chapter is
// logged and the former entries stay.
void CL_StageSelect_MainPage::SetMap(const std::string& mapChapterId) {
  auto chapter = CDatabase::Chapter().GetData(mapChapterId);
  if (!chapter) {
    CLog::Error("SetMap(string chapterId), chapterData == null");
    return;
  }
  mapEntries_.clear();
  for (const auto& stage : chapter->m_stage) {
    if (!stage || !stage->m_param) continue;
    const std::string region = stage->m_param->GetString("Region", "");
    auto it = _MapRegionData.find(region);
    if (it == _MapRegionData.end() || !stage->Available()) continue;
    mapEntries_.push_back({stage, it->second.Position()});
  }
  if (CL_StageSelect_MapController* map = mapController.Get()) {
    engine::Ref<CL_StageSelect_MainPage> self(this);
    // The map gets a list of its own with a press callback in each entry, while mapEntries_ stays
    // with the page for FocusMap to search.
    std::vector<CL_StageSelect_MapController::CMapChapterData> entries;
    for (const auto& e : mapEntries_)
      entries.push_back({e.Stage, e.Position, [self](const CL_StageSelect_MapController::CMapChapterData& d, CL_StageSelect_MapChapterBtn*) {
                           if (CL_StageSelect_MainPage* page = self.Get()) page->MapChapterBtnClicked({d.ChapterStageData, d.Pos});
                         }});
    map->SetChapters(mapChapterId, entries);
  }
}

// Turns focusedChapter_, the id of a chapter, into the id of the map entry that leads to it,
// because the map finds its buttons by entry id. With no focus or no match the entry stays empty
// and is passed on like that.
void CL_StageSelect_MainPage::FocusMap() {
  CL_StageSelect_MapController* map = mapController.Get();
  if (!map) return;
  std::string entry;
  for (const auto& e : mapEntries_)
    if (!focusedChapter_.empty() && e.Stage && e.Stage->m_levelId.view() == focusedChapter_) entry = e.Stage->m_id;
  map->SetFocusChapter(entry);
  if (CL_StageSelect_ChapterBtn_ExploreAttachment* badge = ExploreAttachment.Get()) {
    // The badge takes its branch from the focused entry's button and is attached to it. Without a
    // button it is given null, and nothing here shows it.
    CL_StageSelect_MapChapterBtn* button = entry.empty() ? nullptr : map->GetMapChapterButton(entry);
    badge->SetBranchData(button ? button->BranchData() : nullptr);
    if (button) {
      button->SetAttachment(badge->transform());
      badge->Show(true, false);
    }
  }
}

// Two tests, both needed. With NORMAL chosen a SIDE_QUEST entry fails the first, while an ALL
// entry goes on to the second, which an unavailable entry can still pass through
// StageFilter_ClearStageCleared.
bool CL_StageSelect_MainPage::StageFilter(const CB_ChapterStageData& stage) {
  const EStageLevelName level = stageLevelName();
  if (stage.m_stageLevelName != level && stage.m_stageLevelName != EStageLevelName::ALL) return false;
  return stage.Available() || StageFilter_ClearStageCleared(stage);
}

void CL_StageSelect_MainPage::OnStageSelected(ListItem*, ListItemModel* model) {
  if (!model || !model->ChapterStageData()) return;
  const CB_ChapterStageData& stage = *model->ChapterStageData();
  // Done before any navigation, while back() is still the address the choice was made on, so the
  // choice is kept with that address.
  if (auto* history = CLobbyManager::History(); history && !history->Urls.empty() && history->Urls.back().cson)
    history->Urls.back().cson->SetString("LastChapterStageId", stage.m_id);
  const std::string_view type = stage.m_type.view();
  if (type == CB_ChapterStageData::TYPE_CHAPTER) {
    // Without this key Go falls back on the stored difficulty when it gets these parameters again,
    // so a difficulty changed in the meantime is not undone.
    PageCson()->RemoveKey("StageLevel");
    auto cson = NavParam();
    cson->SetString("Chapter", std::string(stage.m_levelId.view()));
    GoToSubPage("Stage", cson);
  } else if (type == CB_ChapterStageData::TYPE_REGULAR) {
    auto cson = NavParam();
    cson->SetString("ChapterStageId", stage.m_id);
    GoToSubPage("StageDetail", cson);
  } else if (type == CB_ChapterStageData::TYPE_STORY) {
    EnterStory(stage);
  } else if (type == CB_ChapterStageData::TYPE_CINEMATIC) {
    EnterCinematic(stage);
  }
}

// Leaves an open Stage address first, so that going from chapter to chapter does not pile such
// addresses up in the history.
void CL_StageSelect_MainPage::gotoStageList(const std::string& chapterId, EStageLevelName level) {
  BackOutOf("Stage");
  PageCson()->RemoveKey("StageLevel");
  auto cson = NavParam();
  cson->SetString("Chapter", chapterId);
  cson->SetString("StageLevel", enumnames::Text(level));
  GoToSubPage("Stage", cson);
}

void CL_StageSelect_MainPage::MapChapterBtnClicked(const CMapChapterData& entry) {
  if (!entry.Stage) return;
  // gotoStageList backs out of Stage only; a press on the map has to leave an open chapter list as
  // well.
  BackOutOf("Chapter");
  gotoStageList(std::string(entry.Stage->m_levelId.view()), stageLevelName());
}

void CL_StageSelect_MainPage::OpenChapterList() {
  auto cson = NavParam();
  // The id is the map chapter's own, which makes Go list the map's chapters and keep the general
  // title.
  cson->SetString("Chapter", MapChapterId());
  GoToSubPage("Chapter", cson);
}

void CL_StageSelect_MainPage::StepChapter(int32_t direction) {
  auto map = MapChapterData();
  if (!map || map->m_stage.empty()) return;
  std::vector<std::shared_ptr<CB_ChapterStageData>> entries(map->m_stage.begin(), map->m_stage.end());
  const int32_t n = static_cast<int32_t>(entries.size());
  // Stays at the first entry when the address's chapter is not on this map; if several entries
  // lead to it, the last one counts.
  int32_t at = 0;
  for (int32_t i = 0; i < n; ++i)
    if (entries[static_cast<size_t>(i)] && entries[static_cast<size_t>(i)]->m_levelId.view() == _param.Chapter) at = i;
  std::shared_ptr<CB_ChapterStageData> found;
  // Three rounds at most; then the first entry.
  for (int32_t step = 1; step <= 3 * n && !found; ++step) {
    // Adding n keeps the index from going negative, as % takes the sign of its left side. With n =
    // 4, at = 0 and direction -1, step 1 gives (-1 + 4) % 4 = 3, the last entry.
    const int32_t i = ((at + direction * step) % n + n) % n;
    // Step n comes back to the starting entry, so if that is the only available one it is opened
    // again.
    if (entries[static_cast<size_t>(i)] && entries[static_cast<size_t>(i)]->Available()) found = entries[static_cast<size_t>(i)];
  }
  if (!found) found = entries.front();
  if (found) gotoStageList(std::string(found->m_levelId.view()), stageLevelName());
}

void CL_StageSelect_MainPage::OnLevelNameChanged(EStageLevelName level) {
  const EStageLevelName old = stageLevelName();
  if (level == old) return;  // the ring's first setting, or a difficulty already shown
  // Only a change to or from SIDE_QUEST swaps the map: NORMAL to SIDE_QUEST compares false with
  // true, while two story difficulties compare false with false.
  const bool mapChanges = (old == EStageLevelName::SIDE_QUEST) != (level == EStageLevelName::SIDE_QUEST);
  stageLevelName(level);
  _param.StageLevel = enumnames::Text(level);
  // Go prefers the address's difficulty to the stored one, so an old value left here would win
  // over the new choice.
  PageCson()->SetString("StageLevel", enumnames::Text(level));
  if (CL_StageSelect_StagePanel_TitlePanel* panel = titlePanel.Get()) panel->SetLevelName(level);
  if (mapChanges) {
    // The open chapter belongs to the old map, so the addresses that name it are left before the
    // map changes.
    BackOutOf("Stage");
    BackOutOf("Chapter");
    // While the address is still under Main the map is swapped in place; otherwise the change goes
    // through a new address.
    if (CurrentUrlHas("Main")) {
      SetMap(MapChapterId());
      focusedChapter_.clear();
      FocusMap();
    } else {
      GoToSubPage("", CSON::FromObject(_param));
    }
  } else if (state_ == EState::Stage) {
    // Within one map an open stage list is refilled by entering Stage again, as its filter depends
    // on the difficulty. The other states get only the title set above.
    EnterState(EState::Stage, true, _param.Chapter);
  }
}
