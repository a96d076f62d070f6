/*
 * Clicks one link component through a table of addresses and checks the application's whole list
 * of opened URLs after each click.
 */
#include "boot/ClickTextLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

class ClickTextLinkTest : public engine::testing::EngineFixture {};

TEST_F(ClickTextLinkTest, AClickOpensWebAddressesOnly) {
  auto* link = engine::GameObject::CreateUI("Link")->AddComponent<ClickTextLink>();
  EXPECT_FALSE(link->drawsGeometry());
  engine::PointerEventData click;
  const struct {
    const char* address;
    bool opened;
  } cases[] = {
      {"https://example.org/terms", true}, {"HTTP://example.org/privacy", true}, {"https://", false},
      {"file:///etc/passwd", false},        {"javascript:alert(1)", false},      {"", false},
      {"example.org", false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    link->link = c.address;
    link->OnPointerClick(click);
    if (c.opened) expected.push_back(c.address);
    EXPECT_EQ(engine::Application::OpenedURLs(), expected) << c.address;
  }
}

}  // namespace
