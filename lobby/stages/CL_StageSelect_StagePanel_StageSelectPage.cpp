/*
 * Holds a current chapter and a difficulty and turns the pair into the rows of a stage list. SetUp
 * fetches the chapters, so it has to run before Go can find one by id. Go reads chapter and
 * difficulty from the address, then either hides its own widgets and hands the address on to the
 * detail or exploration page, or builds the list here. The title bar's arrows and the difficulty
 * switcher each change one half of the pair and build again through BuildStageList, which also
 * brings the map, badge, title bar and page CSON in line.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_StageSelectPage.h"

#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "lobby/CUI_URL.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "lobby/stages/StageListRows.h"
#include "player/CPlayerInfo_CBranch.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StagePanel_StageSelectPage);

namespace {
// Whether an unlock condition of the stage with the key "Clear" names a known stage that is open.
bool StagePanelClearNamesAnOpenStage(const CB_ChapterStageData& stage) {
  // One match is enough. A condition naming an unknown or closed stage does not end the search, as
  // a later one may still name an open stage.
  for (const auto& condition : stage.m_unlock) {
    if (!condition || !condition->ContainsKey("Clear")) continue;
    auto named = CDatabase::Chapter().GetChapterStageData(condition->GetString("Clear", ""));
    if (named && named->Available()) return true;
  }
  return false;
}

void StagePanelSetActive(const engine::Ref<CL_StageSelect_MainPage_Overlay>& switcher, bool active) {
  if (CL_StageSelect_MainPage_Overlay* s = switcher.Get()) s->SetSwitcherActive(active);
}
}  // namespace

void CL_StageSelect_StagePanel_StageSelectPage::Awake() {
  // The callbacks keep a Ref instead of the bare pointer and ask it at each press, so a press that
  // finds no page does nothing.
  engine::Ref<CL_StageSelect_StagePanel_StageSelectPage> self(this);
  if (CL_StageSelect_ChapterBtn_ExploreAttachment* badge = ExploreAttachment.Get())
    badge->OnPressed = [self](const std::shared_ptr<CBranchData>& branch) {
      if (auto* page = self.Get()) page->OnExploreAttachmentPressed(branch);
    };
  if (CL_StageSelect_StagePanel_TitlePanel* title = titlePanel.Get()) {
    title->PrevChapterCallback = [self] {
      if (auto* page = self.Get()) page->StepChapter(-1);
    };
    title->NextChapterCallback = [self] {
      if (auto* page = self.Get()) page->StepChapter(+1);
    };
  }
}

void CL_StageSelect_StagePanel_StageSelectPage::chapterIndex(int32_t index) {
  const auto count = static_cast<int32_t>(chapters.size());
  // Without chapters the remainder below would divide by zero.
  if (count == 0) {
    _chaptersIndex = 0;
    return;
  }
  // The remainder keeps the sign of the index, hence the added count. With 5 chapters, -1 gives
  // -1, then 4, then 4; 5 gives 0, then 5, then 0.
  _chaptersIndex = ((index % count) + count) % count;
}

std::string CL_StageSelect_StagePanel_StageSelectPage::chapterId() const {
  // The list can be replaced without the index moving, so the range is checked here, and a null
  // entry counts as no chapter.
  if (_chaptersIndex < 0 || static_cast<size_t>(_chaptersIndex) >= chapters.size() || !chapters[_chaptersIndex]) return {};
  return chapters[_chaptersIndex]->m_id;
}

void CL_StageSelect_StagePanel_StageSelectPage::chapterId(const std::string& id) {
  // The first chapter with the id wins, and null entries are passed over.
  for (size_t i = 0; i < chapters.size(); ++i)
    if (chapters[i] && chapters[i]->m_id == id) {
      _chaptersIndex = static_cast<int32_t>(i);
      return;
    }
  CLog::Warn("[CL_StageSelect_StagePanel_StageSelectPage] unknown chapter " + id);
}

// The running page is looked up at each call. Null means either no running page or an empty
// reference in it, so callers have to check.
CLobbyPageBase* CL_StageSelect_StagePanel_StageSelectPage::stageDetail() {
  CL_StageSelectPage* page = CL_StageSelectPage::Instance();
  return page ? page->StageDetail.Get() : nullptr;
}

CLobbyPageBase* CL_StageSelect_StagePanel_StageSelectPage::ExplorePage() {
  CL_StageSelectPage* page = CL_StageSelectPage::Instance();
  return page ? page->ExplorePage.Get() : nullptr;
}

EStageLevelName CL_StageSelect_StagePanel_StageSelectPage::StageLevelFromName(const std::string& name) {
  const std::optional<EStageLevelName> level = enumnames::Parse<EStageLevelName>(name);
  if (!level) return EStageLevelName::NONE;
  // A name that parses but is no difficulty to play, such as that of ALL, ends as NONE just like
  // an unknown name.
  switch (*level) {
    case EStageLevelName::NORMAL:
    case EStageLevelName::HARD:
    case EStageLevelName::LUNATIC:
    case EStageLevelName::SIDE_QUEST:
      return *level;
    default:
      return EStageLevelName::NONE;
  }
}

CL_StageSelect_StagePanel_StageSelectPage::StageList CL_StageSelect_StagePanel_StageSelectPage::ListedStages(
    const StageList& stages) {
  StageList listed;
  // The test comes before the decrement, so the unsigned index stops at 0 and an empty list is
  // never entered. With A open, B closed behind "Clear" A and C closed behind "Clear" B, C is left
  // out and the result is B, A.
  for (size_t i = stages.size(); i-- > 0;) {
    const auto& stage = stages[i];
    if (!stage) continue;
    if (i == 0 || stage->Available() || StagePanelClearNamesAnOpenStage(*stage)) listed.push_back(stage);
  }
  return listed;
}

CL_StageSelect_StagePanel_StageSelectPage::StageList CL_StageSelect_StagePanel_StageSelectPage::ListedStages(
    const CB_ChapterData& chapter, EStageLevelName level) {
  // Filtering comes first, so that position 0 in the other overload is the first stage of this
  // difficulty. For N1, N2, H1, H2 at HARD it gets H1, H2, and H1 is listed even when closed.
  StageList ofLevel;
  for (const auto& stage : chapter.m_stage)
    if (stage && (stage->m_stageLevelName == EStageLevelName::ALL || stage->m_stageLevelName == level))
      ofLevel.push_back(stage);
  return ListedStages(ofLevel);
}

bool CL_StageSelect_StagePanel_StageSelectPage::ArrowsStopAt(const CB_ChapterData& chapter, EStageLevelName level) {
  if (!chapter.Available()) return false;
  const std::string_view type = chapter.m_type.view();
  if (type == CB_ChapterData::TYPE_EVENT || type == "Live") return false;
  // Event and live chapters are already out. A type that is neither regular nor side quest passes
  // at every difficulty.
  if (level == EStageLevelName::SIDE_QUEST) return type != CB_ChapterData::TYPE_REGULAR;
  return type != CB_ChapterData::TYPE_SIDE_QUEST;
}

bool CL_StageSelect_StagePanel_StageSelectPage::StepChapter(int32_t direction) {
  const auto count = static_cast<int32_t>(chapters.size());
  // Kept apart because chapterIndex overwrites the member on each try, while the offsets count
  // from the starting point.
  const int32_t start = _chaptersIndex;
  // One full turn at most: with no chapter to stop at the arrows would otherwise turn for ever.
  for (int32_t step = 1; step <= count; ++step) {
    // With 4 chapters, start 3 and direction +1, the tries are 0, 1, 2 and 3. The last is the
    // start itself, so a lone fitting chapter is built again and counts as found.
    chapterIndex(start + direction * step);
    if (chapters[_chaptersIndex] && ArrowsStopAt(*chapters[_chaptersIndex], _stageLevel)) {
      BuildStageList();
      return true;
    }
  }
  chapterIndex(start);
  return false;
}

engine::IEnumerator CL_StageSelect_StagePanel_StageSelectPage::SetUp() {
  chapters = CDatabase::Chapter().GetAllData();
  if (CLobbyPageBase* detail = stageDetail()) {
    engine::IEnumerator detailSetUp = detail->SetUp();
    co_yield detailSetUp;
  }
}

void CL_StageSelect_StagePanel_StageSelectPage::Go(const std::string& parent, const std::string& url,
                                                   std::shared_ptr<CSON> cson) {
  // The lines below read through the pointer, so a missing CSON becomes an empty one.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  // Starting from defaults keeps a value of the last address, such as Animated, from carrying over
  // to one that lacks it.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  // The keys are checked because the defaults look like real values: without the check an address
  // lacking Chapter would jump to chapter "1" instead of keeping the current one. The same goes
  // for StageLevel and NORMAL.
  if (cson->ContainsKey("Chapter")) chapterId(_param.Chapter);
  if (cson->ContainsKey("StageLevel")) _stageLevel = StageLevelFromName(_param.StageLevel);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == "StageDetail" || first == "Explore") {
    if (CL_StageSelect_EventBtn* btn = EventBtn.Get()) btn->Show(false, _param.Animated);
    ShowWidgets(false, _param.Animated);
    if (CL_StageSelect_StagePanel_TitlePanel* title = titlePanel.Get()) {
      title->SetButtonActive(false);
      title->Show(false, _param.Animated);
    }
    CLobbyPageBase* target = first == "StageDetail" ? stageDetail() : ExplorePage();
    if (!target) {
      CLog::Warn("[CL_StageSelect_StagePanel_StageSelectPage] no page is loaded for " + std::string(first));
      return;
    }
    // The target's parent address is extended by its own name, and it receives only the part of
    // the address after that name.
    target->Go(CUI_URL::CombineUrl(parent, std::string(first)), std::string(rest), cson);
    return;
  }
  ListenToSwitcher();
  // ShowWidgets only ever switches the switcher off, so it is switched on here. BuildStageList
  // follows and may switch it off again for an event chapter.
  StagePanelSetActive(levelNameSwitcher, true);
  Show(true, _param.Animated);
  BuildStageList();
}

void CL_StageSelect_StagePanel_StageSelectPage::ShowWidgets(bool show, bool animated) {
  if (CUI_Transition* t = listTransition.Get()) t->Show(show, animated);
  if (CL_StageSelect_ChapterBtn_ExploreAttachment* badge = ExploreAttachment.Get()) badge->Show(show, animated);
  if (!show) StagePanelSetActive(levelNameSwitcher, false);
}

void CL_StageSelect_StagePanel_StageSelectPage::Show(bool show, bool animated) {
  if (show) gameObject()->SetActive(true);
  ShowWidgets(show, animated);
  // Both sub-pages are hidden whichever way show goes: they never stand beside the list, and they
  // leave together with this page.
  if (CLobbyPageBase* detail = stageDetail()) detail->Show(false, animated);
  if (CLobbyPageBase* explore = ExplorePage()) explore->Show(false, animated);
}

void CL_StageSelect_StagePanel_StageSelectPage::BuildStageList() {
  const std::string id = chapterId();
  // A non-empty id proves that the index is in range and the entry is not null, so indexing is
  // sound here.
  std::shared_ptr<CB_ChapterData> chapter = id.empty() ? nullptr : chapters[_chaptersIndex];
  if (!chapter) {
    CLog::Warn("[CL_StageSelect_StagePanel_StageSelectPage] no chapter to list");
    return;
  }
  CL_StageSelect_MapChapterBtn* button = nullptr;
  if (CL_StageSelect_MapController* map = mapController.Get()) {
    map->SetFocusChapter(id);
    button = map->GetMapChapterButton(id);
  }
  if (CL_StageSelect_ChapterBtn_ExploreAttachment* badge = ExploreAttachment.Get()) {
    // Without a map or a button for the chapter the badge stays where it was attached, but its
    // branch is still renewed below.
    if (button) button->SetAttachment(badge->transform());
    const std::string region = chapter->m_param() ? chapter->m_param()->GetString("Region", "") : std::string();
    badge->SetBranchData(region.empty() ? nullptr : CDatabase::Branch().GetByRegion(region));
  }
  // The arrows pass over event chapters, but an address can name one. Such a chapter is shown
  // without the arrows and the switcher.
  const bool event = chapter->m_type.view() == CB_ChapterData::TYPE_EVENT;
  StagePanelSetActive(levelNameSwitcher, !event);
  if (CL_StageSelect_StagePanel_TitlePanel* title = titlePanel.Get()) {
    title->SetButtonActive(!event);
    const CompositeFormat::Value args[] = {CompositeFormat::Value(chapter->ChapterNumber())};
    title->SetChapterText(
        CompositeFormat::FormatLenient(CLocalizationManager::GetString("Lobby.StageSelect.ChapterNumber"), args),
        chapter->ChapterName());
    // Go hides the bar for a sub-page, so building brings it back. Rebuilds by arrow or switcher
    // reuse Animated from the last address.
    title->Show(true, _param.Animated);
  }
  // The switcher can change the difficulty after Go has read it, so the page's CSON is updated. A
  // value without a name leaves the entry alone.
  if (const std::optional<std::string_view> name = enumnames::NameOf(_stageLevel))
    PageCson()->SetString("StageLevel", std::string(*name));
  shown_ = ListedStages(*chapter, _stageLevel);
  stagerows::SetRows(stageList.Get(), chapter, shown_, this);
}

void CL_StageSelect_StagePanel_StageSelectPage::OnStageSelected(const std::shared_ptr<CB_ChapterStageData>& stage) {
  stagerows::OpenStage(*this, stage);
}

void CL_StageSelect_StagePanel_StageSelectPage::OnExploreAttachmentPressed(const std::shared_ptr<CBranchData>& branch) {
  if (!branch) return;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const auto record = player && player->Branch() ? player->Branch()->GetBranchData(branch->Id.str()) : nullptr;
  // Level 0 with a level-up in progress does not count as unbuilt, so the lock text is not asked
  // for then.
  const bool unbuilt = !record || (record->Level() == 0 && !record->IsLevelUpInProgress());
  if (unbuilt)
    if (auto locked = branch->LevelLockedText(1)) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxOk(*locked);
      return;
    }
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("BranchId", branch->Id.str());
  GoToSubPage("Explore", cson);
}

void CL_StageSelect_StagePanel_StageSelectPage::OnStageLevelChanged(EStageLevelName level) {
  _stageLevel = level;
  // The difficulty is kept in any case, but the list is built only while the address ends at this
  // page. With a sub-page open, building would bring the title bar and switcher back over it.
  if (CUI_URL::CombineUrl(ParentUrl(), Url()).ends_with(URL)) BuildStageList();
}

// Go listens as well, but a difficulty may be chosen before any address arrives.
void CL_StageSelect_StagePanel_StageSelectPage::Start() { ListenToSwitcher(); }

void CL_StageSelect_StagePanel_StageSelectPage::OnDestroy() { switcher_.Release(); }

void CL_StageSelect_StagePanel_StageSelectPage::ListenToSwitcher() {
  engine::Ref<CL_StageSelect_StagePanel_StageSelectPage> self(this);
  switcher_.Follow(levelNameSwitcher.Get(), [self](EStageLevelName level) {
    if (auto* page = self.Get()) page->OnStageLevelChanged(level);
  });
}
