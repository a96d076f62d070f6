/*
 * Runs the manager's ShowBookPageData routine against a real HUD and page template and checks what
 * the reader sees, what ends the routine and what happens when no page can be made. Each test
 * wraps the routine in a small coroutine that sets a flag once it has run out, so the flag tells
 * whether the battle would still be waiting. The page object is made by the fixture under the id
 * from the manager's settings.
 */
#include "battle/hud/CB_BookPagePage.h"

#include <gtest/gtest.h>

#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/HudTestSupport.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using hudtest::Part;

// The shipped HUD with the sample's book page made under its manager, as a loaded screen is kept.
class BookPageTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    ui = hud->GetComponent<CBUI_Manager>();
    const std::string id = ui->Setting.BookPageUIID;
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/" + id + ".template.yaml";
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse(id, battletest::ReadFile(file), file, error);
    ASSERT_TRUE(tpl) << error;
    pageObject = tpl->Instantiate(ui->transform());
    pageObject->name(id);
    // The page starts inactive, so a page that shows later was switched on by the manager's
    // routine.
    pageObject->SetActive(false);
    Step();
  }
  engine::GameObject* hud = nullptr;
  engine::GameObject* pageObject = nullptr;
  CBUI_Manager* ui = nullptr;
};

TEST_F(BookPageTest, ThePageWaitsForTheReaderAndItsOverlayGoesWithIt) {
  bool ended = false;
  // The manager and the flag are passed as parameters and not captured: the lambda object dies
  // with this statement, while parameters are copied into the coroutine's frame and last as long
  // as it does.
  ui->StartCoroutine([](CBUI_Manager* m, bool* flag) -> engine::IEnumerator {
    for (engine::IEnumerator inner = m->ShowBookPageData("_Item_Book_Legends_P2"); inner.MoveNext();)
      co_yield inner.Current();
    *flag = true;
  }(ui, &ended));
  StepFrames(30);
  CB_BookPagePage* page = ui->BookPagePage();
  ASSERT_TRUE(page);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(page->IsShown());
  EXPECT_TRUE(ui->IsItemInManage(page));
  EXPECT_TRUE(ui->BattleControlMasked());
  EXPECT_EQ(page->Text("PageTitle"), "The Storm");
  EXPECT_EQ(page->Text("PageContent"), "The sea rose over the wall.");
  EXPECT_EQ(page->Text("BookTitle"), "Legends of the Coast");
  EXPECT_EQ(page->Text("BookAuthor"), "An old sailor");
  EXPECT_EQ(page->Text("BookIndex"), "[ 2 / 3 ]");
  EXPECT_EQ(page->PageColor(), "book_legends_grey");

  // The back key closes it as the top overlay item, through the manager's exit.
  EXPECT_TRUE(ui->DismissLastOverlayItem());
  // One step lets the waiting routine notice the exit and run to its end.
  Step();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(page->IsShown());
  EXPECT_FALSE(ui->BattleControlMasked());

  // A page no book lists shows its own texts and leaves the book's fields as they were.
  ended = false;
  ui->StartCoroutine([](CBUI_Manager* m, bool* flag) -> engine::IEnumerator {
    for (engine::IEnumerator inner = m->ShowBookPageData("_Item_Loose_Page"); inner.MoveNext();) co_yield inner.Current();
    *flag = true;
  }(ui, &ended));
  StepFrames(3);
  EXPECT_EQ(page->Text("BookTitle"), "Legends of the Coast");
  EXPECT_EQ(page->Text("BookIndex"), "[ 2 / 3 ]");
  EXPECT_NE(page->Text("PageTitle"), "The Storm");
  // The exit button is the other way out, and it must end the routine just as the back key did
  // above.
  Part<CUI_UGUIButton>(pageObject, "Wrap/ExitBtn1")->SimulateClickOnce();
  Step();
  EXPECT_TRUE(ended);
}

TEST_F(BookPageTest, AMissingPageTemplateEndsAtOnce) {
  // Both ways to a page are closed: the object made by the fixture is gone and the new id names no
  // template.
  engine::Object::DestroyImmediate(pageObject);
  ui->Setting.BookPageUIID = "_BattleSystemUI_NoSuchPage";
  bool ended = false;
  ui->StartCoroutine([](CBUI_Manager* m, bool* flag) -> engine::IEnumerator {
    for (engine::IEnumerator inner = m->ShowBookPageData("_Item_Book_Legends_P1"); inner.MoveNext();)
      co_yield inner.Current();
    *flag = true;
  }(ui, &ended));
  // The limit is 2000 steps of 0.05, or 100 seconds of stepped time, so a routine that hangs fails
  // the test instead of blocking it.
  for (int i = 0; i < 2000 && !ended; ++i) Step(0.05f);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(ui->BookPagePage());
}

}  // namespace
