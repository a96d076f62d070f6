#include "ui/widgets/CUI_CanvasScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/Text.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/widgets/CUI_CharacterSpacing.h"

namespace {

using engine::GameObject;

class CanvasScalerTest : public engine::testing::EngineFixture {};

TEST_F(CanvasScalerTest, ReducedScaleMultipliesTheScreenRule) {
  engine::Screen::SetResolution(1600, 600);
  auto* go = GameObject::CreateUI("Canvas");
  auto* canvas = go->AddComponent<engine::Canvas>();
  auto* scaler = go->AddComponent<CUI_CanvasScaler>();
  scaler->uiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->referenceResolution({800, 600});
  scaler->matchWidthOrHeight(0.5f);
  CPlayerSetting_GameSetting::ReduceUIScale(true);
  scaler->Handle();
  EXPECT_NEAR(canvas->scaleFactor(), 0.8f * std::sqrt(2.0f), 1e-5f);

  // Expand and shrink take the smaller and the larger ratio.
  CPlayerSetting_GameSetting::ReduceUIScale(false);
  scaler->screenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
  scaler->Handle();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  scaler->screenMatchMode(engine::CanvasScaler::ScreenMatchMode::Shrink);
  scaler->Handle();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  // Disabled, the canvas keeps the player's scale only.
  CPlayerSetting_GameSetting::ReduceUIScale(true);
  scaler->enabled(false);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.8f);
}

TEST_F(CanvasScalerTest, CounterScaledElementsFollowTheSetting) {
  CPlayerSetting_GameSetting::ReduceUIScale(false);
  auto* a = GameObject::CreateUI("A")->AddComponent<CUI_InverseCanvasScaler>();
  Step();
  EXPECT_EQ(a->transform()->localScale(), engine::Vector3(1, 1, 1));
  CPlayerSetting_GameSetting::ReduceUIScale(true);
  EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1.25f);
  auto* b = GameObject::CreateUI("B")->AddComponent<CUI_InverseCanvasScaler>();
  EXPECT_FLOAT_EQ(b->transform()->localScale().y, 1.25f);
  CPlayerSetting_GameSetting::ReduceUIScale(false);
  EXPECT_FLOAT_EQ(a->transform()->localScale().z, 1.0f);
}

TEST_F(CanvasScalerTest, LinearSpacingRunsBetweenTwoCounts) {
  auto* go = GameObject::CreateUI("Caption");
  auto* text = go->AddComponent<engine::Text>();
  auto* spacing = go->AddComponent<CUI_CharacterSpacing>();
  spacing->staticValues = false;
  struct Row {
    const char* text;
    float spacing;
  };
  // The default entries run from 15 at two characters to 0 at four; tags take no room.
  const Row rows[] = {{"A", 15.0f}, {"ABC", 7.5f}, {"ABCD", 0.0f}, {"<color=#ff0000>A</color><b>B</b>C", 7.5f}};
  for (const Row& r : rows) {
    text->text(r.text);
    spacing->OnChanged();
    EXPECT_FLOAT_EQ(spacing->spacing(), r.spacing) << r.text;
  }
  // Without a "def" entry and the language missing, the spacing is 0.
  spacing->staticValues = true;
  spacing->localizationDataList = {{"def", 3.0f}};
  spacing->OnChanged();
  EXPECT_FLOAT_EQ(spacing->spacing(), 3.0f);
  spacing->localizationDataList = {{"xx", 3.0f}};
  spacing->OnChanged();
  EXPECT_FLOAT_EQ(spacing->spacing(), 0.0f);
}

TEST_F(CanvasScalerTest, TagScannerMeasuresLongTexts) {
  std::string text;
  while (text.size() < 100000) text += "<color=#00ff00>字</color><size=20>a</size>";
  const int32_t pieces = static_cast<int32_t>(text.size() / std::string("<color=#00ff00>字</color><size=20>a</size>").size());
  EXPECT_EQ(CUI_CharacterSpacing::VisibleLength(text, true), 2 * pieces);
  // An unclosed tag is text; an unsupported one too.
  EXPECT_EQ(CUI_CharacterSpacing::VisibleLength("<size=12", true), 8);
  EXPECT_EQ(CUI_CharacterSpacing::VisibleLength("<u>x</u>", true), 8);
  EXPECT_EQ(CUI_CharacterSpacing::VisibleLength("<b>x</b>", false), 8);
}

// Letter spacing moves each character's quad by the offset times its place in its line.
TEST_F(CanvasScalerTest, SpacingSpreadsTheMeshLineByLine) {
  auto* go = GameObject::CreateUI("Caption");
  auto* text = go->AddComponent<engine::Text>();
  text->fontSize(20.0f);
  text->horizontalOverflow(engine::HorizontalWrapMode::Overflow);
  text->verticalOverflow(engine::VerticalWrapMode::Overflow);
  auto* spacing = go->AddComponent<CUI_CharacterSpacing>();
  // The shift of each glyph's quad (all six vertices move alike) against the unspaced mesh.
  auto shifts = [&](const std::string& value) {
    text->text(value);
    spacing->spacing(0.0f);
    const std::vector<engine::UIVertex> plain = engine::BuildTextMesh(*text);
    spacing->spacing(10.0f);  // 10 x font size 20 / 100: two units a letter
    const std::vector<engine::UIVertex> spaced = engine::BuildTextMesh(*text);
    std::vector<float> out;
    for (size_t g = 0; g * 6 < spaced.size(); ++g) {
      for (size_t v = 1; v < 6; ++v) EXPECT_FLOAT_EQ(spaced[g * 6 + v].position.x - plain[g * 6 + v].position.x,
                                                     spaced[g * 6].position.x - plain[g * 6].position.x);
      out.push_back(spaced[g * 6].position.x - plain[g * 6].position.x);
    }
    return out;
  };
  EXPECT_EQ(shifts("abc"), (std::vector<float>{0, 2, 4}));
  // A new line starts again at 0; its line break keeps its own slot.
  EXPECT_EQ(shifts("ab\ncd"), (std::vector<float>{0, 2, 0, 0, 2}));
  // Tags take no place, but their slots are stepped over.
  EXPECT_EQ(shifts("a<b>b</b>c"), (std::vector<float>{0, 0, 0, 0, 2, 0, 0, 0, 0, 4}));
  text->supportRichText(false);
  EXPECT_EQ(shifts("a<b>"), (std::vector<float>{0, 2, 4, 6}));

  // Without a text the mesh is left alone, with a warning.
  auto* bare = GameObject::CreateUI("Bare")->AddComponent<CUI_CharacterSpacing>();
  std::vector<engine::UIVertex> mesh(6);
  engine::LogCapture logs;
  bare->ModifyMesh(mesh);
  EXPECT_TRUE(logs.Contains("CUI_CharacterSpacing: Missing Text component"));
  EXPECT_EQ(mesh[0].position.x, 0.0f);
  // A truncated mesh (fewer quads than characters) moves only what it has.
  text->text("abc");
  std::vector<engine::UIVertex> shortMesh(12);
  spacing->ModifyMesh(shortMesh);
  EXPECT_EQ(shortMesh[6].position.x, 2.0f);
}

}  // namespace
