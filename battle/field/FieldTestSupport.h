#pragma once
// Test support: battle fields written as the content writes them, read through the template
// reader and instantiated, so the marker bakes as it does in a battle scene.
#include <gtest/gtest.h>

#include <string>

#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace fieldtest {

// A tree of one object with a field marker of these boxes and circles (YAML flow lists), and
// more components or children when given.
inline std::string FieldTree(const std::string& boxes, const std::string& circles = "[]",
                             const std::string& more = "") {
  return "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData:\n        m_area_OBB: " +
         boxes + "\n        m_area_Circle: " + circles + "\n" + more;
}

class FieldTest : public engine::testing::EngineFixture {
 protected:
  engine::GameObject* Make(const std::string& text) {
    std::string error;
    auto tpl = engine::ObjectTemplate::Parse("Field", text, "Field.template.yaml", error);
    EXPECT_NE(tpl, nullptr) << error;
    if (!tpl) return nullptr;
    templates.push_back(tpl);
    return tpl->Instantiate();
  }
  CBS_FieldMarker* Field(const std::string& boxes, const std::string& circles = "[]") {
    engine::GameObject* go = Make(FieldTree(boxes, circles));
    return go ? go->GetComponent<CBS_FieldMarker>() : nullptr;
  }
  std::vector<std::shared_ptr<engine::ObjectTemplate>> templates;
};

}  // namespace fieldtest
