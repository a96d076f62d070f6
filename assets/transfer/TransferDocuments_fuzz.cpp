// Feeds one byte block to every reader of the downloaded transfer documents: the CRC map (raw and
// gzip), the dependency manifest, the disk-cache index, the group index and a group file's records.
// Each must end with a value or an exception of its own, never a crash or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "assets/transfer/AbCrcMap.h"
#include "assets/transfer/AbGroupFile.h"
#include "assets/transfer/AssetBundleCacher.h"
#include "assets/transfer/CManifest.h"
#include "assets/transfer/Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  auto attempt = [](auto&& f) {
    try {
      f();
    } catch (const std::exception&) {
    }
  };
  attempt([&] {
    AbCrcMap m;
    Reader r(bytes);
    m.Read(static_cast<IReader&>(r));
  });
  attempt([&] {
    AbCrcMap m;
    m.Read(bytes);
  });
  attempt([&] {
    CManifest m;
    m.Read(bytes);
    for (const auto& name : m.manifestOrder) m.GetDeps(name);
  });
  attempt([&] {
    AssetBundleCacher c;
    Reader r(bytes);
    c.Read(r);
  });
  attempt([&] {
    AbGroupFile::Version v;
    Reader r(bytes);
    v.Read(r);
  });
  attempt([&] {
    Reader r(bytes);
    for (int i = 0; i < 64 && r.Remaining() > 0; ++i) {
      r.ReadString();
      r.ReadUInt();
      r.ReadBytes();
    }
  });
  return 0;
}
