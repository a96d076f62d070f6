/*
 * Drives the unit presentation through simulated time and taps, checking what it shows, sounds and
 * waits for. A test makes a unit owned, calls PlayNow, then alternates RunUntil, which returns the
 * seconds it took or a negative value when it gives up, with TapScreen once WaitingForTap holds.
 * The end of a run is seen through handlers on OnFinish. Ownership has to come before PlayNow,
 * because a unit not owned is refused. Where cases loop over the fixture's controller m, they play
 * one after another on it, so leftovers of one run can spoil the next.
 */
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/presentations/NewUnitTestSupport.h"

namespace announcetest {

namespace {

// Follows each case from PlayNow to OnFinish, tapping the moment a wait begins, so the measured
// times are the presentation's own and hold no player delay.
TEST_F(NewUnitFixture, TimingAndTapsFollowNewnessModeAndRankRaise) {
  struct Case {
    const char* name;
    const char* unit;
    int32_t from, to;
    Master::Mode mode;
    float firstTapAfterShown;  // from the content showing to the first tap wait
    // In these cases a run with the ribbon takes three taps, one without it two.
    int taps;
    bool anticipation, ribbon, rankUpSound, canUpgrade;
    const char* rockAtEnd;
    float finalWait;  // after the second-to-last tap, before the last one counts
    float fadeout;
  };
  // The first waits add up to 2.35, 0.85, 2.85 and 2.85 seconds; rarity 4 ends its sum with 1.0
  // where rarity 3 has 0.5. Only 2 to 3 is a real raise, so it alone expects the rank-up sound and
  // canUpgrade, while 3 to 3 keeps the numeral III and expects neither.
  const Case cases[] = {
      {"rarity 3 new, regular", "_Unit_Eryk", 0, 0, Master::Mode::Regular, 0.6f + 1.0f + 0.25f + 0.5f, 3, true, true,
       false, false, "", 1.0f, 0.5f},
      {"rarity 3 not new, lottery", "_Unit_Eryk", 1, 1, Master::Mode::Lottery, 0.25f + 0.6f, 2, false, false, false,
       false, "I", 0.0f, 0.2f},
      {"rarity 4 raise 2 to 3, regular", "_Unit_Bram", 2, 3, Master::Mode::Regular, 0.6f + 1.0f + 0.25f + 1.0f, 3,
       true, true, true, true, "III", 1.0f, 0.5f},
      {"rarity 4 rank 3 to 3, regular", "_Unit_Bram", 3, 3, Master::Mode::Regular, 0.6f + 1.0f + 0.25f + 1.0f, 3,
       true, true, false, false, "III", 0.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnUnit(c.unit);
    int finished = 0;
    const int handler = m->OnFinish.Add([&] { ++finished; });
    // The list of played effects keeps growing across the cases, so sounds are counted from this
    // index on; otherwise the first case's anticipation would count for the second, which expects
    // none.
    const size_t effectsBefore = CGlobalManager::AudioManager()->PlayedEffects().size();
    m->PlayNow(c.unit, c.from, c.to, c.mode);
    // Timing starts once the content shows, which keeps whatever happens before that out of the
    // first wait.
    ASSERT_GE(RunUntil([&] { return m->allRoot->activeSelf(); }), 0.0f);
    const float first = RunUntil([&] { return WaitingForTap(); });
    EXPECT_NEAR(first, c.firstTapAfterShown, 0.11f);
    // The ribbon alone is not enough for the notice: the 2 to 3 raise plays a ribbon but must not
    // announce a new unit.
    EXPECT_EQ(m->ribbonPlayer->newUnitNoticeGO->activeSelf(), c.ribbon && c.from == 0 && c.to == 0);
    const bool isNew = c.from == 0 && c.to == 0;
    EXPECT_EQ(m->newCharGetPathRoot->activeSelf(), isNew);
    EXPECT_EQ(m->upgradePathRoot->activeSelf(), !isNew);
    if (!isNew) {
      EXPECT_EQ(m->canUpgradeText->enabled(), c.canUpgrade);
      EXPECT_EQ(m->cannotUpgradeText->enabled(), !c.canUpgrade);
    }

    // Taps as soon as each wait begins; the wait before the last tap is the final wait, counted
    // from the start of the tap wait before it.
    int taps = 0;
    float lastWait = 0.0f;
    // The first tap wait was already reached above, so the first pass taps without running time
    // again.
    for (bool first_ = true; finished == 0 && taps < c.taps; first_ = false) {
      const float waited = first_ ? 0.0f : RunUntil([&] { return WaitingForTap() || finished > 0; }, 10.0f);
      ASSERT_GE(waited, 0.0f);
      if (finished > 0) break;
      lastWait = waited;
      // Checked just before the last tap, so the numeral must have changed and the rank-up sound
      // started by then, not during the fade-out.
      if (taps == c.taps - 1) {
        EXPECT_EQ(m->rockText->text(), c.rockAtEnd);
        EXPECT_EQ(PlayedSince(m->sfxOnRankUp, effectsBefore), c.rankUpSound);
      }
      TapScreen();
      ++taps;
    }
    // One step is taken off the expected wait, and the floor of 0 keeps cases with no final wait
    // from expecting a negative time.
    EXPECT_NEAR(lastWait, std::max(c.finalWait - kDt, 0.0f), 0.11f);
    // No further tap is waited for: the content fades out and the run ends.
    float fade = 0.0f;
    // An unexpected extra tap wait also ends this loop, leaving finished at 0 so that the checks
    // below fail; the 5 second cap does the same for a run that never ends.
    while (finished == 0 && fade < 5.0f && !WaitingForTap()) {
      Step(kDt);
      fade += kDt;
    }
    EXPECT_EQ(taps, c.taps);
    EXPECT_NEAR(fade, c.fadeout, 0.11f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(m->isRunning);
    EXPECT_FALSE(m->allRoot->activeSelf());
    EXPECT_EQ(m->goToCleanUpList.size(), 0u) << "the stars are cleaned up";
    EXPECT_EQ(PlayedSince(m->sfxAudioClip, effectsBefore), c.anticipation);
    EXPECT_EQ(PlayedSince(starSfx, effectsBefore), isNew) << "stars sound only for a new unit";
    // The handler refers to this pass's own counter, so it must go before the next case plays on
    // the same controller.
    m->OnFinish.Remove(handler);
  }
}

// Checks the settled result panel: star layout, lit stars, name, flare and the share button.
TEST_F(NewUnitFixture, ResultStarsStandInEachRowAndLightUpToTheUnitsStars) {
  OwnUnit("_Unit_Eryk");
  m->PlayNow("_Unit_Eryk", 0, 0, Master::Mode::Lottery);
  ASSERT_GE(RunUntil([&] { return WaitingForTap(); }), 0.0f);  // the ribbon's tap
  TapScreen();
  ASSERT_GE(RunUntil([&] { return WaitingForTap(); }), 0.0f);
  Run(1.5f);
  for (const auto& row : m->starPrefabSpawnRoot) {
    ASSERT_EQ(row->childCount(), 5);
    std::vector<float> xs;
    for (int i = 0; i < row->childCount(); ++i) xs.push_back(row->GetChild(i)->localPosition().x);
    // Sorted because only the set of positions matters, not the order of the children: five stars
    // 100 apart, centred on 0.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{-200.0f, -100.0f, 0.0f, 100.0f, 200.0f}));
  }
  // A rarity 3 unit starts with one star: one lit in each row.
  EXPECT_EQ(StarsLit(), 2u);
  EXPECT_EQ(m->charNameText[0]->text(), CDatabase::Unit().GetData("_Unit_Eryk")->m_name());
  EXPECT_TRUE(m->threeStarRotateBGFlare->activeSelf());
  EXPECT_FALSE(m->fourStarRotateBGFlare->activeSelf());
  EXPECT_EQ(m->burstPS->PlayCount(), 1);
  EXPECT_TRUE(m->shareButton->gameObject()->activeSelf());
}

// Checks that the frame keeps a height of 1080 and widens with the screen, but never drops below
// the 16:9 width.
TEST_F(NewUnitFixture, TheFrameFitsTheScreen) {
  struct Case {
    int32_t w, h;
    float frameWidth, infoX;
  };
  // 1024x768 has an aspect of 1.33, which is raised to 1.78, giving 1080 * 1.78 = 1920; 2160x1080
  // has 2.0 and gives 2160. The info row sits 111.11 further left at 16:9 or narrower and
  // unshifted from 2:1 up.
  const Case cases[] = {{1920, 1080, 1920.0f, 40.0f - 111.1111f}, {1024, 768, 1920.0f, 40.0f - 111.1111f},
                        {2160, 1080, 2160.0f, 40.0f}, {2560, 1080, 2560.0f, 40.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    engine::Screen::SetResolution(c.w, c.h);
    engine::GameObject* r = engine::GameObject::CreateUI("Fit", canvas->transform());
    // Kept inactive until Build has set the references, since the controller lays itself out when
    // it wakes.
    r->SetActive(false);
    Master* fit = r->AddComponent<Master>();
    Build(r, fit);
    r->SetActive(true);
    EXPECT_NEAR(fit->frameWidthControl->sizeDelta().x, c.frameWidth, 0.01f);
    EXPECT_FLOAT_EQ(fit->frameWidthControl->sizeDelta().y, 1080.0f);
    EXPECT_NEAR(fit->GameInfoPosControl->anchoredPosition().x, c.infoX, 0.01f);
    EXPECT_FLOAT_EQ(fit->GameInfoPosControl->anchoredPosition().y, -20.0f);
    engine::Object::Destroy(r);
  }
}

TEST_F(NewUnitFixture, APlayThatCannotBeShownEndsAtOnceAndTheNextPlays) {
  // A copy of the row, so lowering the rarity leaves the cached rarity 3 unit intact for the last
  // play of this test.
  auto low = std::make_shared<CB_Database_UnitData>(*CDatabase::Unit().GetData("_Unit_Eryk"));
  low->m_id = "_Unit_Low";
  low->m_rarity = 2;
  CDatabase::Unit().Cache["_Unit_Low"] = low;
  OwnUnit("_Unit_Low");
  OwnUnit("_Unit_Eryk");
  struct Case {
    const char* name;
    const char* unit;
    const char* error;
  };
  // The unit without a row is not owned either, so it meets the same refusal as the first case;
  // the rarity 2 unit is owned and gets as far as the rarity check.
  const Case cases[] = {
      {"not owned", "_Unit_Bram", "playerUnitData is null in build! charIDCache = _Unit_Bram"},
      {"no row", "_Unit_Nobody", "playerUnitData is null in build! charIDCache = _Unit_Nobody"},
      {"rarity 2", "_Unit_Low", "of rarity 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture capture;
    int finished = 0;
    const int handler = m->OnFinish.Add([&] { ++finished; });
    m->PlayNow(c.unit, 0, 0, Master::Mode::Regular);
    ASSERT_GE(RunUntil([&] { return finished > 0; }, 1.0f), 0.0f);
    EXPECT_EQ(capture.Count(engine::LogType::Error, c.error), 1u);
    EXPECT_FALSE(m->isRunning);
    EXPECT_FALSE(m->allRoot->activeSelf());
    // A blocker left on after a refused play would keep the real UI from receiving clicks.
    EXPECT_FALSE(m->blockClickToRealUI->activeSelf());
    m->OnFinish.Remove(handler);
  }
  // A refused run leaves nothing behind: the next unit plays.
  m->PlayNow("_Unit_Eryk", 0, 0, Master::Mode::Lottery);
  EXPECT_GE(RunUntil([&] { return WaitingForTap(); }), 0.0f);
}

TEST_F(NewUnitFixture, UnitsAskedForDuringARunFollowInOrderEachWithItsFinish) {
  OwnUnit("_Unit_Eryk");
  OwnUnit("_Unit_Bram");
  std::vector<std::string> ended;
  // Reads charIDCache inside the handler, so OnFinish must be raised before the next queued run
  // replaces it.
  m->OnFinish.Add([&] { ended.push_back(m->charIDCache); });
  m->PlayNow("_Unit_Eryk", 1, 1, Master::Mode::Lottery);
  m->PlayNow("_Unit_Bram", 1, 1, Master::Mode::Lottery);
  m->PlayNow("_Unit_Missing", 0, 0, Master::Mode::Lottery);
  // The first play starts at once and is not counted; the other two wait.
  EXPECT_EQ(m->QueuedRuns(), 2u);
  // The tap limit turns a run that never finishes into a failed comparison instead of an endless
  // loop.
  for (int taps = 0; taps < 10 && ended.size() < 3; ++taps) {
    if (RunUntil([&] { return WaitingForTap() || ended.size() == 3; }, 10.0f) < 0.0f) break;
    if (ended.size() == 3) break;
    TapScreen();
  }
  RunUntil([&] { return ended.size() == 3; }, 5.0f);
  EXPECT_EQ(ended, (std::vector<std::string>{"_Unit_Eryk", "_Unit_Bram", "_Unit_Missing"}));
  EXPECT_FALSE(m->isRunning);
}

TEST_F(NewUnitFixture, ResetStopsTheRunAndWhatWaitsWithoutAFinish) {
  OwnUnit("_Unit_Eryk");
  int finished = 0;
  m->OnFinish.Add([&] { ++finished; });
  m->PlayNow("_Unit_Eryk", 0, 0, Master::Mode::Regular);
  // The same unit asked for twice, so that the reset has a queued run to drop as well.
  m->PlayNow("_Unit_Eryk", 0, 0, Master::Mode::Regular);
  ASSERT_GE(RunUntil([&] { return WaitingForTap(); }), 0.0f);
  m->ResetRuning();
  // Time for a surviving run to show itself by starting again or raising OnFinish.
  Run(3.0f);
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(m->isRunning);
  EXPECT_EQ(m->QueuedRuns(), 0u);
  EXPECT_FALSE(m->allRoot->activeSelf());
  EXPECT_FALSE(m->ribbonPlayer->R3_Ribbon->activeSelf());
  EXPECT_EQ(m->goToCleanUpList.size(), 0u);
}

// Ranks 0 and 0 must pick the Char Get entry, whose clip eryk_hello also names the subtitle key,
// giving "At your side."; the Level Up entry and its text are there to be passed over.
TEST_F(NewUnitFixture, TheUnitSpeaksItsLineFromItsSoundBoard) {
  engine::DataAsset board{"voice_Unit_Eryk", {}};
  board.parts.push_back(std::make_shared<engine::TextAsset>(
      engine::TextAsset{"entries", "Entries:\n  - Id: Char Get\n    Clip: eryk_hello\n    Length: 2.5\n"
                                   "  - Id: Level Up\n    Clip: eryk_stronger\n    Length: 1.5\n"}));
  WriteAsset(board);
  WriteTexts(CLocalizationManager::DefaultLanguage, {{"Unit._Unit_Eryk.Name", "Eryk"},
                    {"Unit._Unit_Eryk.Subtitles.eryk_hello", "At your side."},
                    {"Unit._Unit_Eryk.LevelUpDialog", "Stronger now."}});
  OwnUnit("_Unit_Eryk");
  m->PlayNow("_Unit_Eryk", 0, 0, Master::Mode::Lottery);
  ASSERT_GE(RunUntil([&] { return WaitingForTap(); }), 0.0f);
  Run(0.3f);
  CAudioManager* audio = CGlobalManager::AudioManager();
  ASSERT_NE(audio->audioSource_Voice.LastOneShot(), nullptr);
  EXPECT_EQ(audio->audioSource_Voice.LastOneShot()->name, "eryk_hello");
  EXPECT_TRUE(audio->audioSource_Voice.isPlaying());
  EXPECT_TRUE(m->dialogGO->gameObject()->activeSelf());
  EXPECT_EQ(m->dialogGO->Name->text(), "Eryk");
  // The message is compared only after a further 3 seconds, while the name is expected right away.
  Run(3.0f);
  EXPECT_EQ(m->dialogGO->Message->text(), "At your side.");
  m->ResetRuning();
  EXPECT_FALSE(audio->audioSource_Voice.isPlaying()) << "the clean-up cuts the voice";
}

TEST_F(NewUnitFixture, TheTopRarityPlaysItsCutInFirstAndThePictureSlidesBackOnTheStamp) {
  engine::DataAsset data{QvGetCharPrefab_SSRRendererPerCharDataSO::AssetId("_Unit_Aria"), {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(
      engine::TextAsset{"cutin", "charPosFrom: [-300, 10, 0]\ncharPosTo: [300, 10, 0]\nBGMulColor: [0.1, 0.2, 0.3, 1]\n"}));
  WriteAsset(data);
  // Drops cached resources so that the cut-in data just written is what gets loaded.
  engine::Resources::ClearCache();
  engine::GameObject* cutinGo = Child("Cutin", m->allRoot.Get());
  cutinGo->SetActive(false);  // filled before it wakes, as in the template
  auto* cutin = cutinGo->AddComponent<QvGetCharPrefab_SSRCutinRenderer>();
  engine::GameObject* timelineGo = Child("Timeline", cutinGo);
  auto* timeline = timelineGo->AddComponent<engine::PlayableDirector>();
  timeline->hasTimeline = true;
  timeline->duration = 2.0;
  cutin->timelineRoot = timeline;
  cutin->charRenderer = ImageChild("CutinChar", cutinGo);
  cutin->BGImage = ImageChild("CutinBG", cutinGo);
  cutin->dialogText = TextChild("CutinLine", cutinGo);
  m->extraSSRCutinAnimPlayer = cutin;
  NoHits(cutinGo);
  // Its parent allRoot is still hidden, so the cut-in does not wake until the run shows the
  // content.
  cutinGo->SetActive(true);

  OwnUnit("_Unit_Aria");
  int finished = 0;
  m->OnFinish.Add([&] { ++finished; });
  m->PlayNow("_Unit_Aria", 0, 0, Master::Mode::Regular);
  // The cut-in wakes with the content (its timeline hidden) and shows its timeline when it plays.
  ASSERT_GE(RunUntil([&] { return m->allRoot->activeSelf() && timelineGo->activeSelf(); }), 0.0f);
  // Both values come from the data written above: x of charPosFrom and the third component of
  // BGMulColor.
  EXPECT_FLOAT_EQ(cutin->charRenderer->transform()->localPosition().x, -300.0f);
  EXPECT_FLOAT_EQ(cutin->BGImage->color().b, 0.3f);
  EXPECT_FALSE(m->burstPS->PlayCount() > 0) << "the reveal waits for the cut-in";
  const float cutinTime = RunUntil([&] { return !timelineGo->activeSelf(); });
  EXPECT_NEAR(cutinTime, 2.0f, 0.11f);
  // The reveal follows one step after the timeline hides, not in the same one.
  Step(kDt);
  EXPECT_EQ(m->burstPS->PlayCount(), 1);
  // The picture starts 250 to the side and stays there until the ribbon's stamp.
  EXPECT_FLOAT_EQ(m->charAllRoot->anchoredPosition().x, 250.0f);
  EXPECT_TRUE(m->frameGO->activeSelf());
  EXPECT_TRUE(m->fiveStarRotateBGFlare->activeSelf());
  Run(0.5f);
  m->ribbonPlayer->PlayOnStampVFXR4();  // another rarity's clip does nothing
  EXPECT_FALSE(m->ribbonPlayer->onStampVFX->activeSelf());
  m->ribbonPlayer->PlayOnStampVFXR5();
  EXPECT_TRUE(m->ribbonPlayer->onStampVFX->activeSelf());
  EXPECT_FLOAT_EQ(m->ribbonPlayer->onStampVFX->transform()->localScale().x, 1.5f);
  // Long enough for the slide started by the stamp to bring the picture back to 0.
  Run(0.6f);
  EXPECT_NEAR(m->charAllRoot->anchoredPosition().x, 0.0f, 0.01f);

  // Through the taps; the fade-out of the top rarity lasts 0.8 s.
  for (int taps = 0; taps < 3; ++taps) {
    ASSERT_GE(RunUntil([&] { return WaitingForTap(); }), 0.0f);
    TapScreen();
  }
  EXPECT_NEAR(RunUntil([&] { return finished > 0; }, 3.0f), 0.8f, 0.11f);
}

}  // namespace
}  // namespace announcetest
