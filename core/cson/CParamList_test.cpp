/*
 * Tests parameter nodes and lists, then the two serialisable dictionaries that mirror their pairs
 * into key and value vectors. The list tests fix what a read gives for a missing key and for a
 * wrong type, and which slots survive a change of type. The dictionary test shows how differently
 * the two treat vectors that do not match.
 */
#include "core/cson/CParamList.h"

#include <gtest/gtest.h>

using NT = CParamListNode::EParamListNodeType;

TEST(CParamList, NodesAndTypedReads) {
  CParamList list;
  list.Item("i").Set(5);
  list.Item("f").Set(1.5f);
  list.Item("s").Set("x");
  EXPECT_EQ(list.GetInt("i", -1), 5);
  EXPECT_EQ(list.GetInt("f", -1), 0) << "another type gives 0, not the default";
  EXPECT_EQ(list.GetInt("missing", -1), -1);
  EXPECT_EQ(list.GetFloat("f", 9.f), 1.5f);
  EXPECT_EQ(list.GetFloat("s", std::string("d")), "x");
  EXPECT_EQ(list.GetFloat("i", std::string("d")), "");
  EXPECT_EQ(list.ToString(), "i: [INTEGER] 5\nf: [FLOAT] 1.5\ns: [STRING] x\n");
  EXPECT_EQ(CParamList().ToString(), "[NONE]");
  // Naming a missing id is enough to insert a NONE node for it.
  list.Item("n");
  EXPECT_EQ(list.Item("n").Type(), NT::NONE);
  auto copy = list.Clone();
  copy.Item("i").Set(6);
  EXPECT_EQ(list.GetInt("i", 0), 5);
  // An empty list of keys is contained in any list.
  EXPECT_TRUE(list.ContainKeys({}));
  EXPECT_TRUE(list.ContainKeys({"i", "s"}));
  EXPECT_FALSE(list.ContainKeys({"i", "q"}));
}

TEST(CParamList, TypeChangesClearOtherSlots) {
  struct Case {
    NT from, to;
    int32_t i;
    float f;
    std::string s;
  } cases[] = {
      {NT::INTEGER, NT::FLOAT, 0, 2.5f, ""},
      {NT::FLOAT, NT::INTEGER, 5, 0, ""},
      {NT::STRING, NT::STRING, 0, 0, "t"},
      {NT::INTEGER, NT::INTEGER, 5, 0, ""},
      {NT::STRING, NT::OBJECT, 0, 0, ""},
  };
  for (const auto& c : cases) {
    // The fields are set directly, not through the setters, so all three slots are filled whatever
    // the starting type. Only then does the check show which ones Type clears.
    CParamListNode n;
    n._int = 5;
    n._float = 2.5f;
    n._string = "t";
    n._type = c.from;
    n.Type(c.to);
    EXPECT_EQ(n._int, c.i);
    EXPECT_EQ(n._float, c.f);
    EXPECT_EQ(n._string.value_or(""), c.s);
  }
  CParamListNode five;
  five.Set(5);
  // The 5 is cleared, not converted, so both reads give 0.
  five.Type(NT::FLOAT);
  EXPECT_EQ(five.Float(), 0.f);
  EXPECT_EQ(five.Int(), 0);
  CParamListNode fresh;
  EXPECT_FALSE(fresh._string.has_value());
  EXPECT_EQ(fresh.ToString(), "[NONE]");
}

TEST(SerializedDictionaries, MirrorAndRebuild) {
  CSerializableDictionary<std::string, int> d;
  d.Add("b", 1);
  d.Add("a", 2);
  d.OnBeforeSerialize();
  EXPECT_EQ(d.keys, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(d.values, (std::vector<int>{1, 2}));
  // Leaves two keys and one value, the counts named in the message below.
  d.values.pop_back();
  try {
    d.OnAfterDeserialize();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "there are 2 keys and 1 values after deserialization. Make sure that both key and value types are "
                 "serializable.");
  }
  // Equal counts but a repeated key, which this dictionary also refuses.
  d.keys = {"x", "x"};
  d.values = {1, 2};
  EXPECT_THROW(d.OnAfterDeserialize(), std::runtime_error);

  EngineSerializedDictionary<std::string, int> e;
  // Three keys and two values: the key without a value is dropped and no exception is thrown.
  e._keyData = {"k1", "k2", "k3"};
  e._valueData = {1, 2};
  e.OnAfterDeserialize();
  EXPECT_EQ(e.Count(), 2u);
  // Here a repeated key is accepted and the later value wins.
  e._keyData = {"k", "k"};
  e._valueData = {1, 2};
  e.OnAfterDeserialize();
  EXPECT_EQ(*e.Find("k"), 2);
  e.Set("z", 3);
  e.OnBeforeSerialize();
  EXPECT_EQ(e._keyData, (std::vector<std::string>{"k", "z"}));
}
