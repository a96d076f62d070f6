// The story player as the story scene makes it: from the player template of the sample's "Story"
// scene, read through the engine's scene reader, playing stories written as script lines.
#include "story/player/QvStory_PrefabMasterController.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/base/Ref.h"
#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "engine/app/Application.h"
#include "engine/testing/TempDir.h"
#include "services/audio/CAudioManager.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/SceneAsset.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "assets/CAssetLoader.h"
#include "assets/bundles/BundleTestFixture.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureLookup.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/CameraSpaceCanvas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPainter.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/postprocess/QvCameraScissorRectMask.h"
#include "data/CB_StoryData.h"
#include "story/player/QvStory_BGImageController.h"
#include "story/player/QvStory_CharGOManager.h"
#include "story/player/QvStory_CoroutineDelegateInjector.h"
#include "story/player/QvStory_DialogGOManager.h"
#include "story/player/QvStory_OverlayManagers.h"
#include "story/player/QvStory_SelectableDialogManager.h"
#include "story/player/QvStory_Util.h"
#include "engine/testing/ReadCheck.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/widgets/IUI_Button.h"

namespace {

class StoryPlayerTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::Screen::SetResolution(1920, 1080);
  }
  void TearDown() override {
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }

  // A player copied from the scene's template, prepared with the story (keys kept as texts).
  QvStory_PrefabMasterController* MakePlayer(const std::string& storyYaml) {
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/scenes_story/Story.scene.yaml";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    scene_ = engine::SceneAsset::Parse("Story", text.str(), file, error);
    EXPECT_TRUE(scene_) << error;
    if (!scene_) return nullptr;
    scene_->roots().front()->SetActive(false);  // the scene's manager stays asleep
    engine::GameObject* root = scene_->roots().front()->Instantiate();
    engine::Transform* templ = root->transform()->Find("StoryPlayer");
    EXPECT_TRUE(templ);
    auto* original = templ ? templ->gameObject()->GetComponent<QvStory_PrefabMasterController>() : nullptr;
    if (!original) return nullptr;
    QvStory_PrefabMasterController* player = engine::Object::Instantiate(original, static_cast<engine::Transform*>(nullptr));
    player->gameObject()->SetActive(true);
    story_ = Story(storyYaml);
    player->Init(story_, true);
    ended_ = false;
    player->OnAllStoryFullyFinish.Add([this] { ended_ = true; });
    return player;
  }

  static std::shared_ptr<CB_StoryData> Story(const std::string& yaml) {
    YAML::Node node = YAML::Load(yaml);
    auto story = std::make_shared<CB_StoryData>();
    story->m_id = node["ID"].as<std::string>("_Story_Test");
    story->m_language.assign(node["Language"].as<std::string>("en"));
    story->m_ShouldForceTimeScaleEqualOne = node["ForceOne"].as<bool>(false);
    story->m_shouldSkipBlackFadeInOut = node["SkipBlack"].as<bool>(true);
    story->m_shouldblur3d = node["Blur3D"].as<bool>(false);
    for (const auto& c : node["Chars"]) {
      CB_StoryCharData ch;
      ch.m_id = c["ID"].as<std::string>();
      ch.m_charSpriteAsset.assign(c["SpriteAsset"].as<std::string>());
      ch.finalNameStringAfterLocalization = c["Name"].as<std::string>("");
      story->m_chars.push_back(ch);
    }
    for (const auto& d : node["Dialogs"]) story->m_dialogs.push_back(KeptParam(CSON::LoadCSONByYaml(d)));
    return story;
  }

  // Reads the story as a player does: the newest box clicked once its text is out, the first
  // choice picked once it can be; at most `frames` frames.
  void Read(QvStory_PrefabMasterController* player, int frames = 4000) {
    for (int i = 0; i < frames && !ended_; ++i) {
      Step();
      if (!player || ended_) break;
      if (auto* choices = player->selectableDialogManager.Get())
        for (auto& ref : choices->dialogSelectList)
          if (auto* box = ref.Get(); box && box->clickable) {
            box->button->SimulateClickOnce();
            break;
          }
      auto* dialog = player->dialogGOManager.Get();
      auto* box = dialog ? dialog->currentDialogGOController.Get() : nullptr;
      if (box && !box->finished && box->clickToShowNextDialogueButton && box->clickToShowNextDialogueButton->activeSelf())
        box->nextButtonClickArea->SimulateClickOnce();
    }
  }

  std::shared_ptr<engine::SceneAsset> scene_;
  std::shared_ptr<CB_StoryData> story_;
  bool ended_ = false;
};

const char* kTwoSpeakers = R"(
Chars:
  - {ID: aria, Name: Aria, SpriteAsset: story_aria}
  - {ID: bram, Name: Bram, SpriteAsset: story_bram}
Dialogs:
  - {Char: aria, CharAction: {MoveTo: Left, RGBMulTo: F2C4B8}, Dialog: "The road splits here."}
  - {Char: bram, CharAction: {MoveTo: MiddleR}, Dialog: "Then we go north.", SelectableDialog: "North", SelectableDialogParam: {SelectableDialog2: "South"}}
  - {Char: aria, Dialog: "Wait."}
  - {Char: bram, Dialog: "Fine."}
)";

// The whole road of a story: characters enter from their side's exit (or the middle), the
// speaker is bright and in front, the others dimmed and pushed back one step per line, the
// speaker nudged 33 units towards the centre; the choice is picked; the story ends with the
// time scale back at 1 and the player gone.
TEST_F(StoryPlayerTest, AStoryPlaysThroughTheTemplateToItsEnd) {
  engine::LogCapture capture;
  QvStory_PrefabMasterController* player = MakePlayer(kTwoSpeakers);
  ASSERT_TRUE(player);
  QvStory_CharGOManager* chars = player->charGOManager.Get();
  ASSERT_TRUE(chars);
  ASSERT_EQ(chars->allDefinedCharControllers.size(), 2u);
  ASSERT_EQ(chars->allCharPosSlots.size(), 23u);
  ASSERT_EQ(chars->allCharVerticalPosSlots.size(), 9u);
  QvStory_SingleCharController* aria = chars->allDefinedCharControllers[0].Get();
  QvStory_SingleCharController* bram = chars->allDefinedCharControllers[1].Get();
  ASSERT_TRUE(aria && bram && aria->charSpriteAsset);
  EXPECT_FALSE(aria->SpriteRendererVisible()) << "a character starts off stage";
  const float leftExit = qvstory::StagePosition(chars->allCharPosSlots[0]->transform()).x;
  const float left = qvstory::StagePosition(chars->allCharPosSlots[5]->transform()).x;
  const float middle = qvstory::StagePosition(chars->allCharPosSlots[11]->transform()).x;
  const float middleR = qvstory::StagePosition(chars->allCharPosSlots[12]->transform()).x;

  player->StartNow(false);
  Step();
  Step();
  // The first move starts at the left exit.
  const float firstX = qvstory::StagePosition(aria->transform()).x;
  EXPECT_LT(firstX, left);
  EXPECT_GE(firstX, leftExit);
  EXPECT_TRUE(aria->SpriteRendererVisible());

  // Up to the first box's click: aria stands on "Left", nudged to +33, tinted by her colour.
  auto* dialog = player->dialogGOManager.Get();
  ASSERT_TRUE(dialog);
  for (int i = 0; i < 600 && !(dialog->currentDialogGOController && chars->isUpdateFinished); ++i) Step();
  ASSERT_TRUE(dialog->currentDialogGOController);
  EXPECT_NEAR(qvstory::StagePosition(aria->transform()).x, left, 0.5f);
  EXPECT_NEAR(aria->activeTalkingLeftRightTransform->transform()->localPosition().x, 33.0f, 0.5f);
  const engine::Color tint = qvstory::ReadTintColor("F2C4B8");
  EXPECT_NEAR(aria->YamlRGB().r, tint.r, 1e-3f);
  EXPECT_EQ(dialog->currentDialogGOController->nameText->text(), "Aria");
  EXPECT_EQ(dialog->currentDialogGOController->CurrentFromDirection(), QvStory_Direction::FromLeft);
  EXPECT_GT(aria->transform()->GetSiblingIndex(), bram->transform()->GetSiblingIndex())
      << "the speaker is drawn after the others, in front of them";
  // The picture is drawn at its art's own size, not stretched, so that the points authored in its
  // pixels (the face patch's, the attachments') fall where the art has them.
  {
    engine::Image* picture = aria->charSpriteRenderer.Get();
    ASSERT_TRUE(picture && picture->sprite());
    auto* pictureRect = dynamic_cast<engine::RectTransform*>(picture->transform());
    ASSERT_TRUE(pictureRect);
    EXPECT_EQ(pictureRect->sizeDelta(), engine::Vector2(picture->sprite()->rect.width, picture->sprite()->rect.height));
  }

  // The second line: bram first placed at the middle, then on "MiddleR"; aria dimmed behind him.
  dialog->currentDialogGOController->nextButtonClickArea->SimulateClickOnce();
  for (int i = 0; i < 600 && !(chars->activeCharController.Get() == bram && chars->isUpdateFinished); ++i) {
    Step();
    if (auto* box = dialog->currentDialogGOController.Get(); box && !box->finished && box->clickToShowNextDialogueButton->activeSelf() &&
                                                            chars->activeCharController.Get() != bram)
      box->nextButtonClickArea->SimulateClickOnce();
  }
  EXPECT_NEAR(qvstory::StagePosition(bram->transform()).x, middleR, 0.5f);
  EXPECT_GT(middleR, middle);
  EXPECT_NEAR(aria->SystemRGB().r, 0.5f, 1e-3f) << "the other character is dimmed";
  EXPECT_NEAR(bram->SystemRGB().r, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(aria->SortingDepth(), 1.0f);
  EXPECT_FLOAT_EQ(bram->SortingDepth(), 0.0f);
  EXPECT_GT(bram->transform()->GetSiblingIndex(), aria->transform()->GetSiblingIndex()) << "now bram is in front";
  // An attachment stands at world scale one, however large its character is drawn.
  {
    QvStory_CharAttachementManager* attachments = bram->attachementManager.Get();
    ASSERT_TRUE(attachments);
    const engine::Vector3 scaleBefore = bram->transform()->localScale();
    bram->transform()->localScale({2.0f, 2.0f, 1.0f});
    attachments->AddAttachment("Sweat", CB_StoryDialogData::CharAction::AttachmentParam{});
    ASSERT_FALSE(attachments->allActiveAttachments.empty());
    const engine::Vector3 world = attachments->allActiveAttachments.back()->transform()->lossyScale();
    EXPECT_NEAR(world.x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.y, 1.0f, 1e-4f);
    attachments->RemoveAllAttachmenet();
    bram->transform()->localScale(scaleBefore);
  }
  EXPECT_NEAR(bram->activeTalkingLeftRightTransform->transform()->localPosition().x, -33.0f, 0.5f) << "right of the middle: -33";

  Read(player);
  EXPECT_TRUE(ended_);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);
  Step();
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<QvStory_PrefabMasterController>(true).size(), 1u) << "only the template is left";
}

// A character's first move starts from its side's exit (the middle for the middle group); a move
// to an exit fades the character to black and turns its picture off; a character never moved
// can speak, its picture staying off.
TEST_F(StoryPlayerTest, FirstMovesStartFromTheExits) {
  struct Case {
    const char* moveTo;  // empty: no move
    int startSlot, endSlot;
    bool visible;
  } cases[] = {{"Left", 0, 5, true}, {"MiddleR", 11, 12, true}, {"RightL", 22, 16, true}, {"LeftExit", 0, 0, false}, {"", -1, -1, false}};
  for (const auto& c : cases) {
    std::string line = std::string("  - {Char: aria, Dialog: \"Hi\"") + (*c.moveTo ? std::string(", CharAction: {MoveTo: ") + c.moveTo + "}" : "") + "}\n";
    QvStory_PrefabMasterController* player =
        MakePlayer("Chars:\n  - {ID: aria, Name: Aria, SpriteAsset: story_aria}\nDialogs:\n" + line);
    ASSERT_TRUE(player);
    QvStory_CharGOManager* chars = player->charGOManager.Get();
    QvStory_SingleCharController* aria = chars->allDefinedCharControllers[0].Get();
    const engine::Vector3 before = qvstory::StagePosition(aria->transform());
    player->StartNow(false);
    if (c.startSlot >= 0)
      EXPECT_NEAR(qvstory::StagePosition(aria->transform()).x, qvstory::StagePosition(chars->allCharPosSlots[c.startSlot]->transform()).x, 0.5f)
          << c.moveTo << ": placed at once";
    for (int i = 0; i < 600 && !chars->isUpdateFinished; ++i) Step();
    ASSERT_TRUE(chars->isUpdateFinished) << c.moveTo;
    if (c.endSlot >= 0)
      EXPECT_NEAR(qvstory::StagePosition(aria->transform()).x, qvstory::StagePosition(chars->allCharPosSlots[c.endSlot]->transform()).x, 0.5f)
          << c.moveTo;
    else
      EXPECT_NEAR(qvstory::StagePosition(aria->transform()).x, before.x, 0.5f) << "never moved";
    EXPECT_EQ(aria->SpriteRendererVisible(), c.visible) << c.moveTo;
    EXPECT_EQ(chars->GetActiveCharName(), "Aria") << "the speaker is named either way";
    if (std::string(c.moveTo) == "LeftExit") EXPECT_NEAR(aria->SystemAlpha(), 0.0f, 1e-4f);
    player->EndNow(true);
    Step();
  }
}

// The play speed: the saved index sets the time scale at the start, unless the story forces the
// first step.
TEST_F(StoryPlayerTest, SavedPlaySpeedAndForcedFirstStep) {
  struct Case {
    int saved;
    bool forceOne;
    float scale;
  } cases[] = {{0, false, 1.5f}, {1, false, 3.0f}, {2, false, 4.5f}, {2, true, 1.5f}};
  for (const auto& c : cases) {
    engine::PlayerPrefs::SetInt("StorySpeedIndex", c.saved);
    std::string yaml = std::string("ForceOne: ") + (c.forceOne ? "true" : "false") + "\nDialogs:\n  - {Dialog: \"Hello\"}\n";
    QvStory_PrefabMasterController* player = MakePlayer(yaml);
    ASSERT_TRUE(player);
    player->StartNow(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale) << c.saved << (c.forceOne ? " forced" : "");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("StorySpeedIndex", -1), c.saved) << "the stored index is kept";
    player->EndNow(true);
    Step();
  }
  engine::PlayerPrefs::SetInt("StorySpeedIndex", 2);
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs:\n  - {Dialog: \"Hello\"}\n");
  player->StartNow(false);
  player->SpeedUpPlaySpeed(1);
  EXPECT_EQ(player->playSpeedCurrentIndex, 2) << "SpeedUp stops at the last step";
  player->PlaySpeedButton_OnPressed(nullptr);
  EXPECT_EQ(player->playSpeedCurrentIndex, 0) << "the button wraps";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.5f);
}

// Holding the screen still for more than half a second fast-forwards; moving 200 pixels or
// releasing ends it and leaves auto mode off.
// Pressing the auto or play-speed button switches its look, and holding it afterwards shows the
// pressed form of the look now on, not of the one before.
TEST_F(StoryPlayerTest, AButtonHeldShowsThePressedFormOfItsCurrentLook) {
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs:\n  - {Dialog: \"One.\"}\n  - {Dialog: \"Two.\"}\n");
  ASSERT_TRUE(player);
  player->StartNow(false);
  Step();
  Step();
  struct Case {
    engine::Ref<IUI_Button> button;
    engine::GameObject* pressedNow;
    engine::GameObject* pressedBefore;
  };
  auto* autoLook = player->autoButtonVisual.Get();
  auto* speedLook = player->playSpeedButtonVisual.Get();
  ASSERT_TRUE(autoLook && speedLook);
  ASSERT_EQ(speedLook->CurrentMode(), 0);
  const Case cases[] = {
      {player->autoButton, autoLook->buttonIsOn_Pressing.Get(), autoLook->buttonIsOff_Pressing.Get()},
      {player->playSpeedButton, speedLook->mode2VisualOnPress.Get(), speedLook->mode1VisualOnPress.Get()},
  };
  for (const Case& c : cases) {
    auto* button = dynamic_cast<CUI_UGUIButton*>(c.button.Get());
    ASSERT_TRUE(button && c.pressedNow && c.pressedBefore);
    SCOPED_TRACE(button->gameObject()->name());
    button->SimulateClickOnce();
    Step();
    button->ButtonState(CUI_UGUIButton::EButtonState::PRESSED);
    EXPECT_TRUE(c.pressedNow->activeSelf());
    EXPECT_FALSE(c.pressedBefore->activeSelf());
    button->ButtonState(CUI_UGUIButton::EButtonState::NORMAL);
    EXPECT_FALSE(c.pressedNow->activeSelf());
  }
  player->EndNow(true);
  Step();
}

TEST_F(StoryPlayerTest, HoldToFastForward) {
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs:\n  - {Dialog: \"One\"}\n  - {Dialog: \"Two\"}\n");
  ASSERT_TRUE(player);
  player->StartNow(false);
  engine::Mouse& mouse = engine::InputSystem::mouse();
  mouse.MoveTo({500, 500});
  Step();
  mouse.Press("leftButton");
  for (int i = 0; i < 28; ++i) Step();  // 0.448 s
  EXPECT_FALSE(player->IsCurrentAutoPlaying());
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(player->IsCurrentAutoPlaying()) << "held over 0.5 s";
  EXPECT_TRUE(player->dialogGOManager->shouldAutoNext);
  mouse.MoveTo({500, 650});
  Step();
  EXPECT_TRUE(player->IsCurrentAutoPlaying()) << "150 pixels away: still held";
  mouse.MoveTo({500, 700});
  Step();
  EXPECT_FALSE(player->IsCurrentAutoPlaying()) << "200 pixels away: off";
  EXPECT_FALSE(player->_isCurrentAutoPlaying);
  mouse.Release("leftButton");
}

// The reveal of a 200-character English line takes its 3 s cap of game time, halved at text
// speed 2; the box then waits for its click.
TEST_F(StoryPlayerTest, RevealTimes) {
  const std::string text(200, 'a');
  EXPECT_FLOAT_EQ(QvStory_SingleDialogueController::RevealDuration(text, "en"), 3.0f) << "not 4 s";
  EXPECT_FLOAT_EQ(QvStory_SingleDialogueController::RevealDuration("<b>ab</b>c", "zh-tw"), 0.15f) << "tags are not counted";
  EXPECT_FLOAT_EQ(QvStory_SingleDialogueController::RevealDuration("abc", "xx"), 0.06f) << "an unknown language types as en";
  for (float speed : {1.0f, 2.0f}) {
    QvStory_PrefabMasterController* player = MakePlayer("Dialogs:\n  - {Dialog: \"" + text + "\"}\n");
    ASSERT_TRUE(player);
    player->dialogGOManager->textShowSpeed = speed;
    player->StartNow(false);
    auto* dialog = player->dialogGOManager.Get();
    float gameTime = 0.0f, openedAt = -1.0f, revealedAt = -1.0f;
    for (int i = 0; i < 2000 && revealedAt < 0; ++i) {
      Step();
      gameTime += engine::Time::deltaTime();
      auto* box = dialog->currentDialogGOController.Get();
      if (!box) continue;
      if (openedAt < 0 && box->animationTransform->transform()->localScale().y >= 1.0f) openedAt = gameTime;
      if (box->clickToShowNextDialogueButton->activeSelf()) revealedAt = gameTime;
    }
    ASSERT_GT(openedAt, 0.0f);
    EXPECT_NEAR(revealedAt - openedAt, 3.0f / speed, 0.06f) << "speed " << speed;
    EXPECT_EQ(dialog->currentDialogGOController->contentText->text(), text);
    player->EndNow(true);
    Step();
  }
}

// The box's colour reaches each of its sprites by its rule: the speaker arrows show only on a
// fully bright box, the body, name plate, underline and next marks fade with it; scrolling into
// the history darkens the scene behind through the manager's overlay sprite.
TEST_F(StoryPlayerTest, ABoxsColourReachesEachOfItsSpritesByItsRule) {
  QvStory_PrefabMasterController* player = MakePlayer("Chars:\n  - {ID: aria, Name: Aria, SpriteAsset: story_aria}\n"
                                                      "Dialogs:\n  - {Char: aria, CharAction: {MoveTo: Left}, Dialog: \"One.\"}\n"
                                                      "  - {Dialog: \"Two.\"}\n  - {Dialog: \"Three.\"}\n  - {Dialog: \"Four.\"}\n"
                                                      "  - {Dialog: \"Five.\"}\n  - {Dialog: \"Six.\"}\n");
  ASSERT_TRUE(player);
  auto* dialog = player->dialogGOManager.Get();
  ASSERT_TRUE(dialog->draggedModeSpriteOverlay) << "the overlay is a sprite renderer";
  player->StartNow(false);
  QvStory_SingleDialogueController* box = nullptr;
  for (int i = 0; i < 2000 && !box; ++i) {
    Step();
    auto* b = dialog->currentDialogGOController.Get();
    if (b && b->clickToShowNextDialogueButton->activeSelf() && dialog->isDialogPosAndColorUpdateFinished) box = b;
  }
  ASSERT_TRUE(box);
  ASSERT_TRUE(box->talkDirArrowFromLeft && box->nameBGSprite && box->nameUnderlineSprite && box->nextArrowSprite &&
              box->nextWordSprite && box->BodyRenderer())
      << "the template's parts are sprite renderers";
  EXPECT_TRUE(box->talkDirArrowFromLeft->enabled()) << "a spoken line from the left shows the left talk arrow";
  EXPECT_FALSE(box->talkDirArrowFromRight->enabled());
  struct Case {
    float alpha, arrow, faded;
  } cases[] = {{1.0f, 1.0f, 1.0f}, {0.995f, 0.5f, 1.0f}, {0.99f, 0.0f, 1.0f}, {0.495f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    box->SetPosColor(engine::Color::white());
    box->SetMasterColor({0.5f, 1.0f, 1.0f, c.alpha});
    EXPECT_NEAR(box->talkDirArrowFromLeft->color().a, c.arrow, 1e-3f);
    EXPECT_NEAR(box->talkDirArrowFromLeft->color().r, 0.5f, 1e-4f);
    for (engine::SpriteRenderer* part : {box->BodyRenderer(), box->nameUnderlineSprite.Get(), box->nameBGSprite.Get(),
                                         box->nextArrowSprite.Get(), box->nextWordSprite.Get()})
      EXPECT_NEAR(part->color().a, c.faded, 1e-3f) << part->gameObject()->name();
  }
  const float plateRed = box->nameBGSprite->color().r;
  box->SetMasterColor(engine::Color::white());
  EXPECT_NEAR(box->nameBGSprite->color().r, 2.0f * plateRed, 1e-4f) << "the template's own colour is multiplied, not replaced";
  EXPECT_LT(box->nameBGSprite->color().r, 1.0f);

  EXPECT_FALSE(dialog->draggedModeSpriteOverlay->enabled());
  // A log taller than the screen's half, then a scroll into it.
  int read = 0;
  for (int i = 0; i < 3000 && read < 5; ++i) {
    Step();
    auto* b = dialog->currentDialogGOController.Get();
    if (b && !b->finished && b->clickToShowNextDialogueButton->activeSelf() && dialog->isDialogPosAndColorUpdateFinished) {
      b->nextButtonClickArea->SimulateClickOnce();
      ++read;
    }
  }
  for (int i = 0; i < 120; ++i) Step();
  ASSERT_GT(dialog->GetAllDialogBoxMaxWorldSpaceHeightSum(), 640.0f);
  dialog->SafeClampedSetDialogRootLocalYPos(-100.0f);
  for (int i = 0; i < 60; ++i) Step();
  ASSERT_TRUE(dialog->IsInHistoryMode());
  EXPECT_TRUE(dialog->draggedModeSpriteOverlay->enabled());
  EXPECT_GT(dialog->draggedModeSpriteOverlay->color().a, 0.25f);
  EXPECT_LE(dialog->draggedModeSpriteOverlay->color().a, 0.5f);
  player->EndNow(true);
  Step();
}

// The next arrow's press area stays at the box's base however tall the text makes the box, below
// the click area's middle, and a press on its part under the box still moves the story on.
TEST_F(StoryPlayerTest, TheNextArrowsPressAreaStaysAtTheBoxBase) {
  auto* events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  std::string longLine;
  for (int i = 0; i < 40; ++i) longLine += "words that wrap ";
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs:\n  - {Dialog: \"One.\"}\n  - {Dialog: \"" + longLine + "\"}\n");
  ASSERT_TRUE(player);
  player->StartNow(false);
  auto* dialog = player->dialogGOManager.Get();
  std::vector<float> heights;
  QvStory_SingleDialogueController* seen = nullptr;
  for (int i = 0; i < 4000 && heights.size() < 2; ++i) {
    Step();
    auto* box = dialog->currentDialogGOController.Get();
    if (!box || box == seen || box->finished || !box->clickToShowNextDialogueButton->activeSelf()) continue;
    seen = box;
    QvStory_DialogBoxAreaSetter* setter = box->dialogBoxAreaSetter.Get();
    ASSERT_TRUE(setter && setter->nextButtonClickAreaArrowButton && setter->nextButtonClickAreaTransform);
    const float h = box->worldUnitHeightNeededByText;
    heights.push_back(h);
    EXPECT_FLOAT_EQ(setter->nextButtonClickAreaTransform->transform()->localPosition().y, h / 2.0f);
    EXPECT_FLOAT_EQ(setter->nextButtonClickAreaArrowButton->offset.y, -h / 2.0f);
    if (heights.size() == 1) {
      // Through the event system, as a finger presses it: the lowest point under the arrow whose
      // press the arrow's box takes (below the box's base) moves the story on.
      engine::GameObject* arrow = setter->nextButtonClickAreaArrowButton->gameObject();
      const engine::Vector2 centre = engine::EventSystem::CenterOf(arrow);
      std::optional<engine::Vector2> lowest;
      std::vector<engine::RaycastResult> hits;
      for (float y = centre.y; y > centre.y - 1000.0f; y -= 1.0f) {
        events->RaycastAll({centre.x, y}, hits);
        if (!hits.empty() && hits.front().gameObject.Get() == arrow) lowest = engine::Vector2{centre.x, y};
      }
      ASSERT_TRUE(lowest) << "the arrow's box takes presses";
      events->Click(*lowest);
    } else {
      box->nextButtonClickArea->SimulateClickOnce();
    }
  }
  ASSERT_EQ(heights.size(), 2u) << "the press on the arrow finished the first box";
  EXPECT_GT(heights[1], heights[0]);
}

// The history log: the scroll is clamped to the stack's height above 540, and the history opens
// only once the oldest box stands above 500.
TEST_F(StoryPlayerTest, ScrollClampAndHistoryOpening) {
  std::string yaml = "Dialogs:\n";
  for (int i = 0; i < 6; ++i) yaml += "  - {Dialog: \"Line " + std::to_string(i) + "\"}\n";
  QvStory_PrefabMasterController* player = MakePlayer(yaml);
  ASSERT_TRUE(player);
  player->StartNow(false);
  auto* dialog = player->dialogGOManager.Get();
  int read = 0;
  bool openedBefore = true;
  for (int i = 0; i < 3000 && read < 5; ++i) {
    Step();
    auto* box = dialog->currentDialogGOController.Get();
    if (box && !box->finished && box->clickToShowNextDialogueButton->activeSelf() && dialog->IsUpdateFinished() == false &&
        dialog->isDialogPosAndColorUpdateFinished) {
      if (read == 0) openedBefore = dialog->isHistoryModeOpened();
      box->nextButtonClickArea->SimulateClickOnce();
      ++read;
    }
  }
  EXPECT_FALSE(openedBefore) << "one box: no history to browse";
  for (int i = 0; i < 120; ++i) Step();
  const float height = dialog->GetAllDialogBoxMaxWorldSpaceHeightSum();
  ASSERT_GT(height, 540.0f);
  EXPECT_EQ(dialog->isHistoryModeOpened(), dialog->dialogueList.front()->transform()->localPosition().y > 500.0f);
  struct Case {
    float asked, got;
  } cases[] = {{100.0f, 0.0f}, {-50.0f, -50.0f}, {-100000.0f, 540.0f - height}};
  for (const auto& c : cases) {
    dialog->SafeClampedSetDialogRootLocalYPos(c.asked);
    EXPECT_NEAR(dialog->DialogRootLocalYPos(), c.got, 1e-3f) << c.asked;
  }
}

TEST(StoryRulesTest, PlacesSizesAndColours) {
  // Choices: one in the middle, two at 150 and -150, three at 300, 0 and -300.
  struct Choice {
    int count, i;
    float y;
  } choices[] = {{1, 0, 0}, {2, 0, 150}, {2, 1, -150}, {3, 0, 300}, {3, 1, 0}, {3, 2, -300}};
  for (const auto& c : choices) EXPECT_FLOAT_EQ(QvStory_SelectableDialogManager::OptionY(c.count, c.i), c.y) << c.count << "/" << c.i;
  // A fitted background.
  struct Zoom {
    float aspect, zoom;
  } zooms[] = {{2.0f, 1.125f}, {16.0f / 9.0f, 1.0f}, {4.0f / 3.0f, 1.0f}};
  for (const auto& z : zooms) EXPECT_NEAR(QvStory_BGImageController::FittedZoom(z.aspect), z.zoom, 1e-5f) << z.aspect;
  // Tints, with and without "#".
  struct Tint {
    const char* id;
    engine::Color c;
  } tints[] = {{"FF0000", {1, 0, 0, 1}}, {"#FF0000", {1, 0, 0, 1}}, {"red", {1, 0, 0, 1}}, {"FFFFFF", {1, 1, 1, 1}},
               {"not a colour", {1, 1, 1, 1}}, {"000000", {0, 0, 0, 1}}};
  for (const auto& t : tints) {
    const engine::Color c = qvstory::ReadTintColor(t.id);
    EXPECT_NEAR(c.r, t.c.r, 1e-6f) << t.id;
    EXPECT_NEAR(c.g, t.c.g, 1e-6f) << t.id;
    EXPECT_NEAR(c.b, t.c.b, 1e-6f) << t.id;
    EXPECT_NEAR(c.a, t.c.a, 1e-6f) << t.id;
  }
  // Speed lines on 4:3.
  const engine::Vector3 s = QvStoryOverlayPrefab_SpeedLineLoop::ScaleFor(4.0f / 3.0f);
  EXPECT_NEAR(s.y, 2.3f * 1.3333333f, 1e-4f);
  EXPECT_NEAR(s.x, (4.0f / 3.0f) * s.y * 0.5f, 1e-4f);
  // A spawned effect's hold on its line.
  struct Block {
    float lineOverride;
    bool templOverride;
    float expect;
  } blocks[] = {{CB_StoryDialogData::kNotGiven, false, 3.0f}, {CB_StoryDialogData::kNotGiven, true, 2.5f}, {0.0f, true, 0.0f}, {1.0f, false, 1.0f}};
  for (const auto& b : blocks) {
    CB_StoryDialogData::PrefabSpawnParam p;
    p.m_OverrideBlockTime = b.lineOverride;
    QvStory_GenericPrefab prefab;
    prefab.overrideBlockTime = b.templOverride;
    EXPECT_FLOAT_EQ(QvStory_GenericPrefabSpawnManager::BlockTime(p, prefab), b.expect);
  }
}

// The choice boxes: one per choice given, in order; a third choice given without a second shows
// two boxes, the second holding the unset sentinel, as the story data says.
TEST_F(StoryPlayerTest, ChoiceBoxesFollowTheGivenChoices) {
  struct Case {
    const char* param;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases{
      {"{}", {"North"}},
      {"{SelectableDialog2: South}", {"North", "South"}},
      {"{SelectableDialog2: South, SelectableDialog3: East}", {"North", "South", "East"}},
      {"{SelectableDialog3: East}", {"North", "N/A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    ended_ = false;
    QvStory_PrefabMasterController* player = MakePlayer(std::string("Dialogs:\n  - {Dialog: \"Which way?\", SelectableDialog: North, SelectableDialogParam: ") +
                                                        c.param + "}\n");
    ASSERT_TRUE(player);
    player->StartNow(false);
    QvStory_SelectableDialogManager* choices = player->selectableDialogManager.Get();
    ASSERT_TRUE(choices);
    auto* dialog = player->dialogGOManager.Get();
    for (int i = 0; i < 1200 && !(choices->dialogSelectList.size() == c.shown.size() && choices->dialogSelectList.back().Get() &&
                                choices->dialogSelectList.back()->clickable); ++i) {
      Step();
      auto* box = dialog ? dialog->currentDialogGOController.Get() : nullptr;
      if (box && !box->finished && box->clickToShowNextDialogueButton && box->clickToShowNextDialogueButton->activeSelf())
        box->nextButtonClickArea->SimulateClickOnce();
    }
    StepFrames(60);
    std::vector<std::string> shown;
    for (auto& ref : choices->dialogSelectList)
      if (QvStory_SelectableDialogBox* box = ref.Get()) shown.push_back(box->dialogText->text());
    EXPECT_EQ(shown, c.shown);
    // Each choice reads as the button it is: its label in the middle of its box.
    engine::testing::ReadCheckOptions options;
    options.leastReadablePixels = 0.0f;
    for (auto& ref : choices->dialogSelectList)
      if (QvStory_SelectableDialogBox* box = ref.Get()) options.roots.push_back(box->gameObject());
    for (const engine::testing::ReadFault& f : engine::testing::CheckReadable(options))
      EXPECT_NE(f.rule, "label") << f.path << ": " << f.detail;
    Read(player);
    EXPECT_TRUE(ended_) << "a pick ends the story";
    Step();
  }
}

// On a 4:3 screen the story cameras see 720 units high and the story keeps the band from 0.125 to
// 0.875 of the screen height; on 16:9 and wider they see 540 and the whole screen.
TEST_F(StoryPlayerTest, ScreenAspect) {
  struct Case {
    int w, h;
    float size, bandY;
  } cases[] = {{1440, 1080, 720.0f, 0.125f}, {1920, 1080, 540.0f, 0.0f}, {2160, 1080, 540.0f, 0.0f}};
  for (const auto& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    QvStory_PrefabMasterController* player = MakePlayer("Dialogs: []\n");
    ASSERT_TRUE(player);
    auto* aspect = player->aspectReactor.Get();
    ASSERT_TRUE(aspect && !aspect->storyOrthoCamera.empty());
    EXPECT_NEAR(aspect->storyOrthoCamera[0]->orthographicSize(), c.size, 1e-3f) << c.w;
    // The band is the story camera's own cut: it draws nothing above or below it.
    QvCameraScissorRectMask* mask = aspect->scissorRectMask.Get();
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->gameObject(), aspect->storyOrthoCamera[0]->gameObject());
    mask->UpdateScissorRect();
    const engine::Rect viewport = aspect->storyOrthoCamera[0]->rect();
    EXPECT_NEAR(viewport.y, c.bandY, 1e-4f) << c.w;
    EXPECT_NEAR(viewport.y + viewport.height, 1.0f - c.bandY, 1e-4f) << c.w;
    EXPECT_NEAR(viewport.width, 1.0f, 1e-4f) << c.w;
    ASSERT_TRUE(aspect->storyCanvasScaler);
    EXPECT_FLOAT_EQ(aspect->storyCanvasScaler->matchWidthOrHeight(), c.size > 540.0f ? 0.0f : 1.0f) << "the canvas keeps the stage whole";
    player->EndNow(true);
    Step();
  }
}

// Injected actions: the newest registration of an id wins, an id nobody registered finishes at
// once, and two lines naming one id run it twice; the pool is emptied at the end.
TEST_F(StoryPlayerTest, InjectedActions) {
  engine::LogCapture capture;
  QvStory_PrefabMasterController* player =
      MakePlayer("Dialogs:\n  - {TriggerCoroutine: Boom}\n  - {TriggerCoroutine: Nobody}\n  - {TriggerCoroutine: Boom}\n");
  ASSERT_TRUE(player);
  auto injectorRef = player->coroutineInjector;
  auto* injector = injectorRef.Get();
  ASSERT_TRUE(injector);
  int first = 0, second = 0;
  auto body = [](int* counter) -> engine::IEnumerator {
    for (int i = 0; i < 10; ++i) co_yield nullptr;
    ++*counter;
  };
  injector->AddTriggerableCoroutineDelegateToPool({"Boom", [&] { return body(&first); }});
  injector->AddTriggerableCoroutineDelegateToPool({"Boom", [&] { return body(&second); }});
  ASSERT_EQ(injector->allTriggerablePool.size(), 1u);
  player->StartNow(false);
  Step();
  EXPECT_FALSE(injector->isFinished) << "the line waits for its action";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "an action runs at normal speed";
  Read(player);
  EXPECT_TRUE(ended_);
  EXPECT_EQ(first, 0) << "replaced";
  EXPECT_EQ(second, 2) << "run twice";
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "TriggerCoroutine: Nobody       detected, but ID not exist in pool, force finish now"), 1u);
  // The player may already have taken its objects down with the story; one still standing holds
  // an empty pool.
  if (auto* still = injectorRef.Get()) EXPECT_TRUE(still->allTriggerablePool.empty());
}

// A colour overlay holds its line for its fade, or for exactly its block time when one is given.
TEST_F(StoryPlayerTest, OverlayBlockTimes) {
  struct Case {
    const char* param;
    float held;
  } cases[] = {{"{ColorRGB: black, Duration: 1}", 1.0f}, {"{ColorRGB: black, Duration: 1, OverrideBlockTime: 0}", 0.0f},
               {"{ColorRGB: \"#FF0000\", Duration: 1, OverrideBlockTime: 0.4}", 0.4f}};
  for (const auto& c : cases) {
    QvStory_PrefabMasterController* player = MakePlayer(std::string("Dialogs:\n  - {FullScreenColorOverlayTo: 1, FullScreenColorOverlayToParam: ") +
                                                        c.param + "}\n");
    ASSERT_TRUE(player);
    auto* overlays = player->fullScreenColorOverlayManager.Get();
    ASSERT_TRUE(overlays);
    player->StartNow(false);
    float gameTime = 0.0f;
    Step();
    while (!overlays->IsUpdateFinished() && gameTime < 5.0f) {
      Step();
      gameTime += engine::Time::deltaTime();
    }
    EXPECT_NEAR(gameTime, c.held, 0.06f) << c.param;
    player->EndNow(true);
    Step();
  }
}

// Music: the switch cross-fades the two sources and swaps them; the faded-out source keeps
// playing silent, so switching back resumes it instead of restarting; "Stop" fades out.
TEST_F(StoryPlayerTest, MusicSwitchingBackResumes) {
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs: []\n");
  ASSERT_TRUE(player);
  QvStory_SoundManager* sound = player->soundManager.Get();
  ASSERT_TRUE(sound);
  auto calm = std::make_shared<engine::AudioClip>(engine::AudioClip{"calm", 60.0f});
  auto tense = std::make_shared<engine::AudioClip>(engine::AudioClip{"tense", 60.0f});
  auto settle = [&] {
    for (int i = 0; i < 200 && !sound->IsUpdateFinished(); ++i) Step();
    ASSERT_TRUE(sound->IsUpdateFinished());
  };
  sound->SwitchToBGM(calm, 0.5f, engine::Ease::Linear);
  settle();
  const std::shared_ptr<engine::AudioSource> calmSource = sound->activeSource;
  EXPECT_EQ(calmSource->clip(), calm);
  EXPECT_FLOAT_EQ(calmSource->volume, 1.0f);
  sound->SwitchToBGM(tense, 0.5f, engine::Ease::Linear);
  settle();
  EXPECT_EQ(sound->activeSource->clip(), tense);
  EXPECT_FLOAT_EQ(calmSource->volume, 0.0f);
  EXPECT_TRUE(calmSource->isPlaying()) << "faded out, still running";
  sound->SwitchToBGM(calm, 0.5f, engine::Ease::Linear);
  settle();
  EXPECT_EQ(sound->activeSource, calmSource) << "the calm source is faded back in, not restarted";
  EXPECT_FLOAT_EQ(calmSource->volume, 1.0f);
  sound->SwitchToBGM(nullptr, 0.5f, engine::Ease::Linear);
  EXPECT_FALSE(sound->IsUpdateFinished()) << "the line waits for the fade-out";
  settle();
  EXPECT_FLOAT_EQ(calmSource->volume, 0.0f);
}

// Both music sources play through the audio manager's music group, so the player's music volume
// holds over a story's music as over the pages'.
TEST_F(StoryPlayerTest, StoryMusicPlaysOnTheMusicGroup) {
  engine::TempDir dir;
  engine::Application::SetPersistentDataPath(dir.path());
  CGlobalManager::CreatePersistentObject();
  Step();
  ASSERT_TRUE(CGlobalManager::IsInstanceExist() && CGlobalManager::AudioManager());
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs: []\n");
  ASSERT_TRUE(player);
  QvStory_SoundManager* sound = player->soundManager.Get();
  ASSERT_TRUE(sound);
  for (const auto& source : {sound->activeSource, sound->stoppedSource}) {
    ASSERT_TRUE(source->outputAudioMixerGroup);
    EXPECT_EQ(source->outputAudioMixerGroup->name(), CAudioManager::kMusicGroup);
  }
  engine::LogCapture capture;
  sound->SwitchToBGM(std::make_shared<engine::AudioClip>(engine::AudioClip{"calm", 60.0f}), 0.1f, engine::Ease::Linear);
  StepFrames(20);
  EXPECT_EQ(sound->activeSource->outputAudioMixerGroup->name(), CAudioManager::kMusicGroup) << "the swap keeps the routing";
  EXPECT_TRUE(capture.Contains("[QvStory_SoundManager] SwitchToBGM : " + std::string(CAudioManager::kMusicGroup) + ", "))
      << "the switch names the group it plays through";
  EXPECT_FALSE(capture.Contains(std::string(CAudioManager::kMusicGroup) + ", ,")) << "and the group's hash";
}

// The title card: 1 s to appear, twice the 1.5 s hold, 1.5 s to go with the defaults.
TEST_F(StoryPlayerTest, TitleCardTimings) {
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs:\n  - {TitleName: \"Chapter 1\"}\n");
  ASSERT_TRUE(player);
  QvStory_TitleManager* title = player->titleManager.Get();
  ASSERT_TRUE(title && title->titleText);
  player->StartNow(false);
  float gameTime = 0.0f, shownAt = -1.0f;
  while (!title->IsUpdateFinished() && gameTime < 20.0f) {
    Step();
    gameTime += engine::Time::deltaTime();
    if (shownAt < 0 && title->titleText->color().a >= 1.0f) shownAt = gameTime;
  }
  EXPECT_EQ(title->titleText->text(), "Chapter 1");
  EXPECT_NEAR(shownAt, 1.0f, 0.06f);
  EXPECT_NEAR(gameTime, 1.0f + 3.0f + 1.5f, 0.1f);
  EXPECT_FLOAT_EQ(title->titleText->color().a, 0.0f);
}

// Spawned effects: the delete id matches with its closing bracket, so "spark" does not take
// "sparkle" with it.
TEST_F(StoryPlayerTest, SpawnedEffectsAndDeleteIds) {
  engine::LogCapture capture;
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs: []\n");
  ASSERT_TRUE(player);
  QvStory_GenericPrefabSpawnManager* spawn = player->prefabSpawnManager.Get();
  ASSERT_TRUE(spawn);
  auto make = [&](const char* id) {
    engine::GameObject* go = engine::GameObject::CreateUI(std::string("fx(DeleteID:") + id + ")", spawn->transform());
    spawn->allSpawnedGOs.emplace_back(go);
    return engine::Ref<engine::GameObject>(go);
  };
  auto spark = make("spark"), sparkle = make("sparkle");
  auto line = std::make_shared<CB_StoryDialogData>();
  line->PrefabDeleteID = "spark";
  spawn->StartUpdateToDialog(line);
  EXPECT_TRUE(spawn->IsUpdateFinished()) << "a delete finishes at once";
  Step();
  EXPECT_FALSE(spark) << "destroyed";
  EXPECT_TRUE(sparkle) << "only the beginning of its id matched";
  auto missing = std::make_shared<CB_StoryDialogData>();
  missing->PrefabSpawnID = "no_such_effect";
  spawn->StartUpdateToDialog(missing);
  EXPECT_TRUE(spawn->IsUpdateFinished()) << "a missing template holds nothing";
  EXPECT_GE(capture.Count(engine::LogType::Error, "no_such_effect"), 1u);
}

// The story player with the sample's bundles served by the local content server, so the
// backgrounds and the wipe's map load as a story's preload loads them.
class StoryBackgroundTest : public bundletest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    engine::Resources::ClearCache();
    engine::Screen::SetResolution(1920, 1080);
    srv.LoadFolder(CLIENT_CONTENT_NETWORK_DIR);
    ASSERT_TRUE(Run(abm->Initialize(true)));
    ASSERT_TRUE(Run(CAssetLoader::LoadAssetsOnCache({"story_bg_forest", "story_bg_camp", "story_map_curtain"}, 1)));
  }
  void TearDown() override {
    CAssetLoader::CleanCache();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    FrontEndTest::TearDown();
  }
  QvStory_PrefabMasterController* MakePlayer(const std::string& storyYaml) {
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/scenes_story/Story.scene.yaml";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    scene_ = engine::SceneAsset::Parse("Story", text.str(), file, error);
    EXPECT_TRUE(scene_) << error;
    if (!scene_) return nullptr;
    scene_->roots().front()->SetActive(false);
    engine::GameObject* root = scene_->roots().front()->Instantiate();
    engine::Transform* templ = root->transform()->Find("StoryPlayer");
    auto* original = templ ? templ->gameObject()->GetComponent<QvStory_PrefabMasterController>() : nullptr;
    if (!original) return nullptr;
    QvStory_PrefabMasterController* player = engine::Object::Instantiate(original, static_cast<engine::Transform*>(nullptr));
    player->gameObject()->SetActive(true);
    YAML::Node node = YAML::Load(storyYaml);
    story_ = std::make_shared<CB_StoryData>();
    story_->m_id = "_Story_Test";
    story_->m_language.assign("en");
    for (const auto& d : node["Dialogs"]) story_->m_dialogs.push_back(KeptParam(CSON::LoadCSONByYaml(d)));
    player->Init(story_, true);
    return player;
  }
  std::shared_ptr<engine::SceneAsset> scene_;
  std::shared_ptr<CB_StoryData> story_;
};

// An effect placed by a character takes that character's world x scaled into the effect's own
// local units, with no offset: on the shipped stage (centred on the world's origin) it lands over
// the character, and moving its group sideways does not move where it is put.
TEST_F(StoryBackgroundTest, AnEffectPlacedByACharacterTakesItsWorldXScaledWithoutOffset) {
  ASSERT_TRUE(Run(CAssetLoader::LoadAssetsOnCache({"story_fx_sparkle"}, 1)));
  QvStory_PrefabMasterController* player = MakePlayer(
      "Dialogs:\n  - {PrefabSpawn: story_fx_sparkle, PrefabSpawnParam: {PosXUsingCharID: bram, PosY: 260}, Dialog: \"One.\"}\n");
  ASSERT_TRUE(player);
  QvStory_GenericPrefabSpawnManager* spawn = player->prefabSpawnManager.Get();
  QvStory_CharGOManager* chars = player->charGOManager.Get();
  ASSERT_TRUE(spawn && chars && spawn->inFrontOfCharGroupTransform);
  // A character root standing right of the middle, as the stage's slots place one.
  engine::GameObject* bram = engine::GameObject::CreateUI("bram", chars->transform());
  auto* controller = bram->AddComponent<QvStory_SingleCharController>();
  auto data = std::make_shared<CB_StoryCharData>();
  data->m_id = "bram";
  controller->singleCharData = data;
  chars->allDefinedCharControllers.emplace_back(controller);
  qvstory::StagePosition(bram->transform(), {420.0f, 0.0f, 0.0f});
  engine::Transform* group = spawn->inFrontOfCharGroupTransform->transform();
  struct Case {
    const char* name;
    engine::Vector3 groupOffset;
    engine::Vector3 groupScale;
  };
  for (const Case& c : {Case{"the shipped group", {}, engine::Vector3::one()},
                        Case{"a group moved sideways", {300.0f, 0.0f, 0.0f}, engine::Vector3::one()},
                        Case{"a group moved and drawn twice as large", {300.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 1.0f}}}) {
    SCOPED_TRACE(c.name);
    group->localPosition(c.groupOffset);
    group->localScale(c.groupScale);
    const size_t before = spawn->allSpawnedGOs.size();
    spawn->StartUpdateToDialog(player->allConcreteDialogs[0]);
    ASSERT_EQ(spawn->allSpawnedGOs.size(), before + 1);
    engine::GameObject* fx = spawn->allSpawnedGOs.back().Get();
    ASSERT_TRUE(fx);
    const float worldX = bram->transform()->position().x;
    const float worldPerLocal = group->lossyScale().x;
    EXPECT_NEAR(fx->transform()->localPosition().x * worldPerLocal, worldX, 0.01f) << "the world x, with no offset taken away";
    EXPECT_FLOAT_EQ(fx->transform()->localPosition().y, 260.0f);
    if (c.groupOffset.x == 0.0f && c.groupScale.x == 1.0f)
      EXPECT_NEAR(qvstory::StagePosition(fx->transform()).x, qvstory::StagePosition(bram->transform()).x, 0.5f) << "over the character";
  }
  player->EndNow(true);
  Step();
}

// A background switch is drawn as a cross-fade: half-way the picture is a blend of the old
// background and the new one, not the old one until it cuts.
TEST_F(StoryBackgroundTest, ASwitchIsDrawnFadingBetweenThePictures) {
  engine::LogCapture capture;
  QvStory_PrefabMasterController* player = MakePlayer(
      "Dialogs:\n  - {BGImageSwitchTo: _bgData_C1_Forest, Dialog: \"One.\"}\n"
      "  - {BGImageSwitchTo: _bgData_C1_Camp, BGImageSwitchToParam: {TransitionMethod: CrossFade, Duration: 1, TimeEaseMethod: Linear}, Dialog: \"Two.\"}\n");
  ASSERT_TRUE(player);
  QvStory_BGImageController* bg = player->BGImageController.Get();
  ASSERT_TRUE(bg && bg->BGRenderer);
  engine::RawImage* picture = bg->BGRenderer.Get();
  ASSERT_EQ(player->allConcreteDialogs.size(), 2u);
  bg->StartUpdateToDialog(player->allConcreteDialogs[0]);
  for (int i = 0; i < 60; ++i) Step();  // past the switch's half second
  ASSERT_TRUE(bg->isUpdateBGImageFinished);
  ASSERT_TRUE(picture->texture()) << ::testing::PrintToString(capture.Messages(engine::LogType::Error));
  const auto forest = picture->texture();
  bg->StartUpdateToDialog(player->allConcreteDialogs[1]);
  for (int i = 0; i < 30; ++i) Step();  // about half of the fade's second
  ASSERT_FALSE(bg->isUpdateBGImageFinished);
  EXPECT_EQ(picture->texture(), forest) << "the shown picture changes only once the wipe is over";
  const auto camp = engine::TextureLookup::Find(picture->material()->GetTexture("_NewBGTex"));
  ASSERT_TRUE(camp) << "the incoming picture can be drawn";
  ASSERT_NE(camp, forest);
  auto* canvas = picture->gameObject()->GetComponentInParent<engine::Canvas>();
  ASSERT_TRUE(canvas);
  const int32_t w = engine::Screen::width(), h = engine::Screen::height();
  auto paint = [&] {
    engine::PixelBuffer px(w, h);
    engine::UIPainter::PaintCanvas(*canvas, px, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
    return px;
  };
  const engine::PixelBuffer fading = paint();
  engine::Material& material = *picture->material();
  const float t = material.GetFloat("_t01");
  material.DisableKeyword("CrossFade");
  const engine::PixelBuffer oldOnly = paint();
  material.EnableKeyword("CrossFade");
  material.SetFloat("_t01", 1.0f);
  const engine::PixelBuffer newOnly = paint();
  material.SetFloat("_t01", t);
  const engine::Color32 c = fading.Get(w / 2, h / 2), o = oldOnly.Get(w / 2, h / 2), n = newOnly.Get(w / 2, h / 2);
  ASSERT_NE(o, n) << "the two backgrounds differ";
  EXPECT_NE(c, o) << "the old background no longer shows alone";
  EXPECT_NE(c, n) << "nor the new one yet";
  const auto between = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
  EXPECT_TRUE(between(c.r, o.r, n.r) && between(c.g, o.g, n.g) && between(c.b, o.b, n.b));
  for (int i = 0; i < 120 && !bg->isUpdateBGImageFinished; ++i) Step();
  EXPECT_EQ(picture->texture(), camp);
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);
}

// Each box's body is a sliced sprite renderer of the shipped scene, set by name from the box atlas
// for the box type (a shouted line's body unlike a spoken one's), sized to the box's height plus
// the type's offset, and tinted by the box's colours.
TEST_F(StoryBackgroundTest, BoxBodiesAreSlicedAtlasSpritesNamedForTheirType) {
  ASSERT_TRUE(Run(SpriteAtlasExManager::Instance()->LoadAtlas(QvStory_SingleDialogueController::kBoxSpriteAtlas)));
  QvStory_PrefabMasterController* player = MakePlayer(
      "Dialogs:\n  - {Dialog: \"Calm.\"}\n  - {Dialog: \"Loud!\", DialogParam: {BoxType: Explosion}}\n  - {Dialog: \"Calm again.\"}\n");
  ASSERT_TRUE(player);
  auto* dialog = player->dialogGOManager.Get();
  QvStory_SingleDialogueController* templ = dialog->SingleDialogueControllerTemplate.Get();
  ASSERT_TRUE(templ && templ->defaultTalkAreaNoDir && templ->dialogBoxAreaSetter);
  engine::SpriteRenderer* templBody = templ->BodyRenderer();
  ASSERT_TRUE(templBody) << "the body is a sprite renderer";
  EXPECT_EQ(templ->dialogBoxAreaSetter->boxArea.Get(), templBody) << "the area setter sizes the body";
  EXPECT_EQ(templBody->drawMode(), engine::SpriteDrawMode::Sliced);
  const engine::Vector4 border = templBody->border();
  EXPECT_TRUE(border.x > 0 && border.y > 0 && border.z > 0 && border.w > 0) << "its edges keep their size";
  ASSERT_NE(templ->defaultBoxSpriteName, templ->explodsionBoxSpriteName) << "the template names two bodies";
  CUI_SpriteAtlasCache atlas(std::make_shared<engine::SpriteAtlas>(QvStory_SingleDialogueController::kBoxSpriteAtlas));
  const auto calm = atlas.GetSprite(templ->defaultBoxSpriteName), loud = atlas.GetSprite(templ->explodsionBoxSpriteName);
  ASSERT_TRUE(calm && loud && calm->texture && loud->texture) << "the atlas holds both bodies with their pictures";
  bool differ = calm->rect.width != loud->rect.width || calm->rect.height != loud->rect.height;
  for (int32_t y = 0; !differ && y < static_cast<int32_t>(calm->rect.height); ++y)
    for (int32_t x = 0; !differ && x < static_cast<int32_t>(calm->rect.width); ++x)
      differ = calm->texture->GetPixel(static_cast<int32_t>(calm->rect.x) + x, static_cast<int32_t>(calm->rect.y) + y) !=
               loud->texture->GetPixel(static_cast<int32_t>(loud->rect.x) + x, static_cast<int32_t>(loud->rect.y) + y);
  EXPECT_TRUE(differ) << "the two bodies are different pictures";

  player->StartNow(false);
  struct Seen {
    std::shared_ptr<const engine::Sprite> sprite;
    float bodyHeight, rectHeight, boxHeight;
  };
  std::vector<Seen> bodies;
  QvStory_SingleDialogueController* seen = nullptr;
  // The story takes its dialogue manager down as it ends: the manager is held by handle.
  const engine::Ref<QvStory_DialogGOManager> manager(dialog);
  for (int i = 0; i < 4000 && manager.Get() && bodies.size() < 3; ++i) {
    Step();
    if (!manager.Get()) break;
    auto* box = manager->currentDialogGOController.Get();
    if (!box || box->finished || !box->clickToShowNextDialogueButton->activeSelf()) continue;
    engine::SpriteRenderer* body = box->BodyRenderer();
    ASSERT_TRUE(body);
    if (box != seen)
      bodies.push_back({body->sprite(), body->size().y, static_cast<engine::RectTransform*>(body->transform())->sizeDelta().y,
                        box->worldUnitHeightNeededByText});
    if (box != seen && bodies.size() == 1) {
      // The box's colours reach the body: dimmed by its place, faded by the log.
      box->SetPosColor({0.5f, 0.5f, 0.5f, 1.0f});
      box->SetMasterColor({1.0f, 1.0f, 1.0f, 0.495f});
      const engine::Color c = body->color();
      EXPECT_NEAR(c.r, 0.5f, 1e-4f);
      EXPECT_NEAR(c.a, 0.5f, 1e-4f) << "the body's alpha is the box's over 0.99";
      box->SetPosColor(engine::Color::white());
      box->SetMasterColor(engine::Color::white());
      EXPECT_EQ(body->color(), engine::Color::white());
    }
    seen = box;
    box->nextButtonClickArea->SimulateClickOnce();
  }
  ASSERT_EQ(bodies.size(), 3u);
  const float offsets[] = {0.0f, 73.0f, 0.0f};
  const std::shared_ptr<const engine::Sprite> expected[] = {calm, loud, calm};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bodies[i].sprite, expected[i]) << "each box sets its body again, not left as the last one was";
    EXPECT_GT(bodies[i].boxHeight, 170.0f);
    EXPECT_FLOAT_EQ(bodies[i].bodyHeight, bodies[i].boxHeight + offsets[i]);
    EXPECT_FLOAT_EQ(bodies[i].rectHeight, bodies[i].boxHeight + offsets[i]) << "the drawn rectangle follows";
  }
  player->EndNow(true);
  Step();
}

// The pixels of a sprite, row by row from its rectangle's bottom left; empty without a picture.
std::vector<engine::Color> SpritePixels(const std::shared_ptr<const engine::Sprite>& sprite) {
  std::vector<engine::Color> out;
  if (!sprite || !sprite->texture) return out;
  for (int32_t y = 0; y < static_cast<int32_t>(sprite->rect.height); ++y)
    for (int32_t x = 0; x < static_cast<int32_t>(sprite->rect.width); ++x)
      out.push_back(sprite->texture->GetPixel(static_cast<int32_t>(sprite->rect.x) + x, static_cast<int32_t>(sprite->rect.y) + y));
  return out;
}

// How many of a sprite's pixels are mostly opaque: a picture, not a blank rectangle.
size_t OpaquePixels(const std::shared_ptr<const engine::Sprite>& sprite) {
  const std::vector<engine::Color> px = SpritePixels(sprite);
  return static_cast<size_t>(std::count_if(px.begin(), px.end(), [](const engine::Color& c) { return c.a > 0.5f; }));
}

// Whether the second sprite is the first turned left for right.
bool Mirrored(const std::shared_ptr<const engine::Sprite>& a, const std::shared_ptr<const engine::Sprite>& b) {
  if (!a || !b || a->rect.width != b->rect.width || a->rect.height != b->rect.height) return false;
  const std::vector<engine::Color> pa = SpritePixels(a), pb = SpritePixels(b);
  const auto w = static_cast<size_t>(a->rect.width);
  for (size_t i = 0; i < pa.size(); ++i) {
    const engine::Color &x = pa[i], &y = pb[(i / w) * w + (w - 1 - i % w)];
    if (std::abs(x.r - y.r) > 0.02f || std::abs(x.a - y.a) > 0.02f) return false;
  }
  return true;
}

// Every arrow and next mark of a box of the shipped scene shows a picture from the box atlas: each
// arrow kind its own, the right one the left one's mirror image, the marks pictures of their own.
TEST_F(StoryBackgroundTest, EveryArrowAndMarkOfABoxShowsItsOwnPicture) {
  ASSERT_TRUE(Run(SpriteAtlasExManager::Instance()->LoadAtlas(QvStory_SingleDialogueController::kBoxSpriteAtlas)));
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs:\n  - {Dialog: \"Look.\"}\n");
  ASSERT_TRUE(player);
  const engine::Ref<QvStory_DialogGOManager> manager(player->dialogGOManager.Get());
  player->StartNow(false);
  QvStory_SingleDialogueController* box = nullptr;
  for (int i = 0; i < 2000 && manager.Get() && !box; ++i) {
    Step();
    if (QvStory_SingleDialogueController* b = manager.Get() ? manager->currentDialogGOController.Get() : nullptr;
        b && b->clickToShowNextDialogueButton->activeSelf())
      box = b;
  }
  ASSERT_TRUE(box) << "the line's box waits for its click";
  struct Pair {
    const char* kind;
    engine::SpriteRenderer *left, *right;
  };
  const Pair arrows[] = {{"talk", box->talkDirArrowFromLeft.Get(), box->talkDirArrowFromRight.Get()},
                         {"think", box->thinkBubbleArrowFromLeft.Get(), box->thinkBubbleArrowFromRight.Get()},
                         {"shout", box->explosionBubbleArrowFromLeft.Get(), box->explosionBubbleArrowFromRight.Get()}};
  std::vector<std::shared_ptr<const engine::Sprite>> seen;
  for (const Pair& arrow : arrows) {
    SCOPED_TRACE(arrow.kind);
    ASSERT_TRUE(arrow.left && arrow.right);
    // Hidden arrows have their pictures too, ready for the side and type of the next line.
    for (engine::SpriteRenderer* r : {arrow.left, arrow.right}) {
      EXPECT_GT(OpaquePixels(r->sprite()), 20u) << "a picture, not nothing";
      EXPECT_LT(OpaquePixels(r->sprite()), 32u * 32u * 3 / 4) << "a shape, not a block";
      seen.push_back(r->sprite());
    }
    EXPECT_TRUE(Mirrored(arrow.left->sprite(), arrow.right->sprite())) << "the right arrow mirrors the left";
  }
  for (engine::SpriteRenderer* mark : {box->nextArrowSprite.Get(), box->nextWordSprite.Get()}) {
    ASSERT_TRUE(mark);
    EXPECT_GT(OpaquePixels(mark->sprite()), 10u);
    seen.push_back(mark->sprite());
  }
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j)
      EXPECT_NE(SpritePixels(seen[i]), SpritePixels(seen[j])) << i << " and " << j << " are different pictures";
  // The marks are tinted by the box: their pictures are light for the tint to colour.
  const engine::Color tint = box->nextArrowSprite->color();
  EXPECT_LT(tint.b, tint.r) << "the template's gold reaches the mark";
  player->EndNow(true);
  Step();
}

// The top-right controls of the shipped scene and the auto indicator each show their own mark,
// and a look that changes with a mode (auto on and off, the speeds' three modes) shows a different
// mark for each.
TEST_F(StoryBackgroundTest, EachTopRightControlShowsItsOwnMarkAndEachModeItsOwnLook) {
  ASSERT_TRUE(Run(SpriteAtlasExManager::Instance()->LoadAtlas(QvStory_SingleDialogueController::kBoxSpriteAtlas)));
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs:\n  - {Dialog: \"Look.\"}\n");
  ASSERT_TRUE(player);
  player->StartNow(false);
  for (int i = 0; i < 5; ++i) Step();
  engine::Transform* root = player->transform();
  // The sprite the shown object of a look has.
  auto shown = [&](const std::string& path) -> std::shared_ptr<const engine::Sprite> {
    engine::Transform* t = root->Find(path);
    EXPECT_TRUE(t) << path;
    if (!t) return nullptr;
    EXPECT_TRUE(t->gameObject()->activeInHierarchy()) << path << " shows";
    auto* image = t->gameObject()->GetComponent<engine::Image>();
    EXPECT_TRUE(image) << path;
    return image ? image->sprite() : nullptr;
  };
  const std::string c = "Canvas/Stage/TopRight/Container/";
  struct Look {
    const char* what;
    std::function<void()> set;
    std::string path;
  };
  auto* autoLook = player->autoButtonVisual.Get();
  auto* playLook = player->playSpeedButtonVisual.Get();
  auto* textLook = player->textSpeedButtonVisual.Get();
  ASSERT_TRUE(autoLook && playLook && textLook && player->autoPlayingVisualScript);
  const Look looks[] = {
      {"skip", {}, c + "Skip/Icon"},
      {"history", {}, c + "History/Icon"},
      {"hide", {}, c + "Hide/Icon"},
      {"fold arrow", {}, "Canvas/Stage/TopRight/Toggle/Arrow"},
      {"auto off", [&] { autoLook->SetToOnOff(false); }, c + "Auto/Off"},
      {"auto on", [&] { autoLook->SetToOnOff(true); }, c + "Auto/On"},
      {"play speed 1", [&] { playLook->SetToMode(0); }, c + "PlaySpeed/Mode1"},
      {"play speed 2", [&] { playLook->SetToMode(1); }, c + "PlaySpeed/Mode2"},
      {"play speed 3", [&] { playLook->SetToMode(2); }, c + "PlaySpeed/Mode3"},
      {"text speed 1", [&] { textLook->SetToMode(0); }, c + "TextSpeed/Mode1"},
      {"text speed 2", [&] { textLook->SetToMode(1); }, c + "TextSpeed/Mode2"},
      {"text speed 3", [&] { textLook->SetToMode(2); }, c + "TextSpeed/Mode3"},
      {"auto playing", [&] { player->autoPlayingVisualScript->SetVisualOnOff(true); }, "Canvas/Stage/AutoPlaying"},
  };
  std::vector<std::vector<engine::Color>> pictures;
  for (const Look& look : looks) {
    SCOPED_TRACE(look.what);
    if (look.set) look.set();
    Step();  // a look shown for the first time fetches its sprite as it starts
    const std::shared_ptr<const engine::Sprite> sprite = shown(look.path);
    EXPECT_GT(OpaquePixels(sprite), 20u) << "a mark with pixels";
    const std::vector<engine::Color> px = SpritePixels(sprite);
    for (size_t i = 0; i < pictures.size(); ++i) EXPECT_NE(px, pictures[i]) << "the same mark as look " << looks[i].what;
    pictures.push_back(px);
  }
  player->EndNow(true);
  Step();
}

}  // namespace

// A story shakes its camera the same way on every run: the offsets come from the camera's own
// seeded generator, whatever else drew from the engine's shared one meanwhile.
// "Clear" takes the background away: the picture off and the story camera clearing only depth,
// so what lies behind the story (a battle) shows through; the step finishes at once.
TEST_F(StoryPlayerTest, ClearingTheBackgroundLetsTheSceneBehindShowThrough) {
  QvStory_PrefabMasterController* player = MakePlayer("Dialogs: [{BGImageSwitchTo: Clear, Dialog: \"One.\"}]\n");
  ASSERT_TRUE(player);
  QvStory_BGImageController* bg = player->BGImageController.Get();
  ASSERT_TRUE(bg);
  engine::RawImage* picture = bg->BGRenderer.Get();
  engine::Camera* camera = bg->storyMainCamera.Get();
  ASSERT_TRUE(picture && camera);
  // As a background shown by an earlier line leaves them.
  camera->clearFlags(engine::CameraClearFlags::SolidColor);
  picture->enabled(true);
  ASSERT_EQ(player->allConcreteDialogs.size(), 1u);
  bg->StartUpdateToDialog(player->allConcreteDialogs[0]);
  EXPECT_FALSE(picture->enabled());
  EXPECT_EQ(camera->clearFlags(), engine::CameraClearFlags::Depth);
  EXPECT_TRUE(bg->isUpdateBGImageFinished);
}

// A story that asks for the 3D scene blurred shows the frozen, blurred frame as its whole
// background once the blur has finished, so the scene's own HUD no longer shows through, dimmed
// by the line's darkening; the picture is the story's own copy, still whole after the blur has
// faded and given its textures back.
TEST_F(StoryPlayerTest, TheBlurredSceneBecomesTheBackground) {
  graphics_testing::PauseBlurRig rig = graphics_testing::PauseBlurRig::Make();
  const engine::Color sky(0.2f, 0.6f, 0.9f, 1.0f);
  rig.camera3D->backgroundColor(sky);
  QvStory_PrefabMasterController* player = MakePlayer(
      "Blur3D: true\nDialogs: [{Dialog: \"The field goes quiet.\", BGDarkenTo: 0.5, BGDarkenToParam: {Duration: 0.1}}]\n");
  ASSERT_TRUE(player);
  engine::RawImage* picture = player->BGImageController.Get()->BGRenderer.Get();
  ASSERT_TRUE(picture);
  picture->enabled(false);  // as the battle's template leaves it before a story
  player->StartNow(false);
  Step();
  EXPECT_FALSE(picture->enabled()) << "the blur has only begun";
  for (int i = 0; i < 200 && rig.renderer->state() != QvCameraPauseBlurRenderer::State::BlurFinBlit; ++i) Step();
  ASSERT_EQ(rig.renderer->state(), QvCameraPauseBlurRenderer::State::BlurFinBlit);
  Step();
  ASSERT_TRUE(picture->enabled());
  const std::shared_ptr<const engine::Texture2D> shown = picture->texture();
  ASSERT_TRUE(shown);
  engine::RenderTexture* blurred = QvCameraPauseBlurManager::GetCurrentCameraBlurRT();
  ASSERT_TRUE(blurred);
  EXPECT_EQ(shown->width(), blurred->width());
  EXPECT_EQ(shown->height(), blurred->height());
  auto near = [](const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
  };
  EXPECT_TRUE(near(shown->GetPixel(shown->width() / 2, shown->height() / 2), sky)) << "the frozen field's colour";
  // The line's darkening dims the picture evenly through the background's material; the image's
  // own colour stays white, so the picture is not tinted again by its own colours.
  EXPECT_TRUE(near(picture->color(), engine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
  auto* canvas = picture->gameObject()->GetComponentInParent<engine::Canvas>();
  ASSERT_TRUE(canvas);
  const int32_t w = engine::Screen::width(), h = engine::Screen::height();
  engine::PixelBuffer painted(w, h);
  engine::UIPainter::PaintCanvas(*canvas, painted, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
  const engine::Color dimmed(sky.r * 0.5f, sky.g * 0.5f, sky.b * 0.5f, 1.0f);
  EXPECT_TRUE(near(painted.Get(w / 2, h / 2).ToColor(), dimmed)) << "the field's colour at half its brightness";

  player->EndNow(true);
  for (int i = 0; i < 200 && rig.renderer->state() != QvCameraPauseBlurRenderer::State::Disable; ++i) Step();
  EXPECT_EQ(rig.renderer->state(), QvCameraPauseBlurRenderer::State::Disable);
  EXPECT_TRUE(near(shown->GetPixel(shown->width() / 2, shown->height() / 2), sky)) << "the copy outlives the blur's textures";
}

// A line's shake takes its spread and its snapping from the line: with "FadeOut" the camera's
// offsets are whole units, without it they are not; with no randomness every swing runs back
// along the first one's line, with the default 90 degrees they leave it.
TEST_F(StoryPlayerTest, AShakeTakesTheLinesRandomnessAndSnapping) {
  struct Case {
    const char* name;
    const char* param;
    bool whole;      // every offset in whole units
    bool straight;   // every offset on the first offset's line
  } cases[] = {
      {"snapped, the default spread", "{Duration: 1, FadeOut: true}", true, false},
      {"unsnapped, the default spread", "{Duration: 1, FadeOut: false}", false, false},
      {"unsnapped, no spread", "{Duration: 1, FadeOut: false, Randomness: 0}", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvStory_PrefabMasterController* player = MakePlayer(std::string("Dialogs:\n  - {CameraShackOnce: !s on, CameraShackOnceParam: ") +
                                                        c.param + ", Dialog: \"The ground shakes.\"}\n");
    ASSERT_TRUE(player);
    auto* cams = player->cameraController.Get();
    ASSERT_TRUE(cams && cams->camAnimTransform);
    engine::Transform* node = cams->camAnimTransform->transform();
    player->StartNow(false);
    bool allWhole = true, allStraight = true;
    int moved = 0;
    engine::Vector3 first;
    for (int i = 0; i < 50; ++i) {
      Step();
      const engine::Vector3 o = node->localPosition();
      if (std::abs(o.x) < 1e-3f && std::abs(o.y) < 1e-3f) continue;
      ++moved;
      allWhole = allWhole && std::abs(o.x - std::round(o.x)) < 1e-3f && std::abs(o.y - std::round(o.y)) < 1e-3f;
      if (moved == 1) first = o;
      const float cross = first.x * o.y - first.y * o.x;
      const float lengths = std::hypot(first.x, first.y) * std::hypot(o.x, o.y);
      allStraight = allStraight && std::abs(cross) <= 1e-3f * lengths;
    }
    EXPECT_GT(moved, 5) << "the camera shook";
    EXPECT_EQ(allWhole, c.whole);
    EXPECT_EQ(allStraight, c.straight);
    player->EndNow(true);
    Step();
  }
}

// The stage lies in the story camera's space: while the camera shakes, the background and the
// characters are shown moved by the camera's offset the other way; the dialogue box and the
// buttons stay on the screen where they were.
TEST_F(StoryPlayerTest, AShakeMovesTheStageTheCameraSeesAndNotTheDialogue) {
  QvStory_PrefabMasterController* player = MakePlayer(R"(
Chars:
  - {ID: aria, Name: Aria, SpriteAsset: story_aria}
Dialogs:
  - {Char: aria, CharAction: {MoveTo: Left}, CameraShackOnce: !s on, CameraShackOnceParam: {Duration: 1}, Dialog: "The ground shakes."}
)");
  ASSERT_TRUE(player);
  auto* cams = player->cameraController.Get();
  ASSERT_TRUE(cams && cams->cam && cams->camAnimTransform);
  engine::RawImage* background = player->BGImageController.Get()->BGRenderer.Get();
  QvStory_SingleCharController* aria = player->charGOManager.Get()->getSingleCharController("aria");
  ASSERT_TRUE(background && aria && aria->charSpriteRenderer && player->topRightSettingButton);
  auto rectOf = [](engine::Component* c) { return dynamic_cast<engine::RectTransform*>(c->transform()); };
  auto rootCanvas = [](engine::Component* c) {
    engine::Canvas* root = nullptr;
    for (engine::Transform* t = c->transform(); t; t = t->parent())
      if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>()) root = canvas;
    return root;
  };
  ASSERT_TRUE(rootCanvas(background) && rootCanvas(player->topRightSettingButton.Get()));
  EXPECT_TRUE(engine::IsCameraSpaceCanvas(*rootCanvas(background)));
  EXPECT_EQ(rootCanvas(background)->worldCamera(), cams->cam.Get());
  EXPECT_EQ(rootCanvas(aria->charSpriteRenderer.Get()), rootCanvas(background));
  EXPECT_FALSE(engine::IsCameraSpaceCanvas(*rootCanvas(player->topRightSettingButton.Get())));

  player->StartNow(false);
  engine::Transform* node = cams->camAnimTransform->transform();
  // The dialogue's canvas takes the player's UI scale with its first frame.
  Step();
  const engine::Rect buttons = engine::CanvasLayout::ScreenRectOf(rectOf(player->topRightSettingButton.Get()));
  bool shaken = false;
  for (int i = 0; i < 40; ++i) {
    Step();
    const engine::Vector3 offset = node->localPosition();
    shaken = shaken || std::abs(offset.x) > 1.0f || std::abs(offset.y) > 1.0f;
    // Where each would be shown with the camera at rest, read with the shake taken away a moment.
    node->localPosition({});
    const engine::Rect restBackground = engine::CanvasLayout::ScreenRectOf(rectOf(background));
    const engine::Rect restAria = engine::CanvasLayout::ScreenRectOf(rectOf(aria->charSpriteRenderer.Get()));
    node->localPosition(offset);
    const engine::Rect nowBackground = engine::CanvasLayout::ScreenRectOf(rectOf(background));
    const engine::Rect nowAria = engine::CanvasLayout::ScreenRectOf(rectOf(aria->charSpriteRenderer.Get()));
    // At 1920 by 1080 the story camera shows one stage unit a pixel.
    EXPECT_NEAR(nowBackground.x - restBackground.x, -offset.x, 0.01f) << "frame " << i;
    EXPECT_NEAR(nowBackground.y - restBackground.y, -offset.y, 0.01f) << "frame " << i;
    EXPECT_NEAR(nowAria.x - restAria.x, -offset.x, 0.01f) << "frame " << i;
    EXPECT_EQ(engine::CanvasLayout::ScreenRectOf(rectOf(player->topRightSettingButton.Get())).x, buttons.x) << "frame " << i;
  }
  EXPECT_TRUE(shaken) << "the camera shook";
  player->EndNow(true);
  Step();
}

TEST_F(StoryPlayerTest, CameraShakesRepeatOnEveryRun) {
  auto shakePath = [this](int sharedDraws) {
    for (int i = 0; i < sharedDraws; ++i) (void)engine::Random::value();
    QvStory_PrefabMasterController* player =
        MakePlayer("Dialogs:\n  - {CameraShackOnce: !s on, CameraShackOnceParam: {Duration: 0.5}, Dialog: \"The ground shakes.\"}\n");
    std::vector<engine::Vector3> seen;
    if (!player) return seen;
    auto* cams = player->cameraController.Get();
    engine::GameObject* node = cams ? cams->camAnimTransform.Get() : nullptr;
    EXPECT_TRUE(node);
    if (!node) return seen;
    player->StartNow(false);
    for (int i = 0; i < 20; ++i) {
      Step();
      seen.push_back(node->transform()->localPosition());
    }
    player->EndNow(true);
    Step();
    return seen;
  };
  const std::vector<engine::Vector3> first = shakePath(0);
  ASSERT_EQ(first.size(), 20u);
  bool moved = false;
  for (const auto& v : first) moved = moved || v != engine::Vector3();
  EXPECT_TRUE(moved) << "the camera shook";
  EXPECT_EQ(shakePath(17), first);
}
