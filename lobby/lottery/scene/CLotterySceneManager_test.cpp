#include "lobby/lottery/scene/CLotterySceneManager.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasLayout.h"
#include "lobby/shell/CLobbyLoginEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "data/CDatabase.h"
#include "engine/anim/Animation.h"
#include "engine/app/Resources.h"
#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "engine/assets/SceneAsset.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/loop/Time.h"
#include "lobby/lottery/scene/CLotteryScene_Unit_ItemList.h"
#include "lobby/lottery/scene/CLotteryScene_WeaponItem.h"
#include "ui/views/CItemView.h"
#include "engine/base/Debug.h"
#include "lobby/units/CL_UnitDetail.h"
#include "lobby/units/CL_UnitDetailBox.h"
#include "lobby/shell/CL_TopMenu.h"
#include "assets/CAssetLoader.h"
#include "battle/hud/CBUI_BattleScreenEffects.h"
#include "battle/units/CB_Weapon.h"
#include "engine/particles/ParticleSystem.h"
#include "services/audio/CAudioManager.h"
#include "data/CB_UnitAsset.h"
#include "data/CB_Database_UnitData.h"
#include "data/CLocalizationManager.h"
#include "lobby/weapons/CL_WeaponInventoryPage.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "graphics/vfx/QvUGUI_RotateFlareVfx.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "lobby/lottery/scene/QvCharacterLotteryAspectControl.h"
#include "lobby/lottery/scene/QvCharacterLotteryExtraSkipButtonPos.h"
#include "lobby/lottery/scene/QvCharacterLotteryMasterController.h"
#include "lobby/lottery/scene/QvCharacterLotteryTypingButton.h"
#include "lobby/lottery/scene/QvCharacterLotteryTypingButtonManager.h"
#include "lobby/lottery/scene/QvWeaponCreateAnimationPlayer.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/views/CB_WeaponView.h"
#include "engine/ui/Image.h"
#include "lobby/lottery/scene/QvWeaponLotteryGraphicsEffectController.h"
#include "lobby/lottery/scene/QvWeaponLotteryMasterController.h"
#include "lobby/lottery/scene/QvWeaponLotteryUser.h"
#include "lobby/lottery/CL_LotteryButton.h"
#include "assets/loading/CLoadHelper.h"
#include "lobby/lottery/scene/QvWeaponLottery_AllSpriteColorTint.h"
#include "lobby/lottery/scene/QvWeaponLottery_AspectControl.h"
#include "lobby/lottery/scene/QvWeaponLottery_ObjectShacker.h"
#include "lobby/lottery/scene/QvWeaponLottery_PsEmitrateOverSpeed.h"
#include "lobby/lottery/scene/QvWeaponLottery_RockOnCarController.h"
#include "lobby/lottery/scene/QvWeaponLottery_WheelRotator.h"
#include "engine/app/Screen.h"
#include "graphics/settings/QvScreenResolution.h"
#include "data/CB_ActionData.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "player/CGameProgressManager.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/PlayerStore.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/CL_GetNewUnitPage.h"
#include "ui/presentations/Qv_GetNewCharPrefabMasterController.h"
#include "services/device/CShareManager.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using LotteryWeaponRunner = CLotterySceneManager::WeaponLottery;

TEST(LotterySceneLayout, WeaponCardsSitInCentredRowsOfFiveUnderTheirTitle) {
  struct Case {
    int32_t n;
    std::vector<std::pair<float, float>> cards;
    float headerY;
  } cases[] = {
      {1, {{0, 0}}, 250},
      {10, {{-400, 140}, {-200, 140}, {0, 140}, {200, 140}, {400, 140}, {-400, -140}, {-200, -140}, {0, -140}, {200, -140}, {400, -140}}, 430},
      {7, {{-400, 140}, {-200, 140}, {0, 140}, {200, 140}, {400, 140}, {-100, -140}, {100, -140}}, 430},
      {5, {{-400, 0}, {-200, 0}, {0, 0}, {200, 0}, {400, 0}}, 250},
      {6, {{-400, 140}, {-200, 140}, {0, 140}, {200, 140}, {400, 140}, {0, -140}}, 430},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(static_cast<int32_t>(c.cards.size()), c.n);
    for (int32_t i = 0; i < c.n; ++i) {
      const engine::Vector3 p = LotteryWeaponRunner::CardPosition(i, c.n);
      EXPECT_FLOAT_EQ(p.x, c.cards[static_cast<size_t>(i)].first) << c.n << " card " << i;
      EXPECT_FLOAT_EQ(p.y, c.cards[static_cast<size_t>(i)].second) << c.n << " card " << i;
      EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    EXPECT_FLOAT_EQ(LotteryWeaponRunner::HeaderPosition(c.n).y, c.headerY) << c.n;
  }
}

TEST(LotterySceneLayout, UnitColumnsCloseUpAsTheyGrow) {
  struct Case {
    int32_t n;
    int32_t columns;
    float width, spacing;
  } cases[] = {
      {10, 5, 900, 0},  // five columns touch
      {4, 2, 405, 45},  // two columns 45 apart
      {2, 1, 180, 60},  // one column: no gap to add
      {1, 1, 180, 60},
      {9, 5, 900, 0},
      {0, 0, 0, 75},  // an empty result keeps a size of zero, never a negative one
  };
  for (const Case& c : cases) {
    const auto l = CLotteryScene_Unit_ItemList::ComputeLayout(c.n, engine::Vector2(180, 200), 2, 5, 15);
    EXPECT_EQ(l.columns, c.columns) << c.n;
    EXPECT_FLOAT_EQ(l.size.x, c.width) << c.n;
    EXPECT_FLOAT_EQ(l.size.y, 400) << c.n;
    EXPECT_FLOAT_EQ(l.spacing.x, c.spacing) << c.n;
    EXPECT_FLOAT_EQ(l.spacing.y, 0) << c.n;
  }
}

class LotterySceneTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    // The scenes run without bundles: a model asked of a bundle is missing at once rather than
    // waited for until the bundles' own bound gives up.
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    static int runs = 0;
    playerId_ = LogIn("LotterySceneTest_" + std::to_string(++runs));
    ASSERT_FALSE(playerId_.empty());
    Run(CGlobalManager::Instance()->LoadDatabase());
    CPlayerSetting::Language("en");
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  // Steps frames until the condition holds, tapping through the unit reveal as a player would
  // unless a test drives it itself.
  bool StepUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames && !done(); ++i) {
      if (tapThroughReveal_)
        if (auto* reveal = QvCharacterLotteryMasterController::Instance(); reveal && reveal->isWaitingForUserClick)
          reveal->fullScreenClickReceiver->CallOnPressed();
      if (tapThroughReveal_)
        if (auto* show = QvWeaponLotteryMasterController::Instance(); show && show->isWaitingForUserClick)
          show->fullScreenClickReceiver->CallOnPressed();
      // A weapon's card waits for a press once its own wait is over.
      bool pressed = false;
      if (tapThroughReveal_)
        if (auto* show = QvWeaponLotteryMasterController::Instance();
            show && show->weaponCreateAnimationPlayer && show->weaponCreateAnimationPlayer->IsWaitingForTap()) {
          engine::InputSystem::mouse().Press("leftButton");
          pressed = true;
        }
      // The new-unit presentation's steps are tapped through in every test.
      if (auto* shown = Qv_GetNewCharPrefabMasterController::Instance();
          shown && shown->isRunning && !shown->blockClickToRealUI->activeSelf())
        shown->clickableBGDarkenAsButton->CallOnPressed();
      Step();
      if (pressed) engine::InputSystem::mouse().Release("leftButton");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Builds the shipped scene as the controller's load would and returns its manager.
  CLotterySceneManager* BuildScene(const std::string& name) {
    const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/scenes_lottery/" + name + ".scene.yaml";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto asset = engine::SceneAsset::Parse(name, text.str(), file, error);
    EXPECT_TRUE(asset) << error;
    if (!asset) return nullptr;
    asset->Build();
    Step();
    engine::GameObject* root = engine::GameObject::Find("LotteryScene");
    return root ? root->GetComponent<CLotterySceneManager>() : nullptr;
  }
  static bool Shown(const engine::Ref<CUI_UGUIButton>& b) { return b && b->gameObject()->activeInHierarchy(); }
  static CUI_CostBox* OpenCostBox() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    auto* box = overlay ? dynamic_cast<CUI_CostBox*>(overlay->GetLastItem()) : nullptr;
    return box && !box->isDismissed() ? box : nullptr;
  }
  static CUI_MessageBox* OpenMessageBox() {
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    return boxes.empty() ? nullptr : boxes.back();
  }
  // Presses the box's button frame after frame (a press while the box opens is ignored) until it closes.
  bool Answer(CUI_CostBox* box, bool yes) {
    engine::Ref<CUI_CostBox> ref(box);
    return StepUntil([&] {
      if (!ref || ref->isDismissed()) return true;
      if (IUI_Button* b = yes ? ref->Yes.Get() : ref->No.Get()) b->SimulateClickOnce();
      return !ref || ref->isDismissed();
    });
  }
  int32_t Draws() {
    int32_t draws = 0;
    for (auto& r : srv_.Requests()) draws += r.path == "UserGacha/API_gacha";
    return draws;
  }
  static int32_t Tickets() {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_GachaTicketChar_001", CPlayerInfo::CInventory::EItemType::item,
                                                               CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
  void GiveTickets(int32_t n) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddItem(t, std::stoll(playerId_), "_Item_GachaTicketChar_001", "item", n);
    });
    auto fetch = CGlobalManager::GameServer()->User()->API_Fetch();
    Run(fetch->Request());
  }
  // A single unit draw of the pool paid with one ticket, as the lottery page hands it over.
  static void SingleUnitDraw() {
    auto& param = CGlobalManager::Lottery()->param;
    param.LotteryPoolId = "gpUnit";
    param.LotteryButtonData = {};
    param.LotteryButtonData.outcomeType = 0;
    param.LotteryButtonData.outcomeAmount = 1;
    param.LotteryButtonData.costItemId = "_Item_GachaTicketChar_001";
    param.LotteryButtonData.costAmount = 1;
    param.LotteryButtonData.canBuyPriceItem = true;
    param.Units = {{"_Unit_Aria", true, 0, 0, 0}};
  }
  std::string playerId_;
  bool tapThroughReveal_ = true;
};

using Reveal = QvCharacterLotteryMasterController;

TEST(LotterySceneLayout, TheRevealsSidesAndExtraSkipKeepToTheScreensEdges) {
  struct Case {
    float aspect, side, x, y;
  } cases[] = {
      {2.0f, 0.125f, 1030.0f, 300.0f},                     // wide: the corner moves out, y stays
      {16.0f / 9.0f, 0.0f, 910.0f, 300.0f},                // the design aspect
      {4.0f / 3.0f, 0.0f, 910.0f - 44.444443f, 667.7778f},  // narrower: in and down from the top
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(QvCharacterLotteryAspectControl::SideOffset(c.aspect, 1.0f), c.side, 1e-5f) << c.aspect;
    EXPECT_NEAR(QvCharacterLotteryAspectControl::SideOffset(c.aspect, 2.0f), 2.0f * c.side, 1e-5f) << c.aspect;
    const engine::Vector2 p = QvCharacterLotteryExtraSkipButtonPos::Fit(c.aspect, engine::Vector2(0.0f, 300.0f), 100.0f, 400.0f);
    EXPECT_NEAR(p.x, c.x, 1e-3f) << c.aspect;
    EXPECT_NEAR(p.y, c.y, 1e-3f) << c.aspect;
  }
}

TEST_F(LotterySceneTest, ASkipShowsTheFiveStarUnitsThenTheFourStarOnesFromTheSheetReached) {
  const std::vector<Reveal::SingleLotteryResultInfo> drawn = {
      {"_Unit_Eryk", 0, 1}, {"_Unit_Bram", 0, 0}, {"_Unit_Aria", 0, 0}, {"_Unit_Cael", 1, 2}, {"_Unit_Dara", 0, 0}, {"_Unit_Missing", 0, 0}};
  struct Case {
    int32_t from;
    std::vector<std::string> shown;
  } cases[] = {
      {0, {"_Unit_Aria", "_Unit_Dara", "_Unit_Bram", "_Unit_Cael"}},
      {3, {"_Unit_Dara", "_Unit_Cael"}},  // the sheets opened already are not shown again
      {6, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    for (const auto& info : Reveal::SkipTargets(drawn, c.from)) shown.push_back(info.unitID);
    EXPECT_EQ(shown, c.shown) << c.from;
  }
  // The extra skip waits longer behind a 5-star unit; rarities out of the machine's range count as the nearest.
  for (auto [rarity, delay] : {std::pair{3, 1.0f}, {4, 1.0f}, {5, 4.0f}, {2, 1.0f}, {6, 4.0f}})
    EXPECT_FLOAT_EQ(Reveal::ExtraSkipDelay(rarity), delay) << rarity;
  EXPECT_EQ(Reveal::RarityLevel(Reveal::UnitRarity("_Unit_Missing")), 0);
}

TEST_F(LotterySceneTest, TheMachineWaitsForTheLeverSlowsTimeForARareSheetAndOpensEverySheetBeforeTheResults) {
  tapThroughReveal_ = false;
  SingleUnitDraw();
  CGlobalManager::Lottery()->param.Units = {{"_Unit_Eryk", false, 1, 2, 0}, {"_Unit_Aria", true, 0, 0, 0}};
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene && scene->Character.Reveal);
  Reveal* reveal = scene->Character.Reveal.Get();
  ASSERT_TRUE(StepUntil([&] { return reveal->isWaitingForUserClick; }, 200));
  EXPECT_TRUE(reveal->ClickNoticeGO->activeSelf());
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(reveal->Ejected(), 0);  // nothing happens before the lever is pulled
  reveal->fullScreenClickReceiver->CallOnPressed();
  float lowest = 1.0f;
  bool typed = false, leverPulled = false;
  auto* keys = QvCharacterLotteryTypingButtonManager::Instance();
  ASSERT_TRUE(keys && !keys->allTypingButtons.empty());
  ASSERT_TRUE(reveal->pullLeverAnimator && reveal->machineStopParticle && reveal->ShockWaveCaller && reveal->ShockWaveCallerFlatten);
  ASSERT_TRUE(StepUntil([&] {
    lowest = std::min(lowest, engine::Time::timeScale());
    for (const auto& key : keys->allTypingButtons) typed = typed || key->typing;
    leverPulled = leverPulled || reveal->pullLeverAnimator->GetCurrentAnimatorStateInfo().IsName(Reveal::kPullLever);
    return reveal->Ejected() == 2;
  }, 300));
  EXPECT_FLOAT_EQ(lowest, 0.2f);  // the 5-star sheet
  EXPECT_TRUE(typed);  // the keys type while the sheets come out
  EXPECT_FALSE(keys->shouldType);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  // The lever was pulled; the typing has stopped; the machine puffed as it started and as it
  // stopped, and its return shook the screen once.
  EXPECT_TRUE(leverPulled);
  EXPECT_FALSE(reveal->audioSourcePlayer.isPlaying());
  EXPECT_EQ(reveal->machineStopParticle->PlayCount(), 2);
  EXPECT_EQ(reveal->ShockWaveCaller->Starts(), 1);
  // Only the rare sheet adds the flattened wave; both sheets shook the camera.
  EXPECT_EQ(reveal->ShockWaveCallerFlatten->Starts(), 1);
  EXPECT_EQ(reveal->PlayedSounds(),
            (std::vector<std::string>{reveal->sfxPullStick.id, reveal->sfxPaperOut.id, reveal->sfxPaperOut.id,
                                      reveal->sfxPaperOutExtra_5Star.id, reveal->sfx4StarExtra.id, reveal->sfxUnpullStick.id}));
  // Each sheet waits for its tap; the results come only after the last.
  for (int sheet = 0; sheet < 2; ++sheet) {
    ASSERT_TRUE(StepUntil([&] { return reveal->isWaitingForUserClick; }, 300)) << sheet;
    EXPECT_FALSE(scene->ResultsShown());
    reveal->fullScreenClickReceiver->CallOnPressed();
    Step();
  }
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 1500));
  EXPECT_EQ(reveal->currentCharPlayIndex, 2);
  // Each sheet read as it slid to the front, the rare one with its ring.
  ASSERT_GE(reveal->PlayedSounds().size(), 6u);
  const std::vector<std::string> opened(reveal->PlayedSounds().begin() + 6, reveal->PlayedSounds().end());
  EXPECT_EQ(opened, (std::vector<std::string>{reveal->sfxPaperRead.id, reveal->sfxPaperRead.id, reveal->sfxPaperOutExtra_5Star.id}));
  EXPECT_TRUE(reveal->tmpList.empty());
  EXPECT_FALSE(reveal->skipButton->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  // The machine and its sides are canvas pictures the blur does not reach: they leave with the
  // reveal, so no bare key or block stands behind the results and their buttons, and the next
  // reveal brings them back.
  for (const char* part : {"Machine", "Sides"}) {
    engine::Transform* t = reveal->transform()->Find(part);
    ASSERT_NE(t, nullptr) << part;
    EXPECT_FALSE(t->gameObject()->activeSelf()) << part;
  }
  reveal->SetUp();
  for (const char* part : {"Machine", "Sides"}) EXPECT_TRUE(reveal->transform()->Find(part)->gameObject()->activeSelf()) << part;
}

TEST(LotteryRevealCamera, TheRiseTurnsAndStretchesEvenlyBetweenItsEnds) {
  struct Case {
    engine::Vector3 a, b;
    float t;
    engine::Vector3 expected;
  } cases[] = {
      {{0, 0, -10}, {0, 1, -10}, 0.0f, {0, 0, -10}},
      {{0, 0, -10}, {0, 1, -10}, 1.0f, {0, 1, -10}},
      {{0, 0, 0}, {0, 1, 0}, 0.25f, {0, 0.25f, 0}},  // from the origin: a straight line
      {{2, 0, 0}, {0, 4, 0}, 0.5f, {2.1213205f, 2.1213205f, 0}},  // half the turn, half-way in length
      {{0, 3, 0}, {0, 6, 0}, 0.5f, {0, 4.5f, 0}},  // one direction: only the length changes
      {{0, 0, -10}, {0, 1, -10}, 1.5f, {0, 1, -10}},  // held at its end
  };
  for (const Case& c : cases) {
    const engine::Vector3 v = Reveal::Slerp(c.a, c.b, c.t);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.t;
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.t;
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f) << c.t;
  }
}

// Curves reaching 1 by half-way, so the rise's last frame (just short of 1) lands on its end.
engine::AnimationCurve EarlyCurve() { return engine::AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}}); }
// A curve that holds still until the last frames of the rise.
engine::AnimationCurve LateCurve() { return engine::AnimationCurve({{0.0f, 0.0f}, {0.9f, 0.0f}, {0.95f, 1.0f}, {1.0f, 1.0f}}); }

TEST_F(LotterySceneTest, TheMachinesCameraRisesAndClosesInAlongItsCurvesWhileTheSheetsComeOutAndGoesBackAfter) {
  tapThroughReveal_ = false;
  struct Case {
    const char* name;
    float up, sizeDiff;
    engine::AnimationCurve posCurve, sizeCurve;
    int maxBetweenFrames;  // frames the camera spends between its ends on the way up
  } cases[] = {
      {"shipped rise, early curves", 1.0f, -1.0f, EarlyCurve(), EarlyCurve(), 12},
      {"higher, wider", 2.5f, 0.75f, EarlyCurve(), EarlyCurve(), 12},
      {"late curves", 1.0f, -1.0f, LateCurve(), LateCurve(), 2},
  };
  for (const Case& c : cases) {
    SingleUnitDraw();
    CGlobalManager::Lottery()->param.Units = {{"_Unit_Eryk", false, 1, 2, 0}};
    CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
    ASSERT_TRUE(scene && scene->Character.Reveal) << c.name;
    Reveal* reveal = scene->Character.Reveal.Get();
    ASSERT_TRUE(reveal->mainCamera) << c.name;
    engine::Camera* cam = reveal->mainCamera.Get();
    reveal->cameraUpwardMovementWhenCVEjecting = c.up;
    reveal->CVEjectCameraSizeDiff = c.sizeDiff;
    reveal->CVEjectCameraPosTimeCurve = c.posCurve;
    reveal->CVEjectCameraSizeDiffTimeCurve = c.sizeCurve;
    ASSERT_TRUE(StepUntil([&] { return reveal->isWaitingForUserClick; }, 200)) << c.name;
    // The machine is seen from its rest: the camera at the origin, at size 6.5.
    EXPECT_FLOAT_EQ(cam->transform()->localPosition().y, 0.0f) << c.name;
    EXPECT_FLOAT_EQ(cam->transform()->localPosition().z, 0.0f) << c.name;
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 6.5f) << c.name;
    reveal->fullScreenClickReceiver->CallOnPressed();
    float yWhenSheetOut = -100.0f, sizeWhenSheetOut = -100.0f;
    int between = 0;
    ASSERT_TRUE(StepUntil([&] {
      const float y = cam->transform()->position().y;
      if (reveal->tmpList.empty() && y > 1e-4f && y < c.up - 1e-4f) ++between;
      if (!reveal->tmpList.empty() && yWhenSheetOut < -99.0f) {
        yWhenSheetOut = y;
        sizeWhenSheetOut = cam->orthographicSize();
      }
      return reveal->Ejected() == 1;
    }, 300)) << c.name;
    // The sheet comes out once the camera has risen and closed in.
    EXPECT_NEAR(yWhenSheetOut, c.up, 1e-4f) << c.name;
    EXPECT_NEAR(sizeWhenSheetOut, 6.5f + c.sizeDiff, 1e-4f) << c.name;
    EXPECT_LE(between, c.maxBetweenFrames) << c.name;
    EXPECT_GE(between, 1) << c.name;
    // The lever's return takes the camera back before the sheet opens.
    ASSERT_TRUE(StepUntil([&] { return reveal->isWaitingForUserClick; }, 300)) << c.name;
    EXPECT_NEAR(cam->transform()->position().y, 0.0f, 1e-4f) << c.name;
    EXPECT_NEAR(cam->orthographicSize(), 6.5f, 1e-4f) << c.name;
    tapThroughReveal_ = true;
    ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 1500)) << c.name;
    tapThroughReveal_ = false;
    engine::Object::DestroyImmediate(scene->gameObject());
    Step();
  }
}

TEST_F(LotterySceneTest, ASheetFollowsItsCurvesOutAndToTheFrontAndARareSheetsSlowMotionWearsOffByItsCurve) {
  tapThroughReveal_ = false;
  struct Case {
    const char* name;
    float eject, slide, slow;  // constant curves
    bool outAtEnd, slidAtStop;
    int minSlowFrames, maxSlowFrames;  // frames at the slowest time scale
  } cases[] = {
      {"all at their ends", 1.0f, 1.0f, 1.0f, true, true, 0, 2},
      {"all held at their starts", 0.0f, 0.0f, 0.0f, false, false, 100, 200},
  };
  for (const Case& c : cases) {
    SingleUnitDraw();
    CGlobalManager::Lottery()->param.Units = {{"_Unit_Aria", true, 0, 0, 0}};
    CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
    ASSERT_TRUE(scene && scene->Character.Reveal) << c.name;
    Reveal* reveal = scene->Character.Reveal.Get();
    reveal->CVEjectUpwardAnimation = engine::AnimationCurve::Constant(0.0f, 1.0f, c.eject);
    reveal->CVToClickMoveCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, c.slide);
    reveal->CVEjectHighRareTimeSlowTimeCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, c.slow);
    ASSERT_TRUE(StepUntil([&] { return reveal->isWaitingForUserClick; }, 200)) << c.name;
    reveal->fullScreenClickReceiver->CallOnPressed();
    const engine::Vector3 outEnd = reveal->CVEndPos->position(), outStart = reveal->CVStartPos->position();
    int slowFrames = 0, atEnd = 0, atStart = 0;
    ASSERT_TRUE(StepUntil([&] {
      if (engine::Time::timeScale() < 0.2f + 1e-6f) ++slowFrames;
      if (!reveal->tmpList.empty() && reveal->tmpList.back()) {
        const float y = reveal->tmpList.back()->transform()->position().y;
        atEnd += std::fabs(y - outEnd.y) < 1e-3f;
        atStart += std::fabs(y - outStart.y) < 1e-3f;
      }
      return reveal->Ejected() == 1;
    }, 600)) << c.name;
    EXPECT_GE(slowFrames, c.minSlowFrames) << c.name;
    EXPECT_LE(slowFrames, c.maxSlowFrames) << c.name;
    EXPECT_EQ(atEnd > 0, c.outAtEnd) << c.name;
    EXPECT_EQ(atStart > 0, !c.outAtEnd) << c.name;
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << c.name;
    // The sheet that opens stands where its slide's curve puts it when it asks for its tap.
    ASSERT_TRUE(StepUntil([&] { return reveal->isWaitingForUserClick; }, 300)) << c.name;
    ASSERT_FALSE(reveal->tmpList.empty());
    const float y = reveal->tmpList.back()->transform()->position().y;
    const float expected = (c.slidAtStop ? reveal->CVToClickStopPos : reveal->CVToClickStartPos)->position().y;
    EXPECT_NEAR(y, expected, 1e-3f) << c.name;
    tapThroughReveal_ = true;
    ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 1500)) << c.name;
    tapThroughReveal_ = false;
    engine::Object::DestroyImmediate(scene->gameObject());
    Step();
  }
}

TEST_F(LotterySceneTest, AUnitOpenedFromASheetIsSharedOnceAndTheScreenIsRestored) {
  // The new-unit page has played a unit before, so it listens to the same presentation too.
  Run(CL_GetNewUnitPage::CreateInstance());
  CL_GetNewUnitPage* page = CL_GetNewUnitPage::Instance();
  ASSERT_TRUE(page);
  bool played = false;
  page->Play("_Unit_Aria", [&] { played = true; });
  ASSERT_TRUE(StepUntil([&] { return played; }, 1500));

  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName("Kim");
  SingleUnitDraw();
  // A unit the player holds, raised a break rank by the draw.
  CGlobalManager::Lottery()->param.Units = {{"_Unit_Aria", false, 1, 2, 0}};
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  Qv_GetNewCharPrefabMasterController* shown = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    shown = Qv_GetNewCharPrefabMasterController::Instance();
    return shown && shown->isRunning && shown->shareButton && shown->shareButton->gameObject()->activeInHierarchy();
  }, 2000));
  EXPECT_EQ(shown->modeCache, Qv_GetNewCharPrefabMasterController::Mode::Lottery);
  CShareManager* share = CGlobalManager::Share();
  ASSERT_TRUE(share);
  const size_t before = share->Shared().size();
  shown->shareButton->onClick.Invoke();
  // Dressed for the picture.
  EXPECT_FALSE(shown->shareButton->gameObject()->activeSelf());
  EXPECT_TRUE(shown->gameLOGO->enabled());
  EXPECT_TRUE(shown->frameGO->activeSelf());
  EXPECT_FALSE(shown->dialogGO->gameObject()->activeSelf());
  // No taps while the picture is taken, and a few frames more for a second share to show itself.
  for (int i = 0; i < 300 && share->Shared().size() == before; ++i) Step();
  for (int i = 0; i < 30; ++i) Step();
  ASSERT_EQ(share->Shared().size(), before + 1) << "the scene and the page each shared the picture";
  EXPECT_EQ(share->Shared().back().Title, "A new companion");
  EXPECT_EQ(share->Shared().back().Description, "Aria of Kim reached break rank 2");
  EXPECT_EQ(share->Shared().back().Text, share->Shared().back().Description);
  // Restored once the picture was taken.
  EXPECT_TRUE(shown->shareButton->gameObject()->activeSelf());
  EXPECT_FALSE(shown->gameLOGO->enabled());
  EXPECT_FALSE(shown->frameGO->activeSelf());
  EXPECT_TRUE(shown->dialogGO->gameObject()->activeSelf());
  // The reveal still ends in the results.
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 3000));
}

TEST_F(LotterySceneTest, AnOwnedThreeStarSheetTappedWhileItSlidesInOpensWithoutItsOwnTap) {
  tapThroughReveal_ = false;
  SingleUnitDraw();
  // Owned 3-star units open at a tap during their slide; the new one waits for its own tap.
  CGlobalManager::Lottery()->param.Units = {{"_Unit_Eryk", false, 1, 2, 0}, {"_Unit_Fenn", false, 0, 1, 0}, {"_Unit_Hale", true, 0, 0, 0}};
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene && scene->Character.Reveal);
  Reveal* reveal = scene->Character.Reveal.Get();
  ASSERT_TRUE(StepUntil([&] { return reveal->isWaitingForUserClick; }, 200));
  reveal->fullScreenClickReceiver->CallOnPressed();
  ASSERT_TRUE(StepUntil([&] { return reveal->Ejected() == 3; }, 300));
  bool hinted = false;
  ASSERT_TRUE(StepUntil([&] {
    if (reveal->currentCharPlayIndex < 2) {
      hinted = hinted || reveal->clickCVNoticeGO->activeSelf();
      reveal->fullScreenClickReceiver->CallOnPressed();
    }
    return reveal->currentCharPlayIndex == 2;
  }, 1500));
  EXPECT_FALSE(hinted);
  // The new unit's sheet stops and asks for its tap.
  ASSERT_TRUE(StepUntil([&] { return reveal->isWaitingForUserClick; }, 300));
  EXPECT_TRUE(reveal->clickCVNoticeGO->activeSelf());
  EXPECT_FALSE(scene->ResultsShown());
}

TEST_F(LotterySceneTest, EveryWayOutOfTheRevealPutsTimeBackToNormal) {
  tapThroughReveal_ = false;
  enum class Way { Skip, ExtraSkip, SceneGone };
  for (Way way : {Way::Skip, Way::ExtraSkip, Way::SceneGone}) {
    SingleUnitDraw();
    CGlobalManager::Lottery()->param.Units = {{"_Unit_Aria", true, 0, 0, 0}, {"_Unit_Dara", true, 0, 0, 0}};
    CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
    ASSERT_TRUE(scene && scene->Character.Reveal);
    Reveal* reveal = scene->Character.Reveal.Get();
    ASSERT_TRUE(StepUntil([&] { return reveal->isWaitingForUserClick; }, 200));
    reveal->fullScreenClickReceiver->CallOnPressed();
    // In the middle of the first 5-star sheet's slow motion.
    ASSERT_TRUE(StepUntil([&] { return engine::Time::timeScale() < 0.5f; }, 30));
    engine::Ref<engine::GameObject> root(scene->gameObject());
    if (way == Way::Skip) reveal->skipButton->CallOnUp();
    if (way == Way::ExtraSkip) reveal->extraSkipButtonWhenPlayingGetCharAnimation->CallOnUp();
    if (way == Way::SceneGone) engine::Object::Destroy(scene->gameObject());
    Step();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << static_cast<int>(way);
    if (way != Way::SceneGone) {
      ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 1500)) << static_cast<int>(way);
      EXPECT_TRUE(reveal->tmpList.empty());
      EXPECT_FALSE(reveal->fullScreenClickReceiver->gameObject()->activeSelf());
    }
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << static_cast<int>(way);
    if (root) engine::Object::DestroyImmediate(root.Get());
    Step();
  }
}

// The extra skip shows a while after a new unit's page comes up (four seconds for a 5-star unit);
// a page that ends before then takes the button's timer with it, so the button never shows over the
// machine with no page left for it to end. (Here the page ends at once: the fixture has no model.)
// On a phone held upright, the button stands in front of the page, where a tap reaches it, on the
// plain skip's place, so the page fading out over the machine never shows two Skip buttons.
TEST_F(LotterySceneTest, TheExtraSkipShowsOnlyOverTheNewUnitsPageInFrontOfItOnThePlainSkipsPlace) {
  tapThroughReveal_ = false;
  const int32_t w0 = engine::Screen::width(), h0 = engine::Screen::height();
  engine::Screen::SetResolution(720, 1280);
  QvScreenResolution::ResetForTests();
  struct Restore {
    int32_t w, h;
    ~Restore() {
      engine::Screen::SetResolution(w, h);
      QvScreenResolution::ResetForTests();
    }
  } restore{w0, h0};
  SingleUnitDraw();
  CGlobalManager::Lottery()->param.Units = {{"_Unit_Hale", true, 0, 0, 0}};
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene && scene->Character.Reveal);
  Reveal* reveal = scene->Character.Reveal.Get();
  ASSERT_TRUE(reveal->skipButton && reveal->extraSkipButtonWhenPlayingGetCharAnimation);
  engine::GameObject* extra = reveal->extraSkipButtonWhenPlayingGetCharAnimation->gameObject();
  bool pageShown = false, extraWithoutPage = false;
  for (int frame = 0; frame < 600; ++frame) {
    if (reveal->isWaitingForUserClick) reveal->fullScreenClickReceiver->CallOnPressed();
    Step();
    auto* shown = reveal->GetNewCharPrefabMasterController.Get();
    const bool up = shown && shown->gameObject()->activeInHierarchy();
    pageShown = pageShown || up;
    extraWithoutPage = extraWithoutPage || (extra->activeInHierarchy() && !up);
  }
  auto* page = reveal->GetNewCharPrefabMasterController.Get();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(pageShown) << "the new unit's page came up";
  EXPECT_FALSE(extraWithoutPage) << "the extra skip showed with no page to end";

  page->gameObject()->SetActive(true);
  extra->SetActive(true);
  Step();
  std::vector<engine::RaycastResult> hits;
  engine::EventSystem::Raycast(engine::EventSystem::CenterOf(extra), hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject.Get(), extra) << hits.front().gameObject->name();
  const engine::Vector2 plain = engine::EventSystem::CenterOf(reveal->skipButton->gameObject());
  const engine::Vector2 front = engine::EventSystem::CenterOf(extra);
  EXPECT_NEAR(plain.x, front.x, 0.5f);
  EXPECT_NEAR(plain.y, front.y, 0.5f);
}

// The scene's manager is reached through a weak handle: once the engine is torn down under a draw
// still on screen (as between two clients in one process), the manager reads as gone, not as freed memory.
TEST_F(LotterySceneTest, TheManagerReadsAsGoneOnceTheEngineIsTornDownUnderItsScene) {
  SingleUnitDraw();
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_EQ(CLotterySceneManager::Instance(), scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  // The whole client goes, as at the end of a run, and a new one starts in the same process.
  TearDown();
  EXPECT_EQ(CLotterySceneManager::Instance(), nullptr);
  SetUp();
  EXPECT_EQ(CLotterySceneManager::Instance(), nullptr);
}

TEST_F(LotterySceneTest, DrawAgainChecksTheDaysDrawsAndTheTicketsWithoutAFreeDraw) {
  using Check = CLotterySceneManager::EDrawAgainCheck;
  SingleUnitDraw();
  CLotterySceneManager::Param param = CGlobalManager::Lottery()->param;
  // The server would still grant today's free single draw: the scene asks for the ticket all the same.
  EXPECT_EQ(CLotterySceneManager::CheckDrawAgain(param), Check::BUY_TICKETS);
  param.LotteryButtonData.canBuyPriceItem = false;
  EXPECT_EQ(CLotterySceneManager::CheckDrawAgain(param), Check::CANNOT_BUY);
  GiveTickets(1);
  EXPECT_EQ(CLotterySceneManager::CheckDrawAgain(param), Check::CONFIRM);
  struct Case {
    int32_t maxUnit, maxWeapon, type;
    Check expected;
  } cases[] = {
      {1, 0, 0, Check::CONFIRM},        // as many draws left as the draw makes
      {0, 35, 0, Check::NO_DRAWS_LEFT},  // the unit maximum counts for a unit draw
      {35, 0, 1, Check::NO_DRAWS_LEFT},  // and the weapon maximum for a weapon draw
  };
  for (const Case& c : cases) {
    param.MaxUnitDailyGacha = c.maxUnit;
    param.MaxWeaponDailyGacha = c.maxWeapon;
    param.LotteryButtonData.outcomeType = c.type;
    EXPECT_EQ(CLotterySceneManager::CheckDrawAgain(param), c.expected) << c.maxUnit << " " << c.maxWeapon << " " << c.type;
  }
}

TEST_F(LotterySceneTest, DrawAgainAsksForTheTicketsAndDrawsTheSamePoolOnlyOnAYes) {
  Run(CGlobalManager::UIUtility()->Setup());
  SingleUnitDraw();
  // A ten-draw, which the server never grants free, so its tickets are spent.
  auto& drawn = CGlobalManager::Lottery()->param;
  drawn.LotteryButtonData.outcomeAmount = 10;
  drawn.LotteryButtonData.costAmount = 10;
  GiveTickets(10);
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  const int32_t before = Draws();
  scene->Character.RepeatDrawBtn->CallOnPressed();
  ASSERT_TRUE(StepUntil([] { return OpenCostBox() != nullptr; }));
  EXPECT_EQ(OpenCostBox()->Message->text(), CLocalizationManager::GetString("Lobby.Lottery.Confirm"));
  ASSERT_TRUE(Answer(OpenCostBox(), false));
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(Draws(), before);
  EXPECT_EQ(Tickets(), 10);

  scene->Character.RepeatDrawBtn->CallOnPressed();
  ASSERT_TRUE(StepUntil([] { return OpenCostBox() != nullptr; }));
  // Unlike the page's draw, the scene's draw again leaves the progress checks running while it
  // asks the server.
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  progress->SetPause(false);
  bool paused = false;
  ASSERT_TRUE(Answer(OpenCostBox(), true));
  // Only while the server is asked: once it has answered, the scene reloads with its results and
  // that load pauses the checks as every scene load does (on a busy machine within the same frame
  // as the answer).
  ASSERT_TRUE(StepUntil([&] {
    paused = paused || (progress->IsPaused() && !CGlobalManager::Lottery()->IsLoading());
    return Draws() == before + 1;
  }));
  EXPECT_FALSE(paused);
  // The spent tickets reach the inventory with the server's answer; the draw's results are handed
  // to the scene by the draw's own coroutine, which may resume frames later on a busy machine.
  const auto& param = CGlobalManager::Lottery()->param;
  ASSERT_TRUE(StepUntil([&] { return Draws() == before + 1 && Tickets() == 0 && param.Units.size() > 1; }));
  EXPECT_EQ(param.LotteryPoolId.value_or(""), "gpUnit");
  EXPECT_EQ(param.LotteryButtonData.costAmount, 10);
  EXPECT_EQ(param.Units.size(), 10u);
  // Nothing left to pay with: the next draw again offers to buy the tickets instead.
  EXPECT_EQ(CLotterySceneManager::CheckDrawAgain(param), CLotterySceneManager::EDrawAgainCheck::BUY_TICKETS);
}

// With no ticket left the draw of ten again offers its ten tickets for the bars the player holds,
// counted as the top bar counts them, and on a yes buys them with every bar and draws ten.
TEST_F(LotterySceneTest, DrawAgainOfTenBuysItsTicketsWithExactlyTheBarsHeld) {
  Run(CGlobalManager::UIUtility()->Setup());
  SingleUnitDraw();
  auto& drawn = CGlobalManager::Lottery()->param;
  drawn.LotteryButtonData.outcomeAmount = 10;
  drawn.LotteryButtonData.costAmount = 10;
  auto inventory = CGlobalManager::PlayerInfo()->Inventory();
  // Exactly the price of ten tickets, 30 bars each, part free and part paid.
  const int32_t held = inventory->GetMagicBar()->Quantity;
  OnServer([&](server::GameDatabase::Transaction& t) {
    const int64_t pid = std::stoll(playerId_);
    if (held > 0) server::PlayerStore::SpendMagicBars(t, pid, held);
    server::PlayerStore::AddMagicBars(t, pid, 200, 100);
  });
  Run(CGlobalManager::GameServer()->User()->API_Fetch()->Request());
  ASSERT_EQ(inventory->GetMagicBar()->Quantity, 300);
  ASSERT_EQ(Tickets(), 0);
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  EXPECT_EQ(CLotterySceneManager::CheckDrawAgain(drawn), CLotterySceneManager::EDrawAgainCheck::BUY_TICKETS);
  const int32_t before = Draws();
  scene->Character.RepeatDrawBtn->CallOnPressed();
  ASSERT_TRUE(StepUntil([] { return OpenCostBox() != nullptr; }));
  CUI_CostBox* box = OpenCostBox();
  EXPECT_EQ(box->Message->text(), CLocalizationManager::GetString("Lobby.Lottery.TicketNotEnough"));
  ASSERT_EQ(box->itemConsumeList().size(), 1u);
  EXPECT_EQ(box->itemConsumeList().front().itemId, "_Item_Bar_MagicAny");
  EXPECT_EQ(box->itemConsumeList().front().possession, 300);
  EXPECT_EQ(box->itemConsumeList().front().usage, 300);
  ASSERT_TRUE(Answer(box, true));
  EXPECT_EQ(OpenMessageBox(), nullptr) << OpenMessageBox()->MessageText();
  const auto& param = CGlobalManager::Lottery()->param;
  ASSERT_TRUE(StepUntil([&] { return Draws() == before + 1 && param.Units.size() == 10u; }));
  EXPECT_EQ(inventory->GetMagicBar()->Quantity, 0);
  EXPECT_EQ(Tickets(), 0);
}

TEST_F(LotterySceneTest, DrawAgainRefusesWhenTheDayIsUsedUpOrTicketsCannotBeBought) {
  Run(CGlobalManager::UIUtility()->Setup());
  struct Case {
    int32_t maxUnit;
    bool canBuy;
    std::string message;
  } cases[] = {
      {0, true, CLocalizationManager::GetString("ERROR_GACHA_TIMES_NOT_ENOUGH")},
      {35, false, CLocalizationManager::GetString("Lobby.Lottery.TicketNotEnoughIgnoreBuy")},
  };
  for (const Case& c : cases) {
    SingleUnitDraw();
    auto& param = CGlobalManager::Lottery()->param;
    param.MaxUnitDailyGacha = c.maxUnit;
    param.LotteryButtonData.canBuyPriceItem = c.canBuy;
    CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
    ASSERT_TRUE(scene);
    ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
    const int32_t before = Draws();
    scene->Character.RepeatDrawBtn->CallOnPressed();
    ASSERT_TRUE(StepUntil([] { return OpenMessageBox() != nullptr; })) << c.maxUnit;
    EXPECT_NE(OpenMessageBox()->MessageText().find(c.message), std::string::npos) << OpenMessageBox()->MessageText();
    EXPECT_EQ(OpenCostBox(), nullptr);
    EXPECT_EQ(Draws(), before);
    engine::Object::DestroyImmediate(scene->gameObject());
    OpenMessageBox()->Dismiss();
    Step();
  }
}

TEST_F(LotterySceneTest, ASceneThatGoesAwayWhileTheCostBoxIsOpenDismissesItAndDrawsNothing) {
  Run(CGlobalManager::UIUtility()->Setup());
  SingleUnitDraw();
  GiveTickets(1);
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  const int32_t before = Draws();
  scene->Character.RepeatDrawBtn->CallOnPressed();
  ASSERT_TRUE(StepUntil([] { return OpenCostBox() != nullptr; }));
  engine::Ref<CUI_CostBox> box(OpenCostBox());
  engine::Object::Destroy(scene->gameObject());
  ASSERT_TRUE(StepUntil([&] { return !box || box->isDismissed(); }, 60));
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(Draws(), before);
  EXPECT_EQ(Tickets(), 1);
}

TEST_F(LotterySceneTest, UnitResultsListTheDrawInOrderWithTheirMarksAndLevels) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.LotteryButtonData.outcomeType = 0;
  param.Units = {{"_Unit_Aria", true, 0, 0, 0}, {"_Unit_Bram", false, 2, 3, 0}, {"_Unit_Missing", true, 0, 0, 0}};
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(scene->Character.ItemList && scene->Character.ExitBtn && scene->Character.RepeatDrawBtn);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  CLotteryScene_Unit_ItemList* list = scene->Character.ItemList.Get();
  ASSERT_EQ(list->ItemCount(), 3);
  // The title pops in over half a second; the count drawn waits 1.1 s before it bounces in.
  engine::Transform* header = scene->Character.Header->transform();
  engine::Transform* badge = scene->Character.ZCoin->transform();
  EXPECT_LT(header->localScale().x, 0.5f);
  for (int i = 0; i < 50; ++i) Step();  // 0.8 s
  EXPECT_FLOAT_EQ(header->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(badge->localScale().x, 0.0f);
  // Let every item grow in, turn over to its rewards and show the level the draw reached.
  for (int i = 0; i < 250; ++i) Step();
  EXPECT_FLOAT_EQ(badge->localScale().x, 1.0f);
  const auto& items = list->Items();
  struct Row {
    std::string name;
    bool newMark;
    std::string level;
  } rows[] = {{"Aria", true, ""}, {"Bram", false, "III"}, {"_Unit_Missing", true, ""}};
  for (size_t i = 0; i < 3; ++i) {
    CLotteryScene_Unit_ItemListItem* item = items[i].Get();
    ASSERT_TRUE(item && item->gameObject()->activeInHierarchy()) << i;
    EXPECT_EQ(item->Name->text(), rows[i].name) << i;
    EXPECT_EQ(item->NewObject->activeSelf(), rows[i].newMark) << i;
    EXPECT_EQ(item->ShownBreakLevel(), rows[i].level) << i;
    EXPECT_FLOAT_EQ(item->transform()->localScale().x, 1.0f) << i;
    // Each item's own thumbnail shows its unit in the large frame, without a stamina bar; the new
    // mark trembles only on a new unit.
    ASSERT_TRUE(item->UnitThumbView) << i;
    CUnitThumbView* thumb = item->UnitThumbView.Get();
    EXPECT_EQ(thumb->FrameSize(), CUnitThumbView::EFrameSize::LARGE) << i;
    EXPECT_TRUE(thumb->transform()->IsChildOf(item->transform())) << i;
    const bool known = rows[i].name != "_Unit_Missing";
    EXPECT_EQ(thumb->UnitData() != nullptr, known) << i;
    if (known) {
      const int32_t rarity = CDatabase::Unit().GetData(thumb->UnitData()->m_id)->m_rarity;
      EXPECT_EQ(thumb->UnitData()->m_id, i == 0 ? "_Unit_Aria" : "_Unit_Bram") << i;
      ASSERT_TRUE(thumb->Rarity3 && thumb->Rarity5) << i;
      EXPECT_EQ(thumb->Rarity3->activeSelf(), rarity == 3) << i;
      EXPECT_EQ(thumb->Rarity5->activeSelf(), rarity == 5) << i;
    }
    ASSERT_TRUE(item->NewCharShake) << i;
    EXPECT_EQ(item->NewCharShake->enabled(), rows[i].newMark) << i;
  }
  EXPECT_NE(items[0]->UnitThumbView.Get(), items[1]->UnitThumbView.Get());
  // Two columns: the first row holds the first two units, left to right.
  EXPECT_LT(items[0]->transform()->localPosition().x, items[1]->transform()->localPosition().x);
  EXPECT_GT(items[0]->transform()->localPosition().y, items[2]->transform()->localPosition().y);
  EXPECT_EQ(scene->Character.ZCoinCount->text(), "+3");
  // The count says what it counts: the coin's icon beside it and the coin's name under it.
  engine::Transform* coinIcon = scene->transform()->Find("Canvas/Results/ZCoin/Icon");
  ASSERT_TRUE(coinIcon);
  auto* coinPicture = coinIcon->gameObject()->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
  ASSERT_TRUE(coinPicture);
  EXPECT_EQ(coinPicture->SelectedSpriteName, "icon_zcoin");
  engine::Transform* coinCaption = scene->transform()->Find("Canvas/Results/ZCoin/Caption");
  ASSERT_TRUE(coinCaption);
  engine::Text* captionText = coinCaption->gameObject()->GetComponent<engine::Text>();
  ASSERT_TRUE(captionText);
  EXPECT_EQ(captionText->text(), CLocalizationManager::GetString(std::vector<std::string>{"Item", "_Item_ZCoin", "Name"}));
  EXPECT_FALSE(captionText->text().empty());
  EXPECT_TRUE(Shown(scene->Character.ExitBtn));
  // A player who has not reached the second recruit step is not offered the draw again.
  EXPECT_FALSE(Shown(scene->Character.RepeatDrawBtn));
}

// The shipped unit scene with an empty draw, its list then filled by the test.
CLotteryScene_Unit_ItemList* UnitResultList(CLotterySceneManager* scene) {
  return scene ? scene->Character.ItemList.Get() : nullptr;
}

TEST_F(LotterySceneTest, AnOwnedUnitTurnsOverToItsRewardsAndShowsTheBreakLevelTheDrawReached) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.LotteryButtonData.outcomeType = 0;
  param.Units.clear();
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  CLotteryScene_Unit_ItemList* list = UnitResultList(scene);
  ASSERT_TRUE(list);
  struct Case {
    int32_t from, to;
    std::string before, after;
    bool maxUp, max, burst;
    float alreadyMax;
  };
  const std::vector<Case> cases = {
      {0, 1, "", "I", true, false, true, 0.0f},     // a first duplicate shows no numeral until its burst
      {2, 3, "II", "III", true, false, true, 0.0f},
      {9, 10, "IX", "X", false, true, true, 0.0f},  // raised to the top: the maximum's mark
      {10, 10, "X", "X", false, false, false, 0.8f},  // already at the top: its own mark, no burst
  };
  std::vector<CLotteryScene_Unit_ItemListItem::CUI_ItemListItemData> entries;
  for (const Case& c : cases) entries.push_back({"_Unit_Bram", false, c.from, c.to, 0, nullptr});
  list->SetItems(entries);
  const auto& items = list->Items();
  for (size_t i = 0; i < cases.size(); ++i) {
    items[i]->gameObject()->SetActive(true);
    items[i]->PlayAnimation(0.0f);
  }
  StepSeconds(1.0);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(items[i]->ShownBreakLevel(), cases[i].before) << i;
    EXPECT_FLOAT_EQ(items[i]->transform()->localScale().x, 1.0f) << i;
    EXPECT_TRUE(items[i]->ShowsRewards());
  }
  // As the level rises its badge, glow and numeral shake; a level that stays keeps still.
  StepSeconds(1.6);
  for (size_t i = 0; i < cases.size(); ++i) {
    const float z = items[i]->BreakLevelImage->transform()->localEulerAngles().z;
    const float tilt = std::fabs(z > 180.0f ? z - 360.0f : z);
    if (cases[i].burst) EXPECT_GT(tilt, 0.0f) << i;
    else EXPECT_EQ(tilt, 0.0f) << i;
    EXPECT_LE(tilt, 20.0f) << i;
  }
  StepSeconds(3.4);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    CLotteryScene_Unit_ItemListItem* item = items[i].Get();
    for (engine::Graphic* piece : {static_cast<engine::Graphic*>(item->BreakLevelImage.Get()),
                                   static_cast<engine::Graphic*>(item->glowBreakLevelImage.Get()),
                                   static_cast<engine::Graphic*>(item->BreakLevel.Get())})
      EXPECT_NEAR(piece->transform()->localRotation().w, 1.0f, 1e-5f) << i << " ends upright";
    EXPECT_EQ(item->ShownBreakLevel(), c.after) << i;
    EXPECT_EQ(item->LimitBreakMaxUp->activeSelf(), c.maxUp) << i;
    EXPECT_EQ(item->LimitBreakMax->activeSelf(), c.max) << i;
    EXPECT_FLOAT_EQ(item->LimitBreakObject->transform()->localScale().x, c.from != c.to ? 1.0f : 0.0f) << i;
    EXPECT_FLOAT_EQ(item->LimitBreakObject->transform()->localScale().y, c.from != c.to ? 1.0f : 0.0f) << i;
    EXPECT_FLOAT_EQ(item->BreakAlreadyMax->transform()->localScale().x, c.alreadyMax) << i;
    EXPECT_FLOAT_EQ(item->breakLevelExplodeRingRawImage->transform()->localScale().x, c.burst ? 6.0f : 1.0f) << i;
    EXPECT_FLOAT_EQ(item->BreakLevelImage->transform()->localScale().x, c.burst ? 0.7125f : 1.0f) << i;
    // The plain badge comes back to its own colour under the white level, never white on white.
    EXPECT_FLOAT_EQ(item->BreakLevelImage->color().r, 0.35f) << i;
    EXPECT_FLOAT_EQ(item->BreakLevelImage->color().a, 1.0f) << i;
    EXPECT_FLOAT_EQ(item->transform()->localScale().x, 1.0f) << i;
    // The thumbnail dimmed as it turned over, and only the thumbnail: the card and the mark of a
    // raised level keep their own colours. The rewards' roots opened.
    ASSERT_TRUE(item->UnitThumbView) << i;
    for (engine::Image* image : item->UnitThumbView->gameObject()->GetComponentsInChildren<engine::Image>(true))
      EXPECT_FLOAT_EQ(image->color().r, 0.5f) << i << " " << image->gameObject()->name();
    EXPECT_FLOAT_EQ(item->GetComponent<engine::Image>()->color().r, 0.3f) << i;
    if (engine::Image* mark = item->LimitBreakObject->GetComponent<engine::Image>()) EXPECT_FLOAT_EQ(mark->color().r, 0.8f) << i;
    EXPECT_FLOAT_EQ(item->WeaponViewRootTrs->localScale().x, 1.0f) << i;
  }
}

TEST_F(LotterySceneTest, TheRewardsAndFlaresPopInTogetherAndARareUnitsComeLater) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.LotteryButtonData.outcomeType = 0;
  param.Units.clear();
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  CLotteryScene_Unit_ItemList* list = UnitResultList(scene);
  ASSERT_TRUE(list);
  CDatabase::Unit().GetData("_Unit_Aria")->m_rarity = 5;
  CDatabase::Unit().GetData("_Unit_Bram")->m_rarity = 3;
  CDatabase::Unit().GetData("_Unit_Cael")->m_rarity = 4;
  list->SetItems({{"_Unit_Bram", false, 2, 3, 0, nullptr},
                  {"_Unit_Aria", false, 10, 10, 2, nullptr},
                  {"_Unit_Cael", true, 0, 0, 0, nullptr},
                  {"_Unit_Bram", true, 0, 0, 0, nullptr}});
  const auto& items = list->Items();
  for (const auto& item : items) {
    item->gameObject()->SetActive(true);
    item->PlayAnimation(0.0f);
    item->PlayFinishPopVFX(0.0f);
  }
  auto scale = [](CItemView* v) { return v->transform()->localScale().x; };
  CLotteryScene_Unit_ItemListItem* plain = items[0].Get();
  CLotteryScene_Unit_ItemListItem* rare = items[1].Get();
  EXPECT_EQ(rare->RarityCache(), 5);
  EXPECT_FLOAT_EQ(scale(plain->ItemView.Get()), 0.0f);
  EXPECT_FLOAT_EQ(scale(plain->BreakItemView.Get()), 0.0f);
  StepSeconds(1.6);
  // The blueprint pieces come at 1.05 s; a rare unit's 0.6 s later.
  EXPECT_GT(scale(plain->ItemView.Get()), 0.0f);
  EXPECT_FLOAT_EQ(scale(rare->ItemView.Get()), 0.0f);
  ASSERT_TRUE(plain->PopFlare());
  EXPECT_EQ(plain->PopFlare()->transform()->parent(), plain->WeaponViewTrs.Get()) << "no break items: the flare is on the pieces";
  EXPECT_FLOAT_EQ(plain->PopFlare()->transform()->localScale().x, 1.6f);
  ASSERT_TRUE(plain->LoopFlare());
  auto* loop = plain->LoopFlare()->GetComponent<QvUGUI_RotateFlareVfx>();
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->White());
  EXPECT_FALSE(rare->PopFlare());
  StepSeconds(2.0);
  EXPECT_FLOAT_EQ(scale(plain->ItemView.Get()), 1.0f);
  EXPECT_FLOAT_EQ(scale(plain->BreakItemView.Get()), 0.0f) << "no break items: their view stays folded";
  EXPECT_FLOAT_EQ(scale(rare->ItemView.Get()), 1.0f);
  EXPECT_FLOAT_EQ(scale(rare->BreakItemView.Get()), 1.0f);
  ASSERT_TRUE(rare->PopFlare());
  EXPECT_EQ(rare->PopFlare()->transform()->parent(), rare->BreakViewTrs.Get());
  EXPECT_FLOAT_EQ(rare->PopFlare()->transform()->localScale().x, 2.0f);
  EXPECT_TRUE(rare->LoopFlare()->GetComponent<QvUGUI_RotateFlareVfx>()->Gold());
  EXPECT_EQ(rare->BreakItemView->Text(), "2");
  // A new unit has no rewards; a rare new one gets its burst and turning flare, a plain one none.
  EXPECT_EQ(items[2]->NewUnitFlares(), 2);
  EXPECT_EQ(items[3]->NewUnitFlares(), 0);
  EXPECT_FLOAT_EQ(items[2]->WeaponViewRootTrs->localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(items[2]->BreakViewRootTrs->localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(items[2]->NewObject->transform()->localScale().x, 1.0f);
  // The next animation clears what the last one spawned.
  engine::Ref<engine::GameObject> flare(rare->PopFlare());
  rare->PlayAnimation(0.0f);
  Step();
  EXPECT_FALSE(flare);
}

TEST_F(LotterySceneTest, AThumbnailOpensItsUnitsDetailOverTheResultsOnceTheyHaveSettled) {
  const auto units = CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(true);
  ASSERT_FALSE(units.empty());
  const std::string unitId = units.front()->UnitId;
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.LotteryButtonData.outcomeType = 0;
  param.Units = {{unitId, false, 1, 2, 0}, {"_Unit_Bram", true, 0, 0, 0}};
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene && scene->Character.UnitDetailBox);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  CL_UnitDetailBox* box = scene->Character.UnitDetailBox.Get();
  CUI_UGUIButton* thumb = scene->Character.ItemList->Items()[0]->UnitThumbBtn.Get();
  ASSERT_TRUE(thumb);
  // Two units: the thumbnails wait 2.5 s after the results start.
  StepSeconds(2.3);
  thumb->CallOnPressed();
  EXPECT_FALSE(box->gameObject()->activeSelf()) << "too early";
  StepSeconds(0.3);
  engine::LogCapture log(false);
  thumb->CallOnPressed();
  ASSERT_TRUE(box->gameObject()->activeSelf());
  StepFrames(3);
  EXPECT_FALSE(log.Contains("couldn't be started")) << "the panel's set-up runs on an active object";
  ASSERT_TRUE(box->UnitDetail);
  EXPECT_EQ(box->UnitDetail->UnitId(), unitId);
  EXPECT_EQ(box->UnitDetail->transform()->parent(), box->transform()) << "the panel is the box's own";
  EXPECT_TRUE(box->UnitDetail->IsShowing2D()) << "the unit is shown by its art";
  ASSERT_TRUE(box->UnitDetail->Unit3DWrap);
  const engine::Vector3 wrapAt = box->UnitDetail->Unit3DWrap->transform()->position();
  EXPECT_FLOAT_EQ(wrapAt.x, 0.0f);
  EXPECT_FLOAT_EQ(wrapAt.y, 0.0f);
  EXPECT_FLOAT_EQ(wrapAt.z, 50.0f);
  StepSeconds(0.5);  // the results fade out behind the box
  EXPECT_FALSE(scene->transform()->Find("Canvas/Results")->gameObject()->activeSelf()) << "the results hide behind the box";
  // The title bar slides in over the detail with the unit's name.
  CL_TopMenu* top = scene->Character.TopMenu.Get();
  ASSERT_TRUE(top && top->Title && top->Center && scene->Character.TopMenuBackButton);
  EXPECT_EQ(top->Title->text(), CLocalizationManager::GetString(std::vector<std::string>{"Unit", unitId, "Name"}));
  EXPECT_FALSE(top->Title->text().empty());
  StepSeconds(0.5);
  EXPECT_TRUE(top->IsShowedBar());
  EXPECT_FLOAT_EQ(top->Center->anchoredPosition().y, 0.0f);
  {
    // The back button stands inside the bar, under the title and clear of the screen's top edge.
    auto* backRect = dynamic_cast<engine::RectTransform*>(scene->Character.TopMenuBackButton->transform());
    ASSERT_TRUE(backRect);
    const engine::Rect bar = engine::CanvasLayout::CanvasRectOf(top->Center.Get());
    const engine::Rect title = engine::CanvasLayout::CanvasRectOf(top->Title->rectTransform());
    const engine::Rect back = engine::CanvasLayout::CanvasRectOf(backRect);
    EXPECT_LE(back.yMax(), title.yMin() + 1e-3f) << "the back button sits under the title";
    EXPECT_LT(back.yMax(), bar.yMax() - 1e-3f) << "a margin above the back button";
    EXPECT_GT(back.yMin(), bar.yMin() + 1e-3f) << "the back button stays inside the bar";
  }
  // Its back button gives the results back and takes the bar away.
  scene->Character.TopMenuBackButton->CallOnPressed();
  StepSeconds(0.5);
  EXPECT_FALSE(box->gameObject()->activeSelf());
  EXPECT_TRUE(scene->transform()->Find("Canvas/Results")->gameObject()->activeSelf());
  EXPECT_FALSE(top->IsShowedBar());
  EXPECT_FLOAT_EQ(top->Center->anchoredPosition().y, CL_TopMenu::kHiddenY);
  EXPECT_TRUE(scene->ResultsShown());
}

TEST_F(LotterySceneTest, TheUnitsDrawnNameTheirThumbnailsVoicesAndPicturesToLoadOnce) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.LotteryButtonData.outcomeType = 0;
  param.Units = {{"_Unit_Aria", true, 0, 0, 0}, {"_Unit_Bram", true, 0, 0, 0}, {"_Unit_Aria", false, 0, 1, 0}};
  const auto ids = CLotterySceneManager::CharacterLottery::PreloadIds(param.Units);
  // Each unit's thumbnail, voices and full picture, each once.
  auto aria = CDatabase::Unit().GetData("_Unit_Aria")->UnitAsset();
  ASSERT_TRUE(aria);
  for (const std::string* id : {&aria->QuadThumbId, &aria->SoundBoardId, &aria->FullImageAssetId})
    if (!id->empty()) EXPECT_EQ(std::count(ids.begin(), ids.end(), *id), 1) << *id;
  EXPECT_FALSE(ids.empty());
}

TEST_F(LotterySceneTest, LeavingGrantsTheFirstVisitFlagAndGoesBackToTheLobby) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.Units = {{"_Unit_Aria", true, 0, 0, 0}};
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  // The welcome steps come before the first visit in the progress script.
  for (const char* flag : {"_Flag_Welcome", "_Flag_WelcomeGift"})
    Run(progress->SetFlag(flag, CGameProgressManager::ELoadingMode::NONE));
  ASSERT_TRUE(progress->GetFlag("_Flag_WelcomeGift"));
  EXPECT_FALSE(progress->GetFlag("_Flag_LotteryEntered"));
  CLobbyLoginEvent::ShouldShow = false;
  scene->Character.ExitBtn->CallOnPressed();
  CGlobalManager::CLobbyScene* lobby = CGlobalManager::Lobby();
  ASSERT_TRUE(StepUntil([&] { return lobby->IsLoading(); }));
  EXPECT_TRUE(progress->GetFlag("_Flag_LotteryEntered"));
  EXPECT_TRUE(CLobbyLoginEvent::ShouldShow) << "the lobby it goes back to shows its entry promotions";
  // The server holds the flag as well: a fresh look-up finds it.
  CGameProgressManager::FlagCache().clear();
  EXPECT_TRUE(progress->GetFlag("_Flag_LotteryEntered"));
}

TEST_F(LotterySceneTest, WeaponCardsAreClonedForTheDrawPlacedInRowsAndPopInOneAfterAnother) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpWeapon";
  param.LotteryButtonData.outcomeType = 1;
  param.Items = {{"_Action_Slash", true}};
  for (int i = 1; i < 7; ++i) param.Items.push_back({"_Weapon_Missing" + std::to_string(i), true});
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  ASSERT_EQ(scene->Weapon.UnitsItems.size(), 7u);
  auto card = [&](size_t i) { return scene->Weapon.UnitsItems[i]->gameObject(); };
  auto text = [&](size_t i, const char* path) {
    return card(i)->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
  };
  // The cards wait hidden; the first comes half a second in, each next one 0.075 s later.
  for (size_t i = 0; i < 7; ++i) EXPECT_FALSE(card(i)->activeSelf()) << i;
  EXPECT_FLOAT_EQ(LotteryWeaponRunner::CardInDelay(0), 0.5f);
  EXPECT_FLOAT_EQ(LotteryWeaponRunner::CardInDelay(6), 0.95f);
  ASSERT_TRUE(StepUntil([&] { return card(0)->activeSelf(); }, 200));
  EXPECT_FALSE(card(6)->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return card(6)->activeSelf(); }, 200));
  for (int i = 0; i < 120; ++i) Step();
  for (size_t i = 0; i < 7; ++i) {
    const auto n = static_cast<int32_t>(i);
    ASSERT_TRUE(card(i)->activeInHierarchy()) << i;
    const engine::Vector3 p = card(i)->transform()->localPosition();
    EXPECT_FLOAT_EQ(p.x, LotteryWeaponRunner::CardPosition(n, 7).x) << i;
    EXPECT_FLOAT_EQ(p.y, LotteryWeaponRunner::CardPosition(n, 7).y) << i;
    EXPECT_FLOAT_EQ(card(i)->transform()->localScale().x, 1.0f) << i;
  }
  // The rarity is a row of star pictures of the common atlas, one lit for each grade; no text.
  auto litStars = [&](size_t i) {
    int32_t lit = 0;
    for (int32_t s = 0; s < 6; ++s) {
      engine::Transform* star = card(i)->transform()->Find("Rarity/Star" + std::to_string(s));
      if (!star) {
        ADD_FAILURE() << "card " << i << " has no star " << s;
        continue;
      }
      if (!star->gameObject()->activeSelf()) continue;
      ++lit;
      auto* assigner = star->gameObject()->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
      EXPECT_TRUE(assigner && assigner->SelectedSpriteName == "UI_Star_On" && assigner->AtlasName == "common") << i;
    }
    EXPECT_EQ(card(i)->transform()->Find("Rarity")->gameObject()->GetComponent<engine::Text>(), nullptr) << i;
    return lit;
  };
  EXPECT_EQ(text(0, "Name"), "Slash");
  EXPECT_EQ(litStars(0), 3);
  // The three lit stars stand centred on the plate.
  auto starX = [&](int32_t s) {
    return dynamic_cast<engine::RectTransform*>(card(0)->transform()->Find("Rarity/Star" + std::to_string(s)))->anchoredPosition().x;
  };
  EXPECT_FLOAT_EQ(starX(0) + starX(2), 0.0f);
  EXPECT_FLOAT_EQ(starX(1), 0.0f);
  // A weapon the tables lack shows its id and no rarity.
  EXPECT_EQ(text(3, "Name"), "_Weapon_Missing3");
  EXPECT_EQ(litStars(3), 0);
  EXPECT_FLOAT_EQ(scene->Weapon.Header->transform()->localPosition().y, 430.0f);
  EXPECT_FLOAT_EQ(scene->Weapon.Header->transform()->localScale().x, 1.0f);
  EXPECT_TRUE(Shown(scene->Weapon.ExitBtn) && Shown(scene->Weapon.RepeatDrawBtn));
}

TEST_F(LotterySceneTest, AnEmptyReplyStillReachesTheResultsAndTheExit) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpUnit";
  param.LotteryButtonData.outcomeType = 0;
  param.Units.clear();
  CLotterySceneManager* scene = BuildScene("LotteryCharacterPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  EXPECT_EQ(scene->Character.ItemList->ItemCount(), 0);
  for (const auto& item : scene->Character.ItemList->Items()) EXPECT_FALSE(item->gameObject()->activeSelf());
  EXPECT_EQ(scene->Character.ZCoinCount->text(), "0");
  EXPECT_TRUE(Shown(scene->Character.ExitBtn));
}

using WeaponShow = QvWeaponLotteryMasterController;

// A weapon draw of the given weapons, the first of them made of the given rarity for the test.
void WeaponDraw(std::vector<std::string> ids, int32_t rarity) {
  auto& param = CGlobalManager::Lottery()->param;
  param.LotteryPoolId = "gpWeapon";
  param.LotteryButtonData = {};
  param.LotteryButtonData.outcomeType = 1;
  param.LotteryButtonData.outcomeAmount = static_cast<int32_t>(ids.size());
  param.Items.clear();
  for (auto& id : ids) param.Items.push_back({id, true});
  CDatabase::Action().GetData("_Action_Slash")->m_desc->m_rarity = rarity;
}

// The effect objects a card made under its view and under its own effect parent.
struct LotteryCardEffects {
  std::vector<std::string> names;
  QvUGUI_RotateFlareVfx* rotate = nullptr;
  std::vector<QvUGUI_RectItemVfxPrefab*> reveals;
};
LotteryCardEffects EffectsOf(CLotteryScene_WeaponItem* card) {
  LotteryCardEffects out;
  for (engine::Transform* parent : {card->WeaponView()->transform(), card->WeaponViewTrs.Get()})
    for (int32_t i = 0; i < parent->childCount(); ++i) {
      engine::GameObject* go = parent->GetChild(i)->gameObject();
      if (go->GetComponent<CB_WeaponView>() || go->name() == "Icon" || go->name() == "flashVFX") continue;
      out.names.push_back(go->name());
      if (auto* r = go->GetComponent<QvUGUI_RotateFlareVfx>()) out.rotate = r;
      if (auto* v = go->GetComponent<QvUGUI_RectItemVfxPrefab>()) out.reveals.push_back(v);
    }
  return out;
}

TEST_F(LotterySceneTest, AWeaponCardGainsTheEffectsOfItsRarityAndATurningFlareOfItsColour) {
  WeaponDraw({"_Action_Slash"}, 3);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && !scene->Weapon.UnitsItems.empty());
  CLotteryScene_WeaponItem* first = scene->Weapon.UnitsItems.front().Get();
  struct Case {
    int32_t rarity;
    std::vector<std::string> effects;  // in the order they are made
    bool blue, gold;
    std::vector<bool> important;  // the item reveal flares
  };
  const std::vector<Case> cases = {
      {3, {"RotateFlare(Clone)"}, false, false, {}},
      {4, {"AddVFX(Clone)", "ParticleStar(Clone)", "ParticleFlare(Clone)", "RotateFlare(Clone)"}, true, false, {false}},
      {5,
       {"AddVFX(Clone)", "ParticleStar(Clone)", "AddVFX(Clone)", "ParticleManyStar(Clone)", "RainbowScanline(Clone)",
        "ParticleFlare(Clone)", "ParticleFlare(Clone)", "RotateFlare(Clone)"},
       false, true, {false, true}},
  };
  for (const Case& c : cases) {
    // A fresh card of the scene's template for each rarity.
    auto* card = engine::Object::Instantiate(first->gameObject(), first->transform()->parent())->GetComponent<CLotteryScene_WeaponItem>();
    ASSERT_TRUE(card);
    CDatabase::Action().GetData("_Action_Slash")->m_desc->m_rarity = c.rarity;
    card->SetUnit("_Action_Slash");
    EXPECT_EQ(card->Rarity(), c.rarity);
    ASSERT_TRUE(card->WeaponView()) << c.rarity;
    EXPECT_TRUE(card->WeaponView()->transform()->IsChildOf(card->transform())) << "each card has its own view";
    EXPECT_EQ(card->WeaponView()->ShownQuality(), EWeaponQuality::PREFECT);
    card->PlayFinalAnim();
    const LotteryCardEffects made = EffectsOf(card);
    std::vector<std::string> sorted = made.names, expected = c.effects;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << c.rarity;
    EXPECT_EQ(card->EffectsMade(), static_cast<int32_t>(c.effects.size())) << c.rarity;
    ASSERT_TRUE(made.rotate) << c.rarity;
    EXPECT_FALSE(made.rotate->White());
    EXPECT_EQ(made.rotate->Blue(), c.blue) << c.rarity;
    EXPECT_EQ(made.rotate->Gold(), c.gold) << c.rarity;
    EXPECT_FLOAT_EQ(made.rotate->transform()->localScale().x, 0.55f);
    EXPECT_FLOAT_EQ(made.rotate->transform()->localScale().y, 0.65f);
    ASSERT_EQ(made.reveals.size(), c.important.size()) << c.rarity;
    for (size_t i = 0; i < made.reveals.size(); ++i) {
      EXPECT_EQ(made.reveals[i]->IsImportant(), c.important[i]) << c.rarity;
      EXPECT_TRUE(made.reveals[i]->FadesFlare());
      EXPECT_EQ(made.reveals[i]->PlayCount(), 1);
    }
    // The shakes of the higher rarities end with the card upright.
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(card->transform()->localRotation().z, 0.0f) << c.rarity;
  }
}

TEST_F(LotterySceneTest, WeaponCardsPopInWithAFlashAndTheRareOnePlaysItsEffectsLater) {
  WeaponDraw({"_Action_Slash", "_Action_SlashPlus"}, 5);
  CDatabase::Action().GetData("_Action_SlashPlus")->m_desc->m_rarity = 3;
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  ASSERT_EQ(scene->Weapon.UnitsItems.size(), 2u);
  CLotteryScene_WeaponItem* rare = scene->Weapon.UnitsItems[0].Get();
  CLotteryScene_WeaponItem* plain = scene->Weapon.UnitsItems[1].Get();
  EXPECT_FLOAT_EQ(LotteryWeaponRunner::CardFinalDelay(2, 3), 0.5f + 0.15f + 0.5f);
  EXPECT_FLOAT_EQ(LotteryWeaponRunner::CardFinalDelay(2, 5), 0.5f + 0.15f + 0.5f + 0.6f);
  // The first card pops in with a white flash over its view that fades out in half a second.
  ASSERT_TRUE(StepUntil([&] { return rare->gameObject()->activeSelf(); }, 200));
  engine::Transform* flash = rare->WeaponView()->transform()->Find("flashVFX");
  ASSERT_TRUE(flash);
  EXPECT_FLOAT_EQ(flash->localScale().x, 1.7f);
  EXPECT_FLOAT_EQ(flash->localScale().y, 2.18f);
  EXPECT_GT(flash->gameObject()->GetComponent<engine::Image>()->color().a, 0.8f);
  EXPECT_EQ(rare->EffectsMade(), 0);
  // The plain card's effects come first; the rare card's 0.6 s after them.
  ASSERT_TRUE(StepUntil([&] { return plain->EffectsMade() > 0; }, 200));
  EXPECT_EQ(rare->EffectsMade(), 0);
  EXPECT_FLOAT_EQ(flash->gameObject()->GetComponent<engine::Image>()->color().a, 0.0f);
  EXPECT_FLOAT_EQ(rare->transform()->localScale().x, 1.0f);
  StepSeconds(0.5);
  EXPECT_EQ(rare->EffectsMade(), 0);
  StepSeconds(0.2);
  EXPECT_EQ(rare->EffectsMade(), 8);
  EXPECT_EQ(plain->EffectsMade(), 1);
}

TEST_F(LotterySceneTest, APressedWeaponCardOpensItsReadOnlyDetailOverTheResults) {
  WeaponDraw({"_Action_Slash", "_Weapon_Missing"}, 3);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }));
  CL_WeaponInventoryPage* page = scene->Weapon.WeaponInventoryPage.Get();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->gameObject()->activeSelf());
  // Only the detail window of the page is used in the scene: its list is never built.
  for (const char* hidden : {"Backdrop", "Frame", "DisintegrateAllExcessiveBtn"}) {
    ASSERT_NE(page->transform()->Find(hidden), nullptr) << hidden;
    EXPECT_FALSE(page->transform()->Find(hidden)->gameObject()->activeSelf()) << hidden;
  }
  EXPECT_EQ(CL_WeaponInventoryPage::WeaponSelect(), nullptr);
  EXPECT_FALSE(page->DetailShown());
  engine::PointerEventData press;
  // A weapon the tables lack has no detail to show.
  scene->Weapon.UnitsItems[1]->OnPointerDown(press);
  EXPECT_FALSE(page->DetailShown());
  scene->Weapon.UnitsItems[0]->OnPointerDown(press);
  ASSERT_TRUE(page->DetailShown());
  EXPECT_TRUE(page->ShownAsWindow());
  ASSERT_TRUE(page->ShownWeapon());
  EXPECT_EQ(page->ShownWeapon()->ActionData->RowId(), "_Action_Slash");
  EXPECT_EQ(page->ShownWeapon()->Quality, EWeaponQuality::PREFECT);
  EXPECT_TRUE(page->ShownWeapon()->InvId.empty());
  EXPECT_FALSE(page->transform()->Find("Detail/DisintegrateBtn")->gameObject()->activeSelf()) << "no inventory options";
  // A second press while the window is open changes nothing; its close button closes it in place.
  scene->Weapon.UnitsItems[0]->OnPointerDown(press);
  EXPECT_TRUE(page->DetailShown());
  page->OnFullScreenBtn();
  EXPECT_FALSE(page->DetailShown());
  EXPECT_TRUE(scene->ResultsShown());
}

TEST_F(LotterySceneTest, TheHammerStrikesOnceMoreForEachRarityAboveThreeWithTheTensionRisingBetweenStrikes) {
  struct Case {
    int32_t rarity, strikes, topTension;
  } cases[] = {{3, 1, 0}, {4, 2, 1}, {5, 3, 2}, {1, 1, 0}};
  for (const Case& c : cases) {
    WeaponDraw({"_Action_Slash"}, c.rarity);
    CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
    ASSERT_TRUE(scene && scene->Weapon.Reveal) << c.rarity;
    WeaponShow* show = scene->Weapon.Reveal.Get();
    auto* tension = QvWeaponLotteryGraphicsEffectController::Instance();
    ASSERT_TRUE(tension);
    int32_t top = 0, finished = 0;
    tension->OnTensionLevelChange.Add([&](int32_t level) { top = std::max(top, level); });
    show->OnFullyFinished.Add([&] { ++finished; });
    // Nothing strikes until the player taps the rock that has come to a stop.
    ASSERT_TRUE(StepUntil([&] { return show->isWaitingForUserClick; }, 200)) << c.rarity;
    ASSERT_EQ(show->carList.size(), 1u);
    engine::GameObject* cart = show->carList.front().Get();
    EXPECT_FLOAT_EQ(cart->transform()->localPosition().x, show->carStopPos->localPosition().x);
    EXPECT_TRUE(show->hammerGameObject->activeSelf());
    EXPECT_EQ(show->HammerClip(), WeaponShow::kHammerPrepareLoop);
    EXPECT_EQ(WeaponShow::RockState(cart), 0);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(show->Strikes(), 0) << c.rarity;
    // Each strike shakes the rock, harder as the tension rises, and puts it back after.
    auto* rock = cart->GetComponent<QvWeaponLottery_RockOnCarController>();
    ASSERT_TRUE(rock && rock->rock) << c.rarity;
    engine::Ref<engine::Transform> rockAt(rock->rock.Get());
    const engine::Vector3 rest = rockAt->localPosition();
    bool shook = false, movedWhileShaking = false;
    float strongest = 1.0f;
    engine::Ref<QvWeaponLottery_RockOnCarController> rockRef(rock);
    ASSERT_TRUE(StepUntil([&] {
      if (rockRef && rockRef->Shaking()) {
        shook = true;
        strongest = std::max(strongest, rockRef->currentTensionMultiplier);
        movedWhileShaking = movedWhileShaking || rockAt->localPosition().x != rest.x;
      }
      return scene->ResultsShown();
    }, 600)) << c.rarity;
    EXPECT_TRUE(shook && movedWhileShaking) << c.rarity;
    EXPECT_FLOAT_EQ(strongest, 3.0f * static_cast<float>(c.topTension) + 1.0f) << c.rarity;
    EXPECT_EQ(show->Strikes(), c.strikes) << c.rarity;
    EXPECT_EQ(top, c.topTension) << c.rarity;
    // Every strike sparks and sounds its own clip by its number; the rock breaks with its sound.
    ASSERT_TRUE(show->hammerOnHitParticle);
    EXPECT_EQ(show->hammerOnHitParticle->PlayCount(), c.strikes) << c.rarity;
    std::vector<std::string> sounds;
    for (int32_t k = 0; k < c.strikes; ++k) sounds.push_back(show->hammer_3_4_5_hitSfxArray[static_cast<size_t>(k)].id);
    sounds.push_back(show->rockBreakAudio.id);
    EXPECT_EQ(show->PlayedSounds(), sounds) << c.rarity;
    EXPECT_EQ(finished, 1) << c.rarity;
    EXPECT_EQ(tension->CurrentTensionLevel(), 0);
    EXPECT_FALSE(show->skipButton->gameObject()->activeSelf());
    EXPECT_FALSE(show->hammerGameObject->activeSelf());
    // The broken rock's cart drove off the left and is gone.
    EXPECT_TRUE(show->carList.empty());
    engine::Object::DestroyImmediate(scene->gameObject());
    Step();
  }
  CDatabase::Action().GetData("_Action_Slash")->m_desc->m_rarity = 3;
}

TEST_F(LotterySceneTest, APressOnceTheHammerShowsHurriesTheCartAndSwingsWithoutWaitingForATap) {
  tapThroughReveal_ = false;
  WeaponDraw({"_Action_Slash"}, 3);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && scene->Weapon.Reveal);
  WeaponShow* show = scene->Weapon.Reveal.Get();
  auto& mouse = engine::InputSystem::mouse();
  // A press before the hammer is in view does nothing.
  mouse.Press("leftButton");
  Step();
  mouse.Release("leftButton");
  Step();
  EXPECT_EQ(show->HammerClip(), "");
  ASSERT_TRUE(StepUntil([&] { return show->hammerGameObject->activeSelf(); }, 60));
  int frames = 0;
  mouse.Press("leftButton");
  Step();
  mouse.Release("leftButton");
  EXPECT_EQ(show->HammerClip(), WeaponShow::kHammerFirstSwing);
  ASSERT_TRUE(StepUntil([&] { return ++frames && show->Strikes() == 1; }, 200));
  EXPECT_FALSE(show->isWaitingForUserClick);
  // At normal speed the rest of the drive-in alone would take 57 frames; tripled it takes 19,
  // and the swing that started with the press ends 0.5 s after it.
  EXPECT_LT(frames, 45);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 600));
}

TEST_F(LotterySceneTest, TheFirstStrikeLandsWhenTheHammersSwingClipEnds) {
  tapThroughReveal_ = false;
  // The shipped swing, and swings shorter and longer than it.
  const float shipped = [&] {
    WeaponDraw({"_Action_Slash"}, 3);
    CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
    const engine::AnimationClip* swing =
        scene && scene->Weapon.Reveal && scene->Weapon.Reveal->hammerAnimation
            ? scene->Weapon.Reveal->hammerAnimation->GetClip(WeaponShow::kHammerFirstSwing)
            : nullptr;
    const float length = swing ? swing->length : -1.0f;
    if (scene) engine::Object::DestroyImmediate(scene->gameObject());
    Step();
    return length;
  }();
  ASSERT_GT(shipped, 0.0f);
  for (float length : {shipped, 0.2f, 1.0f}) {
    WeaponDraw({"_Action_Slash"}, 3);
    CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
    ASSERT_TRUE(scene && scene->Weapon.Reveal);
    WeaponShow* show = scene->Weapon.Reveal.Get();
    engine::Animation* hammer = show->hammerAnimation.Get();
    ASSERT_TRUE(hammer);
    for (auto& clip : hammer->clips)
      if (clip.name == WeaponShow::kHammerFirstSwing) clip.length = length;
    ASSERT_TRUE(StepUntil([&] { return show->isWaitingForUserClick; }, 200)) << length;
    EXPECT_TRUE(hammer->IsPlaying(WeaponShow::kHammerPrepareLoop)) << length;
    const float pressed = engine::Time::timeSinceLevelLoad();
    show->fullScreenClickReceiver->CallOnPressed();
    bool swung = false;
    ASSERT_TRUE(StepUntil([&] {
      swung = swung || hammer->IsPlaying(WeaponShow::kHammerFirstSwing);
      return show->Strikes() == 1;
    }, 200)) << length;
    EXPECT_TRUE(swung) << length;
    const float took = engine::Time::timeSinceLevelLoad() - pressed;
    EXPECT_GE(took, length) << length;
    EXPECT_LT(took, length + 0.07f) << length;
    // The strike plays the hammer's default clip.
    EXPECT_TRUE(hammer->IsPlaying(hammer->clip)) << length;
    EXPECT_EQ(show->HammerClip(), hammer->clip);
    tapThroughReveal_ = true;
    ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 900)) << length;
    tapThroughReveal_ = false;
    engine::Object::DestroyImmediate(scene->gameObject());
    Step();
  }
}

TEST_F(LotterySceneTest, TheSkipEndsTheShowOnceAndALeavingCartStillDrivesOff) {
  tapThroughReveal_ = false;
  WeaponDraw({"_Action_Slash", "_Action_Slash", "_Action_Slash"}, 3);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && scene->Weapon.Reveal);
  WeaponShow* show = scene->Weapon.Reveal.Get();
  int32_t finished = 0;
  show->OnFullyFinished.Add([&] { ++finished; });
  ASSERT_TRUE(StepUntil([&] { return show->isWaitingForUserClick; }, 200));
  engine::Ref<engine::GameObject> leaving = show->carList.front();
  show->fullScreenClickReceiver->CallOnPressed();
  // The first cart leaves while the second drives in; the skip comes now.
  ASSERT_TRUE(StepUntil([&] { return show->carList.size() == 1u && show->carList.front().Get() != leaving.Get(); }, 600));
  engine::Ref<engine::GameObject> arriving = show->carList.front();
  ASSERT_TRUE(leaving);
  int32_t carts = 0;
  for (int32_t i = 0; i < show->transform()->childCount(); ++i) {
    engine::GameObject* go = show->transform()->GetChild(i)->gameObject();
    carts += go->activeSelf() && go->name().rfind("CarTemplate", 0) == 0;
  }
  EXPECT_EQ(carts, 2);
  show->skipButton->CallOnUp();
  EXPECT_TRUE(show->isFinished);
  EXPECT_FALSE(arriving);
  EXPECT_FALSE(show->skipButton->gameObject()->activeSelf());
  EXPECT_FALSE(show->fullScreenClickReceiver->gameObject()->activeSelf());
  EXPECT_EQ(finished, 1);
  show->BlurAndNoticeFinish();
  show->skipButton->CallOnUp();
  EXPECT_EQ(finished, 1);
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 10));
  for (int i = 0; i < 120; ++i) Step();
  // The show does not go on, and the cart that was leaving has left.
  EXPECT_EQ(show->Strikes(), 1);
  carts = 0;
  for (int32_t i = 0; i < show->transform()->childCount(); ++i) {
    engine::GameObject* go = show->transform()->GetChild(i)->gameObject();
    carts += go->activeSelf() && go->name().rfind("CarTemplate", 0) == 0;
  }
  EXPECT_EQ(carts, 0);
}

TEST_F(LotterySceneTest, AWeaponShowWithNothingDrawnEndsAfterThreeQuartersOfASecond) {
  WeaponDraw({}, 3);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && scene->Weapon.Reveal);
  WeaponShow* show = scene->Weapon.Reveal.Get();
  const float start = engine::Time::timeSinceLevelLoad();
  ASSERT_TRUE(StepUntil([&] { return show->isFinished; }, 200));
  EXPECT_GE(engine::Time::timeSinceLevelLoad() - start, 0.75f - 1e-3f);
  EXPECT_LT(engine::Time::timeSinceLevelLoad() - start, 0.9f);
  EXPECT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 5));
  EXPECT_EQ(show->Strikes(), 0);
}

TEST(WeaponShowWithoutADraw, TheShuffleKeepsEveryEntryOnceInAnOrderThatVaries) {
  using Info = QvWeaponLotteryMasterController::SingleLotteryResultInfo;
  for (const std::vector<std::string>& ids :
       {std::vector<std::string>{}, {"a"}, {"a", "b", "a", "c", "d", "e"}}) {
    std::vector<Info> in;
    for (const auto& id : ids) in.push_back({id});
    std::vector<std::string> out;
    for (const auto& r : QvWeaponLotteryUser::ShuffleList(in)) out.push_back(r.ActionID);
    std::vector<std::string> sortedIn = ids, sortedOut = out;
    std::sort(sortedIn.begin(), sortedIn.end());
    std::sort(sortedOut.begin(), sortedOut.end());
    EXPECT_EQ(sortedOut, sortedIn) << ids.size() << " entries";
  }
  // Six distinct entries keep one order in fifty shuffles only by a chance of 720^-49.
  std::vector<Info> six{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}};
  std::set<std::string> orders;
  for (int i = 0; i < 50; ++i) {
    std::string order;
    for (const auto& r : QvWeaponLotteryUser::ShuffleList(six)) order += r.ActionID;
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 1u);
  // The order is drawn from the shared generator: a run that seeds it (a fast run) sees the same
  // orders again.
  auto seeded = [&](int32_t seed) {
    engine::Random::InitState(seed);
    std::string order;
    for (int i = 0; i < 4; ++i)
      for (const auto& r : QvWeaponLotteryUser::ShuffleList(six)) order += r.ActionID;
    return order;
  };
  const std::string first = seeded(11);
  EXPECT_EQ(seeded(11), first);
  EXPECT_NE(seeded(12), first);
}

TEST_F(LotterySceneTest, AWeaponShowWithoutADrawPlaysTheScenesWeaponsAndSaysWhenItIsDone) {
  WeaponDraw({}, 3);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && scene->Weapon.Reveal);
  EXPECT_TRUE(scene->gameObject()->GetComponentInChildren<QvWeaponLottery_AllSpriteColorTint>())
      << "the workshop's scenery keeps its tint component";
  WeaponShow* show = scene->Weapon.Reveal.Get();
  ASSERT_TRUE(StepUntil([&] { return show->isFinished; }, 200)) << "the scene's own empty show ends first";
  const CLog::LogLevel level = CLog::CurrentLogLevel();
  CLog::CurrentLogLevel(CLog::LogLevel::Debug);
  engine::LogCapture log(false);
  auto* driver = engine::GameObject::Create("ShowDriver")->AddComponent<QvWeaponLotteryUser>();
  driver->allDummyResult = {"_Action_Slash", "_Action_Bash"};
  Step();
  EXPECT_TRUE(log.Contains("Start WeaponLottery animation now"));
  EXPECT_FALSE(show->isFinished) << "the show plays again on the driver's weapons";
  ASSERT_TRUE(StepUntil([&] { return show->isFinished; }, 4000));
  EXPECT_EQ(show->WeaponsDone(), 2);
  // The scene's manager hears the end with the same words: the driver's line is the second.
  size_t heard = 0;
  for (const auto& e : log.Entries())
    heard += e.message.find("lottery animation finished! show all results & an exit button!") != std::string::npos;
  EXPECT_EQ(heard, 2u) << "the manager and the driver each hear the end once";
  CLog::CurrentLogLevel(level);
}

TEST_F(LotterySceneTest, TheDrawAgainButtonShowsTheCostItemsIconAndAmount) {
  struct Case {
    const char* scene;
    int32_t outcomeType;
    const char* costItem;
    int32_t cost;
  } cases[] = {
      {"LotteryCharacterPage", 0, "_Item_GachaTicketChar_001", 1},
      {"LotteryWeaponPage", 1, "_Item_GachaTicketWeapon_001", 10},
  };
  for (const Case& c : cases) {
    SingleUnitDraw();
    if (c.outcomeType == 1) WeaponDraw({}, 3);
    auto& button = CGlobalManager::Lottery()->param.LotteryButtonData;
    button.costItemId = c.costItem;
    button.costAmount = c.cost;
    CLotterySceneManager* scene = BuildScene(c.scene);
    ASSERT_TRUE(scene) << c.scene;
    engine::Transform* again = scene->transform()->Find("Canvas/Results/RepeatDrawBtn");
    ASSERT_TRUE(again) << c.scene;
    auto* view = again->gameObject()->GetComponent<CL_LotteryButton>();
    ASSERT_TRUE(view && view->CostAmount && view->CostImage) << c.scene;
    EXPECT_EQ(view->CostAmount->text(), "x" + std::to_string(c.cost)) << c.scene;
    StepFrames(10);
    engine::Image* icon = view->CostImage.Get();
    if (view->costImageLoader) EXPECT_EQ(view->costImageLoader->assetId(), c.costItem) << c.scene;
    EXPECT_EQ(icon->gameObject()->activeSelf(), icon->sprite() != nullptr) << c.scene << ": no blank square";
    if (icon->sprite()) EXPECT_EQ(icon->sprite()->name, c.costItem) << c.scene;
    engine::Object::DestroyImmediate(scene->gameObject());
    StepFrames(2);
  }
}

// The signed turn about z, in degrees, of a rotation that started from none.
float TurnedZ(const engine::Transform* t) {
  float z = t->localEulerAngles().z;
  if (z > 180.0f) z -= 360.0f;
  return z;
}

// The lottery reveal builds the weapon's model before its card step: while the model's bundle is
// still being waited for, the card does not come; once the load ends (here without a model, as
// the scene's bundles are missing), the reveal goes on.
TEST_F(LotterySceneTest, TheLotteryRevealWaitsForTheWeaponModelBeforeItsCard) {
  CGlobalManager::AssetBundleManager()->SetInitializedForTests(false);
  WeaponDraw({"_Action_Slash"}, 3);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && scene->Weapon.Reveal);
  QvWeaponCreateAnimationPlayer* player = scene->Weapon.Reveal->weaponCreateAnimationPlayer.Get();
  ASSERT_TRUE(player);
  ASSERT_TRUE(StepUntil([&] { return static_cast<bool>(player->weaponRoot); }, 1500)) << "the model's stand is put up";
  EXPECT_FALSE(StepUntil([&] { return player->InCardStep(); }, 300)) << "no card while the model loads";
  CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
  EXPECT_TRUE(StepUntil([&] { return player->InCardStep(); }, 600));
}

TEST_F(LotterySceneTest, AWeaponShowThatRunsToItsEndClearsItsRevealAndTurnsTheRevealCameraOff) {
  WeaponDraw({"_Action_Slash"}, 3);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && scene->Weapon.Reveal);
  WeaponShow* show = scene->Weapon.Reveal.Get();
  QvWeaponCreateAnimationPlayer* player = show->weaponCreateAnimationPlayer.Get();
  ASSERT_TRUE(player && player->scissorRectMask);
  engine::Camera* camera = player->scissorRectMask->cam();
  ASSERT_TRUE(camera);
  bool clearedAtTheEnd = false;
  const int handler = player->OnFullyFinished.Add([&] {
    if (show->isFinished) clearedAtTheEnd = true;
  });
  ASSERT_TRUE(StepUntil([&] { return camera->enabled() || show->isFinished; }, 60));
  EXPECT_TRUE(camera->enabled()) << "on while the show runs";
  ASSERT_TRUE(StepUntil([&] { return show->isFinished; }, 3000));
  EXPECT_TRUE(clearedAtTheEnd) << "the reveal player is cleared at the show's end as well";
  EXPECT_FALSE(camera->enabled());
  player->OnFullyFinished.Remove(handler);
}

TEST_F(LotterySceneTest, TheCartsWheelsTurnFasterAndTheLampsTrembleMoreAsTheTensionRises) {
  tapThroughReveal_ = false;
  WeaponDraw({"_Action_Slash"}, 5);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && scene->Weapon.Reveal);
  WeaponShow* show = scene->Weapon.Reveal.Get();
  auto* tension = QvWeaponLotteryGraphicsEffectController::Instance();
  ASSERT_TRUE(StepUntil([&] { return show->isWaitingForUserClick; }, 200));
  ASSERT_EQ(show->carList.size(), 1u);
  auto wheels = show->carList.front()->GetComponentsInChildren<QvWeaponLottery_WheelRotator>(false);
  auto lamps = scene->gameObject()->GetComponentsInChildren<QvWeaponLottery_ObjectShacker>(false);
  ASSERT_EQ(wheels.size(), 2u);
  ASSERT_EQ(lamps.size(), 2u);
  for (auto* w : wheels) {
    // A whole speed of 60 to 119 degrees a second, either way round.
    EXPECT_EQ(std::fabs(w->rotateSpeed), std::floor(std::fabs(w->rotateSpeed)));
    EXPECT_GE(std::fabs(w->rotateSpeed), 60.0f);
    EXPECT_LE(std::fabs(w->rotateSpeed), 119.0f);
  }
  for (auto* l : lamps) {
    EXPECT_GE(l->shackIntensity, 0.03f - 1e-6f);
    EXPECT_LE(l->shackIntensity, 0.06f + 1e-6f);
  }
  struct Case {
    int32_t level;
    float wheelMultiplier, lampMultiplier;
  } cases[] = {{0, 4.0f, 0.0f}, {1, 8.0f, 1.0f}, {2, 12.0f, 2.0f}, {0, 4.0f, 0.0f}};
  for (const Case& c : cases) {
    tension->CurrentTensionLevel(c.level);
    for (auto* w : wheels) w->transform()->localRotation(engine::Quaternion());
    float reach = 0.0f;
    for (int i = 0; i < 30; ++i) {
      Step();
      for (auto* l : lamps) {
        const engine::Vector3 off = l->transform()->localPosition() - l->originalLocalPos;
        EXPECT_LE(std::fabs(off.x), l->shackIntensity * c.lampMultiplier + 1e-6f) << c.level;
        EXPECT_LE(std::fabs(off.y), l->shackIntensity * c.lampMultiplier + 1e-6f) << c.level;
        EXPECT_FLOAT_EQ(off.z, 0.0f);
        reach = std::max({reach, std::fabs(off.x), std::fabs(off.y)});
      }
      if (i == 0)
        for (auto* w : wheels)
          EXPECT_NEAR(TurnedZ(w->transform()), w->rotateSpeed * c.wheelMultiplier * engine::Time::deltaTime(), 1e-2f) << c.level;
    }
    // At rest the lamps stand still; with tension they tremble.
    EXPECT_EQ(reach > 0.0f, c.lampMultiplier > 0.0f) << c.level;
  }
  tapThroughReveal_ = true;
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 900));
  CDatabase::Action().GetData("_Action_Slash")->m_desc->m_rarity = 3;
}

TEST_F(LotterySceneTest, AMovingEmitterEmitsByItsSpeedAndAPausedFrameChangesNothing) {
  struct Case {
    const char* name;
    engine::Vector3 step;  // moved every frame
    float dt;
    float rate, startSpeed;
  } cases[] = {
      {"still", {0, 0, 0}, 0.016f, 0.0f, 0.0f},
      {"3-4-5 a frame", {3, 4, 0}, 0.02f, 250.0f * 0.3333f, 250.0f * 0.333f},
      {"slower on a longer frame", {3, 4, 0}, 0.05f, 100.0f * 0.3333f, 100.0f * 0.333f},
      {"paused", {3, 4, 0}, 0.0f, 7.0f, 9.0f},  // the rates stay as they were
  };
  for (const Case& c : cases) {
    auto* go = engine::GameObject::Create("Dust");
    auto* system = go->AddComponent<engine::ParticleSystem>();
    auto* dust = go->AddComponent<QvWeaponLottery_PsEmitrateOverSpeed>();
    EXPECT_EQ(dust->ps.Get(), system) << c.name;
    system->rateOverDistanceMultiplier = 7.0f;
    system->startSpeedMultiplier = 9.0f;
    go->transform()->position(engine::Vector3(10, 0, 0));
    Step(c.dt);
    // The first frame measures from the origin.
    if (c.dt > 0.0f) EXPECT_NEAR(system->rateOverDistanceMultiplier, 10.0f / c.dt * 0.3333f, 1e-2f) << c.name;
    for (int i = 0; i < 3; ++i) {
      go->transform()->position(go->transform()->position() + c.step);
      Step(c.dt);
      EXPECT_NEAR(system->rateOverDistanceMultiplier, c.rate, 1e-2f) << c.name << " frame " << i;
      EXPECT_NEAR(system->startSpeedMultiplier, c.startSpeed, 1e-2f) << c.name << " frame " << i;
    }
    EXPECT_FLOAT_EQ(dust->lastFrameWorldPos.x, go->transform()->position().x) << c.name;
    engine::Object::DestroyImmediate(go);
  }
}

// The shipped weapon show: the cart's dust follows the cart's speed, so it rises while the cart
// drives and its particles are born on the cart's way.
TEST_F(LotterySceneTest, TheWeaponCartsDustRisesWhileTheCartDrives) {
  WeaponDraw({"_Action_Slash"}, 3);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene);
  QvWeaponLottery_PsEmitrateOverSpeed* dust = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    auto found = engine::GameObject::FindObjectsOfType<QvWeaponLottery_PsEmitrateOverSpeed>(false);
    dust = found.empty() ? nullptr : found.front();
    return dust != nullptr;
  }));
  engine::ParticleSystem* ps = dust->ps.Get();
  ASSERT_NE(ps, nullptr);
  EXPECT_GT(ps->rateOverDistance, 0.0f) << "the dust is raised by the way it goes";
  float fastest = 0.0f, stillest = 1e9f;
  size_t most = 0;
  for (int i = 0; i < 600; ++i) {
    Step();
    fastest = std::max(fastest, ps->rateOverDistanceMultiplier);
    stillest = std::min(stillest, ps->rateOverDistanceMultiplier);
    most = std::max(most, ps->particles().size());
  }
  EXPECT_GT(fastest, 0.0f) << "the cart drove";
  EXPECT_EQ(stillest, 0.0f) << "and stood still between its moves";
  EXPECT_GT(most, 0u) << "and raised its dust";
}

TEST_F(LotterySceneTest, TheWorkshopKeepsToTheScreensShape) {
  struct Case {
    int32_t w, h;
    float dx, dy;  // the corner groups' moves (left and top groups by +, the others by -)
    float scale, camSize;
  } cases[] = {
      {1920, 1080, 0.0f, 0.0f, 1.0f, 5.4f},
      {1440, 1080, 0.0f, -60.0f, 4.0f / 3.0f, 7.2f},  // 4:3: d = -0.25
      {2400, 1080, 60.0f, 0.0f, 1.25f, 5.4f},         // 20:9: d = 0.25
  };
  const int32_t w0 = engine::Screen::width(), h0 = engine::Screen::height();
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    WeaponDraw({}, 3);
    CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
    ASSERT_TRUE(scene);
    auto* fit = scene->gameObject()->GetComponentInChildren<QvWeaponLottery_AspectControl>();
    ASSERT_TRUE(fit && fit->cam && fit->background && fit->topLeftGroup && fit->topRightGroup && fit->bottomLeftGroup &&
                fit->bottomRightGroup);
    Step();
    Step();
    struct Group {
      engine::Transform* t;
      engine::Vector3 start;
      float sx, sy;
    } groups[] = {{fit->topLeftGroup.Get(), fit->topLeftStart, 1, 1},
                  {fit->topRightGroup.Get(), fit->topRightStart, -1, 1},
                  {fit->bottomLeftGroup.Get(), fit->bottomLeftStart, 1, -1},
                  {fit->bottomRightGroup.Get(), fit->bottomRightStart, -1, -1}};
    for (const Group& g : groups) {
      EXPECT_NEAR(g.t->localPosition().x, g.start.x + g.sx * c.dx, 1e-2f) << c.w << " " << g.t->name();
      EXPECT_NEAR(g.t->localPosition().y, g.start.y + g.sy * c.dy, 1e-2f) << c.w << " " << g.t->name();
    }
    EXPECT_NEAR(fit->background->localScale().x, fit->backgroundOriginalScale.x * c.scale, 1e-4f) << c.w;
    EXPECT_NEAR(fit->background->localScale().y, fit->backgroundOriginalScale.y * c.scale, 1e-4f) << c.w;
    EXPECT_NEAR(fit->cam->orthographicSize(), c.camSize, 1e-4f) << c.w;
    ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 200));
    engine::Object::DestroyImmediate(scene->gameObject());
    Step();
  }
  engine::Screen::SetResolution(w0, h0);
}

using WeaponReveal = QvWeaponCreateAnimationPlayer;

TEST(WeaponRevealLevels, RarityAndQualityGiveTheLevelsLooksParticlesAndSounds) {
  EXPECT_EQ(WeaponReveal::RarityLevel02(2), 0);
  EXPECT_EQ(WeaponReveal::RarityLevel02(4), 1);
  EXPECT_EQ(WeaponReveal::RarityLevel02(7), 2);
  EXPECT_EQ(WeaponReveal::RarityLevel03(1), 0);
  EXPECT_EQ(WeaponReveal::RarityLevel03(5), 3);
  struct Case {
    EWeaponQuality q;
    int32_t l2, l3;
    engine::Color color;
    const char* name;
  } cases[] = {
      {EWeaponQuality::POOR, 0, 0, {0.5f, 0.5f, 0.5f, 1}, "POOR"},
      {EWeaponQuality::NORMAL, 0, 0, {1, 1, 1, 1}, "NORMAL"},
      {EWeaponQuality::GOOD, 1, 1, {0.5f, 0.5f, 1, 1}, "GOOD"},
      {EWeaponQuality::GREAT, 1, 2, {1, 0.5f, 1, 1}, "GREAT"},
      {EWeaponQuality::PREFECT, 2, 3, {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}, "PREFECT"},
      {EWeaponQuality::NONE, 2, 3, {1, 0, 0, 1}, "NONE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeaponReveal::QualityLevel02(c.q), c.l2) << c.name;
    EXPECT_EQ(WeaponReveal::QualityLevel03(c.q), c.l3) << c.name;
    const engine::Color got = WeaponReveal::QualityColor(c.q);
    EXPECT_FLOAT_EQ(got.r, c.color.r) << c.name;
    EXPECT_FLOAT_EQ(got.g, c.color.g) << c.name;
    EXPECT_FLOAT_EQ(got.b, c.color.b) << c.name;
    EXPECT_EQ(WeaponReveal::QualityTextId(c.q), (std::vector<std::string>{"WeaponQuality", c.name}));
  }
  EXPECT_STREQ(WeaponReveal::RarityParticleName(0), "onShowWeaponParticle_3Star");
  EXPECT_STREQ(WeaponReveal::RarityParticleName(2), "onShowWeaponParticle_5Star");
  EXPECT_STREQ(WeaponReveal::SoundName(0), "weaponGet");
  EXPECT_STREQ(WeaponReveal::SoundName(1), "weaponGet4Star");
  EXPECT_STREQ(WeaponReveal::SoundName(2), "weaponGet5Star");
  // A burst at tension 2 with the forge's shake reduction.
  const auto b = WeaponReveal::PopOutScalesFor(2, 1.0f);
  EXPECT_FLOAT_EQ(b.shockIntensity, 2.0f);
  EXPECT_FLOAT_EQ(b.shockDuration, 3.0f);
  EXPECT_FLOAT_EQ(b.blurIntensity, 3.2f);
  EXPECT_FLOAT_EQ(b.cameraShake, 0.4f);
  EXPECT_FLOAT_EQ(b.brightness, 4.0f);
}

TEST(WeaponRevealLevels, TheRevealCameraSeesMoreOnTallerScreens) {
  struct Case {
    float w, h, size;
  } cases[] = {{1920, 1080, 10.0f}, {2160, 1080, 10.0f}, {1440, 1080, 12.0f}, {1080, 1080, 12.0f}, {1620, 1080, 11.25f}};
  for (const Case& c : cases)
    EXPECT_NEAR(QvWeaponCreateAnimationPlayerCameraAspectReactor::OrthographicSize(c.w, c.h), c.size, 1e-4f) << c.w << "x" << c.h;
}

TEST_F(LotterySceneTest, EachWeaponIsRevealedByItsCardWithEffectsAndWaitsByItsRarity) {
  struct Case {
    int32_t rarity;
    const char* particle;
    const char* sound;
    bool white, rainbow;
    float tapAfter;  // the card's own wait before a press ends it
    bool endsByItself;
  } cases[] = {
      {3, "onShowWeaponParticle_3Star", "weaponGet", false, false, 0.2f, true},
      {4, "onShowWeaponParticle_4Star", "weaponGet4Star", true, false, 0.4f, false},
      {5, "onShowWeaponParticle_5Star", "weaponGet5Star", true, true, 0.6f, false},
  };
  tapThroughReveal_ = false;
  for (const Case& c : cases) {
    WeaponDraw({"_Action_Slash"}, c.rarity);
    CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
    ASSERT_TRUE(scene && scene->Weapon.Reveal) << c.rarity;
    WeaponShow* show = scene->Weapon.Reveal.Get();
    WeaponReveal* player = show->weaponCreateAnimationPlayer.Get();
    ASSERT_TRUE(player) << c.rarity;
    int32_t finished = 0, qualityShown = 0;
    player->OnFullyFinished.Add([&] { ++finished; });
    player->OnShowQuality.Add([&] { ++qualityShown; });
    // The hammer's strikes are tapped; the card is left alone.
    auto strikeThrough = [&] {
      if (show->isWaitingForUserClick) show->fullScreenClickReceiver->CallOnPressed();
      return player->InCardStep();
    };
    ASSERT_TRUE(StepUntil(strikeThrough, 900)) << c.rarity;
    EXPECT_TRUE(player->containerRoot->activeSelf());
    EXPECT_FALSE(show->hammerGameObject->activeSelf());
    EXPECT_EQ(player->LastParticle(), c.particle);
    EXPECT_EQ(player->LastSound(), c.sound);
    // The glow's emitters start with the reveal.
    engine::GameObject* glow = c.rarity == 5   ? player->onShowWeaponParticle_5Star.Get()
                               : c.rarity == 4 ? player->onShowWeaponParticle_4Star.Get()
                                               : player->onShowWeaponParticle_3Star.Get();
    ASSERT_TRUE(glow && glow->GetComponent<engine::ParticleSystem>());
    EXPECT_GE(glow->GetComponent<engine::ParticleSystem>()->PlayCount(), 1);
    // The burst's screen effects start at the level's strength and keep their own settings.
    ASSERT_TRUE(player->ShockWaveCaller && player->RadialBlurCaller && player->BrightnessVignetteCaller && player->CameraShackCaller);
    EXPECT_GE(player->ShockWaveCaller->Starts(), 1);
    EXPECT_GE(player->RadialBlurCaller->Starts(), 1);
    EXPECT_GE(player->BrightnessVignetteCaller->Starts(), 1);
    EXPECT_FLOAT_EQ(player->ShockWaveCaller->intensity, CB_VictorySpawnShockWave().intensity);
    EXPECT_FLOAT_EQ(player->BrightnessVignetteCaller->brightness, CB_VictoryColorTintBrightnessVignetteCaller().brightness);
    EXPECT_NEAR(player->darken2DLayer->color().a, player->darkenPercentageWhenShowWeapon, 1e-3f);
    EXPECT_EQ(player->PlateDecorationSprite(), 12 + c.rarity - 2);
    EXPECT_EQ(player->PlateBackgroundSprite(), c.rarity - 2);
    EXPECT_EQ(player->PlateBackgroundName(), "WeaponPlateBGLottery_" + std::to_string(c.rarity - 2));
    EXPECT_EQ(player->PlateDecorationName(), "WeaponPlateDeco_" + std::to_string(12 + c.rarity - 2));
    EXPECT_FALSE(player->textDecoR->enabled());
    // The model keeps turning while the card is up.
    ASSERT_TRUE(player->weaponRoot) << c.rarity;
    const float turned = player->weaponRoot->transform()->localEulerAngles().y;
    const float cardStart = engine::Time::timeSinceLevelLoad();
    for (int i = 0; i < 40; ++i) Step();
    ASSERT_TRUE(player->weaponViewRef) << c.rarity;
    ASSERT_TRUE(player->weaponRoot) << c.rarity;
    EXPECT_NE(player->weaponRoot->transform()->localEulerAngles().y, turned) << c.rarity;
    EXPECT_EQ(player->weaponNameText->text(), CDatabase::Action().GetData("_Action_Slash")->m_name());
    EXPECT_TRUE(player->weaponNameText->gameObject()->activeSelf());
    EXPECT_EQ(qualityShown, 1);
    // Every drawn weapon's card names the top quality in its colour.
    EXPECT_EQ(player->qualityText->text(), "Perfect");
    EXPECT_FLOAT_EQ(player->qualityText->color().g, 235.0f / 255.0f);
    EXPECT_TRUE(player->qualityText->gameObject()->activeSelf());
    EXPECT_EQ(player->WhiteScanLine() != nullptr, c.white) << c.rarity;
    EXPECT_EQ(player->RainbowScanLine() != nullptr, c.rainbow) << c.rarity;
    EXPECT_EQ(player->RainbowStar() != nullptr, c.rainbow) << c.rarity;
    EXPECT_TRUE(player->cardClickDetector->IsShowable());
    if (c.endsByItself) {
      // A common weapon's card leaves by itself 2.2 s after it began.
      ASSERT_TRUE(StepUntil([&] { return !player->InCardStep(); }, 400));
      EXPECT_NEAR(engine::Time::timeSinceLevelLoad() - cardStart, 2.2f, 0.05f);
    } else {
      // The rarer cards stay until a press; the flare of the rarest comes 1.625 s in.
      for (int i = 0; i < 120; ++i) Step();
      EXPECT_TRUE(player->InCardStep()) << c.rarity;
      EXPECT_TRUE(player->IsWaitingForTap());
      EXPECT_EQ(player->flareLoopVFXGO.Get() != nullptr, c.rainbow) << c.rarity;
      engine::InputSystem::mouse().Press("leftButton");
      Step();
      engine::InputSystem::mouse().Release("leftButton");
      Step();
      EXPECT_FALSE(player->InCardStep()) << c.rarity;
    }
    EXPECT_FALSE(player->weaponViewRef);
    EXPECT_FALSE(player->WhiteScanLine());
    EXPECT_FALSE(player->flareLoopVFXGO);
    ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 600)) << c.rarity;
    // Once when the reveal ends by itself, once more when the show's end clears the player.
    EXPECT_EQ(finished, 2) << c.rarity;
    EXPECT_FALSE(player->containerRoot->activeSelf());
    EXPECT_FALSE(player->darken2DLayer->enabled());
    EXPECT_EQ(QvWeaponLotteryGraphicsEffectController::Instance()->CarFinalTintColor.r, 1.0f);
    engine::Object::DestroyImmediate(scene->gameObject());
    Step();
  }
  CDatabase::Action().GetData("_Action_Slash")->m_desc->m_rarity = 3;
}

TEST_F(LotterySceneTest, ASkipDuringAWeaponsRevealClearsItsCardAndDarkening) {
  tapThroughReveal_ = false;
  WeaponDraw({"_Action_Slash", "_Action_Slash"}, 5);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && scene->Weapon.Reveal);
  WeaponShow* show = scene->Weapon.Reveal.Get();
  WeaponReveal* player = show->weaponCreateAnimationPlayer.Get();
  ASSERT_TRUE(player);
  ASSERT_TRUE(StepUntil(
      [&] {
        if (show->isWaitingForUserClick) show->fullScreenClickReceiver->CallOnPressed();
        return player->weaponViewRef && player->RainbowStar();
      },
      900));
  show->skipButton->CallOnUp();
  Step();
  EXPECT_FALSE(player->weaponViewRef);
  EXPECT_FALSE(player->RainbowStar());
  EXPECT_FALSE(player->containerRoot->activeSelf());
  EXPECT_FALSE(player->cardClickDetector->IsShowable());
  ASSERT_TRUE(StepUntil([&] { return scene->ResultsShown(); }, 10));
  for (int i = 0; i < 150; ++i) Step();
  // The flare that was due never comes.
  EXPECT_FALSE(player->flareLoopVFXGO);
}

TEST_F(LotterySceneTest, TheSurroundingsDarkenAndTheGlowShowsAsTheTensionRises) {
  WeaponDraw({"_Action_Slash"}, 5);
  CLotterySceneManager* scene = BuildScene("LotteryWeaponPage");
  ASSERT_TRUE(scene && scene->Weapon.Reveal);
  WeaponShow* show = scene->Weapon.Reveal.Get();
  auto* tension = QvWeaponLotteryGraphicsEffectController::Instance();
  engine::Image* ground = show->transform()->Find("Ground")->gameObject()->GetComponent<engine::Image>();
  engine::GameObject* glow = show->transform()->Find("TensionGlow")->gameObject();
  const float base = 0.24f;
  struct Seen {
    float ground;
    bool glow;
  };
  std::vector<Seen> byLevel(3, Seen{-1.0f, false});
  int32_t framesAtLevel = 0, last = -1;
  ASSERT_TRUE(StepUntil([&] {
    const int32_t level = tension->CurrentTensionLevel();
    framesAtLevel = level == last ? framesAtLevel + 1 : 0;
    last = level;
    // A frame drawn at the level, before the rock breaks.
    if (level >= 1 && level <= 2 && framesAtLevel == 2 && byLevel[level].ground < 0.0f)
      byLevel[level] = {ground->color().r, glow->activeSelf()};
    return scene->ResultsShown();
  }));
  // 1 at level 0, 0.625 at 1, 0.25 at 2, as the frame after the change draws them.
  const float k[] = {1.0f, 0.625f, 0.25f};
  for (int32_t level = 1; level <= 2; ++level) {
    EXPECT_NEAR(byLevel[level].ground, base * k[level], 1e-4f) << level;
    EXPECT_TRUE(byLevel[level].glow) << level;
  }
  Step();
  EXPECT_NEAR(ground->color().r, base, 1e-4f);
  EXPECT_FALSE(glow->activeSelf());
  CDatabase::Action().GetData("_Action_Slash")->m_desc->m_rarity = 3;
}

}  // namespace
