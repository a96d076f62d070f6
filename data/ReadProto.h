#pragma once
// The table reader: one stored part → one message of the table's list type. Include only in .cpp
// files (it brings in libprotobuf through the record codec).
#include <string>
#include <string_view>

#include "core/base/CLog.h"
#include "data/ProtoRecordCodec.h"
#include "data/TablePartCodec.h"

// Decodes the part and hands the message to the callback; a part that cannot be decrypted,
// inflated or read is logged with the table, the part and the reason, and the callback gets a
// new empty message instead; the result tells whether the part was read. A failure inside the
// callback reaches the caller.
template <class K, class Callback>
bool ReadProto(const std::string& bytes, const std::string& partName, Callback&& callback, std::string_view table) {
  TablePartCodec::PageBuffer message;
  std::string error;
  bool ok = TablePartCodec::Decode(bytes, partName, message, error);
  K msg{};
  if (ok && !protorecord::DecodeMessage(message.view(), msg)) {
    ok = false;
    error = "corrupt message";
  }
  if (!ok) {
    CLog::Error("Failed to read part " + partName + " of " + std::string(table) + ": " + error);
    msg = K{};
  }
  callback(msg);
  return ok;
}

// The stored part of a message (the table compiler and tests).
template <class K>
std::string WriteProto(const K& message, const std::string& partName) {
  return TablePartCodec::Encode(protorecord::EncodeMessage(message), partName);
}
