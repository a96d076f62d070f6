/*
 * Turns an address into either a list of chapters or the stage sub page. SetUp loads the chapters,
 * and Go reads the type and region filters, then builds the list or passes the remaining address
 * to the stage page. A change on the difficulty switcher can rebuild the same list with another
 * type. A chosen chapter comes back through OnChapterSelected, which opens the stage sub page with
 * its id and the current difficulty.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterSelectPage.h"

#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"

#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "lobby/CUI_URL.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StagePanel_ChapterSelectPage);

CL_StageSelect_StagePanel_ChapterSelectPage::ChapterList CL_StageSelect_StagePanel_ChapterSelectPage::ListedChapters(
    const ChapterList& all, const std::string& type, const std::string& region) {
  ChapterList listed;
  // The test compares before it decrements: three chapters give 2, 1, 0 in the body, an empty list
  // gives no pass, and the unsigned index never wraps inside the loop.
  for (size_t i = all.size(); i-- > 0;) {
    const auto& chapter = all[i];
    if (!chapter || chapter->m_type.view() != type || !chapter->Available()) continue;
    // An empty region filters nothing. Otherwise a chapter without parameters or without a Region
    // is left out, because the "" default cannot equal a non-empty region.
    if (!region.empty() && (!chapter->m_param() || chapter->m_param()->GetString("Region", "") != region)) continue;
    listed.push_back(chapter);
  }
  return listed;
}

std::string CL_StageSelect_StagePanel_ChapterSelectPage::ChapterTypeFor(EStageLevelName level) {
  return level == EStageLevelName::SIDE_QUEST ? CB_ChapterData::TYPE_SIDE_QUEST : CB_ChapterData::TYPE_REGULAR;
}

engine::IEnumerator CL_StageSelect_StagePanel_ChapterSelectPage::SetUp() {
  chapters = CDatabase::Chapter().GetAllData();
  if (CL_StageSelect_StagePanel_StageSelectPage* stage = stagePage.Get()) {
    engine::IEnumerator stageSetUp = stage->SetUp();
    co_yield stageSetUp;
  }
}

void CL_StageSelect_StagePanel_ChapterSelectPage::Go(const std::string& parent, const std::string& url,
                                                     std::shared_ptr<CSON> cson) {
  // The lines below both read and write cson, so a null one becomes an empty object first.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  // Reset before reading, so a value this address leaves out falls back to its default and not to
  // that of the previous Go.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  typeFilter = _param.ChapterType;
  cson->SetString("ChapterType", typeFilter);
  cson->SetString("StageLevel", stageLevel);
  regionFilter = _param.RegionFilter;
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  if (first == CL_StageSelect_StagePanel_StageSelectPage::URL) {
    // This has to come before the stage page's Go: Show also hides the stage page and would close
    // it again if called afterwards.
    Show(false, _param.Animated);
    CL_StageSelect_StagePanel_StageSelectPage* stage = stagePage.Get();
    if (!stage) {
      CLog::Warn("[CL_StageSelect_StagePanel_ChapterSelectPage] no stage page to open");
      return;
    }
    // The parent grows by the part just consumed and only the rest is passed on, so the stage page
    // reads an address relative to itself.
    stage->Go(CUI_URL::CombineUrl(parent, std::string(first)), std::string(rest), cson);
    return;
  }
  // Repeated here although Start does it too, so that a switcher assigned since then is heard.
  ListenToSwitcher();
  if (CL_StageSelect_MainPage_Overlay* switcher = levelNameSwitcher.Get()) switcher->SetSwitcherActive(true);
  Show(true, _param.Animated);
  BuildChapterList();
}

void CL_StageSelect_StagePanel_ChapterSelectPage::Show(bool show, bool animated) {
  if (show) gameObject()->SetActive(true);
  if (CL_StageSelect_ChapterList* list = chapterList.Get()) list->Show(show, animated);
  // Event chapters hide the switcher even while the list shows, so typeFilter must be set before
  // Show is called.
  if (CL_StageSelect_MainPage_Overlay* switcher = levelNameSwitcher.Get())
    switcher->SetSwitcherActive(show && typeFilter != CB_ChapterData::TYPE_EVENT);
  if (CL_StageSelect_StagePanel_TitlePanel* title = titlePanel.Get()) {
    title->SetButtonActive(false);
    title->SetChapterText("", CLocalizationManager::GetString("Lobby.StageSelect.DefaultChapterName"));
    if (show) title->Show(true, animated);
  }
  if (CL_StageSelect_StagePanel_StageSelectPage* stage = stagePage.Get()) stage->Show(false, animated);
}

void CL_StageSelect_StagePanel_ChapterSelectPage::BuildChapterList() {
  if (CL_StageSelect_MapController* map = mapController.Get()) map->SetFocusChapter("");
  // Kept before the list widget is looked up, so ShownChapters is right even where the layout has
  // no list.
  shown_ = ListedChapters(chapters, typeFilter, regionFilter);
  PageCson()->SetString("StageLevel", stageLevel);
  CL_StageSelect_ChapterList* list = chapterList.Get();
  if (!list) return;
  engine::Ref<CL_StageSelect_StagePanel_ChapterSelectPage> self(this);
  list->SetChapter(shown_, [self](const std::shared_ptr<CB_ChapterData>& c) {
    if (auto* page = self.Get()) page->OnChapterSelected(c);
  });
}

void CL_StageSelect_StagePanel_ChapterSelectPage::OnChapterSelected(const std::shared_ptr<CB_ChapterData>& chapter) {
  if (!chapter) return;
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("Chapter", chapter->m_id);
  cson->SetString("StageLevel", stageLevel);
  GoToSubPage(CL_StageSelect_StagePanel_StageSelectPage::URL, cson);
}

void CL_StageSelect_StagePanel_ChapterSelectPage::OnStageLevelChanged(EStageLevelName level) {
  // A level without a name leaves the previous text in place, while the type filter still follows
  // the level.
  if (const std::optional<std::string_view> name = enumnames::NameOf(level)) stageLevel = std::string(*name);
  typeFilter = ChapterTypeFor(level);
  // Rebuilds only while the address ends in "Chapter", as "Lobby/Older/Chapter" does; otherwise
  // just the fields change.
  if (CUI_URL::CombineUrl(ParentUrl(), Url()).ends_with(URL)) BuildChapterList();
}

void CL_StageSelect_StagePanel_ChapterSelectPage::Start() { ListenToSwitcher(); }

void CL_StageSelect_StagePanel_ChapterSelectPage::OnDestroy() { switcher_.Release(); }

void CL_StageSelect_StagePanel_ChapterSelectPage::ListenToSwitcher() {
  engine::Ref<CL_StageSelect_StagePanel_ChapterSelectPage> self(this);
  switcher_.Follow(levelNameSwitcher.Get(), [self](EStageLevelName level) {
    if (auto* page = self.Get()) page->OnStageLevelChanged(level);
  });
}
