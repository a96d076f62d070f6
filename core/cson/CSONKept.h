#pragma once
// Reads of an object that may still hold only its kept stored bytes (CSON::ParseStoredDeferred),
// answered from the bytes without reading the whole object into elements. The object keeps its
// bytes, so whatever later reads or writes it sees exactly what it would have seen; the answer is
// the one the same read gives after the whole object is read.
#include <string_view>

class CSON;

namespace csonkept {

// What object.GetBoolean(key, defaultValue) answers.
bool GetBoolean(const CSON& object, std::string_view key, bool defaultValue);

}  // namespace csonkept
