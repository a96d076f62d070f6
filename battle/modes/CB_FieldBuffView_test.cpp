// A general field buff's views: the list order when a view attaches children from its own
// attach, and a pass that works on a copy, so a view that leaves during an event still hears it.
#include "battle/modes/CB_FieldBuffView.h"

#include <gtest/gtest.h>

#include "battle/modes/CB_FieldBuff_Wave.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

class NamedView : public CB_FieldBuffView {
 public:
  std::string name;
  std::vector<NamedView*> children;
  bool leaveOnEvent = false;
  void OnAttach(CB_FieldBuff_General* fieldBuff) override {
    for (NamedView* child : children) fieldBuff->AddFieldBuffView(child);
  }
  void OnDetech() override {
    for (NamedView* child : children) child->Detech();
  }
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>&) override {
    Heard().push_back(name + " " + eventName);
    if (leaveOnEvent) Detech();
    return nullptr;
  }
};

class FieldBuffViewTest : public engine::testing::EngineFixture {
 protected:
  NamedView* View(const std::string& name) {
    auto* view = engine::GameObject::Create(name)->AddComponent<NamedView>();
    view->name = name;
    return view;
  }
  void Send(CB_FieldBuff& buff, const std::string& name) {
    for (auto task = buff.BaseOnCustomEvent(name, std::make_shared<CSON>()); task.MoveNext();) {
    }
  }
};

TEST_F(FieldBuffViewTest, ChildrenStandBeforeTheirParentAndALeavingViewHearsItsLastEvent) {
  Heard().clear();
  CB_FieldBuff_Wave mode;
  NamedView* parent = View("parent");
  NamedView* first = View("child1");
  NamedView* second = View("child2");
  parent->children = {first, second};
  mode.AddFieldBuffView(parent);
  ASSERT_EQ(mode.FieldBuffView.size(), 3u);
  first->leaveOnEvent = true;
  Send(mode, "A");
  Send(mode, "B");
  EXPECT_EQ(Heard(), (std::vector<std::string>{"child1 A", "child2 A", "parent A", "child2 B", "parent B"}));
  // The parent takes its remaining child along when it leaves.
  parent->Detech();
  EXPECT_TRUE(mode.FieldBuffView.empty());
  EXPECT_EQ(parent->fieldBuff(), nullptr);
  Heard().clear();
  Send(mode, "C");
  EXPECT_TRUE(Heard().empty());
}

}  // namespace
