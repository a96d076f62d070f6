// The battle's story holder as the sample ships it: made from its template, it makes the story
// player a battle's story plays in, and the battle's hold on the story plays its lines (and the
// battle's triggered steps) through that player to the end.
#include "battle/hud/CBUI_StoryManager.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/cson/CSON.h"
#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/QvCameraScissorRectMask.h"
#include "data/CB_StoryData.h"
#include "story/player/QvStory_BattleStoryPlayer.h"
#include "story/player/QvStory_DialogGOManager.h"
#include "story/player/QvStory_PrefabMasterController.h"
#include "story/player/QvStory_SelectableDialogManager.h"
#include "story/player/QvStory_SingleDialogueController.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

namespace {

// Gives each test the client's resources and a 1920x1080 screen, plus helpers that make a holder,
// start a story on its player and click through it. The template and the battle's hold are members
// so that they outlive the helper that creates them.
class BattleStoryHolderTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::Screen::SetResolution(1920, 1080);
  }
  void TearDown() override {
    // The hold is released while the engine fixture is still up, before the base TearDown runs.
    hold_.reset();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }

  // Parses the shipped template straight from the source tree instead of going through the asset
  // loader that GetInstance uses. A failed parse is recorded as a non-fatal failure and gives
  // null, so each caller has to check the result before using it.
  CBUI_StoryManager* MakeHolder() {
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/ui_battle/_BattleStoryManager.template.yaml";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    template_ = engine::ObjectTemplate::Parse(CBUI_StoryManager::ASSET_ID, text.str(), file, error);
    EXPECT_TRUE(template_) << error;
    engine::GameObject* made = template_ ? template_->Instantiate() : nullptr;
    return made ? made->GetComponent<CBUI_StoryManager>() : nullptr;
  }

  // A story of these lines started on a fresh holder's player; `ended` turns true when it ends. Null
  // when the holder or its player could not be made.
  engine::Ref<QvStory_PrefabMasterController> StartStory(const std::string& yaml, bool& ended) {
    CBUI_StoryManager* holder = MakeHolder();
    EXPECT_TRUE(holder);
    if (!holder) return {};
    // One frame passes so that the new holder can start up before it is asked for a player.
    Step();
    QvStory_PrefabMasterController* player = holder->StoryController();
    EXPECT_TRUE(player);
    if (!player) return {};
    hold_ = std::make_shared<QvStory_BattleStoryPlayer>();
    hold_->Init(Story(yaml));
    // The listener is added before StartNow because a story with nothing to play ends inside that
    // call. It writes to the caller's flag by reference, so the flag must outlive the story.
    hold_->OnAllStoryFullyFinish.Add([&ended] { ended = true; });
    // A Ref instead of the raw pointer, since the player destroys itself after its story and the
    // Ref then reads null.
    engine::Ref<QvStory_PrefabMasterController> ref(player);
    hold_->StartNow(player);
    return ref;
  }

  // Builds the story data in memory from YAML text with a Dialogs list; each entry of the list
  // becomes one line of the story, in the order written.
  static std::shared_ptr<CB_StoryData> Story(const std::string& yaml) {
    YAML::Node node = YAML::Load(yaml);
    auto story = std::make_shared<CB_StoryData>();
    story->m_id = "_Story_BattleTest";
    story->m_language.assign("en");
    story->m_shouldSkipBlackFadeInOut = true;
    for (const auto& d : node["Dialogs"]) story->m_dialogs.push_back(KeptParam(CSON::LoadCSONByYaml(d)));
    return story;
  }

  // Clicks the newest box once its text is out, until the story ends or the frames run out.
  void Read(const engine::Ref<QvStory_PrefabMasterController>& player, const bool& ended, int frames = 3000) {
    // The flag is a reference to the one the story's listener sets, so it can flip during Step.
    // The frame limit makes a story that stalls end the loop instead of hanging the test.
    for (int i = 0; i < frames && !ended; ++i) {
      Step();
      // Looked up again after every Step, because that frame may have ended the story and
      // destroyed the player.
      QvStory_PrefabMasterController* p = player.Get();
      if (!p || ended) break;
      auto* dialog = p->dialogGOManager.Get();
      auto* box = dialog ? dialog->currentDialogGOController.Get() : nullptr;
      // The next button becomes active only when the text is out. A finished box can still be the
      // current one, and the flag keeps it from being clicked again.
      if (box && !box->finished && box->clickToShowNextDialogueButton && box->clickToShowNextDialogueButton->activeSelf())
        box->nextButtonClickArea->SimulateClickOnce();
    }
  }

  std::shared_ptr<engine::ObjectTemplate> template_;
  std::shared_ptr<QvStory_BattleStoryPlayer> hold_;
};

// Follows one holder across two stories: no player until one is asked for, the same player for as
// long as it lives, and a new one after the first has gone. The story in between also shows that a
// step registered by the battle runs between two spoken lines.
TEST_F(BattleStoryHolderTest, TheHolderMakesOnePlayerPerStoryAndTheStoryPlaysThroughIt) {
  CBUI_StoryManager* holder = MakeHolder();
  ASSERT_TRUE(holder);
  Step();
  // A holder made by hand already counts as the singleton's instance, so GetInstance returns it
  // without loading the asset.
  EXPECT_EQ(CBUI_StoryManager::GetInstance(), holder) << "the holder is the battle's one";
  EXPECT_EQ(holder->CurrentStoryController(), nullptr) << "no player before a story asks for one";

  QvStory_PrefabMasterController* player = holder->StoryController();
  ASSERT_TRUE(player);
  EXPECT_TRUE(player->gameObject()->activeInHierarchy());
  EXPECT_EQ(player->transform()->parent(), holder->transform());
  EXPECT_NE(player, holder->StoryControllerPrefab.Get()) << "a copy, the template stays asleep";
  EXPECT_FALSE(holder->StoryControllerPrefab->gameObject()->activeSelf());
  EXPECT_EQ(holder->StoryController(), player) << "kept while it lives";

  auto hold = std::make_shared<QvStory_BattleStoryPlayer>();
  // The middle entry has no text, only the name of a battle step. The step is registered under
  // that same name below, before the story starts.
  hold->Init(Story("Dialogs:\n  - {Dialog: \"The wolves are back.\"}\n  - {TriggerCoroutine: Boom}\n  - {Dialog: \"Hold the line!\"}\n"));
  int boom = 0;
  hold->AddTriggerableCoroutineDelegateToPool("Boom", [&boom]() -> engine::IEnumerator {
    // The inner lambda is the coroutine, and it captures nothing on purpose: the lambda is a
    // temporary that is gone before the coroutine resumes, so captures would dangle. A parameter
    // is copied into the coroutine's frame and stays valid.
    return [](int* counter) -> engine::IEnumerator {
      for (int i = 0; i < 5; ++i) co_yield nullptr;
      // Reached only after five yields, so a count of 1 proves that the coroutine was driven to
      // its end and not merely started.
      ++*counter;
    }(&boom);
  });
  bool ended = false;
  int ends = 0;
  hold->OnAllStoryFullyFinish.Add([&] {
    ended = true;
    // A count beside the flag, because the flag alone could not show an end announced twice.
    ++ends;
  });
  engine::Ref<QvStory_PrefabMasterController> ref(player);
  hold->StartNow(player);
  EXPECT_TRUE(hold->IsPlaying());
  EXPECT_EQ(hold->Player(), player);
  Read(ref, ended);
  EXPECT_TRUE(ended) << "the story was read to its end";
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(boom, 1) << "the battle's step ran where the line names it";
  EXPECT_FALSE(hold->IsPlaying());
  // The player's destruction may still be pending when the end is announced, so one more frame
  // passes before the reference is checked.
  Step();
  EXPECT_FALSE(ref) << "a player plays one story and goes";

  QvStory_PrefabMasterController* next = holder->StoryController();
  ASSERT_TRUE(next) << "the next story gets a fresh player";
  EXPECT_FALSE(next->Ended());
}

// A battle's story draws its boxes as the story scene does, with sprite renderers: the body sliced
// with kept edges, its sprite named by the box's type and its height the box's plus the type's offset.
TEST_F(BattleStoryHolderTest, ABoxBodyIsASlicedSpriteNamedForTheLinesBoxType) {
  bool ended = false;
  engine::Ref<QvStory_PrefabMasterController> ref =
      StartStory("Dialogs:\n  - {Dialog: \"Steady.\"}\n  - {Dialog: \"Charge!\", DialogParam: {BoxType: Explosion}}\n", ended);
  ASSERT_TRUE(ref);
  struct Seen {
    std::string name;
    float bodyHeight, boxHeight;
  };
  std::vector<Seen> seen;
  QvStory_SingleDialogueController* last = nullptr;
  // Stops as soon as two boxes are recorded, one for each line of the story.
  for (int i = 0; i < 3000 && !ended && ref && seen.size() < 2; ++i) {
    Step();
    auto* dialog = ref ? ref->dialogGOManager.Get() : nullptr;
    auto* box = dialog ? dialog->currentDialogGOController.Get() : nullptr;
    // A box is measured once its text is out and its next mark shows. The last box is remembered
    // because it can stay current after the click and would otherwise be recorded twice; that
    // pointer is only compared, so it does not matter if its box is gone.
    if (!box || box == last || box->finished || !box->clickToShowNextDialogueButton->activeSelf()) continue;
    last = box;
    engine::SpriteRenderer* body = box->BodyRenderer();
    ASSERT_TRUE(body) << "the body is a sprite renderer";
    EXPECT_EQ(body->drawMode(), engine::SpriteDrawMode::Sliced);
    EXPECT_GT(body->border().x, 0.0f) << "its edges keep their size";
    EXPECT_EQ(box->dialogBoxAreaSetter->boxArea.Get(), body) << "the area setter sizes the body";
    EXPECT_TRUE(box->talkDirArrowFromLeft && box->talkDirArrowFromRight && box->thinkBubbleArrowFromLeft &&
                box->thinkBubbleArrowFromRight && box->explosionBubbleArrowFromLeft && box->explosionBubbleArrowFromRight &&
                box->nameBGSprite && box->nameUnderlineSprite && box->nextArrowSprite && box->nextWordSprite &&
                dialog->draggedModeSpriteOverlay)
        << "the arrows, name plate, next marks and history overlay are sprite renderers";
    // The values are copied, as the first box may no longer exist when they are compared after the
    // loop.
    seen.push_back({box->defaultTalkAreaNoDir->GetSpriteName(), body->size().y, box->worldUnitHeightNeededByText});
    box->nextButtonClickArea->SimulateClickOnce();
  }
  ASSERT_EQ(seen.size(), 2u);
  // No frame has passed since the second click, so the player can still be asked for the template
  // that holds the expected sprite names.
  QvStory_SingleDialogueController* templ = ref->dialogGOManager->SingleDialogueControllerTemplate.Get();
  ASSERT_TRUE(templ);
  EXPECT_EQ(seen[0].name, templ->defaultBoxSpriteName);
  EXPECT_EQ(seen[1].name, templ->explodsionBoxSpriteName);
  EXPECT_NE(seen[0].name, seen[1].name);
  EXPECT_FLOAT_EQ(seen[0].bodyHeight, seen[0].boxHeight);
  // The ordinary box has no offset, while the explosion box adds 73: a text needing 200 units
  // would give a body of 200 in the first and 273 in the second.
  EXPECT_FLOAT_EQ(seen[1].bodyHeight, seen[1].boxHeight + 73.0f);
  Read(ref, ended);
}

// A battle's story box puts pictures on its arrows and next marks as the story scene's does: each
// one's assigner names its own sprite and takes the box atlas's cache when the box starts; and the
// top-right controls' looks and the auto indicator each name their own mark of that atlas.
TEST_F(BattleStoryHolderTest, TheArrowsMarksAndControlsNameTheirOwnPictures) {
  bool ended = false;
  engine::Ref<QvStory_PrefabMasterController> ref = StartStory("Dialogs:\n  - {Dialog: \"Steady.\"}\n", ended);
  ASSERT_TRUE(ref);
  QvStory_SingleDialogueController* box = nullptr;
  // Any current box will do here. The pictures are assigned when the box starts, so there is no
  // need to wait for its text.
  for (int i = 0; i < 3000 && !ended && ref && !box; ++i) {
    Step();
    auto* dialog = ref ? ref->dialogGOManager.Get() : nullptr;
    box = dialog ? dialog->currentDialogGOController.Get() : nullptr;
  }
  ASSERT_TRUE(box);
  // One set serves both loops, so the 8 sprites of the box and the 13 marks of the controls must
  // give 21 different names. On a repeated name, insert answers false in its second member.
  std::set<std::string> names;
  for (engine::SpriteRenderer* r : {box->talkDirArrowFromLeft.Get(), box->talkDirArrowFromRight.Get(), box->thinkBubbleArrowFromLeft.Get(),
                                    box->thinkBubbleArrowFromRight.Get(), box->explosionBubbleArrowFromLeft.Get(),
                                    box->explosionBubbleArrowFromRight.Get(), box->nextArrowSprite.Get(), box->nextWordSprite.Get()}) {
    ASSERT_TRUE(r);
    SCOPED_TRACE(r->gameObject()->name());
    auto* assigner = r->gameObject()->GetComponent<CUI_SpriteAtlasSpriteAssigner>();
    ASSERT_TRUE(assigner) << "its picture is set by name";
    EXPECT_FALSE(assigner->SelectedSpriteName.empty());
    EXPECT_TRUE(assigner->AtlasCache) << "the box gave it the atlas";
    EXPECT_EQ(assigner->AtlasCache, box->defaultTalkAreaNoDir->AtlasCache) << "the body's cache, shared";
    EXPECT_TRUE(names.insert(assigner->SelectedSpriteName).second) << "a picture of its own";
  }
  const std::string c = "Canvas/Stage/TopRight/Container/";
  // The list's type is deduced from its elements, which must all be std::string; that is why the
  // two paths outside the container are wrapped, as a bare literal would not compile here.
  for (const std::string& look :
       {c + "Skip/Icon", c + "History/Icon", c + "Hide/Icon", std::string("Canvas/Stage/TopRight/Toggle/Arrow"), c + "Auto/On",
        c + "Auto/Off", c + "PlaySpeed/Mode1", c + "PlaySpeed/Mode2", c + "PlaySpeed/Mode3", c + "TextSpeed/Mode1", c + "TextSpeed/Mode2",
        c + "TextSpeed/Mode3", std::string("Canvas/Stage/AutoPlaying")}) {
    SCOPED_TRACE(look);
    engine::Transform* t = ref->transform()->Find(look);
    ASSERT_TRUE(t);
    auto* assigner = t->gameObject()->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
    ASSERT_TRUE(assigner);
    EXPECT_EQ(assigner->AtlasName, QvStory_SingleDialogueController::kBoxSpriteAtlas);
    EXPECT_TRUE(names.insert(assigner->SelectedSpriteName).second) << "a mark of its own";
  }
  Read(ref, ended);
}

// On a screen narrower than 16:9 a story inside a battle keeps the wide band, as the story scene
// does: the holder's story camera cuts its own picture to it.
TEST_F(BattleStoryHolderTest, AStoryOnANarrowScreenIsCutToTheWideBand) {
  // Replaces the fixture's 1920x1080, which is exactly 16:9 and would need no cut. It is set
  // before the holder is made, so the story camera starts on the narrow screen.
  engine::Screen::SetResolution(1440, 1080);
  CBUI_StoryManager* holder = MakeHolder();
  ASSERT_TRUE(holder);
  Step();
  QvStory_PrefabMasterController* player = holder->StoryController();
  ASSERT_TRUE(player);
  auto hold = std::make_shared<QvStory_BattleStoryPlayer>();
  hold->Init(Story("Dialogs:\n  - {Dialog: \"The wolves are back.\"}\n"));
  hold->StartNow(player);
  Step();
  auto* aspect = player->aspectReactor.Get();
  ASSERT_TRUE(aspect && !aspect->storyOrthoCamera.empty());
  QvCameraScissorRectMask* mask = aspect->scissorRectMask.Get();
  ASSERT_TRUE(mask) << "the reactor writes its band onto the story camera's mask";
  EXPECT_EQ(mask->gameObject(), aspect->storyOrthoCamera[0]->gameObject());
  // Called directly, so that the check does not depend on when the mask updates itself within a
  // frame.
  mask->UpdateScissorRect();
  const engine::Rect viewport = aspect->storyOrthoCamera[0]->rect();
  // At 1440 wide, a 16:9 band is 810 high, which is 0.75 of the 1080 pixels. The remaining 0.25 is
  // split evenly, so the band runs from 0.125 to 0.875 of the height.
  EXPECT_NEAR(viewport.y, 0.125f, 1e-4f);
  EXPECT_NEAR(viewport.y + viewport.height, 0.875f, 1e-4f);
}

// Without a player (a headless battle) or without a story, the battle's story ends at once, so
// the battle goes on.
TEST_F(BattleStoryHolderTest, AStoryWithNoPlayerOrNoStoryEndsAtOnce) {
  struct Case {
    const char* name;
    bool withStory;
    bool withPlayer;
  };
  // Each case takes away exactly one of the two things StartNow needs, so a failure points at the
  // one that is missing.
  for (const Case& c : {Case{"no player", true, false}, Case{"no story", false, true}}) {
    SCOPED_TRACE(c.name);
    CBUI_StoryManager* holder = c.withPlayer ? MakeHolder() : nullptr;
    QvStory_PrefabMasterController* player = holder ? holder->StoryController() : nullptr;
    auto hold = std::make_shared<QvStory_BattleStoryPlayer>();
    hold->Init(c.withStory ? Story("Dialogs:\n  - {Dialog: \"Hello.\"}\n") : nullptr);
    int ends = 0;
    hold->OnAllStoryFullyFinish.Add([&] { ++ends; });
    hold->StartNow(player);
    // Checked without a Step in between: the end has to be announced inside StartNow itself, and
    // only once.
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(hold->IsPlaying());
    // The holder is removed and a frame is run, so that no holder from one case is left as the
    // singleton for whatever follows.
    if (holder) engine::Object::Destroy(holder->gameObject());
    Step();
  }
}

}  // namespace
