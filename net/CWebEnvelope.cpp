/*
 * Packs a request into one block of bytes and takes it apart again, and turns a form into JSON
 * text and back. Nothing is encrypted here: the wrapped texts and the body are carried as given.
 * Write and Read must keep the same field order, since the bytes hold lengths but no names. Both
 * readers report bad input as FormatError.
 */
#include "net/CWebEnvelope.h"

#include <nlohmann/json.hpp>

#include "assets/transfer/Reader.h"
#include "assets/transfer/Writer.h"
#include "core/cson/CSON.h"

// With an empty key and IV this still gives 12 bytes: the version and two zero lengths.
std::vector<uint8_t> CWebEnvelope::WriteHeader(int32_t version, std::string_view wrappedKey,
                                               std::string_view wrappedIv) {
  ::Writer writer;
  writer.Write(version);
  writer.Write(wrappedKey);
  writer.Write(wrappedIv);
  return writer.Finish();
}

std::vector<uint8_t> CWebEnvelope::Write(const Parts& parts) {
  std::vector<uint8_t> header = WriteHeader(parts.version, parts.wrappedKey, parts.wrappedIv);
  ::Writer writer;
  // WriteBytes puts the length before the block, which lets Read separate the header from the
  // body.
  writer.WriteBytes(header);
  writer.WriteBytes(parts.body);
  return writer.Finish();
}

CWebEnvelope::Parts CWebEnvelope::Read(const uint8_t* data, size_t size) {
  try {
    ::Reader outer(std::span<const uint8_t>(data, size));
    std::optional<std::vector<uint8_t>> header = outer.ReadBytes();
    if (!header) throw FormatError("The envelope holds a null header.");
    if (header->size() > static_cast<size_t>(kMaxHeaderSize)) throw FormatError("The envelope header is too long.");
    std::optional<std::vector<uint8_t>> body = outer.ReadBytes();
    if (!body) throw FormatError("The envelope holds a null body.");
    if (body->size() > static_cast<size_t>(kMaxBodySize)) throw FormatError("The envelope body is too long.");
    if (outer.Remaining() != 0) throw FormatError("The envelope has bytes after its body.");

    // The outer layout is checked before the header is opened, and a result is returned only once
    // every check has passed.
    Parts parts;
    ::Reader inner(*header);
    parts.version = inner.ReadInt();
    std::optional<std::string> key = inner.ReadString();
    std::optional<std::string> iv = inner.ReadString();
    if (!key || !iv) throw FormatError("The envelope holds a null key or IV.");
    if (inner.Remaining() != 0) throw FormatError("The envelope header has bytes after the IV.");
    parts.wrappedKey = std::move(*key);
    parts.wrappedIv = std::move(*iv);
    parts.body = std::move(*body);
    return parts;
  } catch (const std::out_of_range& e) {
    // The reader's out_of_range becomes a FormatError, so callers have one type to catch. The
    // FormatErrors thrown above pass this handler by, being runtime_errors.
    throw FormatError(std::string("The envelope is truncated: ") + e.what());
  }
}

std::string CWebEnvelope::FormJson(const Form& form) {
  CSON json;
  for (const auto& [key, value] : form) json.SetString(key, value);
  return json.ToJsonString();
}

CWebEnvelope::Form CWebEnvelope::ReadFormJson(std::string_view json) {
  // With exceptions off, a syntax error comes back as a discarded value and is refused together
  // with non-objects.
  nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
  if (value.is_discarded() || !value.is_object()) throw FormatError("The form is not a JSON object.");
  Form form;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!it.value().is_string()) throw FormatError("The form field \"" + it.key() + "\" is not a text.");
    form[it.key()] = it.value().get<std::string>();
  }
  return form;
}
