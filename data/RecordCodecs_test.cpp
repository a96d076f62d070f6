// One member declaration drives every codec: a new record type costs its members, each written
// once, plus the line that registers it where it is made by name.
#include <gtest/gtest.h>

#include "core/cson/CSON.h"
#include "data/ProtoRecordCodec.h"
#include "engine/base/EnumNames.h"
#include "engine/base/FactoryRegistry.h"

namespace {

enum class ERoute : int32_t { NONE = 0, ROAD = 1, RIVER = 2 };

}  // namespace

CLIENT_ENUM(ERoute, NONE, ROAD, RIVER);

namespace {

struct CStop {
  std::string Town;
  int32_t Days = 0;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CStop, Town).Number(1), CLIENT_FIELD(CStop, Days).Number(2)}; }
};

struct CJourneyBase {
  virtual ~CJourneyBase() = default;
};

engine::FactoryRegistry<std::shared_ptr<CJourneyBase>>& JourneyFactory() {
  static engine::FactoryRegistry<std::shared_ptr<CJourneyBase>> registry("journey");
  return registry;
}

// The whole cost of the new record: its members, its declaration, its registration.
struct CJourney : CJourneyBase {
  std::string m_id;
  ERoute Route = ERoute::NONE;
  float Speed = 1.0f;
  std::vector<std::shared_ptr<CStop>> Stops;
  static constexpr auto Fields() {
    using J = CJourney;
    return record::FieldList{CLIENT_FIELD(J, m_id).Key("ID").Number(1), CLIENT_FIELD(J, Route).Number(2),
                      CLIENT_FIELD(J, Speed).Number(3), CLIENT_FIELD(J, Stops).Number(4)};
  }
};
CLIENT_REGISTER_TYPE(JourneyFactory(), CJourney);

TEST(RecordCodecs, ANewRecordIsMadeByNameAndReadAndWrittenByEveryCodec) {
  auto made = std::dynamic_pointer_cast<CJourney>(JourneyFactory().Create("CJourney"));
  ASSERT_NE(made, nullptr);

  auto source = CSON::FromJSON(R"({"ID":"_Journey_1","Route":"RIVER","Speed":2.5,"Stops":[{"Town":"Ash","Days":2},{"Town":"Elm","Days":1}]})");
  ASSERT_NE(source, nullptr);
  CSON::ToObject(*source, *made);
  EXPECT_EQ(made->m_id, "_Journey_1");
  EXPECT_EQ(made->Route, ERoute::RIVER);
  EXPECT_EQ(made->Speed, 2.5f);
  ASSERT_EQ(made->Stops.size(), 2u);
  EXPECT_EQ(made->Stops[1]->Town, "Elm");

  // Written back under the same keys, with the enumeration's name.
  auto written = CSON::FromObject(*made);
  EXPECT_EQ(written->GetString("ID"), "_Journey_1");
  EXPECT_EQ(written->GetString("Route"), "RIVER");
  EXPECT_EQ(written->GetArray("Stops")->Count(), 2);

  // Stored under the declared field numbers, and read back whole.
  const std::string stored = protorecord::EncodeMessage(*made);
  EXPECT_EQ(stored.substr(0, 12), std::string("\x0a\x0a_Journey_1", 12));
  EXPECT_NE(stored.find(std::string("\x10\x02", 2)), std::string::npos);  // field 2, RIVER
  CJourney back;
  ASSERT_TRUE(protorecord::DecodeMessage(stored, back));
  EXPECT_EQ(back.m_id, made->m_id);
  EXPECT_EQ(back.Route, ERoute::RIVER);
  EXPECT_EQ(back.Speed, 2.5f);
  ASSERT_EQ(back.Stops.size(), 2u);
  EXPECT_EQ(back.Stops[0]->Town, "Ash");
  EXPECT_EQ(back.Stops[0]->Days, 2);
  EXPECT_EQ(protorecord::EncodeMessage(back), stored);
}

}  // namespace
