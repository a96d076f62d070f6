// The stage detail's skip against the local game server, with the stage select templates of the
// sample content: when a stage can be skipped and why not, the free skip and the form it sends,
// the paid-skip panel once the free ones are gone, and the ticket-and-stamina mode's bounds.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/TableTestSupport.h"
#include "engine/app/Application.h"
#include "engine/object/Transform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_StageDetail.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/CL_StageQuickClearFullScreenUGUIMasterPrefabController.h"
#include "assets/loading/CPerSceneCache.h"

namespace {

using Detail = CL_StageSelect_StageDetail;
using Panel = CL_StageSelect_StageDetail_SkipOption;
using EMode = CPublishKitData::EStageSkipMode;
using ESkipType = CGameServer::CStage::ESkipType;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

// Runs the lobby client against the fixture's local server. SetUp writes tables and page templates
// into a temporary folder, logs in, seeds the account on the server and builds the lobby. The
// helpers then open a stage, answer boxes and read back the requests the server received.
class StageSkipTest : public playertest::LocalServerFixture {
 protected:
  // The order matters: the resource files are in place before the base fixture starts, the player
  // must exist before the server can be given rows for it, and the lobby is built last, from the
  // loaded tables and the seeded player.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    // The lobby's pages get a bare template holding just their component. The three ids below are
    // written afterwards with the sample content, because these tests read their texts, buttons
    // and sliders.
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // The tests compare whole English sentences, so the language is fixed before any text is
    // built.
    CPlayerSetting::Language("en");
    const std::string id = LogIn(Account());
    ASSERT_FALSE(id.empty());
    // The login returns the id as text, while PlayerStore takes the number.
    pid_ = std::stoll(id);
    // The first stage is cleared with all its crowns; the player holds five skip tickets.
    OnServer([&](server::GameDatabase::Transaction& t) {
      // Progress is stored as inventory flags: the stage's own id marks it cleared, and the id
      // with _Star1 to _Star3 marks its crowns. Without the crowns the skip would be refused with
      // Mess_NeedAllCrownToSkip.
      server::PlayerStore::AddItem(t, pid_, "_Stage_C1S1", "flag", 1);
      for (const char* crown : {"_Stage_C1S1_Star1", "_Stage_C1S1_Star2", "_Stage_C1S1_Star3"})
        server::PlayerStore::AddItem(t, pid_, crown, "flag", 1);
      server::PlayerStore::AddItem(t, pid_, Panel::kSkipTicket, "item", 5);
    });
    // The rows above went straight into the server's database, which the client does not see.
    // Logging in a second time brings them into the client's inventory.
    ASSERT_FALSE(LogIn(Account()).empty());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    lobby = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    StepFrames(2);
  }
  // The resource root and cache are static and outlive the fixture, so they are reset here;
  // otherwise the next test could meet this test's folder or its cached assets. The base fixture
  // is taken down first, while the resources can still be reached.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // The running test's name serves as its account, so two tests of this fixture do not share a
  // player.
  static std::string Account() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  // Writes a one-part text asset whose YAML names the object and gives it a single component of
  // the given type. The id is used for the file, the asset, its part and the object alike.
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  // Steps the client until the condition holds or thirty seconds pass. A timeout comes back as
  // false and does not fail the test by itself, so callers that depend on the condition assert the
  // result.
  bool Until(const std::function<bool()>& done) { return StepUntil(done, std::chrono::seconds(30)); }
  // Goes to the stage through the page address, as the lobby's own navigation does, and waits for
  // the detail to show it. Returns null when there is no stage select page or its detail is of
  // another class.
  Detail* Open(const std::string& stageId) {
    auto cson = std::make_shared<CSON>();
    cson->SetBoolean("Animated", true);
    cson->SetString("ChapterStageId", stageId);
    CUI_URL::Go("Lobby/StageSelect/Main/StageDetail", cson);
    Until([&] {
      CL_StageSelectPage* page = CL_StageSelectPage::Instance();
      auto* detail = page ? dynamic_cast<Detail*>(page->StageDetail.Get()) : nullptr;
      // Being shown is not enough: the detail may still hold the stage of an earlier visit, so the
      // wait also compares the stage's id.
      return detail && detail->IsShow() && detail->ChapterStageData() && detail->ChapterStageData()->m_id == stageId;
    });
    CL_StageSelectPage* page = CL_StageSelectPage::Instance();
    return page ? dynamic_cast<Detail*>(page->StageDetail.Get()) : nullptr;
  }
  // Looks at the topmost overlay item alone. The result is null when nothing is open or when the
  // top item is of another type, so the call can serve directly as a wait condition.
  template <class Box>
  Box* TopBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay ? dynamic_cast<Box*>(overlay->GetLastItem()) : nullptr;
  }
  // Answers the cost box on top once it takes presses.
  void AnswerCostBox(bool yes) {
    ASSERT_TRUE(Until([&] { return TopBox<CUI_CostBox>() != nullptr; }));
    // The box does not take a press right after it appears, so a click sent without this delay
    // would be lost.
    StepSeconds(0.4);
    CUI_CostBox* box = TopBox<CUI_CostBox>();
    (yes ? box->Yes : box->No)->SimulateClickOnce();
    StepFrames(3);
  }
  // Picks the skip requests out of everything the server has received so far, in order of arrival.
  // An empty result therefore means that no skip was sent since the server started.
  std::vector<server::GameApiServer::Received> Skips() const {
    std::vector<server::GameApiServer::Received> out;
    for (const auto& r : srv_.Requests())
      if (r.path == "UserStage/API_skipStage2") out.push_back(r);
    return out;
  }
  // An unassigned text reads as a marker, so a missing reference shows up as a failed comparison
  // and not as a crash.
  static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<none>"); }
  // Looks at the button object's own switch, not at its parents. A missing button counts as
  // inactive.
  static bool Active(const engine::Ref<IUI_Button>& b) { return b && b->gameObject()->activeSelf(); }
  static std::string Lz(const char* key) { return CLocalizationManager::GetString({"Lobby", "StageSelect", key}); }
  // The player's stamina as a reply would set it now.
  static void SetStamina(int32_t stamina) {
    auto account = CGlobalManager::PlayerInfo()->AccountInfo();
    account->_Stamina = stamina;
    // The stamina is stored together with the time it was set. Moving that time to the server's
    // present keeps recovery since an older time from being added to the amount under test.
    account->_StaminaSetTime = CPlayerInfo::CAccountInfo_Self::SecondsSinceYearOne(CGameServer::ServerTime());
  }
  // Creates the publish data when the kit has none, then sets the mode. Call it before opening the
  // detail, so that the page is built under the mode being tested.
  void UseSkipMode(EMode mode) {
    auto kit = CGlobalManager::Publish()->GetPublishKit();
    if (!kit->PublishKitData) kit->PublishKitData = std::make_shared<CPublishKitData>();
    kit->PublishKitData->StageSkipMode = mode;
  }

  engine::TempDir resources_;
  CLobbyManager* lobby = nullptr;
  int64_t pid_ = 0;
};

// Calls the static check directly, without a page or a request. An empty key means the stage may
// be skipped; any other key names the message for the refusal.
TEST_F(StageSkipTest, TheRefusalNamesWhatIsMissing) {
  // Stages read through the record reader: one plain, one not skippable, one with two extra
  // targets of which only the first is a target at all.
  auto stage = [](const char* yaml) {
    // Fills a fresh record from the YAML, so the stages here need no entry in the sample tables.
    auto s = std::make_shared<CB_ChapterStageData>();
    CSON::ToObject(*tabletest::Yaml(yaml), *s);
    return s;
  };
  auto plain = stage("{ID: _Stage_Skip}");
  auto locked = stage("{ID: _Stage_Skip, Param: {Skippable: false}}");
  auto crowned = stage("{ID: _Stage_Crowned, ExtraTarget: [{KillAllEnemy: {}}, {NoSuchTarget: {}}]}");
  struct Case {
    const char* what;
    std::shared_ptr<CB_ChapterStageData> stage;
    EMode mode;
    int32_t used, dailyMax;
    std::string key;
  } cases[] = {
      {"a plain stage", plain, EMode::DAILY_FREE, 0, 1, ""},
      {"a stage marked not skippable", locked, EMode::DAILY_FREE, 0, 1, "Mess_StageCannotSkip"},
      {"its crown missing", crowned, EMode::DAILY_FREE, 0, 1, "Mess_NeedAllCrownToSkip"},
      {"the day's skips used", plain, EMode::DAILY_FREE, 1, 1, "Mess_NoSkipCount"},
      {"no daily skip bound with tickets and stamina", plain, EMode::WITH_STAMINA, 9, 1, ""},
  };
  // The refused rows each break one condition, so the key shows which check answered. One skip
  // used out of one is already refused in the free mode, while nine out of one passes with tickets
  // and stamina.
  for (const Case& c : cases) EXPECT_EQ(Detail::SkipRefusalKey(*c.stage, c.mode, c.used, c.dailyMax), c.key) << c.what;

  // The one crown of its one real target is enough.
  CSaveManager::Inventory_SaveFile::Item crown;
  // A crown's id is the stage's id followed by _Star and the target's number. The item goes
  // straight into the client's inventory cache, with no server involved.
  crown.InvId = crown.ItemId = "_Stage_Crowned_Star1";
  crown.Quantity = 1;
  CGlobalManager::PlayerInfo()->Inventory()->CacheItem(crown, EItemType::flag, EInventoryType::REGULAR);
  EXPECT_EQ(Detail::SkipRefusalKey(*crowned, EMode::DAILY_FREE, 0, 1), "");
}

TEST_F(StageSkipTest, AFreeSkipSendsItsFormAndThenTheDayHasNoSkipLeft) {
  // The lobby's scene carries the per-scene cache the quick clear loads its scenery through.
  engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  Detail* detail = Open("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(Active(detail->skipBtn));
  EXPECT_FALSE(Active(detail->skipFailBtn));
  ASSERT_FALSE(detail->FreeSkipCountTexts.empty());
  EXPECT_EQ(Text(detail->FreeSkipCountTexts[0]), "Free skips left today: 1");
  EXPECT_EQ(Text(detail->TotalSkipCountTexts[0]), "Skips today: 0 / 1");
  // The balance is taken before the skip, so the later check measures the gain and does not depend
  // on what the account started with.
  const int32_t coinsBefore = CPlayerInfo::CurrentInventory().ItemCount("_Item_Coin", EItemType::item, EInventoryType::REGULAR);

  detail->skipBtn->SimulateClickOnce();
  ASSERT_TRUE(Until([&] { return TopBox<CUI_CostBox>() != nullptr; }));
  EXPECT_EQ(Text(TopBox<CUI_CostBox>()->Message), "Skip this stage for free? (1 free skips left today)");
  AnswerCostBox(true);
  // The request, the grant and the presentation are all checked below, so the test first waits for
  // the whole skip to end.
  ASSERT_TRUE(Until([] { return !Detail::IsSkipRunning(); }));

  const auto sent = Skips();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].form.at("skipType"), "FREE");
  EXPECT_EQ(sent[0].form.at("count"), "1");
  EXPECT_EQ(sent[0].form.at("levelId"), "_Level_C1S1");
  EXPECT_EQ(sent[0].form.at("chapterStageId"), "_Stage_C1S1");
  EXPECT_FALSE(sent[0].form.count("param"));
  // The server's grant arrives with the reply's save sections.
  EXPECT_EQ(Detail::SkipCountToday(), 1);
  // One skip grants the stage's drop once, here 100 coins. A larger gain would mean that it was
  // granted more than once.
  EXPECT_EQ(CPlayerInfo::CurrentInventory().ItemCount("_Item_Coin", EItemType::item, EInventoryType::REGULAR), coinsBefore + 100);
  // The template's quick-clear presentation played first, on the first chapter's road, and has
  // cleared its scene away.
  CL_StageQuickClearFullScreenUGUIMasterPrefabController* quick = detail->StageQuickClearController.Get();
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(quick->transform()->parent(), nullptr) << "played from the scene root";
  ASSERT_TRUE(quick->currentStageData);
  EXPECT_EQ(quick->currentStageData->RoadSpriteList.size(), 2u) << "the first chapter's scenery";
  EXPECT_FALSE(quick->_DataCache.allItemsData.empty());
  EXPECT_EQ(quick->RoadSpawnRoot->childCount(), 0);
  EXPECT_EQ(quick->sfxOnFinish.id, "sfx_quickclear_finish");

  // The day's one skip is gone: the page says so and counts down to the next game day.
  EXPECT_FALSE(Active(detail->skipBtn));
  EXPECT_TRUE(Active(detail->skipFailBtn));
  EXPECT_EQ(detail->skipFailError, "No skips are left today.");
  // The greyed button says why over it, before any press.
  engine::Transform* reason = detail->skipFailBtn->transform()->Find("Reason");
  ASSERT_NE(reason, nullptr);
  ASSERT_NE(reason->gameObject()->GetComponent<engine::Text>(), nullptr);
  EXPECT_TRUE(reason->gameObject()->activeInHierarchy());
  EXPECT_EQ(reason->gameObject()->GetComponent<engine::Text>()->text(), "No skips are left today.");
  EXPECT_EQ(Text(detail->TotalSkipCountTexts[0]), "Skips today: 1 / 1");
  // The rest of the text is a running countdown, so just its beginning is compared; rfind with
  // position 0 matches at the start or not at all.
  EXPECT_EQ(Text(detail->FreeSkipCountTexts[0]).rfind("Free skip again in ", 0), 0u) << Text(detail->FreeSkipCountTexts[0]);
  detail->skipFailBtn->SimulateClickOnce();
  ASSERT_TRUE(Until([] { return !CGlobalManager::UIUtility()->OpenBoxes().empty(); }));
  EXPECT_EQ(Text(CGlobalManager::UIUtility()->OpenBoxes().back()->Message), "No skips are left today.");
}

TEST_F(StageSkipTest, ThePaidSkipPanelOpensOnTicketsWithOneSkipAndAnswersTheChoice) {
  Detail* detail = Open("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  Panel* panel = detail->SkipOption.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsShow());
  std::vector<std::pair<ESkipType, int32_t>> answers;
  // Records the answers in order and leaves the panel open, which lets the test answer the same
  // panel several times.
  auto hear = [&](Panel*, ESkipType type, int32_t count) { answers.emplace_back(type, count); };

  // Five tickets, two skips left today.
  panel->Select(300, 3, 1, 2, hear);
  EXPECT_TRUE(panel->IsShow());
  EXPECT_EQ(panel->mode, Panel::EMode::Ticket);
  EXPECT_EQ(panel->Tab->GetCurrentIndex(), 0);
  EXPECT_EQ(Text(panel->SkipCountText), "Skips today: 1 / 3");
  // The maximum is the smaller of the tickets held and the skips left: five tickets against two
  // skips gives 2.
  EXPECT_EQ(panel->Slider->maxValue(), 2.0f);
  EXPECT_EQ(panel->Slider->value(), 1.0f);
  EXPECT_EQ(Text(panel->TicketFrom), "5");
  EXPECT_EQ(Text(panel->TicketTo), "4");
  // At one skip the count cannot go lower, so minus is covered, while plus stays free because 1 is
  // below the maximum of 2. After one press of plus the count is 2 and plus is covered too.
  EXPECT_TRUE(panel->MinusDisable->activeSelf());
  EXPECT_FALSE(panel->PlusDisable->activeSelf());
  panel->Plus->SimulateClickOnce();
  EXPECT_EQ(panel->skipCount, 2);
  EXPECT_EQ(Text(panel->TicketTo), "3");
  EXPECT_TRUE(panel->PlusDisable->activeSelf());
  panel->YesBtn->SimulateClickOnce();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::pair(ESkipType::TICKET, 2));

  // The stamina tab bounds the skips by what the stamina pays for, and shows what is left.
  auto account = CGlobalManager::PlayerInfo()->AccountInfo();
  SetStamina(450);
  panel->Tab->Tabs[1]->Press();
  EXPECT_EQ(panel->mode, Panel::EMode::Stamina);
  EXPECT_EQ(panel->Slider->maxValue(), 1.0f) << "450 pays for one skip of 300";
  // Stamina is shown in hundreds, rounded down: 450 less 300 leaves 150, which reads as 1.
  EXPECT_EQ(Text(panel->StaminaTo), "1 / " + std::to_string(account->StaminaMax() / 100));
  EXPECT_GT(panel->StaminaBarDown->fillAmount(), panel->StaminaBarUp->fillAmount());
  panel->NoBtn->SimulateClickOnce();
  ASSERT_EQ(answers.size(), 2u);
  // Declining still reports the type of the open tab, so a caller must tell a refusal by the count
  // of zero and not by the type.
  EXPECT_EQ(answers[1], std::pair(ESkipType::STAMINA, 0));

  // Without tickets the slider cannot move and confirming is refused; the panel stays open.
  panel->Select(300, 1, 0, 0, hear);
  // Five tickets are still held here; the zero comes from the day's remaining skips, passed as the
  // slider's maximum.
  EXPECT_EQ(panel->Slider->maxValue(), 0.0f);
  // Counted beforehand because other boxes may already be open; the refusal is recognised by the
  // number growing.
  const size_t boxes = CGlobalManager::UIUtility()->OpenBoxes().size();
  OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, pid_, Panel::kSkipTicket, "item", -5); });
  // As in SetUp, the client learns of the removed tickets through a new login.
  ASSERT_FALSE(LogIn(Account()).empty());
  panel->Select(300, 1, 0, 1, hear);
  EXPECT_EQ(Text(panel->TicketFrom), "0");
  panel->YesBtn->SimulateClickOnce();
  ASSERT_TRUE(Until([&] { return CGlobalManager::UIUtility()->OpenBoxes().size() > boxes; }));
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_TRUE(panel->IsShow());
}

TEST_F(StageSkipTest, WithTicketsAndStaminaTheBoxOffersWhatBothPayFor) {
  UseSkipMode(EMode::WITH_STAMINA);
  Detail* detail = Open("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(Active(detail->skipBtn)) << "no daily skip bound in this mode";
  const int32_t cost = CPlayerInfo::GetStageStamina(*detail->ChapterStageData());
  // A stage that costs nothing would not be bounded by stamina, and the limit below would prove
  // nothing. The extra half cost checks the rounding down: at a cost of 10, for example, 35
  // stamina pays for 3 plays, fewer than the five tickets.
  ASSERT_GT(cost, 0);
  // Stamina for three plays, five tickets: three skips at most.
  SetStamina(3 * cost + cost / 2);
  detail->skipBtn->SimulateClickOnce();
  ASSERT_TRUE(Until([&] { return TopBox<CUI_CostBox>() != nullptr; }));
  CUI_CostBox* box = TopBox<CUI_CostBox>();
  EXPECT_EQ(Text(box->Message), "Skip this stage with a skip ticket and its stamina? (up to 3)");
  EXPECT_EQ(box->TradeAmountSlider->maxValue(), 3.0f);
  AnswerCostBox(false);
  ASSERT_TRUE(Until([] { return !Detail::IsSkipRunning(); }));
  EXPECT_TRUE(Skips().empty()) << "a declined box sends nothing";
}

}  // namespace
