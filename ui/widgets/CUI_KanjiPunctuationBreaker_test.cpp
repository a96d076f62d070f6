/*
 * Checks the line breaker on texts laid out in boxes of fixed width, comparing the resulting
 * string with the expected line feeds. Attach steps once so that Start finds the text and revises
 * it; later writes are revised during the write itself, through the dirty callback, and need no
 * step. The language has to be a target one before that happens, which SetUp sees to.
 */
#include "ui/widgets/CUI_KanjiPunctuationBreaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/text/Utf16.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Text.h"
#include "core/device/CPlayerSetting.h"

namespace {

// Every CJK character is as wide as the font size, so a box 50 wide at size 10 holds five.
class KanjiBreakerTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    CPlayerSetting::Language("ja-jp");
  }
  void TearDown() override {
    // The tests change the language through static calls, so it is put to one fixed value here
    // whatever a test chose.
    CPlayerSetting::Language("zh-cn");
    EngineFixture::TearDown();
  }
  engine::Text* MakeText(float width, const std::string& initial = "") {
    engine::GameObject* go = engine::GameObject::CreateUI("Text");
    dynamic_cast<engine::RectTransform*>(go->transform())->sizeDelta({width, 200});
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize(10);
    text->text(initial);
    return text;
  }
  // The breaker as a template has it: attached beside the text, watching it once started.
  CUI_KanjiPunctuationBreaker* Attach(engine::Text* text) {
    auto* b = text->gameObject()->AddComponent<CUI_KanjiPunctuationBreaker>();
    Step();
    EXPECT_EQ(b->Kanji(), text);
    return b;
  }
  // Feeds FindBreak the current line starts, as the breaker's own pass does. It therefore shows
  // that the passes have settled; whether the feeds are in the right places is shown by the
  // expected strings.
  static bool AllLegal(engine::Text* text) {
    std::vector<int32_t> starts;
    for (const auto& l : text->cachedTextGenerator().lines()) starts.push_back(l.startCharIdx);
    return CUI_KanjiPunctuationBreaker::FindBreak(utf16::FromUtf8(text->text()), starts) < 0;
  }
};

TEST_F(KanjiBreakerTest, WrapTable) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
    float width = 50;
  };
  // In the first case the lines start at 0 and 5; the mark at 5 gives P = 5 - 1 = 4, so お moves
  // down with it. In the pair case six characters fit and the opening mark at 5 ends the line:
  // TailMatch finds い「」, 3 units, and the feed goes to 6 - 3 - 2 = 1, one character ahead of the
  // match.
  const Case cases[] = {
      {"closing mark at line start", "あいうえお。", "あいうえ\nお。"},
      {"closing mark with colour tags", "あいうえ<color=#ff0000>お</color>。", "あいうえ<color=#ff0000>\nお</color>。"},
      {"closing marks in a run", "あいうえお」。", "あいうえ\nお」。"},
      {"opening mark at line end", "あいうえ「お", "あいう\nえ「お"},
      {"opening then closing pair before an opening mark", "かきい「」「お", "か\nきい「」「お", 60},
      {"single ellipsis stays", "あいうえお…か", "あいうえお…か"},
      {"double ellipsis moves", "あいうえお……", "あいうえ\nお……"},
      {"after an explicit line feed", "あ\n。いう", "あ\n。いう"},
      {"wrap after an explicit line feed", "あいうえお\nかきくけこ、", "あいうえお\nかきくけ\nこ、"},
      {"material tag moves with its character", "あいうえ<material=Buff:atk>お</material>。",
       "あいうえ<material=Buff:atk>\nお</material>。"},
      {"nothing to do", "あいう", "あいう"},
  };
  for (const Case& c : cases) {
    engine::Text* text = MakeText(c.width, c.input);
    Attach(text);
    EXPECT_EQ(text->text(), c.expected) << c.name;
    EXPECT_TRUE(AllLegal(text)) << c.name;
  }
}

TEST_F(KanjiBreakerTest, EachChangeOfTheTextIsRevised) {
  engine::Text* text = MakeText(50);
  Attach(text);
  int changes = 0;
  text->RegisterDirtyVerticesCallback([&] { ++changes; });
  // No tag or second mark precedes these marks, so FindBreak runs on to the last offending place
  // and the feeds go in from the bottom up: at 18, then 11, then 4.
  text->text("あいうえお。\nあいうえお。\nあいうえお。");
  // Three offending places: one line feed per pass, and the last pass finds nothing.
  EXPECT_EQ(text->text(), "あいうえ\nお。\nあいうえ\nお。\nあいうえ\nお。");
  EXPECT_EQ(changes, 4);  // the new text and the three passes
  EXPECT_TRUE(AllLegal(text));
}

TEST_F(KanjiBreakerTest, OtherLanguagesAreLeftAlone) {
  for (const char* lang : {"en", "ko", ""}) {
    CPlayerSetting::Language(lang);
    engine::Text* text = MakeText(50, "あいうえお。");
    Attach(text);
    EXPECT_EQ(text->text(), "あいうえお。") << lang;
  }
  for (const char* lang : {"zh-tw", "zh-cn"}) {
    CPlayerSetting::Language(lang);
    engine::Text* text = MakeText(50, "あいうえお。");
    Attach(text);
    EXPECT_EQ(text->text(), "あいうえ\nお。") << lang;
  }
}

TEST_F(KanjiBreakerTest, NarrowBoxSettles) {
  // One character per line: a character cannot move ahead of its mark, so the passes stop once a
  // line feed would only add an empty line.
  engine::Text* text = MakeText(10, "ああ。");
  Attach(text);
  // FindBreak still returns 2 for this result, but a line feed already stands at 1, so the pass
  // ends without a change; AllLegal would be false here.
  EXPECT_EQ(text->text(), "あ\nあ。");
  text->text(std::string(300, 'a') + "。。。。");  // half-width letters, two per line
  EXPECT_LE(std::count(text->text().begin(), text->text().end(), '\n'), CUI_KanjiPunctuationBreaker::kMaxPasses);
}

TEST_F(KanjiBreakerTest, BadInputIsDefined) {
  std::string longText;
  for (int i = 0; i < 345; ++i) longText += "漢字、<color=#00ff00>かな</color>。";  // 10,000 units
  // The emoji take two UTF-16 units each: if the mark at 10 begins a line, P = 9 would split a
  // pair, and ReviseTextInner steps back to 8.
  const std::string cases[] = {"", "<color=#ff0000></color>", "<color=#ff0000>あいうえお。", "あいうえ<color=#ff",
                               "<material=Buff:>あいうえお。", "\n\n\n。。。", "😀😀😀😀😀。", longText};
  for (const std::string& input : cases) {
    engine::Text* text = MakeText(50, input);
    Attach(text);
    EXPECT_EQ(utf16::ToUtf8(utf16::FromUtf8(text->text())), text->text());  // still well-formed
    std::string stripped = text->text();
    stripped.erase(std::remove(stripped.begin(), stripped.end(), '\n'), stripped.end());
    std::string original = input;
    original.erase(std::remove(original.begin(), original.end(), '\n'), original.end());
    EXPECT_EQ(stripped, original);  // only line feeds were added
  }
}

TEST_F(KanjiBreakerTest, MissingTextIsLogged) {
  engine::LogCapture log;
  auto* b = engine::GameObject::Create("Breaker")->AddComponent<CUI_KanjiPunctuationBreaker>();
  Step();
  EXPECT_EQ(b->Kanji(), nullptr);
  // Start hands a null text to Kanji, which still runs ReviseText; the pass throws, and the catch
  // logs once because the exception also leaves the pass loop.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Error during ReviseTextInner()"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 1u);
}

TEST_F(KanjiBreakerTest, RetargetingMovesTheWatch) {
  engine::Text* first = MakeText(50);
  engine::Text* second = MakeText(50);
  auto* b = Attach(first);
  // The setter drops the callback on the first text before it registers one on the second, so the
  // write to the first goes unrevised.
  b->Kanji(second);
  first->text("あいうえお。");
  EXPECT_EQ(first->text(), "あいうえお。");
  second->text("あいうえお。");
  EXPECT_EQ(second->text(), "あいうえ\nお。");
}

}  // namespace
