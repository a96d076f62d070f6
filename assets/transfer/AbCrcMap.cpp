/*
 * Looks up bundle checksums and sizes by name and moves the table to and from a gzip document.
 * GetData serialises and then compresses; the span overload of Read inflates and hands over to the
 * reader overload, which merges entries into the existing map.
 */
#include "assets/transfer/AbCrcMap.h"

#include <stdexcept>
#include <unordered_set>

#include "assets/transfer/Reader.h"
#include "assets/transfer/Writer.h"
#include "core/crypto/CCompression.h"

// Returns 0 for an unknown name as well as for a stored CRC of 0; Has or GetInfo tells them apart.
uint32_t AbCrcMap::Get(const std::string& name) const {
  auto it = Map.find(name);
  return it == Map.end() ? 0 : it->second.crc;
}

bool AbCrcMap::HasCache(const std::string& name, uint32_t crc) const {
  auto it = Map.find(name);
  // The presence test matters when crc is 0, which an absent name must not match.
  return it != Map.end() && it->second.crc == crc;
}

int32_t AbCrcMap::GetSize(const std::string& name) const {
  auto it = Map.find(name);
  return it == Map.end() ? 0 : it->second.size;
}

std::optional<AbCrcMap::Info> AbCrcMap::GetInfo(const std::string& name) const {
  auto it = Map.find(name);
  if (it == Map.end()) return std::nullopt;
  return it->second;
}

void AbCrcMap::Writer(IWriter& w) const {
  w.Write(Version);
  w.Write(static_cast<int32_t>(Map.size()));
  for (const auto& [name, info] : Map) {
    w.Write(name);
    w.Write(info.crc);
    w.Write(info.size);
  }
}

void AbCrcMap::Read(IReader& r) {
  Version = r.ReadInt();
  // Each entry takes at least 12 bytes: an empty name, the crc and the size.
  const int32_t n = r.ReadCount(12);
  if (n < 0) return;
  Map.reserve(Map.size() + static_cast<size_t>(n));
  // Tracks names within this document only, so replacing an entry from an earlier document is
  // allowed.
  std::unordered_set<std::string> seen;
  for (int32_t i = 0; i < n; ++i) {
    std::string name = r.ReadString().value_or("");
    const uint32_t crc = r.ReadUInt();
    const int32_t size = r.ReadInt();
    if (!seen.insert(name).second) throw std::runtime_error("AbCrcMap: duplicate bundle name " + name);
    Map[name] = Info{crc, size};
  }
}

std::vector<uint8_t> AbCrcMap::GetData() const {
  ::Writer w;
  Writer(w);
  auto raw = w.Finish(true);
  return CCompression::Compress(raw);
}

void AbCrcMap::Read(std::span<const uint8_t> gzipDocument) {
  auto raw = CCompression::DecompressGzip(std::vector<uint8_t>(gzipDocument.begin(), gzipDocument.end()));
  Reader r(raw);
  Read(r);
}
