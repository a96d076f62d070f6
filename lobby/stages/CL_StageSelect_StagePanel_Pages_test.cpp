// The older layout's chapter and stage pages: which chapters and stages they list, how the title
// bar's arrows step between chapters, and what an address opens.
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterSelectPage.h"
#include "lobby/stages/CL_StageSelect_StagePanel_StageSelectPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/CDatabase.h"
#include "engine/object/GameObject.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_MainPage_Overlay.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "lobby/stages/StageSelectTestSupport.h"

namespace {

using StagePage = CL_StageSelect_StagePanel_StageSelectPage;
using ChapterPage = CL_StageSelect_StagePanel_ChapterSelectPage;

std::shared_ptr<CB_ChapterStageData> OlderPageStage(const std::string& id, EStageLevelName level,
                                                    const std::string& clear = "") {
  auto stage = std::make_shared<CB_ChapterStageData>();
  stage->m_id = id;
  stage->m_stageLevelName = level;
  if (!clear.empty()) stage->m_unlock = {KeptParam(CSON::FromJSON(R"({"Clear": ")" + clear + "\"}"))};
  return stage;
}

std::shared_ptr<CB_ChapterData> OlderPageChapter(const std::string& id, const std::string& type, bool open = true,
                                                 const std::string& region = "") {
  auto chapter = std::make_shared<CB_ChapterData>();
  chapter->m_id = id;
  chapter->m_type = type;
  // Chapter 1's third stage is not cleared by a new player.
  if (!open) chapter->m_unlock = {KeptParam(CSON::FromJSON(R"({"Clear": "_Stage_C1S3"})"))};
  if (!region.empty()) chapter->_param = KeptParam(CSON::FromJSON(R"({"Region": ")" + region + "\"}"));
  return chapter;
}

template <class T>
std::vector<std::string> OlderPageIds(const std::vector<std::shared_ptr<T>>& rows) {
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r->m_id);
  return ids;
}

class OlderStagePagesTest : public stage_testing::StageSelectFixture {
 protected:
  template <class P>
  P* MakePage(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<P>();
  }
  // The difficulty ring with the buttons it binds by name: the normal button turns it on to hard,
  // the side switch to the side quests.
  static CL_StageSelect_MainPage_Overlay* MakeSwitcher() {
    engine::GameObject* root = engine::GameObject::Create("LevelNameSwitcher");
    for (auto [group, name] : {std::pair{"Ring", "Normal"}, std::pair{"Deco", "SwitchToSide"}}) {
      engine::Transform* parent = root->transform()->Find(group);
      if (!parent) {
        engine::GameObject* g = engine::GameObject::Create(group);
        g->transform()->SetParent(root->transform(), false);
        parent = g->transform();
      }
      engine::GameObject* button = engine::GameObject::Create(name);
      button->transform()->SetParent(parent, false);
      button->AddComponent<CUI_UGUIButton>();
    }
    return root->AddComponent<CL_StageSelect_MainPage_Overlay>();
  }
};

TEST_F(OlderStagePagesTest, TheStageListShowsTheNextLockedStageOnlyWhenItsPrerequisiteIsOpen) {
  // A new player has cleared nothing: chapter 1's first stage is open, its second is not.
  CB_ChapterData chapter;
  chapter.m_stage = {
      OlderPageStage("s1", EStageLevelName::NORMAL),
      OlderPageStage("s2", EStageLevelName::ALL),
      OlderPageStage("hard", EStageLevelName::HARD),
      OlderPageStage("s3", EStageLevelName::NORMAL, "_Stage_C1S1"),  // locked, its prerequisite is open
      OlderPageStage("s4", EStageLevelName::NORMAL, "_Stage_C1S2"),  // locked, its prerequisite too
  };
  EXPECT_EQ(OlderPageIds(StagePage::ListedStages(chapter, EStageLevelName::NORMAL)),
            (std::vector<std::string>{"s3", "s2", "s1"}));
  EXPECT_EQ(OlderPageIds(StagePage::ListedStages(chapter, EStageLevelName::HARD)),
            (std::vector<std::string>{"hard", "s2"}));

  // The first stage is listed even while locked; a condition naming no stage opens nothing.
  CB_ChapterData locked;
  locked.m_stage = {OlderPageStage("first", EStageLevelName::NORMAL, "_Stage_C1S2"),
                    OlderPageStage("orphan", EStageLevelName::NORMAL, "_Stage_None")};
  EXPECT_EQ(OlderPageIds(StagePage::ListedStages(locked, EStageLevelName::NORMAL)), (std::vector<std::string>{"first"}));
  EXPECT_TRUE(StagePage::ListedStages(CB_ChapterData{}, EStageLevelName::NORMAL).empty());
}

TEST_F(OlderStagePagesTest, AnAddressNamesItsDifficultyByName) {
  const std::pair<const char*, EStageLevelName> cases[] = {
      {"NORMAL", EStageLevelName::NORMAL},   {"HARD", EStageLevelName::HARD},
      {"LUNATIC", EStageLevelName::LUNATIC}, {"SIDE_QUEST", EStageLevelName::SIDE_QUEST},
      {"ALL", EStageLevelName::NONE},        {"hard", EStageLevelName::NONE},
      {"", EStageLevelName::NONE},
  };
  for (const auto& [name, level] : cases) EXPECT_EQ(StagePage::StageLevelFromName(name), level) << name;
}

TEST_F(OlderStagePagesTest, TheArrowsSkipToTheNextChapterOfTheDifficultysKindAndWrap) {
  StagePage* page = MakePage<StagePage>("OlderStagePage");
  page->chapters = {OlderPageChapter("a", "Regular"),      OlderPageChapter("event", "Event"),
                    OlderPageChapter("live", "Live"),      OlderPageChapter("side", "SideQuest"),
                    OlderPageChapter("closed", "Regular", false), OlderPageChapter("e", "Regular")};
  page->chapterId("a");
  ASSERT_EQ(page->chapterIndex(), 0);

  EXPECT_TRUE(page->StepChapter(+1));
  EXPECT_EQ(page->chapterId(), "e");
  EXPECT_TRUE(page->StepChapter(+1));
  EXPECT_EQ(page->chapterId(), "a") << "the next arrow wraps past the last chapter";
  EXPECT_TRUE(page->StepChapter(-1));
  EXPECT_EQ(page->chapterId(), "e") << "the previous arrow wraps past the first";

  page->stageLevel(EStageLevelName::SIDE_QUEST);
  EXPECT_TRUE(page->StepChapter(+1));
  EXPECT_EQ(page->chapterId(), "side");
  EXPECT_TRUE(page->StepChapter(+1));
  EXPECT_EQ(page->chapterId(), "side") << "one side quest chapter: a full turn comes back to it";

  // No chapter to stop at: one turn, back where it was, nothing built.
  page->chapters = {OlderPageChapter("event", "Event"), OlderPageChapter("closed", "Regular", false)};
  page->chapterIndex(1);
  page->stageLevel(EStageLevelName::NORMAL);
  EXPECT_FALSE(page->StepChapter(+1));
  EXPECT_EQ(page->chapterId(), "closed");

  // The index wraps when set; an unknown id leaves it.
  page->chapterIndex(-1);
  EXPECT_EQ(page->chapterIndex(), 1);
  page->chapterIndex(5);
  EXPECT_EQ(page->chapterIndex(), 1);
  page->chapterId("nowhere");
  EXPECT_EQ(page->chapterId(), "closed");
  page->chapters.clear();
  EXPECT_FALSE(page->StepChapter(+1));
  EXPECT_EQ(page->chapterId(), "");
}

TEST_F(OlderStagePagesTest, AStageAddressListsTheChaptersStagesAtItsDifficulty) {
  StagePage* page = MakePage<StagePage>("OlderStagePage");
  auto setUp = page->SetUp();
  while (setUp.MoveNext()) {
  }
  ASSERT_NE(CDatabase::Chapter().GetData("_Chapter_1"), nullptr);
  auto cson = Param({{"Chapter", "_Chapter_1"}, {"StageLevel", "NORMAL"}});
  page->Go("Lobby/Older/Stage", "", cson);
  EXPECT_EQ(page->chapterId(), "_Chapter_1");
  EXPECT_EQ(page->stageLevel(), EStageLevelName::NORMAL);
  // A new player: the first stage open, the second shown locked as the next to open.
  EXPECT_EQ(OlderPageIds(page->ShownStages()), (std::vector<std::string>{"_Stage_C1S2", "_Stage_C1S1"}));
  EXPECT_EQ(page->PageCson()->GetString("StageLevel", ""), "NORMAL");

  // The hard list holds the chapter's hard stages only: for a new player the first, shown locked
  // as the next to open (it opens with its normal stage's clear).
  page->OnStageLevelChanged(EStageLevelName::HARD);
  EXPECT_EQ(OlderPageIds(page->ShownStages()), (std::vector<std::string>{"_Stage_C1S1H"}));
  // An unknown difficulty lists only the chapter's stages for every difficulty (none here).
  page->Go("Lobby/Older/Stage", "", Param({{"StageLevel", "EXTREME"}}));
  EXPECT_EQ(page->stageLevel(), EStageLevelName::NONE);
  EXPECT_EQ(page->chapterId(), "_Chapter_1") << "an address without a chapter keeps the current one";
  EXPECT_TRUE(page->ShownStages().empty());
}

TEST_F(OlderStagePagesTest, TheChapterPageListsOpenChaptersOfItsKindAndRegionLastFirst) {
  const ChapterPage::ChapterList all = {
      OlderPageChapter("coast1", "Regular", true, "Coast"),     OlderPageChapter("side", "SideQuest"),
      OlderPageChapter("closed", "Regular", false, "Coast"),    OlderPageChapter("hill", "Regular", true, "Hill"),
      OlderPageChapter("coast2", "Regular", true, "Coast"),
  };
  EXPECT_EQ(OlderPageIds(ChapterPage::ListedChapters(all, "Regular", "")),
            (std::vector<std::string>{"coast2", "hill", "coast1"}));
  EXPECT_EQ(OlderPageIds(ChapterPage::ListedChapters(all, "Regular", "Coast")),
            (std::vector<std::string>{"coast2", "coast1"}));
  EXPECT_EQ(OlderPageIds(ChapterPage::ListedChapters(all, "SideQuest", "")), (std::vector<std::string>{"side"}));
  EXPECT_EQ(ChapterPage::ChapterTypeFor(EStageLevelName::SIDE_QUEST), "SideQuest");
  EXPECT_EQ(ChapterPage::ChapterTypeFor(EStageLevelName::HARD), "Regular");

  // The side quest difficulty turns the page to the side quest chapters.
  ChapterPage* page = MakePage<ChapterPage>("OlderChapterPage");
  page->chapters = all;
  page->Go("Lobby/Older/Chapter", "", Param({}));
  EXPECT_EQ(OlderPageIds(page->ShownChapters()), (std::vector<std::string>{"coast2", "hill", "coast1"}));
  page->OnStageLevelChanged(EStageLevelName::SIDE_QUEST);
  EXPECT_EQ(page->typeFilter, "SideQuest");
  EXPECT_EQ(page->stageLevel, "SIDE_QUEST");
  EXPECT_EQ(OlderPageIds(page->ShownChapters()), (std::vector<std::string>{"side"}));
}

TEST_F(OlderStagePagesTest, TheBadgeOpensTheBaseOrSaysWhyItIsClosed) {
  StagePage* page = MakePage<StagePage>("OlderStagePage");
  page->Go("Lobby/Older/Stage", "", Param({{"Chapter", "_Chapter_1"}}));
  auto coast = CDatabase::Branch().GetByRegion("Coast");
  ASSERT_NE(coast, nullptr);
  const size_t boxes = CGlobalManager::UIUtility()->OpenBoxes().size();

  // An unbuilt base whose first level is closed says why, and the page stays.
  auto closed = std::make_shared<CBranchData>(*coast);
  auto first = std::make_shared<CBranchData::CBranchLevelData>(*closed->Level[0]);
  first->Unlocked = {CSON::FromJSON(R"({"Clear": "_Stage_C3S1"})")};
  closed->Level[0] = first;
  page->OnExploreAttachmentPressed(closed);
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), boxes + 1);
  EXPECT_EQ(page->ThisUrl(), "");

  // An open base goes to the exploration page of that base; without a stage select page loaded
  // there is nothing to open, and nothing breaks.
  page->OnExploreAttachmentPressed(coast);
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), boxes + 1);
  EXPECT_EQ(page->ThisUrl(), "Explore");
  EXPECT_EQ(page->PageCson()->GetString("BranchId", ""), coast->Id);
  page->OnExploreAttachmentPressed(nullptr);
  EXPECT_EQ(page->ThisUrl(), "Explore");
}

TEST_F(OlderStagePagesTest, APressOnTheDifficultySwitcherRelistsTheOpenPage) {
  ChapterPage* chapterPage = MakePage<ChapterPage>("OlderChapterPage");
  chapterPage->chapters = {OlderPageChapter("main", "Regular"), OlderPageChapter("side", "SideQuest")};
  CL_StageSelect_MainPage_Overlay* chapterSwitcher = MakeSwitcher();
  chapterPage->levelNameSwitcher = engine::Ref<CL_StageSelect_MainPage_Overlay>(chapterSwitcher);
  chapterPage->Go("Lobby/Older/Chapter", "", Param({}));
  ASSERT_EQ(OlderPageIds(chapterPage->ShownChapters()), (std::vector<std::string>{"main"}));
  ASSERT_TRUE(chapterSwitcher->SwitchMainState);
  chapterSwitcher->SwitchMainState->CallOnPressed();
  EXPECT_EQ(chapterPage->stageLevel, "SIDE_QUEST");
  EXPECT_EQ(OlderPageIds(chapterPage->ShownChapters()), (std::vector<std::string>{"side"}));

  StagePage* stagePage = MakePage<StagePage>("OlderStagePage");
  auto setUp = stagePage->SetUp();
  while (setUp.MoveNext()) {
  }
  CL_StageSelect_MainPage_Overlay* stageSwitcher = MakeSwitcher();
  stagePage->levelNameSwitcher = engine::Ref<CL_StageSelect_MainPage_Overlay>(stageSwitcher);
  stagePage->Go("Lobby/Older/Stage", "", Param({{"Chapter", "_Chapter_1"}, {"StageLevel", "NORMAL"}}));
  ASSERT_FALSE(stagePage->ShownStages().empty());
  ASSERT_TRUE(stageSwitcher->normalBtn);
  stageSwitcher->normalBtn->CallOnPressed();
  EXPECT_EQ(stagePage->stageLevel(), EStageLevelName::HARD);
  EXPECT_EQ(OlderPageIds(stagePage->ShownStages()), (std::vector<std::string>{"_Stage_C1S1H"})) << "chapter 1's hard list";
  // A page that is gone hears nothing more.
  engine::Object::DestroyImmediate(stagePage->gameObject());
  stageSwitcher->SetLevelName(EStageLevelName::LUNATIC, false);
}

}  // namespace
