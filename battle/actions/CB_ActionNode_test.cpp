// Action records: the nodes' three builders and their copies, the node's data form and the two
// ways it is merged into and stripped from a data object, the card's copies and its stored form,
// and the action's area index.
#include <gtest/gtest.h>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/units/UnitTestSupport.h"
#include "data/ProtoRecordCodec.h"

namespace {

// Makes an action row with a known SP of 2 and delay of 3, so that the copy and storage tests can
// recognise its values; the parameters are given as JSON text and default to an empty object.
std::shared_ptr<CB_ActionData> Data(const char* id, const char* param = "{}") {
  auto data = std::make_shared<CB_ActionData>();
  data->m_desc->m_id = id;
  data->m_SP = 2;
  data->m_Delay = 3;
  data->m_actionType = EB_ActionType::Hit;
  data->m_param(CSON::FromJSON(param));
  return data;
}

class ActionNodeTest : public unittest::BattleFixture {};

// Covers the three builders in turn: from row data with and without a unit, from an existing card,
// and from an id that no row has.
TEST_F(ActionNodeTest, BuildersTakeTheUnitsPlaceOwnerAndId) {
  auto unit = Spawn(EB_Team::Player2);
  // Position and team index are set to values unlike the defaults, so a builder that left its
  // fields untouched would fail the checks below.
  unit->m_position = CGridVector(2.0f, -1.5f);
  unit->m_teamIndex = 3;
  auto data = Data("_Action_A");

  auto fromData = CB_ActionNode::Build(data, unit.get(), EWeaponQuality::GREAT, true);
  EXPECT_EQ(fromData->m_unitId, unit->m_id);
  for (CGridVector p : {fromData->m_posUnitStart, fromData->m_posUnitEnd, fromData->m_actionPosition})
    EXPECT_EQ(p, unit->m_position);
  ASSERT_TRUE(fromData->actionContainer);
  EXPECT_EQ(fromData->actionContainer->m_ownerTeam, EB_Team::Player2);
  EXPECT_EQ(fromData->actionContainer->m_ownerTeamUnitIndex, 3);
  EXPECT_EQ(fromData->actionContainer->m_quality, EWeaponQuality::GREAT);
  EXPECT_GE(fromData->actionContainer->m_id, 0) << "a fresh global id";
  EXPECT_NE(fromData->actionContainer->m_actionData, data) << "the card holds its own copy";
  EXPECT_EQ(fromData->actionContainer->m_actionData->RowId(), "_Action_A");

  // Without a unit the card falls back to the World team with owner index -1, and with withId
  // false its id stays -1 as well.
  auto plain = CB_ActionNode::Build(data, nullptr, EWeaponQuality::NORMAL, false);
  EXPECT_EQ(plain->m_unitId, -1);
  EXPECT_EQ(plain->m_posUnitStart, CGridVector::zero());
  EXPECT_EQ(plain->m_actionPosition, CGridVector::zero());
  EXPECT_EQ(plain->actionContainer->m_ownerTeam, EB_Team::World);
  EXPECT_EQ(plain->actionContainer->m_ownerTeamUnitIndex, -1);
  EXPECT_EQ(plain->actionContainer->m_id, -1);

  // The third builder takes the card pointer as it is, so both nodes refer to one card and a
  // change to that card shows in both.
  auto shared = CB_ActionNode::Build(fromData->actionContainer, *unit);
  EXPECT_EQ(shared->actionContainer, fromData->actionContainer);
  EXPECT_EQ(shared->m_unitId, unit->m_id);
  EXPECT_EQ(shared->m_posUnitEnd, unit->m_position);

  // The capture has to exist before the build, since the failed lookup writes its error line
  // during that call.
  engine::LogCapture log;
  // The explicit std::string picks the id overload. A missing row still yields a usable node with
  // the unit's positions; only its card is null.
  auto unknown = CB_ActionNode::Build(std::string("_Action_Missing"), unit.get(), EWeaponQuality::NORMAL, true);
  EXPECT_EQ(unknown->m_unitId, -1) << "the id form leaves the unit id alone";
  EXPECT_EQ(unknown->m_posUnitStart, unit->m_position);
  EXPECT_FALSE(unknown->actionContainer);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Null ? _Action_Missing"), 1u);
}

// Changes the copy after cloning and looks at the source: lists and parameters must differ
// afterwards, while the card pointer must stay equal.
TEST_F(ActionNodeTest, ACloneOwnsItsListsAndParametersButSharesTheCard) {
  auto node = CB_ActionNode::Build(Data("_Action_A"), nullptr, EWeaponQuality::NORMAL, false);
  node->m_TargetUnitIds = {4, 5};
  node->m_param->SetInt("k", 1);
  auto copy = node->Clone();
  EXPECT_FALSE(copy->m_HitUnitIds) << "no hit list stays none";
  copy->m_TargetUnitIds.push_back(6);
  copy->m_param->SetInt("k", 2);
  copy->m_HitUnitIds = std::vector<int32_t>{4};
  EXPECT_EQ(node->m_TargetUnitIds, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(node->m_param->GetInt("k", 0), 1);
  EXPECT_FALSE(node->m_HitUnitIds);
  EXPECT_EQ(copy->actionContainer, node->actionContainer);
  // A second clone is taken from a node that does have a hit list, to show that a filled list is
  // copied too: pushing 9 leaves the first copy with its one entry.
  auto again = copy->Clone();
  again->m_HitUnitIds->push_back(9);
  EXPECT_EQ(copy->m_HitUnitIds->size(), 1u);
}

// Checks the written form key by key, then sends a filled node through ToCSON and FromCSON and
// compares the fields that come back.
TEST_F(ActionNodeTest, TheDataFormNamesEveryFieldAndTheCardByName) {
  auto node = CB_ActionNode::Build(Data("_Action_A", R"({"Effect":{"BaseStat":3}})"), nullptr, EWeaponQuality::GOOD,
                                   false);
  node->actionContainer->m_ownerTeam = EB_Team::Enemy;
  std::shared_ptr<CSON> form = node->ToCSON();
  EXPECT_EQ(form->GetInt("m_unitId", 0), -1);
  for (const char* key : {"m_posUnitStart", "m_posUnitEnd", "m_direction", "m_actionPosition", "m_param"})
    EXPECT_TRUE(form->ContainsKey(key)) << key;
  ASSERT_TRUE(form->ContainsKey("m_TargetUnitIds"));
  EXPECT_EQ(form->GetArray("m_TargetUnitIds")->Count(), 0);
  EXPECT_FALSE(form->ContainsKey("m_HitUnitIds")) << "absent while there is no hit list";
  std::shared_ptr<CSON> card = form->GetObject("actionContainer");
  // Enum values are stored by name and not by number, so reordering an enum would not change data
  // written earlier, while renaming a value would.
  EXPECT_EQ(card->GetString("m_ownerTeam", ""), "Enemy");
  EXPECT_EQ(card->GetString("m_quality", ""), "GOOD");
  std::shared_ptr<CSON> action = card->GetObject("m_actionData");
  EXPECT_EQ(action->GetObject("Desc")->GetString("id", ""), "_Action_A");
  EXPECT_EQ(action->GetInt("SP", 0), 2);
  EXPECT_EQ(action->GetObject("param")->GetObject("Effect")->GetInt("BaseStat", 0), 3);

  node->m_HitUnitIds = std::vector<int32_t>{7, 8};
  node->m_TargetUnitIds = {7};
  node->m_posUnitEnd = CGridVector(1.0f, 2.0f);
  // The hit list is set by now, so this trip also covers the optional key that the first form
  // lacked.
  auto back = CB_ActionNode::FromCSON(*node->ToCSON());
  EXPECT_EQ(back->m_HitUnitIds, node->m_HitUnitIds);
  EXPECT_EQ(back->m_TargetUnitIds, node->m_TargetUnitIds);
  EXPECT_EQ(back->m_posUnitEnd, node->m_posUnitEnd);
  ASSERT_TRUE(back->actionContainer);
  EXPECT_EQ(back->actionContainer->m_ownerTeam, EB_Team::Enemy);
}

// The data object starts with leftovers of another node plus an unrelated key, to show which of
// them ReplaceElement overwrites, merges or drops and which keys RemoveActionNodeFromCSON takes
// away.
TEST_F(ActionNodeTest, ReplaceAndRemoveFollowTheirKeyTables) {
  auto node = CB_ActionNode::Build(Data("_Action_A"), nullptr, EWeaponQuality::NORMAL, false);
  node->m_TargetUnitIds = {1};
  node->m_param->SetInt("fresh", 1);
  // Each leftover has its purpose: three target ids against the node's one, a hit list the node
  // lacks, a parameter only the old data has, and one that both have with different values.
  auto data = CSON::FromJSON(
      R"({"m_TargetUnitIds":[5,6,7],"m_HitUnitIds":[5],"m_param":{"old":4,"fresh":0},"Other":true,
          "actionContainer":{"m_id":99,"stale":1}})");
  node->ReplaceElement(*data);
  EXPECT_EQ(CB_ActionNode::ReadIdArray(*data->GetArray("m_TargetUnitIds")), (std::vector<int32_t>{1}))
      << "an older, longer target list does not survive";
  EXPECT_FALSE(data->ContainsKey("m_HitUnitIds")) << "written fresh: the node has none";
  EXPECT_FALSE(data->GetObject("actionContainer")->ContainsKey("stale"));
  EXPECT_EQ(data->GetObject("m_param")->GetInt("old", 0), 4) << "older parameters survive";
  // Where both sides hold a key the node wins: "fresh" goes from 0 to 1, while "old" keeps its 4.
  EXPECT_EQ(data->GetObject("m_param")->GetInt("fresh", 0), 1);
  EXPECT_TRUE(data->GetBoolean("Other", false));

  CB_ActionNode::RemoveActionNodeFromCSON(*data);
  // The unit id stays behind after the removal, so the data object still tells which unit it
  // belongs to.
  EXPECT_TRUE(data->ContainsKey("m_unitId"));
  EXPECT_TRUE(data->ContainsKey("Other"));
  for (const char* key : {"m_posUnitStart", "m_posUnitEnd", "m_direction", "m_actionPosition", "m_TargetUnitIds",
                          "m_HitUnitIds", "actionContainer", "m_param"})
    EXPECT_FALSE(data->ContainsKey(key)) << key;
}

// Follows a card through Clone and through an encode and decode round trip; both must keep id,
// owner, quality and row data.
TEST_F(ActionNodeTest, TheCardCopiesAndStoresItsData) {
  auto card = CB_ActionContainer::Build(Data("_Action_A", R"({"Area":{"Type":"LINE"}})"), EWeaponQuality::PREFECT,
                                        true);
  card->m_ownerTeam = EB_Team::Player2;
  card->m_ownerTeamUnitIndex = 2;
  auto copy = card->Clone();
  EXPECT_EQ(copy->m_id, card->m_id);
  EXPECT_EQ(copy->m_ownerTeam, EB_Team::Player2);
  EXPECT_EQ(copy->m_ownerTeamUnitIndex, 2);
  EXPECT_EQ(copy->m_quality, EWeaponQuality::PREFECT);
  // Unlike a node's clone, which shares its card, a card's clone has row data of its own. The
  // parameter written next proves that the copy goes down to the param object.
  ASSERT_NE(copy->m_actionData, card->m_actionData);
  copy->m_actionData->m_param()->SetInt("x", 1);
  EXPECT_FALSE(card->m_actionData->m_param()->ContainsKey("x"));

  CB_ActionContainer stored;
  // The target starts as a default card, so each value compared below must have come out of the
  // encoded bytes.
  ASSERT_TRUE(protorecord::DecodeMessage(protorecord::EncodeMessage(*card), stored));
  EXPECT_EQ(stored.m_id, card->m_id);
  EXPECT_EQ(stored.m_ownerTeam, EB_Team::Player2);
  EXPECT_EQ(stored.m_ownerTeamUnitIndex, 2);
  EXPECT_EQ(stored.m_quality, EWeaponQuality::PREFECT);
  ASSERT_TRUE(stored.m_actionData);
  EXPECT_EQ(stored.m_actionData->RowId(), "_Action_A");
  EXPECT_EQ(stored.m_actionData->m_SP, 2);
  EXPECT_EQ(stored.m_actionData->m_param()->GetObject("Area")->GetString("Type", ""), "LINE");

  // A card stored without an owner index reads as none.
  CB_ActionContainer fresh;
  // An empty message is valid and holds no fields, so what is read afterwards are the defaults:
  // owner index -1 and NORMAL quality.
  ASSERT_TRUE(protorecord::DecodeMessage("", fresh));
  EXPECT_EQ(fresh.m_ownerTeamUnitIndex, -1);
  EXPECT_EQ(fresh.m_quality, EWeaponQuality::NORMAL);
}

// An action with a fixed main area and, optionally, extra areas.
class AreaAction : public CB_Action {
 public:
  // Tests set these two fields directly; either may be left unset to play an action without that
  // kind of area.
  std::shared_ptr<CAreaInfo> main;
  std::optional<std::vector<std::shared_ptr<CAreaInfo>>> extra;

  void SetUp() override {}
  UnitList GetTarget(const UnitPtr&, const NodePtr&, UnitList*) override { return {}; }
  bool TargetHit(const UnitPtr&, const UnitPtr&, const NodePtr&) override { return false; }
  bool IsAnyTarget(const UnitPtr&, const NodePtr&, bool) override { return false; }
  void EffectOn(const UnitPtr&, const UnitPtr&, const NodePtr&) override {}
  void EffectOnSelf(const UnitPtr&, const NodePtr&) override {}
  void ProcessActionNode(const UnitPtr&, const UnitPtr&, const NodePtr&) override {}
  bool Valid(const UnitPtr&, const NodePtr&) override { return true; }
  engine::IEnumerator Action(UnitPtr, NodePtr) override { co_return; }
  int32_t SPCost(const UnitPtr&) override { return 0; }
  int32_t Delay(const UnitPtr&) override { return 0; }
  int32_t Description(const UnitPtr&, const std::shared_ptr<CB_TurnData>&) override { return 0; }
  bool PlayerShouldTargetSomething(const UnitPtr&) override { return false; }
  void GetAllPossibleTarget(const UnitPtr&, bool, UnitList&, const std::shared_ptr<CAreaInfo>&) override {}
  bool IsTargetTeamValid(const UnitPtr&, const UnitPtr&, const std::shared_ptr<CAreaInfo>&) override { return true; }
  CGridUnit MaxRange(const UnitPtr&) override { return CGridUnit(); }
  std::shared_ptr<CAreaInfo> AreaInfo() override { return main; }
  // Returns a pointer into the optional, or null when there is no list at all. An empty list and
  // no list are therefore different answers for the base class.
  const std::vector<std::shared_ptr<CAreaInfo>>* ExtraAreaInfo() override { return extra ? &*extra : nullptr; }
  std::shared_ptr<CB_ActionNodeView> CreateActionNodeView(int32_t) override { return nullptr; }
};

// Checks the base class's index rule against a table. With an extra list, index 0 is the main area
// and index 1 the first extra one; without a list the index is ignored and the main area is
// returned.
TEST(ActionAreaIndex, IndexAndCountFollowTheExtraList) {
  auto main = std::make_shared<CCircleInfo>();
  auto second = std::make_shared<CCircleInfo>();
  struct Case {
    bool withMain;
    bool withExtra;
    int32_t index;
    std::shared_ptr<CAreaInfo> expected;
    int32_t count;
  };
  // Some rows traced: main plus one extra counts 2, and index 2 is past the end, so null. Without
  // a main area the extra one stays at index 1 though the count is 1. Without an extra list even
  // index 5 gives the main area.
  const Case cases[] = {
      {true, true, 0, main, 2},    {true, true, 1, second, 2},  {true, true, 2, nullptr, 2},
      {true, true, -1, nullptr, 2}, {false, true, 1, second, 1}, {false, true, 0, nullptr, 1},
      {true, false, 5, main, 1},   {true, false, 0, main, 1},   {false, false, 3, nullptr, 0},
  };
  for (const Case& c : cases) {
    AreaAction action;
    if (c.withMain) action.main = main;
    if (c.withExtra) action.extra = std::vector<std::shared_ptr<CAreaInfo>>{second};
    // The flags and the index are added to the message because all rows share this line, and a
    // failure would not show which row it came from.
    EXPECT_EQ(action.GetAreaInfoByIndex(c.index), c.expected) << c.withMain << c.withExtra << " index " << c.index;
    EXPECT_EQ(action.GetAreaInfoCount(), c.count) << c.withMain << c.withExtra;
  }
}

}  // namespace
