#include "lobby/stages/CL_StageSelectPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "data/CLocalizationManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "lobby/stages/CL_StageSelect_MapController.h"
#include "lobby/stages/CL_StageSelect_StagePanel_TitlePanel.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Text.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"

namespace {

using StageSelectPageTest = stage_testing::StageSelectFixture;

TEST_F(StageSelectPageTest, MainPageListsOpenChaptersAndAChaptersStagesNewestFirst) {
  GoAndSettle("Lobby/StageSelect/Main/Chapter", Param({{"Chapter", "_Chapter_Main"}}));
  ASSERT_NE(Page(), nullptr);
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(Main()->ParentUrl(), "Lobby/StageSelect/Main");
  EXPECT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Chapter);
  EXPECT_EQ(Main()->stageLevelName(), EStageLevelName::NORMAL);
  // Only the first chapter is open on a fresh account.
  EXPECT_EQ(ListedStages(), (std::vector<std::string>{"_Chapter_1"}));
  EXPECT_EQ(Main()->MapEntries().size(), 1u);
  EXPECT_TRUE(Page()->StageListManager->BlockerEnabled());
  EXPECT_FLOAT_EQ(Page()->StageListTopPadding(), 187.0f);
  // The map's own list focuses no island; one chapter's list brings its island beside the list.
  EXPECT_EQ(Main()->FocusedChapter(), "");
  GoAndSettle("Lobby/StageSelect/Main/Chapter", Param({{"Chapter", "_Chapter_1"}}));
  EXPECT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Chapter);
  EXPECT_EQ(Main()->FocusedChapter(), "_Chapter_1");

  // The chapter's open stage and the next one whose prerequisite is open, the later on top.
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  EXPECT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Stage);
  EXPECT_EQ(ListedStages(), (std::vector<std::string>{"_Stage_C1S2", "_Stage_C1S1"}));
  EXPECT_EQ(Main()->FocusedChapter(), "_Chapter_1");
  // The entries are on the screen with their stages' numbers and names.
  CL_StageSelect_StageList_List* view = Page()->StageListManager->CurrentActiveStageList()->StageList.Get();
  ASSERT_EQ(view->VisibleSlot().size(), 2u);
  auto* top = view->TryGetViewItem(0);
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->gameObject()->activeInHierarchy());
  EXPECT_EQ(top->StageNumber->text(), "1-2");
  EXPECT_EQ(top->TutorialRefId(), "StageSelectButtons-_Stage_C1S2");
  EXPECT_FALSE(top->Battle_StageName->text().empty());
  // Three lists at most, whatever was opened before.
  EXPECT_LE(Page()->StageListManager->CreatedCount(), 3);
}

// The title bar reads the chapter's number just before its name, on one line ("1  The Saltwind
// Coast"), not a lone figure standing off by the difficulty's ribbon.
TEST_F(StageSelectPageTest, TheTitleBarReadsTheChaptersNumberJustBeforeItsName) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  StepFrames(10);
  ASSERT_TRUE(Main() && Main()->titlePanel);
  CL_StageSelect_StagePanel_TitlePanel* bar = Main()->titlePanel.Get();
  engine::Text* number = bar->chapterNumber.Get();
  engine::Text* name = bar->chapterName.Get();
  ASSERT_TRUE(number && name);
  EXPECT_EQ(number->text(), "1");
  EXPECT_EQ(name->text(), CLocalizationManager::GetString({"Stage", "_Chapter_1", "Name"}));
  engine::Canvas::ForceUpdateCanvases();
  // Where a text's glyphs stand across the canvas, and the middle of their height.
  struct Span {
    float left = 1e9f, right = -1e9f, middle = 0.0f;
  };
  auto spanOf = [](engine::Text* t) {
    auto* rt = dynamic_cast<engine::RectTransform*>(t->transform());
    const engine::Rect r = engine::CanvasLayout::CanvasRectOf(rt);
    const float ppu = t->pixelsPerUnit();
    const float px = r.x + r.width * rt->pivot().x, py = r.y + r.height * rt->pivot().y;
    Span s;
    float top = -1e9f, bottom = 1e9f;
    for (const engine::GlyphQuad& q : t->cachedTextGenerator().quads()) {
      s.left = std::min(s.left, px + q[0].x / ppu);
      s.right = std::max(s.right, px + q[1].x / ppu);
      top = std::max(top, py + q[0].y / ppu);
      bottom = std::min(bottom, py + q[3].y / ppu);
    }
    s.middle = (top + bottom) / 2;
    return s;
  };
  const Span n = spanOf(number), m = spanOf(name);
  const float em = static_cast<float>(number->fontSize());
  EXPECT_LT(n.right, m.left) << "the number comes first";
  EXPECT_LT(m.left - n.right, em) << "and the name just after it";
  EXPECT_NEAR(n.middle, m.middle, 0.25f * em) << "on the same line";
}

TEST_F(StageSelectPageTest, PressingABattleRemembersItAndOpensTheStageDetail) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  ASSERT_NE(Main(), nullptr);
  CL_StageSelect_StageList* list = Page()->StageListManager->CurrentActiveStageList();
  ASSERT_NE(list, nullptr);
  auto model = std::static_pointer_cast<CL_StageSelect_StageList_ListItemModel>(list->StageList->ItemModelsBase().back());
  ASSERT_EQ(model->ChapterStageData()->m_id, "_Stage_C1S1");
  auto stageEntry = History().CurrentUrl();
  model->BtnCallback(nullptr, model.get());
  EXPECT_EQ(stageEntry.cson->GetString("LastChapterStageId", ""), "_Stage_C1S1");
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/StageDetail");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("ChapterStageId", ""), "_Stage_C1S1");
  EXPECT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::SubPage);
}

TEST_F(StageSelectPageTest, TheEventPassButtonStepsAsideWhileTheStageDetailIsOpen) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  ASSERT_NE(Page()->EventPassBtn.Get(), nullptr);
  auto shown = [&] { return Page()->EventPassBtn->gameObject()->activeInHierarchy(); };
  ASSERT_TRUE(shown()) << "the sample opens the event pass to a new player";
  GoAndSettle("Lobby/StageSelect/Main/StageDetail", Param({{"ChapterStageId", "_Stage_C1S1"}}));
  ASSERT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::SubPage);
  EXPECT_FALSE(shown()) << "the button would lie over the detail's corner";
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  EXPECT_TRUE(shown());
}

TEST_F(StageSelectPageTest, TheBottomMenusAddressOpensTheMap) {
  GoAndSettle("Lobby/StageSelect");
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main");
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Main);
  EXPECT_TRUE(Main()->gameObject()->activeInHierarchy());
}

TEST_F(StageSelectPageTest, AChapterWithoutASubPageOfItsOwnIsShownUnderMain) {
  GoAndSettle("Lobby/StageSelect/_Chapter_1");
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/_Chapter_1");
  for (const auto& entry : History().Urls) EXPECT_NE(entry.url, "Lobby/StageSelect/_Chapter_1");
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Main);
  // A second routing under the loaded sub page loads nothing and routes at once.
  CUI_URL::Go("Lobby/StageSelect/Main/Chapter", Param({{"Chapter", "_Chapter_Main"}}));
  StepFrames(2);
  EXPECT_EQ(Main()->State(), CL_StageSelect_MainPage::EState::Chapter);
}

TEST_F(StageSelectPageTest, StageListsAreReusedLeastRecentlyUsedFirst) {
  GoAndSettle("Lobby/StageSelect/Main");
  CL_StageSelectPage_StageListManager* lists = Page()->StageListManager.Get();
  ASSERT_NE(lists, nullptr);
  CL_StageSelect_StageList* a = lists->GetStageList("A");
  lists->GetStageList("B");
  lists->GetStageList("C");
  CL_StageSelect_StageList* d = lists->GetStageList("D");
  EXPECT_EQ(lists->CreatedCount(), 3);
  EXPECT_EQ(d, a);
  EXPECT_EQ(d->StageListName, "D");
  lists->GetStageList("B");
  EXPECT_EQ(lists->CreatedCount(), 3);
  EXPECT_EQ(lists->CurrentActiveStageList()->StageListName, "B");

  Page()->StageListTopPadding(187.0f);
  EXPECT_FLOAT_EQ(lists->rectTransform->sizeDelta().y, -187.0f);
  EXPECT_FLOAT_EQ(lists->rectTransform->anchoredPosition().y, -93.5f);
  Page()->StageListRightPadding(77.0f);
  EXPECT_FLOAT_EQ(lists->rectTransform->anchoredPosition().x, -77.0f);
  EXPECT_FLOAT_EQ(Page()->StageListRightPadding(), 77.0f);
}

TEST_F(StageSelectPageTest, MapMusicFadesAndSnapsToItsTarget) {
  GoAndSettle("Lobby/StageSelect/Main");
  CL_StageSelectPage* page = Page();
  page->SetMapBGMVolume(0.0f, false);
  page->SetMapBGMVolume(1.0f, true);
  EXPECT_FLOAT_EQ(page->BGMAudioSource.volume, 0.0f);
  float last = 0.0f;
  for (int i = 0; i < 200 && page->BGMAudioSource.volume != 1.0f; ++i) {
    Step();
    EXPECT_GE(page->BGMAudioSource.volume, last);
    last = page->BGMAudioSource.volume;
  }
  EXPECT_EQ(page->BGMAudioSource.volume, 1.0f);
}

// The title bar's reel shows the ribbon of the shown difficulty, loaded by its name, with the
// difficulty's name in words on it; a later difficulty replaces both.
TEST_F(StageSelectPageTest, TheTitleBarsReelShowsTheRibbonOfTheDifficultyWithItsName) {
  struct Case {
    const char* level;
    const char* sprite;
    const char* textKey;  // of the difficulty's name
  } cases[] = {{"HARD", "StageTitle_HARD", "Hard"},
               {"NORMAL", "StageTitle_NORMAL", "Normal"},
               {"LUNATIC", "StageTitle_LUNATIC", "Lunatic"},
               {"SIDE_QUEST", "StageTitle_SIDE_QUEST", "SideQuest"}};
  // The ribbons of the sample content, read as the client reads its assets.
  for (const Case& c : cases)
    stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", c.sprite, engine::AssetKind::Sprite, ".sprite.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GoAndSettle("Lobby/StageSelect/Main", Param({{"StageLevel", c.level}}));
    StepFrames(10);
    CL_StageSelect_MainPage* main = Main();
    ASSERT_TRUE(main && main->titlePanel);
    CL_StageSelect_StagePanel_TitlePanel* bar = main->titlePanel.Get();
    EXPECT_EQ(bar->ReelSprite(), c.sprite);
    ASSERT_TRUE(bar->Reel && bar->ReelLabel) << "the template gives the reel its picture and its words";
    ASSERT_NE(bar->Reel->sprite(), nullptr) << "the sample holds the ribbon";
    EXPECT_EQ(bar->Reel->sprite()->texture->width(), 128);
    EXPECT_FLOAT_EQ(bar->Reel->color().a, 1.0f);
    EXPECT_EQ(bar->ReelLabel->text(), CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "StageSelect", c.textKey}));
    EXPECT_FALSE(bar->ReelLabel->text().empty());
  }
  // While the next ribbon loads, the one before does not stand under the new name.
  CL_StageSelect_StagePanel_TitlePanel* bar = Main()->titlePanel.Get();
  bar->SetLevelName(EStageLevelName::HARD);
  EXPECT_TRUE(bar->Reel->color().a == 0.0f || bar->Reel->sprite()->name == "StageTitle_HARD");
  StepFrames(60);
  EXPECT_EQ(bar->ReelSprite(), "StageTitle_HARD");
  EXPECT_EQ(bar->Reel->sprite()->name, "StageTitle_HARD");
  EXPECT_FLOAT_EQ(bar->Reel->color().a, 1.0f);
}

// The map's texts stand in the middle of what holds them: the bar's title while no chapter is
// open, a chapter plate's number and name, and the chapter list button in the screen's foot.
TEST_F(StageSelectPageTest, TheMapsTitleChapterPlatesAndChapterButtonStandInTheirMiddle) {
  GoAndSettle("Lobby/StageSelect/Main");
  StepFrames(30);
  CL_StageSelect_MainPage* main = Main();
  ASSERT_TRUE(main && main->titlePanel && main->chapterBtn && main->mapController);
  CL_StageSelect_StagePanel_TitlePanel* bar = main->titlePanel.Get();
  ASSERT_TRUE(bar->chapterName && bar->chapterNumber);
  ASSERT_FALSE(bar->chapterName->text().empty());
  const engine::Rect barRect = stage_testing::ElementRect(bar->gameObject());
  const engine::Rect title = stage_testing::GlyphBox(bar->chapterName.Get());
  ASSERT_GT(title.width, 0.0f) << "the title is laid out";
  ASSERT_GT(barRect.width, 0.0f);
  const float middle = barRect.x + barRect.width / 2.0f;
  EXPECT_NEAR(title.x + title.width / 2.0f, middle, 0.02f * barRect.width) << "the title stands in the bar's middle";
  EXPECT_NEAR(title.y + title.height / 2.0f, barRect.y + barRect.height / 2.0f, 0.25f * barRect.height);
  // The chapter list button stands in the middle of the screen's width.
  const engine::Rect button = stage_testing::ElementRect(main->chapterBtn->gameObject());
  EXPECT_NEAR(button.x + button.width / 2.0f, middle, 2.0f);

  const CL_StageSelect_MapChapterBtn* plate = nullptr;
  for (const auto& b : main->mapController->ChapterBtns)
    if (b && b->MapChapterData() && b->gameObject()->activeInHierarchy()) plate = b.Get();
  ASSERT_NE(plate, nullptr) << "the open chapter has its plate";
  const engine::Rect plateRect = stage_testing::ElementRect(plate->gameObject());
  ASSERT_GT(plateRect.width, 0.0f);
  for (const auto* texts : {&plate->chapterNumbers, &plate->chapterNames})
    for (const auto& t : *texts) {
      if (!t || t->text().empty()) continue;
      SCOPED_TRACE(t->text());
      const engine::Rect glyphs = stage_testing::GlyphBox(t.Get());
      ASSERT_GT(glyphs.width, 0.0f);
      EXPECT_NEAR(glyphs.x + glyphs.width / 2.0f, plateRect.x + plateRect.width / 2.0f, 0.05f * plateRect.width)
          << "the plate's text stands in its middle";
      EXPECT_GE(glyphs.y, plateRect.y - 2.0f);
      EXPECT_LE(glyphs.y + glyphs.height, plateRect.y + plateRect.height + 2.0f);
    }
}

TEST_F(StageSelectPageTest, TheMapPageFadesItsChapterButtonAndPlaysItsHideBeforeItIsSwitchedOff) {
  GoAndSettle("Lobby/StageSelect/Main");
  CL_StageSelect_MainPage* main = Main();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->Transistion && main->chapterBtnTransistion) << "the template gives the page its transitions";
  auto* pageGroup = main->gameObject()->GetComponent<engine::CanvasGroup>();
  auto* buttonGroup = main->chapterBtn->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(pageGroup && buttonGroup);
  ASSERT_TRUE(main->titlePanel && main->titlePanel->Transition);
  auto* barGroup = main->titlePanel->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(barGroup, nullptr);
  StepFrames(30);
  EXPECT_FLOAT_EQ(barGroup->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(pageGroup->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(buttonGroup->alpha(), 1.0f);
  EXPECT_TRUE(buttonGroup->blocksRaycasts());

  // Inside the chapters the list button fades away and takes no press.
  GoAndSettle("Lobby/StageSelect/Main/Chapter", Param({{"Chapter", "_Chapter_Main"}}));
  StepFrames(30);
  EXPECT_FLOAT_EQ(buttonGroup->alpha(), 0.0f);
  EXPECT_FALSE(buttonGroup->blocksRaycasts());

  // Hidden, the page stays on while it fades, and is switched off at the end.
  main->Show(false, true);
  StepFrames(3);
  EXPECT_TRUE(main->gameObject()->activeSelf()) << "switched off before its hide played";
  EXPECT_LT(pageGroup->alpha(), 1.0f);
  EXPECT_GT(pageGroup->alpha(), 0.0f);
  StepFrames(40);
  EXPECT_FALSE(main->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(barGroup->alpha(), 0.0f) << "the title bar faded with the page";
  EXPECT_FALSE(barGroup->blocksRaycasts());

  // Shown again while a hide plays, it stays on.
  main->Show(true, true);
  StepFrames(2);
  main->Show(false, true);
  StepFrames(3);
  main->Show(true, true);
  StepFrames(40);
  EXPECT_TRUE(main->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(pageGroup->alpha(), 1.0f);
}

// The stage map under the lobby's own shell: the bottom menu folds away, so the event button in
// the map's bottom corner takes a press; the map's music plays over a silent lobby music.
class StageSelectUnderTheShellTest : public stage_testing::StageSelectFixture {
 protected:
  void SetUp() override {
    lobby_testing::LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail", CLobbySceneBuilder::kShellTemplateId})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    stage_testing::WriteMapAssets(resources_.path());
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
  }
};

TEST_F(StageSelectUnderTheShellTest, TheEventButtonTakesAPressAndTheLobbyMusicIsSilent) {
  // The lobby's music, as the lobby scene plays it.
  engine::GameObject::Create("BGMControl")->AddComponent<CB_BGMControl>();
  GoAndSettle("Lobby/StageSelect/Main");
  ASSERT_NE(Main(), nullptr);
  engine::Transform* button = Page()->transform()->Find("EventBtn");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->gameObject()->activeInHierarchy());
  std::vector<engine::RaycastResult> hits;
  engine::EventSystem::Raycast(engine::EventSystem::CenterOf(button->gameObject()), hits);
  ASSERT_FALSE(hits.empty());
  engine::GameObject* top = hits.front().gameObject.Get();
  EXPECT_TRUE(top == button->gameObject() || (top && top->transform()->IsChildOf(button)))
      << "the press lands on " << (top ? top->name() : std::string("nothing"));
  CB_BGMControl* bgm = CB_BGMControl::Instance();
  ASSERT_NE(bgm, nullptr);
  bgm->SetVolume(1.0f, false);
  // Into one of the map's own states, the lobby's music is silenced again.
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  EXPECT_FLOAT_EQ(bgm->ToVolume, 0.0f);
}

TEST_F(StageSelectPageTest, UnlockFilterFollowsTheFirstKnownClearCondition) {
  CDatabase::Chapter().GetAllData();
  auto stage = [](const char* id) { return CDatabase::Chapter().GetChapterStageData(id); };
  // C1S2 needs C1S1, which is open; C1S3 needs C1S2, which is not.
  EXPECT_TRUE(IL_StageSelect_SubPageBase::StageFilter_ClearStageCleared(*stage("_Stage_C1S2")));
  EXPECT_FALSE(IL_StageSelect_SubPageBase::StageFilter_ClearStageCleared(*stage("_Stage_C1S3")));
  // No "Clear" condition at all.
  EXPECT_FALSE(IL_StageSelect_SubPageBase::StageFilter_ClearStageCleared(*stage("_Stage_C1S1")));
}

TEST(StageListBannerTest, ARunningEventsPeriodIsWrittenInTheServersZoneWithTheYearOnItsStartOnly) {
  using Banner = CL_StageSelect_StageList_ChapterBanner;
  const CGameServer::TimeZone zone("Asia/Shanghai", std::chrono::minutes(480));
  auto utc = [](int y, unsigned m, unsigned d, int h, int min) {
    return CGameServer::Instant(std::chrono::sys_days(std::chrono::year(y) / m / d).time_since_epoch() +
                                std::chrono::hours(h) + std::chrono::minutes(min));
  };
  struct Case {
    CGameServer::Instant start, end;
    const char* text;
  } cases[] = {
      // The zone's evening of the last day of a year already falls in the next one.
      {utc(2026, 12, 23, 20, 0), utc(2027, 1, 6, 19, 59), "活动时间:2026年12/24 04:00~1/7 03:59为止"},
      {utc(2026, 12, 31, 16, 5), utc(2026, 12, 31, 23, 30), "活动时间:2027年1/1 00:05~1/1 07:30为止"},
  };
  for (const Case& c : cases) EXPECT_EQ(Banner::EventPeriodText(c.start, c.end, zone), c.text);
}

}  // namespace

namespace {

using StageListLookTest = stage_testing::StageSelectFixture;

// A battle entry draws its plate, band, number tab, locked look and boss tags in the pictures of
// its chapter's kind and its difficulty, its crowns as the earned and unearned crown sprites, and
// greys while it is held down.
TEST_F(StageListLookTest, ABattleEntryTakesItsKindsAndDifficultysPicturesAndGreysWhileHeld) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  ASSERT_NE(Main(), nullptr);
  CL_StageSelect_StageList_List* view = Page()->StageListManager->CurrentActiveStageList()->StageList.Get();
  auto* top = view->TryGetViewItem(0);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->Battle_Star.size(), 3u);
  for (const auto& star : top->Battle_Star) EXPECT_EQ(star->GetSpriteName(), "UI_StageSelection_Sprite03_0");
  struct Part {
    const engine::Ref<IUI_AtlasSpriteAssigner_Single>& assigner;
    const char* sprite;
  };
  for (const Part& p : {Part{top->Battle_Base1, "StageList_Regular_NORMAL_Base1"}, Part{top->Battle_Base2, "StageList_Regular_NORMAL_Base2"},
                        Part{top->Battle_Base3, "StageList_Regular_NORMAL_Base3"},
                        Part{top->Battle_LockedHover, "StageList_Regular_NORMAL_Locked"},
                        Part{top->Battle_BossTag1, "StageList_Regular_BossTag1"}, Part{top->Battle_BossTag3, "StageList_Regular_BossTag3"}}) {
    ASSERT_TRUE(p.assigner) << p.sprite;
    EXPECT_EQ(p.assigner->GetSpriteName(), p.sprite);
  }

  ASSERT_FALSE(top->ButtonPressGrahpics.empty());
  engine::Graphic* plate = top->ButtonPressGrahpics.front().Get();
  top->Button->OnDown.Invoke(top->Button.Get());
  StepSeconds(0.25);
  EXPECT_NEAR(plate->color().r, 0.5f, 1e-3f);
  EXPECT_NEAR(plate->color().a, 1.0f, 1e-3f);
  top->Button->OnUp.Invoke(top->Button.Get());
  StepSeconds(0.1);
  EXPECT_GT(plate->color().r, 0.55f) << "on its way back";
  StepSeconds(0.15);
  EXPECT_NEAR(plate->color().r, 1.0f, 1e-3f);
}

// The banner asks for the chapter's "Banner" picture in the player's language and waits for it
// faded out; a chapter without one keeps the banner's own colour, and the period line shows only
// over a banner picture.
TEST_F(StageListLookTest, TheBannerAsksForItsChaptersPictureAndShowsThePeriodOnlyOverOne) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  CL_StageSelect_StageList_ChapterBanner* banner = Page()->StageListManager->CurrentActiveStageList()->ChapterBanner.Get();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->BannerId(), "StageBanner_Chapter1_en") << "the sample's first chapter has its picture";

  // The tables are loaded afresh for every test, so the chapter's parameters may be changed here.
  auto chapter = CDatabase::Chapter().GetData("_Chapter_1");
  ASSERT_TRUE(chapter);
  chapter->m_param()->RemoveKey("Banner");
  banner->SetUp(chapter, true);
  EXPECT_EQ(banner->BannerId(), "");
  EXPECT_FLOAT_EQ(banner->Banner->color().a, 1.0f);
  chapter->m_param()->SetString("Banner", "banner_chapter_{0}");
  chapter->m_param()->SetString("StageList_DateLzId", "_Chapter_1");
  banner->SetUp(chapter, true);
  EXPECT_EQ(banner->BannerId(), "banner_chapter_en");
  EXPECT_FLOAT_EQ(banner->Banner->color().a, 0.0f) << "faded out until the picture comes";
  EXPECT_FALSE(banner->ChapterDate->gameObject()->activeSelf()) << "no picture yet, no period";
}

}  // namespace
