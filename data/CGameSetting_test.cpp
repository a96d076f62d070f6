/*
 * Checks that keeping the last decoded settings message never changes what a read returns. Each
 * case builds an asset with one part, loads it into a fresh settings object and compares the
 * version read. The kept message is shared by the whole process and lasts from one case to the
 * next, so the order of the cases is part of the test.
 */
#include "data/CGameSetting.h"

#include <gtest/gtest.h>

#include "core/crypto/CCompression.h"
#include "core/cson/CSON.h"
#include "data/TablePartCodec.h"
#include "data/TableTestSupport.h"

namespace {

using tabletest::Yaml;

// The settings read from a part as the content tools store it, under the given part name.
std::string VersionRead(const std::string& stored, const std::string& partName) {
  engine::DataAsset asset;
  asset.name = CGameSetting::kAssetId;
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{partName, stored}));
  auto settings = CGameSetting::FromDataAsset(asset);
  settings->Load();
  // An unreadable part leaves an empty settings object, which counts as not loaded.
  return settings->IsLoaded() ? settings->GameDBVersion() : "(unread)";
}

// Reading one part again takes the message kept from the last read; every read must still give
// what that part alone gives.
TEST(CGameSettingTest, EveryReadGivesItsOwnPartsSettings) {
  const std::string name = CGameSetting::kAssetId;
  const std::string v1 = TablePartCodec::Encode(Yaml("{GameDBVersion: v1}")->ToStored(), name);
  const std::string v2 = TablePartCodec::Encode(Yaml("{GameDBVersion: v2}")->ToStored(), name);
  const std::string other = TablePartCodec::Encode(Yaml("{GameDBVersion: v3}")->ToStored(), "other");
  const size_t limit = CCompression::MaxInflated(CCompression::EPayload::TablePart);
  struct Case {
    const char* what;
    const std::string& stored;
    std::string partName;
    size_t messageLimit;
    const char* version;
  };
  const Case cases[] = {
      {"a first read", v1, name, limit, "v1"},
      {"the same part again", v1, name, limit, "v1"},
      {"other settings under the same name", v2, name, limit, "v2"},
      {"the first settings again", v1, name, limit, "v1"},
      {"the same bytes under a name they were not made for", v1, "other", limit, "(unread)"},
      {"a part made for that other name", other, "other", limit, "v3"},
      {"the first settings once more", v1, name, limit, "v1"},
      {"the same part under a message limit it passes", v1, name, 4096, "v1"},
      {"the same part under a message limit it exceeds", v1, name, 4, "(unread)"},
      {"the same part under the former limit", v1, name, limit, "v1"},
  };
  // A kept message is used only when bytes, part name and limit all match. Under limit 4, for
  // example, the bytes and name equal those just read, but the limit differs, so the part is
  // decoded again and refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCompression::SetMaxInflated(CCompression::EPayload::TablePart, c.messageLimit);
    EXPECT_EQ(VersionRead(c.stored, c.partName), c.version);
  }
  // The limit is global, so the former value is put back for later tests.
  CCompression::SetMaxInflated(CCompression::EPayload::TablePart, limit);
}

}  // namespace
