/*
 * Checks that sprite warnings appear once for each name, both through the views that take sprites
 * and by direct calls. Each test captures the log first, acts, then compares the full list of
 * warnings, so an extra or repeated line fails as surely as a missing one.
 */
#include "engine/render/SpriteReport.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

class SpriteReportTest : public engine::testing::EngineFixture {};

// Builds a new sprite on each call, so repeated names below belong to different objects and only
// the name can link them.
std::shared_ptr<const Sprite> MakeSprite(const std::string& name, bool withPixels) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->rect = Rect(0, 0, 2, 2);
  if (withPixels) s->texture = std::make_shared<Texture2D>(2, 2);
  return s;
}

// A sprite without pixels handed to an image or a sprite renderer names itself once; one with
// pixels, or none at all, says nothing.
TEST_F(SpriteReportTest, ABlankSpriteGivenToAViewIsReportedOnceByName) {
  LogCapture log;
  auto* image = GameObject::Create("Icon")->AddComponent<Image>();
  auto* world = GameObject::Create("Marker")->AddComponent<SpriteRenderer>();
  image->sprite(MakeSprite("icon_blank", false));
  image->sprite(MakeSprite("icon_blank", false));
  // A different kind of view with a name already reported: the memory is shared between views, so
  // this adds no line.
  world->sprite(MakeSprite("icon_blank", false));
  world->sprite(MakeSprite("marker_blank", false));
  image->sprite(MakeSprite("icon_drawn", true));
  image->sprite(nullptr);
  EXPECT_EQ(log.Messages(LogType::Warning),
            (std::vector<std::string>{"Sprite has no pixels: icon_blank", "Sprite has no pixels: marker_blank"}));
}

TEST_F(SpriteReportTest, ASpriteNotFoundIsReportedOnceByName) {
  LogCapture log;
  SpriteReport::NotFound("_Item_Missing");
  SpriteReport::NotFound("_Item_Missing");
  // An empty name is ignored and must leave no line between the two expected ones.
  SpriteReport::NotFound("");
  SpriteReport::NotFound("UI_Other");
  EXPECT_EQ(log.Messages(LogType::Warning),
            (std::vector<std::string>{"Sprite not found: _Item_Missing", "Sprite not found: UI_Other"}));
}

}  // namespace
