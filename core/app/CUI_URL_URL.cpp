/*
 * Treats the address as segments split on "/", scanning it in place without building a list.
 */
#include "core/app/CUI_URL_URL.h"

std::string CUI_URL_URL::Last() const {
  auto pos = url.rfind('/');
  return pos == std::string::npos ? url : url.substr(pos + 1);
}

bool CUI_URL_URL::IsSubPageOf(const std::string& name) const {
  size_t start = 0;
  while (true) {
    size_t end = url.find('/', start);
    // Whole segments are compared, so "b" does not match "a/bc".
    if (url.compare(start, end == std::string::npos ? std::string::npos : end - start, name) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}
