/*
 * Checks the new-location and new-chapter announcements against hand-built objects. SetUp gives
 * each component its own frame, whose sequencer serves as its abstractBase, and wires up the parts
 * that the tests read back. The tests then start a play, check what was filled in, move time on
 * with the fixture's helpers and check how early a tap may close it.
 */
#include <gtest/gtest.h>

#include "ui/presentations/AnnouncementTestSupport.h"
#include "ui/presentations/QvExpeditionNewLocationUnlockedPrefab.h"
#include "ui/presentations/QvNewChapterUnlockedPrefab.h"

namespace {

using namespace announcetest;

// The components are held as plain pointers into the frames' object trees, and SetUp assigns them
// again for each test.
class LocationUnlockTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    locationFrame = MakeFrame("NewLocation");
    location = locationFrame.root->AddComponent<QvExpeditionNewLocationUnlockedPrefab>();
    location->abstractBase = locationFrame.sequencer;
    engine::GameObject* content = engine::GameObject::CreateUI("Content", locationFrame.root->transform());
    location->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    location->locationNameText = engine::GameObject::CreateUI("Name", content->transform())->AddComponent<engine::Text>();
    location->mainAnimator = MakeAnimator(content, "Main");
    location->anticipationAnimator = MakeAnimator(content, "Anticipation");
    NoHits(content);

    chapterFrame = MakeFrame("NewChapter");
    chapter = chapterFrame.root->AddComponent<QvNewChapterUnlockedPrefab>();
    chapter->abstractBase = chapterFrame.sequencer;
    content = engine::GameObject::CreateUI("Content", chapterFrame.root->transform());
    chapter->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    chapter->locationIndexText = engine::GameObject::CreateUI("Index", content->transform())->AddComponent<engine::Text>();
    chapter->locationNameText = engine::GameObject::CreateUI("Name", content->transform())->AddComponent<engine::Text>();
    chapter->mainAnimator = MakeAnimator(content, "Main");
    chapter->anticipationAnimator = MakeAnimator(content, "Anticipation");
    // By now content stands for the chapter's object, so these pictures are created under the
    // chapter's canvas group, not the location's.
    auto image = [&](const char* name) {
      auto* i = engine::GameObject::CreateUI(name, content->transform())->AddComponent<engine::Image>();
      i->enabled(false);  // the template shows none of the party
      return i;
    };
    chapter->carWithoutCorvaleImage = image("CarWithout");
    chapter->carWithCorvaleImage = image("CarWith");
    chapter->maleSitImage = image("MaleSit");
    chapter->maleRunImage = image("MaleRun");
    chapter->tamselImage = image("Tamsel");
    NoHits(content);
  }
  Frame locationFrame, chapterFrame;
  QvExpeditionNewLocationUnlockedPrefab* location = nullptr;
  QvNewChapterUnlockedPrefab* chapter = nullptr;
};

TEST_F(LocationUnlockTest, LocationNameAndEarliestClose) {
  location->PlayNow({"Old Harbour"});
  EXPECT_EQ(location->locationNameText->text(), "Old Harbour");
  // No time is run between PlayNow and these checks, so the setup must take effect within the call
  // itself, with the content still hidden and the main animator off.
  EXPECT_FLOAT_EQ(location->canvasGroup->alpha(), 0.0f);
  EXPECT_FALSE(location->mainAnimator->enabled());
  ExpectEarliestClose(locationFrame, location->OnAllFinished, 2.5f);
  // Closing has to switch both animators off again, whatever state the play left them in.
  EXPECT_FALSE(location->mainAnimator->enabled());
  EXPECT_FALSE(location->anticipationAnimator->enabled());
}

TEST_F(LocationUnlockTest, ThePartyFollowsTheCompanionsOwned) {
  struct Case {
    bool tamsel, corvale;
    bool run, sit, carWith, carWithout;
  };
  // The first flag picks running over sitting and the second picks the car, independently of each
  // other. The row {true, false} therefore expects Tamsel, the running picture and the car without
  // Corvale.
  const Case cases[] = {
      {false, false, false, true, false, true},
      {true, false, true, false, false, true},
      {false, true, false, true, true, false},
      {true, true, true, false, true, false},
  };
  // One component plays all four rows, so a picture left on by an earlier row would fail a later
  // one: sitting must go off in the second row and come back in the third.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tamsel << c.corvale);
    chapter->PlayNow({"Chapter 3", "The Pass", c.tamsel, c.corvale});
    EXPECT_EQ(chapter->locationIndexText->text(), "Chapter 3");
    EXPECT_EQ(chapter->locationNameText->text(), "The Pass");
    EXPECT_EQ(chapter->tamselImage->enabled(), c.tamsel);
    EXPECT_EQ(chapter->maleRunImage->enabled(), c.run);
    EXPECT_EQ(chapter->maleSitImage->enabled(), c.sit);
    EXPECT_EQ(chapter->carWithCorvaleImage->enabled(), c.carWith);
    EXPECT_EQ(chapter->carWithoutCorvaleImage->enabled(), c.carWithout);
    // Five seconds is past the 3.5 s at which the chapter starts to accept a tap, and the second
    // after the tap covers the 0.5 s fade. The play must have ended before the next row, or the
    // next PlayNow would only be queued.
    Run(5.0f);
    TapScreen();
    Run(1.0f);
    ASSERT_FALSE(chapterFrame.sequencer->IsRunning());
  }
}

// The limit is the sum of the chapter's two waits, 1.0 s before the content appears and 2.5 s
// after it. Changing either wait means changing this number.
TEST_F(LocationUnlockTest, ChapterEarliestCloseIsThreeAndAHalfSeconds) {
  chapter->PlayNow({"1", "Start", false, false});
  ExpectEarliestClose(chapterFrame, chapter->OnAllFinished, 3.5f);
  EXPECT_FLOAT_EQ(chapter->canvasGroup->alpha(), 0.0f);
}

}  // namespace
