// The fixed exchange list and its confirm dialog: the list grows copies of its template and
// forwards their presses; the dialog's remaining text, its slider range without the shop's cap
// of 100, its total price and its confirm button that stays disabled while not one unit is paid.
#include "lobby/store/CL_FriendPoint_List.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Slider.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace fixedexchangetest {

// Builds a product with one price line and one reward of two units, then wraps it in an exchange
// item. A negative stock adds no stock item, so the product has no limit. Zero or more adds a
// counter, so a stock of 0 would still be a limit.
std::shared_ptr<FriendPointItem> Exchangeable(const std::string& id, int32_t price, int32_t stock) {
  auto info = std::make_shared<CPurchaseManager::ProductInfo>();
  info->ProductId = id;
  info->Category = "Friend";
  info->ProductType = "Regular";
  info->_Price = {{CPurchaseManager::PriceItem{"_Item_FriendPoint", "item", price, ""}}};
  CPurchaseManager::Item got;
  got.ItemId = "_Item_Herb";
  got.Quantity = 2;
  info->Product = {got};
  if (stock >= 0) {
    CPurchaseManager::ProductInfo::RequiredItem counter;
    // The counter's id is made from the product's id, so two products never share one stock.
    counter.ItemId = "_Counter_" + id;
    counter.Quantity = stock;
    info->_StockItem = counter;
  }
  return std::make_shared<FriendPointItem>(info);
}

class FixedExchangeTest : public engine::testing::EngineFixture {
 protected:
  engine::Text* NewText(const char* name, engine::Transform* parent) {
    return engine::GameObject::CreateUI(name, parent)->AddComponent<engine::Text>();
  }
  // Builds a dialog with only the slider, three texts and three buttons. The item view, the name
  // text and the transition stay unset, so the tests also run SetData with those references empty.
  CL_FriendPoint_ConfirmDialog* NewDialog() {
    auto* go = engine::GameObject::CreateUI("Dialog");
    auto* dialog = go->AddComponent<CL_FriendPoint_ConfirmDialog>();
    auto* sliderGo = engine::GameObject::CreateUI("Slider", go->transform());
    auto* slider = sliderGo->AddComponent<CUI_SliderControl>();
    slider->Slider = engine::Ref<engine::Slider>(sliderGo->AddComponent<engine::Slider>());
    dialog->_sliderControl = engine::Ref<CUI_SliderControl>(slider);
    dialog->_remainingCount = engine::Ref<engine::Text>(NewText("Remaining", go->transform()));
    dialog->_priceTotal = engine::Ref<engine::Text>(NewText("Total", go->transform()));
    dialog->_pointOwned = engine::Ref<engine::Text>(NewText("Owned", go->transform()));
    for (auto* ref : {&dialog->_confirmBtn, &dialog->_cancelBtn, &dialog->_black})
      *ref = engine::Ref<IUI_Button>(engine::GameObject::CreateUI("Button", go->transform())->AddComponent<CUI_UGUIButton>());
    // Every widget is assigned before this step, because the dialog binds its buttons and slider
    // when it starts or at its first SetData.
    Step();
    return dialog;
  }
};

// The largest count is the whole number of units the points pay, lowered to the stock if there is
// one. 50000 points at 10 give 5000, well past 100, while 250 points at 100 give 2 even with 10 in
// stock.
TEST_F(FixedExchangeTest, TheDialogOffersWhatThePointsPayCappedOnlyByTheStock) {
  struct Case {
    const char* what;
    int32_t price, stock, bought, owned;
    const char* remaining;
    int32_t largest;
    bool confirmable;
  } cases[] = {
      {"no stock limit: dashes on both sides", 10, -1, 0, 50000, "-/-", 5000, true},
      {"ten of ten left", 100, 10, 0, 250, "10/10", 2, true},
      {"250 points at 100, 5 left", 100, 5, 0, 250, "5/5", 2, true},
      {"50 points at 100", 100, 5, 0, 50, "5/5", 0, false},
  };
  // One dialog serves all the cases, so each SetData must replace the former item, range and
  // callback. The callback captures a variable local to one pass of the loop, and a stale one
  // would write to a variable that is gone.
  CL_FriendPoint_ConfirmDialog* dialog = NewDialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto item = Exchangeable("p", c.price, c.stock);
    EXPECT_EQ(CL_FriendPoint_ConfirmDialog::RemainingText(*item), c.remaining);
    // Starts at -1, a count no exchange gives, so an untouched value shows that the callback never
    // ran.
    int32_t confirmed = -1;
    dialog->SetData(item, nullptr, c.owned, [&confirmed](int32_t n) { confirmed = n; });
    EXPECT_EQ(dialog->_sliderControl->MaxValue(), c.largest);
    EXPECT_EQ(dialog->_sliderControl->MinValue(), 1);
    // Below one unit the slider control's own rules pin it to its drawn range.
    EXPECT_EQ(dialog->_sliderControl->Value(), c.largest >= 1 ? 1 : 0);
    // The last case still shows 100, the price of one unit, although its slider stands at 0.
    EXPECT_EQ(dialog->_priceTotal->text(), std::to_string(c.price));
    EXPECT_EQ(dialog->_pointOwned->text(), std::to_string(c.owned));
    EXPECT_EQ(dialog->_confirmBtn->IsEnabled(), c.confirmable);
    dialog->_confirmBtn->SimulateClickOnce();
    EXPECT_EQ(confirmed, c.confirmable ? 1 : -1) << "a disabled confirm pays nothing";
  }
  // A stock of 10 of which 7 are bought reads 3/10.
  auto partly = Exchangeable("q", 1, 10);
  // Written directly, because Exchangeable sets up a stock but no purchases.
  partly->RemainingCount = 3;
  EXPECT_EQ(CL_FriendPoint_ConfirmDialog::RemainingText(*partly), "3/10");
}

// 250 points at 100 pay two units, so the points are the limit here and not the stock of 5. Asking
// for 3 leaves the slider at 2, and the confirm hands over that limited value rather than the 3
// asked for.
TEST_F(FixedExchangeTest, MovingTheSliderShowsTheTotalPrice) {
  CL_FriendPoint_ConfirmDialog* dialog = NewDialog();
  int32_t confirmed = 0;
  dialog->SetData(Exchangeable("p", 100, 5), nullptr, 250, [&confirmed](int32_t n) { confirmed = n; });
  dialog->_sliderControl->Value(2);
  EXPECT_EQ(dialog->_priceTotal->text(), "200");
  dialog->_sliderControl->Value(3);
  EXPECT_EQ(dialog->_sliderControl->Value(), 2) << "the points pay two";
  dialog->_confirmBtn->SimulateClickOnce();
  EXPECT_EQ(confirmed, 2);
}

// Fills the list with seven items, then with five, to check that views are kept for reuse and that
// no press is forwarded twice.
TEST_F(FixedExchangeTest, TheListGrowsFromItsTemplateAndForwardsThePressesOfEveryCopy) {
  auto* go = engine::GameObject::CreateUI("List");
  auto* list = go->AddComponent<CL_FriendPoint_List>();
  auto* row = engine::GameObject::CreateUI("Row", go->transform());
  auto* entry = row->AddComponent<CL_FriendPoint_Item>();
  entry->_priceText = engine::Ref<engine::Text>(NewText("Price", row->transform()));
  entry->_disabledButton = engine::Ref<engine::GameObject>(engine::GameObject::CreateUI("Disabled", row->transform()));
  // The row becomes entry 0, the template, so it has to be in place before SetList asks for more
  // entries.
  list->_friendPointItems.emplace_back(entry);
  Step();

  std::vector<std::shared_ptr<FriendPointItem>> seven, five;
  // The two price ranges, 10 to 16 and 100 to 104, reveal later which list a view was last filled
  // from.
  for (int i = 0; i < 7; ++i) seven.push_back(Exchangeable("seven" + std::to_string(i), 10 + i, -1));
  for (int i = 0; i < 5; ++i) five.push_back(Exchangeable("five" + std::to_string(i), 100 + i, -1));
  std::vector<std::string> selected, refused;
  auto onSelected = [&selected](std::shared_ptr<FriendPointItem> item, std::shared_ptr<CItemData>) {
    selected.push_back(item->ProductInfo->ProductId);
  };
  auto onRefused = [&refused](std::shared_ptr<FriendPointItem> item, std::shared_ptr<CItemData>) {
    refused.push_back(item->ProductInfo->ProductId);
  };
  // Without a predicate no entry is disabled, which is why the two leftover views still report as
  // selected at the end.
  list->SetList(seven, onSelected, nullptr, onRefused);
  ASSERT_EQ(list->_friendPointItems.size(), 7u);
  // Seven children are the template row plus six copies under the same parent.
  EXPECT_EQ(row->transform()->parent()->childCount(), 7);
  // Only the third item costs 102, so exactly one entry takes the disabled path.
  list->SetList(five, onSelected, [](const FriendPointItem& item) { return item.Price == 102; }, onRefused);
  ASSERT_EQ(list->_friendPointItems.size(), 7u);
  std::vector<std::string> prices;
  for (auto& view : list->_friendPointItems) prices.push_back(view->_priceText->text());
  EXPECT_EQ(prices, (std::vector<std::string>{"100", "101", "102", "103", "104", "15", "16"}))
      << "views beyond a shorter list keep what they showed";
  Step();
  for (auto& view : list->_friendPointItems) view->Press();
  // Each view reports once although SetList ran twice; handlers added again without dropping the
  // old ones would list every id twice. The last two ids come from the first list, as those views
  // kept their items.
  EXPECT_EQ(selected, (std::vector<std::string>{"five0", "five1", "five3", "five4", "seven5", "seven6"}));
  EXPECT_EQ(refused, (std::vector<std::string>{"five2"}));
  EXPECT_TRUE(list->_friendPointItems[2]->_disabledButton->activeSelf());
}

}  // namespace fixedexchangetest
