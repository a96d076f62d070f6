/*
 * Checks the older stage lists from a single entry up to whole pages, using prefabs loaded from
 * templates that are written to the resource folder first. Progress is set up through the player's
 * inventory, where daily flags count plays and regular flags mark clears and crowns. Accepted
 * presses are seen through the callbacks, which append an id to a vector, and refused ones through
 * the open message boxes. Frames are stepped by hand between drawing and clicking, because a
 * button that has just come on takes presses only from the next frame.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_StageListItem_Event.h"
#include "lobby/stages/CL_StageSelect_StagePanel_StageListItem_Main.h"
#include "lobby/stages/CL_StageSelect_StageListLegacy.h"
#include "lobby/stages/CL_StageSelect_ChapterList.h"
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterSelectPage.h"
#include "lobby/stages/CL_StageSelect_StagePanel_StageSelectPage.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner_Event.h"
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner_Main.h"
#include "net/CGameServer.h"
#include "net/GameEvent.h"

#include <gtest/gtest.h>

#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"

#include <memory>
#include <string>
#include <vector>

#include "assets/CAssetLoader.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using Inventory = CPlayerInfo::CInventory;
using EventEntry = CL_StageSelect_StagePanel_StageListItem_Event;

// Gives each test a fresh event entry and an empty list of chosen stages. The main entry, the
// lists and the pages are made by the tests that need them, from the templates written in SetUp or
// in the test itself.
class OlderStageEntryTest : public stage_testing::StageSelectFixture {
 protected:
  void SetUp() override {
    StageSelectFixture::SetUp();
    // The templates have to be written before GetAsset asks for the entry's prefab below.
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelect_StagePanel_StageListItem_Event");
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelect_StagePanel_StageListItem_Main");
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelect_StageListLegacy_Event");
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelect_StagePanel_ChapterListItem");
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelect_ChapterList");
    stage_testing::WriteBundleAsset(resources_.path(), "ui_lobby", "banner_winter", engine::AssetKind::Sprite, ".sprite.yaml");
    auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>("_StageSelect_StagePanel_StageListItem_Event");
    // A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests can use entry
    // without checking it for null.
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* made = prefab->Instantiate(nullptr);
    ASSERT_NE(made, nullptr);
    entry = made->GetComponent<EventEntry>();
    ASSERT_NE(entry, nullptr);
    StepFrames(1);
  }
  // Plays of the day on the stage (a daily flag of that quantity).
  void Played(const std::string& stageId, int32_t plays) {
    Inventory::SavedItem item;
    item.InvId = "inv-daily-" + stageId;
    item.ItemId = stageId;
    item.Quantity = plays;
    // Daily entries count only within the period the inventory was last cached in.
    CGlobalManager::PlayerInfo()->Inventory()->CacheInventoryTime();
    // The old flag goes first, so the new count replaces the earlier one instead of joining it.
    // With 0 plays nothing is added back, which is how a test returns a stage to unplayed after an
    // earlier call with 3.
    CGlobalManager::PlayerInfo()->Inventory()->RemoveCacheItem(item, Inventory::EItemType::flag, Inventory::EInventoryType::DAILY);
    if (plays > 0)
      CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, Inventory::EItemType::flag, Inventory::EInventoryType::DAILY);
  }
  // A hard stage of chapter 1 with three plays a day.
  std::shared_ptr<StageListItemModel> Model(const std::string& stageId, bool battle, const std::string& unlock = "") {
    auto stage = std::make_shared<CB_ChapterStageData>();
    stage->m_id = stageId;
    stage->m_stageNumber = "7";
    stage->m_stageLevelName = EStageLevelName::HARD;
    stage->m_teamLevel = 1;
    stage->m_param = CSON::FromJSON(R"({"DailyLimit": 3})");
    // For "_Stage_C3S5" the pieces join to {"Clear": "_Stage_C3S5"}, a condition the fixture's
    // player has not met, so the stage is closed. An empty unlock leaves the stage without any
    // condition.
    if (!unlock.empty()) stage->m_unlock = {KeptParam(CSON::FromJSON(R"({"Clear": ")" + unlock + "\"}"))};
    auto model = std::make_shared<StageListItemModel>();
    model->stageData = stage;
    model->chapterData = CDatabase::Chapter().GetData("_Chapter_1");
    // The stage needs its chapter for the number text: chapter 1 and stage number 7 give "1-7".
    stage->ChapterData(model->chapterData);
    // The same level record serves every battle model, whatever the stage's id, since the entry
    // chooses the battle group by the record being there and not by its id.
    if (battle) model->levelData = CDatabase::Level().GetData("_Level_C1S1");
    model->callback = [this](const std::shared_ptr<CB_ChapterStageData>& s) { chosen.push_back(s->m_id); };
    return model;
  }
  std::vector<std::string> KeySprites() {
    std::vector<std::string> names;
    // Hidden keys are skipped, so the result lists what the player sees, from left to right in the
    // order of Keys.
    for (const auto& k : entry->Keys)
      if (k && k->gameObject()->activeSelf()) names.push_back(k->SpriteName());
    return names;
  }
  size_t Boxes() { return CGlobalManager::UIUtility()->OpenBoxes().size(); }
  // Owning a flag named as the stage marks the stage cleared, and the stage id followed by
  // "_Star2" marks its second crown earned. These are regular flags, apart from the daily ones
  // that Played writes.
  void Own(const std::string& flag) {
    Inventory::SavedItem item;
    item.InvId = "inv-" + flag;
    item.ItemId = flag;
    item.Quantity = 1;
    CGlobalManager::PlayerInfo()->Inventory()->CacheItem(item, Inventory::EItemType::flag, Inventory::EInventoryType::REGULAR);
  }
  EventEntry* entry = nullptr;
  std::vector<std::string> chosen;
};

TEST_F(OlderStageEntryTest, ADailyStageShowsOneKeyPerPlayOfTheDayAndItsDifficultysButton) {
  Played("_Stage_Daily", 1);
  auto model = Model("_Stage_Daily", true);
  entry->Set(model);
  // One play out of three leaves two, so the first two keys carry the used sprite and the last one
  // the available sprite.
  EXPECT_EQ(KeySprites(), (std::vector<std::string>{"key_event_used", "key_event_used", "key_event_available"}));
  // Fatal, because the loop below indexes three keys.
  ASSERT_EQ(entry->Keys.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    auto* rect = dynamic_cast<engine::RectTransform*>(entry->Keys[i]->transform());
    ASSERT_NE(rect, nullptr);
    // The step is 50 from the parent's anchor, so the keys stand at 0, 50 and 100.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 50.0f * static_cast<float>(i));
    EXPECT_EQ(rect->parent(), entry->Keys[0]->transform()->parent());
  }
  // Model makes hard stages, so the hard button is the one bound and the normal one is off.
  EXPECT_EQ(entry->button(), entry->hardBtn.Get());
  EXPECT_FALSE(entry->normalBtn->gameObject()->activeSelf());
  EXPECT_TRUE(entry->hardBtn->gameObject()->activeSelf());
  EXPECT_EQ(entry->TutorialRefId(), "StageSelectButtons-_Stage_Daily");
  // The tutorials find the button by that id on the button itself.
  auto* eventRef = entry->hardBtn->gameObject()->GetComponent<QvTutorialCUIUGUIButtonRef>();
  ASSERT_NE(eventRef, nullptr);
  EXPECT_EQ(eventRef->ID, "StageSelectButtons-_Stage_Daily");
  EXPECT_EQ(eventRef->cloneParentLevel, 1);
  EXPECT_EQ(entry->stageNumber->text(), "1-7");
  EXPECT_EQ(entry->stamina->text(), "0");
  // The stage is open and its flag was never owned, so it counts as new and shows no lock.
  EXPECT_TRUE(entry->stageNewImage->activeSelf());
  EXPECT_FALSE(entry->stageLockImage->activeSelf());

  // The press of an open stage with plays left chooses it.
  entry->button()->SimulateClickOnce();
  EXPECT_EQ(chosen, (std::vector<std::string>{"_Stage_Daily"}));
  // A shorter limit on the same entry hides the keys beyond it.
  model->stageData->m_param = CSON::FromJSON(R"({"DailyLimit": 2})");
  // The limit is changed on the stage the entry already shows, and a second Set picks it up. With
  // a limit of 2 and one play, one is left: key 0 is used and key 1 available, while the third
  // icon stays in Keys but is inactive, so KeySprites leaves it out.
  entry->Set(model);
  EXPECT_EQ(KeySprites(), (std::vector<std::string>{"key_event_used", "key_event_available"}));
}

TEST_F(OlderStageEntryTest, APressSaysThePlaysAreUsedUpBeforeItNamesTheLock) {
  // Closed (its prerequisite is not cleared) and played out today.
  Played("_Stage_Closed", 3);
  // The stage is refused on two counts at once, which is what makes the order of the checks in
  // Press visible.
  entry->Set(Model("_Stage_Closed", true, "_Stage_C3S5"));
  EXPECT_TRUE(entry->stageLockImage->activeSelf());
  EXPECT_EQ(entry->lockAssigner->SpriteName(), "lock_hard");
  // Three plays of three leave none, so no key takes the used sprite.
  EXPECT_EQ(KeySprites(), (std::vector<std::string>{"key_event_available", "key_event_available", "key_event_available"}));
  // Taken from a second stage built the same way. It must not be empty, or the comparison with the
  // first box's message would prove little.
  const std::string lockedText = Model("_Stage_Closed", true, "_Stage_C3S5")->stageData->GetLockedText();
  ASSERT_FALSE(lockedText.empty());
  entry->Press();
  // Fatal, since front() on an empty list of boxes would be undefined.
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_NE(CGlobalManager::UIUtility()->OpenBoxes().front()->Message->text(), lockedText);
  // With plays left the same press names what opens the stage.
  Played("_Stage_Closed", 0);
  entry->Set(Model("_Stage_Closed", true, "_Stage_C3S5"));
  entry->Press();
  // The first box is still open, so the count rises to 2 and the newest message is at the back.
  ASSERT_EQ(Boxes(), 2u);
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().back()->Message->text(), lockedText);
  // Neither refusal may reach the model's callback.
  EXPECT_TRUE(chosen.empty());
}

TEST_F(OlderStageEntryTest, AStoryEntryShowsItsIdWithoutANameAndUsesTheStoryButton) {
  Played("_Stage_NoName", 0);
  // Passing false leaves the level record out, which alone turns the entry into a story. The daily
  // limit of 3 still applies to it, and with no plays counted the click further down gets through.
  entry->Set(Model("_Stage_NoName", false));
  EXPECT_FALSE(entry->rtBattle->activeSelf());
  EXPECT_TRUE(entry->rtStory->activeSelf());
  EXPECT_EQ(entry->button(), entry->storyBtn.Get());
  // No name is known for this id, so the id itself stands in for the name.
  EXPECT_EQ(entry->storyName->text(), "_Stage_NoName");
  EXPECT_EQ(entry->storyNumber->text(), "1-7 Story");
  StepFrames(1);  // the story group was off until now: its button takes presses from the next frame
  // The click goes through the button that Bind chose, so it also proves that the handler was
  // moved to the story button.
  entry->button()->SimulateClickOnce();
  EXPECT_EQ(chosen, (std::vector<std::string>{"_Stage_NoName"}));
  // A sample story stage has its name.
  auto named = Model("_Stage_C1S4", false);
  entry->Set(named);
  EXPECT_EQ(entry->storyName->text(), "Smugglers' Cove");
}

TEST_F(OlderStageEntryTest, TheTeamLevelWarningFlashesOnlyOnAnOpenStage) {
  auto model = Model("_Stage_Strong", true);
  // 99 is far above the team of the fixture's player, which is what calls up the warning.
  model->stageData->m_teamLevel = 99;
  entry->Set(model);
  EXPECT_TRUE(entry->teamLvWarning->gameObject()->activeSelf());
  EXPECT_TRUE(entry->IsWarningFlashing());
  StepFrames(40);  // half way to grey and a little more
  // The flash is a tween of the image's colour, so a red channel clearly below 1 shows that it is
  // really running and was not merely created.
  EXPECT_LT(entry->teamLvWarning->color().r, 0.9f);
  auto closed = Model("_Stage_Strong", true, "_Stage_C3S5");
  closed->stageData->m_teamLevel = 99;
  // The closed stage goes to the same entry while the flash runs. The warning stays on, but the
  // flash must stop and the colour must return to full, or the entry would keep a half-grey mark.
  entry->Set(closed);
  EXPECT_TRUE(entry->teamLvWarning->gameObject()->activeSelf());
  EXPECT_FALSE(entry->IsWarningFlashing());
  EXPECT_FLOAT_EQ(entry->teamLvWarning->color().r, 1.0f);
}

// The main chapters' entry: the background of the stage's difficulty, one battle button, and a
// press that names the lock of a closed stage.
TEST_F(OlderStageEntryTest, AMainEntryShowsItsDifficultysBackgroundAndNamesTheLockOfAClosedStage) {
  auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>("_StageSelect_StagePanel_StageListItem_Main");
  ASSERT_NE(prefab, nullptr);
  auto* main = prefab->Instantiate(nullptr)->GetComponent<CL_StageSelect_StagePanel_StageListItem_Main>();
  ASSERT_NE(main, nullptr);
  // The entry's handlers are added in OnEnable, and the frame lets its button start taking presses
  // before the click below.
  StepFrames(1);
  // The first flag clears the stage and the second earns crown 2 alone, so crowns 1 and 3 must
  // stay unlit: crowns are independent and do not fill up from the left.
  Own("_Stage_Main");
  Own("_Stage_Main_Star2");
  auto model = Model("_Stage_Main", true);
  main->Set(model);
  EXPECT_FALSE(main->normalImages[0]->activeSelf());
  EXPECT_TRUE(main->hardImages[0]->activeSelf());
  EXPECT_FALSE(main->sideImages[0]->activeSelf());
  EXPECT_EQ(main->TutorialRefId(), "StageSelectButtons-_Stage_Main");
  auto* mainRef = main->battleBtn->gameObject()->GetComponent<QvTutorialCUIUGUIButtonRef>();
  ASSERT_NE(mainRef, nullptr);
  EXPECT_EQ(mainRef->ID, "StageSelectButtons-_Stage_Main");
  EXPECT_EQ(mainRef->cloneParentLevel, 1);
  // Cleared with its second crown only.
  EXPECT_TRUE(main->stageClearImage->activeSelf());
  EXPECT_FALSE(main->stageNewImage->activeSelf());
  EXPECT_FALSE(main->starsLit[0]->activeSelf());
  EXPECT_TRUE(main->starsLit[1]->activeSelf());
  EXPECT_FALSE(main->starsLit[2]->activeSelf());
  main->battleBtn->SimulateClickOnce();
  EXPECT_EQ(chosen, (std::vector<std::string>{"_Stage_Main"}));

  auto closed = Model("_Stage_MainClosed", true, "_Stage_C3S5");
  // The same entry is reused without binding again. The handler from OnEnable reads the model
  // stored last, so the next click has to meet the closed stage and not the one chosen before.
  main->Set(closed);
  EXPECT_TRUE(main->stageLockImage->activeSelf());
  main->battleBtn->SimulateClickOnce();
  ASSERT_EQ(Boxes(), 1u);
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().front()->Message->text(), closed->stageData->GetLockedText());
  // Still the single choice from the open stage: the refused press added nothing.
  EXPECT_EQ(chosen.size(), 1u);
}

// A chapter's time limit follows its event, then its type; the event banner counts down to it, and
// to now for an event the cache does not hold.
TEST_F(OlderStageEntryTest, TheEventBannerCountsDownToTheChaptersTimeLimit) {
  using Banner = CL_StageSelect_StagePanel_ChapterBanner;
  // Builds a chapter in memory with just the type and parameters that decide the time limit, so
  // the cases do not depend on database records.
  auto chapter = [](const char* type, const char* param) {
    auto c = std::make_shared<CB_ChapterData>();
    c->m_id = "_Chapter_1";
    c->m_type = type;
    c->_param = CSON::FromJSON(param);
    return c;
  };
  struct Case {
    const char* type;
    const char* param;
    Banner::TimeLimitType limit;
    const char* eventId;
  };
  // The first two rows show that a named event wins whatever the type. The next two show that an
  // empty name counts like a missing one and that the type "Event" then gives the end of the day.
  // The last has neither and so no limit.
  const std::vector<Case> cases = {
      {"Event", R"({"Event": "evWinter"})", Banner::TimeLimitType::EndOfEvent, "evWinter"},
      {"Regular", R"({"Event": "evWinter"})", Banner::TimeLimitType::EndOfEvent, "evWinter"},
      {"Event", R"({"Event": ""})", Banner::TimeLimitType::EndOfToday, ""},
      {"Event", R"({})", Banner::TimeLimitType::EndOfToday, ""},
      {"Regular", R"({})", Banner::TimeLimitType::NoLimit, ""},
  };
  for (const Case& c : cases) {
    // Starts with a leftover value to show that TimeLimitOf also overwrites it when there is no
    // event, where the expected result is an empty string.
    std::string eventId = "stale";
    EXPECT_EQ(Banner::TimeLimitOf(*chapter(c.type, c.param), &eventId), c.limit) << c.type << " " << c.param;
    EXPECT_EQ(eventId, c.eventId);
  }

  // The banner is put together by hand with two texts only, so SetUp must also work while its
  // picture is not assigned.
  engine::GameObject* go = engine::GameObject::Create("Banner");
  auto* banner = go->AddComponent<CL_StageSelect_StagePanel_ChapterBanner_Event>();
  banner->ChapterName = engine::Ref<engine::Text>(engine::GameObject::Create("Name")->AddComponent<engine::Text>());
  banner->TimeLeft = engine::Ref<engine::Text>(engine::GameObject::Create("TimeLeft")->AddComponent<engine::Text>());
  auto first = CDatabase::Chapter().GetData("_Chapter_1");
  banner->SetUp(first, Banner::TimeLimitType::EndOfEvent, "evNotCached");
  EXPECT_EQ(banner->ChapterName->text(), "The Saltwind Coast");
  EXPECT_EQ(banner->TimeLeft->text(), "00:00:00 left");
  // No limit gives the same zero text as an event that is not cached.
  banner->SetUp(first, Banner::TimeLimitType::NoLimit, "");
  EXPECT_EQ(banner->TimeLeft->text(), "00:00:00 left");

  CGameEventManager* events = CGlobalManager::GameEvent();
  ASSERT_NE(events, nullptr);
  auto event = std::make_shared<GameEvent>();
  event->EventId = "evCached";
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds (3600 + 120 + 3). The extra half second keeps
  // the countdown from slipping to 01:02:02 in the moment between this line and the check.
  event->TimeEnd = CGameServer::ServerNow() + std::chrono::seconds(3723) + std::chrono::milliseconds(500);
  events->GameEventCache().Add(event);
  banner->SetUp(first, Banner::TimeLimitType::EndOfEvent, "evCached");
  EXPECT_EQ(banner->TimeLeft->text(), "01:02:03 left");
  // 50 hours are 2 days and 2 hours, and from a day on the text gives whole days only. The new end
  // is written to the event already added, so UpdateTimeLeft has to find it without another SetUp.
  event->TimeEnd = CGameServer::ServerNow() + std::chrono::hours(50);
  banner->UpdateTimeLeft();
  EXPECT_EQ(banner->TimeLeft->text(), "2 days left");
  // A main chapter's banner names the chapter with its number; without a "Banner" it shows no sprite.
  engine::GameObject* mainGo = engine::GameObject::Create("MainBanner");
  auto* mainBanner = mainGo->AddComponent<CL_StageSelect_StagePanel_ChapterBanner_Main>();
  mainBanner->ChapterName = engine::Ref<engine::Text>(engine::GameObject::Create("Name")->AddComponent<engine::Text>());
  mainBanner->Banner = engine::Ref<engine::Image>(engine::GameObject::Create("Picture")->AddComponent<engine::Image>());
  // Removing the key before SetUp is what leaves the sprite id empty and the picture without a
  // sprite.
  first->m_param()->RemoveKey("Banner");
  mainBanner->SetUp(first, Banner::TimeLimitType::NoLimit, "");
  EXPECT_EQ(mainBanner->ChapterName->text(), "Chapter 1 The Saltwind Coast");
  EXPECT_TRUE(mainBanner->BannerSpriteId().empty());
  EXPECT_EQ(mainBanner->Banner->sprite(), nullptr);
  // The end of the game day is less than a day away.
  banner->SetUp(first, Banner::TimeLimitType::EndOfToday, "");
  // The exact value depends on the time of the run, so only the range is checked: more than 0 and
  // at most 86400 seconds.
  EXPECT_GT(banner->SecondsLeft(), 0);
  EXPECT_LE(banner->SecondsLeft(), 24 * 3600);
}

// The older list: the banner of the chapter's time limit over one entry per stage in the given
// order, a battle where a level record has the stage's own id and a story otherwise.
TEST_F(OlderStageEntryTest, TheOlderListShowsItsChaptersBannerOverOneEntryPerStage) {
  auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>("_StageSelect_StageListLegacy_Event");
  ASSERT_NE(prefab, nullptr);
  auto* legacy = prefab->Instantiate(nullptr)->GetComponent<CL_StageSelect_StageListLegacy>();
  ASSERT_NE(legacy, nullptr);
  ASSERT_NE(legacy->List(), nullptr);
  auto winter = CDatabase::Chapter().GetData("_Chapter_Event_Winter");
  ASSERT_NE(winter, nullptr);
  auto battle = std::make_shared<CB_ChapterStageData>();
  // The list looks for a level record under the stage's own id, so this id makes the stage a
  // battle, while "_Stage_C1S4" finds none and becomes a story.
  battle->m_id = "_Level_C1S1";  // a stage named as its level
  battle->m_stageLevelName = EStageLevelName::NORMAL;
  battle->ChapterData(CDatabase::Chapter().GetData("_Chapter_1"));  // open, unlike the event
  auto story = CDatabase::Chapter().GetChapterStageData("_Stage_C1S4");
  ASSERT_NE(story, nullptr);
  legacy->SetStageList(winter, {battle, story}, [this](const std::shared_ptr<CB_ChapterStageData>& s) { chosen.push_back(s->m_id); });
  legacy->Show(true, false);
  // The list makes its view items over the following frames, so they are looked up only after
  // these.
  StepFrames(3);
  auto* banner = dynamic_cast<CL_StageSelect_StagePanel_ChapterBanner_Event*>(legacy->Banner.Get());
  ASSERT_NE(banner, nullptr);
  std::string eventId;
  // Compared with what TimeLimitOf gives for the same chapter, so the check holds whatever limit
  // the winter record leads to.
  EXPECT_EQ(banner->timeLimitType(), CL_StageSelect_StagePanel_ChapterBanner::TimeLimitOf(*winter, &eventId));
  EXPECT_EQ(banner->ChapterName->text(), winter->ChapterName());
  // The chapter's banner sprite, loaded by its id, shows once it has come.
  EXPECT_EQ(banner->BannerSpriteId(), "banner_winter");
  // The sprite loads in the background, so the test waits for it instead of counting frames. Only
  // then is the full opacity checked.
  ASSERT_TRUE(StepUntil([&] { return banner->Banner->sprite() != nullptr; }));
  EXPECT_FLOAT_EQ(banner->Banner->color().a, 1.0f);
  CL_StageSelect_StagePanel_StageList* list = legacy->List();
  ASSERT_EQ(list->ItemModelsBase().size(), 2u);
  auto first = list->ItemModel(0);
  auto second = list->ItemModel(1);
  ASSERT_NE(first->levelData, nullptr);
  EXPECT_EQ(second->levelData, nullptr);
  // The two kinds differ in slot size, which the list takes from the model and not from the drawn
  // entry.
  EXPECT_EQ(first->SlotSize(), list->BattleRect);
  EXPECT_EQ(second->SlotSize(), list->StoryRect);
  auto* shown = dynamic_cast<EventEntry*>(list->TryGetViewItem(0));
  ASSERT_NE(shown, nullptr);
  // Makes sure the click below lands on an entry the list made and not on the one from the
  // fixture.
  EXPECT_NE(shown, entry);
  EXPECT_TRUE(shown->rtBattle->activeSelf());
  EXPECT_EQ(shown->button(), shown->normalBtn.Get());
  StepFrames(1);
  shown->button()->SimulateClickOnce();
  EXPECT_EQ(chosen, (std::vector<std::string>{"_Level_C1S1"}));
}

// The older chapter list: one chapter entry per chapter under its banner; an entry shown a group
// instead presses the group's callback, never the chapter's it showed before.
TEST_F(OlderStageEntryTest, TheOlderChapterListPressesTheModelShownLast) {
  auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>("_StageSelect_ChapterList");
  ASSERT_NE(prefab, nullptr);
  auto* chapters = prefab->Instantiate(nullptr)->GetComponent<CL_StageSelect_ChapterList>();
  ASSERT_NE(chapters, nullptr);
  ASSERT_NE(chapters->List(), nullptr);
  std::vector<std::string> pressed;
  // Given as chapter 2 and then chapter 1, so index 1 below must be chapter 1. This shows that the
  // list keeps the given order and does not sort by number.
  chapters->SetChapter({CDatabase::Chapter().GetData("_Chapter_2"), CDatabase::Chapter().GetData("_Chapter_1")},
                       [&](const std::shared_ptr<CB_ChapterData>& c) { pressed.push_back(c->m_id); });
  chapters->Show(true, false);
  StepFrames(3);
  ASSERT_EQ(chapters->Models().size(), 2u);
  auto* item = chapters->List()->TryGetViewItem(1);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->ChapterItemRoot->activeSelf());
  EXPECT_FALSE(item->GroupItemRoot->activeSelf());
  auto* banner = dynamic_cast<CL_StageSelect_StagePanel_ChapterBanner_Event*>(item->Banner.Get());
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->ChapterName->text(), "The Saltwind Coast");
  EXPECT_EQ(banner->timeLimitType(), CL_StageSelect_StagePanel_ChapterBanner::TimeLimitType::NoLimit);
  item->ChapterItemButton->SimulateClickOnce();
  EXPECT_EQ(pressed, (std::vector<std::string>{"_Chapter_1"}));

  // The same view item gets a group model, as happens when a scroll list recycles its items.
  item->SetUp(std::make_shared<ChapterListModel>("GroupA", [&](const std::string& g) { pressed.push_back(g); }));
  StepFrames(1);
  EXPECT_FALSE(item->ChapterItemRoot->activeSelf());
  EXPECT_TRUE(item->GroupItemRoot->activeSelf());
  item->GroupItemButton->SimulateClickOnce();
  // The chapter button is clicked too, although its root is hidden now. If its old callback were
  // still reachable, "_Chapter_1" would appear a second time in the result.
  item->ChapterItemButton->SimulateClickOnce();
  EXPECT_EQ(pressed, (std::vector<std::string>{"_Chapter_1", "GroupA"}));
}

// The older layout's template: its chapter page lists the open regular chapters in its chapter
// list, and its "Stage" sub page lists a chapter's stages in the legacy list under the chapter's
// banner, the chapter page hidden meanwhile.
TEST_F(OlderStageEntryTest, TheOlderPagesTemplateListsTheChaptersAndThenAChaptersStages) {
  lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelect_OlderStagePages");
  auto prefab = CAssetLoader::GetAsset<engine::ObjectTemplate>("_StageSelect_OlderStagePages");
  ASSERT_NE(prefab, nullptr);
  auto* page = prefab->Instantiate(nullptr)->GetComponent<CL_StageSelect_StagePanel_ChapterSelectPage>();
  ASSERT_NE(page, nullptr);
  // Both references come from the template and are used without further checks below, so a missing
  // one must end the test here.
  ASSERT_TRUE(page->chapterList && page->stagePage);
  CL_StageSelect_StagePanel_StageSelectPage* stages = page->stagePage.Get();
  ASSERT_TRUE(stages->stageList && stages->listTransition);
  engine::Coroutine setUp = page->StartCoroutine(page->SetUp());
  // The page's SetUp is a coroutine and has to finish before Go is called.
  ASSERT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
  page->Go("Lobby/Older", "", Param({{"ChapterType", "Regular"}}));
  StepFrames(3);
  // Checked first, because with no chapters shown the size comparison would hold as 0 == 0 and
  // prove nothing.
  ASSERT_FALSE(page->ShownChapters().empty());
  EXPECT_EQ(page->chapterList->Models().size(), page->ShownChapters().size());

  // The same page object moves on to its sub page; the parameters name the chapter and the
  // difficulty whose stages are to be listed.
  page->Go("Lobby/Older", "Stage", Param({{"Chapter", "_Chapter_1"}, {"StageLevel", "NORMAL"}}));
  StepFrames(3);
  EXPECT_EQ(stages->chapterId(), "_Chapter_1");
  ASSERT_FALSE(stages->ShownStages().empty());
  ASSERT_NE(stages->stageList->List(), nullptr);
  EXPECT_NE(stages->stageList->List()->TryGetViewItem(0), nullptr) << "the stages are drawn as entries";
  // A regular chapter gets the main banner here, unlike the event banner of the legacy list tested
  // above.
  auto* banner = dynamic_cast<CL_StageSelect_StagePanel_ChapterBanner_Main*>(stages->stageList->Banner.Get());
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->ChapterName->text().empty());
}

}  // namespace
