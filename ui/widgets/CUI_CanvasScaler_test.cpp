#include "ui/widgets/CUI_CanvasScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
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

}  // namespace
