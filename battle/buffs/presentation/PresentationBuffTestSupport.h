/*
 * Gives buff tests a battle whose views and presentation write down each request as plain strings,
 * flags and counters that a test can compare. Fixture installs its presentation for the whole test
 * and puts the resource root in its own temporary directory. The asset writers encode files into
 * that directory, so they only work after SetUp has run. Speaker then ties a unit to a recording
 * view, and ViewOf leads from the unit back to what that view has recorded.
 */
#pragma once
// What the tests of the presentation buffs share: a battle with units whose views record what the
// buffs ask of them (voices, models, poses, attachments), and unit assets whose sound boards are
// written as built-in data assets and read back through the asset loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "assets/CAssetLoader.h"
#include "battle/core/IB_UnitLook.h"
#include "battle/core/IB_UnitView.h"
#include "battle/modes/IB_ModePresentation.h"
#include "data/CB_UnitAsset.h"
#include "battle/units/UnitTestSupport.h"
#include "engine/app/Resources.h"
#include "engine/assets/Asset.h"
#include "engine/audio/AudioClip.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/ReadProto.h"
#include "data/CB_Database_Localization.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "engine/testing/TempDir.h"

namespace presentationtest {

// A view that keeps what the buffs asked of it.
class RecordingView : public IB_UnitView, public IB_UnitLook {
 public:
  // The turn and action hooks do nothing and hand back an empty routine, so a test sees only the
  // voice, model, clip and pose requests.
  void _BaseOnCreate() override {}
  engine::IEnumerator _BaseOnTick() override { return nullptr; }
  engine::IEnumerator _BaseOnTickEnd() override { return nullptr; }
  engine::IEnumerator _BaseSelfTurnStart(std::shared_ptr<CB_TurnData>) override { return nullptr; }
  engine::IEnumerator _BaseSelfTurnEnd(std::shared_ptr<CB_TurnData>) override { return nullptr; }
  engine::IEnumerator _Turn(std::shared_ptr<CB_TurnData>) override { return nullptr; }
  engine::IEnumerator OnSingleAction(std::shared_ptr<CB_TurnData>, std::shared_ptr<CB_ActionNode>,
                                     std::shared_ptr<CB_Skill>) override {
    return nullptr;
  }
  EUnitPhase unitPhase() const override { return EUnitPhase::TURN; }
  void UpdateHud(const std::shared_ptr<CB_UnitObject>&) override {}
  engine::GameObject* ViewObject() const override { return object; }
  void PlayVoice(const std::shared_ptr<const engine::AudioClip>& clip) override {
    // A null clip is recorded as well, so a test can tell a request without a clip from no request
    // at all.
    voices.push_back(clip ? clip->name : std::string("<null>"));
  }

  void SpawnUnitModel(const std::shared_ptr<engine::ObjectTemplate>& prefab) override {
    models.push_back(prefab ? std::string("model") : std::string("<none>"));
    // Counts requests without a prefab too, so it stays equal to the size of models unless a test
    // resets one of them.
    ++modelSpawns;
  }
  void SetAnimationClip(const std::string& key, const std::optional<std::string>& clip, bool resetAnimator) override {
    // Key "idle" without a clip and with a reset is stored as "idle=<removed> reset"; with clip
    // "run" and no reset it is "idle=run".
    clips.push_back(key + "=" + clip.value_or("<removed>") + (resetAnimator ? " reset" : ""));
  }
  void PlayPose(EPose pose) override { poses.push_back(pose); }
  // Tests fill the attachments map themselves; a part that is not in it gives null.
  engine::GameObject* GetAttachment(int32_t part) const override {
    auto found = attachments.find(part);
    return found == attachments.end() ? nullptr : found->second;
  }

  // The field root the view stands on.
  engine::GameObject* object = nullptr;
  std::vector<std::string> voices;
  std::vector<std::string> models;
  int modelSpawns = 0;
  std::vector<std::string> clips;
  std::vector<EPose> poses;
  std::map<int32_t, engine::GameObject*> attachments;
};

// The battle's presentation as the scripted buffs see it: what is shown, blocked and enabled.
class RecordingPresentation : public IB_ModePresentation {
 public:
  // Keeps the order of the show, block and battle input calls, while the flags below hold just the
  // latest state.
  std::vector<std::string> calls;
  bool shown = true;
  bool blocked = false;
  bool battleInput = true;
  bool viewControl = true;

  void ShowAllUI(bool show) override {
    shown = show;
    calls.push_back(show ? "show" : "hide");
  }
  void BlockAllScreenInput(bool block) override {
    blocked = block;
    calls.push_back(block ? "block" : "unblock");
  }
  // Sets the flag alone and adds nothing to calls, so an expected call list must not include it.
  void ViewControlEnabled(bool enabled) override { viewControl = enabled; }
  void BattleInputEnabled(bool enabled) override {
    battleInput = enabled;
    calls.push_back(enabled ? "input on" : "input off");
  }
  void RegisterOverlayItem(engine::GameObject*) override {}
  void UnregisterOverlayItem(engine::GameObject*) override {}
  void ShowUnitLook(const std::shared_ptr<CB_UnitObject>&, const std::string& unitAssetId) override {
    looks.push_back(unitAssetId);
  }
  void ShowDialog(const std::string& iconId, const std::string& line) override { dialogs.push_back(iconId + ":" + line); }
  void ShowUnitText(int32_t unitId, const std::string& text, float time) override {
    // The time is cut to whole seconds: unit 7, text "Hi" and 2.9 give "7:Hi:2".
    unitTexts.push_back(std::to_string(unitId) + ":" + text + ":" + std::to_string(static_cast<int>(time)));
  }
  // Ids count up from 1 and are not reset by hiding, so the banner shown after banner 1 was hidden
  // gets id 2.
  int32_t ShowActionNotification(const ActionBanner& banner) override {
    banners.push_back(banner);
    bannerShown = true;
    return ++bannerId;
  }
  // Gives -1 while no banner is up, which lets a caller find out whether the id it was given is
  // still the one on screen.
  int32_t ActionNotificationShowId() const override { return bannerShown ? bannerId : -1; }
  void HideActionNotification() override {
    bannerShown = false;
    // Counts each request, even when no banner was up.
    ++hides;
  }
  void AddAreaPreviewer(IAreaPreviewer* previewer) override { previewers.push_back(previewer); }
  void RemoveAreaPreviewer(IAreaPreviewer* previewer) override {
    // Drops all entries of this pointer at once, so a previewer added twice is gone after one
    // removal. The list does not own the previewers.
    std::erase(previewers, previewer);
  }

  std::vector<std::string> looks;
  std::vector<std::string> dialogs;
  std::vector<std::string> unitTexts;
  std::vector<ActionBanner> banners;
  int32_t bannerId = 0;
  bool bannerShown = false;
  int hides = 0;
  std::vector<IAreaPreviewer*> previewers;
};

// Holds the temporary directory, the presentation and the views as members, so they last exactly
// as long as one test.
class Fixture : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    engine::Resources::SetRoot(dir.path());
    // Buffs start coroutines through the single instance, so one is created only where none exists
    // yet.
    if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
    IB_ModePresentation::Install(&ui);
  }
  void TearDown() override {
    CLocalizationManager::RefreshCache(nullptr);
    // The installed pointer refers to a member of this fixture and must be cleared before the
    // fixture is destroyed, or it would dangle.
    IB_ModePresentation::Install(nullptr);
    BattleFixture::TearDown();
    engine::Resources::SetRoot("");
  }

  // A sound board asset: (voice id, clip name, length) per entry.
  struct Clip {
    std::string id;
    std::string clip;
    float length = 1.0f;
  };
  // Builds the entry list as indented text and stores it as the "entries" part of an asset named
  // after the board. Ids and clip names go in unescaped, so they must be plain words. Call it
  // before anything loads the board.
  void WriteBoard(const std::string& assetId, const std::vector<Clip>& clips) {
    std::string text = "Entries:\n";
    for (const auto& c : clips)
      text += "  - Id: " + c.id + "\n    Clip: " + c.clip + "\n    Length: " + std::to_string(c.length) + "\n";
    engine::DataAsset board{assetId, {}};
    board.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"entries", text}));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the method returns.
    std::ofstream(std::filesystem::path(dir.path()) / (assetId + ".asset"), std::ios::binary)
        << engine::Resources::Encode(board);
  }

  // Texts of the language the test plays in: (id path, text) each.
  void WriteTexts(const std::vector<std::pair<std::vector<std::string>, std::string>>& texts) {
    using R = CLocalizationPackageRecord;
    CLocalizationPackage package;
    package.Language = "en";
    for (const auto& [path, text] : texts) {
      R leaf{ELocalizationRecordType::VALUE, path.back(), text, {}, {}};
      // Wraps the leaf in directories from the inside out: for the path a, b, c the leaf is c,
      // then b wraps it, then a. A path of one element stays a bare leaf, and an empty path is not
      // allowed because its last element is read above.
      for (size_t i = path.size() - 1; i-- > 0;) leaf = R{ELocalizationRecordType::DIRECTORY, path[i], std::nullopt, {leaf}, {}};
      package.Records.push_back(leaf);
    }
    CLocalizationPackageList list;
    list.packageList.push_back(package);
    engine::DataAsset table{"_db_localization", {}};
    table.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"l0", WriteProto(list, "l0")}));
    std::ofstream(std::filesystem::path(dir.path()) / "_db_localization.asset", std::ios::binary)
        << engine::Resources::Encode(table);
    auto localization = CB_Database_Localization::Get();
    // The order matters: the table file has to be written before it is loaded, and loaded before
    // the cache is rebuilt from it.
    localization->LoadPackages();
    CLocalizationManager::RefreshCache(localization);
    CPlayerSetting::Language("en");
  }

  // A unit of the team with a recording view and a unit asset naming the sound board.
  CB_UnitObject::UnitPtr Speaker(EB_Team team, const std::string& boardId = "voice_Test") {
    auto record = unittest::Record(1000);
    record->unitAsset = std::make_shared<CB_UnitAsset>();
    record->unitAsset->SoundBoardId = boardId;
    auto unit = Spawn(team, 1000, record);
    auto view = std::make_shared<RecordingView>();
    view->object = engine::GameObject::Create("_fi_FieldUnitRoot");
    // The manager and the views list share ownership, so the recordings can still be read if the
    // manager drops the view.
    manager->m_unitView[unit->m_id] = view;
    views.push_back(view);
    return unit;
  }
  // Only for units made by Speaker: the cast is unchecked and the view is dereferenced without a
  // null test.
  RecordingView& ViewOf(const CB_UnitObject::UnitPtr& unit) {
    return static_cast<RecordingView&>(*manager->UnitView(unit->m_id));
  }

  engine::TempDir dir;
  RecordingPresentation ui;
  std::vector<std::shared_ptr<RecordingView>> views;
};

}  // namespace presentationtest
