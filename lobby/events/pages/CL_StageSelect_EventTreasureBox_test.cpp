// The contents panel of an event treasure box: which phase it opens on, how its page buttons wrap
// and show, what each prize row shows, and the refusals of a missing box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Text.h"
#include "lobby/events/pages/CL_StageSelect_EventTreasureBox.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using Box = CPlayerInfo::CTreasureBox;

// The fixture needs no server and no player: boxes are built by hand and given straight to the
// panel. The tests read the result twice, through the panel's own accessors and through where its
// buttons really stand.
class EventTreasureBoxTest : public engine::testing::EngineFixture {
 protected:
  // A panel with its two page buttons and one exit button, made inactive so that the fields are
  // in place when it wakes.
  CL_StageSelect_EventTreasureBox* MakePanel() {
    engine::GameObject* root = engine::GameObject::CreateUI("TreasureBox");
    root->SetActive(false);
    auto* panel = root->AddComponent<CL_StageSelect_EventTreasureBox>();
    auto button = [&](const char* name) {
      engine::GameObject* go = engine::GameObject::CreateUI(name, root->transform());
      // An ordinary on-screen place to start from, so that a button the panel has moved away is
      // clearly told apart by Offscreen.
      static_cast<engine::RectTransform*>(go->transform())->anchoredPosition({10, 20});
      return engine::Ref<IUI_Button>(go->AddComponent<CUI_UGUIButton>());
    };
    panel->NextPageBtn = button("Next");
    panel->PreviousPageBtn = button("Previous");
    panel->ExitBtn = {button("Exit")};
    root->SetActive(true);
    return panel;
  }
  // The prizes come by value, so ending a phase zeroes Left in this copy and leaves the caller's
  // list as it was.
  static std::shared_ptr<Box::TreasureBoxPhase> Phase(std::vector<Box::PhaseItem> items, bool ended = false) {
    auto phase = std::make_shared<Box::TreasureBoxPhase_Count>();
    phase->Type = Box::TreasureBoxPhase::TYPE_COUNT;
    if (ended)
      for (auto& i : items) i.Left = 0;
    phase->items = std::move(items);
    return phase;
  }
  // The phase item takes left before count, the reverse of the parameters here: Prize("_Item_A",
  // 1, 2, 1) is a prize of quantity 1 with two in the box and one left.
  static Box::PhaseItem Prize(const std::string& id, int32_t quantity, int32_t count, int32_t left) {
    return {CPlayerInfo::CGeneralItem{id, 0, quantity}, left, count};
  }
  // The stored phase may lie beyond the last one. Only the middle phase has two prizes, so a page
  // with two models can only be page 1.
  static std::shared_ptr<Box::TreasureBox> ThreePhases(int32_t stored) {
    auto box = std::make_shared<Box::TreasureBox>();
    box->BoxId = "box";
    box->Box = {Phase({Prize("_Item_A", 1, 2, 1)}), Phase({Prize("_Item_B", 2, 1, 1), Prize("_Item_C", 5, 0, 0)}),
                Phase({Prize("_Item_D", 3, 1, 1)})};
    box->BoxPhase(stored);
    return box;
  }
  // A hidden button is expected to be moved far to the right, so the test looks at its position
  // and not at its active state.
  static bool Offscreen(const engine::Ref<IUI_Button>& b) {
    return static_cast<engine::RectTransform*>(b->transform())->anchoredPosition().x > 90000.0f;
  }
};

TEST_F(EventTreasureBoxTest, OpensOnTheCurrentPhaseAndPagesRoundWithTheRightButtons) {
  CL_StageSelect_EventTreasureBox* panel = MakePanel();
  // With three phases, page 0 has nothing before it and page 2 nothing after it. A stored phase of
  // 7 is past the end and must open the last page, 2.
  struct Case {
    int32_t stored, page;
    bool previous, next;
  } cases[] = {{0, 0, false, true}, {1, 1, true, true}, {2, 2, true, false}, {7, 2, true, false}};
  for (const Case& c : cases) {
    // One panel serves all cases, so each box must also undo the page and the button places left
    // by the case before.
    panel->SetTreasureBox(ThreePhases(c.stored));
    EXPECT_EQ(panel->CurrentPage(), c.page) << c.stored;
    EXPECT_EQ(panel->IsPreviousShown(), c.previous) << c.stored;
    EXPECT_EQ(panel->IsNextShown(), c.next) << c.stored;
    EXPECT_EQ(Offscreen(panel->PreviousPageBtn), !c.previous) << c.stored;
    EXPECT_EQ(Offscreen(panel->NextPageBtn), !c.next) << c.stored;
  }
  // The second phase's prizes, in order, with what is left of them.
  panel->SetPage(1);
  // Asserted, because the lines below index both models.
  ASSERT_EQ(panel->PageModels().size(), 2u);
  EXPECT_EQ(panel->PageModels()[0]->ItemId, "_Item_B");
  EXPECT_EQ(panel->PageModels()[0]->Quantity, 2);
  EXPECT_EQ(panel->PageModels()[1]->Count, 0);
  // The buttons step and wrap round at both ends.
  panel->NextPageBtn->SimulateClickOnce();
  EXPECT_EQ(panel->CurrentPage(), 2);
  // The valid pages are 0 to 2, so 3 comes round to 0.
  panel->SetPage(3);
  EXPECT_EQ(panel->CurrentPage(), 0);
  // On page 0 this button is off screen, but a simulated click still reaches its handler, which
  // steps from 0 round to 2.
  panel->PreviousPageBtn->SimulateClickOnce();
  EXPECT_EQ(panel->CurrentPage(), 2);
  // A box of one phase shows neither button.
  auto one = std::make_shared<Box::TreasureBox>();
  one->Box = {Phase({Prize("_Item_A", 1, 1, 1)})};
  panel->SetTreasureBox(one);
  EXPECT_FALSE(panel->IsPreviousShown());
  EXPECT_FALSE(panel->IsNextShown());
  // Every exit button calls the owner.
  int exits = 0;
  // OnExit is set after the panel has woken, so the panel must read it at the click and not keep
  // an earlier copy.
  panel->OnExit = [&] { ++exits; };
  panel->ExitBtn.front()->SimulateClickOnce();
  EXPECT_EQ(exits, 1);
}

TEST_F(EventTreasureBoxTest, NoBoxOrABoxWithoutPhasesKeepsWhatWasShown) {
  CL_StageSelect_EventTreasureBox* panel = MakePanel();
  // Page 1 with its two prizes differs from a fresh panel's page 0 and empty list, so a refused
  // box that reset anything would be noticed.
  panel->SetTreasureBox(ThreePhases(1));
  panel->SetTreasureBox(nullptr);
  panel->SetTreasureBox(std::make_shared<Box::TreasureBox>());
  EXPECT_EQ(panel->CurrentPage(), 1);
  EXPECT_EQ(panel->PageModels().size(), 2u);
}

TEST_F(EventTreasureBoxTest, APrizeRowShowsWhatIsLeftOrItsMarkOnceACountedPrizeIsGone) {
  engine::GameObject* root = engine::GameObject::CreateUI("Row");
  root->SetActive(false);
  auto* row = root->AddComponent<CL_StageSelect_EventTreasureBox_ListItem>();
  engine::GameObject* left = engine::GameObject::CreateUI("Left", root->transform());
  engine::GameObject* done = engine::GameObject::CreateUI("Complete", root->transform());
  engine::GameObject* text = engine::GameObject::CreateUI("LeftText", left->transform());
  row->ItemLeftWrap = engine::Ref<engine::RectTransform>(static_cast<engine::RectTransform*>(left->transform()));
  row->CompleteWrap = engine::Ref<engine::RectTransform>(static_cast<engine::RectTransform*>(done->transform()));
  row->ItemLeftText = engine::Ref<engine::Text>(text->AddComponent<engine::Text>());
  // ItemView is left unset, so the row must also work without an item view.
  root->SetActive(true);
  // A count of 0 means the prize is not counted, and neither wrap shows whatever is left. With a
  // count of 3, two left shows the number and none left shows the mark.
  struct Case {
    int32_t count, left;
    bool leftShown, completeShown;
  } cases[] = {{0, 0, false, false}, {0, 3, false, false}, {3, 2, true, false}, {3, 0, false, true}};
  for (const Case& c : cases) {
    auto model = std::make_shared<CL_StageSelect_EventTreasureBox_ListItemModel>();
    model->ItemId = "_Item_A";
    model->Quantity = 4;
    model->Count = c.count;
    model->Left = c.left;
    // The same row takes every model in turn, as a pooled row does, so going from 3/2 to 3/0 must
    // hide one wrap as well as show the other.
    row->SetData(model, 0, HolderStatus::Using, engine::Rect(0, 0, 0, 0));
    EXPECT_EQ(row->IsLeftShown(), c.leftShown) << c.count << "/" << c.left;
    EXPECT_EQ(row->IsCompleteShown(), c.completeShown) << c.count << "/" << c.left;
    EXPECT_EQ(static_cast<engine::RectTransform*>(left->transform())->anchoredPosition().x > 90000.0f, !c.leftShown);
    EXPECT_EQ(static_cast<engine::RectTransform*>(done->transform())->anchoredPosition().x > 90000.0f, !c.completeShown);
    // The number is written even while its wrap is hidden: the 0/3 case still sets the text to 3.
    EXPECT_EQ(row->ItemLeftText->text(), std::to_string(c.left));
  }
}

}  // namespace
