// Where a sequence's copy is placed at a unit: held by the model (under its holder of sequences,
// at a body part when it names one) or only put at the unit's place.
#include "battle/animation/CB_AnimationSequenceUtility.h"

#include <gtest/gtest.h>

#include "battle/animation/UnitPresentationTestSupport.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "graphics/characters/Qv_CharAnimationSequenceManager.h"
#include "engine/object/Transform.h"

namespace animtest {
namespace {

class SequenceAtUnitTest : public UnitPresentationFixture {
 protected:
  CB_SequenceTemplate Template(const std::string& fields) {
    std::string error;
    tpl_ = engine::ObjectTemplate::Parse("seq_at_unit",
                                         "name: seq_at_unit\ncomponents:\n  - {type: CB_AnimationSequence, fields: {" + fields + "}}\n",
                                         "seq_at_unit.template.yaml", error);
    EXPECT_TRUE(tpl_) << error;
    auto all = CB_AnimationSequenceUtility::LoadAnimationSequence(tpl_);
    return all.empty() ? CB_SequenceTemplate{} : all.front();
  }
  static bool Under(const engine::Transform* t, const engine::Transform* holder) {
    for (; t; t = t->parent())
      if (t == holder) return true;
    return false;
  }

 private:
  std::shared_ptr<engine::ObjectTemplate> tpl_;
};

// A held copy goes under the model's holder of sequences, which the camera cut-in hides with the
// model, so the copy is hidden with it; with a body part it rides that part instead, at the part's
// place. A copy not held is only put at the unit (or its part) and is not hidden with the holder.
TEST_F(SequenceAtUnitTest, AHeldCopyGoesUnderTheModelsSequenceHolderAndAtItsBodyPart) {
  ASSERT_TRUE(reference->animationSequenceManager) << "the sample model holds its sequences";
  engine::Transform* holder = reference->animationSequenceManager->transform();
  CB_HierarchyHelper* parts = reference->hierarchyHelper.Get();
  ASSERT_TRUE(parts);
  engine::Transform* head = parts->getParts(CB_HierarchyHelper::Part::Head);
  ASSERT_TRUE(head);
  struct Case {
    const char* fields;
    bool held;
    bool atHead;
  };
  for (const Case& c : {Case{"m_ParentPosition: true", true, false},
                        Case{"m_ParentPosition: true, m_bodyParts: HEAD", true, true},
                        Case{"m_ParentPosition: false", false, false},
                        Case{"m_ParentPosition: false, m_bodyParts: HEAD", false, true}}) {
    SCOPED_TRACE(c.fields);
    const CB_SequenceTemplate tpl = Template(c.fields);
    ASSERT_TRUE(tpl);
    CB_AnimationSequence* seq = CB_AnimationSequenceUtility::SpawnSequenceAtUnit(driver, unit, tpl, 1.0f);
    ASSERT_TRUE(seq);
    engine::Transform* t = seq->transform();
    const bool underHolder = c.held && !c.atHead;
    EXPECT_EQ(Under(t, holder), underHolder);
    EXPECT_EQ(Under(t, head), c.held && c.atHead);
    if (c.held) EXPECT_EQ(t->parent(), c.atHead ? head : holder);
    const engine::Vector3 expected = c.atHead ? head->position() : ViewOf(unit)->transform()->position();
    if (c.held && !c.atHead) {
      const engine::Vector3 local = t->localPosition();
      EXPECT_NEAR(local.x, 0.0f, 1e-4f);
      EXPECT_NEAR(local.y, 0.0f, 1e-4f);
      EXPECT_NEAR(local.z, 0.0f, 1e-4f);
    } else {
      EXPECT_NEAR(t->position().x, expected.x, 1e-4f);
      EXPECT_NEAR(t->position().y, expected.y, 1e-4f);
      EXPECT_NEAR(t->position().z, expected.z, 1e-4f);
    }
    // The cut-in hides the holder: a copy it holds goes with it.
    holder->gameObject()->SetActive(false);
    EXPECT_EQ(seq->gameObject()->activeInHierarchy(), !underHolder);
    holder->gameObject()->SetActive(true);
    engine::Object::DestroyImmediate(seq->gameObject());
  }
}

}  // namespace
}  // namespace animtest
