/*
 * Opens the debug console and drives its test-scene tabs much as a user would, by switching tabs,
 * pressing keys and invoking buttons, then checks the worlds behind them. The fixture points the
 * resource loader at the sample's resources and resets input before a test starts. One test checks
 * the character grid by arithmetic, one follows the Viewer tab from hidden to shown and back, and
 * one walks through the other test scenes within a single console. Work done by a component's
 * Update happens in Step, so checks on it come after a Step.
 */
#include "debug/tests/DebugSceneTab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/OpenDebugConsole.h"
#include "debug/tests/AccessoryTestManager.h"
#include "debug/tests/CharacterViewers.h"
#include "debug/tests/EffectTesters.h"
#include "debug/tests/RenderTests.h"
#include "core/crypto/CCompression.h"
#include "data/CDatabase.h"
#include "debug/tools/CB_TeamDataBehaviour.h"
#include "engine/app/Clipboard.h"
#include "engine/app/ResourceIndex.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Button.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/GUI.h"
#include "engine/ui/RawImage.h"
#include "graphics/scene/EnableRagdollAndGiveForce.h"
#include "engine/ui/Text.h"

namespace {

using engine::GameObject;

TEST(CharacterRows, FourStandInARowHalfAUnitApartAndRowsStartAtMinusOne) {
  // The cases fit column = index % 4 and row = index / 4, both in steps of 0.5. Index 7 is column
  // 3 of row 1, so x = 1.5 and z = -1 + 0.5 = -0.5. Indices 3 and 4 sit on either side of the
  // first wrap.
  const struct {
    int32_t index;
    engine::Vector3 offset;
  } cases[] = {{0, {0, 0, -1}}, {3, {1.5f, 0, -1}}, {4, {0, 0, -0.5f}}, {7, {1.5f, 0, -0.5f}}, {8, {0, 0, 0}}};
  // The offsets are multiples of a half, which a float holds exactly, so equality needs no
  // tolerance.
  for (const auto& c : cases) EXPECT_EQ(Debug_SpawnAllCharPrefab::Offset(c.index), c.offset) << c.index;
}

class DebugSceneTabTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // SetRoot and ResetForTests are static calls, so they act on state shared by the whole process
    // and not on this fixture. Input is reset here so that a key left down by an earlier test
    // cannot count in this one.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::InputSystem::ResetForTests();
  }
  void TearDown() override {
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  // Filters the resource index by the name part the spawner itself exposes, so the expected list
  // follows the sample's content. The index's order is kept, because the viewer test compares it
  // with the spawner's list position by position.
  static std::vector<std::string> SampleCharacterTemplates() {
    std::vector<std::string> names;
    for (const std::string& n : engine::ResourceIndex::Names())
      if (n.find(Debug_SpawnAllCharPrefab::kNamePart) != std::string::npos) names.push_back(n);
    return names;
  }
};

TEST_F(DebugSceneTabTest, TheViewerTabStandsEverySampleCharacterAndShowsThemOnlyWhileShown) {
  const std::vector<std::string> templates = SampleCharacterTemplates();
  // Without this lower bound an empty list would pass the size check and skip the loop below, as 0
  // characters would match 0 templates.
  ASSERT_GE(templates.size(), 5u) << "the sample ships the viewer's characters";
  engine::LogCapture log;
  CDebugConsoleKit* kit = OpenDebugConsole();
  ASSERT_NE(kit, nullptr);
  // The lookup is tested for null before GetComponent, so a missing tab fails the assertion below
  // instead of crashing the test.
  auto* viewer = kit->TabContent("Viewer") ? kit->TabContent("Viewer")->GetComponent<DebugSceneTab>() : nullptr;
  ASSERT_NE(viewer, nullptr);
  ASSERT_NE(viewer->world.Get(), nullptr);
  EXPECT_FALSE(viewer->world.Get()->activeSelf()) << "hidden with its tab";
  Step();

  // The scene's sky is set while the tab is still hidden, so that showing the tab has something to
  // replace. The last check compares pointers, so this same material has to come back, not one
  // with an equal name.
  auto sceneSky = std::make_shared<engine::Material>("SceneSky");
  engine::RenderSettings::skybox(sceneSky);
  kit->ShowTab("Viewer");
  Step();
  ASSERT_TRUE(engine::RenderSettings::skybox());
  EXPECT_EQ(engine::RenderSettings::skybox()->name(), "Skybox3") << "the viewer's sky switcher starts on sky 3";
  auto* spawner = viewer->world.Get()->GetComponent<Debug_SpawnAllCharPrefab>();
  ASSERT_NE(spawner, nullptr);
  ASSERT_EQ(spawner->charList.size(), templates.size());
  const engine::Vector3 start = spawner->startPos.Get()->position();
  for (size_t i = 0; i < templates.size(); ++i) {
    GameObject* c = spawner->charList[i].Get();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), templates[i]) << "in load order";
    // World positions are near x = 5000, where neighbouring floats are about 0.0005 apart. The
    // tolerance of 0.001 is about two such steps, so rounding passes and a misplaced character
    // does not.
    const engine::Vector3 d = c->transform()->position() - (start + Debug_SpawnAllCharPrefab::Offset(static_cast<int32_t>(i)));
    EXPECT_LT(d.magnitude(), 1e-3f) << templates[i];
  }
  EXPECT_GT(start.x, 1000.0f) << "far from the game's scene";

  // Each character's rig is lined up by its bone viewer: its hip to the rig's root, the spine to
  // the hip and the head to the spine.
  Step();
  // Five characters would make 15 lines. The exact count also says that nothing else drew debug
  // lines in that frame.
  EXPECT_EQ(engine::DebugLines::ThisFrame().size(), 3 * templates.size());

  // The characters spin about their own up axes.
  const engine::Quaternion before = spawner->charList[0].Get()->transform()->localRotation();
  Step();
  EXPECT_NE(spawner->charList[0].Get()->transform()->localRotation(), before);

  // The camera's picture, shown by the tab, holds the characters over its background.
  ASSERT_NE(viewer->texture, nullptr);
  // The camera draws into the texture and the display shows it, so both must point at the one the
  // tab owns; otherwise the tab would show a picture nobody draws.
  EXPECT_EQ(viewer->display.Get()->renderTexture(), viewer->texture.get());
  EXPECT_EQ(viewer->camera.Get()->targetTexture(), viewer->texture.get());
  // The request comes before the Step because that step's frame is the one whose pixels are read
  // below.
  engine::RenderPipeline::RequestPixels();
  Step();
  const engine::PixelBuffer& picture = viewer->texture->buffer();
  // A pixel near the corner stands for the background, so the count relies on a flat background
  // and on no character covering that corner. A square picture of kPictureSize 540 has 291,600
  // pixels, so 1000 drawn ones are about a third of a percent.
  const engine::Color32 background = picture.Get(2, 2);
  int32_t drawn = 0;
  for (const engine::Color32& p : picture.pixels()) drawn += p == background ? 0 : 1;
  EXPECT_GT(drawn, 1000) << "the characters are drawn";

  // Showing another tab is what hides the viewer, so this runs its hiding path: the world goes
  // inactive and the scene's sky returns.
  kit->ShowTab("Log");
  Step();
  EXPECT_FALSE(viewer->world.Get()->activeSelf());
  EXPECT_EQ(engine::RenderSettings::skybox(), sceneSky) << "the scene's own sky is back";
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(DebugSceneTabTest, TheEffectsTeamCodeBlurRagdollAndAccessoryTabsStandTheirTestScenes) {
  engine::LogCapture log;
  CDebugConsoleKit* kit = OpenDebugConsole();
  ASSERT_NE(kit, nullptr);
  // Gives null for a missing tab, for content without a DebugSceneTab and for a world that is
  // gone, so one null check covers the three cases.
  auto sceneOf = [&](const char* tab) -> GameObject* {
    GameObject* content = kit->TabContent(tab);
    auto* sceneTab = content ? content->GetComponent<DebugSceneTab>() : nullptr;
    return sceneTab ? sceneTab->world.Get() : nullptr;
  };
  // The assertion ends the test at the first missing world, which is why later uses of sceneOf for
  // these tabs go unchecked.
  for (const char* tab : {"Viewer", "Effects", "Team code", "Blur test", "Load/store", "Ragdoll", "Accessories"}) ASSERT_NE(sceneOf(tab), nullptr) << tab;

  // Effects: releasing space launches a copy of the projectile at the target. Passing the gate (a
  // trigger) bursts once; striking the target (a collider) bursts again and ends the projectile.
  kit->ShowTab("Effects");
  Step();
  GameObject* effects = sceneOf("Effects");
  ASSERT_TRUE(effects->activeInHierarchy());
  auto* launcher = effects->GetComponentInChildren<Debug_ProjectileVFXTester>();
  ASSERT_NE(launcher, nullptr);
  // The scene may already hold active projectiles, so a launch is measured as one more than
  // before.
  const size_t before = GameObject::FindObjectsOfType<Debug_ProjectileVFX>().size();
  engine::Keyboard& keys = engine::InputSystem::keyboard();
  engine::InputSystem::EnableDevice(keys);
  // Press and release need a Step of their own, because the launcher compares the key's state with
  // that of the frame before. Both within one frame would look like a key that was never held.
  keys.Press("space");
  Step();
  keys.Release("space");
  Step();
  auto projectiles = GameObject::FindObjectsOfType<Debug_ProjectileVFX>();
  ASSERT_EQ(projectiles.size(), before + 1);
  Debug_ProjectileVFX* flying = nullptr;
  for (auto* p : projectiles)
    if (p->target.Get()) flying = p;
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->target.Get(), launcher->target.Get());
  const engine::Vector3 targetAt = launcher->target.Get()->position();
  // The copies that burst at the launcher's height (the turret's shots cross the gate lower down).
  auto burstsOnTheLaunchersLine = [&] {
    // Bursts are found by their self-destruct component, so ones whose time has run out are no
    // longer counted. The count is therefore taken right after the flight.
    int n = 0;
    for (auto* b : GameObject::FindObjectsOfType<Debug_AutoDestroyGameObject>())
      if (b->gameObject()->name() == "Burst(Clone)" && std::abs(b->transform()->position().y - targetAt.y) < 0.05f) ++n;
    return n;
  };
  // Follows a projectile until it is gone; where it was last seen.
  auto follow = [&](Debug_ProjectileVFX* p) {
    // The Ref turns null once the projectile is destroyed, while the raw pointer p would dangle,
    // so the loop goes through the Ref after the first read.
    const engine::Ref<GameObject> shot(p->gameObject());
    engine::Vector3 last = p->transform()->position();
    // The position is taken before each Step, so it is at most one step old when the projectile
    // ends. 300 steps of 0.02 s cap the wait at 6 s.
    for (int i = 0; i < 300 && shot.Get(); ++i) {
      last = shot.Get()->transform()->position();
      Step(0.02f);
    }
    EXPECT_FALSE(shot.Get()) << "the projectile ends";
    return last;
  };
  // The gate's trigger gives the projectile one more second, so it has to strike the target within
  // that second to end there. The 0.4 leaves room for colliders that touch before the centres meet
  // and for the last step.
  EXPECT_LT((follow(flying) - targetAt).magnitude(), 0.4f) << "it ended on the target, not a second after the gate";
  EXPECT_EQ(burstsOnTheLaunchersLine(), 2) << "one burst at the gate, one at the target";

  // The turret's looping clip fires through its animation events, unaided; its shots end on the
  // target the same way.
  Debug_ProjectileVFX* turretShot = nullptr;
  // Waits up to 150 x 0.02 = 3 s of game time. A turret shot is told from the launcher's by flying
  // more than 0.5 below the target's height.
  for (int i = 0; i < 150 && !turretShot; ++i) {
    Step(0.02f);
    for (auto* p : GameObject::FindObjectsOfType<Debug_ProjectileVFX>())
      if (p->target.Get() && p->transform()->position().y < targetAt.y - 0.5f) turretShot = p;
  }
  ASSERT_NE(turretShot, nullptr) << "the turret fired";
  EXPECT_LT((follow(turretShot) - targetAt).magnitude(), 0.4f);
  // Two projectiles with two hits each, gate and target, make 4. It is a lower bound because the
  // turret goes on firing.
  EXPECT_GE(log.Count(engine::LogType::Log, "Hit"), 4u);
  ASSERT_NE(effects->GetComponent<Debug_OnOffEffectObject>(), nullptr);
  EXPECT_EQ(effects->GetComponent<Debug_OnOffEffectObject>()->allTargets.size(), 2u);

  // The blur test's keys act only while its tab is shown.
  auto* blur = sceneOf("Blur test")->GetComponentInChildren<QvCameraPauseBlurDebugger>(true);
  ASSERT_NE(blur, nullptr);
  // The search above passes true to take in inactive objects, since the tab has not been shown
  // yet.
  EXPECT_FALSE(blur->isActiveAndEnabled());
  kit->ShowTab("Blur test");
  Step();
  EXPECT_TRUE(blur->isActiveAndEnabled());
  EXPECT_FALSE(effects->activeSelf());

  // The team clipboard: a team code pasted in reads into the tool, goes back out as a code and as
  // JSON, and reads back from JSON; the summary shows what the buttons did.
  kit->ShowTab("Team code");
  Step();
  GameObject* teamTab = kit->TabContent("Team code");
  ASSERT_NE(teamTab, nullptr);
  auto* tool = sceneOf("Team code")->GetComponent<CB_TeamDataBehaviour>();
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->teamData.m_unit.empty());
  // Finds a button by the text it shows and invokes its click event directly, without a pointer.
  // False means no button has that label, which the callers assert on.
  auto press = [&](const std::string& label) {
    for (auto* b : teamTab->GetComponentsInChildren<engine::Button>()) {
      auto* text = b->gameObject()->GetComponentInChildren<engine::Text>();
      if (text && text->text() == label) {
        b->onClick.Invoke();
        return true;
      }
    }
    return false;
  };
  // Aria with three Slash cards and a Bash, Bram with a Bash, Cael with two Shots, Dara bare.
  CDatabase::Unit().Load();
  // The index ids used in the text below are looked up in these tables, so both are loaded before
  // the lambdas run.
  CDatabase::Action().Load();
  const auto index = [](const char* unit) { return std::to_string(CDatabase::Unit().GetUnitIndexIdFromUnitId(unit)); };
  const auto action = [](const char* id) { return std::to_string(CDatabase::Action().GetActionIndexIdFromActionId(id)); };
  // A unit is its index and "U", then its cards, each ended by "C" with an optional "x" and repeat
  // count, then "T". Three Slash and a Bash give the Slash index, "x3C", the Bash index and "C"; a
  // unit without cards is just its index and "UT".
  const std::string text = index("_Unit_Aria") + "U" + action("_Action_Slash") + "x3C" + action("_Action_Bash") + "CT" +
                           index("_Unit_Bram") + "U" + action("_Action_Bash") + "CT" + index("_Unit_Cael") + "U" +
                           action("_Action_Shot") + "x2CT" + index("_Unit_Dara") + "UT";
  // Codes travel on the clipboard without kCodePrefix, so it is cut off here and put back before
  // decompressing below.
  engine::Clipboard::SetText(CCompression::GZipCompressString(text).substr(CB_TeamDataBehaviour::kCodePrefix.size()));
  ASSERT_TRUE(press("Read code"));
  ASSERT_EQ(tool->teamData.m_unit.size(), 4u);
  EXPECT_EQ(tool->teamData.m_unit[0].m_unitId, "_Unit_Aria");
  // Card 2 is the last of the three copies, so finding Slash there shows that the repeat count was
  // expanded.
  EXPECT_EQ(tool->teamData.m_unit[0].m_card.at(2).ActionId, "_Action_Slash");
  EXPECT_EQ(tool->teamData.m_unit[2].m_card.size(), 10u) << "two listed cards, then the default weapon";
  // Cleared so that the code read next must come from the button and not from the text pasted
  // earlier.
  engine::Clipboard::Clear();
  ASSERT_TRUE(press("Copy code"));
  const std::string code = engine::Clipboard::GetText();
  // Compares the decompressed text, so the check does not depend on the exact compressed bytes.
  EXPECT_EQ(CCompression::GZipDecompressString(std::string(CB_TeamDataBehaviour::kCodePrefix) + code),
            CB_TeamDataBehaviour::ToCodeText(tool->teamData));
  // The tool is emptied before each read back, so the four units can only come from the clipboard.
  tool->teamData = CB_TeamData{};
  ASSERT_TRUE(press("Read code"));
  EXPECT_EQ(tool->teamData.m_unit.size(), 4u);
  ASSERT_TRUE(press("Copy JSON"));
  EXPECT_NE(engine::Clipboard::GetText().find("\"m_unitId\": \"_Unit_Dara\""), std::string::npos);
  tool->teamData = CB_TeamData{};
  ASSERT_TRUE(press("Read JSON"));
  EXPECT_EQ(tool->teamData.m_unit.size(), 4u);
  auto* summary = teamTab->transform()->Find("Summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_NE(summary->gameObject()->GetComponent<engine::Text>()->text().find("_Unit_Cael"), std::string::npos);

  // The ragdoll test draws its two buttons only while its tab is shown.
  auto drewKill = [] {
    for (const auto& box : engine::GUI::drawnBoxes())
      if (box.content == EnableRagdollAndGiveForce::kKillLabel) return true;
    return false;
  };
  EXPECT_FALSE(drewKill());
  kit->ShowTab("Ragdoll");
  Step();
  EXPECT_NE(sceneOf("Ragdoll")->GetComponent<EnableRagdollAndGiveForce>(), nullptr);
  EXPECT_TRUE(drewKill());

  // The accessory test's manager and its six buttons.
  kit->ShowTab("Accessories");
  Step();
  EXPECT_NE(sceneOf("Accessories")->GetComponentInChildren<AccessoryTestManager>(), nullptr);
  EXPECT_EQ(kit->TabContent("Accessories")->GetComponentsInChildren<engine::Button>().size(), 6u);
  // Leaving the last test scene before the final check lets errors logged while hiding it count
  // too.
  kit->ShowTab("Log");
  Step();
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
