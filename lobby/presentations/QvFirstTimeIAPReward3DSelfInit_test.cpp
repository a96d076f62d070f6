/*
 * Shows and hides a 3D content piece and checks the unit's model, its voice line and its speech
 * bubble. SetUp writes a model, a sound board and texts, then builds an inactive piece with the
 * component, a viewer, an audio source and a bubble template. Each test starts the work by
 * activating the piece, and RunUntil or Run then gives the coroutine its frames. One test covers a
 * full greeting and a second showing, the other an early hide and an unknown unit.
 */
#include "lobby/presentations/QvFirstTimeIAPReward3DSelfInit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/characters/CB_UnitViewRef.h"
#include "core/app/CGlobalManager.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_Dialog.h"
#include "lobby/shell/CUI_DialogRenderer.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using engine::GameObject;

// The offer's 3D content piece over the sample game's tables, with the unit's model as the
// content's bundles carry it and a sound board with its greeting.
class FirstPurchaseSelfInitTest : public announcetest::AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    LoadSampleContent();
    // The template is read from the source tree, so the test needs CLIENT_SOURCE_DIR to point
    // there.
    std::ifstream in(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/units_models/_prefab_Unit_Aria.template.yaml");
    std::stringstream model;
    model << in.rdbuf();
    engine::DataAsset asset{"_prefab_Unit_Aria", {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", model.str()}));
    WriteAsset(asset);
    engine::DataAsset board{"voice_Unit_Aria", {}};
    // Two lines with different clips let the test tell the greeting from another line of the
    // board.
    board.parts.push_back(std::make_shared<engine::TextAsset>(
        engine::TextAsset{"entries", "Entries:\n  - Id: FirstTimeIAPReward\n    Clip: aria_welcome\n    Length: 2\n"
                                     "  - Id: Char Get\n    Clip: aria_hello\n    Length: 2\n"}));
    WriteAsset(board);
    WriteTexts(CLocalizationManager::DefaultLanguage,
               {{"Unit._Unit_Aria.Name", "Aria"}, {"Unit._Unit_Aria.Subtitles.aria_welcome", "Welcome aboard."}});
    // The cache is emptied after the last write, so the lookups that follow read the assets just
    // written.
    engine::Resources::ClearCache();

    piece = GameObject::CreateUI("Content", canvas->transform());
    // Inactive before the component is added, otherwise OnEnable would start Init before UnitID
    // and the viewer are in place.
    piece->SetActive(false);
    init = piece->AddComponent<QvFirstTimeIAPReward3DSelfInit>();
    init->UnitID = "_Unit_Aria";
    // Init finds this viewer and so adds none of its own; the test can wire up its references
    // beforehand.
    viewer = piece->AddComponent<CL_UnitDetail_3DController>();
    // The piece's own voice channel beside its viewer, as the piece's template places it.
    viewer->playCVAudioSource = engine::Ref<engine::AudioSourceComponent>(piece->AddComponent<engine::AudioSourceComponent>());
    GameObject* bubble = GameObject::CreateUI("Bubble", piece->transform());
    bubble->SetActive(false);
    auto* dialog = bubble->AddComponent<CUI_Dialog>();
    dialog->Name = engine::Ref<engine::Text>(GameObject::CreateUI("Name", bubble->transform())->AddComponent<engine::Text>());
    dialog->Message = engine::Ref<engine::Text>(GameObject::CreateUI("Message", bubble->transform())->AddComponent<engine::Text>());
    // The greeting's bubble is the viewer's own copy, made through a renderer as the piece's
    // template places one.
    GameObject* maker = GameObject::CreateUI("BubbleRenderer", piece->transform());
    maker->SetActive(false);
    auto* renderer = maker->AddComponent<CUI_DialogRenderer>();
    renderer->dialogParent = engine::Ref<engine::Transform>(piece->transform());
    renderer->dialogPrefabRootScriptRef = engine::Ref<CUI_Dialog>(dialog);
    viewer->dialogRendererPrefab = engine::Ref<CUI_DialogRenderer>(renderer);
    viewer->allowPlayCV = true;
    bubbleTemplate = dialog;
  }
  // Valid only after SetUp, which gives the viewer this source.
  const engine::AudioSource& Voice() const { return *viewer->playCVAudioSource.Get(); }

  GameObject* piece = nullptr;
  QvFirstTimeIAPReward3DSelfInit* init = nullptr;
  CL_UnitDetail_3DController* viewer = nullptr;
  CUI_Dialog* bubbleTemplate = nullptr;
};

TEST_F(FirstPurchaseSelfInitTest, ShownThePieceStandsTheUnitsModelAndTheUnitGreets) {
  piece->SetActive(true);
  // The greeting is asked for only after the viewer's set-up has ended, so once its clip plays the
  // model can be checked too.
  ASSERT_GE(RunUntil([&] { return viewer->PlayingClip() != nullptr; }, 2.0f), 0.0f);
  CB_UnitViewRef* model = viewer->UnitView();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->gameObject()->name(), "Model_Unit_Aria");
  EXPECT_EQ(model->transform()->parent(), piece->transform());
  EXPECT_EQ(viewer->PlayingClip()->name, "aria_welcome") << "the greeting, not another line of the board";
  ASSERT_NE(Voice().clip(), nullptr);
  EXPECT_EQ(Voice().clip()->name, "aria_welcome");
  EXPECT_TRUE(Voice().isPlaying());
  // On the piece's own channel, in the voice group that the player's voice volume sets.
  ASSERT_TRUE(Voice().outputAudioMixerGroup);
  EXPECT_EQ(Voice().outputAudioMixerGroup, CGlobalManager::AudioManager()->GetMatchGroup(CAudioManager::kVoiceGroup));
  EXPECT_EQ(CGlobalManager::AudioManager()->audioSource_Voice.LastOneShot(), nullptr) << "not on the game's shared voice channel";
  CUI_Dialog* bubble = viewer->Bubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_NE(bubble, bubbleTemplate) << "the greeting shows in a copy, the template stays as it is";
  EXPECT_FALSE(bubbleTemplate->gameObject()->activeSelf());
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  EXPECT_EQ(bubble->Name->text(), "Aria");

  // Shown again, the model is replaced, not added, and the greeting keeps its one bubble.
  piece->SetActive(false);
  EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "a hidden viewer's bubble goes with its line";
  EXPECT_FALSE(Voice().isPlaying()) << "and so does the greeting";
  // Showing the piece again runs OnEnable and with it a whole new Init on the same viewer.
  piece->SetActive(true);
  Run(0.5f);
  int models = 0, bubbles = 0;
  // Looks at direct children only, where the model and both bubbles hang.
  for (int i = 0; i < piece->transform()->childCount(); ++i) {
    if (piece->transform()->GetChild(i)->gameObject()->GetComponent<CB_UnitViewRef>()) ++models;
    if (piece->transform()->GetChild(i)->gameObject()->GetComponent<CUI_Dialog>()) ++bubbles;
  }
  EXPECT_EQ(models, 1);
  EXPECT_EQ(bubbles, 2) << "the template and the viewer's one copy";
  EXPECT_EQ(viewer->Bubble(), bubble);
}

TEST_F(FirstPurchaseSelfInitTest, HiddenBeforeTheModelCameTheUnitStaysSilentAndAMissingUnitOnlyLogs) {
  piece->SetActive(true);
  // No frame passes between showing and hiding, so Init is stopped while it still waits for the
  // viewer.
  piece->SetActive(false);
  Run(0.5f);
  EXPECT_EQ(viewer->PlayingClip(), nullptr) << "the set-up stopped with the piece";

  // Captured from here on, so the count below covers just the unknown unit.
  engine::LogCapture log;
  // Init reads UnitID when it starts, so the change takes effect with the next showing.
  init->UnitID = "_Unit_Nobody";
  piece->SetActive(true);
  Run(0.5f);
  // Without a row Init still runs on with null data; neither a model nor a voice line results.
  EXPECT_EQ(viewer->UnitView(), nullptr);
  EXPECT_EQ(viewer->PlayingClip(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error, "The first purchase reward has no unit row _Unit_Nobody"), 1u);
}

}  // namespace
