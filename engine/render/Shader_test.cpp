/*
 * Checks the shared shader inputs, then the things that feed drawing: the default material of
 * graphics, texture assets decoded from a text description or a PNG, and animation curves read
 * from templates. The tests share one fixture and, since shader globals and the default material
 * are process-wide, they use distinct input names or put values back.
 */
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/ImageConversion.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

class ShaderStateTest : public testing::EngineFixture {};

TEST_F(ShaderStateTest, GlobalsAreSharedByIdAndNameAndStartAtZero) {
  // Reading an unset name gives zero.
  EXPECT_EQ(Shader::GetGlobalVector("_Never"), Vector4());
  EXPECT_EQ(Shader::GetGlobalFloat("_Never"), 0.0f);
  Shader::SetGlobalVector("_Light", Vector4(1, 2, 3, 4));
  // Set by id and read by name below, the reverse of the vector, so both directions of the
  // name-to-id mapping are covered.
  Shader::SetGlobalFloat(Shader::PropertyToID("_Pulse"), 1.25f);
  EXPECT_EQ(Shader::GetGlobalVector(Shader::PropertyToID("_Light")), Vector4(1, 2, 3, 4));
  EXPECT_EQ(Shader::GetGlobalFloat("_Pulse"), 1.25f);
  // A float and a vector of the same name are separate inputs.
  EXPECT_EQ(Shader::GetGlobalFloat("_Light"), 0.0f);
  Shader::SetGlobalInt("_Count", 7);
  Shader::SetGlobalVectorArray("_List", {Vector4(1, 0, 0, 0), Vector4(0, 2, 0, 0)});
  EXPECT_EQ(Shader::GetGlobalInt("_Count"), 7);
  ASSERT_EQ(Shader::GetGlobalVectorArray("_List").size(), 2u);
  EXPECT_EQ(Shader::GetGlobalVectorArray("_List")[1], Vector4(0, 2, 0, 0));
  // A shorter array replaces the whole of the longer one.
  Shader::SetGlobalVectorArray("_List", {Vector4(3, 0, 0, 0)});
  EXPECT_EQ(Shader::GetGlobalVectorArray("_List").size(), 1u);
  EXPECT_FALSE(Shader::IsKeywordEnabled("FOG_ON"));
  Shader::EnableKeyword("FOG_ON");
  EXPECT_TRUE(Shader::IsKeywordEnabled("FOG_ON"));
  // The reset has to reach each kind of table, so a keyword, a vector, an int and an array are all
  // read again after it.
  Shader::ResetGlobals();
  EXPECT_FALSE(Shader::IsKeywordEnabled("FOG_ON"));
  EXPECT_EQ(Shader::GetGlobalVector("_Light"), Vector4());
  EXPECT_EQ(Shader::GetGlobalInt("_Count"), 0);
  EXPECT_TRUE(Shader::GetGlobalVectorArray("_List").empty());
}

// A published picture stays alive while published, whoever else lets it go; null unpublishes, and
// a 2D and a 3D texture of one name are separate inputs.
TEST_F(ShaderStateTest, PublishedTexturesLiveWhilePublished) {
  // A weak pointer sees whether the texture is alive without keeping it so.
  std::weak_ptr<const Texture2D> watched;
  {
    auto picture = std::make_shared<Texture2D>(4, 4);
    watched = picture;
    Shader::SetGlobalTexture("_Shadow", std::shared_ptr<const Texture2D>(picture));
  }
  // The local owner went with the block above, so the published entry is what holds the texture
  // now.
  ASSERT_FALSE(watched.expired());
  EXPECT_EQ(Shader::GetGlobalTexture2D("_Shadow"), watched.lock());
  EXPECT_FALSE(Shader::GetGlobalTexture3D("_Shadow"));
  // The empty pointer is typed on purpose: a bare nullptr would pick the RenderTexture overload
  // and leave the 2D entry in place.
  Shader::SetGlobalTexture("_Shadow", std::shared_ptr<const Texture2D>());
  EXPECT_FALSE(Shader::GetGlobalTexture2D("_Shadow"));
  EXPECT_TRUE(watched.expired());
  // The temporary pointer leaves the table as the owner, and the reset has to drop it without an
  // explicit unpublish.
  Shader::SetGlobalTexture("_Again", std::shared_ptr<const Texture2D>(std::make_shared<Texture2D>(2, 2)));
  Shader::ResetGlobals();
  EXPECT_FALSE(Shader::GetGlobalTexture2D("_Again"));
}

TEST_F(ShaderStateTest, GraphicsShareTheDefaultMaterialUntilGivenTheirOwn) {
  auto* a = GameObject::Create("a")->AddComponent<Image>();
  auto* b = GameObject::Create("b")->AddComponent<Image>();
  // Checked before the equality below, which two null pointers would also pass.
  ASSERT_NE(a->material(), nullptr);
  EXPECT_EQ(a->material(), Graphic::defaultMaterial());
  EXPECT_FALSE(a->hasOwnMaterial());
  // An own copy takes the default's inputs, and changes to it stay on that element.
  Graphic::defaultMaterial()->SetFloat("_Shared", 3.0f);
  // The copy is made after _Shared was set on the default, so it carries the 3.
  a->material(std::make_shared<Material>(*a->material()));
  a->material()->SetFloat("_Alpha", 0.5f);
  EXPECT_EQ(a->material()->GetFloat("_Shared"), 3.0f);
  // The other element still draws with the default material, where _Alpha was never set and so
  // reads 0.
  EXPECT_EQ(b->material()->GetFloat("_Alpha"), 0.0f);
  EXPECT_EQ(Graphic::defaultMaterial()->GetFloat("_Alpha"), 0.0f);
  // The default material outlives this test, so the value set above is put back to 0.
  Graphic::defaultMaterial()->SetFloat("_Shared", 0.0f);
  // Back to the default when the own one is taken away.
  a->material(nullptr);
  EXPECT_EQ(a->material(), Graphic::defaultMaterial());
}

TEST_F(ShaderStateTest, TextureAssetsReadTheirSizeAndFillAndRefuseBadSizes) {
  std::string error;
  auto asset = std::dynamic_pointer_cast<TextureAsset>(
      Asset::Decode(AssetKind::Texture, "mask", "{width: 4, height: 2, color: [1, 0, 0, 1]}", error));
  ASSERT_NE(asset, nullptr) << error;
  ASSERT_NE(asset->texture(), nullptr);
  EXPECT_EQ(asset->texture()->width(), 4);
  EXPECT_EQ(asset->texture()->height(), 2);
  EXPECT_EQ(asset->texture()->name(), "mask");
  // Pixel (3, 1) is the far corner of a 4 by 2 texture, so the fill must have covered the last
  // column and row.
  EXPECT_EQ(asset->texture()->GetPixel(3, 1), Color(1, 0, 0, 1));
  // In turn: a zero side, a missing height, sides far too large, a negative side, and a list where
  // a map is expected.
  for (const char* body : {"{width: 0, height: 2}", "{width: 4}", "{width: 100000, height: 100000}", "{width: -1, height: 4}",
                           "[1, 2]"}) {
    // Emptied each time, so a message left by the previous body cannot satisfy the check for the
    // asset's name below.
    error.clear();
    EXPECT_EQ(Asset::Decode(AssetKind::Texture, "bad", body, error), nullptr) << body;
    EXPECT_NE(error.find("bad"), std::string::npos) << body;
  }
}

TEST_F(ShaderStateTest, APngTextureAssetKeepsItsPixelsRowsFromTheBottomAndRefusesDamagedOrOversizedImages) {
  // An image written by the engine's own encoder, its bottom-left pixel red and its top-right blue.
  Texture2D picture(3, 2, TextureFormat::RGBA32, false);
  picture.Fill(Color(0, 1, 0, 1));
  // The two marked pixels sit in opposite corners of a picture that is not square, so a flip or a
  // swap of sides would show in the comparison.
  picture.SetPixel(0, 0, Color(1, 0, 0, 1));
  picture.SetPixel(2, 1, Color(0, 0, 1, 0.5f));
  const std::vector<uint8_t> png = ImageConversion::EncodeToPNG(picture);
  const std::string body(png.begin(), png.end());
  std::string error;
  auto asset = std::dynamic_pointer_cast<TextureAsset>(Asset::Decode(AssetKind::Texture, "strip", body, error));
  ASSERT_NE(asset, nullptr) << error;
  const Texture2D& read = *asset->texture();
  EXPECT_EQ(read.name(), "strip");
  ASSERT_EQ(read.width(), 3);
  ASSERT_EQ(read.height(), 2);
  // Both sides are compared as Color32, the byte form the buffers store, so the half alpha is
  // compared after the same rounding.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Color32::From(read.GetPixel(x, y)), Color32::From(picture.GetPixel(x, y))) << x << "," << y;

  // A broken image with the label printed when its check fails.
  struct Bad {
    const char* why;
    std::string body;
  };
  std::string cut = body.substr(0, body.size() / 2);
  std::string wrongCrc = body;
  // A PNG opens with an 8-byte signature, then the header chunk's length (4), type (4) and data
  // (13), so its checksum takes bytes 29 to 32. Changing byte 30 leaves the header's values intact
  // and makes only the checksum disagree.
  wrongCrc[30] = static_cast<char>(wrongCrc[30] ^ 0x55);
  // One pixel past the limit and a single row high: the file itself is sound, so only its width
  // can get it refused.
  Texture2D wide(TextureAsset::kMaxSide + 1, 1, TextureFormat::RGBA32, false);
  const std::vector<uint8_t> widePng = ImageConversion::EncodeToPNG(wide);
  for (const Bad& bad : {Bad{"cut short", cut}, Bad{"damaged", wrongCrc}, Bad{"too wide", std::string(widePng.begin(), widePng.end())}}) {
    error.clear();
    EXPECT_EQ(Asset::Decode(AssetKind::Texture, "bad", bad.body, error), nullptr) << bad.why;
    EXPECT_NE(error.find("bad"), std::string::npos) << bad.why;
  }
}

// A component with a curve, as templates author them.
class CurveHolder : public MonoBehaviour {
 public:
  AnimationCurve curve;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CurveHolder, curve)}; }
};
// The name given here is the one the template's type line must use.
CLIENT_REGISTER_COMPONENT_AS(CurveHolder, "ShaderTest_CurveHolder");

// The keys are written with time 1 before time 0, so a curve that trusted the authored order would
// evaluate wrongly.
TEST_F(ShaderStateTest, CurvesReadFromTemplatesEvaluateWhateverTheirKeyOrder) {
  std::string error;
  auto tpl = ObjectTemplate::Parse("c",
                                   "name: c\ncomponents:\n  - type: ShaderTest_CurveHolder\n    fields: {curve: {keys: "
                                   "[{time: 1, value: 3}, {time: 0, value: 1}]}}\n",
                                   "c.yaml", error);
  ASSERT_NE(tpl, nullptr) << error;
  GameObject* go = tpl->Instantiate();
  auto* holder = go->GetComponent<CurveHolder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_FLOAT_EQ(holder->curve.Evaluate(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(holder->curve.Evaluate(1.0f), 3.0f);
  // Halfway between value 1 at time 0 and value 3 at time 1 lies 2.
  EXPECT_FLOAT_EQ(holder->curve.Evaluate(0.5f), 2.0f);
}

}  // namespace
}  // namespace engine
