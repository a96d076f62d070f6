/*
 * Scans the headers in the order received, so the first match wins.
 */
#include "net/IWebTransport.h"

#include <cctype>

std::string IWebTransport::Response::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Equal lengths keep name[i] below in range.
    if (key.size() != name.size()) continue;
    bool same = true;
    // std::tolower requires unsigned char values, hence the casts.
    for (size_t i = 0; i < key.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return value;
  }
  return std::string();
}
