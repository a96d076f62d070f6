// Forms and the size-change detector.
#include "ui/widgets/CUI_Form.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventTrigger.h"
#include "ui/widgets/RectTransformDimensionsChangeDetector.h"

namespace {

using engine::GameObject;

// Keeps the name of the object that was selected at the last submit, or an empty string if there
// was none, so a test can tell which field it came from.
class LoginForm : public engine::Cloneable<LoginForm, CUI_Form> {
 public:
  std::string submittedFrom;
  void OnSubmit(engine::BaseEventData& data) override { submittedFrom = data.selectedObject ? data.selectedObject->name() : ""; }
};

class FormTest : public engine::testing::EngineFixture {};

TEST_F(FormTest, SubmitOnAnyFieldReachesTheFormsHandler) {
  GameObject* root = GameObject::CreateUI("Form");
  // Awake reads _inputFields once, so the form stays inactive until both fields are in the list.
  root->SetActive(false);
  auto* form = root->AddComponent<LoginForm>();
  GameObject* name = GameObject::CreateUI("Name", root->transform());
  GameObject* password = GameObject::CreateUI("Password", root->transform());
  form->_inputFields.emplace_back(name->AddComponent<engine::InputField>());
  form->_inputFields.emplace_back(password->AddComponent<engine::InputField>());
  // Only the password field has a trigger beforehand, so both the adding and the reusing path in
  // Awake run.
  auto* existing = password->AddComponent<engine::EventTrigger>();
  root->SetActive(true);
  // The form adds a trigger where there is none and joins the one that is there.
  ASSERT_NE(name->GetComponent<engine::EventTrigger>(), nullptr);
  EXPECT_EQ(password->GetComponents<engine::EventTrigger>().size(), 1u);
  // The trigger started with no entries; the single one is the form's.
  EXPECT_EQ(existing->triggers.size(), 1u);

  auto* events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  events->SetSelectedGameObject(password);
  events->Submit();
  EXPECT_EQ(form->submittedFrom, "Password");
  events->SetSelectedGameObject(name);
  events->Submit();
  EXPECT_EQ(form->submittedFrom, "Name");
}

TEST_F(FormTest, DetectorRaisesOnEachSizeChange) {
  GameObject* panel = GameObject::CreateUI("Panel");
  auto* detector = panel->AddComponent<RectTransformDimensionsChangeDetector>();
  int raised = 0;
  detector->RectTransformDimensionsChange.Add([&] { ++raised; });
  // The count is not reset after this frame, so the later check for 1 also requires that creating
  // the panel raised nothing.
  Step();
  auto* rt = dynamic_cast<engine::RectTransform*>(panel->transform());
  rt->sizeDelta({320, 200});
  Step();
  EXPECT_EQ(raised, 1);
  // A frame without a new size must not raise again.
  Step();
  EXPECT_EQ(raised, 1);
  // While the detector is disabled, a real change of width from 320 to 640 goes unreported.
  detector->enabled(false);
  rt->sizeDelta({640, 200});
  Step();
  EXPECT_EQ(raised, 1);
}

}  // namespace
