/*
 * Tests a battle unit's view from spawn to loss: which class a behaviour type gives, how model,
 * skin and HUD are set up, what a resumed battle keeps, how turn hooks hold and release the phase,
 * how selection and colour modes reach the model's graphics, and how voice lines sound and move
 * the mouth. The tests spawn units through the shared fixture, take the view with ViewOf, then
 * call it directly or let frames pass. The hook test also reads a trace fed by probed units, which
 * has to be cleared between cases.
 */
#include "battle/views/CB_UnitView.h"

#include <gtest/gtest.h>

#include "battle/core/CB_Manager_State.h"
#include "battle/buffs/presentation/CB_Buff_Voice.h"
#include "battle/hud/CBFI_HUD.h"
#include "data/CB_UnitAsset.h"
#include "assets/CAssetLoader.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/CB_UnitView_ActiveTurn.h"
#include "engine/audio/AudioClipSound.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/Qv_ConvertAudioClipToMouthAnimation.h"
#include "graphics/characters/QvCharFaceMouthData.h"
#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "graphics/characters/CB_UnitViewAsset.h"
#include "battle/views/CB_UnitView_Manual.h"
#include "battle/views/CB_UnitView_None.h"
#include "battle/views/ViewTestSupport.h"
#include "core/cson/CSON.h"
#include "engine/object/GameObject.h"
#include "graphics/characters/Qv_CharGraphicsController.h"
#include "services/audio/CAudioManager.h"

namespace viewtest {
namespace {

using EBehaviourType = IB_UnitView::EBehaviourType;
using EUnitPhase = IB_UnitView::EUnitPhase;

// Null records are skipped. Counting, rather than just finding, lets a test tell a buff attached
// once from one attached twice.
int CountBuffs(const CB_UnitObject::UnitPtr& unit, const std::string& className) {
  int count = 0;
  for (const auto& record : unit->m_buff)
    if (record && record->m_buffClassName == className) ++count;
  return count;
}

class UnitViewTest : public ViewFixture {};

// The sample's unit rows give their units a voice: a turn start speaks one of the unit's
// turn-start lines on its own voice source.
TEST_F(UnitViewTest, ASampleUnitSpeaksItsTurnStartLine) {
  auto unit = Spawn("A", EB_Team::Player1);
  ASSERT_TRUE(unit && ViewOf(unit) && ViewOf(unit)->hud());
  // The battle fixture reads no unit asset table: the unit's record names its board itself.
  if (unit->unitData && !unit->UnitAsset()) {
    auto asset = std::make_shared<CB_UnitAsset>();
    asset->SoundBoardId = "voice_Unit_Aria";
    unit->unitData->unitAsset = asset;
  }
  std::shared_ptr<CB_Buff_Voice> voice;
  // The class name match is what permits the static cast. With several matches the last would win,
  // but the count checked below has to be exactly one.
  for (const auto& record : unit->m_buff)
    if (record && record->m_buffClassName == CB_Buff_Voice::TYPE_NAME)
      voice = std::static_pointer_cast<CB_Buff_Voice>(record->m_buff());
  ASSERT_TRUE(voice) << "the unit row carries its voice buff";
  EXPECT_EQ(CountBuffs(unit, CB_Buff_Voice::TYPE_NAME), 1);
  Run(voice->OnSelfTurnStart());
  StepFrames(3);
  const engine::AudioSource& source = ViewOf(unit)->hud()->VoiceSource();
  ASSERT_TRUE(source.LastOneShot());
  // Searching backwards from position 0 is a prefix test: the result is 0 only if the name starts
  // with the text, so whichever turn line was picked passes.
  EXPECT_EQ(source.LastOneShot()->name.rfind("voice_unit_aria_turn", 0), 0u) << source.LastOneShot()->name;
}

TEST_F(UnitViewTest, AUnitsLinesGoOutOnItsOwnVoiceSourceOneAtATime) {
  auto unit = Spawn("A", EB_Team::Player1);
  ASSERT_TRUE(unit);
  CB_UnitView* view = ViewOf(unit);
  ASSERT_TRUE(view && view->hud());
  CAudioManager* audio = CGlobalManager::AudioManager();
  ASSERT_TRUE(audio);
  // The sample's own board of the unit's row: its death line and one of its hit lines, as the
  // view hands them to its field HUD.
  auto board = CAssetLoader::GetAsset<CB_UnitSoundboard>("voice_Unit_Aria");
  ASSERT_TRUE(board);
  const engine::AudioSource& source = view->hud()->VoiceSource();
  // Both counts are taken before the first line, so sounds played while spawning do not matter and
  // the checks below measure only what PlayVoice adds.
  const size_t before = source.OneShots().size();
  const size_t sharedBefore = audio->PlayedVoices().size();
  view->hud()->PlayVoice(std::const_pointer_cast<engine::AudioClip>(board->GetRandomClipById("Dead")));
  ASSERT_EQ(source.OneShots().size(), before + 1);
  ASSERT_TRUE(source.LastOneShot());
  EXPECT_EQ(source.LastOneShot()->name, "voice_unit_aria_dead");
  EXPECT_TRUE(source.isPlaying());
  ASSERT_TRUE(source.outputAudioMixerGroup);
  EXPECT_EQ(source.outputAudioMixerGroup->name(), CAudioManager::kVoiceGroup);
  EXPECT_EQ(audio->PlayedVoices().size(), sharedBefore) << "not the shared voice source, where lines overlap";
  // A random clip comes back here, so the check below compares only the start of the name, unlike
  // the exact name expected of the death line.
  view->hud()->PlayVoice(std::const_pointer_cast<engine::AudioClip>(board->GetRandomClipById("Hit")));
  ASSERT_EQ(source.OneShots().size(), before + 2);
  EXPECT_EQ(source.LastOneShot()->name.rfind("voice_unit_aria_hit", 0), 0u);
  // No clip, no line.
  view->hud()->PlayVoice(nullptr);
  EXPECT_EQ(source.OneShots().size(), before + 2);

  // A short line replaces a long one in progress: once the short one is over, nothing sounds.
  view->hud()->PlayVoice(std::make_shared<engine::AudioClip>(engine::AudioClip{"long", 4.0f}));
  view->hud()->PlayVoice(std::make_shared<engine::AudioClip>(engine::AudioClip{"short", 1.0f}));
  EXPECT_TRUE(source.isPlaying());
  // 1.5 s lies between the two lengths: the 1 s line is over, while the 4 s line would still sound
  // if it had gone on underneath.
  AdvanceRealtime(1.5);
  EXPECT_FALSE(source.isPlaying()) << "the long line was cut off by the short one";
  // Another unit's line is not cut by this one's.
  auto other = Spawn("B", EB_Team::Player1);
  ASSERT_TRUE(other && ViewOf(other) && ViewOf(other)->hud());
  view->hud()->PlayVoice(std::make_shared<engine::AudioClip>(engine::AudioClip{"mine", 4.0f}));
  ViewOf(other)->hud()->PlayVoice(std::make_shared<engine::AudioClip>(engine::AudioClip{"theirs", 4.0f}));
  EXPECT_TRUE(source.isPlaying());
  // Her first unit-detail line carries the sound file packed with the board.
  bool sounded = false;
  // The flag guards the loop itself: if no entry had this name, the checks inside would be skipped
  // and the test would pass without testing anything.
  for (const auto* entry : board->GetAllClipById("Unit Detail"))
    if (entry->clip->name == "voice_unit_aria_detail1") {
      auto sound = engine::SoundOf(*entry->clip);
      ASSERT_TRUE(sound);
      EXPECT_EQ(sound->frequency, 16000);
      EXPECT_NEAR(entry->clip->length, 2.4f, 0.01f);
      sounded = true;
    }
  EXPECT_TRUE(sounded);
}

TEST_F(UnitViewTest, TheSampleUnitsFaceAnimatesAndItsDetailLineMovesItsMouthWhileItSounds) {
  using Mouth = Qv_CharFaceAnimationController::MouthMode;
  auto unit = Spawn("A", EB_Team::Player1);
  ASSERT_TRUE(unit && ViewOf(unit) && ViewOf(unit)->reference());
  Qv_CharFaceAnimationController* face = ViewOf(unit)->reference()->faceController();
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(face->enabled()) << "the model's body draws with a face material";
  EXPECT_EQ(face->FullCloseEyeTex, "face_unit_aria_closeeye");
  EXPECT_EQ(face->originalFaceTex, "face_unit_aria_default");
  ASSERT_NE(face->eyeBlinkLoopPreset, nullptr);
  EXPECT_FLOAT_EQ(face->eyeBlinkLoopPreset->blinkDurationMax, 0.2f);

  Qv_ConvertAudioClipToMouthAnimation* lipSync = Qv_ConvertAudioClipToMouthAnimation::Instance();
  // The lip sync is a singleton, so one is created only if none exists yet.
  if (!lipSync) lipSync = engine::GameObject::Create("LipSync")->AddComponent<Qv_ConvertAudioClipToMouthAnimation>();
  auto board = CAssetLoader::GetAsset<CB_UnitSoundboard>("voice_Unit_Aria");
  ASSERT_TRUE(board && board->GetClipById("Unit Detail"));
  // She talks with the shapes her view asset names from the game's mouth list.
  if (!QvCharFaceMouthDataContainer::Instance())
    if (auto mouths = engine::Resources::Load<engine::ObjectTemplate>("CharFaceMouthData")) mouths->Instantiate();
  const CB_UnitViewAsset* viewAsset = ViewOf(unit)->reference()->UnitViewAsset.get();
  ASSERT_NE(viewAsset, nullptr);
  // The names are resolved only after the mouth list has been loaded above, because that list is
  // where the shapes come from.
  auto group = Qv_FaceAnimation_TalkingMouthGroupData::FromNames(viewAsset->talkingMouth.closedMouth,
                                                                 viewAsset->talkingMouth.openMouths);
  ASSERT_TRUE(group->closeMouth);
  ASSERT_EQ(group->allOpenMouths.size(), 3u);
  lipSync->StartPlayDummyCVToUpdateMouthAnimation(board->GetClipById("Unit Detail")->clip, face, group);
  ASSERT_NE(face->mouthDefines, nullptr);
  EXPECT_EQ(face->mouthDefines->allOpenMouths.size(), 3u) << "the face talks with her shapes";
  // The line's syllables move the mouth; after its 2.4 s (and the hold) the mouth rests. (The
  // shapes blend only in frames a camera draws the face; none draws it here.)
  int talking = 0;
  // The loop has to outlast the line and its hold, or the final check would meet a mouth still
  // talking. Asking for more than 30 talking frames, not an exact number, leaves room for pauses
  // between syllables.
  for (int i = 0; i < 200; ++i) {
    Step();
    if (face->currentMouthMode == Mouth::RandomLoop) ++talking;
  }
  EXPECT_GT(talking, 30);
  EXPECT_EQ(face->currentMouthMode, Mouth::None);
}

TEST_F(UnitViewTest, TheBehaviourTypeChoosesTheViewClassAndTheSavedTypeKeepsWhatWasGiven) {
  struct Case {
    int32_t type;
    const char* expected;
    EBehaviourType classType;
  };
  // Values without a view class of their own (2, 7, 99 and -1) fall back to the None view. Type 5
  // gives a view that reports AI_SMART, just as type 4 does. The text "other" means only that the
  // view is none of the three classes probed below.
  const Case cases[] = {{0, "None", EBehaviourType::NONE},          {1, "Manual", EBehaviourType::MANUAL},
                        {2, "None", EBehaviourType::NONE},          {6, "ActiveTurn", EBehaviourType::ACTIVE_TURN},
                        {7, "None", EBehaviourType::NONE},          {99, "None", EBehaviourType::NONE},
                        {-1, "None", EBehaviourType::NONE},         {4, "other", EBehaviourType::AI_SMART},
                        {3, "other", EBehaviourType::AI_SIMPLE}, {5, "other", EBehaviourType::AI_SMART}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto unit = Spawn("U" + std::to_string(index++), EB_Team::Enemy, static_cast<EBehaviourType>(c.type));
    ASSERT_TRUE(unit);
    CB_UnitView* view = ViewOf(unit);
    ASSERT_TRUE(view);
    const std::string kind = dynamic_cast<CB_UnitView_Manual*>(view)       ? "Manual"
                             : dynamic_cast<CB_UnitView_ActiveTurn*>(view) ? "ActiveTurn"
                             : dynamic_cast<CB_UnitView_None*>(view)       ? "None"
                                                                           : "other";
    EXPECT_EQ(kind, c.expected);
    EXPECT_EQ(view->BehaviourType(), c.classType);
    // The saved state keeps the number that was given, not the class chosen from it: type 99 gets
    // a None view reporting NONE, yet 99 is what is saved. The two checks therefore differ on
    // purpose for such values.
    EXPECT_EQ(manager->UnitView(unit->m_id)->GetCurrentState()._behaviourType, static_cast<EBehaviourType>(c.type));
  }
}

TEST_F(UnitViewTest, CreateNamesTheRootSetsUpTheHudAndSpawnsTheUnitsModel) {
  auto unit = Spawn("A", EB_Team::Player1, EBehaviourType::MANUAL);
  ASSERT_TRUE(unit);
  CB_UnitView* view = ViewOf(unit);
  ASSERT_TRUE(view);
  // The root's name is the unit's id, a space and the design id, so a unit with id 3 would be
  // named "3 _Unit_Aria".
  EXPECT_EQ(view->gameObject()->name(), std::to_string(unit->m_id) + " _Unit_Aria");
  ASSERT_TRUE(view->hud());
  EXPECT_EQ(view->hud()->view(), view);
  EXPECT_EQ(view->m_id, unit->m_id);
  EXPECT_EQ(view->UnitPhase(), EUnitPhase::NONE);
  EXPECT_EQ(view->transform()->position(), unit->m_position.ToVector3());
  EXPECT_EQ(unit->m_status->GetString("PrefabId", ""), unit->unitData->m_prefabId);
  // The model hangs under the field root and knows its view.
  CB_UnitViewRef* ref = view->reference();
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->transform()->parent(), view->transform());
  EXPECT_EQ(ref->unitView.Get(), view);
  EXPECT_TRUE(view->IsPlayerControlable());
  // This flag records that the unit buff has been attached. It lives in the view's saved
  // parameters, which is how a resumed battle can know not to attach it again.
  EXPECT_TRUE(view->param()->GetBoolean("_addedUnitBuff", false));
}

TEST_F(UnitViewTest, ASkinReplacesTheModelTemplateWhenTheCatalogueKnowsIt) {
  // The lookup is reached through a returned reference, so this assignment replaces it for the
  // spawns below. An empty optional means that the skin is unknown.
  CB_UnitView::SkinPrefabLookup() = [](const std::string& skin) -> std::optional<std::string> {
    if (skin == "_Skin_Known") return std::string("_prefab_Unit_Bram");
    return std::nullopt;
  };
  for (auto [skin, expected] : {std::pair{"_Skin_Known", "_prefab_Unit_Bram"}, std::pair{"_Skin_Unknown", ""}}) {
    SCOPED_TRACE(skin);
    // Spawned through the manager because the skin has to be among the spawn parameters before the
    // unit and its view are created.
    CB_Manager::SpawnUnitParameter sud;
    sud.unitId = "_Unit_Aria";
    sud.team = EB_Team::Enemy;
    sud.unitParam->SetString("SkinId", skin);
    auto unit = manager->TrueWorldData()->GetUnitObject(manager->SpawnUnit(sud, false));
    ASSERT_TRUE(unit);
    // An empty expectation stands for the unit's own template, which is read from its data after
    // the spawn: an unknown skin must leave that template in place.
    const std::string want = *expected ? expected : unit->unitData->m_prefabId;
    EXPECT_EQ(unit->m_status->GetString("PrefabId", ""), want);
  }
}

TEST_F(UnitViewTest, TheUnitBuffIsAttachedOnceAndAResumedBattleNeitherAddsItAgainNorCreatesTheUnitAgain) {
  auto unit = Spawn("A", EB_Team::Player1, EBehaviourType::MANUAL);
  ASSERT_TRUE(unit);
  // The sample's unit buff is the hit report every battle unit sends.
  EXPECT_EQ(CountBuffs(unit, "UnitBattleRecord"), 1);
  // A marker value, set before the state is taken: if the resume created the unit again, its hit
  // points would be set anew and the 7 would be lost.
  unit->m_hp = 7;

  auto state = manager->GetCurrentState();
  ASSERT_EQ(state->UnitView.size(), 1u);
  EXPECT_EQ(state->UnitView[0]._behaviourType, EBehaviourType::MANUAL);
  EXPECT_TRUE(state->UnitView[0]._param->GetBoolean("_addedUnitBuff", false));
  state->PostResumeState(*manager);

  // Fetched again after the resume, so that the checks concern the view the manager holds now and
  // not the one from before.
  CB_UnitView* resumed = ViewOf(unit);
  ASSERT_TRUE(resumed);
  EXPECT_TRUE(dynamic_cast<CB_UnitView_Manual*>(resumed));
  EXPECT_EQ(CountBuffs(unit, "UnitBattleRecord"), 1);
  // The unit was not created anew: its hit points stay as they were.
  EXPECT_EQ(unit->m_hp, 7);
  EXPECT_TRUE(resumed->param()->GetBoolean("_addedUnitBuff", false));
}

TEST_F(UnitViewTest, TheHooksOfADeadUnitEndAtOnceWithThePhaseBackAtNone) {
  using Hook = std::function<engine::IEnumerator(CB_UnitView&)>;
  // Each name doubles as the text expected in the trace after the unit's name: the "tick" hook of
  // the living unit has to leave exactly "L tick".
  const std::pair<const char*, Hook> hooks[] = {
      {"selfTurnStart", [](CB_UnitView& v) { return v._BaseSelfTurnStart(nullptr); }},
      {"selfTurnEnd", [](CB_UnitView& v) { return v._BaseSelfTurnEnd(nullptr); }},
      {"tick", [](CB_UnitView& v) { return v._BaseOnTick(); }},
      {"tickEnd", [](CB_UnitView& v) { return v._BaseOnTickEnd(); }},
      {"turn", [](CB_UnitView& v) { return v._Turn(nullptr); }},
  };
  auto living = Spawn("L", EB_Team::Player1, EBehaviourType::ACTIVE_TURN);
  auto dead = Spawn("D", EB_Team::Player1, EBehaviourType::ACTIVE_TURN);
  Probe(living);
  Probe(dead);
  Kill(dead);
  ASSERT_EQ(dead->GetStatusString("Health"), "Dead");
  // The living unit's turn ends only once it is no longer active.
  living->m_status->SetString("Active", "Inactive");
  // The status was written directly, so cached values must be dropped; otherwise the view could
  // still read the unit as active and its turn would not end.
  living->CleanAllCachedStatus();
  for (const auto& [name, hook] : hooks) {
    SCOPED_TRACE(name);
    Trace().clear();
    // The limit of 1 lets only a hook that ends at once pass. The living unit below runs with the
    // default limit, since its hooks may need longer.
    EXPECT_TRUE(Run(hook(*ViewOf(dead)), 1));
    EXPECT_EQ(ViewOf(dead)->UnitPhase(), EUnitPhase::NONE);
    EXPECT_TRUE(Trace().empty());
    EXPECT_TRUE(Run(hook(*ViewOf(living))));
    EXPECT_EQ(ViewOf(living)->UnitPhase(), EUnitPhase::NONE);
    // The turn hook is left out of the trace comparison; for it, only the ending and the phase are
    // checked.
    if (std::string(name) != "turn") EXPECT_EQ(Trace(), std::vector<std::string>{std::string("L ") + name});
  }
}

TEST_F(UnitViewTest, AHookHoldsItsPhaseWhileItRuns) {
  auto unit = Spawn("A", EB_Team::Player1, EBehaviourType::ACTIVE_TURN);
  CB_UnitView* view = ViewOf(unit);
  engine::IEnumerator turn = view->_Turn(nullptr);
  // True means the turn is suspended midway, which it is because the unit is active. Stepping by
  // hand is what allows the phase to be read between start and end.
  ASSERT_TRUE(turn.MoveNext());
  EXPECT_EQ(view->UnitPhase(), EUnitPhase::TURN);
  EXPECT_EQ(manager->UnitView(unit->m_id)->unitPhase(), EUnitPhase::TURN);
  unit->m_status->SetString("Active", "Inactive");
  unit->CleanAllCachedStatus();
  EXPECT_FALSE(turn.MoveNext());
  EXPECT_EQ(view->UnitPhase(), EUnitPhase::NONE);
}

TEST_F(UnitViewTest, AViewWhoseRootIsGoneDoesNothingThroughTheManagersHandle) {
  auto unit = Spawn("A", EB_Team::Player1, EBehaviourType::ACTIVE_TURN);
  auto handle = manager->UnitView(unit->m_id);
  engine::IEnumerator turn = handle->_Turn(nullptr);
  ASSERT_TRUE(turn.MoveNext());
  // The root goes at once, while the turn is still suspended, so the next MoveNext resumes a
  // routine whose view no longer exists. The handle was fetched earlier and outlives the view; it
  // has to end the open turn, report NONE and let a new hook finish immediately.
  engine::Object::DestroyImmediate(ViewOf(unit)->gameObject());
  EXPECT_FALSE(turn.MoveNext());
  EXPECT_EQ(handle->unitPhase(), EUnitPhase::NONE);
  EXPECT_FALSE(handle->_BaseOnTick().MoveNext());
}

// Gives each look test a spawned unit with its view and graphics controller. A fatal failure in
// SetUp keeps the test body from running, so the tests use both pointers without checking them.
// The pointers are borrowed from the spawned objects and hold only as long as the model is not
// replaced.
class UnitViewLookTest : public ViewFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because Spawn relies on the battle it prepares.
    ViewFixture::SetUp();
    unit = Spawn("A", EB_Team::Player1, EBehaviourType::MANUAL);
    ASSERT_TRUE(unit);
    view = ViewOf(unit);
    ASSERT_TRUE(view && view->reference());
    graphics = view->reference()->graphicController.Get();
    ASSERT_TRUE(graphics) << "the sample models carry a graphics controller";
  }
  CB_UnitObject::UnitPtr unit;
  CB_UnitView* view = nullptr;
  Qv_CharGraphicsController* graphics = nullptr;
};

TEST_F(UnitViewLookTest, SelectionModesSetTheOutlineOverlayAndTargets) {
  using M = CB_UnitView::ESelectionMode;
  struct Case {
    M mode;
    bool outline;
    engine::Color colour;
    float probe, speed;
    bool overlay;
  };
  const Case cases[] = {
      {M::Target, true, {1, 0, 0, 1}, 1.0f, 3.0f, true},
      {M::Highlight, true, {1, 0, 0, 1}, 0.0f, 6.0f, false},
      {M::CurrentTurn, true, {1, 1, 0.1f, 1}, 1.0f, 3.0f, false},
      {M::Selectable, false, {1, 1, 0.1f, 1}, 0.0f, 3.0f, false},  // colour mode is not Selectable
      {M::None, false, {1, 1, 0.1f, 1}, 0.0f, 6.0f, false},
  };
  // One view passes through the rows in order, so each row also shows that the previous mode is
  // undone: Highlight has to switch off the overlay that Target switched on.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    view->Select(c.mode);
    EXPECT_EQ(view->SelectionMode(), c.mode);
    EXPECT_EQ(graphics->shouldEnableSelectionOutline, c.outline);
    // Compared only while the outline is on, so the colours in the last two rows are not checked.
    if (c.outline) EXPECT_EQ(graphics->selectionOutlineColor, c.colour);
    EXPECT_FLOAT_EQ(view->charTargetIgnoreLightProbePercentage, c.probe);
    EXPECT_FLOAT_EQ(view->darkenSpeed, c.speed);
    EXPECT_EQ(graphics->shouldEnableColorLerp, c.overlay);
  }
  view->Select(M::CurrentTurn);
  EXPECT_FLOAT_EQ(graphics->selectionOutlineThickness, 0.85f);
  EXPECT_FALSE(view->reference()->selectionAnimaiotn);
}

TEST_F(UnitViewLookTest, SelectableColourGivesTheGreenOutlineOnlyWhenTheSelectionChanges) {
  using M = CB_UnitView::ESelectionMode;
  using C = CB_UnitView::EUnitColorMode;
  view->SetColor(C::Inactive);
  EXPECT_EQ(view->charTargetMulColor, (engine::Color{0.35f, 0.35f, 0.35f, 1.0f}));
  view->SetColor(C::Selectable);
  EXPECT_EQ(view->GetColorMode(), C::Selectable);
  // Setting the colour mode moves the selection mode along with it, although Select was not called
  // here.
  EXPECT_EQ(view->SelectionMode(), M::Selectable);
  EXPECT_TRUE(graphics->shouldEnableSelectionOutline);
  EXPECT_EQ(graphics->selectionOutlineColor, (engine::Color{0.1f, 0.8f, 0.1f, 1.0f}));
  EXPECT_FLOAT_EQ(graphics->selectionOutlineThickness, 1.0f);
  EXPECT_FLOAT_EQ(view->darkenSpeed, 3.0f);

  // Again Selectable: nothing changes, not even the speed.
  view->darkenSpeed = 9.0f;
  view->SetColor(C::Selectable);
  EXPECT_FLOAT_EQ(view->darkenSpeed, 9.0f);

  // From None with the selection already Selectable: only the colour targets change.
  view->SetColor(C::None);
  // Blue is a marker that no mode here sets: if it survives the next call, the outline was not
  // written again.
  graphics->selectionOutlineColor = {0, 0, 1, 1};
  view->SetColor(C::Selectable);
  // 6 is the speed left by the None colour mode. A full change to Selectable would have set 3, as
  // the first one above did.
  EXPECT_FLOAT_EQ(view->darkenSpeed, 6.0f);
  EXPECT_EQ(graphics->selectionOutlineColor, (engine::Color{0, 0, 1, 1}));
}

TEST_F(UnitViewLookTest, EachFrameTheModelBlendsTowardsItsTargets) {
  view->SetColor(CB_UnitView::EUnitColorMode::Inactive);
  // Starting from white gives the blend a known origin, whatever the model had before.
  graphics->colorMultiply = {1, 1, 1, 1};
  Step(0.1f);
  // factor clamp(0.1 * 3, 0, 1) = 0.3 of the way from 1 to 0.35
  EXPECT_TRUE(graphics->shouldEnableColorMul);
  // The expected value is 1 - 0.3 * 0.65 = 0.805.
  EXPECT_NEAR(graphics->colorMultiply.r, 1.0f - 0.3f * 0.65f, 1e-5f);
  // A long frame lands on the target, never past it.
  Step(2.0f);
  // 2 s at speed 3 gives a factor of 6, clamped to 1. Unclamped, the step from 0.805 would
  // overshoot to about -1.9.
  EXPECT_NEAR(graphics->colorMultiply.r, 0.35f, 1e-5f);
}

TEST_F(UnitViewTest, WithoutAModelTheLookDoesNothingAndTheBlendSaysSoOnce) {
  auto unit = Spawn("A", EB_Team::Player1, EBehaviourType::MANUAL);
  CB_UnitView* view = ViewOf(unit);
  // Spawning from a null template leaves the view without a model, the state the rest of this test
  // needs.
  view->SpawnUnitPrefab(nullptr);
  EXPECT_FALSE(view->reference());
  view->SetColor(CB_UnitView::EUnitColorMode::Inactive);
  view->Select(CB_UnitView::ESelectionMode::Target);
  // Both modes stay at None: without a model the calls are dropped entirely, not remembered for a
  // model spawned later.
  EXPECT_EQ(view->GetColorMode(), CB_UnitView::EUnitColorMode::None);
  EXPECT_EQ(view->SelectionMode(), CB_UnitView::ESelectionMode::None);
  engine::LogCapture logs;
  // Three frames run without a model but only one error may appear, so the view must remember that
  // it has already reported it.
  Step();
  Step();
  Step();
  EXPECT_EQ(logs.Count(engine::LogType::Error, "reference is null, abort update"), 1u);
}

TEST_F(UnitViewTest, AUnitFindsItsViewAndWhetherThePlayerSteersIt) {
  auto manual = Spawn("A", EB_Team::Player1, EBehaviourType::MANUAL);
  auto none = Spawn("B", EB_Team::Enemy, EBehaviourType::NONE);
  ASSERT_TRUE(manual && none);
  EXPECT_EQ(manual->UnitView(), manager->UnitView(manual->m_id));
  EXPECT_TRUE(manual->IsPlayerControlable());
  EXPECT_FALSE(none->IsPlayerControlable());
  // The view is kept once found; a unit of no battle has none.
  EXPECT_EQ(manual->UnitView(), manual->UnitView());
  // Built directly and not spawned, so it belongs to no battle. The question of who steers it must
  // then answer false instead of going through a null view.
  auto loose = std::make_shared<CB_UnitObject>();
  EXPECT_FALSE(loose->UnitView());
  EXPECT_FALSE(loose->IsPlayerControlable());
}

}  // namespace
}  // namespace viewtest
