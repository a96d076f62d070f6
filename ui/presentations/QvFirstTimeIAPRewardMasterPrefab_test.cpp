/*
 * Builds the offer from bare UI objects, with a small content asset and two button texts, and
 * checks its slots, button faces and ways out. Some tests start the work coroutine directly, which
 * goes round the refusal in PlayNow, while others go through PlayNow and ExitNow as a player's
 * visit would. AddButtons is called only by the tests that leave the offer; it also runs the frame
 * in which Start connects the buttons, so it has to come before the first PlayNow.
 */
#include "ui/presentations/QvFirstTimeIAPRewardMasterPrefab.h"

#include <gtest/gtest.h>

#include <functional>

#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;
using Offer = QvFirstTimeIAPRewardMasterPrefab;

class FirstPurchaseTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    LoadSampleContent();
    engine::DataAsset content{"_Content_FirstPurchase", {}};
    content.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", "name: Stage3D\n"}));
    WriteAsset(content);
    // Drops what was cached before the asset was written, so that the offer's request finds it.
    engine::Resources::ClearCache();
    WriteTexts(CLocalizationManager::DefaultLanguage,
               {{"Lobby.FirstTimeIAPReward.GoButtonTextAfterIAP", "Go"},
                {"Lobby.FirstTimeIAPReward.GoButtonTextBeforeIAP", "Buy"}});
    engine::GameObject* go = engine::GameObject::CreateUI("Offer", canvas->transform());
    o = go->AddComponent<Offer>();
    o->rootGO = engine::GameObject::CreateUI("Root", go->transform());
    // The offer component sits on the parent of this root, so hiding the root leaves the component
    // itself active.
    o->rootGO->SetActive(false);
    engine::GameObject* dark = engine::GameObject::CreateUI("Dark", o->rootGO->transform());
    dark->AddComponent<engine::Image>();
    o->darkArea = dark->AddComponent<CUI_UGUIButton>();
    o->contentRoot = engine::GameObject::CreateUI("Content", o->rootGO->transform())->transform();
    engine::GameObject* slots = engine::GameObject::CreateUI("Slots", o->rootGO->transform());
    // A distinct layer, so the slot test can tell that a thumbnail has taken over the layer of its
    // root.
    slots->layer(9);
    o->charItemRoot = slots->transform();
    o->goButtonText = engine::GameObject::CreateUI("GoText", o->rootGO->transform())->AddComponent<engine::Text>();
    o->goChargeNowButtonImage = engine::GameObject::CreateUI("GoImage", o->rootGO->transform())->AddComponent<engine::Image>();
    o->priceText = engine::GameObject::CreateUI("Price", o->rootGO->transform())->AddComponent<engine::Text>();
    engine::GameObject* templates = engine::GameObject::CreateUI("Templates", go->transform());
    // The templates stay under a hidden parent; only copies placed under the slot root can be
    // seen.
    templates->SetActive(false);
    o->charTemplate = engine::GameObject::CreateUI("Thumb", templates->transform())->AddComponent<CUnitThumbView>();
    engine::GameObject* glow = engine::GameObject::CreateUI("Glow", templates->transform());
    // The effect sits on a child because the offer looks for it below the glow object, not just on
    // it.
    engine::GameObject::CreateUI("Vfx", glow->transform())->AddComponent<QvUGUI_RectItemVfxPrefab>();
    o->charVFXTemplate = glow;
    engine::GameObject* item = engine::GameObject::CreateUI("Item", templates->transform());
    o->itemTemplate = item->AddComponent<Qv_GenericGetItemsPrefabSingleItemRootController>();
    o->itemTemplate->countText = engine::GameObject::CreateUI("Count", item->transform())->AddComponent<engine::Text>();
  }
  // The dark area over the whole screen, the exit and buy buttons over it at their own places.
  void AddButtons() {
    // Clicks are resolved by area, so the objects need real sizes. The exit button covers x from
    // 440 to 560 and y from 270 to 330, inside the half extents of 640 and 360.
    dynamic_cast<engine::RectTransform*>(o->gameObject()->transform())->sizeDelta({1280, 720});
    dynamic_cast<engine::RectTransform*>(o->rootGO->transform())->sizeDelta({1280, 720});
    dynamic_cast<engine::RectTransform*>(o->darkArea->transform())->sizeDelta({1280, 720});
    // Each button is created after the dark area under the same root, so it lies on top and takes
    // the click there.
    auto button = [&](const char* name, engine::Vector2 at) {
      engine::GameObject* go = engine::GameObject::CreateUI(name, o->rootGO->transform());
      auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
      rt->sizeDelta({120, 60});
      rt->anchoredPosition(at);
      go->AddComponent<engine::Image>();
      return go->AddComponent<CUI_UGUIButton>();
    };
    o->exitButton = button("Exit", {500, 300});
    o->buyButton = button("Buy", {0, -280});
    o->OnExitClicked.Add([this] { ++exits; });
    o->OnGoButtonClicked.Add([this] { ++buys; });
    Step(kDt);  // the offer's start attaches the handlers
  }
  int exits = 0, buys = 0;
  // Each unit is the same one, while the items differ in count, 10, 20, 30 and so on, and only the
  // first is marked important.
  static Offer::AllInfo Info(int units, int items, bool bought) {
    Offer::AllInfo info{"_Content_FirstPurchase", {}, {}, bought, "$0.99"};
    for (int i = 0; i < units; ++i) info.allRewardCharIDs.push_back({"_Unit_Aria", "_Item_Unit_Aria"});
    for (int j = 0; j < items; ++j) info.allItemRewards.push_back({"_Item_Gold", 10 * (j + 1), j == 0});
    return info;
  }
  // Collects the direct children that carry the given component, in the order they were added.
  // Glows, thumbnails and items share one root, and this filter tells them apart.
  template <class T>
  std::vector<T*> Slots() const {
    std::vector<T*> found;
    engine::Transform* root = o->charItemRoot.Get();
    for (int i = 0; i < root->childCount(); ++i)
      if (T* c = root->GetChild(i)->gameObject()->GetComponent<T>()) found.push_back(c);
    return found;
  }
  Offer* o = nullptr;
};

TEST_F(FirstPurchaseTest, SlotsStandFromFiftyUnitsFirstAndComeInTurn) {
  struct Case {
    int units;
    std::vector<float> itemXs;
  };
  // With one unit the place at 50 is taken and the items start at 200; with none they start at 50
  // themselves.
  const Case cases[] = {{1, {200, 350, 500}}, {0, {50, 200, 350}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // Started without PlayNow because isPlaying is still set from the first case, and PlayNow
    // would refuse the second.
    auto task = o->StartCoroutine(o->work(Info(c.units, 3, true)));
    const float content = RunUntil([&] { return o->contentRoot->childCount() > 0; }, 1.0f);
    ASSERT_GE(content, 0.0f);
    EXPECT_EQ(o->contentRoot->GetChild(0)->gameObject()->name(), "Stage3D");
    if (c.units > 0) {
      // The wait is measured from the frame in which the content appeared; the tolerance allows
      // for one frame of rounding.
      EXPECT_NEAR(RunUntil([&] { return !Slots<CUnitThumbView>().empty(); }), 0.1f, kDt + 1e-3f);
      CUnitThumbView* thumb = Slots<CUnitThumbView>()[0];
      EXPECT_FLOAT_EQ(thumb->transform()->localPosition().x, 50.0f);
      EXPECT_FLOAT_EQ(thumb->transform()->localPosition().y, 50.0f);
      EXPECT_FLOAT_EQ(thumb->transform()->localPosition().z, -30.0f);
      EXPECT_FLOAT_EQ(thumb->transform()->localScale().x, 0.5f);
      EXPECT_EQ(thumb->gameObject()->layer(), 9);
      ASSERT_NE(thumb->UnitData(), nullptr);
      EXPECT_EQ(thumb->UnitData()->m_id, "_Unit_Aria");
      EXPECT_EQ(thumb->FrameSize(), CUnitThumbView::EFrameSize::SMALL);
      // The glow is added before its thumbnail, so it is child 0 and is recognised by its z of 3.
      EXPECT_FLOAT_EQ(o->charItemRoot->GetChild(0)->localPosition().z, 3.0f) << "the glow comes first";
      EXPECT_NEAR(RunUntil([&] { return !Slots<Qv_GenericGetItemsPrefabSingleItemRootController>().empty(); }), 0.5f,
                  kDt + 1e-3f);
    } else {
      ASSERT_GE(RunUntil([&] { return !Slots<Qv_GenericGetItemsPrefabSingleItemRootController>().empty(); }), 0.0f);
    }
    const float next = RunUntil([&] { return Slots<Qv_GenericGetItemsPrefabSingleItemRootController>().size() == 2; });
    EXPECT_NEAR(next, 0.25f, kDt + 1e-3f);
    ASSERT_GE(RunUntil([&] { return task.IsDone(); }, 2.0f), 0.0f);
    auto items = Slots<Qv_GenericGetItemsPrefabSingleItemRootController>();
    ASSERT_EQ(items.size(), 3u);
    for (size_t j = 0; j < items.size(); ++j) {
      EXPECT_FLOAT_EQ(items[j]->transform()->localPosition().x, c.itemXs[j]) << j;
      EXPECT_FLOAT_EQ(items[j]->transform()->localPosition().y, 0.0f);
    }
    // The second item has the count 10 * (1 + 1).
    EXPECT_EQ(items[1]->countText->text(), "20");
    EXPECT_TRUE(o->isPlaying) << "cleared only by the exit handling";
    // ExitNow is not called here, so the roots are emptied by hand. Children left from the first
    // case would satisfy the waits of the second at once.
    for (engine::Transform* root : {o->charItemRoot.Get(), o->contentRoot.Get()})
      while (root->childCount() > 0) engine::Object::DestroyImmediate(root->GetChild(root->childCount() - 1)->gameObject());
  }
}

TEST_F(FirstPurchaseTest, TheBuyButtonShowsItsImageBeforeThePurchaseAndTheTextAfter) {
  for (bool bought : {false, true}) {
    SCOPED_TRACE(bought);
    // The checks follow without a frame in between, so they rely on the coroutine running up to
    // its first wait as soon as it is started.
    o->StartCoroutine(o->work(Info(0, 0, bought)));
    EXPECT_TRUE(o->rootGO->activeSelf());
    EXPECT_EQ(o->priceText->text(), "$0.99");
    EXPECT_EQ(o->goButtonText->enabled(), bought);
    EXPECT_EQ(o->goChargeNowButtonImage->enabled(), !bought);
    if (bought) {
      EXPECT_EQ(o->goButtonText->text(), "Go");
    }
    // Longer than the 0.7 s fade of the dark area, so its alpha has settled at 0.5.
    Run(1.0f);
    EXPECT_NEAR(o->darkArea->gameObject()->GetComponent<engine::Image>()->color().a, 0.5f, 1e-3f);
  }
}

TEST_F(FirstPurchaseTest, AContentThatNeverLoadsShowsNoSlotAndKeepsWaiting) {
  Offer::AllInfo info = Info(1, 2, true);
  info.contentID = "_Content_Missing";
  auto task = o->StartCoroutine(o->work(info));
  // The slot test allows one second for a content that does load, so after three seconds the task
  // is waiting for good. The root must still be visible, since leaving is the only way on.
  Run(3.0f);
  EXPECT_FALSE(task.IsDone());
  EXPECT_EQ(o->charItemRoot->childCount(), 0);
  EXPECT_TRUE(o->rootGO->activeSelf());
}

TEST_F(FirstPurchaseTest, EachWayOutClosesTheOfferAndTellsWhichWayItWent) {
  AddButtons();
  EXPECT_FALSE(o->rootGO->activeSelf()) << "hidden until a show plays";
  struct Case {
    const char* what;
    std::function<void()> press;
    int exits, buys;
  };
  const Case cases[] = {
      // A corner of the screen, away from the offer's texts and slots.
      {"the dark area", [&] { es->Click({40, 40}); }, 1, 0},
      {"the exit button", [&] { ASSERT_TRUE(es->Tap(o->exitButton->gameObject())); }, 1, 0},
      {"the buy button", [&] { ASSERT_TRUE(es->Tap(o->buyButton->gameObject())); }, 0, 1},
  };
  // One offer goes through all three ways out, so each pass also shows that the exit before it
  // left the offer ready to play again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exits = buys = 0;
    o->PlayNow(Info(1, 2, true));
    // Waits for both items, so there are content, glow, thumbnail and icons for the exit to
    // remove.
    ASSERT_GE(RunUntil([&] { return Slots<Qv_GenericGetItemsPrefabSingleItemRootController>().size() == 2; }), 0.0f);
    EXPECT_TRUE(o->isPlaying);
    c.press();
    // Gives the press and the removal of the children a frame to take effect before the counts are
    // read.
    Step(kDt);
    EXPECT_EQ(exits, c.exits);
    EXPECT_EQ(buys, c.buys);
    EXPECT_FALSE(o->isPlaying);
    EXPECT_FALSE(o->rootGO->activeSelf());
    EXPECT_EQ(o->contentRoot->childCount(), 0) << "the content piece goes";
    EXPECT_EQ(o->charItemRoot->childCount(), 0) << "the slots go";
  }
}

TEST_F(FirstPurchaseTest, ASecondPlayIsRefusedWhileOnePlaysAndAnUnknownExitRaisesNothing) {
  AddButtons();
  o->PlayNow(Info(0, 1, false));
  ASSERT_GE(RunUntil([&] { return o->contentRoot->childCount() > 0; }), 0.0f);
  o->PlayNow(Info(0, 1, false));
  // Leaves time for a wrongly accepted second show to load and place its content, which the count
  // below would reveal.
  Run(0.5f);
  EXPECT_EQ(o->contentRoot->childCount(), 1) << "the refused play placed no second content piece";
  // An id that is neither of the two known ones still closes the offer; only the sound and the
  // event are left out.
  o->ExitNow("ELSEWHERE");
  EXPECT_FALSE(o->isPlaying);
  // Both counters only ever go up, so a sum of zero means that neither event was raised.
  EXPECT_EQ(exits + buys, 0);
  o->PlayNow(Info(0, 1, false));
  EXPECT_TRUE(o->isPlaying) << "a closed offer plays again";
  EXPECT_TRUE(o->rootGO->activeSelf());
}

}  // namespace
