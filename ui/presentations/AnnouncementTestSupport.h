#pragma once
// Test support for the announcements over the darkened frame: the global manager (audio,
// localisation) and an event system from the popup fixture, a canvas, and the frame itself built
// as the templates build it (layer and sequencer on the root, the overlay root a hidden child
// holding the full-screen tint with its button).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/CAssetPackage.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/anim/Animator.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CSaveManager.h"
#include "data/CB_Database_Localization.h"
#include "data/CLocalizationManager.h"
#include "services/audio/CAudioManager.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/presentations/QvScreenDarkenOverlayPrefabBase.h"
#include "ui/presentations/QvScreenDarkenOverlayUGUIPrefabAbstractUser.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace announcetest {

using Layer = QvScreenDarkenOverlayPrefabBase;
using Sequencer = QvScreenDarkenOverlayUGUIPrefabAbstractUser;

struct Frame {
  engine::GameObject* root = nullptr;
  engine::GameObject* allRoot = nullptr;
  engine::Image* tint = nullptr;
  Layer* layer = nullptr;
  Sequencer* sequencer = nullptr;
};

class AnnouncementFixture : public popuptest::PopupFixture {
 protected:
  static constexpr float kDt = 0.05f;

  void SetUp() override {
    PopupFixture::SetUp();
    // Presentations load their templates and sprites once the bundle front end is up (its id list
    // here lists nothing), through the player-loop runner.
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    canvas = engine::GameObject::CreateUI("Canvas")->AddComponent<engine::Canvas>();
    // Past the frame in which no button press is taken.
    StepFrames(2, kDt);
  }

  Frame MakeFrame(const std::string& name) {
    Frame f;
    f.root = engine::GameObject::CreateUI(name, canvas->transform());
    Full(f.root);
    f.allRoot = engine::GameObject::CreateUI("AllRoot", f.root->transform());
    Full(f.allRoot);
    engine::GameObject* tintGo = engine::GameObject::CreateUI("Tint", f.allRoot->transform());
    Full(tintGo);
    f.tint = tintGo->AddComponent<engine::Image>();
    tintGo->AddComponent<CUI_UGUIButton>();
    f.layer = f.root->AddComponent<Layer>();
    f.layer->allRoot = f.allRoot;
    f.layer->fullScreenBottomClickableTintBlockImage = f.tint;
    f.allRoot->SetActive(false);
    f.sequencer = f.root->AddComponent<Sequencer>();
    f.sequencer->baseDarkenScript = f.layer;
    return f;
  }

  // The announcement's own pictures and texts take no hits, as in the templates: taps reach the tint.
  static void NoHits(engine::GameObject* content) {
    for (engine::Graphic* g : content->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget(false);
  }

  static void Full(engine::GameObject* go) {
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    rt->sizeDelta({1280, 720});
  }

  // A state machine with the lead-in state, as the templates carry it.
  static engine::Animator* MakeAnimator(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::CreateUI(name, parent->transform());
    auto* a = go->AddComponent<engine::Animator>();
    a->AddState("Idle", 1.0f);
    a->AddState("GetCharPrefabAnticipationAnim", 1.0f);
    return a;
  }

  // A tap in the middle of the screen, where the tint lies while it is shown, and the frame in
  // which the waiting step sees it.
  void TapScreen() {
    es->Click({640, 360});
    Step(kDt);
  }

  // Steps whole frames of kDt until `seconds` of game time have passed.
  void Run(float seconds) {
    int frames = static_cast<int>(std::lround(seconds / kDt));
    StepFrames(frames, kDt);
  }
  // Steps until the predicate holds; returns the seconds it took, or -1 after `limit` seconds.
  template <class P>
  float RunUntil(P pred, float limit = 20.0f) {
    float t = 0.0f;
    while (!pred()) {
      if (t > limit) return -1.0f;
      Step(kDt);
      t += kDt;
    }
    return t;
  }

  // From a play just started: waits for the darkening to come in, then checks that a tap 0.1 s
  // before `earliest` is ignored, one 0.1 s after it closes, and the finish event comes once,
  // 0.6 s after the close.
  void ExpectEarliestClose(const Frame& f, engine::Event<>& finished, float earliest) {
    int count = 0;
    int id = finished.Add([&count] { ++count; });
    ASSERT_GE(RunUntil([&] { return f.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
    Run(earliest - 0.1f);
    TapScreen();
    Run(0.2f);
    EXPECT_EQ(f.layer->currentStat, Layer::CurrentStat::WaitingFadeout) << "an early tap closed it";
    TapScreen();
    EXPECT_EQ(f.layer->currentStat, Layer::CurrentStat::Fadeouting) << "the tap did not close it";
    Run(0.5f);
    EXPECT_EQ(count, 0);
    float t = RunUntil([&] { return count > 0; }, 1.0f);
    EXPECT_GE(t, 0.0f);
    EXPECT_LE(t, 0.15f);
    Run(0.5f);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(f.sequencer->IsRunning());
    finished.Remove(id);
  }

  // The sample game's tables and a full picture of its unit "_Unit_Aria" (rarity 5, a sword), as
  // the content carries them, with a per-scene cache to load through.
  void LoadSampleContent() {
    for (const auto& entry : std::filesystem::directory_iterator(CLIENT_RESOURCES_DIR)) {
      if (entry.path().extension() != ".asset") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      engine::DataAsset asset;
      std::string error;
      ASSERT_TRUE(engine::Resources::Decode(bytes.str(), asset, error)) << error;
      WriteAsset(asset);
    }
    engine::DataAsset picture{"full_Unit_Aria", {}};
    picture.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
        "points", "Points:\n  - Key: UnitDetailTransform\n    Position: [12, -34, 0]\n    Scale: [1.25, 1.25, 1]\n"}));
    WriteAsset(picture);
    engine::Resources::ClearCache();
    CGameSetting::Init();  // the settings came with the tables just written
    CDatabase::Unit().Load();  // owned units count only when the unit table knows them
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  }
  // Reads the sample game's texts that LoadSampleContent wrote: the text table is read once, so
  // texts a test wrote before stay in use until this.
  static void UseSampleTexts() {
    auto table = CB_Database_Localization::Get();
    table->LoadPackages();
    CLocalizationManager::RefreshCache(table);
  }
  // The error lines a capture holds, one a line, for a failure message.
  static std::string Errors(const engine::LogCapture& capture) {
    std::string all;
    for (const auto& entry : capture.Entries())
      if (entry.type == engine::LogType::Error) all += entry.message + "\n";
    return all;
  }
  // The sample game's presentation sounds and pattern textures, from their bundle sources, as
  // built-in packages of the same ids (this fixture's bundle front end lists nothing).
  void UseSampleSounds() {
    const std::pair<const char*, engine::AssetKind> sources[] = {{"audio_sfx", engine::AssetKind::AudioClip},
                                                                 {"ui_lobby", engine::AssetKind::Texture}};
    auto endsWith = [](const std::string& file, const std::string& suffix) {
      return file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    for (const auto& [folder, kind] : sources) {
      // A texture is a colour record or a drawn image (a ".sprite.png" is a sprite, not a texture).
      const std::vector<std::string> suffixes = kind == engine::AssetKind::AudioClip ? std::vector<std::string>{".audio.yaml"}
                                                                                     : std::vector<std::string>{".texture.yaml", ".png"};
      for (const auto& entry : std::filesystem::directory_iterator(std::string(CLIENT_CONTENT_DIR) + "/bundles/" + folder)) {
        const std::string file = entry.path().filename().string();
        if (endsWith(file, ".sprite.png")) continue;
        for (const std::string& suffix : suffixes) {
          if (!endsWith(file, suffix)) continue;
          std::ifstream in(entry.path(), std::ios::binary);
          std::stringstream body;
          body << in.rdbuf();
          WriteAsset(CAssetPackage::ToDataAsset(file.substr(0, file.size() - suffix.size()), kind, body.str()));
          break;
        }
      }
    }
  }
  // A sound clip among the built-in resources, as the content tools write one; a template names it by id.
  void WriteClip(const std::string& id) {
    WriteAsset(CAssetPackage::ToDataAsset(id, engine::AssetKind::AudioClip, "length: 1\n"));
  }
  // Whether the audio manager played the clip of that id after its first `since` effects.
  static bool PlayedSince(const std::string& id, size_t since) {
    const auto& effects = CGlobalManager::AudioManager()->PlayedEffects();
    for (size_t i = since; i < effects.size(); ++i)
      if (effects[i].clip && effects[i].clip->name == id) return true;
    return false;
  }
  // Puts a unit of the sample game into the player's inventory.
  static void OwnUnit(const std::string& unitId, int32_t skillLevel = 1) {
    CSaveManager::UnitInventory_SaveFile::Unit unit;
    unit.InvId = "inv" + unitId;
    unit.UnitId = unitId;
    unit.SkillLevel = skillLevel;
    CGlobalManager::PlayerInfo()->UnitInventory()->CacheUnit(unit);
  }

  engine::Canvas* canvas = nullptr;
};

}  // namespace announcetest
