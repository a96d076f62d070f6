// The world map behind the campaign page's chapter buttons, from the sample content's template
// and map assets: its own materials, the chapter masks and their reveal, the fades that follow the
// page, and the light that follows the focused chapter.
#include "lobby/stages/MapRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/app/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/UIPainter.h"
#include "lobby/stages/CL_StageSelect_MapController.h"
#include "lobby/stages/StageSelectTestSupport.h"

namespace {

constexpr const char* kShown = "_MapShowAreaTex";
constexpr const char* kExtra = "_ExtraMapShowAreaTex";
constexpr const char* kPercentage = "_ExtraMapShowDataPercentage";
constexpr const char* kKeyword = "_ShouldMaxExtraMask";

class MapRendererTest : public stage_testing::StageSelectFixture {
 protected:
  void SetUp() override {
    StageSelectFixture::SetUp();
    GoAndSettle("Lobby/StageSelect/Main", Param({}));
    renderer = MapRenderer::Instance();
    ASSERT_NE(renderer, nullptr);
    material = renderer->MainMaterial();
    ASSERT_NE(material, nullptr);
  }
  void Seconds(float s) { StepFrames(static_cast<int>(s * 60.0f) + 1, 1.0f / 60.0f); }
  std::string Mask(const char* property) const { return material->GetTexture(property); }
  MapRenderer* renderer = nullptr;
  engine::Material* material = nullptr;
};

TEST_F(MapRendererTest, ThePagesMapShowsItsPictureOnItsOwnMaterialsAndRevealsTheOpenChapter) {
  // A new player has only the first chapter open: the start shows none and reveals the first.
  EXPECT_EQ(MapRenderer::LastOpenChapterOnStart(), 1);
  Seconds(3.0f);
  EXPECT_EQ(renderer->latestSetChapter, 1);
  EXPECT_EQ(Mask(kShown), "MapShowAreaChapter1");
  EXPECT_FALSE(material->IsKeywordEnabled(kKeyword));
  EXPECT_FALSE(renderer->isDoingOpenChapterAnimation);
  ASSERT_EQ(renderer->mapRenderers.size(), 2u);
  engine::Image* first = renderer->mapRenderers[0].Get();
  ASSERT_NE(first->sprite(), nullptr);
  EXPECT_EQ(first->sprite()->name, "map4KRes");
  EXPECT_EQ(Mask("_MapHiddingTex"), "mapHideColor4KRes");
  // The picture shows the first chapter's island, where its button stands, and hides the rest of
  // the world, the third chapter's region with it, under the hidden-area picture: the masks and
  // that picture are found by the names the material gives them.
  {
    const auto mask = engine::TextureLookup::Find(Mask(kShown));
    const auto hidden = engine::TextureLookup::Find(Mask("_MapHiddingTex"));
    ASSERT_TRUE(mask && hidden) << "the map registers what its material names";
    const engine::Vector2 size = first->rectTransform()->rect().size();
    auto uvOf = [&](float x, float y) { return engine::Vector2{0.5f + x / size.x, 0.5f + y / size.y}; };
    const auto& regions = Main()->MapRegionData();
    ASSERT_TRUE(regions.count("Meadow") && regions.count("Ruins"));
    const engine::Vector2 open = uvOf(regions.at("Meadow").PosX, regions.at("Meadow").PosY);
    const engine::Vector2 closed = uvOf(regions.at("Ruins").PosX, regions.at("Ruins").PosY);
    EXPECT_GT(engine::Graphics::Sample(mask->buffer(), open.x, open.y).r, 0.9f) << "the first chapter's island is open";
    EXPECT_LT(engine::Graphics::Sample(mask->buffer(), closed.x, closed.y).r, 0.1f) << "the third chapter's is not";
    // Drawn, the third chapter's region shows the hidden-area picture there, not the map's.
    engine::PixelBuffer px(engine::Screen::width(), engine::Screen::height());
    engine::UIPainter::PaintCanvases(px);
    const engine::Rect at = engine::CanvasLayout::ScreenRectOf(first->rectTransform());
    const int32_t fx = static_cast<int32_t>(at.x + at.width * closed.x), fy = static_cast<int32_t>(at.y + at.height * closed.y);
    ASSERT_TRUE(fx >= 0 && fy >= 0 && fx < px.width() && fy < px.height()) << "the third chapter's region is on the screen";
    const engine::Color32 far = px.Get(fx, fy);
    const engine::Color32 fog = engine::Color32::From(engine::Graphics::Sample(hidden->buffer(), closed.x, closed.y));
    const engine::Sprite& picture = *first->sprite();
    const engine::Color32 plain = engine::Color32::From(engine::Graphics::Sample(picture.texture->buffer(), closed.x, closed.y));
    auto distance = [far](engine::Color32 c) { return std::abs(far.r - c.r) + std::abs(far.g - c.g) + std::abs(far.b - c.b); };
    EXPECT_LT(distance(fog), distance(plain)) << "the closed part is drawn in the hidden-area picture, not the map";
    // The closed world reads as clouded over, bright crowns and grey hollows, not as a flat block.
    float lightest = 0.0f, darkest = 1.0f;
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) {
        const engine::Color c = engine::Graphics::Sample(hidden->buffer(), (i + 0.5f) / 16.0f, (j + 0.5f) / 16.0f);
        const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        lightest = std::max(lightest, l);
        darkest = std::min(darkest, l);
      }
    EXPECT_GT(lightest, 0.85f) << "the clouds' crowns are near white";
    EXPECT_GT(lightest - darkest, 0.2f) << "light and shade, as clouds have";
  }
  // Each image has a material of its own, faded in with the page.
  EXPECT_NE(first->material(), engine::Graphic::defaultMaterial());
  EXPECT_NE(first->material(), renderer->mapRenderers[1]->material());
  for (const auto& image : renderer->mapRenderers) {
    EXPECT_FLOAT_EQ(image->material()->GetFloat("_Alpha"), 1.0f);
    EXPECT_FLOAT_EQ(image->material()->GetFloat("_SrcBlend"), 5.0f);
    EXPECT_FLOAT_EQ(image->material()->GetFloat("_DstBlend"), 10.0f);
  }
  EXPECT_TRUE(renderer->godRayPS->gameObject()->activeSelf());

  // Leaving the page fades the map out and puts the god rays out at once.
  Main()->Show(false, true);
  EXPECT_FALSE(renderer->godRayPS->gameObject()->activeSelf());
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(renderer->mapRenderers[1]->material()->GetFloat("_Alpha"), 0.0f);
}

TEST_F(MapRendererTest, SettingAChapterOrRevealingAgainCompletesTheRunningRevealFirst) {
  Seconds(3.0f);
  renderer->SetShowingChapterInstant(1);
  Seconds(0.1f);
  ASSERT_TRUE(renderer->PlayIncreaseChapterByOneAnimation(0.0f));
  Seconds(0.1f);
  EXPECT_TRUE(renderer->isDoingOpenChapterAnimation);
  EXPECT_TRUE(material->IsKeywordEnabled(kKeyword));
  EXPECT_EQ(Mask(kExtra), "MapShowAreaChapter2");
  Seconds(1.0f);
  const float halfway = material->GetFloat(kPercentage);
  // Half way through its time, eased out: well on but not done.
  EXPECT_GT(halfway, 0.5f);
  EXPECT_LT(halfway, 0.95f);

  // A chapter set mid-reveal: the reveal ends at once (mask 2), then chapter 3 is shown.
  renderer->SetShowingChapterInstant(3);
  EXPECT_FALSE(renderer->isDoingOpenChapterAnimation);
  EXPECT_FALSE(material->IsKeywordEnabled(kKeyword));
  EXPECT_FLOAT_EQ(material->GetFloat(kPercentage), 1.0f);
  EXPECT_EQ(renderer->latestSetChapter, 3);
  Seconds(0.2f);
  EXPECT_EQ(Mask(kShown), "MapShowAreaChapter3");

  // Two reveals in a row end one chapter further each.
  renderer->SetShowingChapterInstant(0);
  renderer->PlayIncreaseChapterByOneAnimation(0.0f);
  renderer->PlayIncreaseChapterByOneAnimation(0.0f);
  EXPECT_EQ(renderer->latestSetChapter, 1);
  Seconds(2.5f);
  EXPECT_EQ(renderer->latestSetChapter, 2);
  EXPECT_EQ(Mask(kShown), "MapShowAreaChapter2");
  EXPECT_FALSE(material->IsKeywordEnabled(kKeyword));
}

TEST_F(MapRendererTest, TheLightFollowsTheFocusedChapterAndPulsesWithinItsBounds) {
  CL_StageSelect_MapController* map = Main()->mapController.Get();
  ASSERT_NE(map, nullptr);
  const auto& entries = Main()->MapEntries();
  ASSERT_FALSE(entries.empty());
  map->SetFocusChapter(entries.front().Stage->m_id);
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(renderer->pointLightRangeMul, 0.75f);
  EXPECT_FLOAT_EQ(renderer->pointLightIntensityMul, 1.35f);
  EXPECT_FLOAT_EQ(renderer->godRayPS->shape.scale.x, 480.0f);
  EXPECT_FLOAT_EQ(renderer->godRayPS->rateOverTime(), 1.0f);
  EXPECT_FALSE(renderer->shouldMoveLightToScreenCenter);
  const engine::Vector3 button = map->GetMapChapterButton(entries.front().Stage->m_id)->transform()->localPosition();
  EXPECT_EQ(renderer->lightPos->anchoredPosition(), engine::Vector2(button.x, button.y));

  // The shared inputs: the light's place and range, and a pulse between 1.0 and 1.2 times the factor.
  for (int i = 0; i < 240; ++i) {
    Step();
    const float pulse = engine::Shader::GetGlobalFloat("_LightAnim");
    EXPECT_GE(pulse, 1.0f * renderer->pointLightIntensityMul - 1e-4f);
    EXPECT_LE(pulse, 1.2f * renderer->pointLightIntensityMul + 1e-4f);
  }
  const engine::Vector4 light = engine::Shader::GetGlobalVector("_MapLightParam");
  EXPECT_FLOAT_EQ(light.w, renderer->lightPos->localScale().x * renderer->pointLightRangeMul);
  EXPECT_EQ(material->GetVector("_MapShowDataMaskRGB"), engine::Vector4(1, 1, 1, 0));

  map->SetFocusChapter("");
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(renderer->pointLightRangeMul, 1.5f);
  EXPECT_FLOAT_EQ(renderer->pointLightIntensityMul, 1.0f);
  EXPECT_FLOAT_EQ(renderer->godRayPS->shape.scale.x, 960.0f);
  EXPECT_FLOAT_EQ(renderer->godRayPS->rateOverTime(), 2.0f);
  EXPECT_TRUE(renderer->shouldMoveLightToScreenCenter);
}

}  // namespace
