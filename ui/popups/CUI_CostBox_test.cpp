/*
 * Checks the cost box through the screens a player meets: amounts and answers with a plain item
 * table, the purchase offer against a local game server, and the look of a row with its icon
 * loaded. Fixtures write item tables into the resources before the UI setup runs, then open boxes
 * through the UI utility's CostBox. The callback given there appends the result and the trade
 * amount to answers, so a test reads back what was answered and in what order. Time moves only
 * when a test steps frames, and Yes and No count only once the opening delay has been stepped
 * over.
 */
#include "ui/popups/CUI_CostBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "assets/CAssetPackage.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "core/cson/CSON.h"
#include "data/CItemData.h"
#include "data/ReadProto.h"
#include "engine/base/Debug.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "lobby/store/CPurchaseManager.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "ui/popups/CUI_CostBox_Cost.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/views/CItemView.h"

namespace {

using Result = CUI_CostBox::Result;
using Line = CUI_CostBox::ItemConsume;

// One call of a box's callback. The defaulted comparison lets a test compare a whole vector of
// answers, which checks their number and order as well as their contents.
struct Answer {
  Result result;
  int32_t amount;
  bool operator==(const Answer&) const = default;
};

// The item table as the content tool writes it; hidden: items whose owned count is not shown.
engine::DataAsset ItemTable(const std::vector<std::string>& ids, const std::vector<std::string>& hidden = {}) {
  CB_ItemList list;
  for (const auto& id : ids) {
    auto item = std::make_shared<CItemData>();
    item->m_id = id;
    // Just the hidden items get a parameter object, so the ordinary ones also cover an item that
    // has no parameters set.
    if (std::find(hidden.begin(), hidden.end(), id) != hidden.end()) {
      auto param = CSON::New();
      param->SetBoolean("HideOwnedCount", true);
      item->m_param(param);
    }
    list.ItemList.push_back(item);
  }
  engine::DataAsset asset{"_db_item", {}};
  // The whole list goes into a single part. Its name is handed to WriteProto as well as to the
  // text asset, so a rename has to touch both.
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"_db_item_0", WriteProto(list, "_db_item_0")}));
  return asset;
}

// Collects the live rows in list order and skips references whose row is gone. The pointers are
// plain ones: call this again after a step that may rebuild the rows, as the purchase test does,
// instead of keeping the old result.
std::vector<CUI_CostBox_Cost*> Rows(CUI_CostBox* box) {
  std::vector<CUI_CostBox_Cost*> rows;
  for (const auto& r : box->costList)
    if (r) rows.push_back(r.Get());
  return rows;
}

class CostBoxTest : public popuptest::PopupFixture {
 protected:
  // The table, the language and the texts are in place before RunSetup. "_Item_Unknown", which
  // some cases use, is left out of the table, and that is what makes it unknown.
  void SetUp() override {
    PopupFixture::SetUp();
    WriteAsset(ItemTable({"_Item_A", "_Item_B", "_Item_Hidden"}, {"_Item_Hidden"}));
    CPlayerSetting::Language("en");
    WriteTexts("en", {{"Lobby.CostBox.TradeFraction", "x{0}"}, {"Lobby.CostBox.Possession", "Own{0}"}});
    RunSetup();
  }
  // Passing gains also sets the box's last flag, which turns it into an exchange whose rows show
  // the gains. The one Step afterwards leaves the box inside its opening delay, so a test that
  // wants Yes or No to count must call PastOpening first.
  CUI_CostBox* Open(const std::vector<Line>& lines, int32_t max, const std::optional<std::vector<Line>>& gains = std::nullopt,
                    bool summary = false) {
    CUI_CostBox* box = ui->CostBox("Trade?", lines, [this](CUI_CostBox*, Result r, int32_t n) { answers.push_back({r, n}); },
                                   max, "", summary, gains, gains.has_value());
    Step();
    return box;
  }
  // Twenty frames outlast the 0.3 s in which a new box ignores Yes and No.
  void PastOpening() { StepFrames(20); }
  std::vector<Answer> answers;
};

// The affordable amount is the smallest whole quotient of possession by usage over the known
// items, capped by the maximum passed in. With 10 held at 3 each and 7 held at 2 each both
// quotients are 3, so a cap of 99 gives 3 and a cap of 2 gives 2. The slider's end never drops
// below 1, even when 2 held at 3 each affords 0, and the amount chooser is shown just when more
// than one trade is possible. Without any lines the cap alone decides.
TEST_F(CostBoxTest, TheAffordableAmountSetsTheSliderRangeAndTheAmountChooser) {
  struct Case {
    std::vector<Line> lines;
    int32_t max;
    int32_t affordable;
    float sliderMax;
    bool chooserShown;
  } cases[] = {
      {{{"_Item_A", 10, 3}, {"_Item_B", 7, 2}}, 99, 3, 3.0f, true},
      {{{"_Item_A", 10, 3}, {"_Item_B", 7, 2}}, 2, 2, 2.0f, true},
      {{{"_Item_A", 3, 3}}, 99, 1, 1.0f, false},
      {{{"_Item_A", 2, 3}}, 99, 0, 1.0f, false},
      {{{"_Item_A", 50, 0}}, 99, 0, 1.0f, false},  // a usage of nothing affords nothing
      {{{"_Item_Unknown", 0, 5}, {"_Item_A", 40, 5}}, 99, 8, 8.0f, true},  // unknown items are not counted
      {{}, 5, 5, 5.0f, true},
  };
  for (const Case& c : cases) {
    CUI_CostBox* box = Open(c.lines, c.max);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->maxAffordableTradeAmount, c.affordable);
    EXPECT_EQ(box->TradeAmountSlider->maxValue(), c.sliderMax);
    EXPECT_EQ(box->TradeAmountSlider->value(), 1.0f);
    EXPECT_EQ(box->TradeAmount->activeSelf(), c.chooserShown) << c.affordable;
    EXPECT_EQ(box->costListWrap->activeSelf(), !c.lines.empty());
    // A new box starts at one trade, the lowest amount, so minus is off whatever the player can
    // afford.
    EXPECT_TRUE(box->MinusDisabled->activeSelf());
    EXPECT_EQ(box->TradeAmountFraction->text(), "x1");
    box->Dismiss();
  }
}

// Drives a single box through a chain of inputs. With 10 of A at 3 and 7 of B at 2 the maximum is
// 3 trades, and the summary follows the first line: its usage times the amount, beside its
// possession of 10.
TEST_F(CostBoxTest, TheAmountButtonsAndTheSliderDriveTheRowsAndTheSummary) {
  CUI_CostBox* box = Open({{"_Item_A", 10, 3}, {"_Item_B", 7, 2}}, 99, std::nullopt, true);
  auto rows = Rows(box);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->ItemView->Text(), "3");
  EXPECT_EQ(rows[1]->Possession->text(), "7");
  EXPECT_EQ(rows[1]->PossessionLabel->text(), "Own");
  EXPECT_EQ(box->SumValue->text(), "3");
  EXPECT_EQ(box->PossessionValue->text(), "10");

  // The expected texts hold after the press, and a step starts from the amount the one before it
  // left, so the order of the table matters. An empty press means that the slider value is set
  // directly. For 2.6 the rows use 2 trades, giving 6 and 4, while the sum is 2.6 times 3, or 7.8,
  // shown as 7.
  struct Step {
    const char* press;  // "Plus", "Minus", "Max" or a slider value
    float slider;
    std::string rowA, rowB, sum;
    bool minusOff, plusOff;
  } steps[] = {
      {"Plus", 0, "6", "4", "6", false, false},
      {"Plus", 0, "9", "6", "9", false, true},
      {"Plus", 0, "9", "6", "9", false, true},  // not above the maximum
      {"Minus", 0, "6", "4", "6", false, false},
      {"Minus", 0, "3", "2", "3", true, false},
      {"Minus", 0, "3", "2", "3", true, false},  // not below one
      {"Max", 0, "9", "6", "9", false, true},
      {"", 0.0f, "3", "2", "3", true, false},   // dragged to 0: back to 1
      {"", 2.6f, "6", "4", "7", false, false},  // rows use the whole amount, the summary the value
  };
  for (const Step& s : steps) {
    std::string press = s.press;
    if (press == "Plus") box->Plus->SimulateClickOnce();
    else if (press == "Minus") box->Minus->SimulateClickOnce();
    else if (press == "Max") box->Max->SimulateClickOnce();
    else box->TradeAmountSlider->value(s.slider);
    SCOPED_TRACE(press + " " + std::to_string(s.slider));
    EXPECT_EQ(rows[0]->ItemView->Text(), s.rowA);
    EXPECT_EQ(rows[1]->ItemView->Text(), s.rowB);
    EXPECT_EQ(box->SumValue->text(), s.sum);
    // No step can turn the row red, since the amount stops at 3 and 9 of the 10 held still cover
    // it.
    EXPECT_EQ(rows[0]->Possession->color(), CUI_CostBox_Cost::possessionSufficientColor);
    EXPECT_EQ(box->MinusDisabled->activeSelf(), s.minusOff);
    EXPECT_EQ(box->PlusDisabled->activeSelf(), s.plusOff);
  }
  // Not-a-number compares false with both ends of a range, so a clamp built on comparisons alone
  // would let it through to the texts.
  box->TradeAmountSlider->value(std::nanf(""));
  EXPECT_EQ(box->TradeAmountSlider->value(), 1.0f) << "not-a-number is taken as one";
  EXPECT_EQ(box->TradeAmountFraction->text(), "x1");
}

// Follows which inputs answer, when, and with what amount. An answer does not close the box, so
// one box can give several in a row, and the expected vector grows from check to check.
TEST_F(CostBoxTest, AnswersWaitForTheOpeningAndYesChecksThePossessions) {
  CUI_CostBox* box = Open({{"_Item_A", 10, 3}}, 99);
  box->Yes->SimulateClickOnce();
  box->No->SimulateClickOnce();
  EXPECT_TRUE(answers.empty()) << "answers within 0.3 s are ignored";
  Rows(box)[0]->GoToStage();
  EXPECT_EQ(answers, (std::vector<Answer>{{Result::GO_TO_STAGE, 1}})) << "the stage link needs no wait";
  PastOpening();
  // Raises the amount to 2, which the answers after this carry in place of the 1 reported by the
  // earlier stage link.
  box->Plus->SimulateClickOnce();
  box->Yes->SimulateClickOnce();
  box->No->SimulateClickOnce();
  // The back button answers NO just as the No button does, which is why the list ends in two equal
  // entries.
  box->OnBackBtn();
  EXPECT_EQ(answers, (std::vector<Answer>{{Result::GO_TO_STAGE, 1}, {Result::YES, 2}, {Result::NO, 2}, {Result::NO, 2}}));
  EXPECT_FALSE(box->isDismissed()) << "the caller closes the box";

  // More than the possessions allow: the not-enough error, and the box stays open.
  answers.clear();
  CUI_CostBox* poor = Open({{"_Item_A", 2, 3}}, 99);
  PastOpening();
  poor->Yes->SimulateClickOnce();
  EXPECT_TRUE(answers.empty());
  // The error comes as a message box of its own, so it is looked up among the utility's open boxes
  // and not on the cost box.
  ASSERT_EQ(ui->OpenBoxes().size(), 1u);
  EXPECT_NE(ui->OpenBoxes()[0]->MessageText().find("ERROR_MATERIAL_NOT_ENOUGH"), std::string::npos);
  // With the check off, Yes answers with the amount of 1 that the slider shows, although 2 held at
  // 3 each affords no trade.
  poor->ignoreAmountCheck = true;
  poor->Yes->SimulateClickOnce();
  EXPECT_EQ(answers, (std::vector<Answer>{{Result::YES, 1}}));

  poor->Dismiss();
  EXPECT_FALSE(overlay->IsItemInManage(poor));
  poor->Yes->SimulateClickOnce();
  EXPECT_EQ(answers.size(), 1u) << "no answers once dismissed";
  // The reference turns empty once the object is destroyed. The plain pointer would dangle after
  // the frames below and must not be used past them.
  engine::Ref<CUI_CostBox> gone(poor);
  StepFrames(70);
  EXPECT_FALSE(gone) << "destroyed a second after dismissal";
}

// Covers the possession text at and just above the largest number shown, the items that hide their
// count, and the difference in colour between cost rows and gain rows.
TEST_F(CostBoxTest, PossessionTextsAndGainRows) {
  struct Case {
    const char* itemId;
    int32_t possession;
    const char* shown;
  } cases[] = {
      {"_Item_A", 42, "42"},
      {"_Item_A", 99999999, "99999999"},
      {"_Item_A", 100000000, "99999999+"},
      {"_Item_Hidden", 7, "-- "},
  };
  for (const Case& c : cases) {
    CUI_CostBox* box = Open({{c.itemId, c.possession, 1}}, 1);
    ASSERT_EQ(Rows(box).size(), 1u);
    EXPECT_EQ(Rows(box)[0]->Possession->text(), c.shown);
    box->Dismiss();
  }

  // A cost row marks a shortage once the amount needs more than is held.
  CUI_CostBox_Cost* row = Rows(Open({{"_Item_A", 5, 2}}, 99))[0];
  const engine::Color red(1, 0, 0, 1);
  struct Usage {
    int32_t usage;
    bool red;
  } usages[] = {{4, false}, {5, false}, {6, true}, {0, false}};
  // The usages run on the same row, held at 5: 4 and 5 are covered, 6 is one short and turns red,
  // and 0 shows that the red is taken back again.
  for (const Usage& u : usages) {
    row->SetUsage(u.usage);
    EXPECT_EQ(row->Possession->color() == red, u.red) << u.usage;
  }

  // An exchange: the rows show the gains, never in red, and follow the amount.
  CUI_CostBox* box = Open({{"_Item_A", 20, 5}}, 99, std::vector<Line>{{"_Item_B", 0, 2}, {"_Item_Unknown", 0, 1}});
  auto rows = Rows(box);
  // Two gains went in, but the unknown item gets no row.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->GetItemId(), "_Item_B");
  // The maximum still comes from the cost and not from the gains: 20 held at 5 each is 4 trades,
  // and 4 times the gain of 2 makes the 8 on the row.
  box->Max->SimulateClickOnce();
  EXPECT_EQ(box->TradeAmountSlider->value(), 4.0f);
  EXPECT_EQ(rows[0]->ItemView->Text(), "8");
  EXPECT_EQ(rows[0]->Possession->color(), CUI_CostBox_Cost::possessionSufficientColor) << "0 held, 8 given: not red";
}

// The offer to buy a missing item, against the local game server.
class CostBoxOfferTest : public playertest::LocalServerFixture {
 protected:
  // The resource root moves to the temporary directory before the base fixture starts, so what is
  // loaded from here on comes from there. The login and the UI setup come last, after the item
  // table and the game settings are in place.
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    LocalServerFixture::SetUp();
    IUI_Button::EditorStaticReset();
    std::ofstream(std::filesystem::path(resources_.path()) / "_db_item.asset", std::ios::binary)
        << engine::Resources::Encode(ItemTable({"_Item_Herb", "_Item_Bar_MagicAny"}));
    // The game server sells the catalogue of the sample game settings.
    std::filesystem::copy_file(std::filesystem::path(CLIENT_RESOURCES_DIR) / "_db_gamesetting.asset",
                               std::filesystem::path(resources_.path()) / "_db_gamesetting.asset",
                               std::filesystem::copy_options::overwrite_existing);
    // Both files were written after the first clear. Dropping the cache again keeps an earlier
    // load from standing in for them.
    engine::Resources::ClearCache();
    // The suite shares one server database: each run logs in a new player, whose 5 herbs the
    // test counts on (a repeated run would meet the player the last run left behind).
    static int32_t runs = 0;
    const std::string account = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                                std::to_string(++runs);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use ui without
    // checking it.
    ASSERT_FALSE(LogIn(account).empty());
    ui = CGlobalManager::UIUtility();
    Run(ui->Setup());
  }
  // The base fixture is taken down while the resource root is still set, and the root is reset
  // after that. The temporary directory is a member, so it outlives this call.
  void TearDown() override {
    IUI_Button::EditorStaticReset();
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  int32_t Herbs() {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_Herb", CPlayerInfo::CInventory::EItemType::item,
                                                               CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  // A box for 6 herbs a trade: the player's 5 afford none.
  CUI_CostBox* Open(const std::string& product) {
    // The line is built from the inventory entry itself, so its possession is the player's real
    // stock. The item id is passed as well and is also the last argument, naming the item that the
    // product would supply.
    auto held = CGlobalManager::PlayerInfo()->Inventory()->GetAItemByItemId(
        "_Item_Herb", CPlayerInfo::CInventory::EItemType::item, CPlayerInfo::CInventory::EInventoryType::REGULAR);
    // 5 herbs at 6 a trade afford 0, so Yes finds a shortage. With a product given, that leads to
    // an offer to buy, where a box without one shows the not-enough error.
    CUI_CostBox* box = ui->CostBox("Raise?", {Line::FromInvItem(held.get(), 6, "_Item_Herb")},
                                   [this](CUI_CostBox*, Result r, int32_t n) { answers.push_back({r, n}); }, 99, "",
                                   false, std::nullopt, false, product, "_Item_Herb");
    StepFrames(20);
    return box;
  }
  // The second box the offer opened, once it takes answers.
  CUI_CostBox* Offer(CUI_CostBox* first) {
    CUI_CostBox* found = nullptr;
    // The offer appears some frames after Yes and then has its own opening delay, so the wait runs
    // until a box other than the first accepts presses. If none comes, found stays null and the
    // caller's assertion reports it.
    StepUntil([&] {
      for (const auto& item : CGlobalManager::UIOverlay()->AllItems)
        if (auto* b = dynamic_cast<CUI_CostBox*>(item.Get()); b && b != first && b->canPress()) found = b;
      return found != nullptr;
    });
    return found;
  }
  CUI_Utility* ui = nullptr;
  std::vector<Answer> answers;
  engine::TempDir resources_;
};

// Follows one purchase from start to end. The player has 5 herbs and needs 6, the offer costs 10
// of the 300 magic bars, and afterwards there are 6 herbs and 290 bars. The first box stays open
// and picks up the new stock, so that 6 held at 6 each affords one trade.
TEST_F(CostBoxOfferTest, ConfirmingTheOfferBuysTheItemAndRefreshesTheRows) {
  ASSERT_EQ(Herbs(), 5);
  CUI_CostBox* box = Open("_Product_Herb_1");
  ASSERT_EQ(box->maxAffordableTradeAmount, 0);
  box->Yes->SimulateClickOnce();
  CUI_CostBox* offer = Offer(box);
  ASSERT_NE(offer, nullptr);
  // The offer is a cost box too, with the price of the product as its single line.
  ASSERT_EQ(offer->itemConsumeList().size(), 1u);
  EXPECT_EQ(offer->itemConsumeList()[0].itemId, "_Item_Bar_MagicAny");
  EXPECT_EQ(offer->itemConsumeList()[0].possession, 300);
  EXPECT_EQ(offer->itemConsumeList()[0].usage, 10);
  offer->Yes->SimulateClickOnce();
  EXPECT_TRUE(offer->isDismissed());
  // The purchase needs further frames to complete. Waiting for the inventory and for the box's own
  // line together makes sure that the refresh has reached the box before its amount and rows are
  // read.
  ASSERT_TRUE(StepUntil([&] { return Herbs() == 6 && box->itemConsumeList()[0].possession == 6; }));
  EXPECT_EQ(box->maxAffordableTradeAmount, 1);
  ASSERT_EQ(Rows(box).size(), 1u);
  EXPECT_EQ(Rows(box)[0]->Possession->text(), "6");
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->GetMagicBar()->Quantity, 290);
  EXPECT_TRUE(answers.empty()) << "the first box has not answered";
}

// Two ways to end without a purchase: refusing the offer, and a product id that is not found,
// where no offer may open.
TEST_F(CostBoxOfferTest, DecliningOrAnUnknownProductBuysNothing) {
  CUI_CostBox* box = Open("_Product_Herb_1");
  box->Yes->SimulateClickOnce();
  CUI_CostBox* offer = Offer(box);
  ASSERT_NE(offer, nullptr);
  offer->No->SimulateClickOnce();
  StepFrames(30);
  EXPECT_EQ(Herbs(), 5);

  // With no offer to wait for, the log line is the sign that the product lookup has finished. The
  // capture starts before Yes is pressed, so that the line cannot be missed.
  engine::LogCapture logs;
  CUI_CostBox* unknown = Open("_Product_Nothing");
  unknown->Yes->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return logs.Contains("productInfo == null"); }));
  for (const auto& item : CGlobalManager::UIOverlay()->AllItems) {
    auto* b = dynamic_cast<CUI_CostBox*>(item.Get());
    // The first box of this test may still be on the overlay, and the refused offer passes as a
    // dismissed one. Anything else that is open would be an offer for the unknown product.
    EXPECT_TRUE(!b || b == box || b == unknown || b->isDismissed()) << "no offer for an unknown product";
  }
  EXPECT_EQ(Herbs(), 5);
}

// The first box is dismissed before a single frame has run, the second after one frame but within
// its opening delay. In neither case may the later start or the end of the delay bring the box
// back to life.
TEST_F(CostBoxTest, ABoxDismissedWhileItOpensStaysShutAndOffTheOverlay) {
  // Counted before a box opens, so that a back handler left behind by either box shows up as a
  // difference.
  const size_t backs = ui->BackCallbackCount();
  auto answer = [this](CUI_CostBox*, Result r, int32_t n) { answers.push_back({r, n}); };
  CUI_CostBox* first = ui->CostBox("Trade?", {{"_Item_A", 10, 3}}, answer);
  first->Dismiss();
  CUI_CostBox* second = Open({{"_Item_A", 10, 3}}, 1);
  second->Dismiss();
  // Runs past the moment at which an open box would start to accept presses.
  PastOpening();
  for (CUI_CostBox* box : {first, second}) {
    EXPECT_FALSE(box->canPress());
    EXPECT_FALSE(overlay->IsItemInManage(box));
    box->Yes->SimulateClickOnce();
  }
  EXPECT_EQ(ui->BackCallbackCount(), backs);
  // Had a dismissed box kept its back handler, this would add a NO to the answers.
  ui->Back();
  EXPECT_TRUE(answers.empty());
}

// A cost row shows what the player pays: the item's icon and the amount on it. Holding the icon
// darkens it and grows it; following the item's go-to-stage link answers the box.
class CostRowLookTest : public popuptest::PopupFixture {
 protected:
  // Unlike the plain fixture, this one gives the item an icon and readies the asset bundle manager
  // and the runtime services, so that the row can load a real sprite.
  void SetUp() override {
    PopupFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    CB_ItemList list;
    auto item = std::make_shared<CItemData>();
    item->m_id = "_Item_Herb";
    item->raw_iconId = "icon_herb";
    list.ItemList.push_back(item);
    engine::DataAsset table{"_db_item", {}};
    table.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"_db_item_0", WriteProto(list, "_db_item_0")}));
    WriteAsset(table);
    // Stored under the name the item's raw_iconId gives, which is how the row's icon load finds
    // it.
    WriteAsset(CAssetPackage::ToDataAsset("icon_herb", engine::AssetKind::Sprite, "rect: [0, 0, 64, 64]\n"));
    CPlayerSetting::Language("en");
    WriteTexts("en", {{"Lobby.CostBox.TradeFraction", "x{0}"}, {"Lobby.CostBox.Possession", "Own{0}"}});
    RunSetup();
  }
  std::vector<Answer> answers;
};

// The parts build on each other: the press on Plus doubles 3 to 6 and leaves the amount at 2,
// which the stage link reports at the end.
TEST_F(CostRowLookTest, ARowShowsTheItemsIconAndAmountAnswersGoToStageAndReactsToAHold) {
  CUI_CostBox* box = ui->CostBox("Raise?", {{"_Item_Herb", 9, 3}},
                                 [this](CUI_CostBox*, Result r, int32_t n) { answers.push_back({r, n}); }, 5, "", false,
                                 std::nullopt, false);
  Step();
  auto rows = Rows(box);
  ASSERT_EQ(rows.size(), 1u);
  CItemView* view = rows[0]->ItemView.Get();
  ASSERT_TRUE(view);
  engine::Image* icon = view->ItemImageUGUI.Get();
  ASSERT_TRUE(icon) << "the row's item view has an icon";
  // Loading and fading in take a number of frames. The limit of 120 lets a failed load end in the
  // assertions below instead of looping forever.
  for (int i = 0; i < 120 && !(icon->sprite() && icon->color().a == 1.0f); ++i) Step();
  ASSERT_TRUE(icon->sprite());
  EXPECT_EQ(icon->sprite()->name, "icon_herb");
  EXPECT_EQ(icon->color().a, 1.0f) << "the icon has faded in";
  ASSERT_TRUE(view->count && view->countBase);
  EXPECT_TRUE(view->countBase->activeInHierarchy());
  EXPECT_EQ(view->count->text(), "3") << "the amount one trade uses stands on the icon";
  box->Plus->SimulateClickOnce();
  EXPECT_EQ(view->count->text(), "6");

  StepFrames(20);
  es->PointerDown(0, engine::EventSystem::CenterOf(view->gameObject()));
  // The colour changes with the press itself, so it is checked before a frame runs. The size is
  // animated and needs the frames that follow: with the default fields it goes from 1 to 1.2.
  EXPECT_EQ(icon->color(), engine::Color(0.5f, 0.5f, 0.5f, 1.0f)) << "held: darkened";
  StepFrames(40);
  EXPECT_NEAR(view->transform()->localScale().x, rows[0]->itemViewInitialScale * rows[0]->itemViewExpandRatio, 1e-3f);
  es->PointerUp(0, engine::EventSystem::CenterOf(view->gameObject()));
  EXPECT_EQ(icon->color(), engine::Color::white());
  StepFrames(40);
  EXPECT_NEAR(view->transform()->localScale().x, rows[0]->itemViewInitialScale, 1e-3f);

  answers.clear();
  view->StageGotoCallback();
  EXPECT_EQ(answers, (std::vector<Answer>{{Result::GO_TO_STAGE, 2}})) << "the item's go-to-stage link answers the box";
}

}  // namespace

