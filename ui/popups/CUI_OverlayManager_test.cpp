#include "ui/popups/CUI_OverlayManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/object/GameObject.h"
#include "ui/popups/CUI_OverlayItem.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

class TestItem : public CUI_OverlayItem {
 public:
  bool lastLayer = true;
  bool dismissOnBack = false;
  std::function<bool()> lastLayerWhen;  // when set, decides CanBeLastLayer
  int backs = 0, removed = 0;
  void Dismiss() override {
    if (auto* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  }
  bool CanBeLastLayer() const override { return lastLayerWhen ? lastLayerWhen() : lastLayer; }
  void OnRemoved() override {
    CUI_OverlayItem::OnRemoved();
    ++removed;
  }
  void OnBackBtn() override {
    CUI_OverlayItem::OnBackBtn();
    ++backs;
    if (dismissOnBack) Dismiss();
  }
};

class OverlayTest : public popuptest::PopupFixture {
 protected:
  TestItem* Item(const char* name, bool lastLayer = true) {
    auto* item = engine::GameObject::CreateUI(name)->AddComponent<TestItem>();
    item->lastLayer = lastLayer;
    return item;
  }
  float Depth(TestItem* i) { return i->transform()->localPosition().z; }
};

TEST_F(OverlayTest, NewestItemIsInFrontAndRemovalRestacks) {
  TestItem *a = Item("A"), *b = Item("B"), *c = Item("C");
  for (TestItem* i : {a, b, c}) overlay->AddOverlayItem(i);
  EXPECT_EQ(Depth(c), 100.0f);
  EXPECT_EQ(Depth(b), 200.0f);
  EXPECT_EQ(Depth(a), 300.0f);
  EXPECT_EQ(a->transform()->parent(), overlay->Root());
  EXPECT_EQ(c->transform()->GetSiblingIndex(), 2) << "drawn last, in front";
  overlay->AddOverlayItem(b);
  EXPECT_EQ(overlay->ItemCount(), 3) << "an item is on the stack once";
  EXPECT_EQ(Depth(b), 200.0f);
  overlay->RemoveOverlayItem(c);
  EXPECT_EQ(Depth(b), 100.0f);
  EXPECT_EQ(Depth(a), 200.0f);
  overlay->RemoveOverlayItem(c);
  EXPECT_EQ(c->removed, 2) << "removing an absent item still tells it";
  // An item destroyed without being removed leaves the stack through its teardown.
  engine::Object::Destroy(a->gameObject());
  Step();
  EXPECT_EQ(overlay->ItemCount(), 1);
  EXPECT_EQ(Depth(b), 100.0f);
}

TEST_F(OverlayTest, BackGoesToTheTopItemThatCanBeTheLastLayerOnly) {
  TestItem* box = Item("box");
  TestItem* tap = Item("tapEffect", false);
  overlay->AddOverlayItem(tap);
  ui->Back();
  EXPECT_EQ(tap->backs, 0) << "with only the tap-effect overlay, nothing answers";
  overlay->AddOverlayItem(box);
  TestItem* tap2 = Item("tapEffect2", false);
  overlay->AddOverlayItem(tap2);
  ui->Back();
  EXPECT_EQ(box->backs, 1);
  EXPECT_EQ(tap->backs + tap2->backs, 0);
  // A page's back handler in the frame in which the last popup closed still sees a popup.
  for (TestItem* i : {tap2, box, tap}) i->Dismiss();
  EXPECT_FALSE(overlay->HasOverlayItem());
  EXPECT_TRUE(overlay->HasOverlayItemThisFrame());
  Step();
  EXPECT_FALSE(overlay->HasOverlayItemThisFrame());
  EXPECT_EQ(ui->BackCallbackCount(), 0u) << "leaving the stack unregisters the back callback";
}

TEST_F(OverlayTest, EmptyingStopsAfter99AndTheCameraGoesOffAfterOneAndAHalfSeconds) {
  std::vector<TestItem*> items;
  for (int i = 0; i < 150; ++i) {
    items.push_back(Item("x"));
    overlay->AddOverlayItem(items.back());
  }
  overlay->RemoveAllOverlayItem();
  EXPECT_EQ(overlay->ItemCount(), 51);
  EXPECT_EQ(overlay->AllItems.front().Get(), items[99]);
  overlay->RemoveAllOverlayItem();
  EXPECT_EQ(overlay->ItemCount(), 0);
  engine::GameObject* camera = overlay->reanderCamera->gameObject();
  EXPECT_TRUE(camera->activeSelf());
  StepFrames(60, 1.0f / 60.0f);  // 1 s
  overlay->AddOverlayItem(items[0]);
  StepFrames(120, 1.0f / 60.0f);
  EXPECT_TRUE(camera->activeSelf()) << "an item added within 1.5 s keeps the camera on";
  overlay->RemoveOverlayItem(items[0]);
  StepFrames(100, 1.0f / 60.0f);
  EXPECT_FALSE(camera->activeSelf());
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
}

class Backable : public IBackable {
 public:
  int backs = 0;
  void Back() override { ++backs; }
};

TEST_F(OverlayTest, APopupUpAnswersBeforeBackableViewsAndOnlyTheTopPops) {
  Backable first, second;
  TestItem* box = Item("box");
  overlay->AddOverlayItem(box);
  ui->PushToBackableStack(&first);
  ui->PushToBackableStack(&second);
  // The backable panels belong to a page under the popup layer: the popup, which came before
  // them here, stands over them and answers first.
  ui->Back();
  EXPECT_EQ(box->backs, 1);
  EXPECT_EQ(first.backs + second.backs, 0);
  box->Dismiss();
  ui->Back();
  EXPECT_EQ(second.backs, 1) << "with no popup up, the top backable answers";
  EXPECT_EQ(first.backs, 0);
  EXPECT_EQ(ui->PopFromBackableStack(&first), nullptr);
  EXPECT_EQ(ui->PopFromBackableStack(&second), &second);
  ui->PushToBackableStack(nullptr);
  ui->Back();
  EXPECT_EQ(first.backs, 1) << "a null entry is dropped";
  ui->ClearBackableStack();
  // A back press with nothing to answer while a popup is open does nothing.
  ui->ClearBackCallback();
  overlay->AddOverlayItem(Item("other"));
  ui->ClearBackCallback();
  ui->Back();
  EXPECT_EQ(ui->OpenBoxes().size(), 0u);
}

// One press closes one popup: a popup that closes on the press does not hand the same press on
// to the item that answers once it is gone (a screen's entry that stands aside while a popup is
// up, as the chat's does).
TEST_F(OverlayTest, OnePressOfTheBackKeyClosesOnlyTheTopPopup) {
  TestItem* popup = Item("popup");
  TestItem* screen = Item("screen");
  overlay->AddOverlayItem(popup);
  overlay->AddOverlayItem(screen);
  screen->lastLayerWhen = [&] { return !overlay->IsItemInManage(popup); };
  popup->dismissOnBack = true;
  ui->Back();
  EXPECT_EQ(popup->backs, 1);
  EXPECT_EQ(screen->backs, 0) << "the same press went on to the screen below the popup";
  ui->Back();
  EXPECT_EQ(screen->backs, 1);
}

}  // namespace
