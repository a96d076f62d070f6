// Cutting a section into its remainder and the entries of its large lists: what is cut, and the
// texts that are left whole to the full reader.
#include "net/SectionListSpans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string_view> kKeys = {"mailbox", "mailboxRemove"};

std::vector<std::string> Entries(const SectionListSpans& cut, size_t list) {
  std::vector<std::string> out;
  for (auto e : cut.lists.at(list).entries) out.emplace_back(e);
  return out;
}

TEST(SectionListSpansTest, CutsTheListsAskedForAndKeepsTheRestAsWritten) {
  const std::string text =
      " {\"clear\" : true, \"mailboxRemove\":[ {\"id\":\"r\"} ],\n"
      "  \"mailbox\":[{\"id\":\"a,]}\", \"items\":[{\"q\":1},{\"q\":2}]} , {\"id\":\"q\\\"],\"},null,7 ],"
      "  \"other\":{\"mailbox\":[1,2]}, \"n\":-1.5e3 }\t";
  auto cut = SectionListSpans::Cut(text, kKeys);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->remainder,
            "{\"clear\" : true,\"mailboxRemove\":[],\"mailbox\":[],\"other\":{\"mailbox\":[1,2]},\"n\":-1.5e3}");
  ASSERT_EQ(cut->lists.size(), 2u);
  EXPECT_EQ(cut->lists[0].key, "mailbox") << "in the order of the keys asked for";
  EXPECT_EQ(Entries(*cut, 0), (std::vector<std::string>{"{\"id\":\"a,]}\", \"items\":[{\"q\":1},{\"q\":2}]}",
                                                         "{\"id\":\"q\\\"],\"}", "null", "7"}));
  EXPECT_EQ(Entries(*cut, 1), (std::vector<std::string>{"{\"id\":\"r\"}"}));

  auto empty = SectionListSpans::Cut(R"({"mailbox":[ ],"notifyUpdate":false})", kKeys);
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->lists.size(), 1u);
  EXPECT_TRUE(empty->lists[0].entries.empty());
  EXPECT_EQ(empty->remainder, R"({"mailbox":[],"notifyUpdate":false})");

  // A list key holding no list is left in the remainder for the reader to refuse.
  auto notList = SectionListSpans::Cut(R"({"mailbox":{"id":"x"},"mailboxRemove":null})", kKeys);
  ASSERT_TRUE(notList);
  EXPECT_TRUE(notList->lists.empty());
  EXPECT_EQ(notList->remainder, R"({"mailbox":{"id":"x"},"mailboxRemove":null})");

  auto bare = SectionListSpans::Cut("{}", kKeys);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->remainder, "{}");
}

TEST(SectionListSpansTest, TextsItDoesNotFollowAreLeftWhole) {
  const std::string deep = R"({"mailbox":[)" + std::string(40, '[') + std::string(40, ']') + "]}";
  const char* texts[] = {
      "",
      "[1,2]",
      R"({"mailbox":[{"id":"x"}]} trailing)",
      R"({"mailbox":[{"id":"x"},]})",
      R"({"mailbox":[,{"id":"x"}]})",
      R"({"mailbox":[{"id":"x"} {"id":"y"}]})",
      R"({"mailbox":[{"id":"x"}],"mailbox":[]})",       // a repeated list key
      R"({"mailbox":5,"mailbox":[{"id":"x"}]})",
      R"({"mail\u0062ox":[{"id":"x"}]})",               // an escaped key
      R"({"mailbox":[{"id":"x}]})",                     // a broken string
      R"({"mailbox":[{"id":"x"}])",                     // no end
      R"({"clear":true,})",
      R"({"clear" true})",
      R"({"clear":})",
      deep.c_str(),
  };
  for (const char* text : texts) EXPECT_FALSE(SectionListSpans::Cut(text, kKeys)) << text;
}

}  // namespace
