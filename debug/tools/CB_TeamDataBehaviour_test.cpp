/*
 * Sends teams through the clipboard tool in both text forms and checks what comes back, then tries
 * other tools of the same header. The clipboard tests let the tool write the clipboard or set its
 * text themselves, then look at that text or at the tool's teamData. The two readers differ on bad
 * input: an unreadable code leaves the team as it was, while JSON that is no record empties it.
 * The last two tests check the guide lines' geometry and the placing of tools by a template.
 */
#include "debug/tools/CB_TeamDataBehaviour.h"

#include <gtest/gtest.h>

#include "core/crypto/CCompression.h"
#include "engine/app/Clipboard.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/testing/EngineFixture.h"

namespace {

class TeamClipboardTest : public engine::testing::EngineFixture {};

// Clearing first makes the cards exactly the given actions, whatever a new unit starts with. The
// parameters are copies, so their strings can be moved out without touching the caller's.
CB_TeamUnitData UnitWithCards(std::string id, std::vector<std::string> actions) {
  CB_TeamUnitData u;
  u.m_unitId = std::move(id);
  u.m_card.clear();
  for (auto& a : actions) u.m_card.push_back(CB_TeamUnit_CardData{std::move(a), EWeaponQuality::NORMAL});
  return u;
}

TEST_F(TeamClipboardTest, CodeTextsNameUnitsCardsAndEmptyPlaces) {
  // Without the design tables every id reads as index 0; the shape of the text is what is tested.
  CB_TeamData team;
  // A unit with neither id nor cards stands for an empty place, the leading "NT" of the expected
  // text.
  team.m_unit.push_back(UnitWithCards("", {}));
  team.m_unit.push_back(UnitWithCards("_Unit_A", {"a", "a", "a", "b"}));
  CB_TeamUnitData blanks;
  blanks.m_unitId = "_Unit_B";
  // Cards that name no action are still counted in a code: these two give the "0x2" of the last
  // part.
  blanks.m_card.resize(2);
  team.m_unit.push_back(blanks);
  // Identical index ids merge: three "a", one "b" all count as index 0 here.
  EXPECT_EQ(CB_TeamDataBehaviour::ToCodeText(team), "NT0U0x4CT0U0x2CT");
  EXPECT_EQ(CB_TeamDataBehaviour::ToCodeText(CB_TeamData{}), "");

  auto* go = engine::GameObject::Create("Tool");
  auto* tool = go->AddComponent<CB_TeamDataBehaviour>();
  tool->SerializeCodeToClipboard();
  EXPECT_EQ(engine::Clipboard::GetText(), "") << "no units: the clipboard gets the empty text";
  tool->teamData = team;
  tool->SerializeCodeToClipboard();
  const std::string code = engine::Clipboard::GetText();
  // The exchanged code lacks the prefix, whose 13 characters are no whole number of Base64's
  // four-character groups, so the two must be joined before decoding.
  EXPECT_EQ(CCompression::GZipDecompressString(std::string(CB_TeamDataBehaviour::kCodePrefix) + code), "NT0U0x4CT0U0x2CT");
}

TEST_F(TeamClipboardTest, UnreadableCodesAreRefusedAndLeaveTheTeam) {
  auto* tool = engine::GameObject::Create("Tool")->AddComponent<CB_TeamDataBehaviour>();
  tool->teamData.m_unit.push_back(UnitWithCards("_Unit_Kept", {"x"}));
  // Makes a code in the exchanged form from any text, so that a case can unpack properly and still
  // fail on its contents.
  auto codeOf = [](const std::string& text) {
    return CCompression::GZipCompressString(text).substr(CB_TeamDataBehaviour::kCodePrefix.size());
  };
  // Cut at every T, the third text gives 3 pieces, counting the empty one at its end, while the
  // fourth and fifth give 5 and so fail for what a piece says. The last text has 5000 characters
  // against a kMaxCode of 4096.
  const std::string cases[] = {
      "not base64 !",                 // not Base64
      "QUJDRA==",                     // Base64, not gzip
      codeOf("1U2CT3U4CT"),           // fewer than 5 parts
      codeOf("1C2CTNTNTNT"),          // a unit part without "U"
      codeOf("999U1CTNTNTNT"),        // an index id that names no unit (no table here)
      std::string(5000, 'A'),         // far longer than any team
  };
  for (const std::string& text : cases) {
    // A new capture for each text keeps the expected count at 1.
    engine::LogCapture log;
    engine::Clipboard::SetText(text);
    tool->DeserializedCodeFromClipboard();
    EXPECT_EQ(log.Count(engine::LogType::Error, "Team code is not valid"), 1u) << text;
    ASSERT_EQ(tool->teamData.m_unit.size(), 1u) << text;
    EXPECT_EQ(tool->teamData.m_unit[0].m_unitId, "_Unit_Kept");
  }
}

TEST_F(TeamClipboardTest, JsonRoundTripsWithoutBlankCardsAndANonRecordEmptiesTheTeam) {
  auto* tool = engine::GameObject::Create("Tool")->AddComponent<CB_TeamDataBehaviour>();
  CB_TeamData team;
  team.m_teamName = EB_Team::Player1;
  // The blank card sits between two named ones, so dropping it must move "_Action_2" from index 2
  // to index 1.
  CB_TeamUnitData unit = UnitWithCards("_Unit_A", {"_Action_1", "", "_Action_2"});
  unit.m_UnitLevel.UnitLevel(70);
  unit.m_UnitLevel.BreakLevel(3);
  unit.m_stamina = 1;
  unit.m_accessories = {"_Acc_1"};
  team.m_unit.push_back(unit);
  tool->teamData = team;
  tool->SerializeAsJsonToClipboard();
  const std::string json = engine::Clipboard::GetText();
  EXPECT_NE(json.find("\n  \"m_unit\""), std::string::npos) << "indented";
  EXPECT_NE(json.find("\"BreakLevel\": 3"), std::string::npos);
  // Emptied so that the values checked below can only have come from the clipboard.
  tool->teamData = CB_TeamData{};
  tool->DeserializedJsonFromClipboard();
  ASSERT_EQ(tool->teamData.m_unit.size(), 1u);
  const CB_TeamUnitData& back = tool->teamData.m_unit[0];
  EXPECT_EQ(tool->teamData.m_teamName, EB_Team::Player1);
  EXPECT_EQ(back.m_UnitLevel.UnitLevel(), 70);
  EXPECT_EQ(back.m_UnitLevel.BreakLevel(), 3);
  EXPECT_EQ(back.m_stamina, 1);
  EXPECT_EQ(back.m_accessories, (std::vector<std::string>{"_Acc_1"}));
  ASSERT_EQ(back.m_card.size(), 2u) << "the blank card is dropped";
  EXPECT_EQ(back.m_card[1].ActionId, "_Action_2");

  // Valid JSON, but an array where a record is wanted: the team read just before must not survive.
  engine::Clipboard::SetText("[1, 2]");
  tool->DeserializedJsonFromClipboard();
  EXPECT_TRUE(tool->teamData.m_unit.empty());
}

TEST_F(TeamClipboardTest, JsonOwnershipOutsideTheEnumReadsAsTheOwnUnit) {
  auto* tool = engine::GameObject::Create("Tool")->AddComponent<CB_TeamDataBehaviour>();
  const std::pair<const char*, CPlayerInfo::EOwnership> cases[] = {
      {"2", CPlayerInfo::EOwnership::STRANGER},  {"3", CPlayerInfo::EOwnership::NPC},
      {"4", CPlayerInfo::EOwnership::SELF},      {"-1", CPlayerInfo::EOwnership::SELF},
      {"2147483647", CPlayerInfo::EOwnership::SELF},
  };
  // The value is inserted without quotes and so reads as a JSON number. One tool serves every pass
  // because each read replaces the team, which keeps the unit count at 1.
  for (const auto& [value, expected] : cases) {
    engine::Clipboard::SetText(std::string(R"({"m_unit": [{"m_unitId": "_Unit_A", "m_OwnerShip": )") + value + "}]}");
    tool->DeserializedJsonFromClipboard();
    ASSERT_EQ(tool->teamData.m_unit.size(), 1u) << value;
    EXPECT_EQ(tool->teamData.m_unit[0].m_OwnerShip, expected) << value;
  }
}

TEST_F(TeamClipboardTest, GuideLinesSpanTheRectangleTwiceItsSize) {
  auto* go = engine::GameObject::CreateUI("Frame");
  go->GetComponent<engine::RectTransform>()->sizeDelta(engine::Vector2(100, 40));
  auto* helper = go->AddComponent<CUIEditScene_GizmosHelper>();
  helper->rectTrs = engine::Ref<engine::RectTransform>(go->GetComponent<engine::RectTransform>());
  const auto lines = helper->OnDrawGizmos();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_FLOAT_EQ(lines[0].from.x, 100);
  EXPECT_FLOAT_EQ(lines[0].to.x, -100);
  EXPECT_FLOAT_EQ(lines[0].from.y, 20);
  EXPECT_FLOAT_EQ(lines[2].from.x, 50);
  EXPECT_FLOAT_EQ(lines[2].from.y, 40);
  EXPECT_FLOAT_EQ(lines[2].to.y, -40);
}

// A test scene places each of the six tools by name, with the objects their fields point at.
TEST_F(TeamClipboardTest, ATemplatePlacesEveryToolWithItsReferences) {
  constexpr const char* kScene =
      "name: Tools\n"
      "components:\n"
      "  - {type: CB_TeamDataBehaviour}\n"
      "  - {type: CCameraControl_EnableCamera, fields: {Camera: Eye}}\n"
      "  - {type: CDownloadBox_Debug}\n"
      "  - {type: CGameServerTest}\n"
      "  - {type: CCanvasRebuildCauseChecker}\n"
      "children:\n"
      "  - name: Eye\n"
      "    components: [{type: Camera}]\n"
      "  - name: Frame\n"
      "    rect: {sizeDelta: [100, 40]}\n"
      "    components: [{type: CUIEditScene_GizmosHelper, fields: {rectTrs: Frame}}]\n";
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse("tools", kScene, "tools.yaml", error);
  ASSERT_TRUE(tpl) << error;
  // The capture must exist before Step, during which the download box starts and writes its lines.
  engine::LogCapture log;
  engine::GameObject* go = tpl->Instantiate();
  ASSERT_NE(go, nullptr);
  Step();
  EXPECT_NE(go->GetComponent<CB_TeamDataBehaviour>(), nullptr);
  EXPECT_NE(go->GetComponent<CCanvasRebuildCauseChecker>(), nullptr);
  EXPECT_NE(go->GetComponent<CGameServerTest>(), nullptr);
  // The template names only the object "Eye"; the field must end up holding that object's Camera
  // component.
  auto* eye = go->transform()->Find("Eye")->gameObject()->GetComponent<engine::Camera>();
  EXPECT_EQ(go->GetComponent<CCameraControl_EnableCamera>()->Camera.Get(), eye);
  auto* helper = go->transform()->Find("Frame")->gameObject()->GetComponent<CUIEditScene_GizmosHelper>();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->OnDrawGizmos().size(), 4u);
  EXPECT_EQ(log.Count(engine::LogType::Log, "========================= Here are the font debug ========================="), 1u)
      << "the download box's check ran at start";
}

}  // namespace
