/*
 * Drives the pack promotion box and the age confirmation box through the same openers the store
 * uses, with simulated presses and stepped frames. The fixture writes both templates, the English
 * texts, one sale and one product; its Open helper records what the callback receives in results
 * and answeredBy, and the tests compare those with the state of the box and the overlay. Time
 * passes only as frames are stepped, so each check on a delayed showing or destruction has to
 * follow enough of them.
 */
#include "lobby/store/CUI_PackPromoBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/store/CUI_StorePage_AgeConfirmBox.h"
#include "lobby/store/CUI_StoreBoxes.h"
#include "core/crypto/CTime.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "net/CGameServer.h"
#include "core/device/CPlayerSetting.h"
#include "lobby/store/bundle/BundleProductItem.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/widgets/IUI_Button.h"

namespace {

using PromoMode = CUI_PackPromoBox::PackPromoBoxMode;
using PromoResult = CUI_PackPromoBox::PromoBoxResult;

// Holds the sale, the product and the recorded answers. A fresh fixture is built for each test, so
// results starts empty and its whole content can be compared.
class PackPromoBoxTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    lobby_testing::WriteContentTemplate(engine::Resources::Root(), CUI_PackPromoBox::kTemplateId);
    lobby_testing::WriteContentTemplate(engine::Resources::Root(), CUI_StorePage_AgeConfirmBox::kTemplateId);
    CPlayerSetting::Language("en");
    // The second key contains the product id set below, which is how the card comes to read
    // "Starter pack". The format takes year, month and day in that order.
    WriteTexts("en", {{"Lobby.PackPromoBox.ExpireDateFormat", "until {0}-{1}-{2}"},
                      {"_Product._Product_StarterPack.Name", "Starter pack"}});
    RunSetup();
    Step();
    sale->id = "starter_pack";
    // Midnight on 5 March 2026. The card is expected to print it as "until 2026-3-5", with no
    // leading zeros.
    sale->EndDate = CGameServer::Instant(std::chrono::sys_days{std::chrono::year{2026} / 3 / 5}.time_since_epoch());
    auto info = std::make_shared<CPurchaseManager::ProductInfo>();
    info->ProductId = "_Product_StarterPack";
    info->ProductType = CPurchaseManager::ProductType_Regular;
    info->_Price = {{CPurchaseManager::PriceItem{"_Item_GCoin_001", "item", 300, ""}}};
    product = ProductData(info);
  }
  // Opens a box through the UI utility and steps until it is there.
  CUI_PackPromoBox* Open(PromoMode mode) {
    // The callback only records and never dismisses, so a box stays open until the test or the
    // back action closes it.
    CUI_StoreBoxes::PackPromoBox(*ui, mode, product, sale, [this](PromoResult r, CUI_PackPromoBox* box) {
      results.push_back(r);
      answeredBy = box;
    });
    Step();
    auto boxes = engine::GameObject::FindObjectsOfType<CUI_PackPromoBox>(true);
    // Null means that no box came up, which the test with the missing template relies on. With
    // several boxes present the last one found is taken for the new one.
    return boxes.empty() ? nullptr : boxes.back();
  }
  static bool Active(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
  // Reads the panel's own switch, which the box flips directly when its template has no
  // transition.
  static bool PanelShown(CUI_PackPromoBox* box) { return box->transform()->Find("Panel")->gameObject()->activeSelf(); }

  std::shared_ptr<BundleSale> sale = std::make_shared<BundleSale>();
  ProductData product;
  std::vector<PromoResult> results;
  CUI_PackPromoBox* answeredBy = nullptr;
};

TEST_F(PackPromoBoxTest, TheOpenerLoadsTheTemplateOncePutsTheBoxOnTheOverlayAndShowsItAfterAMoment) {
  CUI_PackPromoBox* box = Open(PromoMode::GoToStore);
  ASSERT_NE(box, nullptr);
  const engine::ObjectTemplate* loaded = CUI_StoreBoxes::PackPromoBoxPerfabProxy.Loaded();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(overlay->IsItemInManage(box));
  EXPECT_FALSE(PanelShown(box)) << "hidden at once, shown 0.2 s later";
  // Fifteen frames have to outlast the 0.2 s wait in ShowLater; the single step inside Open does
  // not.
  StepFrames(15);
  EXPECT_TRUE(PanelShown(box));
  EXPECT_TRUE(box->Shown());
  // The card shows the product and the sale's end.
  BundleProductItem* card = box->PackItem->_bundleProductItem.Get();
  ASSERT_NE(card, nullptr) << "the card draws the product through its product view";
  EXPECT_EQ(card->_name->text(), "Starter pack");
  EXPECT_EQ(card->_price->text(), "300");
  EXPECT_FALSE(box->PackItem->_productName) << "and does not wire a second buy button of its own";
  ASSERT_EQ(box->PackItem->_expireDates.size(), 1u);
  EXPECT_EQ(box->PackItem->_expireDates[0]->text(), "until 2026-3-5");

  // Opened while the first box is still up, so both must be on the overlay and the two pointers
  // must differ.
  CUI_PackPromoBox* second = Open(PromoMode::GoToStore);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, box);
  EXPECT_EQ(CUI_StoreBoxes::PackPromoBoxPerfabProxy.Loaded(), loaded) << "the loaded template is used again";
  EXPECT_EQ(overlay->ItemCount(), 2);
}

// The card's price carries its currency's picture, and nothing the card writes or tags stands on
// the pictures a player reads it by: the price and the sale's end keep clear of the character, and
// each content's preview tag keeps clear of its item's icon.
TEST_F(PackPromoBoxTest, ThePriceShowsItsCurrencyAndNoTextOrTagCoversTheCardsPictures) {
  CUI_PackPromoBox* box = Open(PromoMode::GoToStore);
  ASSERT_NE(box, nullptr);
  // The panel has to be on before the currency picture can count as active in the hierarchy, so
  // the wait comes first.
  StepFrames(15);
  BundleProductItem* card = box->PackItem->_bundleProductItem.Get();
  ASSERT_NE(card, nullptr);
  CUI_UGUINamedAtlasSpriteAssigner* currency = card->_priceIcon.Get();
  EXPECT_NE(currency, nullptr) << "the card names its price's currency picture";
  if (currency) EXPECT_TRUE(currency->gameObject()->activeInHierarchy());

  engine::Transform* item = box->PackItem->transform();
  // A path that is not found fails the test by name and yields an empty rectangle, so the
  // remaining pairs are still checked.
  auto rectOf = [&](const char* path) {
    engine::Transform* t = item->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(t)) : engine::Rect{};
  };
  // The comparisons are strict, so rectangles that only touch do not overlap: with a from x 0 to
  // 10 and b starting at x 10, the test 10 < 10 is false.
  auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  // In each pair the first element must keep clear of the second; both paths start at the card.
  const struct { const char* over; const char* under; } clear[] = {
      {"Price", "UnitArea"},        {"ExpireDate", "UnitArea"},   {"PriceIcon", "UnitArea"},
      {"PriceIcon", "Price"},       {"Slot0/Preview", "Slot0/View/Icon"},
      {"Slot1/Preview", "Slot1/View/Icon"}, {"Slot2/Preview", "Slot2/View/Icon"},
  };
  for (const auto& c : clear) EXPECT_FALSE(overlap(rectOf(c.over), rectOf(c.under))) << c.over << " stands on " << c.under;
}

TEST_F(PackPromoBoxTest, TheModeChoosesTheButtonGroups) {
  struct Case {
    PromoMode mode;
    bool goToStore, purchase;
  } cases[] = {{PromoMode::GoToStore, true, false}, {PromoMode::PurchaseInPlace, false, true}};
  for (const Case& c : cases) {
    CUI_PackPromoBox* box = Open(c.mode);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Mode(), c.mode);
    EXPECT_EQ(Active(box->GoToStoreBtnGroup), c.goToStore) << static_cast<int>(c.mode);
    EXPECT_EQ(Active(box->PurchaseBtnGroup), c.purchase) << static_cast<int>(c.mode);
    box->Dismiss();
    // Seventy frames outlast the one second before destruction, so the next round cannot pick up
    // the old box.
    StepFrames(70);
  }
}

TEST_F(PackPromoBoxTest, ButtonsReportTheirResultsAndTheCallerDismisses) {
  CUI_PackPromoBox* box = Open(PromoMode::GoToStore);
  ASSERT_NE(box, nullptr);
  StepFrames(15);
  box->GoToStoreBtn->SimulateClickOnce();
  // Pressed with the box still open after the first report: Report does not close a box that has a
  // callback, so both results arrive in order.
  box->NextBtn->SimulateClickOnce();
  EXPECT_EQ(results, (std::vector<PromoResult>{PromoResult::GoToStore, PromoResult::Next}));
  EXPECT_EQ(answeredBy, box);
  EXPECT_FALSE(box->Dismissed()) << "the box stays until its caller dismisses it";
  EXPECT_TRUE(overlay->IsItemInManage(box));
  box->Dismiss();
  // The box leaves the overlay at once, while its object is destroyed only later.
  EXPECT_FALSE(overlay->IsItemInManage(box));
  StepFrames(70);
  EXPECT_TRUE(engine::GameObject::FindObjectsOfType<CUI_PackPromoBox>(true).empty()) << "destroyed a second later";
}

TEST_F(PackPromoBoxTest, BuyingInPlaceRunsThePurchaseFlowOnceAndReportsPurchaseWhateverItsEnd) {
  CUI_PackPromoBox* box = Open(PromoMode::PurchaseInPlace);
  ASSERT_NE(box, nullptr);
  StepFrames(15);
  IUI_Button* buy = box->PackItem->_bundleProductItem->_buyButton.Get();
  ASSERT_NE(buy, nullptr);
  buy->SimulateClickOnce();
  // This press reaches OnPurchase while purchasing_ is set and is dropped there.
  buy->SimulateClickOnce();  // pressed again while the first flow runs
  // The player is asked and declines (or cannot pay and is told so): the flow ends unbought.
  for (int frame = 0; frame < 600 && results.empty(); ++frame) {
    // The loop ends at the first report, or after 600 frames, so a flow that never ends fails the
    // comparison below instead of hanging the test.
    Step();
    CUI_OverlayItem* top = overlay->GetLastItem();
    // Only the topmost item is answered in each frame, since the flow may put up one box after
    // another.
    if (auto* cost = dynamic_cast<CUI_CostBox*>(top); cost && cost->No) cost->No->SimulateClickOnce();
    if (auto* message = dynamic_cast<CUI_MessageBox*>(top); message && message->Ok) message->Ok->SimulateClickOnce();
  }
  // Gives a second flow, had the second press started one, time to deliver its own report before
  // the count is checked.
  StepFrames(30);
  EXPECT_EQ(results, std::vector<PromoResult>{PromoResult::Purchase}) << "one flow, one report";
  EXPECT_EQ(answeredBy, box);
  EXPECT_FALSE(box->Dismissed()) << "the caller decides what follows";
  using Inventory = CPlayerInfo::CInventory;
  EXPECT_EQ(CPlayerInfo::CurrentInventory().ItemCount("_Item_Herb", Inventory::EItemType::item, Inventory::EInventoryType::REGULAR), 0)
      << "nothing was granted";
}

TEST_F(PackPromoBoxTest, TheBackKeyReportsNextAndClosesTheBoxOnce) {
  CUI_PackPromoBox* box = Open(PromoMode::GoToStore);
  ASSERT_NE(box, nullptr);
  StepFrames(15);
  ui->Back();  // what the back key does
  // The back action reports first and dismisses afterwards, so the callback still receives a live
  // box.
  EXPECT_EQ(results, std::vector<PromoResult>{PromoResult::Next});
  EXPECT_TRUE(box->Dismissed());
  EXPECT_FALSE(overlay->HasOverlayItem());
  box->Dismiss();
  // Report does not look at _dismissed, so Next is recorded again, while the Dismiss that follows
  // returns at once.
  box->OnBackBtn();
  EXPECT_EQ(results.size(), 2u) << "a second back reports again but closes nothing more";
  StepFrames(70);
  EXPECT_TRUE(engine::GameObject::FindObjectsOfType<CUI_PackPromoBox>(true).empty());
}

TEST_F(PackPromoBoxTest, WithoutItsTemplateTheOpenerAnswersNextSoNobodyWaitsForever) {
  // Points the opener at a template id that SetUp did not write, so loading it has to fail.
  CUI_StoreBoxes::PackPromoBoxPerfabProxy = CUI_StoreBoxes::StoredTemplate<CUI_PackPromoBox>("Missing_PackPromoBox");
  // Capturing starts before the box is opened, so that the message naming the missing template is
  // caught.
  engine::LogCapture log;
  EXPECT_EQ(Open(PromoMode::GoToStore), nullptr);
  EXPECT_EQ(results, std::vector<PromoResult>{PromoResult::Next});
  // The answer comes without a box, so a callback must check the pointer before it dismisses
  // anything.
  EXPECT_EQ(answeredBy, nullptr);
  EXPECT_TRUE(log.Contains("Missing_PackPromoBox"));
}

TEST_F(PackPromoBoxTest, TheAgeConfirmationOpensOnTheOverlayAndItsExitAnswersNo) {
  std::vector<std::pair<bool, bool>> answers;  // (confirmed, has a record)
  // The first round leaves by the exit button, the second by the back action; both must answer not
  // confirmed and without a record.
  for (int round = 0; round < 2; ++round) {
    CUI_StoreBoxes::AgeConfirmBox(*ui, [&](bool confirmed, const std::optional<UserPurchaseMeta>& meta, CUI_StorePage_AgeConfirmBox*) {
      answers.emplace_back(confirmed, meta.has_value());
    });
    Step();
    auto boxes = engine::GameObject::FindObjectsOfType<CUI_StorePage_AgeConfirmBox>(true);
    // In the second round this holds only because the 70 frames at the end of the first let the
    // old box be destroyed.
    ASSERT_EQ(boxes.size(), 1u);
    CUI_StorePage_AgeConfirmBox* box = boxes.front();
    EXPECT_TRUE(overlay->IsItemInManage(box));
    if (round == 0)
      box->Exit->SimulateClickOnce();
    else
      box->OnBackBtn();
    EXPECT_TRUE(box->Dismissed());
    EXPECT_FALSE(overlay->IsItemInManage(box));
    StepFrames(70);
  }
  EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{false, false}, {false, false}}));
  EXPECT_NE(CUI_StoreBoxes::AgeConfirmBoxPerfabProxy.Loaded(), nullptr);
}

TEST_F(PackPromoBoxTest, TheAgeBoxChecksEachPartAndShowsConfirmOnlyForARealDate) {
  CUI_StoreBoxes::AgeConfirmBox(*ui, [](bool, const std::optional<UserPurchaseMeta>&, CUI_StorePage_AgeConfirmBox*) {});
  Step();
  auto boxes = engine::GameObject::FindObjectsOfType<CUI_StorePage_AgeConfirmBox>(true);
  ASSERT_EQ(boxes.size(), 1u);
  CUI_StorePage_AgeConfirmBox* box = boxes.front();
  ASSERT_TRUE(box->yearInputField && box->monthInputField && box->dayInputField && box->Confirm);
  EXPECT_FALSE(box->ConfirmShown());
  // Setting the text and then ending the edit stands for a player who types and leaves the field.
  auto enter = [](engine::InputField* field, const std::string& text) {
    field->text(text);
    field->EndEdit();
  };
  // Midsummer of 2026 on the device's clock, in every time zone.
  CGameServer::SetDeviceClock([] { return CGameServer::Instant(std::chrono::sys_days(std::chrono::year(2026) / 6 / 15).time_since_epoch()); });
  // Must match the year of the clock set above: 2027 is then refused as next year, and 2026 is
  // accepted further down.
  const int32_t thisYear = 2026;
  struct Part {
    const char* what;
    engine::InputField* field;
    std::string entered, kept;
  } parts[] = {
      {"before 1900", box->yearInputField.Get(), "1899", ""},
      {"next year", box->yearInputField.Get(), std::to_string(thisYear + 1), ""},
      {"no number", box->yearInputField.Get(), "19x6", "19x6"},
      {"month 13", box->monthInputField.Get(), "13", ""},
      {"month 7", box->monthInputField.Get(), "7", "07"},
      {"day 0", box->dayInputField.Get(), "0", ""},
      {"day 32", box->dayInputField.Get(), "32", ""},
  };
  // The rows share one box and run in order, so each field keeps what its last row left: the year
  // "19x6", the month "07" and the day empty. The three checks after the loop depend on that. A
  // number out of range is cleared, while text that is no number stays but does not count as
  // valid.
  for (const auto& p : parts) {
    enter(p.field, p.entered);
    EXPECT_EQ(p.field->text(), p.kept) << p.what;
    EXPECT_FALSE(box->ConfirmShown()) << p.what;
  }
  EXPECT_FALSE(box->IsYearVaild());
  EXPECT_TRUE(box->IsMonthVaild());
  EXPECT_FALSE(box->IsDayVaild());

  // The 29th of February of a leap year is a date; of another year it is not.
  enter(box->yearInputField.Get(), "1996");
  enter(box->monthInputField.Get(), "2");
  enter(box->dayInputField.Get(), "29");
  EXPECT_EQ(box->monthInputField->text(), "02");
  EXPECT_TRUE(box->ConfirmShown());
  // Stops the test here if there is no date, because the next line reads the value.
  ASSERT_TRUE(box->BirthDay().has_value());
  const int64_t leapDay = *box->BirthDay();
  // Midnight of that day on the device's clock.
  EXPECT_EQ(leapDay + CTime::LocalOffsetAt(leapDay).count(),
            std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::sys_days(std::chrono::year(1996) / 2 / 29).time_since_epoch()).count());
  // February 1997 has 28 days, so the day becomes invalid although only the year was edited.
  enter(box->yearInputField.Get(), "1997");
  EXPECT_FALSE(box->ConfirmShown());
  EXPECT_FALSE(box->IsDayVaild());
  EXPECT_EQ(box->dayInputField->text(), "29") << "the day stays when the year was entered last";
  // The same text is entered again, but now the day is the field being edited, so it is the one
  // that gets cleared.
  enter(box->dayInputField.Get(), "29");
  EXPECT_EQ(box->dayInputField->text(), "") << "and is cleared when the day was";
  EXPECT_FALSE(box->ConfirmShown());
  // This year is accepted.
  enter(box->yearInputField.Get(), std::to_string(thisYear));
  // The month is still "02", so this makes 1 February 2026, which lies before the clock's 15 June.
  enter(box->dayInputField.Get(), "1");
  EXPECT_EQ(box->dayInputField->text(), "01");
  EXPECT_TRUE(box->ConfirmShown());
  box->Exit->SimulateClickOnce();
  StepFrames(70);
  // The clock is set through a static call and would outlive this test, so the replacement is
  // taken out again.
  CGameServer::SetDeviceClock(nullptr);
}

}  // namespace
