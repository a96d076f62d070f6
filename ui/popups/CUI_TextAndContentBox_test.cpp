// The content box, the text box and the disintegration display.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/CItemData.h"
#include "data/ReadProto.h"
#include "engine/app/Screen.h"
#include "engine/testing/ReadCheck.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/popups/CUI_ContentBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_TextBox.h"
#include "ui/popups/CUI_WeaponDisintegration_MessageBox_Display.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/views/CItemView.h"

namespace {

using TextResult = CUI_TextBox::Result;
using TextType = CUI_TextBox::MessageBoxType;

// One call of a text box callback. The defaulted comparison lets a test match a whole list of
// answers in one check, which covers their number and order as well as their values.
struct TextAnswer {
  TextResult result;
  std::string text;
  bool operator==(const TextAnswer&) const = default;
};

class BoxesTest : public popuptest::PopupFixture {};

// The callback only counts and never dismisses, so the same box can be left three times in a row
// and each way out must add one exit.
TEST_F(BoxesTest, TheContentBoxBreaksLinesAndAnswersExitFromEveryWayOut) {
  RunSetup();
  int exits = 0;
  // The doubled backslashes put a backslash and the letter n into the string as two characters,
  // the form the box has to turn into line breaks. The single backslash after "Three" has no n
  // behind it and must come through unchanged.
  CUI_ContentBox* box = ui->ContentBox("Rules", "One\\nTwo\\n\\nThree\\", [&](CUI_ContentBox*, CUI_ContentBox::Result r) {
    EXPECT_EQ(r, CUI_ContentBox::Result::EXIT);
    ++exits;
  });
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Content->text(), "One\nTwo\n\nThree\\");
  EXPECT_EQ(box->Title->text(), "Rules");
  Step();
  box->Exit->SimulateClickOnce();  // no opening lock
  box->BlackScreen->SimulateClickOnce();
  box->OnBackBtn();
  EXPECT_EQ(exits, 3);
  // The reference turns false once the object is destroyed, so it can be tested after the raw
  // pointer has become unusable.
  engine::Ref<CUI_ContentBox> ref(box);
  box->Dismiss();
  // A second dismissal has to be harmless.
  box->Dismiss();
  EXPECT_FALSE(overlay->IsItemInManage(box));
  StepFrames(25);
  EXPECT_FALSE(ref) << "destroyed 0.3 s after dismissal";
}

// A box opened without a callback (the store's failure notices, the event rules) must still
// go away when the player presses its button or goes back.
TEST_F(BoxesTest, ABoxOpenedWithoutACallbackClosesOnItsButtonAndOnBack) {
  RunSetup();
  // TextBox2 returns null until TextBox has loaded the template, so without this call the last
  // case would fail at its null check.
  ui->TextBox("Name?", "", "", TextType::OK, nullptr);  // loads the text box template
  StepFrames(20);
  // Each case pairs an opener with the player's action. The press receives the base type and casts
  // it back to the class its own opener returned, so the two must be changed together.
  struct Case {
    const char* name;
    std::function<CUI_OverlayItem*()> open;
    std::function<void(CUI_OverlayItem*)> press;  // as the player does it
  } cases[] = {
      {"message OK pressed",
       [&] { return ui->MessageBox("purchase init fail", CUI_MessageBox::MessageBoxType::OK, nullptr); },
       [](CUI_OverlayItem* b) { static_cast<CUI_MessageBox*>(b)->Ok->SimulateClickOnce(); }},
      {"message OK backed out of",
       [&] { return ui->MessageBox("spending limit", CUI_MessageBox::MessageBoxType::OK, nullptr); },
       [&](CUI_OverlayItem*) { ui->Back(); }},
      {"message YES pressed",
       [&] { return ui->MessageBox("Sure?", CUI_MessageBox::MessageBoxType::YES_NO, nullptr); },
       [](CUI_OverlayItem* b) { static_cast<CUI_MessageBox*>(b)->Yes->SimulateClickOnce(); }},
      {"content exit pressed", [&] { return ui->ContentBox("Rules", "Text", nullptr); },
       [](CUI_OverlayItem* b) { static_cast<CUI_ContentBox*>(b)->Exit->SimulateClickOnce(); }},
      {"content backed out of", [&] { return ui->ContentBox("Rules", "Text", nullptr); },
       [&](CUI_OverlayItem*) { ui->Back(); }},
      {"text box OK pressed", [&] { return ui->TextBox2("Code?", "", "", TextType::OK, nullptr); },
       [](CUI_OverlayItem* b) { static_cast<CUI_TextBox*>(b)->Ok->SimulateClickOnce(); }},
  };
  for (const Case& c : cases) {
    CUI_OverlayItem* box = c.open();
    ASSERT_NE(box, nullptr) << c.name;
    engine::Ref<CUI_OverlayItem> ref(box);
    StepFrames(20);  // past the opening lock
    ASSERT_TRUE(overlay->IsItemInManage(box)) << c.name;
    c.press(box);
    // Checked before another frame runs: the box must leave the overlay during the press itself,
    // not when it is destroyed later.
    EXPECT_FALSE(overlay->IsItemInManage(box)) << c.name;
    // A text box is destroyed 1.0 s after Dismiss, so this wait has to be longer than the one that
    // is enough for a content box.
    StepFrames(70);
    EXPECT_FALSE(ref) << c.name << ": the box is gone";
  }
}

TEST_F(BoxesTest, TheTextBoxFiltersTypingTrimsAnswersAndLocksItsOpening) {
  RunSetup();
  std::vector<TextAnswer> answers;
  EXPECT_EQ(ui->TextBox2("Name?", "", "", TextType::OK, nullptr), nullptr) << "no template loaded yet";
  // Both boxes write to the same list, so a stray answer from this first one would show up in the
  // comparison further down. Its default text "  Ann " must therefore never appear there.
  ui->TextBox("Name?", "Your name", "  Ann ", TextType::YES_NO,
              [&](CUI_TextBox*, TextResult r, const std::string& text) { answers.push_back({r, text}); });
  CUI_TextBox* box = ui->TextBox2("Code?", "Code", "", TextType::OK,
                                  [&](CUI_TextBox*, TextResult r, const std::string& text) { answers.push_back({r, text}); });
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->Ok->gameObject()->activeSelf());
  EXPECT_FALSE(box->Yes->gameObject()->activeSelf());
  EXPECT_EQ(box->PlaceHolder->text(), "Code");
  // The buttons are subscribed in Start, so a frame passes first. Otherwise the press could go
  // unheard for want of a handler and would prove nothing about the lock.
  Step();
  box->Ok->SimulateClickOnce();
  EXPECT_TRUE(answers.empty()) << "a press within 0.3 s is ignored";

  // Typed text and what the field must keep of it. The validator judges one char16_t at a time,
  // which is why an accented letter written as two characters loses its mark but keeps its base
  // letter.
  struct Typing {
    const char* typed;
    const char* kept;
  } typing[] = {
      {"Ab1!", "Ab1!"},
      {"\xF0\x9F\x98\x80", ""},                    // an emoji
      {"\xE5\x90\x8D\xE5\x89\x8D", "\xE5\x90\x8D\xE5\x89\x8D"},  // CJK letters
      {"e\xCC\x81", "e"},                          // a combining accent is a non-spacing mark
      {"\xE2\x98\x85", ""},                        // a star: other symbol
      {"\xE3\x80\x82", "\xE3\x80\x82"},            // an ideographic full stop: punctuation
  };
  for (const Typing& t : typing) {
    // Emptied for each row, so that the field holds nothing but what this row typed.
    box->InputField->text("");
    box->InputField->Type(t.typed);
    EXPECT_EQ(box->InputField->text(), t.kept) << t.typed;
  }
  // Blanks at both ends, among them a three-byte one at the very end, must go while the space
  // between the letters stays, which leaves "x y".
  box->InputField->text(" \t x y \xE3\x80\x80");
  StepFrames(20);
  box->Ok->SimulateClickOnce();
  // Going back answers NO even though this box shows just an OK button. The box is still open for
  // it because the callback did not dismiss it after the first answer.
  box->OnBackBtn();
  EXPECT_EQ(answers, (std::vector<TextAnswer>{{TextResult::OK, "x y"}, {TextResult::NO, "x y"}}));
  box->Dismiss();
  box->Ok->SimulateClickOnce();
  EXPECT_EQ(answers.size(), 2u) << "no answers after Dismiss";
}

TEST_F(BoxesTest, TheDisintegrationDisplayNamesWeaponCountAndItem) {
  auto item = std::make_shared<CItemData>();
  item->m_id = "_Item_Dust";
  // The display looks its item up by id, so a small item database with one part and one entry is
  // written first.
  engine::DataAsset asset{"_db_item", {}};
  CB_ItemList list;
  list.ItemList.push_back(item);
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"_db_item_0", WriteProto(list, "_db_item_0")}));
  WriteAsset(asset);
  CPlayerSetting::Language("en");
  // The slots take the weapon, the count and the item's name in that order, and the <br> must come
  // out as a line break.
  WriteTexts("en", {{"WeaponInventory.WeaponDisintegration.Desc", "{0} gives<br>{1} x {2}"}});
  engine::GameObject* holder = engine::GameObject::CreateUI("Holder", nullptr);
  auto* display = CUI_BuiltinBoxes::NewWeaponDisintegrationDisplay(nullptr);
  // Scale and position are moved off their defaults so that the reset done by SetParent can be
  // seen.
  display->transform()->localScale({2.0f, 2.0f, 2.0f});
  display->transform()->localPosition({5.0f, 6.0f, 0.0f});
  display->SetUp("Sword", "_Item_Dust", 12);
  EXPECT_EQ(display->Description->text(), "Sword gives\n12 x " + item->m_name());
  EXPECT_EQ(display->ItemView->Text(), "12");
  ASSERT_NE(display->ItemView->Item(), nullptr);
  display->SetParent(holder->transform());
  EXPECT_EQ(display->transform()->parent(), holder->transform());
  EXPECT_EQ(display->transform()->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(display->transform()->localPosition(), engine::Vector3(0, 0, 0));
  display->Show(false, true);
  EXPECT_FALSE(display->gameObject()->activeSelf());
}

TEST_F(BoxesTest, ATextBoxDismissedWhileItOpensStaysShutAndOffTheOverlay) {
  RunSetup();
  ui->TextBox("Load", "", "", TextType::OK, nullptr);  // loads the template
  StepFrames(30);
  // Counted while the loading box is still open, so an equal count at the end shows that neither
  // dismissed box left a back callback behind.
  const size_t backs = ui->BackCallbackCount();
  std::vector<TextAnswer> answers;
  auto answer = [&](CUI_TextBox*, TextResult r, const std::string& text) { answers.push_back({r, text}); };
  CUI_TextBox* first = ui->TextBox2("First", "", "", TextType::OK, answer);
  ASSERT_NE(first, nullptr);
  // The first box is dismissed before any frame has run and the second after one frame, which
  // covers a dismissal on either side of Start.
  first->Dismiss();
  CUI_TextBox* second = ui->TextBox2("Second", "", "", TextType::OK, answer);
  Step();
  second->Dismiss();
  // This must outlast the 0.3 s opening but not the 1.0 s before destruction, because the loop
  // below still uses both raw pointers.
  StepFrames(30);
  for (CUI_TextBox* box : {first, second}) {
    EXPECT_FALSE(overlay->IsItemInManage(box));
    box->Ok->SimulateClickOnce();
  }
  EXPECT_EQ(ui->BackCallbackCount(), backs);
  ui->Back();
  EXPECT_TRUE(answers.empty());
}

// The screens a box is read on: the game's portrait phone, a narrower phone and a landscape window.
const std::pair<int, int> kScreens[] = {{720, 1280}, {540, 960}, {1280, 720}};

// The box's texts read inside their boxes and the screen, and its close control stands on it.
// The fixture ships no atlases, so the marks' pictures are left to the road's walk.
std::string BoxReadFaults(CUI_OverlayItem* box) {
  engine::testing::ReadCheckOptions options;
  options.roots = {box->gameObject()};
  std::vector<engine::testing::ReadFault> faults;
  for (const auto& f : engine::testing::CheckReadable(options))
    if (f.rule != "no picture") faults.push_back(f);
  for (const auto& f : engine::testing::CheckPopupsClosable({box->gameObject()})) faults.push_back(f);
  // Returning a description instead of a flag puts the faults themselves into the caller's failure
  // message.
  return engine::testing::Describe(faults);
}

TEST_F(BoxesTest, TheContentBoxFitsEveryScreenAndScrollsALongText) {
  RunSetup();
  std::string rules;
  // Thirty lines, each ending in the two-character break that the content box converts, make a
  // text meant to be taller than its view.
  for (int i = 1; i <= 30; ++i) rules += "Rule " + std::to_string(i) + ": a match is won by taking the rival's stronghold first.\\n";
  struct Text_ {
    const char* name;
    std::string title, content;
  } texts[] = {
      {"short", "Rules", "One line of rules."},
      {"long", "The arena's rules for the whole of this season", rules},
  };
  for (auto [width, height] : kScreens)
    for (const Text_& t : texts) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", " + t.name);
      // The resolution is changed before the box opens, with a frame in between, so the box is
      // laid out for the new screen from the start.
      engine::Screen::SetResolution(width, height);
      Step();
      CUI_ContentBox* box = ui->ContentBox(t.title, t.content, nullptr);
      ASSERT_NE(box, nullptr);
      StepFrames(25);  // past its opening
      EXPECT_EQ(BoxReadFaults(box), "");
      // The text's last line can be scrolled into its view.
      auto* view = dynamic_cast<engine::RectTransform*>(box->Content->transform()->parent());
      // A missing parent gives a null scroll here, so the check below reports it instead of the
      // test crashing.
      engine::ScrollRect* scroll = view ? view->gameObject()->GetComponent<engine::ScrollRect>() : nullptr;
      ASSERT_NE(scroll, nullptr) << "the text stands in no view that scrolls";
      // A vertical position of 0 is the bottom end of the scroll range. The frames and the forced
      // canvas update then let the layout settle before any rectangle is read.
      scroll->normalizedPosition({0.0f, 0.0f});
      StepFrames(2);
      engine::Canvas::ForceUpdateCanvases();
      const engine::Rect text = engine::CanvasLayout::CanvasRectOf(box->Content->rectTransform());
      const engine::Rect shown = engine::CanvasLayout::CanvasRectOf(view);
      // Y grows upwards, so the text's lower edge must not lie below the view's, give or take one
      // unit: with the view ending at 100, a text ending at 99 passes and one at 98 fails.
      EXPECT_GE(text.yMin(), shown.yMin() - 1.0f) << "the text's end stays below its view";
      box->Dismiss();
      StepFrames(25);
    }
}

TEST_F(BoxesTest, TheTextBoxFitsEveryScreen) {
  RunSetup();
  ui->TextBox("Load", "", "", TextType::OK, nullptr);  // loads the template
  StepFrames(30);
  // Three screens with two button layouts each give six boxes, opened one after another.
  for (auto [width, height] : kScreens)
    for (TextType type : {TextType::OK, TextType::YES_NO}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + (type == TextType::OK ? ", OK" : ", YES/NO"));
      engine::Screen::SetResolution(width, height);
      Step();
      CUI_TextBox* box = ui->TextBox2("Choose the name other players will see beside your rank; changing it costs 100 gems.",
                                      "Your new name", "", type, nullptr);
      ASSERT_NE(box, nullptr);
      StepFrames(25);
      EXPECT_EQ(BoxReadFaults(box), "");
      box->Dismiss();
      // Long enough for the box to be destroyed, so the next one is read alone.
      StepFrames(70);
    }
}

}  // namespace
