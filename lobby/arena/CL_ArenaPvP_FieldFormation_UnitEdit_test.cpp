// The deck editor of a defence unit, on the defence field of a player of the local game server:
// what it lists and how it numbers the deck's slots, the deck and defence limits of a weapon, the
// skill card and the slot's own default weapon, the swap, and the edited deck reaching the server
// when the field is left.
#include "lobby/arena/CL_ArenaPvP_FieldFormation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/testing/TempDir.h"
#include "lobby/CUI_URL.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/UnitStore.h"
#include "services/CLocalizationManager.h"
#include "services/CPlayerSetting.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

namespace {

using Card = PVP::PVPDefenseHouse_UnitCard;
using CardType = PVP::PVPDefenseHouse_UnitCardType;
using WeaponData = CWeaponSelectPage::WeaponData;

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
    const std::string id = LogIn(Name());
    ASSERT_FALSE(id.empty());
    const int64_t pid = std::stoll(id);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Aria and Hale both carry swords: four slashes a deck, one guard a team.
    OnServer([&](server::GameDatabase::Transaction& t) {
      server::UnitStore::AddUnit(t, pid, "_Unit_Hale", now);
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
    ASSERT_TRUE(field->ToggleUnit(aria->InvId()));
    ASSERT_TRUE(field->ToggleUnit(hale->InvId()));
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
  // Opens the editor on the unit, as a tap on its marker does, and hands back its set-up.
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

}  // namespace
