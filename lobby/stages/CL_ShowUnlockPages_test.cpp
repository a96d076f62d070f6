// The unlock announcements from the sample content's templates and texts: one page per kind,
// made once; their records; a tap that ends them and answers the caller; and the progress
// script's chapter unlock, which leads the campaign map from the old chapter to the new one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lobby/shell/LobbyShellTestSupport.h"
#include "core/app/CGlobalManager.h"
#include "engine/base/Debug.h"
#include "lobby/stages/CL_ShowChapterUnlockPage.h"
#include "lobby/stages/CL_ShowDiffUnlockPage.h"
#include "lobby/stages/CL_ShowExploreUnlockPage.h"
#include "lobby/stages/MapRenderer.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/presentations/QvScreenDarkenOverlayPrefabBase.h"

namespace {

using Look = QvChapterDifficultyUnlockedPrefab::Data::Difficulty;

// Shared ground for the page tests: the three page templates are written to the resources path
// before a test body runs, so a test that wants one missing has to remove it itself.
class UnlockPagesTest : public stage_testing::StageSelectFixture {
 protected:
  void SetUp() override {
    StageSelectFixture::SetUp();
    for (const char* id : {"_LobbyPrefab_ShowChapterUnlock", "_LobbyPrefab_ShowDiffUnlock", "_LobbyPrefab_ShowExploreUnlock"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
  }
  // Runs the creation coroutine to its end and returns whatever instance is alive then, which is
  // null when no page was made. A timeout is only recorded as a failure and does not stop the
  // test, so callers check the pointer before using it.
  template <class Page>
  Page* Create() {
    auto task = manager->StartCoroutine(Page::CreateInstance());
    EXPECT_TRUE(StepUntil([&] { return task.IsDone(); }));
    return Page::Instance();
  }
  // The cast drops any fraction of a frame and the extra frame makes up for it: 2.0 seconds steps
  // 121 frames, 0.3 seconds steps 19.
  void Seconds(float s) { StepFrames(static_cast<int>(s * 60.0f) + 1, 1.0f / 60.0f); }
  // Taps the darkened background of the announcement that waits for it, as the player closes it.
  static bool Tap(engine::GameObject* page) {
    // Clicks only the first layer found waiting and returns false when none is, so it can be
    // called on every step without knowing when the announcement becomes ready.
    for (auto* layer : page->GetComponentsInChildren<QvScreenDarkenOverlayPrefabBase>(true))
      if (layer->currentStat == QvScreenDarkenOverlayPrefabBase::CurrentStat::WaitingFadeout) {
        layer->fullScreenBottomClickableTintBlockImage->gameObject()->GetComponent<IUI_Button>()->SimulateClickOnce();
        return true;
      }
    return false;
  }
  void Own(const std::string& flag) { lobby_testing::OwnFlag(flag); }
};

TEST_F(UnlockPagesTest, EachPageIsMadeOnceAndAMissingTemplateMakesNone) {
  CL_ShowChapterUnlockPage* page = Create<CL_ShowChapterUnlockPage>();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->ChapterUnlock.Get(), nullptr);
  // The second run must hand back the same pointer, and the instance count rules out a duplicate
  // page beside it.
  EXPECT_EQ(Create<CL_ShowChapterUnlockPage>(), page);
  EXPECT_EQ(CL_ShowChapterUnlockPage::AllInstance().size(), 1u);

  // SetUp has already written this template, so the file is deleted and the cache cleared;
  // otherwise a copy loaded earlier could still satisfy the request.
  std::filesystem::remove(std::filesystem::path(resources_.path()) / "_LobbyPrefab_ShowDiffUnlock.asset");
  engine::Resources::ClearCache();
  engine::LogCapture log;
  // The chapter page from above is still alive here, so the null also shows that instances are
  // kept per page type.
  EXPECT_EQ(Create<CL_ShowDiffUnlockPage>(), nullptr);
  EXPECT_GT(log.Count(engine::LogType::Error, "_LobbyPrefab_ShowDiffUnlock"), 0u);
}

TEST_F(UnlockPagesTest, TheChapterAnnouncementShowsTheChaptersTextsWithoutCompanionsTheyDoNotOwnAndATapEndsIt) {
  CL_ShowChapterUnlockPage* page = Create<CL_ShowChapterUnlockPage>();
  ASSERT_NE(page, nullptr);
  int answered = 0;
  page->Play("_Chapter_2", [&] { ++answered; });
  // No frame is stepped between Play and these checks, so the texts and companion images have to
  // be set within the Play call itself.
  QvNewChapterUnlockedPrefab* p = page->ChapterUnlock.Get();
  EXPECT_EQ(p->locationIndexText->text(), "2");
  EXPECT_EQ(p->locationNameText->text(), "The Deepwood");
  // The sample player owns neither companion.
  EXPECT_FALSE(p->tamselImage->enabled());
  EXPECT_FALSE(p->carWithCorvaleImage->enabled());
  EXPECT_TRUE(p->carWithoutCorvaleImage->enabled());
  // Taps before the announcement has run its course do not close it.
  Seconds(2.0f);
  // The result is ignored; what counts is that answered is still 0 after another 61 frames.
  Tap(page->gameObject());
  Seconds(1.0f);
  EXPECT_EQ(answered, 0);
  // Taps on every step because the moment the layer starts waiting is not known. The counter must
  // be exactly 1, so a callback raised twice within one step would never satisfy the condition.
  ASSERT_TRUE(StepUntil([&] {
    Tap(page->gameObject());
    return answered == 1;
  }));
}

TEST_F(UnlockPagesTest, TheDifficultyLookIsNightmareOnlyForLunaticAndTheLocationShowsItsFullName) {
  const struct {
    EStageLevelName level;
    Look look;
  } cases[] = {{EStageLevelName::NORMAL, Look::Hard},
               {EStageLevelName::HARD, Look::Hard},
               {EStageLevelName::LUNATIC, Look::Nightmare},
               {EStageLevelName::SIDE_QUEST, Look::Hard}};
  // LookOf is static and depends on nothing but the level, so the table runs before any page
  // exists.
  for (const auto& c : cases) EXPECT_EQ(CL_ShowDiffUnlockPage::LookOf(c.level), c.look) << enumnames::Text(c.level);

  CL_ShowDiffUnlockPage* diff = Create<CL_ShowDiffUnlockPage>();
  ASSERT_NE(diff, nullptr);
  // Plays with an empty callback and is never tapped; only the record it was given is checked.
  diff->Play("_Chapter_1", EStageLevelName::LUNATIC, nullptr);
  EXPECT_EQ(diff->ChapterDifficultyUnlock->chapterSlotText->text(), "The Saltwind Coast");
  EXPECT_EQ(diff->ChapterDifficultyUnlock->_DataCache.difficulty, Look::Nightmare);

  CL_ShowExploreUnlockPage* explore = Create<CL_ShowExploreUnlockPage>();
  ASSERT_NE(explore, nullptr);
  bool answered = false;
  explore->Play("_Branch_01", [&] { answered = true; });
  EXPECT_EQ(explore->ExploreUnlock->locationNameText->text(), "The Coast Base of Saltmere");
  // A page that goes mid-play still answers its caller.
  engine::Object::DestroyImmediate(explore->gameObject());
  // No frame passes after the destruction, so the callback has to be raised during
  // DestroyImmediate. A caller waiting on it would otherwise hang when the page disappears.
  EXPECT_TRUE(answered);
}

// Opens the stage selection and lets it settle first, because the unlock sequence runs on the
// campaign map.
class ChapterUnlockTest : public UnlockPagesTest {
 protected:
  void SetUp() override {
    UnlockPagesTest::SetUp();
    GoAndSettle("Lobby/StageSelect/Main", Param({}));
  }
};

TEST_F(ChapterUnlockTest, TheMapLeadsFromTheOldChapterToTheNewOneAroundTheAnnouncement) {
  // Owning the five stages of chapter 1 is what opens chapter 2 for the start scan below.
  for (const char* s : {"_Stage_C1S1", "_Stage_C1S2", "_Stage_C1S3", "_Stage_C1S4", "_Stage_C1S5"}) Own(s);
  // The map's start scan finds the open chapters by their numbered ids.
  EXPECT_EQ(MapRenderer::LastOpenChapterOnStart(), 2);
  auto value = std::make_shared<CSON>();
  value->SetString("ChapterId", "_Chapter_2");
  value->SetString("FromChapterId", "_Chapter_1");
  flag_operations::FlagOperation_ShowChapterUnlock op(*value);
  auto task = manager->StartCoroutine(op.Operate());
  // Until the announcement plays: the map, the page and the button each take frames to come.
  StepUntil([] {
    // The checks go from the page to its reference to its text, so each pointer is tested before
    // it is followed while the page is still being built. The wait's own result is dropped; the
    // assertions below catch a timeout.
    CL_ShowChapterUnlockPage* p = CL_ShowChapterUnlockPage::Instance();
    return p && p->ChapterUnlock && p->ChapterUnlock->locationNameText &&
           p->ChapterUnlock->locationNameText->text() == "The Deepwood";
  });
  CL_ShowChapterUnlockPage* page = CL_ShowChapterUnlockPage::Instance();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/Stage");
  // While the announcement plays, the address and the map area still belong to FromChapterId; both
  // move to chapter 2 only once the sequence ends.
  EXPECT_EQ(History().CurrentUrl().cson->GetString("Chapter", ""), "_Chapter_1");
  ASSERT_NE(MapRenderer::Instance(), nullptr);
  EXPECT_EQ(MapRenderer::Instance()->latestSetChapter, 1) << "the old chapter's area, from its MainChapterNumber";
  CL_StageSelect_MapChapterBtn* button = nullptr;
  // Buttons without chapter data are skipped, and the button is found by its level id, not by its
  // position in the list.
  for (auto& b : Main()->mapController->ChapterBtns)
    if (b->MapChapterData() && b->MapChapterData()->ChapterStageData->m_levelId.view() == "_Chapter_2") button = b.Get();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->transform()->localScale(), engine::Vector3(0, 0, 0)) << "hidden until it is revealed";
  EXPECT_EQ(page->ChapterUnlock->locationNameText->text(), "The Deepwood");

  // Waits for the whole operation instead of a callback: the tap closes the announcement, and the
  // sequence then goes on to reveal the new chapter before the task is done.
  ASSERT_TRUE(StepUntil([&] {
    Tap(page->gameObject());
    return task.IsDone();
  }));
  EXPECT_EQ(MapRenderer::Instance()->latestSetChapter, 2) << "the new chapter's area revealed";
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/Stage");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("Chapter", ""), "_Chapter_2");
  // The end of the task is not taken as the end of the button's reveal, so 19 more frames pass
  // before full scale is expected.
  Seconds(0.3f);
  EXPECT_EQ(button->transform()->localScale(), engine::Vector3(1, 1, 1));
}

// Covers the path where the target button never turns up: nothing is tapped here, so the task has
// to finish by itself.
TEST_F(ChapterUnlockTest, AChapterWithoutAButtonOnTheMapEndsTheSequenceWithinItsBound) {
  auto value = std::make_shared<CSON>();
  value->SetString("ChapterId", "_Chapter_3");
  value->SetString("FromChapterId", "_Chapter_1");
  flag_operations::FlagOperation_ShowChapterUnlock op(*value);
  // Capture starts after the fixture's navigation and before the coroutine, so the count covers
  // this sequence alone.
  engine::LogCapture log;
  auto task = manager->StartCoroutine(op.Operate());
  ASSERT_TRUE(StepUntil([&] { return task.IsDone(); }));
  // Exactly one error is expected, so a search repeated over many frames must report its failure
  // once, not on each try.
  EXPECT_EQ(log.Count(engine::LogType::Error, "found no button"), 1u);
}

}  // namespace
