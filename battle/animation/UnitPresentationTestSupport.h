#pragma once
// What the tests of steps that act on a unit's model share: a battle over the sample game whose
// unit has its real view and model, a driver whose acting unit is that unit, and templates read
// from their text by the client's own template reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/animation/AnimationTestSupport.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/ViewTestSupport.h"
#include "engine/assets/ObjectTemplate.h"

namespace animtest {

// The animation test driver, with a real acting unit.
class UnitDriver : public FakeDriver {
 public:
  explicit UnitDriver(UnitPtr unit) : unit_(std::move(unit)) {}
  UnitPtr UnitBefore() const override { return unit_; }
  UnitPtr UnitAfter() const override { return unit_; }
  std::shared_ptr<CB_ActionNode> ActionNode() const override { return node; }
  std::shared_ptr<CB_ActionNode> node;

 private:
  UnitPtr unit_;
};

class UnitPresentationFixture : public viewtest::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    unit = Spawn("A", EB_Team::Player1, IB_UnitView::EBehaviourType::MANUAL);
    ASSERT_TRUE(unit && ViewOf(unit) && ViewOf(unit)->reference());
    reference = ViewOf(unit)->reference();
    driver = std::make_shared<UnitDriver>(unit);
  }
  // A copy of the template read from text; its root's sequence.
  static engine::GameObject* PlaceText(const std::string& yaml) {
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse("test", yaml, "test.template.yaml", error);
    EXPECT_TRUE(tpl) << error;
    return tpl ? tpl->Instantiate() : nullptr;
  }
  static CB_AnimationSequence* SequenceAt(engine::GameObject* root, const std::string& path = ".") {
    engine::Transform* t = path == "." ? root->transform() : root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<CB_AnimationSequence>() : nullptr;
  }
  void RunSequence(CB_AnimationSequence* seq) {
    ASSERT_TRUE(seq);
    CB_Coroutine::StartNewCoroutine(seq->Run(driver));
  }

  CB_UnitObject::UnitPtr unit;
  CB_UnitViewRef* reference = nullptr;
  std::shared_ptr<UnitDriver> driver;
};

}  // namespace animtest
