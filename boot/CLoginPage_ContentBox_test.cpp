/*
 * Tests the paged terms box with real buttons and a real toggle on a hand-built layout.
 * WriteSettings supplies the page counts and has to come before MakeBox, because the box reads its
 * count in Awake. The tests then click and compare the page, the labels, the arrows and the cover
 * over the exit. The box's transition switches a frame object, so the frame's active state tells
 * whether the box is open.
 */
#include "boot/CLoginPage_ContentBox.h"

#include <gtest/gtest.h>

#include <string>

#include <yaml-cpp/yaml.h>

#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/TablePartCodec.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

class ContentBoxTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    // Fixes the language whose page count the box looks up, here the key ending in en.
    CPlayerSetting::Language("en");
    CGameSetting::Init();
  }
  void TearDown() override {
    CGameSetting::Init();
    PopupFixture::TearDown();
  }
  // Turns the YAML into the stored table form and writes it as the settings asset. The resource
  // cache is cleared before Init, or Init could be given the asset loaded earlier.
  void WriteSettings(const std::string& yaml) {
    engine::DataAsset asset{CGameSetting::kAssetId, {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
        CGameSetting::kAssetId, TablePartCodec::Encode(CSON::LoadCSONByYaml(YAML::Load(yaml))->ToStored(), CGameSetting::kAssetId)}));
    WriteAsset(asset);
    engine::Resources::ClearCache();
    CGameSetting::Init();
  }

  // The box as the login screen lays it out; its transition shows and hides a frame.
  CLoginPage_ContentBox* MakeBox() {
    auto* root = engine::GameObject::CreateUI("TermsBox");
    // Awake fills the labels and arrows, so the object stays inactive until every reference is
    // set.
    root->SetActive(false);
    box = root->AddComponent<CLoginPage_ContentBox>();
    auto child = [&](const std::string& name) { return engine::GameObject::CreateUI(name, root->transform()); };
    frame = child("Frame");
    auto* transition = root->AddComponent<CUI_Transition>();
    CUI_Transition::CTransitionData shown;
    shown.TransitionType = CUI_Transition::ETransitionType::GAMEOBJECT_ACTIVE;
    shown.GameObjectForTransition = frame;
    transition->TransitionData.push_back(shown);
    box->Transition = transition;
    box->contentTrs = dynamic_cast<engine::RectTransform*>(child("Content")->transform());
    box->ConfirmBox = child("ConfirmBox");
    box->confirmToggle = box->ConfirmBox->AddComponent<engine::Toggle>();
    next = child("Next")->AddComponent<CUI_UGUIButton>();
    previous = child("Previous")->AddComponent<CUI_UGUIButton>();
    exit = child("Exit")->AddComponent<CUI_UGUIButton>();
    box->nextPageBtn = next;
    box->previousPageBtn = previous;
    box->exitBtn = exit;
    box->exitBtnDisable = child("ExitCover");
    box->exitBtnLabel = child("ExitLabel")->AddComponent<engine::Text>();
    box->pageLabel = child("PageLabel")->AddComponent<engine::Text>();
    box->contentLabel = child("ContentLabel")->AddComponent<engine::Text>();
    root->SetActive(true);
    // One frame lets Start connect the buttons and the toggle; clicks before that would reach no
    // handler.
    Step();
    return box;
  }
  bool NextShown() const { return next->gameObject()->activeSelf(); }
  bool PreviousShown() const { return previous->gameObject()->activeSelf(); }
  bool Covered() const { return box->exitBtnDisable->activeSelf(); }

  CLoginPage_ContentBox* box = nullptr;
  engine::GameObject* frame = nullptr;
  CUI_UGUIButton* next = nullptr;
  CUI_UGUIButton* previous = nullptr;
  CUI_UGUIButton* exit = nullptr;
};

TEST_F(ContentBoxTest, PagesStayBetweenTheFirstAndTheLast) {
  // The two languages have different counts, so a result of 3 also proves that the right key was
  // read.
  WriteSettings("{LoginPage: {PolicyBoxTotalPage_en: 3, PolicyBoxTotalPage_ja-jp: 5}}");
  // The doubled backslash puts a backslash and an n into the text, the form that the box turns
  // into a line break.
  WriteTexts("zh-cn", {{"Lobby.LoginPage.Terms.Page2", "first line\\nsecond line"}, {"Lobby.LoginPage.Terms.Page3", "end"}});
  MakeBox();
  EXPECT_EQ(box->maximumPage(), 3);
  EXPECT_EQ(box->currentPage(), 1);
  EXPECT_FALSE(PreviousShown());
  EXPECT_TRUE(NextShown());
  EXPECT_EQ(box->pageLabel->text(), "1/3");

  // Scrolls away from the top first, with an x of 5, to show that a page change resets y and
  // leaves x alone.
  box->contentTrs->anchoredPosition(engine::Vector2(5, 400));
  next->SimulateClickOnce();
  EXPECT_EQ(box->currentPage(), 2);
  EXPECT_EQ(box->contentLabel->text(), "first line\nsecond line");
  EXPECT_EQ(box->contentTrs->anchoredPosition(), engine::Vector2(5, 0)) << "each page starts at the top";
  EXPECT_TRUE(PreviousShown() && NextShown());

  // The first click goes from page 2 to 3; the second has no page left and must change nothing.
  next->SimulateClickOnce();
  next->SimulateClickOnce();
  EXPECT_EQ(box->currentPage(), 3);
  EXPECT_EQ(box->contentLabel->text(), "end");
  EXPECT_EQ(box->pageLabel->text(), "3/3");
  EXPECT_FALSE(NextShown());
  EXPECT_TRUE(PreviousShown());

  // Two of the four clicks lead from page 3 to 1, and the other two must not go below it.
  for (int i = 0; i < 4; ++i) previous->SimulateClickOnce();
  EXPECT_EQ(box->currentPage(), 1);
  EXPECT_FALSE(PreviousShown());
  EXPECT_TRUE(NextShown());
}

TEST_F(ContentBoxTest, ThePageCountComesFromTheLanguagesConstantElseEight) {
  // In order: the language's own count, a count for another language only, no LoginPage object at
  // all, and a count of zero, which is raised to one page.
  const struct {
    const char* settings;
    int32_t pages;
  } cases[] = {
      {"{LoginPage: {PolicyBoxTotalPage_en: 4}}", 4},
      {"{LoginPage: {PolicyBoxTotalPage_ja-jp: 4}}", 8},
      {"{Other: 1}", 8},
      {"{LoginPage: {PolicyBoxTotalPage_en: 0}}", 1},
  };
  for (const auto& c : cases) {
    // Each case needs a new box, since an existing one keeps the count it read in Awake.
    WriteSettings(c.settings);
    EXPECT_EQ(MakeBox()->maximumPage(), c.pages) << c.settings;
  }
}

TEST_F(ContentBoxTest, TheTickBoxMustBeTickedBeforeTheBoxCanBeLeft) {
  WriteTexts("zh-cn", {{"Lobby.LoginPage.Terms.Confirm", "Agree"}, {"Lobby.LoginPage.Terms.Return", "Back"}});
  MakeBox();
  // Leaves page 1 first, so that Show keeping the page can be told from Show going back to the
  // start.
  next->SimulateClickOnce();
  int exits = 0;
  box->Show(true, [&] { ++exits; });
  EXPECT_TRUE(frame->activeSelf());
  EXPECT_EQ(box->currentPage(), 2) << "the page shown stays where it was";
  EXPECT_TRUE(box->ConfirmBox->activeSelf());
  EXPECT_TRUE(Covered());
  EXPECT_EQ(box->exitBtnLabel->text(), "Agree");
  box->confirmToggle->isOn(true);
  EXPECT_FALSE(Covered());
  box->confirmToggle->isOn(false);
  EXPECT_TRUE(Covered());
  box->confirmToggle->isOn(true);
  exit->SimulateClickOnce();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(frame->activeSelf());

  // Without the tick box: nothing covers the exit, and the tick box is not shown.
  box->Show(false, [&] { exits += 10; });
  EXPECT_FALSE(box->confirmToggle->isOn()) << "unticked on every show";
  EXPECT_FALSE(box->ConfirmBox->activeSelf());
  EXPECT_FALSE(Covered());
  EXPECT_EQ(box->exitBtnLabel->text(), "Back");
  // Without the confirm box the toggle's handler returns early, so unticking must not bring the
  // cover back.
  box->confirmToggle->isOn(true);
  box->confirmToggle->isOn(false);
  EXPECT_FALSE(Covered());
  exit->SimulateClickOnce();
  // 1 from the first visit and 10 from the second: had the first callback run again as well, the
  // sum would be 12.
  EXPECT_EQ(exits, 11);
}

}  // namespace
