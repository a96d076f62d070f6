// The battle result against the local game server: the result it sends is the battle's, what it
// shows is what the server granted, its one button turns the pages and leaves for the lobby, and
// the team it shows holds only the player's own units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "battle/result/CBR_BattleResultManager.h"
#include "graphics/vfx/QvUGUI_RectItemVfxPrefab.h"
#include "assets/CAssetPackage.h"
#include "engine/testing/TempDir.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"
#include "core/device/CPlayerSetting.h"
#include "battle/result/LevelUpPopupsTestSupport.h"
#include "engine/anim/Animator.h"

#include <fstream>
#include <sstream>

#include "battle/result/CBR_ExpViews.h"
#include "battle/result/CBR_RewardView.h"
#include "battle/result/CBR_StageViews.h"
#include "engine/assets/SceneAsset.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "net/CGameServer_FriendList.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CSaveManager.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "player/PlayerServerTestSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "data/CLocalizationManager.h"

namespace {

using Ownership = CPlayerInfo::EOwnership;

CB_TeamUnitData Unit(const std::string& id, Ownership ownership, const std::string& owner = "") {
  CB_TeamUnitData unit;
  unit.m_unitId = id;
  unit.m_OwnerShip = ownership;
  unit.m_Owner = owner;
  return unit;
}

TEST(BattleResultTeam, KeepsOnlyThePlayersOwnUnitsInBattleOrder) {
  struct Case {
    const char* what;
    std::vector<CB_TeamUnitData> team;
    std::vector<std::string> kept;
    std::string stranger;
  } cases[] = {
      {"own units only", {Unit("_Unit_Aria", Ownership::SELF), Unit("_Unit_Bram", Ownership::SELF)}, {"_Unit_Aria", "_Unit_Bram"}, ""},
      {"a friend's unit and an empty place",
       {Unit("", Ownership::SELF), Unit("_Unit_Cael", Ownership::FRIEND, "P2"), Unit("_Unit_Aria", Ownership::SELF)},
       {"_Unit_Aria"},
       ""},
      {"a stranger's and a guest's unit",
       {Unit("_Unit_Dara", Ownership::STRANGER, "P9"), Unit("_Unit_Eryk", Ownership::NPC), Unit("_Unit_Bram", Ownership::SELF)},
       {"_Unit_Bram"},
       "P9"},
  };
  for (const auto& c : cases) {
    std::string stranger;
    std::vector<std::string> kept;
    for (const auto& u : CBR_BattleResultManager::ReduceTeam(c.team, &stranger)) kept.push_back(u.m_unitId);
    EXPECT_EQ(kept, c.kept) << c.what;
    EXPECT_EQ(stranger, c.stranger) << c.what;
  }
}

class BattleResultSceneTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    static int runs = 0;
    ASSERT_FALSE(LogIn("BattleResultSceneTest_" + std::to_string(++runs)).empty());
    Run(CGlobalManager::Instance()->LoadDatabase());
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  // The won stage raises the player, whose announcement belongs to the lobby these tests do not
  // load.
  resulttest::ScopedNoLevelUpPopups noPopups_;
  // Steps until the condition holds or the frames run out.
  bool StepUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames && !done(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Enters the first stage and fills the result's parameters as a won battle does.
  void WinFirstStage() {
    auto* battle = CGlobalManager::Battle();
    auto entered = std::make_shared<std::optional<bool>>();
    CGlobalManager::CBattleScene::EnterStageWithUIParam p;
    p.ChapterStageId = "_Stage_C1S1";
    p.FriendReplaceIndex = -1;
    battle->EnterStageWithUI(p, [entered](bool ok) { *entered = ok; });
    ASSERT_TRUE(StepUntil([&] { return entered->has_value(); }));
    ASSERT_TRUE(**entered);
    ASSERT_TRUE(StepUntil([&] { return !battle->loadingFlag(); }));
    auto& param = CGlobalManager::BattleResult()->param;
    param.ChapterStageId = "_Stage_C1S1";
    param.LevelId = "_Level_C1S1";
    param.Stars = {true, false};
    param.TeamUnits = battle->BattleParam->teamData[0]->m_unit;
    param.StageResultRequest.GameClear = true;
    param.StageResultRequest.Stars = {true, false};
    // The battle reported itself to the server as it ran.
    ReportBattle();
  }
};

TEST_F(BattleResultSceneTest, ShowsTheServersGrantAndLeavesForTheLobbyOnTheLastPress) {
  WinFirstStage();
  CBR_BattleResultManager* scene = engine::GameObject::Create("BattleResult")->AddComponent<CBR_BattleResultManager>();
  scene->ExitToLobbyDelay = 0.1f;
  ASSERT_TRUE(StepUntil([&] { return scene->SetupDone(); }));
  ASSERT_TRUE(scene->StageResult());
  ASSERT_FALSE(scene->StageResult()->isError()) << scene->StageResult()->ToString();
  EXPECT_FALSE(scene->StageResult()->Items.empty());
  EXPECT_FALSE(CBR_BattleResultManager::RewardLines(*scene->StageResult()).empty());
  EXPECT_FALSE(CGlobalManager::CBattleScene::CGameState::Valid()) << "the accepted result ends the saved battle";
  EXPECT_FALSE(scene->TeamUnits().empty());

  // Presses during the first page's counts do nothing; then the pages turn and the last press leaves.
  ASSERT_TRUE(StepUntil([&] { return scene->CurrentState() == CBR_BattleResultManager::State::FavorabilityLevelUpDone; }));
  scene->OnNext();
  ASSERT_TRUE(StepUntil([&] { return scene->CurrentState() == CBR_BattleResultManager::State::CanGoToLobby; }));
  EXPECT_NE(CGlobalManager::Instance()->page, CGlobalManager::Page::Lobby);
  scene->OnNext();
  EXPECT_TRUE(StepUntil([&] { return CGlobalManager::Instance()->page == CGlobalManager::Page::Lobby; }));
}

TEST_F(BattleResultSceneTest, AResultTheServerRefusesShowsNothingGranted) {
  WinFirstStage();
  // The attempt's pass is no longer the server's: another client reported it.
  CGlobalManager::Battle()->BattleParam->stagePass = "forged";
  CBR_BattleResultManager* scene = engine::GameObject::Create("BattleResult")->AddComponent<CBR_BattleResultManager>();
  ASSERT_TRUE(StepUntil([&] { return scene->SetupDone(); }));
  ASSERT_TRUE(scene->StageResult());
  EXPECT_EQ(scene->StageResult()->err, "ERROR_STAGE_PASS_INVALID");
  EXPECT_TRUE(CBR_BattleResultManager::RewardLines(*scene->StageResult()).empty());
  EXPECT_TRUE(CGlobalManager::CBattleScene::CGameState::Valid()) << "a refused result keeps the saved battle";
}

TEST_F(BattleResultSceneTest, ARefusedResultIsKeptSaidToBePendingAndSentAgainAtTheNextStart) {
  using CGameState = CGlobalManager::CBattleScene::CGameState;
  WinFirstStage();
  const std::string pass = CGlobalManager::Battle()->BattleParam->stagePass;
  // The server refuses the result for now; the scene has no box to ask again with, so it gives up.
  srv_.Script(server::GameApiServer::Role::Game, "UserStage/API_result",
              {server::GameApiServer::Reply{R"({"err":"ERROR_SERVER_BUSY","mess":{}})"}});
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/scenes_battle/BattleResultNew.scene.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto asset = engine::SceneAsset::Parse("BattleResultNew", text.str(), file, error);
  ASSERT_TRUE(asset) << error;
  asset->Build();
  Step();
  CBR_BattleResultManager* scene = engine::GameObject::Find("BattleResult")->GetComponent<CBR_BattleResultManager>();
  ASSERT_TRUE(scene);
  ASSERT_TRUE(StepUntil([&] { return scene->SetupDone(); }));
  EXPECT_EQ(scene->StageResult()->err, "ERROR_SERVER_BUSY");
  EXPECT_TRUE(scene->ResultPending());
  ASSERT_TRUE(scene->PendingLabel);
  EXPECT_TRUE(scene->PendingLabel->gameObject()->activeInHierarchy());
  EXPECT_EQ(scene->PendingLabel->text(),
            CLocalizationManager::GetString(std::vector<std::string>{"BattleResult", "ResultPending"}));
  EXPECT_FALSE(scene->PendingLabel->text().empty());

  // The lobby then drops the saved battle; the result stays.
  CGlobalManager::Battle()->ClearSavedGameState();
  EXPECT_FALSE(CGameState::Valid());
  auto pending = CGameState::LoadPendingResult();
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->StagePass, pass);
  EXPECT_TRUE(pending->Request.GameClear);

  auto resultsSent = [&] {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path.find("UserStage/API_result") != std::string::npos;
    return n;
  };
  auto nextStart = [&] {
    auto state = CGlobalManager::Battle()->GetStageState();
    Run(state->Request());
    return state->Result;
  };
  // A start while the server still refuses keeps it; the next one, answered, ends it.
  const size_t before = resultsSent();
  EXPECT_EQ(nextStart(), CGlobalManager::CBattleScene::CGetStageState::EStageState::NOT_EXIST);
  EXPECT_EQ(resultsSent(), before + 1);
  EXPECT_TRUE(CGameState::LoadPendingResult());
  srv_.Script(server::GameApiServer::Role::Game, "UserStage/API_result", {});
  EXPECT_EQ(nextStart(), CGlobalManager::CBattleScene::CGetStageState::EStageState::NOT_EXIST);
  EXPECT_EQ(resultsSent(), before + 2);
  EXPECT_FALSE(CGameState::LoadPendingResult());
  // The server took the clear: the stage's clear flag is the player's now.
  EXPECT_TRUE(CGlobalManager::PlayerInfo()->Inventory()->ItemExist("_Stage_C1S1", CPlayerInfo::CInventory::EItemType::flag,
                                                                   CPlayerInfo::CInventory::EInventoryType::REGULAR));
  nextStart();
  EXPECT_EQ(resultsSent(), before + 2) << "an answered result is not sent again";
}

TEST_F(BattleResultSceneTest, TheShippedSceneCountsUpAndRevealsWhatTheServerGranted) {
  // The sounds the scene names, as built-in assets beside the client's (the sound bundle is not
  // served here).
  engine::TempDir resources;
  for (const auto& entry : std::filesystem::directory_iterator(CLIENT_RESOURCES_DIR))
    std::filesystem::create_symlink(entry.path(), std::filesystem::path(resources.path()) / entry.path().filename());
  for (const char* id : {"sfx_battle_sp_tick", "sfx_items_page_start", "sfx_items_each"}) {
    std::ifstream clip(std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/audio_sfx" / (std::string(id) + ".audio.yaml"));
    std::stringstream yaml;
    yaml << clip.rdbuf();
    std::ofstream(std::filesystem::path(resources.path()) / (std::string(id) + ".asset"), std::ios::binary)
        << engine::Resources::Encode(CAssetPackage::ToDataAsset(id, engine::AssetKind::AudioClip, yaml.str()));
  }
  engine::Resources::SetRoot(resources.path());
  engine::Resources::ClearCache();
  struct RestoreRoot {
    ~RestoreRoot() {
      engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
      engine::Resources::ClearCache();
    }
  } restoreRoot;
  // Played in Chinese, so every label the scene writes is held to the player's language.
  struct RestoreLanguage {
    std::string before = CPlayerSetting::Language();
    ~RestoreLanguage() { CPlayerSetting::Language(before); }
  } restoreLanguage;
  CPlayerSetting::Language("zh-cn");
  WinFirstStage();
  // One unit of the team wears a skin: its portrait is the dressed unit's.
  auto dressed = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId("_Unit_Aria", true);
  ASSERT_TRUE(dressed);
  dressed->AccessoryIds = {"_Skin2D_Aria_Summer"};
  // The second extra target was met in an earlier clear: its crown flag is held.
  CSaveManager::Inventory_SaveFile::Item flag;
  flag.InvId = "_Stage_C1S1_Star2#0";
  flag.ItemId = "_Stage_C1S1_Star2";
  flag.Quantity = 1;
  CGlobalManager::PlayerInfo()->Inventory()->CacheItem(flag, CPlayerInfo::CInventory::EItemType::flag,
                                                        CPlayerInfo::CInventory::EInventoryType::REGULAR);
  const std::string file = std::string(CLIENT_SOURCE_DIR) + "/content/bundles/scenes_battle/BattleResultNew.scene.yaml";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto asset = engine::SceneAsset::Parse("BattleResultNew", text.str(), file, error);
  ASSERT_TRUE(asset) << error;
  asset->Build();
  Step();
  engine::GameObject* root = engine::GameObject::Find("BattleResult");
  ASSERT_TRUE(root);
  CBR_BattleResultManager* scene = root->GetComponent<CBR_BattleResultManager>();
  ASSERT_TRUE(scene);
  ASSERT_TRUE(scene->CbrPlayerExpView && scene->CbrUnitIconsView && scene->RewardView && scene->CbrCrownController);
  scene->ExitToLobbyDelay = 0.1f;
  ASSERT_TRUE(StepUntil([&] { return scene->SetupDone(); }));
  ASSERT_FALSE(scene->StageResult()->isError());

  // The stage's difficulty shows in its plate and band.
  ASSERT_TRUE(scene->LevelDataView && scene->LevelDataView->StageIcon && scene->LevelDataView->StageRibbon);
  EXPECT_EQ(scene->LevelDataView->StageIcon->SpriteName(), "StageList_Regular_NORMAL_Base1");
  EXPECT_EQ(scene->LevelDataView->StageRibbon->SpriteName(), "StageList_Regular_NORMAL_Base2");
  // The first page: the bar starts at the level before, the team's icons are filled, the crown of
  // the flag held is earned and waits for its reveal.
  EXPECT_EQ(scene->CbrPlayerExpView->GainText(), "");
  ASSERT_EQ(scene->CbrUnitIconsView->UnitIcons.size(), scene->TeamUnits().size());
  // Each icon shows its unit's portrait (not a name on a block).
  for (size_t i = 0; i < scene->TeamUnits().size(); ++i) {
    engine::Transform* thumb = scene->CbrUnitIconsView->UnitIcons[i]->transform()->Find("Wrap/Thumb");
    auto* view = thumb ? thumb->gameObject()->GetComponent<CUnitThumbView>() : nullptr;
    ASSERT_TRUE(view) << "icon " << i;
    ASSERT_TRUE(view->UnitData()) << "icon " << i;
    EXPECT_EQ(view->UnitData()->m_id, scene->TeamUnits()[i].m_unitId);
    auto owned = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId(view->UnitData()->m_id, true);
    ASSERT_TRUE(owned);
    EXPECT_EQ(view->UnitData(),
              CDatabase::Unit().GetUnitDataWithLevelAndAccessories(owned->UnitId, &owned->AccessoryIds, nullptr, false))
        << "icon " << i << ": the unit as it is dressed";
    if (owned == dressed)
      EXPECT_NE(view->UnitData(), CDatabase::Unit().GetUnitDataWithLevel(owned->UnitId, nullptr)) << "not the plain unit";
    // And the heart of its favourability level: its own three images, each named by its prefix and
    // the level the count starts at.
    CBR_UnitIcon* icon = scene->CbrUnitIconsView->UnitIcons[i];
    const std::string level = std::to_string(icon->_favLastLv);
    struct Heart {
      CUI_UGUIAtlasSpriteAssigner* image;
      std::string sprite;
    };
    for (const Heart& heart : {Heart{icon->FavorabilityHeartImage.Get(), "UI_Result_FavorHeart" + level},
                               Heart{icon->FavorabilityHeartBarImage.Get(), "UI_Result_FavorHeartFill" + level},
                               Heart{icon->FavorabilityHeartLightImage.Get(), "UI_Result_FavorHeartGlow" + level}}) {
      ASSERT_TRUE(heart.image) << "icon " << i << " " << heart.sprite;
      EXPECT_EQ(heart.image->SpriteName(), heart.sprite) << "icon " << i;
      EXPECT_TRUE(heart.image->transform()->IsChildOf(icon->transform())) << "icon " << i << ": its own heart";
      EXPECT_TRUE(heart.image->AtlasCache) << "looked up in an atlas";
    }
    EXPECT_GE(icon->HeartFill(), 0.0f);
    EXPECT_LE(icon->HeartFill(), 1.0f);
    // The heart's own beat, still before the count.
    engine::Animator* beat = icon->FavorabilityAnim.Get();
    ASSERT_TRUE(beat) << "icon " << i;
    EXPECT_TRUE(beat->transform()->IsChildOf(icon->transform())) << "icon " << i << ": its own animator";
    EXPECT_FALSE(beat->enabled()) << "icon " << i;
  }
  EXPECT_TRUE(scene->CbrCrownController->Earned(1));
  EXPECT_FALSE(scene->CbrCrownController->Earned(2));
  EXPECT_FALSE(scene->CbrCrownController->CrownShown(1));
  // A press during the count makes it jump to its end.
  EXPECT_EQ(scene->CurrentState(), CBR_BattleResultManager::State::Page1);
  scene->OnNext();
  ASSERT_TRUE(StepUntil([&] { return scene->CbrPlayerExpView->PlayerLvUpShown(); }));
  const int32_t exp = scene->StageResult()->Exp;
  EXPECT_EQ(scene->CbrPlayerExpView->GainText(), exp > 0 ? "+" + std::to_string(exp) : std::string());
  EXPECT_TRUE(scene->CbrCrownController->CrownShown(1));
  EXPECT_FALSE(scene->CbrCrownController->CrownShown(2));
  EXPECT_EQ(scene->CbrCrownController->CrownFlashes(), 2) << "each crown shown comes with its flash";
  // A crown shown takes the star picture of the common atlas, not a plain block.
  for (const char* crown : {"Crown0", "Crown1"}) {
    engine::Transform* on = root->transform()->Find(std::string("Canvas/Page1/Crowns/") + crown + "/On");
    ASSERT_TRUE(on && on->gameObject()->activeSelf()) << crown;
    auto* star = on->gameObject()->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
    ASSERT_TRUE(star) << crown;
    EXPECT_EQ(star->SpriteName(), "UI_Star_On") << crown;
    EXPECT_EQ(star->AtlasName, "common") << crown;
  }
  // The scene's three panels were frozen at their start, then played in at full speed.
  for (engine::Animator* panel : {scene->LeftPanel.Get(), scene->BottomLeftPanel.Get(), scene->RightPanel.Get()}) {
    ASSERT_TRUE(panel);
    const auto state = panel->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(state.IsName("Play")) << panel->gameObject()->name();
    EXPECT_GT(state.normalizedTime, 0.0f) << panel->gameObject()->name();
    EXPECT_FLOAT_EQ(panel->GetFloat("Speed"), 1.0f) << panel->gameObject()->name();
  }
  // Nothing is written or pressed on the bottom-left panel, so it draws no blank strip that a
  // player would take for a button with no label.
  for (engine::Image* plate : scene->BottomLeftPanel->gameObject()->GetComponentsInChildren<engine::Image>(false))
    EXPECT_FALSE(plate->enabled()) << plate->gameObject()->name() << " draws a blank strip at the bottom left";
  // The scenery behind the panels blurs once the pose is set, and the level's victory scene and
  // the team's assets were asked for during the set-up.
  EXPECT_TRUE(QvCameraPauseBlurManager::isBlurring());
  EXPECT_EQ(scene->VictorySceneName(), "victory_default");
  EXPECT_FALSE(scene->PreloadedIds().empty());
  ASSERT_TRUE(StepUntil([&] { return scene->CurrentState() == CBR_BattleResultManager::State::FavorabilityLevelUpDone; }));
  for (CBR_UnitIcon* icon : scene->CbrUnitIconsView->UnitIcons) {
    EXPECT_TRUE(icon->DonePlaying());
    const int32_t reached = CPlayerInfo::GetFavorabilityLevelFromFavorability(static_cast<int32_t>(icon->_favExpTo));
    EXPECT_EQ(icon->FavorabilityAnim.Get()->enabled(), reached != icon->_favLastLv) << "a heart beats once it rose";
  }
  {
    // A count that passes into the next favourability level: the heart beats from there on.
    CBR_UnitIcon* icon = scene->CbrUnitIconsView->UnitIcons[0];
    engine::Transform* heart = icon->transform()->Find("Wrap/Favorability/Heart");
    ASSERT_TRUE(heart);
    const int32_t next = CPlayerInfo::GetFavorabilityFromFavorabilityLevel(icon->_favLastLv + 1);
    auto* thumb = icon->transform()->Find("Wrap/Thumb")->gameObject()->GetComponent<CUnitThumbView>();
    icon->Set(0, thumb->UnitData(), icon->expFrom, 0, next - 5, 10);
    icon->Play();
    float biggest = 0.0f;
    bool beatBeforeTheLevel = false;
    ASSERT_TRUE(StepUntil([&] {
      biggest = std::max(biggest, heart->localScale().x);
      if (icon->_favExpNow < static_cast<float>(next) && icon->FavorabilityAnim.Get()->enabled()) beatBeforeTheLevel = true;
      return icon->timer <= 0.0f;
    }));
    EXPECT_FALSE(beatBeforeTheLevel);
    EXPECT_TRUE(icon->FavorabilityAnim.Get()->enabled());
    EXPECT_TRUE(icon->FavorabilityAnim.Get()->GetCurrentAnimatorStateInfo(0).IsName("Beat"));
    for (int frame = 0; frame < 30; ++frame) {
      Step();
      biggest = std::max(biggest, heart->localScale().x);
    }
    biggest = std::max(biggest, heart->localScale().x);
    EXPECT_GT(biggest, 1.1f) << "the heart swells as it beats";
  }
  // The first icon ticks through its count; the others count silently.
  EXPECT_GT(scene->CbrUnitIconsView->UnitIcons[0]->TickCount(), 0);
  for (size_t i = 1; i < scene->CbrUnitIconsView->UnitIcons.size(); ++i)
    EXPECT_EQ(scene->CbrUnitIconsView->UnitIcons[i]->TickCount(), 0) << i;

  // The second page reveals the items in the server's order.
  scene->OnNext();
  ASSERT_TRUE(StepUntil([&] { return scene->CurrentState() == CBR_BattleResultManager::State::CanGoToLobby; }));
  const auto& items = scene->StageResult()->Items;
  ASSERT_EQ(scene->RewardView->RewardItems.size(), items.size() + scene->StageResult()->Units.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(scene->RewardView->RewardItems[i]->getItemID(), items[i].itemId);
    EXPECT_TRUE(scene->RewardView->RewardItems[i]->gameObject()->activeSelf());
    // The slot shows the item's own view.
    engine::Transform* place = scene->RewardView->RewardItems[i]->transform()->Find("ItemView");
    auto* view = place ? place->gameObject()->GetComponent<CItemView>() : nullptr;
    ASSERT_TRUE(view) << items[i].itemId;
    ASSERT_TRUE(view->ItemData()) << items[i].itemId;
    EXPECT_EQ(view->ItemData()->m_id, items[i].itemId);
  }
  EXPECT_EQ(scene->RewardView->Revealed(), static_cast<int32_t>(scene->RewardView->RewardItems.size()));
  // The confirm button of the reward page is written in the player's language.
  ASSERT_TRUE(scene->NextButtonLabel);
  const std::string confirm = scene->NextButtonLabel->text();
  EXPECT_FALSE(confirm.empty());
  EXPECT_TRUE(std::none_of(confirm.begin(), confirm.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
      << "the Chinese reward page's confirm button reads \"" << confirm << "\"";
  // The first-clear mark stands clear of its item's picture (both hang from the slot's top left).
  int32_t firstMarks = 0;
  for (CBR_RewardItem* slot : scene->RewardView->RewardItems) {
    auto* mark = dynamic_cast<engine::RectTransform*>(slot->transform()->Find("FirstTimeReward"));
    auto* picture = dynamic_cast<engine::RectTransform*>(slot->transform()->Find("ItemView"));
    ASSERT_TRUE(mark && picture) << slot->getItemID();
    if (!mark->gameObject()->activeSelf()) continue;
    ++firstMarks;
    const engine::Vector2 m = mark->anchoredPosition(), ms = mark->sizeDelta();
    const engine::Vector2 v = picture->anchoredPosition(), vs = picture->sizeDelta();
    EXPECT_TRUE(m.x >= v.x + vs.x || m.x + ms.x <= v.x || m.y <= v.y - vs.y || m.y - ms.y >= v.y)
        << "the first-clear mark lies over the picture of " << slot->getItemID();
  }
  EXPECT_GT(firstMarks, 0) << "the stage's first clear shows its first-clear rewards";
  // Each slot flashed as it came, and the reveal has its two sounds.
  for (CBR_RewardItem* slot : scene->RewardView->RewardItems) {
    auto* flash = slot->gameObject()->GetComponentInChildren<QvUGUI_RectItemVfxPrefab>(true);
    ASSERT_TRUE(flash) << slot->getItemID();
    EXPECT_EQ(flash->PlayCount(), 1) << slot->getItemID();
  }
  EXPECT_EQ(scene->RewardView->itemAnimStartSfx.id, "sfx_items_page_start");
  EXPECT_EQ(scene->RewardView->itemSfx.id, "sfx_items_each");
  scene->OnNext();
  EXPECT_TRUE(StepUntil([&] { return CGlobalManager::Instance()->page == CGlobalManager::Page::Lobby; }));
}

TEST(BattleResultScenery, TheVictorySceneIsTheLevelsOwnElseItsFieldElseTheBattles) {
  CB_LevelData both, fieldOnly, none;
  both.m_victoryScene = "victory_default";
  both.m_sceneName = "field_plains";
  fieldOnly.m_sceneName = "field_ruins";
  EXPECT_EQ(CBR_BattleResultManager::VictorySceneOf(&both), "victory_default");
  EXPECT_EQ(CBR_BattleResultManager::VictorySceneOf(&fieldOnly), "field_ruins");
  EXPECT_EQ(CBR_BattleResultManager::VictorySceneOf(&none), "Battle");
  EXPECT_EQ(CBR_BattleResultManager::VictorySceneOf(nullptr), "Battle");
}

TEST_F(BattleResultSceneTest, AStrangersSupportUnitIsLookedUpAndTheFriendRequestReachesThem) {
  static int runs = 0;
  const std::string strangerAccount = "BattleResultStranger_" + std::to_string(++runs);
  const std::string stranger = LogIn(strangerAccount);
  ASSERT_FALSE(stranger.empty());
  const std::string self = LogIn("BattleResultBorrower_" + std::to_string(runs));
  ASSERT_FALSE(self.empty());
  WinFirstStage();
  auto& team = CGlobalManager::BattleResult()->param.TeamUnits;
  team.push_back(Unit("_Unit_Dara", Ownership::STRANGER, stranger));
  team.push_back(Unit("_Unit_Cael", Ownership::FRIEND, "someone"));
  CBR_BattleResultManager* scene = engine::GameObject::Create("BattleResult")->AddComponent<CBR_BattleResultManager>();
  ASSERT_TRUE(StepUntil([&] { return scene->SetupDone(); }));
  ASSERT_TRUE(scene->StrangerUserData());
  EXPECT_EQ(scene->StrangerUserData()->AccountInfo->PlayerId, stranger);
  for (const auto& unit : scene->TeamUnits()) EXPECT_EQ(unit.m_OwnerShip, Ownership::SELF) << unit.m_unitId;

  // A YES to the question sends the request and then leaves for the lobby.
  Run(scene->FriendRequestCor(stranger));
  EXPECT_TRUE(StepUntil([&] { return CGlobalManager::Instance()->page == CGlobalManager::Page::Lobby; }));
  LogIn(strangerAccount);
  bool asked = false;
  for (const auto& request : CGlobalManager::PlayerInfo()->FriendList()->GetRequestList()) asked |= request.UserId == self;
  EXPECT_TRUE(asked) << "the stranger holds the borrower's friend request";
}

}  // namespace
