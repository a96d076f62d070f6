/*
 * Runs the start-up page on a hand-built object tree and checks its carousel, its texts and the
 * fading panel with the analytics it reports. MakePage boots the global manager, builds the tree
 * under an inactive root, then activates it and steps once, so a test begins with a page that has
 * started. The tests then turn pages through currentCharIndex or the two buttons, move time
 * forward with Step and StepFrames, and read the result from the page's own texts, illustrations
 * and alphas.
 */
#include "ui/views/CDownloadPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/GlobalTestSupport.h"
#include "core/cson/CSON.h"
#include "engine/object/GameObject.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

// The three pointers at the end stay null until MakePage runs, and the helpers read through page
// without a check, so a test calls MakePage first.
class DownloadPageTest : public client_testing::GlobalManagerFixture {
 protected:
  // The page as the prepare scene's template lays it out: buttons, the fading panel, the text
  // block with its four texts and two outlines, one illustration per page.
  CDownloadPage* MakePage(bool panelGroup = true) {
    Boot();
    auto* root = engine::GameObject::CreateUI("DownloadPage");
    // The root stays inactive while it is filled, so the page cannot start before its buttons,
    // panel, texts and illustrations are assigned.
    root->SetActive(false);
    page = root->AddComponent<CDownloadPage>();
    auto child = [&](const std::string& name) { return engine::GameObject::CreateUI(name, root->transform()); };
    left = child("Left")->AddComponent<CUI_UGUIButton>();
    right = child("Right")->AddComponent<CUI_UGUIButton>();
    page->BtnL = left;
    page->BtnR = right;
    engine::GameObject* panel = child("Panel");
    // Leaving the group out gives ShowLoading nothing to fade, which is the case the last test
    // needs.
    if (panelGroup) panel->AddComponent<engine::CanvasGroup>();
    page->DownloadGO = panel;
    engine::GameObject* block = child("Chars");
    page->CharCanvasGroup = block->AddComponent<engine::CanvasGroup>();
    // Each of the four text objects gets an outline of its own, so Outlines ends with four entries
    // in the order of this list, and Outlines[0] belongs to Name.
    for (auto* field : {&page->Name, &page->Cv, &page->Intro, &page->Line}) {
      engine::GameObject* go = engine::GameObject::CreateUI("Text", block->transform());
      *field = go->AddComponent<engine::Text>();
      page->Outlines.push_back(go->AddComponent<engine::Outline>());
    }
    // One illustration per id, added in the same order, so an illustration's index is also its
    // page number; ActiveIllustrations relies on that.
    for (size_t i = 0; i < page->CharIds.size(); ++i) {
      engine::GameObject* pic = child("Pic" + std::to_string(i));
      pic->SetActive(false);  // the template shows none; the page shows its own
      page->CharIllustrations.push_back(pic);
    }
    root->SetActive(true);
    // One frame after the activation lets Start run, so the first page is already shown when the
    // test gets the pointer.
    Step();
    return page;
  }
  // Gives the full list of visible illustrations and not just the first, so a comparison with {3}
  // also proves that the other four are hidden.
  std::vector<int> ActiveIllustrations() const {
    std::vector<int> out;
    for (size_t i = 0; i < page->CharIllustrations.size(); ++i)
      if (page->CharIllustrations[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  const std::vector<std::pair<CAnalyticsEventType, std::shared_ptr<CSON>>>& Sent() const {
    return CGlobalManager::Analytics()->SentEvents();
  }

  CDownloadPage* page = nullptr;
  CUI_UGUIButton* left = nullptr;
  CUI_UGUIButton* right = nullptr;
};

TEST_F(DownloadPageTest, APageChangeShowsItsTextsAndIllustrationAndFadesThemIn) {
  MakePage();
  EXPECT_EQ(page->currentCharIndex(), 0);
  EXPECT_EQ(page->Name->text(), CDownloadPage::DefaultCharInfos().at("_Unit_c0001").Name);
  EXPECT_EQ(ActiveIllustrations(), std::vector<int>{0});

  page->currentCharIndex(3);
  // DefaultCharInfos returns its map by value. The map is kept in a local because info refers into
  // it and would dangle if it were taken from the temporary.
  const auto texts = CDownloadPage::DefaultCharInfos();
  const auto& info = texts.at("_Unit_c0004");
  EXPECT_EQ(page->Name->text(), info.Name);
  EXPECT_EQ(page->Cv->text(), info.Cv);
  EXPECT_EQ(page->Intro->text(), info.Intro);
  EXPECT_EQ(page->Line->text(), info.Line);
  EXPECT_EQ(ActiveIllustrations(), std::vector<int>{3});
  // The text block starts hidden and the outlines clear, then both come in: 1 s and 2.5 s.
  EXPECT_EQ(page->CharCanvasGroup->alpha(), 0.0f);
  EXPECT_EQ(page->Outlines[0]->effectColor(), engine::Color(0, 0, 0, 0));
  // 70 steps finish the 1 s fade of the text block but leave the 2.5 s fade of the outlines under
  // way, hence the range between 0 and 0.5. The 100 steps further down finish that one too; its
  // target is half alpha, not full.
  StepFrames(70);
  EXPECT_EQ(page->CharCanvasGroup->alpha(), 1.0f);
  EXPECT_GT(page->Outlines[0]->effectColor().a, 0.0f);
  EXPECT_LT(page->Outlines[0]->effectColor().a, 0.5f);
  StepFrames(100);
  EXPECT_EQ(page->Outlines[0]->effectColor(), engine::Color(0, 0, 0, 0.5f));

  // Any value wraps into the pages.
  const struct {
    // With five pages, 12 leaves 2, while -6 leaves a remainder of -1, which must be raised by 5
    // to give 4. The last value is the lowest int32: its remainder is -3, so it lands on page 2,
    // and negating it first would overflow.
    int32_t value;
    int32_t page;
  } wraps[] = {{5, 0}, {-1, 4}, {-6, 4}, {12, 2}, {-2147483647 - 1, 2}};
  // The cases run one after another on the same page object. Since -6 lands where -1 already did,
  // they also cover a change to the page that is showing.
  for (const auto& w : wraps) {
    page->currentCharIndex(w.value);
    EXPECT_EQ(page->currentCharIndex(), w.page) << w.value;
    EXPECT_EQ(ActiveIllustrations(), std::vector<int>{w.page}) << w.value;
  }
}

TEST_F(DownloadPageTest, PagesWithoutTextsOrIdsAreHandled) {
  MakePage();
  // Only the texts go; the id stays in CharIds, so page 1 still exists. The first page's texts
  // were showing before, so the empty strings prove that old texts are cleared and not left
  // standing.
  page->CharInfos.erase("_Unit_c0002");
  page->currentCharIndex(1);
  EXPECT_EQ(page->Name->text(), "");
  EXPECT_EQ(page->Line->text(), "");
  EXPECT_EQ(ActiveIllustrations(), std::vector<int>{1});

  // No pages at all: the value is kept as it is and no illustration is shown.
  page->CharIds.clear();
  // The five illustrations are still there, but without ids there is no page count to wrap by, so
  // 7 must come back unchanged.
  page->currentCharIndex(7);
  EXPECT_EQ(page->currentCharIndex(), 7);
  EXPECT_TRUE(ActiveIllustrations().empty());
}

TEST_F(DownloadPageTest, TurnsEveryFiveSecondsAndAPressRestartsTheTurnerInItsDirection) {
  MakePage();
  StepFrames(1, 0.016f);
  // The first argument is the frame's own time and the second the real time that passes. The
  // turner waits in real time, so one step of 4.8 s stays short of the 5 s interval, and 0.3 s
  // more brings it to 5.1 s and turns the page.
  Step(0.016f, 4.8);
  EXPECT_EQ(page->currentCharIndex(), 0);
  Step(0.016f, 0.3);
  EXPECT_EQ(page->currentCharIndex(), 1);

  // Left on the first page shows the fifth; the turner then keeps going left.
  page->currentCharIndex(0);
  left->SimulateClickOnce();
  EXPECT_EQ(page->currentCharIndex(), 4);
  // 4.9 s after the press is still inside the new interval; the 0.2 s that follow pass it, and the
  // page goes from 4 to 3.
  Step(0.016f, 4.9);
  EXPECT_EQ(page->currentCharIndex(), 4) << "the next turn comes a full interval after the press";
  Step(0.016f, 0.2);
  EXPECT_EQ(page->currentCharIndex(), 3);
  Step(0.016f, 5.1);
  EXPECT_EQ(page->currentCharIndex(), 2);

  // Pressing the other button turns from 2 to 3 at once, and the automatic turn after it must go
  // the same way, to 4.
  right->SimulateClickOnce();
  EXPECT_EQ(page->currentCharIndex(), 3);
  Step(0.016f, 5.1);
  EXPECT_EQ(page->currentCharIndex(), 4);

  // A frame that comes 30 s late turns one page only.
  Step(0.016f, 30.0);
  EXPECT_EQ(page->currentCharIndex(), 0);
  // 30 s hold six intervals, yet the page went only from 4 to 0. This short step shows that the
  // missed turns are not made up afterwards.
  Step(0.016f, 0.1);
  EXPECT_EQ(page->currentCharIndex(), 0);
}

TEST_F(DownloadPageTest, ShowingAndHidingFadeThePanelAndReportTheUpdate) {
  MakePage();
  engine::GameObject* panel = page->DownloadGO.Get();
  auto* group = panel->GetComponent<engine::CanvasGroup>();
  // Both objects are switched off by hand, so the checks below prove that ShowLoading activates
  // the page's own object as well as the panel.
  page->gameObject()->SetActive(false);
  panel->SetActive(false);

  page->ShowLoading(true, 1.0f, 0.0f, 1.0f);
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(group->alpha(), 0.0f);
  ASSERT_EQ(Sent().size(), 1u) << "reported as the fade-in starts";
  EXPECT_EQ(Sent()[0].first, CAnalyticsEventType::GameUpdateStart);
  // The -1 is what GetInt gives for a missing field, so an event without update_status cannot pass
  // for status 0.
  EXPECT_EQ(Sent()[0].second->GetInt("update_status", -1), 0);
  StepFrames(70);
  EXPECT_EQ(group->alpha(), 1.0f);

  page->ShowLoading(false, 1.0f, 1.0f, 0.0f);
  ASSERT_EQ(Sent().size(), 2u) << "reported as the fade-out starts";
  EXPECT_EQ(Sent()[1].first, CAnalyticsEventType::GameUpdateComplete);
  EXPECT_EQ(Sent()[1].second->GetInt("update_status", -1), 1);
  // Partway through the fade-out the panel must still be active, or the rest of the fade would not
  // be seen. The two objects are switched off only once the alpha reaches 0.
  StepFrames(30);
  EXPECT_GT(group->alpha(), 0.0f);
  EXPECT_TRUE(panel->activeSelf());
  StepFrames(40);
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(page->gameObject()->activeSelf());

  // A new fade stops the running one; a negative start keeps the alpha, a negative end means
  // fully shown.
  page->ShowLoading(true, 1.0f, -1.0f, -1.0f);
  StepFrames(30);
  // The alpha is read right after this second call, without a step in between. A value above 0
  // shows that the new fade goes on from where the first one stood and does not begin at 0.
  page->ShowLoading(true, 1.0f, -1.0f, -1.0f);
  const float halfway = group->alpha();
  EXPECT_GT(halfway, 0.0f);
  StepFrames(70);
  EXPECT_EQ(group->alpha(), 1.0f);
}

TEST_F(DownloadPageTest, APanelWithoutACanvasGroupSwitchesAtOnceWithoutAnalytics) {
  MakePage(false);
  // A duration of 1 s is passed, but no step runs before the checks, so the switch must happen
  // inside the call itself.
  page->ShowLoading(false, 1.0f, 1.0f, 0.0f);
  EXPECT_FALSE(page->gameObject()->activeSelf());
  EXPECT_FALSE(page->DownloadGO->activeSelf());
  page->ShowLoading(true, 1.0f, 0.0f, 1.0f);
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_TRUE(page->DownloadGO->activeSelf());
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
