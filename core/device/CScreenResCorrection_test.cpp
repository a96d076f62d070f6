/*
 * Checks the components that fit cameras and canvases to the screen, and the animator state
 * behaviours, by stepping engine frames and reading the results back from camera, canvas, animator
 * and drawn GUI boxes. Some tests build their objects in code; others parse a template written in
 * the test or the shipped content files, so a change to that content can fail them too. Where
 * values are drawn at random, engine::Random is seeded first to make the run repeatable.
 */
#include "core/device/CScreenResCorrection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <map>
#include "core/device/CAnimatorState_Random.h"
#include "core/device/CPixelPerfectCamera.h"
#include "core/device/CanvasScaleController.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/GUI.h"
#include "engine/object/GameObject.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/app/Screen.h"

using engine::GameObject;
using engine::Rect;

namespace {

class ScreenAdaptTest : public engine::testing::EngineFixture {
 protected:
};

// Each case gets a new object: a new component handles the screen size in its first frame, while
// an existing one would wait for its next check.
TEST_F(ScreenAdaptTest, LetterboxKeepsTheDesignAspect) {
  struct Case {
    int32_t w, h;
    int32_t screenCase;
    Rect viewport;
    Rect a, b;
  };
  // 1440 / 2560 and 720 / 1280 are both exactly 0.5625 as floats, so the first case reaches the
  // branch for equal ratios. For 1080x2400 the view is 1080 / 720 * 1280 = 1920 high, which leaves
  // 480, or 240 for each bar.
  const Case cases[] = {
      {1440, 2560, 0, {0, 0, 1440, 2560}, {}, {}},
      {1080, 2400, 2, {0, 240, 1080, 1920}, {0, 0, 1080, 240}, {0, 2160, 1080, 2400}},
      {1920, 1080, 1, {656.25f, 0, 607.5f, 1080}, {0, 0, 656.25f, 1080}, {1263.75f, 0, 1920, 1080}},
      // An odd width: its half is an integer division.
      {1921, 1080, 1, {656.25f, 0, 607.5f, 1080}, {0, 0, 656.25f, 1080}, {1263.75f, 0, 1921, 1080}},
  };
  for (const auto& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    GameObject* go = GameObject::Create("Main Camera");
    auto* camera = go->AddComponent<engine::Camera>();
    auto* fix = go->AddComponent<CScreenResCorrection>();
    Step();
    EXPECT_EQ(fix->screenCase, c.screenCase) << c.w << "x" << c.h;
    const Rect v = camera->pixelRect();
    EXPECT_NEAR(v.x, c.viewport.x, 0.01f) << c.w;
    EXPECT_NEAR(v.y, c.viewport.y, 0.01f) << c.w;
    EXPECT_NEAR(v.width, c.viewport.width, 0.01f) << c.w;
    EXPECT_NEAR(v.height, c.viewport.height, 0.01f) << c.w;
    // The bars are checked by a's size and b's position. In the equal case both rects are still as
    // constructed, which matches the empty braces in the table.
    EXPECT_NEAR(fix->a.width, c.a.width, 0.01f) << c.w;
    EXPECT_NEAR(fix->a.height, c.a.height, 0.01f) << c.w;
    EXPECT_NEAR(fix->b.x, c.b.x, 0.01f) << c.w;
    EXPECT_NEAR(fix->b.y, c.b.y, 0.01f) << c.w;
    const auto& boxes = engine::GUI::drawnBoxes();
    // OnGUI returns before drawing when the aspect matches, so no box may be recorded; otherwise
    // there is one box for each bar.
    ASSERT_EQ(boxes.size(), c.screenCase == 0 ? 0u : 2u) << c.w;
    for (const auto& box : boxes) {
      ASSERT_TRUE(box.background);
      EXPECT_EQ(box.background->GetPixel(0, 0), engine::Color::black());
    }
    // The object must go before the next case, or its handler would go on drawing its own bars and
    // spoil the next count of boxes.
    engine::Object::DestroyImmediate(go);
    Step();
  }
}

// Changes the resolution between two checks and shows that the old layout stays until a frame
// number divisible by ten.
TEST_F(ScreenAdaptTest, SizeIsRecheckedEveryTenthFrameAndBarsCanBeOff) {
  engine::Screen::SetResolution(1440, 2560);
  GameObject* go = GameObject::Create("Main Camera");
  auto* camera = go->AddComponent<engine::Camera>();
  auto* fix = go->AddComponent<CScreenResCorrection>();
  Step();  // frame 1: start
  EXPECT_EQ(fix->screenCase, 0);
  engine::Screen::SetResolution(1080, 2400);
  // Stops with the frame count ending in 9, so that the Step after the loop is the checking frame.
  // Starting from frame 1, the new size goes unnoticed through frames 2 to 9.
  while (engine::Time::frameCount() % 10 != 9) {
    Step();
    EXPECT_EQ(fix->screenCase, 0) << "frame " << engine::Time::frameCount();
  }
  Step();
  EXPECT_EQ(engine::Time::frameCount() % 10, 0);
  EXPECT_EQ(fix->screenCase, 2);
  EXPECT_NEAR(camera->pixelRect().y, 240, 0.01f);
  EXPECT_EQ(engine::GUI::drawnBoxes().size(), 2u);
  // OnGUI reads the flag on each call, so the bars vanish in the next frame without waiting for a
  // size check.
  fix->m_drawBlackStrip = false;
  Step();
  EXPECT_TRUE(engine::GUI::drawnBoxes().empty());
}

TEST_F(ScreenAdaptTest, PixelPerfectCameraActsOnceAndLeaves) {
  GameObject* go = GameObject::Create("cam");
  auto* camera = go->AddComponent<engine::Camera>();
  // The component is gone after the Step, so it is held in a Ref, which then tests false; a raw
  // pointer would be left dangling.
  engine::Ref<CPixelPerfectCamera> pixel(go->AddComponent<CPixelPerfectCamera>());
  Step();
  EXPECT_EQ(camera->orthographicSize(), 640.0f);
  EXPECT_FALSE(pixel);
}

TEST_F(ScreenAdaptTest, CanvasScaleFollowsTheWantedFactor) {
  GameObject* go = GameObject::CreateUI("Canvas");
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->scaleFactor(3);
  auto* controller = go->AddComponent<CanvasScaleController>();
  Step();
  EXPECT_EQ(canvas->scaleFactor(), 1.0f) << "the first frame always applies";
  // A factor put on the canvas from elsewhere survives as long as the wanted factor stays the
  // same: the 3 is kept here, and only the change to 1.5 makes the controller write again.
  canvas->scaleFactor(3);
  Step();
  EXPECT_EQ(canvas->scaleFactor(), 3.0f) << "unchanged wanted factor: left alone";
  controller->_scaleFactor = 1.5f;
  Step();
  EXPECT_EQ(canvas->scaleFactor(), 1.5f);
}

// The helpers are placed by templates with their configured fields, and the animator helpers are
// known to the controllers by name.
TEST_F(ScreenAdaptTest, TemplatesPlaceTheHelpersWithTheirFields) {
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse(
      "Cameras",
      "name: Cameras\n"
      "children:\n"
      "  - name: Main Camera\n"
      "    components: [{type: Camera}, {type: CScreenResCorrection, fields: {m_drawBlackStrip: false, defaultWidth: 1080, defaultHeight: 1920}},\n"
      "                 {type: CPixelPerfectCamera, fields: {m_screenHeight: 1920}}]\n"
      "  - name: Canvas\n"
      "    rect: {sizeDelta: [100, 100]}\n"
      "    components: [{type: Canvas}, {type: CanvasScaleController, fields: {_scaleFactor: 2}}]\n",
      "test", error);
  ASSERT_NE(tpl, nullptr) << error;
  GameObject* made = tpl->Instantiate();
  ASSERT_NE(made, nullptr);
  GameObject* cameraGo = made->transform()->Find("Main Camera")->gameObject();
  auto* correction = cameraGo->GetComponent<CScreenResCorrection>();
  ASSERT_NE(correction, nullptr);
  // Read before the first Step, so the values come from the template and not from a running frame.
  // Each differs from the default in the class (true, 720, 1280), so a field that was not applied
  // would show.
  EXPECT_FALSE(correction->m_drawBlackStrip);
  EXPECT_EQ(correction->defaultWidth, 1080.0f);
  EXPECT_EQ(correction->defaultHeight, 1920.0f);
  auto* camera = cameraGo->GetComponent<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  auto* canvas = made->transform()->Find("Canvas")->gameObject()->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  // The helpers act when a frame runs, so the camera size and the canvas scale can be checked only
  // after a Step: 1920 / 2 = 960.
  Step();
  EXPECT_EQ(camera->orthographicSize(), 960.0f) << "half the configured screen height";
  EXPECT_EQ(canvas->scaleFactor(), 2.0f);
  for (const char* behaviour : {"CAnimatorState_Random", "CAnimatorState_RandomLength"})
    EXPECT_TRUE(engine::StateMachineBehaviour::IsRegistered(behaviour)) << behaviour;
}

// The main camera of every scene a player sees keeps the design's aspect: the lobby's, the
// battle's, the result's and the two draws'. (The boot's camera is made by code with it.)
TEST_F(ScreenAdaptTest, TheShippedMainCamerasKeepTheDesignAspect) {
  struct Case {
    const char* file;
    const char* camera;
  };
  // The camera's node name differs between files, so each file is listed with the name to look
  // for.
  const Case cases[] = {
      {"bundles/scenes_lobby/TarnwickA_001 v7.scene.yaml", "Eye"},
      {"builtin/battle/_BattleSystem.template.yaml", "Camera"},
      {"bundles/scenes_battle/BattleResultNew.scene.yaml", "Main Camera"},
      {"bundles/scenes_lottery/LotteryCharacterPage.scene.yaml", "Main Camera"},
      {"bundles/scenes_lottery/LotteryWeaponPage.scene.yaml", "Main Camera"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(CLIENT_CONTENT_DIR) + "/" + c.file;
    // A file that cannot be opened leaves the text empty and fails at the parse or, at the latest,
    // at the count of cameras.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::vector<std::shared_ptr<engine::ObjectTemplate>> trees;
    // A scene brings a list of root trees and a template is a single tree; both go into the same
    // list, so one search serves both.
    if (std::string(c.file).ends_with(".scene.yaml")) {
      auto scene = engine::SceneAsset::Parse(c.file, text.str(), path, error);
      ASSERT_NE(scene, nullptr) << error;
      trees = scene->roots();
    } else {
      auto tpl = engine::ObjectTemplate::Parse(c.file, text.str(), path, error);
      ASSERT_NE(tpl, nullptr) << error;
      trees.push_back(tpl);
    }
    int cameras = 0;
    for (const auto& tree : trees)
      for (const auto& node : tree->nodes()) {
        if (node.name != c.camera) continue;
        // The search reads the parsed nodes without creating objects. The order of the components
        // does not matter, because both flags are gathered before either is judged.
        bool camera = false, correction = false;
        for (const auto& component : node.components) {
          camera |= component.typeName == "Camera";
          correction |= component.typeName == "CScreenResCorrection";
        }
        // A node with the right name but no Camera is passed over and not counted.
        if (!camera) continue;
        ++cameras;
        EXPECT_TRUE(correction) << c.camera;
      }
    // Without this count a renamed or missing camera would pass, as the check above would not run
    // at all for that file.
    EXPECT_EQ(cameras, 1) << c.camera;
  }
}

TEST_F(ScreenAdaptTest, RandomStateBehaviours) {
  // A fixed seed makes the draws, and with them the set of values seen, the same on each run.
  engine::Random::InitState(7);
  auto* animator = GameObject::Create("unit")->AddComponent<engine::Animator>();
  animator->AddParameter("Variant", engine::AnimatorControllerParameterType::Int);
  animator->AddParameter("Done", engine::AnimatorControllerParameterType::Trigger);
  auto random = std::make_shared<CAnimatorState_Random>();
  random->randomParameterName = "Variant";
  // Both ends belong to the range: the set expected below holds 1 as well as 3.
  random->rangeMin = 1;
  random->rangeMax = 3;
  auto idle = std::make_shared<CAnimatorState_RandomLength>();
  idle->numCycle = {2};
  idle->NextStateName = "Pick";
  animator->AddState("Idle", 0.5f, {idle});
  animator->AddState("Pick", 1.0f, {random});
  animator->AddTransition({"Pick", "Idle", {}});

  std::set<int32_t> seen;
  // 60 steps of 0.25 s give 15 s, room for several rounds of Idle and Pick, so that all three
  // values can turn up.
  for (int i = 0; i < 60; ++i) {
    Step(0.25f);
    // Read only while in Pick, so the parameter's value from before the first draw is not taken
    // for a drawn one.
    if (animator->currentStateName() == "Pick") seen.insert(animator->GetInteger("Variant"));
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));

  // With a trigger name the time-out sets the trigger instead, on every update until the state
  // is left.
  engine::Object::DestroyImmediate(animator->gameObject());
  animator = GameObject::Create("unit2")->AddComponent<engine::Animator>();
  animator->AddParameter("Done", engine::AnimatorControllerParameterType::Trigger);
  auto timed = std::make_shared<CAnimatorState_RandomLength>();
  timed->numCycle = {1};
  timed->TriggerName = "Done";
  animator->AddState("Wait", 1.0f, {timed});
  Step(0.25f);  // entered
  // numCycle holds a single entry, so the drawn length can only be 1.
  EXPECT_EQ(timed->length, 1);
  // Half a second more falls short of the one round of 1.0 s; the next half second completes it
  // and sets the trigger.
  Step(0.5f);
  EXPECT_FALSE(animator->GetBool("Done"));
  Step(0.5f);
  EXPECT_TRUE(animator->GetBool("Done"));
}

// The lobby's teammates stand in the shipped unit controller's poses: after two to four rounds of
// the stand they shift their weight, and the shift leads, as the draw falls, back to the stand or
// to a look about that ends after one or two of its rounds. The values come from the controller
// file, read as the game reads it.
TEST_F(ScreenAdaptTest, TheShippedUnitControllerVariesTheTeammatesStance) {
  const std::string path = std::string(CLIENT_CONTENT_DIR) + "/builtin/units/animation/_ac_Unit.controller.yaml";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  engine::DataAsset asset{"_ac_Unit", {std::make_shared<engine::TextAsset>(engine::TextAsset{"controller", text.str()})}};
  std::shared_ptr<engine::AnimatorController> controller = engine::AnimatorController::FromDataAsset(asset);
  ASSERT_NE(controller, nullptr);
  // Seeded once for both genders: the second run continues the sequence where the first left it,
  // so a change to the male poses can also shift the female draws.
  engine::Random::InitState(11);
  for (const std::string gender : {"Male", "Female"}) {
    SCOPED_TRACE(gender);
    auto* animator = GameObject::Create("Teammate")->AddComponent<engine::Animator>();
    animator->runtimeAnimatorController(controller);
    animator->Play(gender + "Idle");
    struct Stint {
      std::string state;
      float seconds = 0.0f;
    };
    // One entry for each unbroken stay in a state, timed by adding up steps. A stay is therefore
    // known only to about one step of 0.05 s, which the tolerance of 0.15 s below covers.
    std::vector<Stint> stints{{gender + "Idle", 0.0f}};
    const float step = 0.05f;
    // 4000 steps of 0.05 s are 200 s. Even the longest round, 8 s of stand, 0.8 s of shift and 3.2
    // s of look, takes only 12 s, so some 16 rounds fit and the 5 shifts asked for below leave a
    // wide margin.
    for (int i = 0; i < 4000; ++i) {
      Step(step);
      const std::string now = animator->currentStateName();
      if (now == stints.back().state) stints.back().seconds += step;
      else stints.push_back({now, step});
    }
    std::map<std::string, int> visits;
    for (size_t i = 0; i + 1 < stints.size(); ++i) {  // the last stint is cut short by the end of the run
      const Stint& s = stints[i];
      ++visits[s.state];
      // The first stand, begun by Play, is counted but not timed; it falls through to the last
      // branch, which lets the idle state pass.
      if (s.state == gender + "Idle" && i > 0) {
        EXPECT_GE(s.seconds, 2 * 2.0f - 0.15f) << "at least two rounds of the 2 s stand";
        EXPECT_LE(s.seconds, 4 * 2.0f + 0.15f) << "at most four";
      } else if (s.state == gender + "Shift") {
        EXPECT_NEAR(s.seconds, 0.8f, 0.15f) << "the shift plays once";
      } else if (s.state == gender + "Look") {
        EXPECT_GE(s.seconds, 1.6f - 0.15f);
        EXPECT_LE(s.seconds, 2 * 1.6f + 0.15f);
      } else if (s.state != gender + "Idle") {
        ADD_FAILURE() << "the stance left its poses for " << s.state;
      }
    }
    EXPECT_GE(visits[gender + "Shift"], 5);
    EXPECT_GE(visits[gender + "Look"], 1) << "the draw sometimes leads to the look";
    EXPECT_GT(visits[gender + "Shift"], visits[gender + "Look"]) << "and sometimes straight back";
    engine::Object::DestroyImmediate(animator->gameObject());
  }
}

}  // namespace
