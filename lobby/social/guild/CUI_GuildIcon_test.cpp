#include "lobby/social/guild/CUI_GuildIcon.h"

#include <gtest/gtest.h>

#include "core/cson/CSON.h"
#include "engine/base/ColorUtility.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"

namespace {

engine::Color GuildIconHtml(const char* text) {
  engine::Color c;
  EXPECT_TRUE(engine::ColorUtility::TryParseHtmlString(text, c)) << text;
  return c;
}

std::shared_ptr<CSON> GuildIconSampleSettings() {
  auto settings = std::make_shared<CSON>();
  auto flag = std::make_shared<CSON>();
  flag->SetString("fc0001", std::string("#2f7bd9"));
  flag->SetString("fc0009", std::string("not a colour"));
  auto baseColor = std::make_shared<CSON>();
  baseColor->SetString("bc0001", std::string("#3aa655"));
  auto base = std::make_shared<CSON>();
  auto bs = std::make_shared<CSON>();
  bs->SetString("BaseImageAssetId", std::string("symbol_b2"));
  bs->SetString("FrameImageAssetId", std::string("symbol_f2"));
  base->SetObject("bs0001", bs);
  base->SetObject("bs0002", std::make_shared<CSON>());
  auto emblem = std::make_shared<CSON>();
  auto es = std::make_shared<CSON>();
  es->SetString("ImageAssetId", std::string("symbol_p3"));
  emblem->SetObject("es0001", es);
  settings->SetObject("FlagColor", flag);
  settings->SetObject("BaseColor", baseColor);
  settings->SetObject("BaseId", base);
  settings->SetObject("EmblemId", emblem);
  return settings;
}

TEST(GuildIconLook, KnownIdsTakeTheirLookAndAnythingElseTheDefaults) {
  const engine::Color red = GuildIconHtml("#f40034");
  struct Case {
    const char* what;
    GuildIcon icon;
    std::shared_ptr<CSON> settings;
    engine::Color flag, base;
    const char *baseSprite, *frameSprite, *emblemSprite;
  } cases[] = {
      {"the default record against settings defining it", GuildIcon{}, GuildIconSampleSettings(), GuildIconHtml("#2f7bd9"),
       GuildIconHtml("#3aa655"), "symbol_b2", "symbol_f2", "symbol_p3"},
      {"the default record against no settings", GuildIcon{}, nullptr, red, red, "symbol_b1", "symbol_f1", "symbol_p1"},
      {"the default record against empty settings", GuildIcon{}, std::make_shared<CSON>(), red, red, "symbol_b1", "symbol_f1",
       "symbol_p1"},
      {"unknown ids, a base without sprites and a colour that is none", GuildIcon{"fc0009", "bs0002", "bc0404", "es0404"},
       GuildIconSampleSettings(), red, red, "symbol_b1", "symbol_f1", "symbol_p1"},
  };
  for (const auto& c : cases) {
    const auto look = CUI_GuildIcon::LookOf(c.icon, c.settings);
    EXPECT_EQ(look.flag, c.flag) << c.what;
    EXPECT_EQ(look.base, c.base) << c.what;
    EXPECT_EQ(look.baseSprite, c.baseSprite) << c.what;
    EXPECT_EQ(look.frameSprite, c.frameSprite) << c.what;
    EXPECT_EQ(look.emblemSprite, c.emblemSprite) << c.what;
  }
}

// Without game settings every drawing takes the default look.
class GuildIconDrawTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    engine::testing::EngineFixture::SetUp();
    auto* root = engine::GameObject::CreateUI("Icon");
    own_ = root->AddComponent<engine::Image>();
    icon_ = root->AddComponent<CUI_GuildIcon>();
    icon_->_flagImage = own_;
    for (auto* ref : {&icon_->_baseImage, &icon_->_frameImage, &icon_->_emblemImage}) {
      engine::Image* image = engine::GameObject::CreateUI("Part", root->transform())->AddComponent<engine::Image>();
      image->color(engine::Color::white());
      *ref = image;
    }
    other_ = engine::GameObject::CreateUI("RankFlag")->AddComponent<engine::Image>();
    own_->color(engine::Color::black());
    other_->color(engine::Color::black());
  }
  CUI_GuildIcon* icon_ = nullptr;
  engine::Image* own_ = nullptr;
  engine::Image* other_ = nullptr;
};

TEST_F(GuildIconDrawTest, TheGivenFlagIsColouredElseTheIconsOwnAndThePartsWaitTransparent) {
  const engine::Color red = GuildIconHtml("#f40034");
  icon_->SetIcon(std::nullopt, other_);
  EXPECT_EQ(other_->color(), red);
  EXPECT_EQ(own_->color(), engine::Color::black()) << "only the given flag";
  EXPECT_FALSE(icon_->Ready);
  EXPECT_EQ(icon_->_baseImage->color(), engine::Color::clear()) << "hidden until its sprite arrives";
  EXPECT_EQ(icon_->_emblemImage->color(), engine::Color::clear());
  icon_->SetIcon(GuildIcon{});
  EXPECT_EQ(own_->color(), red);
  EXPECT_EQ(icon_->tmpList.size(), 6u) << "three loaders per drawing, kept until the icon goes";
}

}  // namespace
