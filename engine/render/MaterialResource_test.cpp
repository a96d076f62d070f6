#include "engine/render/MaterialResource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"

namespace {

using namespace engine;

// A component that names a material in its template, as a scene's sky switch does.
class MaterialNamingHolder : public MonoBehaviour {
 public:
  MaterialRef sky;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(MaterialNamingHolder, sky)}; }
};

}  // namespace

CLIENT_REGISTER_COMPONENT(MaterialNamingHolder);

namespace {

class MaterialRefTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Resources::SetRoot(resources_.path());
    DataAsset asset;
    asset.name = "DuskSky";
    asset.parts.push_back(std::make_shared<TextAsset>(TextAsset{
        MaterialResource::kPart, "shader: Skybox/Procedural\ncolors:\n  - {property: _SkyTint, value: [0.9, 0.4, 0.2, 1]}\n"}));
    std::ofstream(std::filesystem::path(resources_.path()) / "DuskSky.asset", std::ios::binary) << Resources::Encode(asset);
    Resources::ClearCache();
  }
  void TearDown() override {
    Resources::ClearCache();
    Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  TempDir resources_;
};

// A template names a built-in material by its asset's name; the field makes the material from the
// asset when first asked; an empty or unknown name gives none; a material made by code stands in.
TEST_F(MaterialRefTest, ATemplateNamesABuiltInMaterialByItsAssetsName) {
  struct Case {
    const char* field;  // the component's entry in the template
    const char* made;   // the material's name, empty for none
  };
  const Case cases[] = {
      {"{sky: {name: DuskSky}}", "DuskSky"},
      {"{sky: {name: ''}}", ""},
      {"{}", ""},
      {"{sky: {name: NoSuchSky}}", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::string text =
        std::string("name: Ship\ncomponents: [{type: MaterialNamingHolder, fields: ") + c.field + "}]\n";
    auto tpl = ObjectTemplate::Parse("ship", text, "ship.yaml", error);
    ASSERT_TRUE(tpl) << c.field << ": " << error;
    GameObject* ship = tpl->Instantiate();
    auto* holder = ship->GetComponent<MaterialNamingHolder>();
    ASSERT_NE(holder, nullptr) << c.field;
    const std::shared_ptr<Material>& m = holder->sky.Get();
    if (*c.made) {
      ASSERT_TRUE(m) << c.field;
      EXPECT_EQ(m->name(), c.made);
      EXPECT_EQ(m->shaderName(), "Skybox/Procedural");
      EXPECT_EQ(m->GetColor(Material::PropertyToID("_SkyTint")), Color(0.9f, 0.4f, 0.2f, 1));
      EXPECT_EQ(holder->sky.Get(), m) << "made once";
    } else {
      EXPECT_FALSE(m) << c.field;
    }
    Object::DestroyImmediate(ship);
  }
  auto made = std::make_shared<Material>("Handmade");
  MaterialRef byCode = made;
  EXPECT_EQ(byCode.Get(), made);
  EXPECT_EQ(byCode.name, "Handmade");
}

}  // namespace
