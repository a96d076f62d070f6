// The defence field's sub pages, for a player of the local game server. The deck editor of a
// defence unit: what it lists and how it numbers the deck's slots, the deck and defence limits of a
// weapon, the skill card and the slot's own default weapon, the swap, and the edited deck reaching
// the server when the field is left. The unit list for adding and changing a unit: its rules and
// the boxes of a refused pick. The menu's limits.
#include "lobby/arena/CL_ArenaPvP_FieldFormation.h"

#include <gtest/gtest.h>

#include "core/app/CLoadingScreen.h"
#include "engine/loop/Time.h"
#include <nlohmann/json.hpp>

#include "core/cache/ExpirableDataCache.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cmath>
#include <string>
#include <vector>

#include "assets/CAssetLoader.h"
#include "engine/app/Resources.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Text.h"
#include "graphics/blur/PauseBlurTestSupport.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/scene/CL_WorldBoss3DRenderer.h"
#include "graphics/scene/QvLobbySpawnChar.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationManager.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl_StrongholdPanel.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl_UnitPanel.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/scene3d/CL_Tarnwick_TeammateManager.h"
#include "battle/core/CB_Camera.h"
#include "battle/input/CBUI_ViewControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Formation.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/views/CB_UnitView.h"
#include "battle/units/CB_UnitObject.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/CL_StageSelect_StageEntry.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/team/CTeamSelectPage.h"
#include "lobby/team/CUnitSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/UnitStore.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using Card = PVP::PVPDefenseHouse_UnitCard;
using CardType = PVP::PVPDefenseHouse_UnitCardType;
using WeaponData = CWeaponSelectPage::WeaponData;

// The battle interface's template of the sample content, where the asset loader finds built-in
// templates: the field loads it for its units' HUDs.
void WriteBattleHudTemplate(const std::string& resourcesDir) {
  const std::filesystem::path file =
      std::filesystem::path(CLIENT_SOURCE_DIR) / "content/bundles/ui_battle" / (std::string(CBUI_Manager::HUD_TEMPLATE_ID) + ".template.yaml");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  engine::DataAsset asset;
  asset.name = CBUI_Manager::HUD_TEMPLATE_ID;
  auto part = std::make_shared<engine::TextAsset>();
  part->name = CBUI_Manager::HUD_TEMPLATE_ID;
  part->bytes = text.str();
  asset.parts.push_back(part);
  std::ofstream(std::filesystem::path(resourcesDir) / (std::string(CBUI_Manager::HUD_TEMPLATE_ID) + ".asset"),
                std::ios::binary)
      << engine::Resources::Encode(asset);
  engine::Resources::ClearCache();
}

// Frames after which the battle camera's glide to the field's spawn area (at most 5 s) has ended.
constexpr int kCameraGlideFrames = 320;

class DefenceDeckEditorTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    engine::SystemInfo::SetSystemMemorySize(4096);
    LocalServerFixture::SetUp();
    CPlayerSetting::Language("en");
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_ArenaPage");
    lobby_testing::WriteContentTemplate(resources_.path(), CWeaponSelectPage::kTemplateId);
    lobby_testing::WriteContentTemplate(resources_.path(), CWeaponSelectPage_WeaponFilter::kTemplateId);
    lobby_testing::WriteContentTemplate(resources_.path(), CUnitSelectPage::kTemplateId);
    WriteBattleHudTemplate(resources_.path());
    const std::string id = LogIn(Name());
    ASSERT_FALSE(id.empty());
    const int64_t pid = std::stoll(id);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Aria and Hale both carry swords: four slashes a deck, one guard a team.
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::UnitStore::AddUnit(t, pid, "_Unit_Hale", now);
      // Banned from this season's defences.
      server::UnitStore::AddUnit(t, pid, "_Unit_Lorn", now);
      for (const char* action : {"_Action_Slash", "_Action_Slash", "_Action_Slash", "_Action_Slash", "_Action_Slash",
                                 "_Action_Slash", "_Action_SlashGuard", "_Action_SlashGuard"})
        server::UnitStore::AddWeapon(t, pid, action, 1);
    });
    ASSERT_FALSE(LogIn(Name()).empty());
    auto texts = CGlobalManager::Instance()->StartCoroutine(lobby_testing::LoadSampleTexts());
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
    lobby = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    CUI_URL::Go("Lobby/Arena/ArenaPvP/FieldFormation", std::make_shared<CSON>());
    ASSERT_TRUE(StepUntil([&] {
      engine::GameObject* arena = lobby->getPage("Arena") ? lobby->getPage("Arena")->gameObject() : nullptr;
      field = arena ? arena->GetComponentInChildren<CL_ArenaPvP_FieldFormation>(true) : nullptr;
      return field && field->Loaded();
    }));
    aria = UnitOf("_Unit_Aria");
    hale = UnitOf("_Unit_Hale");
    ASSERT_TRUE(aria && hale);
    slashes = WeaponsOf("_Action_Slash");
    guards = WeaponsOf("_Action_SlashGuard");
    ASSERT_GE(slashes.size(), 6u);
    ASSERT_EQ(guards.size(), 2u);
    ASSERT_TRUE(field->PlaceUnit(aria->InvId()));
    ASSERT_TRUE(field->PlaceUnit(hale->InvId()));
  }
  void TearDown() override {
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  static std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> UnitOf(const std::string& unitId) {
    return CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId(unitId, true);
  }
  static std::vector<std::string> WeaponsOf(const std::string& actionId) {
    std::vector<std::string> ids;
    for (const auto& w : CGlobalManager::PlayerInfo()->WeaponInventory()->GetWeaponByActionId(actionId)) ids.push_back(w->InvId());
    return ids;
  }
  void SetDeck(const std::string& invId, std::vector<Card> cards) {
    PVP::PVPDefenseHouse_Unit entry = *field->Control()->GetDefenseUnit(invId);
    entry.Cards = std::move(cards);
    field->Control()->SetDefenseUnit(entry);
  }
  std::vector<Card> Deck(const std::string& invId) { return field->Control()->GetDefenseUnit(invId)->Cards; }
  static Card W(const std::string& id) { return {CardType::WEAPON, id}; }
  static Card Skill() { return {CardType::SKILL, ""}; }
  // Opens the editor on the unit, as its panel's deck button does, and hands back its set-up.
  CWeaponSelectPage::SetUpParam Edit(const std::string& invId) {
    auto cson = std::make_shared<CSON>();
    cson->SetString("UnitInvId", invId);
    CUI_URL::Go("Lobby/Arena/ArenaPvP/FieldFormation/UnitEdit", cson);
    EXPECT_TRUE(StepUntil([] { return CWeaponSelectPage::Instance() && CWeaponSelectPage::Instance()->IsShowing(); }));
    EXPECT_EQ(field->EditingUnit(), invId);
    auto param = field->BuildUnitEdit(invId);
    EXPECT_TRUE(param.has_value());
    return param.value_or(CWeaponSelectPage::SetUpParam{});
  }
  static std::optional<WeaponData> Listed(const CWeaponSelectPage::SetUpParam& p, const std::string& invId,
                                          bool skill = false) {
    for (const auto& w : p.Weapons)
      if (skill ? w.InvId.empty() : w.InvId == invId) return w;
    return std::nullopt;
  }
  static std::vector<std::string> OpenBoxTexts() {
    std::vector<std::string> texts;
    for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) texts.push_back(box->MessageText());
    return texts;
  }
  void CloseBoxes() {
    for (CUI_MessageBox* box : CGlobalManager::UIUtility()->OpenBoxes()) box->Dismiss();
    StepFrames(3);
  }

  // Opens the unit list by the button, and waits until the list is shown.
  CUnitSelectPage* OpenList(IUI_Button* button) {
    EXPECT_TRUE(button);
    if (!button) return nullptr;
    button->SimulateClickOnce();
    EXPECT_TRUE(StepUntil([&] {
      CUnitSelectPage* list = CUnitSelectPage::IsInstanceExist() ? CUnitSelectPage::Instance() : nullptr;
      return field->SelectingUnit() && list && list->gameObject()->activeInHierarchy();
    })) << "selecting " << field->SelectingUnit() << ", list " << CUnitSelectPage::IsInstanceExist() << ", shown "
        << (CUnitSelectPage::IsInstanceExist() && CUnitSelectPage::Instance()->gameObject()->activeInHierarchy());
    StepFrames(3);
    return CUnitSelectPage::IsInstanceExist() ? CUnitSelectPage::Instance() : nullptr;
  }
  static CUnitSelectPage::DataPtr Entry(CUnitSelectPage* list, const std::string& invId) {
    for (const auto& entry : list->CombinedList())
      if (entry && entry->HasUnitInvData() && entry->InvId() == invId) return entry;
    return nullptr;
  }
  // A pick in the list, as a tap on the unit's thumbnail makes it.
  void Pick(CUnitSelectPage* list, const std::string& invId) {
    auto entry = Entry(list, invId);
    ASSERT_TRUE(entry);
    list->OnItemPicked(entry->PartialUnitData());
    StepFrames(3);
  }
  bool FrameShown() { return field->transform()->Find("Frame")->gameObject()->activeSelf(); }
  // The battle field behind the page, once its defence stands with its menu up.
  CL_ArenaPvP_FieldFormationManager* BattleField() {
    using M = CL_ArenaPvP_FieldFormationManager;
    EXPECT_TRUE(StepUntil([] { return M::IsInstanceExist() && M::Instance()->Shown() && M::Instance()->UIShown(); }))
        << "the battle field comes up with its menu";
    return M::IsInstanceExist() ? M::Instance() : nullptr;
  }
  // The unit's panel hangs under the info panel of the unit's own HUD, beside its info button.
  static void ExpectPanelUnder(engine::GameObject* panel, int32_t battleUnit) {
    CB_UnitView* view = CB_UnitView::OfUnit(battleUnit);
    CBFI_HUD* hud = view ? view->hud() : nullptr;
    ASSERT_TRUE(hud && hud->UnitInfoPanel());
    EXPECT_EQ(panel->transform()->parent(), hud->UnitInfoPanel()->transform());
    EXPECT_TRUE(hud->UnitInfoBtnShown());
  }

  engine::TempDir resources_;
  CLobbyManager* lobby = nullptr;
  CL_ArenaPvP_FieldFormation* field = nullptr;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> aria, hale;
  std::vector<std::string> slashes, guards;
};

TEST_F(DefenceDeckEditorTest, TheEditorListsTheUnitsWeaponsAndNumbersItsSlotsAsTheDeck) {
  SetDeck(aria->InvId(), {W(slashes[0]), W("no-such-weapon"), Skill()});
  SetDeck(hale->InvId(), {W(slashes[1]), Skill()});
  const auto p = Edit(aria->InvId());
  EXPECT_TRUE(p.IsArenaPVPMode);
  EXPECT_TRUE(p.WeaponDeckEditMode);
  EXPECT_FALSE(p.IsWeaponInventory);
  EXPECT_EQ(p.WeaponDeckUnitTeamIndex, 0);
  // Any defence deck's weapon is taken, a free one is offered once; the skill card is in the deck.
  EXPECT_EQ(Listed(p, slashes[0])->Count, 0);
  EXPECT_EQ(Listed(p, slashes[1])->Count, 0);
  EXPECT_EQ(Listed(p, slashes[2])->Count, 1);
  ASSERT_TRUE(Listed(p, "", true).has_value());
  EXPECT_EQ(Listed(p, "", true)->Quality, EWeaponQuality::NONE);
  EXPECT_EQ(Listed(p, "", true)->ActionData->m_desc->m_id, "_Action_SlashPlus");
  EXPECT_EQ(Listed(p, "", true)->Count, 0);
  // The deck was cleaned before it is edited (the card of a weapon that has gone is dropped), and
  // the editor shows one slot a card, so a slot's number is the deck's.
  const auto deck = Deck(aria->InvId());
  EXPECT_EQ(deck, (std::vector<Card>{W(slashes[0]), Skill()}));
  ASSERT_EQ(p.WeaponDeck.size(), deck.size());
  EXPECT_EQ(p.WeaponDeck[0].InvId, slashes[0]);
  EXPECT_EQ(p.WeaponDeck[1].ActionData->m_desc->m_id, "_Action_SlashPlus");
  // Nothing to edit: a unit that is not placed opens no editor.
  EXPECT_FALSE(field->BuildUnitEdit("not-placed").has_value());
}

TEST_F(DefenceDeckEditorTest, DeckAndDefenceLimitsRefuseACardAndALikeForLikeExchangePasses) {
  // Four slashes fill Aria's deck's allowance; Hale holds the defence's one guard.
  SetDeck(aria->InvId(), {W(slashes[0]), W(slashes[1]), W(slashes[2]), W(slashes[3]), Skill(), W(guards[0])});
  SetDeck(hale->InvId(), {W(slashes[4]), Skill()});
  auto p = Edit(aria->InvId());
  // A fifth slash onto the guard's slot: the deck limit, nothing changes.
  const auto before = Deck(aria->InvId());
  field->OnDeckEdit(p, WeaponData{slashes[5], Listed(p, slashes[5])->ActionData, EWeaponQuality::POOR, 1}, 5);
  ASSERT_EQ(OpenBoxTexts().size(), 1u);
  EXPECT_NE(OpenBoxTexts().front().find('4'), std::string::npos) << OpenBoxTexts().front();
  EXPECT_EQ(Deck(aria->InvId()), before);
  CloseBoxes();
  // Onto a slash's slot it is an exchange and goes in.
  p = field->BuildUnitEdit(aria->InvId()).value();
  field->OnDeckEdit(p, Listed(p, slashes[5]), 1);
  EXPECT_TRUE(OpenBoxTexts().empty());
  EXPECT_EQ(Deck(aria->InvId())[1], W(slashes[5]));
  EXPECT_TRUE(field->Changed());

  // Hale's deck: the second guard meets the defence's limit of one (Aria's guard counts).
  p = Edit(hale->InvId());
  const auto haleBefore = Deck(hale->InvId());
  field->OnDeckEdit(p, Listed(p, guards[1]), 0);
  ASSERT_EQ(OpenBoxTexts().size(), 1u);
  EXPECT_NE(OpenBoxTexts().front().find('1'), std::string::npos) << OpenBoxTexts().front();
  EXPECT_EQ(Deck(hale->InvId()), haleBefore);
  CloseBoxes();
}

TEST_F(DefenceDeckEditorTest, OneSkillCardADeckTheSlotsDefaultWeaponAndTheSwap) {
  aria->WeaponInvIds = {slashes[0], slashes[1]};
  SetDeck(aria->InvId(), {W(slashes[2]), W(slashes[3]), Skill()});
  SetDeck(hale->InvId(), {W(slashes[4]), Skill()});
  auto p = Edit(aria->InvId());
  auto skill = Listed(p, "", true);
  ASSERT_TRUE(skill.has_value());
  // A second skill card cannot go beside the first: offered as free it is still refused.
  skill->Count = 1;
  field->OnDeckEdit(p, skill, 0);
  EXPECT_EQ(Deck(aria->InvId())[0], W(slashes[2]));
  // A weapon another deck holds (or a cleared slot) puts the slot's own default weapon back.
  p = field->BuildUnitEdit(aria->InvId()).value();
  field->OnDeckEdit(p, Listed(p, slashes[4]), 1);
  EXPECT_EQ(Deck(aria->InvId())[1], W(slashes[1]));
  p = field->BuildUnitEdit(aria->InvId()).value();
  field->OnDeckEdit(p, std::nullopt, 0);
  EXPECT_EQ(Deck(aria->InvId())[0], W(slashes[0]));
  EXPECT_TRUE(OpenBoxTexts().empty());
  // The swap needs no limit: the skill card moves to the front.
  p = field->BuildUnitEdit(aria->InvId()).value();
  field->OnDeckSwapCard(p, 0, 2);
  EXPECT_EQ(Deck(aria->InvId())[0], Skill());
  EXPECT_EQ(Deck(aria->InvId())[2], W(slashes[0]));
}

TEST_F(DefenceDeckEditorTest, BackFromTheEditorTheFieldKeepsTheEditAndLeavingSavesIt) {
  SetDeck(aria->InvId(), {W(slashes[0]), Skill()});
  SetDeck(hale->InvId(), {W(slashes[4]), Skill()});
  auto p = Edit(aria->InvId());
  field->OnDeckEdit(p, Listed(p, guards[0]), 0);
  ASSERT_EQ(Deck(aria->InvId())[0], W(guards[0]));
  // Back on the field: the editor closes and the edit stays.
  lobby->UrlBack();
  ASSERT_TRUE(StepUntil([&] { return field->EditingUnit().empty(); }));
  StepFrames(5);
  EXPECT_FALSE(CWeaponSelectPage::Instance()->IsShowing());
  ASSERT_TRUE(field->Loaded());
  EXPECT_EQ(Deck(aria->InvId())[0], W(guards[0]));
  // Leaving the field saves the defence, and the server has taken it.
  lobby->UrlBack();
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  ASSERT_TRUE(StepUntil([&] {
    const auto& mine = manager->MyDefense();
    return mine && !mine->DefenseHouse.Units.empty() && !mine->DefenseHouse.Units[0].Cards.empty() &&
           mine->DefenseHouse.Units[0].Cards[0] == W(guards[0]);
  }));
}

TEST_F(DefenceDeckEditorTest, TheAddedUnitsListRefusesAPlacedOrBannedUnitAndPlacesAFreeOne) {
  ASSERT_TRUE(field->RemoveUnit(hale->InvId()));
  auto lorn = UnitOf("_Unit_Lorn");
  ASSERT_TRUE(lorn);
  CUnitSelectPage* list = OpenList(BattleField()->AddUnitButton.Get());
  ASSERT_TRUE(list);
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/Arena/ArenaPvP/FieldFormation/AddUnit");
  EXPECT_FALSE(FrameShown());
  EXPECT_TRUE(field->ChangingUnit().empty());
  // The rules as the list shows them: the placed unit and the banned one disabled, the banned one
  // with its message.
  ASSERT_TRUE(Entry(list, aria->InvId()) && Entry(list, lorn->InvId()) && Entry(list, hale->InvId()));
  EXPECT_TRUE(Entry(list, aria->InvId())->ShouldDisable);
  EXPECT_EQ(Entry(list, aria->InvId())->DisabledMessage.value_or("?"), "");
  EXPECT_TRUE(Entry(list, lorn->InvId())->ShouldDisable);
  EXPECT_EQ(Entry(list, lorn->InvId())->DisabledMessage.value_or(""), "Banned this season");
  EXPECT_FALSE(Entry(list, hale->InvId())->ShouldDisable);

  const struct {
    std::string invId;
    std::string box;
  } refused[] = {{aria->InvId(), "This unit is already in the defence."}, {lorn->InvId(), "Banned this season"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.invId);
    Pick(list, c.invId);
    EXPECT_EQ(OpenBoxTexts(), std::vector<std::string>{c.box});
    EXPECT_TRUE(field->SelectingUnit());
    EXPECT_EQ(field->Control()->GetDefenseUnitCount(), 1);
    CloseBoxes();
  }
  // A free unit is placed with its own weapons and the skill card, and the list goes back to the field.
  Pick(list, hale->InvId());
  ASSERT_TRUE(StepUntil([&] { return !field->SelectingUnit(); }));
  StepFrames(3);
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/Arena/ArenaPvP/FieldFormation");
  EXPECT_TRUE(FrameShown());
  EXPECT_FALSE(list->gameObject()->activeInHierarchy());
  ASSERT_TRUE(field->Control()->GetDefenseUnit(hale->InvId()));
  EXPECT_EQ(field->Control()->GetDefenseUnit(hale->InvId())->Cards.back(), Skill());
  EXPECT_TRUE(field->Changed());
}

TEST_F(DefenceDeckEditorTest, TheUnitPanelsChangeListPutsAFreeUnitInTheOldOnesPlaceWithItsDeck) {
  auto lorn = UnitOf("_Unit_Lorn");
  auto bram = UnitOf("_Unit_Bram");
  ASSERT_TRUE(lorn && bram);
  SetDeck(aria->InvId(), {W(slashes[0]), Skill()});
  CL_ArenaPvP_FieldFormationManager* battleField = BattleField();
  ASSERT_TRUE(battleField && battleField->UnitPanel.Get());
  CL_ArenaPvP_FieldFormationControl_UnitPanel* panel = battleField->UnitPanel.Get();
  // A tap on Aria opens her panel by her on the field, under her HUD, her info button shown.
  field->PressUnit(aria->InvId(), engine::Vector2(100, 100));
  field->ReleaseUnit(engine::Vector2(102, 101));
  ASSERT_EQ(field->PanelUnit(), aria->InvId());
  EXPECT_TRUE(panel->IsShow());
  StepFrames(2);
  EXPECT_TRUE(panel->transform()->Find("Body")->gameObject()->activeInHierarchy());
  const int32_t ariaUnit = battleField->BattleUnitOf(aria->InvId());
  ExpectPanelUnder(panel->gameObject(), ariaUnit);
  auto* name = panel->transform()->Find("Body/Name")->gameObject()->GetComponent<engine::Text>();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), CB_Database_UnitData::GetUnitName(aria->UnitId));
  CUnitSelectPage* list = OpenList(panel->ChangeUnitBtn.Get());
  ASSERT_TRUE(list);
  EXPECT_EQ(field->ChangingUnit(), aria->InvId());
  EXPECT_TRUE(field->PanelUnit().empty());
  EXPECT_FALSE(panel->IsShow());
  EXPECT_FALSE(CB_UnitView::OfUnit(ariaUnit)->hud()->UnitInfoBtnShown());
  // The defence stands first in the list, marked.
  ASSERT_GE(list->CombinedList().size(), 2u);
  EXPECT_EQ(list->CombinedList()[0]->InvId(), aria->InvId());
  EXPECT_EQ(list->CombinedList()[1]->InvId(), hale->InvId());
  EXPECT_TRUE(list->UnitShouldShowInTeamFlagFunc(0, *Entry(list, hale->InvId())));
  EXPECT_FALSE(list->UnitShouldShowInTeamFlagFunc(0, *Entry(list, bram->InvId())));

  const struct {
    std::string invId;
    std::string box;
  } refused[] = {{hale->InvId(), "This unit is already in the defence."},
                 {lorn->InvId(), "This unit cannot join the defence."}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.invId);
    Pick(list, c.invId);
    EXPECT_EQ(OpenBoxTexts(), std::vector<std::string>{c.box});
    CloseBoxes();
  }
  const auto before = *field->Control()->GetDefenseUnit(aria->InvId());
  Pick(list, bram->InvId());
  ASSERT_TRUE(StepUntil([&] { return !field->SelectingUnit(); }));
  EXPECT_FALSE(field->Control()->GetDefenseUnit(aria->InvId()));
  const auto* entry = field->Control()->GetDefenseUnit(bram->InvId());
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->XOffset, before.XOffset);
  EXPECT_EQ(entry->YOffset, before.YOffset);
  // Bram carries no sword: Aria's slash is dropped from the deck he takes over.
  EXPECT_EQ(std::count(entry->Cards.begin(), entry->Cards.end(), W(slashes[0])), 0);
  EXPECT_EQ(field->Control()->GetDefenseUnitCount(), 2);
  // Leaving saves the changed defence.
  lobby->UrlBack();
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  ASSERT_TRUE(StepUntil([&] {
    const auto& mine = manager->MyDefense();
    if (!mine || mine->DefenseHouse.Units.size() != 2) return false;
    const auto& units = mine->DefenseHouse.Units;
    return std::any_of(units.begin(), units.end(), [&](const auto& u) { return u.InvId == bram->InvId(); }) &&
           std::none_of(units.begin(), units.end(), [&](const auto& u) { return u.InvId == aria->InvId(); });
  }));
}

TEST_F(DefenceDeckEditorTest, TheMenuRefusesAFifthUnitAndTrapsAndThePanelRemovesAUnit) {
  for (const char* id : {"_Unit_Bram", "_Unit_Cael"}) ASSERT_TRUE(field->PlaceUnit(UnitOf(id)->InvId()));
  ASSERT_EQ(field->Control()->GetDefenseUnitCount(), 4);
  CL_ArenaPvP_FieldFormationManager* battleField = BattleField();
  ASSERT_TRUE(battleField && battleField->UnitPanel.Get());
  battleField->AddUnitButton->SimulateClickOnce();
  StepFrames(3);
  EXPECT_EQ(OpenBoxTexts(), std::vector<std::string>{"The defence holds four units at most."});
  EXPECT_FALSE(field->SelectingUnit());
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, "Lobby/Arena/ArenaPvP/FieldFormation");
  CloseBoxes();
  battleField->AddTrapButton->SimulateClickOnce();
  StepFrames(3);
  EXPECT_EQ(OpenBoxTexts(), std::vector<std::string>{"Traps are not available yet."});
  CloseBoxes();
  // The panel's remove button takes the unit out, and the panel comes home before its HUD goes
  // with the unit: the next tap finds it again. With three the add button opens the list.
  CL_ArenaPvP_FieldFormationControl_UnitPanel* panel = battleField->UnitPanel.Get();
  field->PressUnit(hale->InvId(), engine::Vector2(10, 10));
  field->ReleaseUnit(engine::Vector2(10, 10));
  ASSERT_EQ(field->PanelUnit(), hale->InvId());
  ExpectPanelUnder(panel->gameObject(), battleField->BattleUnitOf(hale->InvId()));
  panel->RemoveUnitBtn->SimulateClickOnce();
  StepFrames(3);
  EXPECT_FALSE(field->Control()->GetDefenseUnit(hale->InvId()));
  EXPECT_EQ(battleField->BattleUnitOf(hale->InvId()), -1);
  ASSERT_TRUE(battleField->UnitPanel.Get()) << "the panel went with the removed unit's HUD";
  EXPECT_FALSE(panel->IsShow());
  EXPECT_EQ(panel->transform()->parent(), battleField->transform()->Find("UI/Panels"));
  field->PressUnit(aria->InvId(), engine::Vector2(10, 10));
  field->ReleaseUnit(engine::Vector2(10, 10));
  EXPECT_EQ(field->PanelUnit(), aria->InvId());
  ExpectPanelUnder(panel->gameObject(), battleField->BattleUnitOf(aria->InvId()));
  field->CloseUnitPanel();
  EXPECT_TRUE(OpenList(BattleField()->AddUnitButton.Get()));
}

TEST_F(DefenceDeckEditorTest, TheMenuFoldsItsActionsAndTheFieldStandsStillBehindASubPage) {
  // The menu stands on the battle field, not on the page.
  CL_ArenaPvP_FieldFormationManager* battleField = BattleField();
  ASSERT_TRUE(battleField);
  EXPECT_FALSE(field->transform()->Find("Frame/Menu"));
  engine::GameObject* menu = battleField->transform()->Find("UI/Menu")->gameObject();
  engine::GameObject* items = battleField->transform()->Find("UI/Menu/Items")->gameObject();
  engine::Animator* animator = battleField->MenuAnimator.Get();
  ASSERT_TRUE(battleField->MenuButton && animator);
  EXPECT_TRUE(menu->activeInHierarchy());
  // Folded at first; each press turns it over, and the animator hears the same.
  EXPECT_FALSE(battleField->MenuExpanded());
  EXPECT_FALSE(items->activeSelf());
  for (bool expanded : {true, false, true}) {
    SCOPED_TRACE(expanded);
    battleField->MenuButton->SimulateClickOnce();
    EXPECT_EQ(battleField->MenuExpanded(), expanded);
    EXPECT_EQ(items->activeSelf(), expanded);
    EXPECT_EQ(animator->GetBool("Expand"), expanded);
  }
  // Behind the unit list the field is paused, under the blurred picture: a tap on a placed unit
  // opens no panel.
  graphics_testing::PauseBlurRig::Make();
  ASSERT_TRUE(OpenList(BattleField()->AddUnitButton.Get()));
  EXPECT_TRUE(field->Paused());
  EXPECT_TRUE(QvCameraPauseBlurManager::isBlurring());
  StepFrames(30);
  EXPECT_FALSE(battleField->UIShown());
  EXPECT_FALSE(menu->activeInHierarchy()) << "the field's menu stays out of the unit list's way";
  field->PressUnit(aria->InvId(), engine::Vector2(10, 10));
  field->ReleaseUnit(engine::Vector2(10, 10));
  EXPECT_EQ(field->PanelUnit(), "");
  // Back on the field it answers again, with its units as they stood.
  lobby->UrlBack();
  ASSERT_TRUE(StepUntil([&] { return !field->SelectingUnit(); }));
  StepFrames(3);
  EXPECT_FALSE(field->Paused());
  EXPECT_TRUE(StepUntil([] { return !QvCameraPauseBlurManager::isBlurring(); })) << "the blur fades out";
  EXPECT_EQ(field->Control()->GetDefenseUnitCount(), 2);
  EXPECT_TRUE(StepUntil([&] { return menu->activeInHierarchy(); })) << "the menu is back with the field";
  field->PressUnit(aria->InvId(), engine::Vector2(10, 10));
  field->ReleaseUnit(engine::Vector2(10, 10));
  EXPECT_EQ(field->PanelUnit(), aria->InvId());
}

// A stored defence that holds a unit this season bans: the field leaves it out and so does the
// held defence, so leaving the field unchanged saves nothing.
TEST_F(DefenceDeckEditorTest, ABannedUnitLeftOutOfTheStoredDefenceIsNoChangeToSave) {
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  lobby->UrlBack();
  ASSERT_TRUE(StepUntil([&] { return manager->MyDefense() && manager->MyDefense()->DefenseHouse.Units.size() == 2; }));
  ASSERT_TRUE(StepUntil([&] { return !field->Loaded() || !field->HasPageChangeHook(); }));
  auto lorn = UnitOf("_Unit_Lorn");
  ASSERT_TRUE(lorn);
  // The server's copy gains the banned unit (as a defence saved before the season's ban list).
  OnServer([&](server::GameDatabase::Transaction& t) {
    const int64_t pid = std::stoll(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
    auto q = t.Prepare("SELECT house FROM pvp_defense WHERE player_id = ?1");
    q.Bind(1, pid);
    ASSERT_TRUE(q.Step());
    nlohmann::json house = nlohmann::json::parse(q.Text(0));
    ASSERT_TRUE(house["Units"].is_array() && !house["Units"].empty());
    nlohmann::json banned = house["Units"][0];
    banned["InvId"] = lorn->InvId();
    banned["Cards"] = nlohmann::json::array();
    banned["XOffset"] = 3;
    house["Units"].push_back(banned);
    t.Prepare("INSERT OR REPLACE INTO pvp_defense VALUES (?1, ?2)").Bind(1, pid).Bind(2, house.dump()).Run();
  });
  const auto later = CacheClock::Now() + std::chrono::hours(1);
  CacheClock::Set([later] { return later; });
  auto saves = [&] {
    int n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == "UserPVPLeaderboard/API_updateDefense";
    return n;
  };
  const int before = saves();
  CUI_URL::Go("Lobby/Arena/ArenaPvP/FieldFormation", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return field->Loaded() && field->HasPageChangeHook(); }));
  EXPECT_EQ(field->Control()->GetDefenseUnit(lorn->InvId()), nullptr) << "the banned unit is not placed";
  ASSERT_TRUE(manager->MyDefense());
  EXPECT_EQ(manager->MyDefense()->DefenseHouse.Units.size(), 2u) << "the held defence loses it too";
  lobby->UrlBack();
  ASSERT_TRUE(StepUntil([&] { return !field->HasPageChangeHook(); }));
  StepFrames(30);
  EXPECT_EQ(saves(), before) << "nothing was changed to save";
  CacheClock::Set(nullptr);
}

TEST_F(DefenceDeckEditorTest, LeavingHoldsThePageChangeUntilTheDefenceIsHandedOverThenCarriesItOut) {
  auto* history = CLobbyManager::History();
  ASSERT_TRUE(field->HasPageChangeHook());
  // The field entered from the ranking page.
  CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == "Lobby/Arena/ArenaPvP"; }));
  CUI_URL::Go("Lobby/Arena/ArenaPvP/FieldFormation", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return field->Loaded() && field->HasPageChangeHook(); }));
  // Back to the previous page: held this frame, then gone back through the history.
  const std::string previous = history->LastUrl().url;
  const size_t depth = history->Urls.size();
  ASSERT_GE(depth, 2u) << previous;
  lobby->UrlBack();
  EXPECT_EQ(history->CurrentUrl().url, "Lobby/Arena/ArenaPvP/FieldFormation");
  EXPECT_TRUE(field->Leaving());
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == previous; }, std::chrono::seconds(10))) << previous << " / " << history->CurrentUrl().url;
  EXPECT_EQ(history->Urls.size(), depth - 1);
  EXPECT_FALSE(field->HasPageChangeHook());
  EXPECT_FALSE(field->Leaving());
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  ASSERT_TRUE(StepUntil([&] { return manager->MyDefense() && manager->MyDefense()->DefenseHouse.Units.size() == 2; }));

  // To another page: carried out with its parameters once the field is left; the sub pages of the
  // field pass at once.
  CUI_URL::Go("Lobby/Arena/ArenaPvP/FieldFormation", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return field->Loaded() && field->HasPageChangeHook(); }));
  CUnitSelectPage* list = OpenList(BattleField()->AddUnitButton.Get());
  ASSERT_TRUE(list);
  EXPECT_EQ(history->CurrentUrl().url, "Lobby/Arena/ArenaPvP/FieldFormation/AddUnit");
  EXPECT_FALSE(field->Leaving());
  auto cson = std::make_shared<CSON>();
  cson->SetString("From", "defence");
  CUI_URL::Go("Lobby/Arena", cson);
  EXPECT_EQ(history->CurrentUrl().url, "Lobby/Arena/ArenaPvP/FieldFormation/AddUnit");
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == "Lobby/Arena"; }));
  ASSERT_TRUE(history->CurrentUrl().cson);
  EXPECT_EQ(history->CurrentUrl().cson->GetString("From", ""), "defence");
  StepFrames(3);
  EXPECT_FALSE(field->SelectingUnit());
  EXPECT_FALSE(list->gameObject()->activeInHierarchy());
  EXPECT_FALSE(field->HasPageChangeHook());
}

// Left at once and entered again: the field of the first visit is still going away (or still
// coming up) when the second visit sets up, which must bring up a field of its own all the same.
TEST_F(DefenceDeckEditorTest, AFieldLeftAndEnteredAgainAtOnceComesUpWithItsMenu) {
  using M = CL_ArenaPvP_FieldFormationManager;
  auto* history = CLobbyManager::History();
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    CUI_URL::Go("Lobby/Arena/ArenaPvP", std::make_shared<CSON>());
    ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == "Lobby/Arena/ArenaPvP"; }));
    CUI_URL::Go("Lobby/Arena/ArenaPvP/FieldFormation", std::make_shared<CSON>());
    ASSERT_TRUE(StepUntil([&] { return field->Loaded() && field->HasPageChangeHook(); }));
    M* battleField = BattleField();
    ASSERT_NE(battleField, nullptr);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<M>(false).size(), 1u);
    EXPECT_NE(battleField->AddUnitButton.Get(), nullptr);
  }
}

TEST_F(DefenceDeckEditorTest, ThePracticeSavesTheDefenceOpensAPvpFormationAndEntersATrialAgainstIt) {
  auto* history = CLobbyManager::History();
  std::vector<CL_StageSelect_StageEntry::EnterWithUIParam> entries;
  bool accept = false;
  CL_StageSelect_StageEntry::SetOpenerWithUI([&](CL_StageSelect_StageEntry::EnterWithUIParam p, std::function<void(bool)> done) {
    entries.push_back(p);
    done(accept);
  });
  CL_ArenaPvP_FieldFormationManager* battleField = BattleField();
  ASSERT_TRUE(battleField && battleField->TestButton.Get());
  battleField->TestButton.Get()->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return history->CurrentUrl().url == "Lobby/Arena/ArenaPvP/FieldFormation/TeamFormation"; }));
  EXPECT_TRUE(field->PracticeFormationOpen());
  EXPECT_FALSE(FrameShown());
  auto* teams = dynamic_cast<CL_TeamFormationPage*>(field->TeamFormationPage.Get());
  ASSERT_TRUE(teams);
  EXPECT_EQ(teams->GameMode(), CL_TeamFormationPage::StageGameMode::PVP);
  EXPECT_TRUE(teams->UsePracticeBtn());
  ASSERT_TRUE(history->CurrentUrl().cson);
  EXPECT_FALSE(history->CurrentUrl().cson->GetString("ChapterStageId", "").empty());
  // Opening the formation saved the two placed units.
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  ASSERT_TRUE(StepUntil([&] { return manager->MyDefense() && manager->MyDefense()->DefenseHouse.Units.size() == 2; }));

  // A refused entry keeps the formation and its address.
  const size_t depth = history->Urls.size();
  ASSERT_TRUE(teams->OnSelectTeamCallback);
  teams->OnSelectTeamCallback(1, "", -1, {}, nullptr);
  ASSERT_TRUE(StepUntil([&] { return entries.size() == 1; }));
  StepFrames(3);
  EXPECT_EQ(history->Urls.size(), depth);
  const auto& refused = entries[0];
  EXPECT_TRUE(refused.TrialMode);
  EXPECT_TRUE(refused.ArenaEntry);
  EXPECT_EQ(refused.TeamIndex, 1);
  EXPECT_EQ(refused.ChapterStageId, history->CurrentUrl().cson->GetString("ChapterStageId", ""));

  // The opponent is the saved defence as the player holds it; the entry taken drops the formation's address.
  accept = true;
  teams->OnSelectTeamCallback(0, "", -1, {}, nullptr);
  ASSERT_TRUE(StepUntil([&] { return entries.size() == 2; }));
  StepFrames(3);
  EXPECT_EQ(history->Urls.size(), depth - 1);
  ASSERT_TRUE(entries[1].Param);
  const auto arena = CSON::ToJson(*entries[1].Param)["ArenaPVP"];
  EXPECT_EQ(arena["OpponentId"], CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId);
  const auto& saved = manager->MyDefense()->DefenseHouse;
  ASSERT_EQ(arena["Units"].size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto& unit = arena["Units"][i];
    auto owned = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId(saved.Units[i].InvId);
    ASSERT_TRUE(owned);
    EXPECT_EQ(unit["Id"], owned->UnitId);
    EXPECT_EQ(unit["YOffset"], saved.Units[i].YOffset);
    const auto& cards = unit["Cards"];
    ASSERT_EQ(cards.size(), saved.Units[i].Cards.size());
    EXPECT_EQ(cards.back()["Type"], "SKILL");
    if (cards.size() > 1) {
      EXPECT_EQ(cards[0]["Type"], "WEAPON");
      EXPECT_FALSE(cards[0]["ActionId"].get<std::string>().empty());
      EXPECT_FALSE(cards[0]["Quality"].get<std::string>().empty());
    }
  }
  CL_StageSelect_StageEntry::SetOpenerWithUI(nullptr);
}

TEST_F(DefenceDeckEditorTest, ThePracticeOpponentLeavesOutACardWhoseWeaponHasGone) {
  PVP::PVPDefenseHouse house;
  house.StrongHold.Id = "_EnUnit_ArenaStrongHold002";
  PVP::PVPDefenseHouse_Unit unit;
  unit.InvId = aria->InvId();
  unit.XOffset = 1;
  unit.Cards = {W(slashes[0]), W("no-such-weapon"), Skill()};
  house.Units.push_back(unit);
  PVP::PVPDefenseHouse_Unit stranger;
  stranger.InvId = "no-such-unit";
  house.Units.push_back(stranger);
  CSON param;
  CL_ArenaPvP_FieldFormation::FillPracticeTeam(param, house);
  const auto arena = CSON::ToJson(param)["ArenaPVP"];
  ASSERT_EQ(arena["Units"].size(), 1u);
  const auto& entry = arena["Units"][0];
  EXPECT_EQ(entry["XOffset"], 1);
  ASSERT_EQ(entry["Cards"].size(), 2u);
  EXPECT_EQ(entry["Cards"][0]["ActionId"], "_Action_Slash");
  EXPECT_EQ(entry["Cards"][1]["Type"], "SKILL");
  EXPECT_EQ(arena["StrongHold"]["Id"], "_EnUnit_ArenaStrongHold002");
  EXPECT_EQ(arena["StrongHold"]["Level"], CGlobalManager::PlayerInfo()->AccountInfo()->PlayerLevel());
}

}  // namespace

namespace {

// The battle field under the defence page stands the stronghold and every placed unit as battle
// units at the control's places, follows a drag, a removal and the stronghold's swap, and once
// the page is left it goes with the lobby's camera setting given back as it was.
TEST_F(DefenceDeckEditorTest, TheBattleFieldStandsTheDefenceAsBattleUnitsAndFollowsEveryChange) {
  using FieldManager = CL_ArenaPvP_FieldFormationManager;
  ASSERT_TRUE(StepUntil([] { return FieldManager::IsInstanceExist() && FieldManager::Instance()->Shown(); }));
  FieldManager* battleField = FieldManager::Instance();
  CB_Manager* battle = battleField->CbManager.Get();
  ASSERT_TRUE(battle && battle->TrueWorldData());
  // The units placed by the fixture came after the field stood: a redraw of the page stands them.
  field->PressUnit(aria->InvId(), engine::Vector2(10, 10));
  field->ReleaseUnit(engine::Vector2(10, 10));
  auto standing = [&](const std::string& invId) -> CB_Manager::UnitPtr {
    const int32_t id = battleField->BattleUnitOf(invId);
    return id < 0 ? nullptr : battle->TrueWorldData()->GetUnitObject(id);
  };
  for (const auto& unit : {aria, hale}) {
    SCOPED_TRACE(unit->UnitId);
    auto object = standing(unit->InvId());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->m_position, *field->Control()->GetUnitPosition(unit->InvId()));
  }
  const int32_t keep = battleField->StrongHoldUnit();
  ASSERT_GE(keep, 0);
  ASSERT_TRUE(battle->TrueWorldData()->GetUnitObject(keep));
  // A drag by two grid units moves the battle unit with the placed one.
  const CGridVector before = standing(hale->InvId())->m_position;
  field->PressUnit(hale->InvId(), engine::Vector2(0, 0));
  field->DragUnit(engine::Vector2(200, 0), engine::Vector2(0, 0), 100.0f);
  field->ReleaseUnit(engine::Vector2(200, 0));
  EXPECT_EQ(standing(hale->InvId())->m_position, *field->Control()->GetUnitPosition(hale->InvId()));
  EXPECT_NE(standing(hale->InvId())->m_position, before);
  // The removed unit leaves the field; the swapped stronghold is another battle unit.
  const int32_t haleUnit = battleField->BattleUnitOf(hale->InvId());
  ASSERT_TRUE(field->RemoveUnit(hale->InvId()));
  EXPECT_EQ(battleField->BattleUnitOf(hale->InvId()), -1);
  EXPECT_TRUE(standing(aria->InvId()));
  field->SwitchStrongHold();
  // The new keep stands once the swap has loaded what the defence needs.
  ASSERT_TRUE(StepUntil([&] { return !battleField->Preloading(); }));
  EXPECT_NE(battleField->StrongHoldUnit(), keep);
  EXPECT_GE(battleField->StrongHoldUnit(), 0);
  // What left stands in no team, is dead, and its view goes once the battle's queued steps have
  // played.
  const auto& team = battle->TrueWorldData()->GetTeamStatus(EB_Team::Player1)->m_units;
  for (int32_t gone : {haleUnit, keep}) {
    SCOPED_TRACE(gone);
    EXPECT_EQ(std::count(team.begin(), team.end(), gone), 0);
    auto object = battle->TrueWorldData()->GetUnitObject(gone);
    if (object) EXPECT_EQ(object->m_hp, 0);
    EXPECT_TRUE(StepUntil([&] { return !battle->UnitView(gone); }));
  }
  EXPECT_EQ(std::count(team.begin(), team.end(), battleField->BattleUnitOf(aria->InvId())), 1);

  // Leaving ends the field: it goes, and the camera it found has its setting back.
  const CB_Camera::CCameraSetting saved = battleField->SavedCameraSetting();
  engine::Ref<CB_Camera> camera(CB_Camera::Instance());
  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([] { return !FieldManager::IsInstanceExist(); }, std::chrono::seconds(20)));
  if (CB_Camera* c = camera.Get()) {
    CB_Camera::CCameraSetting now;
    c->GetCameraSetting(now);
    EXPECT_EQ(now.cameraTrsPos, saved.cameraTrsPos);
    EXPECT_EQ(now.offsetTrsPos, saved.offsetTrsPos);
  }
}

// The field stands the defence with the spawn records its level gives a defence unit and the
// stronghold, read as the arena reads a match's level: the player's side, standing still, the
// stronghold at the player's account level.
TEST_F(DefenceDeckEditorTest, TheFieldStandsTheDefenceWithItsLevelsSpawnRecords) {
  using FieldManager = CL_ArenaPvP_FieldFormationManager;
  ASSERT_TRUE(StepUntil([] { return FieldManager::IsInstanceExist() && FieldManager::Instance()->Shown(); }));
  FieldManager* battleField = FieldManager::Instance();
  const std::shared_ptr<CSON>& unit = battleField->DefenseUnitRecord();
  const std::shared_ptr<CSON>& keep = battleField->StrongHoldUnitRecord();
  ASSERT_TRUE(unit && keep) << "the level's records were not read";
  EXPECT_EQ(unit->GetString("Team", ""), "Player1");
  EXPECT_EQ(unit->GetString("Behaviour", ""), "NONE");
  EXPECT_EQ(unit->GetString("LocationId", ""), "spawnpoint_arena");
  EXPECT_EQ(keep->GetString("Id", ""), field->Control()->StrongHoldId());
  EXPECT_EQ(keep->GetString("Team", ""), "Player1") << "the stronghold takes its side from the unit record";
  CB_Manager* battle = battleField->CbManager.Get();
  ASSERT_TRUE(battle && battle->TrueWorldData());
  auto object = battle->TrueWorldData()->GetUnitObject(battleField->StrongHoldUnit());
  ASSERT_TRUE(object);
  EXPECT_EQ(object->m_team, EB_Team::Player1);
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo(); player && player->AccountInfo())
    EXPECT_EQ(keep->GetInt("Level", 0), player->AccountInfo()->PlayerLevel());
  EXPECT_EQ(object->unitData->m_level.m_UnitLevel, keep->GetInt("Level", 0));
  // A placed unit stands at its own levels, written into the defence unit's record.
  auto placed = battle->TrueWorldData()->GetUnitObject(battleField->BattleUnitOf(aria->InvId()));
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->unitData->m_level.m_UnitLevel, aria->GetLevel().m_UnitLevel);
  EXPECT_EQ(placed->unitData->m_level.m_SkillLevel, aria->GetLevel().m_SkillLevel);
  EXPECT_EQ(placed->m_team, EB_Team::Player1);
  // A defence unit spawned once its record asks for the defence skill comes with what its defence
  // level gives (the sword's stance); one spawned before stands without it.
  const auto holdsStance = [&](const std::string& invId) {
    auto o = battle->TrueWorldData()->GetUnitObject(battleField->BattleUnitOf(invId));
    return o && o->unitData && o->unitData->m_param &&
           o->unitData->m_param->ToJsonString().find("_Buff_DefenseStance") != std::string::npos;
  };
  EXPECT_FALSE(holdsStance(hale->InvId()));
  unit->SetBoolean("LoadDefenseSkill", true);
  ASSERT_TRUE(field->RemoveUnit(hale->InvId()));
  ASSERT_TRUE(field->PlaceUnit(hale->InvId()));
  ASSERT_TRUE(StepUntil([&] { return !battleField->Preloading() && battleField->BattleUnitOf(hale->InvId()) >= 0; }));
  EXPECT_TRUE(holdsStance(hale->InvId()));
  EXPECT_FALSE(holdsStance(aria->InvId()));

  // The next stronghold reads the record as it stands when it is spawned: its level is the
  // record's. (Where the record puts it is the shipped road's check: this field's scene has no
  // areas.)
  keep->SetInt("Level", 7);
  const int32_t first = battleField->StrongHoldUnit();
  field->SwitchStrongHold();
  ASSERT_TRUE(StepUntil([&] { return !battleField->Preloading() && battleField->StrongHoldUnit() != first; }));
  auto swapped = battle->TrueWorldData()->GetUnitObject(battleField->StrongHoldUnit());
  ASSERT_TRUE(swapped);
  EXPECT_EQ(swapped->unitData->m_level.m_UnitLevel, 7);
}

// The battle units themselves take the pointer: a press on one picks it up (the camera's drag
// waits meanwhile), it follows the pointer over the floor, snapped to the field's free points, and
// the release drops it there; a short press is a tap that leaves it where it stood and opens its
// panel; a press on a screen control over the field is the control's. The page's own map gives
// way to the battle field.
TEST_F(DefenceDeckEditorTest, ThePointerPicksUpDragsAndTapsTheBattleUnitsOnTheField) {
  using FieldManager = CL_ArenaPvP_FieldFormationManager;
  ASSERT_TRUE(StepUntil([] { return FieldManager::IsInstanceExist() && FieldManager::Instance()->Shown(); }));
  FieldManager* battleField = FieldManager::Instance();
  CB_Manager* battle = battleField->CbManager.Get();
  ASSERT_TRUE(battle && battle->TrueWorldData());
  EXPECT_FALSE(field->transform()->Find("Frame/Field")->gameObject()->activeSelf());
  // The units placed by the fixture stand once the page redraws.
  field->PressUnit(aria->InvId(), engine::Vector2(10, 10));
  field->ReleaseUnit(engine::Vector2(10, 10));
  // The camera's glide to the spawn area ends before the pointer aims at the units.
  StepFrames(kCameraGlideFrames);
  ASSERT_GE(battleField->BattleUnitOf(hale->InvId()), 0);
  engine::Mouse& mouse = engine::InputSystem::mouse();
  auto screenOf = [&](CGridVector at) {
    const engine::Vector3 p = CB_Camera::Instance()->mainCamera.Get()->WorldToScreenPoint(at.ToVector3());
    return engine::Vector2(p.x, p.y);
  };
  auto standing = [&](const std::string& invId) {
    auto object = battle->TrueWorldData()->GetUnitObject(battleField->BattleUnitOf(invId));
    return object ? object->m_position : CGridVector(-99.0f, -99.0f);
  };
  const CGridVector origin(battleField->fieldOrigin.x, battleField->fieldOrigin.y);
  const CGridVector start = standing(hale->InvId());
  ASSERT_EQ(battleField->UnitAtScreen(screenOf(start)), std::optional<std::string>(hale->InvId()));
  EXPECT_TRUE(battleField->ViewControlRunning());

  struct Case {
    const char* name;
    CGridVector by;       // where the pointer goes from the unit, in grid units
    int holdFrames;       // frames between press and release
    bool moves;           // the unit stands elsewhere afterwards
    bool panel;           // the unit's panel is open afterwards
  };
  const Case cases[] = {
      {"drag two to the side", CGridVector(2.0f, 0.0f), 20, true, false},
      {"short tap", CGridVector(0.0f, 0.0f), 2, false, true},
      {"long still press", CGridVector(0.0f, 0.0f), 40, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->CloseUnitPanel();
    const CGridVector from = standing(hale->InvId());
    mouse.MoveTo(screenOf(from));
    Step();
    mouse.Press("leftButton");
    Step();
    EXPECT_EQ(field->Control()->Dragging(), hale->InvId());
    EXPECT_FALSE(battleField->ViewControlRunning());
    if (CBUI_ViewControl* view = CBUI_ViewControl::Instance()) {
      EXPECT_FALSE(view->enabled());
    }
    mouse.MoveTo(screenOf(from + c.by));
    for (int i = 0; i < c.holdFrames; ++i) Step();
    mouse.Release("leftButton");
    StepFrames(2);
    EXPECT_TRUE(field->Control()->Dragging().empty());
    EXPECT_TRUE(battleField->ViewControlRunning());
    const CGridVector now = standing(hale->InvId());
    EXPECT_EQ(now, *field->Control()->GetUnitPosition(hale->InvId()) + origin);
    if (c.moves) {
      EXPECT_NE(now, from);
      EXPECT_LT((now - (from + c.by)).sqrMagnitudeFloat(), 1.0f);
    } else {
      EXPECT_EQ(now, from);
    }
    EXPECT_EQ(field->PanelUnit() == hale->InvId(), c.panel);
  }
  EXPECT_TRUE(field->Changed());

  // While a box stands over the field (the trap button's), a press on a unit picks nothing up.
  field->CloseUnitPanel();
  battleField->OnAddTrapButton();
  StepFrames(3);
  ASSERT_FALSE(OpenBoxTexts().empty());
  mouse.MoveTo(screenOf(standing(aria->InvId())));
  Step();
  mouse.Press("leftButton");
  Step();
  EXPECT_TRUE(field->Control()->Dragging().empty());
  mouse.Release("leftButton");
  StepFrames(2);
  CloseBoxes();
}

// The stronghold is tapped on the field, never picked up: the release opens its panel, whose one
// action makes the keep the other of the two, stood on the field in its place; a press on a unit
// puts the panel away for the unit's own.
TEST_F(DefenceDeckEditorTest, ATapOnTheStrongholdOpensItsPanelWhoseActionChangesTheKeep) {
  using FieldManager = CL_ArenaPvP_FieldFormationManager;
  ASSERT_TRUE(StepUntil([] { return FieldManager::IsInstanceExist() && FieldManager::Instance()->Shown(); }));
  FieldManager* battleField = FieldManager::Instance();
  CB_Manager* battle = battleField->CbManager.Get();
  ASSERT_TRUE(battle && battle->TrueWorldData());
  // The units placed by the fixture stand once the page redraws; none of them is moved.
  field->PressUnit(aria->InvId(), engine::Vector2(10, 10));
  field->ReleaseUnit(engine::Vector2(10, 10));
  field->CloseUnitPanel();
  StepFrames(kCameraGlideFrames);
  engine::Mouse& mouse = engine::InputSystem::mouse();
  auto screenOf = [&](int32_t unitId) {
    auto object = battle->TrueWorldData()->GetUnitObject(unitId);
    EXPECT_TRUE(object);
    const CGridVector at = object ? object->m_position : CGridVector{};
    const engine::Vector3 p = CB_Camera::Instance()->mainCamera.Get()->WorldToScreenPoint(at.ToVector3());
    return engine::Vector2(p.x, p.y);
  };
  auto tap = [&](engine::Vector2 at, int holdFrames) {
    mouse.MoveTo(at);
    Step();
    mouse.Press("leftButton");
    for (int i = 0; i < holdFrames; ++i) Step();
    mouse.Release("leftButton");
    StepFrames(2);
  };
  ASSERT_TRUE(battleField->StrongholdPanel.Get());
  engine::Transform* panel = battleField->StrongholdPanel.Get()->transform()->Find("Body");
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  const int32_t keep = battleField->StrongHoldUnit();
  ASSERT_GE(keep, 0);
  const std::string before = field->House()->StrongHold.Id;
  // The keep stands apart from the spawn area on which every unit stands (where the formation
  // level's stronghold record puts it, or beside the area on a field without one), so a tap on it
  // meets the keep, never the first placed unit.
  const CGridVector origin(battleField->fieldOrigin.x, battleField->fieldOrigin.y);
  const CGridVector keepPoint = battle->TrueWorldData()->GetUnitObject(keep)->m_position;
  EXPECT_EQ(keepPoint, battleField->StrongHoldPoint());
  EXPECT_TRUE(std::abs(keepPoint.x.unit - origin.x.unit) > CL_ArenaPvP_FieldFormation::kFieldHalfWidth ||
              std::abs(keepPoint.y.unit - origin.y.unit) > CL_ArenaPvP_FieldFormation::kFieldHalfHeight);
  for (const auto& unit : {aria, hale}) {
    const CGridVector at = battle->TrueWorldData()->GetUnitObject(battleField->BattleUnitOf(unit->InvId()))->m_position;
    EXPECT_GT((at - keepPoint).sqrMagnitudeFloat(), 1.0f) << unit->UnitId;
  }
  ASSERT_EQ(battleField->UnitAtScreen(screenOf(keep)), std::optional<std::string>(std::string()));

  // A long press is a tap all the same, and the keep stays where it stands.
  const CGridVector keepAt = battle->TrueWorldData()->GetUnitObject(keep)->m_position;
  tap(screenOf(keep), 40);
  EXPECT_TRUE(field->Control()->Dragging().empty());
  EXPECT_TRUE(field->StrongholdPanelShown());
  EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
  ExpectPanelUnder(battleField->StrongholdPanel.Get()->gameObject(), keep);
  EXPECT_TRUE(field->PanelUnit().empty());
  EXPECT_EQ(battle->TrueWorldData()->GetUnitObject(keep)->m_position, keepAt);
  auto* name = panel->Find("Name")->gameObject()->GetComponent<engine::Text>();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), CB_Database_UnitData::GetUnitName(before));
  EXPECT_EQ(field->House()->StrongHold.Id, before);

  // A press on a unit takes the unit's panel instead.
  tap(screenOf(battleField->BattleUnitOf(hale->InvId())), 2);
  EXPECT_EQ(field->PanelUnit(), hale->InvId());
  EXPECT_FALSE(field->StrongholdPanelShown());
  EXPECT_FALSE(panel->gameObject()->activeSelf());

  // The panel's action: the other keep, on the field and in the record to be saved.
  tap(screenOf(keep), 2);
  ASSERT_TRUE(field->StrongholdPanelShown());
  EXPECT_TRUE(field->PanelUnit().empty());
  ASSERT_TRUE(battleField->StrongholdPanel.Get()->ChangeUnitBtn.Get());
  battleField->StrongholdPanel.Get()->ChangeUnitBtn.Get()->SimulateClickOnce();
  StepFrames(2);
  EXPECT_FALSE(field->StrongholdPanelShown());
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  const std::string after = field->House()->StrongHold.Id;
  EXPECT_NE(after, before);
  EXPECT_TRUE(after == CL_ArenaPvP_FieldFormationControl::kStrongHold1 ||
              after == CL_ArenaPvP_FieldFormationControl::kStrongHold2) << after;
  EXPECT_TRUE(field->Changed());
  ASSERT_TRUE(StepUntil([&] { return !battleField->Preloading(); }));
  EXPECT_NE(battleField->StrongHoldUnit(), keep);
  EXPECT_GE(battleField->StrongHoldUnit(), 0);

  // A sub page puts the open panel away.
  tap(screenOf(battleField->StrongHoldUnit()), 2);
  ASSERT_TRUE(field->StrongholdPanelShown());
  field->Pause(false);
  EXPECT_FALSE(field->StrongholdPanelShown());
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  field->Resume(false);
}

// The field loads the battle's interface for itself: each placed unit wears its field HUD over it
// with the move mark, the keep its own, and the interface's placement panel (which would wait for
// a team's places the field never asks) is neither open nor waiting. A drag on the free field pans
// the battle camera; a sub page hides the HUDs with the field, and the interface goes with it.
TEST_F(DefenceDeckEditorTest, TheFieldWearsTheBattleHudsAndADragOnTheFreeFieldPansTheCamera) {
  using FieldManager = CL_ArenaPvP_FieldFormationManager;
  ASSERT_TRUE(StepUntil([] { return FieldManager::IsInstanceExist() && FieldManager::Instance()->Shown(); }));
  FieldManager* battleField = FieldManager::Instance();
  CB_Manager* battle = battleField->CbManager.Get();
  ASSERT_TRUE(battle && battle->TrueWorldData());
  field->PressUnit(aria->InvId(), engine::Vector2(10, 10));
  field->ReleaseUnit(engine::Vector2(10, 10));
  field->CloseUnitPanel();
  StepFrames(kCameraGlideFrames);
  CBUI_Manager* ui = CBUI_Manager::Instance();
  ASSERT_TRUE(ui);
  engine::Ref<engine::GameObject> hudObject(battleField->OwnHud());
  ASSERT_TRUE(hudObject.Get());
  EXPECT_EQ(ui->gameObject(), hudObject.Get());
  EXPECT_EQ(ui->UIState(), CBUI_Manager::EUIState::Setup);
  if (CBUI_Formation* placement = ui->Reference.Formation.Get()) {
    EXPECT_FALSE(placement->IsPlacing());
    EXPECT_FALSE(placement->IsShown());
  }
  struct Worn {
    const char* name;
    int32_t unitId;
    bool moveMark;
  };
  const Worn worn[] = {{"aria", battleField->BattleUnitOf(aria->InvId()), true},
                       {"hale", battleField->BattleUnitOf(hale->InvId()), true},
                       {"keep", battleField->StrongHoldUnit(), false}};
  for (const Worn& w : worn) {
    SCOPED_TRACE(w.name);
    CB_UnitView* view = CB_UnitView::OfUnit(w.unitId);
    ASSERT_TRUE(view);
    CBFI_HUD* hud = view->hud();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->unitid(), w.unitId);
    EXPECT_EQ(hud->Moveable(), w.moveMark);
    EXPECT_TRUE(hud->ScreenRect().has_value()) << "the HUD is drawn over its unit";
    EXPECT_TRUE(hud->FieldShown());
  }

  // A drag that starts where no unit stands moves the camera, and no unit.
  engine::Mouse& mouse = engine::InputSystem::mouse();
  CB_Camera* camera = CB_Camera::Instance();
  ASSERT_TRUE(camera && camera->mainCamera.Get());
  auto screenOf = [&](CGridVector at) {
    const engine::Vector3 p = camera->mainCamera.Get()->WorldToScreenPoint(at.ToVector3());
    return engine::Vector2(p.x, p.y);
  };
  const CGridVector origin(battleField->fieldOrigin.x, battleField->fieldOrigin.y);
  const CGridVector freePoint = origin + CGridVector(0.0f, -3.5f);
  ASSERT_FALSE(battleField->UnitAtScreen(screenOf(freePoint)).has_value());
  const auto placesBefore = field->House()->Units;
  const engine::Vector3 rigBefore = camera->transform()->position();
  const engine::Vector2 from = screenOf(freePoint);
  mouse.MoveTo(from);
  Step();
  mouse.Press("leftButton");
  Step();
  EXPECT_TRUE(field->Control()->Dragging().empty());
  for (int i = 1; i <= 10; ++i) {
    mouse.MoveTo(from + engine::Vector2(8.0f * static_cast<float>(i), 0.0f));
    Step();
  }
  mouse.Release("leftButton");
  StepFrames(2);
  const engine::Vector3 rigAfter = camera->transform()->position();
  EXPECT_GT(std::abs(rigAfter.x - rigBefore.x) + std::abs(rigAfter.z - rigBefore.z), 0.1f) << "the camera panned";
  EXPECT_EQ(field->House()->Units, placesBefore);

  // Behind a sub page the HUDs go with the field's overlays; back on the field they return.
  field->Pause(false);
  CB_UnitView* ariaView = CB_UnitView::OfUnit(battleField->BattleUnitOf(aria->InvId()));
  ASSERT_TRUE(ariaView && ariaView->hud());
  EXPECT_FALSE(ariaView->hud()->FieldShown());
  field->Resume(false);
  EXPECT_TRUE(ariaView->hud()->FieldShown());

  // The interface the field loaded goes with it.
  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([] { return !FieldManager::IsInstanceExist(); }, std::chrono::seconds(20)));
  StepFrames(2);
  EXPECT_FALSE(hudObject.Get());
}

// The field's take-down restores the lobby's camera, graphics and music: the page it was left for
// comes up only once the field has gone.
TEST_F(DefenceDeckEditorTest, LeavingChangesThePageOnlyOnceTheFieldHasGone) {
  using FieldManager = CL_ArenaPvP_FieldFormationManager;
  ASSERT_TRUE(StepUntil([] { return FieldManager::IsInstanceExist() && FieldManager::Instance()->Shown(); }));
  auto* history = CLobbyManager::History();
  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  bool changedWithFieldStanding = false;
  ASSERT_TRUE(StepUntil([&] {
    const bool changed = history->CurrentUrl().url == "Lobby/Arena";
    changedWithFieldStanding = changedWithFieldStanding || (changed && FieldManager::IsInstanceExist());
    return changed;
  }, std::chrono::seconds(20)));
  EXPECT_FALSE(changedWithFieldStanding);
  EXPECT_FALSE(FieldManager::IsInstanceExist());
}

// A light loading screen covers the field while it goes; the lobby's views come back a second
// after its battle has been put away, and the screen goes with the field.
TEST_F(DefenceDeckEditorTest, ALightLoadingScreenCoversTheFieldsTakeDownWhichSettlesASecond) {
  using FieldManager = CL_ArenaPvP_FieldFormationManager;
  ASSERT_TRUE(StepUntil([] { return FieldManager::IsInstanceExist() && FieldManager::Instance()->Shown(); }));
  CLoadingScreen* screen = CGlobalManager::Loading();
  ASSERT_TRUE(screen);
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_FALSE(screen->IsShowing()) << "the built field is not covered";
  engine::Ref<CB_Manager> battle = FieldManager::Instance()->CbManager;
  ASSERT_TRUE(battle);
  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  bool covered = false;
  std::optional<float> battleAway;
  float fieldGone = 0;
  ASSERT_TRUE(StepUntil([&] {
    if (!FieldManager::IsInstanceExist()) {
      fieldGone = engine::Time::time();
      return true;
    }
    covered = covered || (screen->IsShowing() && screen->Mode() == CLoadingScreen::EMode::LIGHT);
    if (!battleAway && battle && !battle->gameObject()->activeSelf()) battleAway = engine::Time::time();
    return false;
  }, std::chrono::seconds(20)));
  EXPECT_TRUE(covered) << "the take-down is covered";
  ASSERT_TRUE(battleAway);
  EXPECT_GE(fieldGone - *battleAway, 1.0f);
  ASSERT_TRUE(StepUntil([&] { return !screen->IsShowing(); }));
}

// An added unit stands once its own assets are in the asset cache, which keeps what it held; a
// swap (here the stronghold) empties the cache first and loads what the whole defence needs.
TEST_F(DefenceDeckEditorTest, AnAddedUnitLoadsItsOwnAssetsFirstAndASwapStartsFromAnEmptyCache) {
  CL_ArenaPvP_FieldFormationManager* battleField = BattleField();
  ASSERT_TRUE(battleField);
  ASSERT_TRUE(StepUntil([&] { return !battleField->Preloading(); }));
  // A stray: a built-in note no unit of the defence needs, loaded on the cache by someone else.
  const std::string stray = "StrayNote";
  std::ofstream(resources_.path() + "/" + stray + ".asset", std::ios::binary)
      << engine::Resources::Encode(CAssetPackage::ToDataAsset(stray, engine::AssetKind::Text, "kept until a swap"));
  auto load = CGlobalManager::Instance()->StartCoroutine(CAssetLoader::LoadOnCache(stray));
  ASSERT_TRUE(StepUntil([&] { return load.IsDone(); }));
  ASSERT_TRUE(CAssetLoader::IsObjectOnCache(stray));

  ASSERT_TRUE(field->RemoveUnit(hale->InvId()));
  battleField->SyncUnits();
  EXPECT_FALSE(battleField->Preloading()) << "a unit leaving loads nothing";
  ASSERT_TRUE(field->PlaceUnit(hale->InvId()));
  battleField->SyncUnits();
  EXPECT_TRUE(battleField->Preloading());
  EXPECT_EQ(battleField->BattleUnitOf(hale->InvId()), -1) << "not before its assets are in";
  ASSERT_TRUE(StepUntil([&] { return !battleField->Preloading(); }));
  EXPECT_GE(battleField->BattleUnitOf(hale->InvId()), 0);
  EXPECT_TRUE(CAssetLoader::IsObjectOnCache(stray)) << "an added unit empties nothing";

  const int32_t keep = battleField->StrongHoldUnit();
  field->SwitchStrongHold();
  EXPECT_TRUE(battleField->Preloading());
  ASSERT_TRUE(StepUntil([&] { return !battleField->Preloading(); }));
  EXPECT_FALSE(CAssetLoader::IsObjectOnCache(stray)) << "the swap started from an empty cache";
  EXPECT_NE(battleField->StrongHoldUnit(), keep);
  EXPECT_GE(battleField->StrongHoldUnit(), 0);
}

}  // namespace

// While the field stands the lobby's walking townsfolk and the wanted boss's 3D view are hidden;
// once it goes they are shown again, and what was hidden before stays hidden. The lobby's scene
// graphics manager is off meanwhile and the current one again after.
TEST_F(DefenceDeckEditorTest, TheFieldPutsTheLobbysWalkersAndTheBossViewAsideWhileItStands) {
  using FieldManager = CL_ArenaPvP_FieldFormationManager;
  ASSERT_TRUE(StepUntil([] { return FieldManager::IsInstanceExist() && FieldManager::Instance()->Shown(); }));
  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([] { return !FieldManager::IsInstanceExist(); }, std::chrono::seconds(20)));
  // The page change is carried out once the field has gone.
  ASSERT_TRUE(StepUntil([] { return CLobbyManager::History()->CurrentUrl().url == "Lobby/Arena"; }));

  engine::GameObject* square = engine::GameObject::Create("TownsfolkForTest");
  auto* townsfolk = square->AddComponent<QvLobbySpawnChar>();
  engine::GameObject* walker = engine::GameObject::Create("WalkerForTest");
  engine::GameObject* resting = engine::GameObject::Create("RestingWalkerForTest");
  resting->SetActive(false);
  townsfolk->allSpawnedGO = {engine::Ref<engine::GameObject>(walker), engine::Ref<engine::GameObject>(resting)};
  // A member of the player's team standing about the square (the lobby's own team, when it has one,
  // is put aside with it).
  engine::GameObject* teamHolder = engine::GameObject::Create("TeamForTest");
  auto* team = teamHolder->AddComponent<CL_Tarnwick_TeammateManager>();
  engine::GameObject* member = engine::GameObject::Create("TeammateForTest");
  team->spawnedUnits = {engine::Ref<CB_UnitViewRef>(member->AddComponent<CB_UnitViewRef>())};
  engine::GameObject* holder = engine::GameObject::Create("RankingPageForTest");
  auto* ranking = holder->AddComponent<CL_ArenaPvE_RankingPage>();
  engine::GameObject* boss = engine::GameObject::Create("WorldBoss3DRenderer");
  boss->transform()->SetParent(holder->transform());
  boss->AddComponent<CL_WorldBoss3DRenderer>();
  ASSERT_EQ(ranking->BossView(), boss->GetComponent<CL_WorldBoss3DRenderer>());
  engine::GameObject* sceneGraphics = engine::GameObject::Create("LobbyGraphicsForTest");
  auto* graphics = sceneGraphics->AddComponent<QvPerSceneSettingManager>();
  graphics->SetAsMainInstance();

  CUI_URL::Go("Lobby/Arena/ArenaPvP/FieldFormation", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([] { return FieldManager::IsInstanceExist() && FieldManager::Instance()->Shown(); }));
  EXPECT_FALSE(walker->activeSelf());
  EXPECT_FALSE(boss->activeSelf());
  EXPECT_FALSE(member->activeSelf());
  EXPECT_FALSE(resting->activeSelf());
  EXPECT_FALSE(graphics->enabled()) << "the lobby's scene graphics stay off over the field";

  CUI_URL::Go("Lobby/Arena", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([] { return !FieldManager::IsInstanceExist(); }, std::chrono::seconds(20)));
  EXPECT_TRUE(walker->activeSelf());
  EXPECT_TRUE(boss->activeSelf());
  EXPECT_TRUE(member->activeSelf());
  EXPECT_FALSE(resting->activeSelf()) << "a walker hidden before the field is not shown by it";
  EXPECT_TRUE(graphics->enabled());
  EXPECT_EQ(QvPerSceneSettingManager::Instance(), graphics);
  for (engine::GameObject* go : {square, walker, resting, holder, sceneGraphics, teamHolder, member})
    engine::Object::Destroy(go);
}
