#pragma once
// The CRC map: for every bundle name its CRC-32 and size, with the map's version. The document
// is gzip-compressed; inside: version, entry count, then name, crc, size per entry.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/transfer/ISerializable.h"

class AbCrcMap : public ISerializable {
 public:
  struct Info {
    uint32_t crc = 0;
    int32_t size = 0;
  };

  std::unordered_map<std::string, Info> Map;
  int32_t Version = 0;

  int32_t Count() const { return static_cast<int32_t>(Map.size()); }
  bool Has(const std::string& name) const { return Map.count(name) != 0; }
  void Set(const std::string& name, uint32_t crc, int32_t size) { Map[name] = Info{crc, size}; }
  uint32_t Get(const std::string& name) const;
  bool HasCache(const std::string& name, uint32_t crc) const;
  int32_t GetSize(const std::string& name) const;
  std::optional<Info> GetInfo(const std::string& name) const;

  void Writer(IWriter& writer) const override;
  // Adds or replaces the entries the document names; entries it does not name stay. A name
  // that occurs twice in one document, a short document or a count that cannot fit raise an
  // error; the entries read before it stay.
  void Read(IReader& reader) override;
  // The gzip document.
  std::vector<uint8_t> GetData() const;
  // Inflates a gzip document and reads it; raises on bad gzip or a bad document.
  void Read(std::span<const uint8_t> gzipDocument);
};
