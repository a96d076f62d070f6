#include "net/CWebEnvelope.h"

#include <nlohmann/json.hpp>

#include "core/cson/CSON.h"

namespace {

void PutInt(std::vector<uint8_t>& out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutBlock(std::vector<uint8_t>& out, const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) throw CWebEnvelope::FormatError("A block is too long.");
  PutInt(out, static_cast<int32_t>(size));
  out.insert(out.end(), data, data + size);
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  int32_t Int() {
    if (end_ - p_ < 4) throw CWebEnvelope::FormatError("The envelope is truncated.");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[i]) << (8 * i);
    p_ += 4;
    return static_cast<int32_t>(v);
  }
  const uint8_t* Bytes(int32_t length, int32_t max) {
    if (length < 0) throw CWebEnvelope::FormatError("The envelope holds a null block.");
    if (length > max) throw CWebEnvelope::FormatError("A block of the envelope is too long.");
    if (end_ - p_ < length) throw CWebEnvelope::FormatError("The envelope is truncated.");
    const uint8_t* at = p_;
    p_ += length;
    return at;
  }
  bool AtEnd() const { return p_ == end_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

}  // namespace

std::vector<uint8_t> CWebEnvelope::WriteHeader(int32_t version, std::string_view wrappedKey,
                                               std::string_view wrappedIv) {
  std::vector<uint8_t> out;
  out.reserve(12 + wrappedKey.size() + wrappedIv.size());
  PutInt(out, version);
  PutBlock(out, reinterpret_cast<const uint8_t*>(wrappedKey.data()), wrappedKey.size());
  PutBlock(out, reinterpret_cast<const uint8_t*>(wrappedIv.data()), wrappedIv.size());
  return out;
}

std::vector<uint8_t> CWebEnvelope::Write(const Parts& parts) {
  std::vector<uint8_t> header = WriteHeader(parts.version, parts.wrappedKey, parts.wrappedIv);
  std::vector<uint8_t> out;
  out.reserve(8 + header.size() + parts.body.size());
  PutBlock(out, header.data(), header.size());
  PutBlock(out, parts.body.data(), parts.body.size());
  return out;
}

CWebEnvelope::Parts CWebEnvelope::Read(const uint8_t* data, size_t size) {
  Reader outer(data, size);
  int32_t headerSize = outer.Int();
  const uint8_t* header = outer.Bytes(headerSize, kMaxHeaderSize);
  int32_t bodySize = outer.Int();
  const uint8_t* body = outer.Bytes(bodySize, kMaxBodySize);
  if (!outer.AtEnd()) throw FormatError("The envelope has bytes after its body.");

  Parts parts;
  Reader inner(header, static_cast<size_t>(headerSize));
  parts.version = inner.Int();
  int32_t k = inner.Int();
  const uint8_t* key = inner.Bytes(k, kMaxHeaderSize);
  parts.wrappedKey.assign(reinterpret_cast<const char*>(key), static_cast<size_t>(k));
  int32_t v = inner.Int();
  const uint8_t* iv = inner.Bytes(v, kMaxHeaderSize);
  parts.wrappedIv.assign(reinterpret_cast<const char*>(iv), static_cast<size_t>(v));
  if (!inner.AtEnd()) throw FormatError("The envelope header has bytes after the IV.");
  parts.body.assign(body, body + bodySize);
  return parts;
}

std::string CWebEnvelope::FormJson(const Form& form) {
  CSON json;
  for (const auto& [key, value] : form) json.SetString(key, value);
  return json.ToJsonString();
}

CWebEnvelope::Form CWebEnvelope::ReadFormJson(std::string_view json) {
  nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
  if (value.is_discarded() || !value.is_object()) throw FormatError("The form is not a JSON object.");
  Form form;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!it.value().is_string()) throw FormatError("The form field \"" + it.key() + "\" is not a text.");
    form[it.key()] = it.value().get<std::string>();
  }
  return form;
}
