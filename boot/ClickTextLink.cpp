#include "boot/ClickTextLink.h"

#include <algorithm>
#include <cctype>

#include "core/base/CLog.h"
#include "engine/app/Application.h"

bool ClickTextLink::IsWebAddress(const std::string& address) {
  std::string lower = address.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return (lower.rfind("https://", 0) == 0 && address.size() > 8) || (lower.rfind("http://", 0) == 0 && address.size() > 7);
}

void ClickTextLink::OnPointerClick(engine::PointerEventData&) {
  // The address comes with the scene's data: nothing but a web page is handed to the platform.
  if (!IsWebAddress(link)) {
    CLog::Warn("ClickTextLink: not a web address, not opened: " + link);
    return;
  }
  engine::Application::OpenURL(link);
}
